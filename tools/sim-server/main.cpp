// sim-server: the simulated video server for tests, benchmarks and the demo.
//
//   sim-server --config FILE [--frames FILE|-] [--pem DIR]
//
// Prints one line "SIM-SERVER READY {json}" on stdout once every server listens
// (the json names each server's index, address and port), then runs until it is
// ended by a signal. See README.md for the configuration.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <unistd.h>

#include "foundation/core/savefile.h"
#include "tools/sim-server/simserver.h"

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

}  // namespace

int main(int argc, char** argv) {
    // The frame log past a file-size limit fails its writes instead of ending the servers.
    vsc::IgnoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sim-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated video servers on loopback addresses."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("config"), QStringLiteral("Configuration file (JSON)."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("frames"),
                      QStringLiteral("Write every frame received as a JSON line to this file (- for stdout)."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("pem"), QStringLiteral("Folder of the server certificates."),
                      QStringLiteral("dir")});
    parser.process(app);

    if (!parser.isSet(QStringLiteral("config"))) {
        std::fprintf(stderr, "sim-server: --config is required\n");
        return 2;
    }
    vsc::sim::SimConfig config;
    QString error;
    if (!vsc::sim::SimConfig::fromFile(parser.value(QStringLiteral("config")), &config, &error)) {
        std::fprintf(stderr, "sim-server: %s\n", qPrintable(error));
        return 2;
    }
    if (parser.isSet(QStringLiteral("frames"))) config.frameLog = parser.value(QStringLiteral("frames"));
    if (parser.isSet(QStringLiteral("pem"))) config.pemDir = parser.value(QStringLiteral("pem"));

    vsc::sim::SimServerHost host;
    host.setKeepFrames(false);  // they go to the frame log, if any
    if (!host.start(config, &error)) {
        std::fprintf(stderr, "sim-server: %s\n", qPrintable(error));
        return 1;
    }

    // SIGTERM and SIGINT end the run through the event loop.
    if (::pipe(g_signalPipe) == 0) {
        auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
        std::signal(SIGTERM, onSignal);
        std::signal(SIGINT, onSignal);
    }

    std::printf("SIM-SERVER READY %s\n", host.portsJson().constData());
    std::fflush(stdout);
    const int rc = app.exec();
    host.stop();
    return rc;
}
