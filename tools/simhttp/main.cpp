// sim-http: serves the HTTP port of a simulated video server for a few cameras, for
// manual checks of the players and for the player benchmarks.
//
//   sim-http [--address A] [--port N] [--user U] [--password P] [--size WxH] [--fps N]
//            [--verbose] CAMERA...
//
// Prints "http://ADDRESS:PORT/" on a line of its own once it listens.

#include <QCoreApplication>
#include <QHostAddress>

#include <cstdio>

#include "tools/simhttp/simhttpserver.h"

using vsc::sim::SimHttpRequest;
using vsc::sim::SimHttpServer;

namespace {
// Reports the reason and the usage line on stderr; exit status 2 marks a command-line error, apart
// from 1 for a failed listen.
int usage(const char* why) {
    std::fprintf(stderr,
                 "sim-http: %s\nusage: sim-http [--address A] [--port N] [--user U] [--password P] "
                 "[--size WxH] [--fps N] [--verbose] CAMERA...\n",
                 why);
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // mid(1) drops the program name; the loop below consumes options and their values from the
    // front of this list.
    QStringList args = app.arguments().mid(1);
    QHostAddress address(QHostAddress::LocalHost);
    int port = 0;
    QString user = QStringLiteral("cam"), password = QStringLiteral("cam");
    QSize size(640, 480);
    int fps = 15;
    bool verbose = false;
    QStringList cameras;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        // An option given last on the line gets an empty value, which fails the numeric and
        // address checks but is taken as is by --user and --password.
        auto value = [&]() -> QString { return args.isEmpty() ? QString() : args.takeFirst(); };
        bool ok = true;
        if (a == QLatin1String("--address")) {
            ok = address.setAddress(value()) && address.isLoopback();
            if (!ok) return usage("--address must be a loopback address");
        } else if (a == QLatin1String("--port")) {
            port = value().toInt(&ok);
            if (!ok || port < 0 || port > 65535) return usage("--port must be 0 ... 65535");
        } else if (a == QLatin1String("--user")) {
            user = value();
        } else if (a == QLatin1String("--password")) {
            password = value();
        } else if (a == QLatin1String("--size")) {
            const QStringList wh = value().split(QLatin1Char('x'));
            bool okW = false, okH = false;
            // "800x600" splits into two numbers; "800" alone or "800x600x2" leaves okW false, so
            // the check below rejects it.
            if (wh.size() == 2) size = QSize(wh[0].toInt(&okW), wh[1].toInt(&okH));
            if (!okW || !okH || size.width() < 16 || size.height() < 16 || size.width() > 3840 ||
                size.height() > 2160)
                return usage("--size must be WIDTHxHEIGHT between 16x16 and 3840x2160");
        } else if (a == QLatin1String("--fps")) {
            fps = value().toInt(&ok);
            if (!ok || fps < 1 || fps > 60) return usage("--fps must be 1 ... 60");
        } else if (a == QLatin1String("--verbose")) {
            verbose = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage("unknown option");
        } else {
            // Any word not starting with "--" is a camera name, kept in the order given.
            cameras.append(a);
        }
    }
    if (cameras.isEmpty()) return usage("name at least one camera");

    SimHttpServer server;
    server.setCameras(cameras);
    server.setCredentials(user, password);
    server.setPictureSize(size);
    server.setFrameRate(fps);
    if (verbose) {
        // Each logged request prints one line, e.g. "GET /image/cam1 -> 401 (not authorised)".
        QObject::connect(&server, &SimHttpServer::requestLogged, [](const SimHttpRequest& r) {
            std::fprintf(stderr, "%s %s -> %d%s\n", r.method.constData(), r.target.constData(), r.status,
                         r.authorised ? "" : " (not authorised)");
        });
    }
    // Port 0 lets the system choose, which is why the address and port printed below are read back
    // from the server.
    if (!server.listen(address, static_cast<quint16>(port))) {
        std::fprintf(stderr, "sim-http: cannot listen on %s:%d\n", qPrintable(address.toString()), port);
        return 1;
    }
    std::printf("http://%s:%u/\n", qPrintable(server.address().toString()), server.port());
    // Flushing makes the URL visible at once to a process reading a pipe, before exec blocks in
    // the event loop.
    std::fflush(stdout);
    return app.exec();
}
