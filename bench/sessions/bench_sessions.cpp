// 128 servers connected and logged in from one session object, against the
// sim-server program (a separate process, so the CPU figures are the console's own):
// wall and CPU time of the logins, and the CPU cost of one keep-alive round over the
// 128 connections (sending it, and sending it with its 128 replies handled).
//
// Goals: all 128 logged in within 1 s on loopback; a keep-alive round under 5 ms CPU.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "session/transport/clientkey.h"
#include "session/transport/tform_oics.h"
#include "tools/sim-server/simprocess.h"

using namespace vsc;

namespace {

constexpr int kServers = 128;
constexpr int kRounds = 20;

double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

int fail(const char* what) {
    std::fprintf(stderr, "bench_sessions: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) return fail("no temporary folder");

    // A program folder with the build's certificates.
    const QDir pem(QStringLiteral(VSC_BUILD_APP_DIR "/pem"));
    QDir().mkpath(dir.filePath("pem"));
    for (const QString& f : pem.entryList(QDir::Files)) QFile::copy(pem.filePath(f), dir.filePath("pem/" + f));
    QFile config(dir.filePath("sim.json"));
    if (!config.open(QIODevice::WriteOnly)) return fail("cannot write the configuration");
    config.write(R"({"users":[{"username":"root","password":"pw","perms":{"admin":true}}],
                    "servers":[{"address":"127.0.0.1","count":128,"http":{"enabled":false}}]})");
    config.close();

    sim::SimServerProcess sim;
    QString error;
    if (!sim.start(QStringLiteral(VSC_BUILD_TOOLS_DIR "/sim-server"), {"--config", config.fileName()}, &error))
        return fail(qPrintable(error));
    if (sim.endpoints().size() != kServers) return fail("the sim-server did not start 128 servers");

    Tdmvsc dm;
    MainState& ms = mainState();
    ms.folder = ProgramFolder(dir.path());
    ms.gappn = QStringLiteral("Halvek SarnelClient");
    ms.gmynm = QStringLiteral("BENCH");
    ms.gmcad = QStringLiteral("AA:BB:CC:DD:EE:FF");
    ms.PacketTm = 3600;  // the rounds below are driven by hand

    session::TForm_Oics oics;
    int logins = 0;
    int refused = 0;
    int keepAlives = 0;
    QObject::connect(&oics, &session::TForm_Oics::replyReceived, [&](int slot, const QString& key, const QString&) {
        const session::JsonIn& m = oics.slot(slot).sslJsonin;
        if (key == QLatin1String("authenticate#1")) {
            if (m.integer("status") != 0) {
                ++refused;
                return;
            }
            // What the dispatcher stores at an accepted login: the keep-alive needs it.
            ClientDataSet& t = dm.CDSServerInfo;
            if (t.findKey({oics.slot(slot).sv})) {
                t.edit();
                t.fieldByName("srvr_sess").setValue(m.text("session"));
                t.fieldByName("srvr_user").setValue(m.text("username"));
                t.post();
            }
            ++logins;
        } else if (key == QLatin1String("status#1") && m.integer("status") == 0) {
            ++keepAlives;
        }
    });

    const QString cert = dir.filePath("pem/clients-cert.pem");
    const QString key = dir.filePath("pem/certified-key.pem");
    const QString phrase = session::BuildClientKeyPassPhrase(session::DefaultClientKeySource());

    QElapsedTimer wall;
    const double cpu0 = cpuMs();
    wall.start();
    for (const auto& e : sim.endpoints())
        if (!oics.StartSSLSocket(e.address, QString::number(e.port), "root", "pw", cert, key, phrase))
            return fail("StartSSLSocket refused a server");
    const bool allIn = QTest::qWaitFor([&] { return logins + refused >= kServers; }, 30000);
    const double loginWallMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    const double loginCpuMs = cpuMs() - cpu0;
    if (!allIn || refused) return fail("not every server logged in");

    std::printf("servers                         %d\n", kServers);
    std::printf("all logged in, wall              %8.1f ms   (goal < 1000 ms)\n", loginWallMs);
    std::printf("all logged in, CPU               %8.1f ms\n", loginCpuMs);
    std::printf("per login, wall (mean)           %8.3f ms\n", loginWallMs / kServers);
    std::printf("per login, CPU (mean)            %8.3f ms\n", loginCpuMs / kServers);

    // Keep-alive rounds: the 128 ticks, and the ticks with their replies handled.
    std::vector<double> sendCpu, roundCpu, roundWall;
    for (int r = 0; r < kRounds; ++r) {
        QTest::qWait(20);  // let the previous round's traffic settle
        const int before = keepAlives;
        const double c0 = cpuMs();
        wall.restart();
        for (int id = 1; id <= kServers; ++id) oics.TimerMainTimer(id);
        sendCpu.push_back(cpuMs() - c0);
        if (!QTest::qWaitFor([&] { return keepAlives - before >= kServers; }, 10000))
            return fail("keep-alive replies missing");
        roundCpu.push_back(cpuMs() - c0);
        roundWall.push_back(static_cast<double>(wall.nsecsElapsed()) / 1e6);
    }
    std::printf("keep-alive round, send CPU       %8.3f ms   (median of %d; goal < 5 ms)\n", median(sendCpu), kRounds);
    std::printf("keep-alive round, with replies   %8.3f ms CPU, %.3f ms wall (median)\n", median(roundCpu),
                median(roundWall));
    oics.TimerLogTimer();
    sim.stop();
    return 0;
}
