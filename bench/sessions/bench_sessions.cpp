// 128 servers connected and logged in from one session object with the reply
// dispatcher attached, against the sim-server program (a separate process, so the CPU
// figures are this process's own): the logins, and keep-alive rounds over the 128
// connections with their replies dispatched. Beside them, in the same run and with the
// trials alternating, a raw OpenSSL client (rawsession.h) does the same exchange with
// the same servers on 128 connections at once, driven by poll().
//
// Goals: 128 logins within 1 s wall; a keep-alive round with its replies at most 1.5
// times the raw client's CPU.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "foundation/core/eventdispatcher.h"
#include "bench/sessions/rawsession.h"
#include "bench/sessions/servercerts.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/text/codepage.h"
#include "session/dispatch/replydispatcher.h"
#include "session/transport/clientkey.h"
#include "session/transport/tform_oics.h"
#include "tools/sim-server/simprocess.h"

using namespace vsc;

namespace {

constexpr int kServers = 128;
constexpr int kCamerasPerServer = 4;
constexpr int kLoginTrials = 5;
constexpr int kRounds = 21;
const char* const kUser = "root";
const char* const kPassword = "pw";
// Waits are long enough for a run under valgrind; a healthy run never comes near them.
constexpr int kWaitMs = 300000;

double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

int fail(const std::string& what) {
    std::fprintf(stderr, "bench_sessions: %s\n", what.c_str());
    return 1;
}

// Wall and CPU milliseconds of one measured step.
struct Cost {
    double wallMs = 0;
    double cpuMs = 0;
};

struct Costs {
    std::vector<double> wall, cpu;
    void add(const Cost& c) {
        wall.push_back(c.wallMs);
        cpu.push_back(c.cpuMs);
    }
};

// The console side: the session object with the reply dispatcher, counting what the
// dispatcher has handled.
class ConsoleSide {
public:
    ConsoleSide() : m_dispatcher(m_oics) {
        m_timeout.setSingleShot(true);
        QObject::connect(&m_timeout, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        QObject::connect(&m_oics, &session::TForm_Oics::replyReceived,
                         [this](int slot, const QString& key, const QString&) {
                             if (m_oics.slot(slot).sslJsonin.integer(QStringLiteral("status")) != 0) {
                                 if (!refused++) firstRefusal = key + QLatin1Char(' ') + m_oics.slot(slot).sslJsonin.text(QStringLiteral("error"));
                             }
                             else if (key == u"authenticate#1") ++logins;
                             else if (key == u"serverInfo#1") ++infos;
                             else if (key == u"cameras#1") ++cameraLists;
                             else if (key == u"status#1") ++keepAlives;
                             if (m_until && m_until()) m_loop.quit();
                         });
        QObject::connect(&m_oics, &session::TForm_Oics::connectionClosed, [this] {
            ++closed;
            if (m_until && m_until()) m_loop.quit();
        });
    }

    session::TForm_Oics& oics() { return m_oics; }

    // Runs the event loop until done() holds after a handled reply or a closed
    // connection (so the clock stops at the event itself), at most timeoutMs.
    bool runUntil(const std::function<bool()>& done, int timeoutMs) {
        QElapsedTimer waited;
        waited.start();
        m_until = done;
        while (!done() && waited.elapsed() < timeoutMs) {
            m_timeout.start(int(std::max<qint64>(1, timeoutMs - waited.elapsed())));
            m_loop.exec();
        }
        m_timeout.stop();
        m_until = nullptr;
        return done();
    }

    // Every connection closed (between trials, not measured).
    bool closeAll() {
        closed = 0;
        int open = 0;
        for (int id = 1; id <= kServers; ++id)
            if (m_oics.isConnected(id)) {
                ++open;
                m_oics.ShutdownSlot(id);
            }
        return runUntil([&] { return closed >= open; }, kWaitMs);
    }

    // 128 logins: from the first connection opened to the last accepted login handled
    // (its row, its toast and its two follow-up requests sent).
    bool loginAll(const QList<sim::SimServerProcess::Endpoint>& endpoints, const QString& cert, const QString& key,
                  const QString& phrase, Cost* cost, std::string* error) {
        logins = refused = infos = cameraLists = 0;
        QElapsedTimer wall;
        const double c0 = cpuMs();
        wall.start();
        for (const auto& e : endpoints)
            if (!m_oics.StartSSLSocket(e.address, QString::number(e.port), kUser, kPassword, cert, key, phrase)) {
                *error = "StartSSLSocket refused a server";
                return false;
            }
        const bool in = runUntil([&] { return logins + refused >= kServers; }, kWaitMs);
        cost->wallMs = double(wall.nsecsElapsed()) / 1e6;
        cost->cpuMs = cpuMs() - c0;
        if (!in || refused) {
            *error = "not every server logged in (" + std::to_string(logins) + " logged in, " +
                     std::to_string(refused) + " refused" +
                     (refused ? ": " + firstRefusal.toStdString() : std::string()) + "); states: " +
                     m_oics.ListBoxStates.mid(0, 6).join(QStringLiteral("; ")).toStdString();
            return false;
        }
        return true;
    }

    // The follow-up replies (server information, camera list) of every login.
    bool followUpsIn(Cost* cost) {
        QElapsedTimer wall;
        const double c0 = cpuMs();
        wall.start();
        const bool in = runUntil([&] { return infos >= kServers && cameraLists >= kServers; }, kWaitMs);
        cost->wallMs = double(wall.nsecsElapsed()) / 1e6;
        cost->cpuMs = cpuMs() - c0;
        return in;
    }

    // One keep-alive round: the 128 ticks, until the 128th reply is handled.
    bool keepAliveRound(Cost* send, Cost* round) {
        const int before = keepAlives;
        QElapsedTimer wall;
        const double c0 = cpuMs();
        wall.start();
        for (int id = 1; id <= kServers; ++id) m_oics.TimerMainTimer(id);
        send->cpuMs = cpuMs() - c0;
        send->wallMs = double(wall.nsecsElapsed()) / 1e6;
        const bool in = runUntil([&] { return keepAlives - before >= kServers; }, kWaitMs);
        round->wallMs = double(wall.nsecsElapsed()) / 1e6;
        round->cpuMs = cpuMs() - c0;
        return in;
    }

    QString firstRefusal;  // the key and error text of the first reply with an error status
    int logins = 0, refused = 0, infos = 0, cameraLists = 0, keepAlives = 0, closed = 0;

private:
    session::TForm_Oics m_oics;
    session::ReplyDispatcher m_dispatcher;
    QEventLoop m_loop;
    QTimer m_timeout;
    std::function<bool()> m_until;
};

void printCosts(const char* what, const Costs& c, int per) {
    std::printf("%-34s %8.1f ms wall  %8.1f ms CPU  %7.3f ms CPU each\n", what, median(c.wall), median(c.cpu),
                median(c.cpu) / per);
}

}  // namespace

int main(int argc, char** argv) {
    vsc::UseQtEventDispatcher();  // as the program does
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) return fail("no temporary folder");

    // A program folder with the build's client certificate and key. Every server has a
    // certificate of its own naming its address alone, as a real server has (the build's
    // shared test certificate names 254 addresses, which Qt's name check reads in full
    // at every handshake); the console trusts their CA.
    const QDir pem(QStringLiteral(VSC_BUILD_APP_DIR "/pem"));
    const QString simPem = dir.filePath("sim-pem");
    QDir().mkpath(dir.filePath("pem"));
    QDir().mkpath(simPem);
    for (const QString f : {"clients-cert.pem", "certified-key.pem"}) QFile::copy(pem.filePath(f), dir.filePath("pem/" + f));
    QFile::copy(QStringLiteral(VSC_BUILD_SIM_PEM_DIR "/ca-cert.pem"), simPem + "/ca-cert.pem");  // the clients' CA
    std::vector<std::string> addresses;
    for (int n = 1; n <= kServers; ++n) addresses.push_back("127.0.0." + std::to_string(n));
    std::string why;
    if (!bench::WriteServerCertificates(addresses, simPem.toStdString(), dir.filePath("pem/server-ca.pem").toStdString(),
                                        &why))
        return fail(why);
    QFile config(dir.filePath("sim.json"));
    if (!config.open(QIODevice::WriteOnly)) return fail("cannot write the configuration");
    QByteArray cameras, servers;
    for (int c = 1; c <= kCamerasPerServer; ++c)
        cameras += (c > 1 ? "," : "") + QByteArray(R"({"shortName":"cam)") + QByteArray::number(c) +
                   R"(","displayName":"Camera","address":"10.0.0.)" + QByteArray::number(c) +
                   R"(","enabled":true,"active":1})";
    for (int n = 1; n <= kServers; ++n)
        servers += (n > 1 ? "," : "") + QByteArray(R"({"address":"127.0.0.)") + QByteArray::number(n) +
                   R"(","certificate":"s)" + QByteArray::number(n) + R"(","http":{"enabled":false}})";
    config.write(R"({"users":[{"username":"root","password":"pw","perms":{"admin":true}}],"cameras":[)" + cameras +
                 R"(],"servers":[)" + servers + "]}");
    config.close();

    sim::SimServerProcess sim;
    QString error;
    if (!sim.start(QStringLiteral(VSC_BUILD_TOOLS_DIR "/sim-server"), {"--config", config.fileName(), "--pem", simPem},
                   &error))
        return fail(error.toStdString());
    if (sim.endpoints().size() != kServers) return fail("the sim-server did not start 128 servers");

    Tdmvsc dm;
    MainState& ms = mainState();
    ms.folder = ProgramFolder(dir.path());
    ms.gappn = QStringLiteral("Halvek SarnelClient");
    ms.gmynm = QStringLiteral("BENCH");
    ms.gmcad = QStringLiteral("AA:BB:CC:DD:EE:FF");
    ms.PacketTm = 3600;  // the rounds below are driven by hand

    const QString cert = dir.filePath("pem/clients-cert.pem");
    const QString key = dir.filePath("pem/certified-key.pem");
    const QString caFile = dir.filePath("pem/server-ca.pem");
    const QString phrase = session::BuildClientKeyPassPhrase(session::DefaultClientKeySource());
    ConsoleSide console;

    bench::RawCredentials rawCredentials(cert.toStdString(), key.toStdString(),
                                         codepage::fromUnicode(phrase).toStdString(), caFile.toStdString());
    if (!rawCredentials.ok()) return fail("the raw client cannot read the certificates");
    std::vector<bench::RawTarget> targets;
    for (const auto& e : sim.endpoints()) targets.push_back({e.address.toStdString(), e.port});
    bench::RawSessions raw(rawCredentials, false);
    bench::RawSessions rawOwn(rawCredentials, true);
    const auto rawLogin = [&](bench::RawSessions& side, Cost* cost, std::string* reason) {
        side.closeAll();
        QElapsedTimer wall;
        const double c0 = cpuMs();
        wall.start();
        const bool ok = side.loginAll(targets, kUser, kPassword, ms.gappn.toStdString(), reason, kWaitMs);
        cost->wallMs = double(wall.nsecsElapsed()) / 1e6;
        cost->cpuMs = cpuMs() - c0;
        return ok;
    };

    // VSC_BENCH_ONLY="logins" or "keep-alive" (the console's), "raw-logins" or
    // "raw-keep-alive": that part alone, many times (VSC_BENCH_REPEAT), for a profiler
    // (perf record --call-graph dwarf, valgrind --tool=callgrind).
    const QByteArray only = qgetenv("VSC_BENCH_ONLY");
    if (!only.isEmpty()) {
        const bool ofRaw = only.startsWith("raw-");
        const bool logins = only.endsWith("logins");
        const int repeat = qEnvironmentVariableIntValue("VSC_BENCH_REPEAT");
        const int times = repeat > 0 ? repeat : (logins ? 20 : 2000);
        Cost c, f, s, r;
        for (int trial = 0; trial < (logins ? times : 1); ++trial) {
            const bool in = ofRaw ? rawLogin(raw, &c, &why)
                                  : console.closeAll() && console.loginAll(sim.endpoints(), cert, key, phrase, &c, &why) &&
                                        console.followUpsIn(&f);
            if (!in) return fail(why.empty() ? "the logins failed" : why);
        }
        for (int round = 0; round < (logins ? 0 : times); ++round)
            if (!(ofRaw ? raw.keepAliveRound(&why, kWaitMs) : console.keepAliveRound(&s, &r)))
                return fail("keep-alive replies missing");
        sim.stop();
        return 0;
    }

    // Logins: the console, then the raw client (one shared context, and a context per
    // connection as Qt builds one per socket), trial after trial. The console's first
    // trial is the one after the program started (its TLS library not yet loaded).
    Costs consoleLogins, followUps, rawLogins, rawOwnLogins;
    Cost firstLogin;
    for (int trial = 0; trial < kLoginTrials; ++trial) {
        if (!console.closeAll()) return fail("the console's connections did not close");
        Cost c, f;
        if (!console.loginAll(sim.endpoints(), cert, key, phrase, &c, &why)) return fail(why);
        if (!console.followUpsIn(&f)) return fail("the follow-up replies did not all arrive");
        if (trial == 0) firstLogin = c;
        else consoleLogins.add(c);
        followUps.add(f);
        Cost r, o;
        if (!rawLogin(raw, &r, &why) || !rawLogin(rawOwn, &o, &why)) return fail("raw client: " + why);
        rawLogins.add(r);
        rawOwnLogins.add(o);
        rawOwn.closeAll();
    }

    // Keep-alive rounds, the console's and the raw client's in turn.
    Costs send, rounds, rawRounds;
    for (int r = 0; r < kRounds; ++r) {
        Cost s, round;
        if (!console.keepAliveRound(&s, &round)) return fail("keep-alive replies missing");
        send.add(s);
        rounds.add(round);
        Cost rr;
        QElapsedTimer wall;
        const double c0 = cpuMs();
        wall.start();
        if (!raw.keepAliveRound(&why, kWaitMs)) return fail("raw keep-alive: " + why);
        rr.wallMs = double(wall.nsecsElapsed()) / 1e6;
        rr.cpuMs = cpuMs() - c0;
        rawRounds.add(rr);
    }

    std::printf("%d servers, %d cameras each; medians of %d login trials and %d keep-alive rounds\n\n", kServers,
                kCamerasPerServer, kLoginTrials - 1, kRounds);
    std::printf("logins (all %d at once)\n", kServers);
    std::printf("%-34s %8.1f ms wall  %8.1f ms CPU  %7.3f ms CPU each\n", "console, first after start",
                firstLogin.wallMs, firstLogin.cpuMs, firstLogin.cpuMs / kServers);
    printCosts("console", consoleLogins, kServers);
    printCosts("console, the follow-up replies", followUps, kServers);
    printCosts("raw OpenSSL, one context", rawLogins, kServers);
    printCosts("raw OpenSSL, a context each", rawOwnLogins, kServers);
    std::printf("console CPU per login = %.2f x raw (one context), %.2f x raw (a context each)\n",
                median(consoleLogins.cpu) / median(rawLogins.cpu), median(consoleLogins.cpu) / median(rawOwnLogins.cpu));
    std::printf("goal: %d logins within 1000 ms wall: %s\n\n", kServers, median(consoleLogins.wall) < 1000 ? "met" : "MISSED");

    std::printf("keep-alive round (%d requests and their %d replies)\n", kServers, kServers);
    std::printf("%-34s %8.3f ms wall  %8.3f ms CPU\n", "console, the 128 ticks", median(send.wall), median(send.cpu));
    std::printf("%-34s %8.3f ms wall  %8.3f ms CPU\n", "console, with the replies", median(rounds.wall),
                median(rounds.cpu));
    std::printf("%-34s %8.3f ms wall  %8.3f ms CPU\n", "raw OpenSSL", median(rawRounds.wall), median(rawRounds.cpu));
    const double ratio = median(rounds.cpu) / median(rawRounds.cpu);
    std::printf("console CPU per round = %.2f x raw (goal: at most 1.5 x): %s\n", ratio, ratio <= 1.5 ? "met" : "MISSED");
    std::printf("summary: %d logins %.0f ms wall, %.2f ms CPU each, %.2f x raw (one context); keep-alive round "
                "%.2f ms CPU with its replies, %.2f x raw\n",
                kServers, median(consoleLogins.wall), median(consoleLogins.cpu) / kServers,
                median(consoleLogins.cpu) / median(rawLogins.cpu), median(rounds.cpu), ratio);
    console.oics().TimerLogTimer();
    sim.stop();
    return 0;
}
