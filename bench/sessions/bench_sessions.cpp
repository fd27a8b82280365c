// 128 servers connected and logged in from one session object, against the
// sim-server program (a separate process, so the CPU figures are the console's own):
// wall and CPU time of the logins, and the CPU cost of one keep-alive round over the
// 128 connections (sending it, and sending it with its 128 replies handled). Then, in
// the same run, 128 TLS handshakes made with OpenSSL alone against the same servers
// (one context, certificate and key loaded once), the floor a login cannot go below.
//
// Goals: all 128 logged in within 1 s on loopback; a keep-alive round with its
// replies at most 4 ms CPU.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

#ifdef VSC_BENCH_OPENSSL
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>
#endif
#include <ctime>
#include <vector>

#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/text/codepage.h"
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

#ifdef VSC_BENCH_OPENSSL
// CPU milliseconds of one raw TLS handshake (OpenSSL alone): the mean over the
// endpoints, with one context whose certificate, key and CA were loaded once. A
// negative value when a handshake failed.
// perConnection: a new context for every connection, built from the certificate, key
// and CA parsed once (what a QSslSocket does with a shared configuration).
double rawHandshakeCpuMs(const QList<sim::SimServerProcess::Endpoint>& endpoints, const QString& cert,
                         const QString& key, const QByteArray& phrase, const QString& ca, bool perConnection) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx) return -1;
    QByteArray pass = phrase;
    SSL_CTX_set_default_passwd_cb_userdata(ctx, pass.data());
    bool ok = SSL_CTX_use_certificate_file(ctx, cert.toLocal8Bit().constData(), SSL_FILETYPE_PEM) == 1 &&
              SSL_CTX_use_PrivateKey_file(ctx, key.toLocal8Bit().constData(), SSL_FILETYPE_PEM) == 1 &&
              SSL_CTX_load_verify_locations(ctx, ca.toLocal8Bit().constData(), nullptr) == 1;
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    X509* caCert = nullptr;
    if (FILE* f = std::fopen(ca.toLocal8Bit().constData(), "r")) {
        caCert = PEM_read_X509(f, nullptr, nullptr, nullptr);
        std::fclose(f);
    }
    const double c0 = cpuMs();
    for (const auto& e : endpoints) {
        if (!ok) break;
        SSL_CTX* own = ctx;
        if (perConnection) {
            own = SSL_CTX_new(TLS_client_method());
            ok = own && caCert && SSL_CTX_use_certificate(own, SSL_CTX_get0_certificate(ctx)) == 1 &&
                 SSL_CTX_use_PrivateKey(own, SSL_CTX_get0_privatekey(ctx)) == 1 &&
                 X509_STORE_add_cert(SSL_CTX_get_cert_store(own), caCert) == 1;
            if (!ok) break;
            SSL_CTX_set_verify(own, SSL_VERIFY_PEER, nullptr);
        }
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(e.port);
        ::inet_pton(AF_INET, e.address.toLatin1().constData(), &sa.sin_addr);
        ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
        SSL* ssl = ok ? SSL_new(own) : nullptr;
        if (ssl) {
            SSL_set_fd(ssl, fd);
            X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), e.address.toLatin1().constData());
            // The handshake, then the server's first message (its hello), as a login waits for it.
            char first[512];
            ok = SSL_connect(ssl) == 1 && SSL_read(ssl, first, sizeof first) > 0;
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        if (fd >= 0) ::close(fd);
        if (own != ctx) SSL_CTX_free(own);
    }
    const double spent = cpuMs() - c0;
    X509_free(caCert);
    SSL_CTX_free(ctx);
    return ok ? spent / endpoints.size() : -1;
}
#endif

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
    std::printf("keep-alive round, send CPU       %8.3f ms   (median of %d)\n", median(sendCpu), kRounds);
    std::printf("keep-alive round, with replies   %8.3f ms CPU, %.3f ms wall (median; goal <= 4 ms CPU)\n",
                median(roundCpu), median(roundWall));

#ifdef VSC_BENCH_OPENSSL
    const QString caFile = dir.filePath("pem/server-ca.pem");
    const double raw = rawHandshakeCpuMs(sim.endpoints(), cert, key, codepage::fromUnicode(phrase), caFile, false);
    const double rawOwn = rawHandshakeCpuMs(sim.endpoints(), cert, key, codepage::fromUnicode(phrase), caFile, true);
    if (raw < 0 || rawOwn < 0) return fail("a raw OpenSSL handshake failed");
    const double perLogin = loginCpuMs / kServers;
    std::printf("raw OpenSSL handshake, CPU       %8.3f ms   (one context; handshake and the server's hello)\n", raw);
    std::printf("raw, a context per connection    %8.3f ms   (certificate, key and CA parsed once, as Qt does)\n",
                rawOwn);
    std::printf("per login, CPU beside raw        %8.3f ms   raw handshake = %.0f %% of a login\n", perLogin,
                100.0 * raw / perLogin);
#else
    std::printf("raw OpenSSL handshake            not measured (built without the OpenSSL headers)\n");
#endif
    oics.TimerLogTimer();
    sim.stop();
    return 0;
}
