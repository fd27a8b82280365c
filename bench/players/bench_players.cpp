// Resident memory and processor use of the stand-in players on a 640 x 480 stream of
// the simulated HTTP port, on the X display of VSC_TEST_DISPLAY (scripts/bench starts
// one). Goal: under 40 MB resident per player.
//
// RSS counts every page the process touches, the shared libraries included (Qt, and
// for Korvex the whole FFmpeg library set); PSS shares those pages out among the
// processes that map them, so it is what each further player of a wall costs.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

#include "foundation/core/eventdispatcher.h"

namespace {

struct Sample {
    double rssMb = 0;
    double pssMb = 0;
    double anonMb = 0;
    double cpuPercent = 0;
};

qint64 kbField(const QByteArray& text, const char* name) {
    const qsizetype at = text.indexOf(QByteArray(name) + ':');
    if (at < 0) return 0;
    return text.mid(at + qstrlen(name) + 1, 24).trimmed().split(' ').value(0).toLongLong();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

qint64 cpuTicks(qint64 pid) {
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const QList<QByteArray> f = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return f.value(11).toLongLong() + f.value(12).toLongLong();  // utime + stime
}

void pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

std::unique_ptr<QProcess> start(const QString& program, const QStringList& args) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("DISPLAY"), env.value(QStringLiteral("VSC_TEST_DISPLAY")));
    p->setProcessEnvironment(env);
    p->start(program, args);
    p->waitForStarted(5000);
    return p;
}

// Runs `count` copies of a player for a warm-up and then `seconds`; answers the mean
// per player of the last RSS/PSS reading and of the processor use over the period.
Sample measure(const QString& player, const QStringList& args, int count, int seconds) {
    std::vector<std::unique_ptr<QProcess>> ps;
    for (int i = 0; i < count; ++i) ps.push_back(start(QStringLiteral(VSC_BENCH_APP_DIR "/") + player, args));
    pump(2000);  // window up, stream running
    std::vector<qint64> before;
    for (auto& p : ps) before.push_back(cpuTicks(p->processId()));
    QElapsedTimer t;
    t.start();
    double peakRss = 0;
    while (t.elapsed() < seconds * 1000) {
        for (auto& p : ps)
            peakRss = std::max(peakRss, kbField(readFile(QStringLiteral("/proc/%1/status").arg(p->processId())),
                                                "VmRSS") / 1024.0);
        pump(200);
    }
    Sample s;
    const double hz = double(sysconf(_SC_CLK_TCK));
    for (size_t i = 0; i < ps.size(); ++i) {
        const qint64 pid = ps[i]->processId();
        const QByteArray rollup = readFile(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        s.rssMb += kbField(rollup, "Rss") / 1024.0;
        s.pssMb += kbField(rollup, "Pss") / 1024.0;
        s.anonMb += kbField(rollup, "Anonymous") / 1024.0;
        s.cpuPercent += 100.0 * double(cpuTicks(pid) - before[i]) / hz / (double(t.elapsed()) / 1000.0);
    }
    for (double* v : {&s.rssMb, &s.pssMb, &s.anonMb, &s.cpuPercent}) *v /= double(count);
    std::printf("  (peak RSS of one copy %.1f MB)\n", peakRss);
    for (auto& p : ps) {
        p->kill();
        p->waitForFinished(5000);
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    vsc::UseQtEventDispatcher();  // as the program does
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("VSC_TEST_DISPLAY")) {
        std::printf("bench_players: no X display (VSC_TEST_DISPLAY); nothing measured\n");
        return 0;
    }
    auto server = start(QStringLiteral(VSC_BENCH_TOOLS_DIR "/sim-http"),
                        {"--user", "bench", "--password", "bench", "--size", "640x480", "--fps", "15", "cam1"});
    QElapsedTimer wait;
    wait.start();
    while (!server->canReadLine() && wait.elapsed() < 10000) pump(50);
    const QString base = QString::fromUtf8(server->readLine().trimmed());
    if (!base.startsWith(QLatin1String("http://"))) {
        std::fprintf(stderr, "bench_players: sim-http did not start\n");
        return 1;
    }
    const QString withCredentials = QStringLiteral("http://bench:bench@") + base.mid(7);
    const int seconds = 5;

    struct Row {
        const char* name;
        QString player;
        QStringList args;
        int copies;
    };
    const Row rows[] = {
        {"Korvex H.264 640x480 15 fps", "Korvex", {"-i", withCredentials + "h264/cam1/temp.h264"}, 1},
        {"Lumbra JPEG 640x480 14 fps -a", "Lumbra", {withCredentials + "image/cam1?time=", "-a", "-n", "14"}, 1},
        {"Korvex, 4 copies (per copy)", "Korvex", {"-i", withCredentials + "h264/cam1/temp.h264"}, 4},
        {"Lumbra, 4 copies (per copy)", "Lumbra", {withCredentials + "image/cam1?time=", "-a", "-n", "14"}, 4},
    };
    std::printf("players on a 640x480 stream, %d s each after a 2 s warm-up\n", seconds);
    std::printf("%-34s %9s %9s %9s %8s\n", "", "RSS MB", "PSS MB", "anon MB", "CPU %");
    for (const Row& r : rows) {
        std::printf("%s:\n", r.name);
        const Sample s = measure(r.player, r.args, r.copies, seconds);
        std::printf("%-34s %9.1f %9.1f %9.1f %8.1f%s\n", r.name, s.rssMb, s.pssMb, s.anonMb, s.cpuPercent,
                    s.rssMb < 40 ? "   (RSS under 40 MB)" : "   (RSS over 40 MB)");
    }
    server->kill();
    server->waitForFinished(5000);
    return 0;
}
