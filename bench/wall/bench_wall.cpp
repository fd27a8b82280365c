// The camera wall with a full page: an 8 x 8 page of JPEG cameras, then of H.264
// cameras, played by the real players against simulated servers (eight sim-http
// processes of eight cameras each), on the X display of VSC_TEST_DISPLAY (scripts/bench
// starts one). For each kind it prints the time from the start of the page to the
// last player embedded, the console's processor use while the 64 players play, and
// the resident memory of the console and of the players.
// Goals: all 64 embedded within 3 s; the console under 5 % of one core while they play.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

#include "console/ui/tform_main.h"
#include "console/ui/wallpart.h"
#include "console/wall/wallgrid.h"
#include "console/wall/walltables.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/db/localdatabase.h"
#include "foundation/platform/linuxplatform.h"
#include "foundation/ui/edits.h"

using namespace vsc;
using namespace vsc::console;

namespace {

constexpr int kServers = 8;
constexpr int kCamerasPerServer = 8;
constexpr int kPlaySeconds = 10;
const char* const kUser = "op";
const char* const kPassword = "bench:pw";

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

qint64 kbField(const QByteArray& text, const char* name) {
    const qsizetype at = text.indexOf(QByteArray(name) + ':');
    if (at < 0) return 0;
    return text.mid(at + qstrlen(name) + 1, 24).trimmed().split(' ').value(0).toLongLong();
}

double rssMb(qint64 pid) { return kbField(readFile(QStringLiteral("/proc/%1/status").arg(pid)), "VmRSS") / 1024.0; }
double pssMb(qint64 pid) { return kbField(readFile(QStringLiteral("/proc/%1/smaps_rollup").arg(pid)), "Pss") / 1024.0; }

qint64 cpuTicks(qint64 pid) {
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const QList<QByteArray> f = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return f.value(11).toLongLong() + f.value(12).toLongLong();  // utime + stime
}

void pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    const QDir src(from);
    for (const QFileInfo& fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString name = fi.fileName();
        if (name == "uclient.db" || name == "log" || name == "vsc.conf" || name.startsWith("__")) continue;
        if (fi.isDir()) {
            copyFolder(fi.filePath(), to + '/' + name);
        } else {
            QFile::copy(fi.filePath(), to + '/' + name);
            QFile::setPermissions(to + '/' + name, fi.permissions());
        }
    }
}

struct HttpPort {
    std::unique_ptr<QProcess> process;
    QString address;
    int port = 0;
};

// One sim-http per server address, eight cameras each.
bool startServers(std::vector<HttpPort>* out) {
    const QString program = QStringLiteral(VSC_BENCH_TOOLS_DIR) + "/sim-http";
    for (int s = 0; s < kServers; ++s) {
        HttpPort h;
        h.address = QStringLiteral("127.0.0.%1").arg(s + 1);
        QStringList args = {"--address", h.address, "--user", kUser, "--password", kPassword, "--size", "320x240",
                            "--fps", "15"};
        for (int c = 1; c <= kCamerasPerServer; ++c) args << QStringLiteral("c%1").arg(c);
        h.process = std::make_unique<QProcess>();
        h.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        h.process->start(program, args);
        if (!h.process->waitForReadyRead(10000)) return false;
        const QString line = QString::fromLatin1(h.process->readLine()).trimmed();  // http://A:P/
        h.port = line.section(':', 2).section('/', 0, 0).toInt();
        if (h.port <= 0) return false;
        out->push_back(std::move(h));
    }
    return true;
}

void fillTables(Tdmvsc& dm, const std::vector<HttpPort>& servers) {
    for (const HttpPort& h : servers) {
        ClientDataSet& t = dm.CDSServerInfo;
        t.append();
        t.fieldByName("srvr_ip").setValue(h.address);
        t.fieldByName("srvr_user").setValue(QStringLiteral("operator"));
        t.fieldByName("srvr_htpt").setValue(h.port);
        t.fieldByName("cams_user").setValue(QByteArray(kUser));
        t.fieldByName("cams_pass").setValue(QByteArray(kPassword));
        t.post();
        for (int c = 1; c <= kCamerasPerServer; ++c) {
            ClientDataSet& cams = dm.CDSCamsInfo;
            cams.append();
            cams.fieldByName("srvr_ip").setValue(h.address);
            cams.fieldByName("shortName").setValue(QStringLiteral("c%1").arg(c));
            cams.fieldByName("displayName").setValue(QStringLiteral("Camera %1").arg(c));
            cams.fieldByName("enabled").setValue(true);
            cams.fieldByName("active").setValue(1);
            cams.post();
        }
        mainState().ListBoxServers << h.address;
    }
}

void runKind(WallPart& wall, const std::vector<HttpPort>& servers, int kind, const char* label) {
    // The page's 64 panels name the cameras, enabled: as a saved page before it starts.
    WallTables& t = wall.tables();
    for (int n = 1; n <= 64; ++n) {
        const HttpPort& h = servers[size_t((n - 1) / kCamerasPerServer)];
        t.storeStart(PanelIdOf(101, n), h.address, QStringLiteral("c%1").arg((n - 1) % kCamerasPerServer + 1), QString(),
                     kind, QString());
    }
    QElapsedTimer timer;
    timer.start();
    wall.LoadVideoConfig(101);  // starts them all, then collects their windows
    const double startSeconds = timer.elapsed() / 1000.0;
    int embedded = 0;
    std::vector<qint64> pids;
    for (int n = 1; n <= 64; ++n) {
        if (wall.GetVPanelffplayHWND(CellTagOf(101, n)) != 0) ++embedded;
        if (wall.players().hasPlayer(CellTagOf(101, n))) pids.push_back(wall.players().player(CellTagOf(101, n)).pid);
    }

    pump(2000);  // the pictures arrive
    const qint64 self = QCoreApplication::applicationPid();
    const long hz = sysconf(_SC_CLK_TCK);
    const qint64 before = cpuTicks(self);
    QElapsedTimer wallClock;
    wallClock.start();
    pump(kPlaySeconds * 1000);
    const double seconds = wallClock.elapsed() / 1000.0;
    const double consoleCpu = 100.0 * double(cpuTicks(self) - before) / double(hz) / seconds;
    int playing = 0;
    double rssSum = 0, rssMax = 0, pssSum = 0;
    for (const qint64 pid : pids) {
        const double r = rssMb(pid);
        if (r <= 0) continue;
        ++playing;
        rssSum += r;
        rssMax = std::max(rssMax, r);
        pssSum += pssMb(pid);
    }
    std::printf("%s: %d of 64 players embedded in %.2f s (goal: 64 within 3 s)\n", label, embedded, startSeconds);
    std::printf("%s: console processor while %d players play: %.2f %% of one core (goal: under 5 %%)\n", label, playing,
                consoleCpu);
    std::printf("%s: console resident %.1f MB; players resident %.1f MB each on average (largest %.1f MB), "
                "proportional share %.1f MB each\n",
                label, rssMb(self), playing ? rssSum / playing : 0.0, rssMax, playing ? pssSum / playing : 0.0);
    std::fflush(stdout);
    wall.ShutdownVideoProcessPage(101);
    pump(500);
}

}  // namespace

int main(int argc, char** argv) {
    const QByteArray display = qgetenv("VSC_TEST_DISPLAY");
    if (display.isEmpty()) {
        std::fprintf(stderr, "bench_wall: no X display (VSC_TEST_DISPLAY); skipped\n");
        return 0;
    }
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    copyFolder(QStringLiteral(VSC_BENCH_APP_DIR), dir.path());
    const ProgramFolder folder(dir.path());
    {
        LocalDatabase db;  // the database as a third start finds it
        db.OpenLocalDatabase(folder);
        db.OpenLocalDatabase(folder);
    }
    std::vector<HttpPort> servers;
    if (!startServers(&servers)) {
        std::fprintf(stderr, "bench_wall: the simulated servers did not start\n");
        return 1;
    }

    LinuxPlatform os(folder, display);
    setPlatform(&os);
    int result = 0;
    {
        Tdmvsc dm;
        MainWindowOptions options;
        options.folder = folder;
        options.programFile = folder.filePath("vsc");
        options.splash = false;
        options.showPlainMessage = [](const QString&) {};
        options.parts.push_back(std::make_unique<WallPart>());
        TForm_Main main(std::move(options));
        main.show();
        main.setWindowOpacity(1.0);
        if (main.Form_Lgin) main.Form_Lgin->hide();
        main.resize(1600, 1000);
        pump(500);
        MainState& s = mainState();
        s.VideoWait = 10;
        s.Videofps = 14;
        s.ScaledBmp = true;
        s.AddCamQ = true;
        s.EmptyColor = 0x202020;
        WallPart& wall = *main.part<WallPart>();
        wall.LoadPages();
        wall.SpinCol->setValue(8);
        wall.SpinRow->setValue(8);
        wall.BtnSetMatrixClick();
        fillTables(dm, servers);
        std::printf("cells of %d x %d pixels\n", int(s.actWdth), int(s.actHght));
        runKind(wall, servers, kStreamJpeg, "JPEG");
        runKind(wall, servers, kStreamH264, "H.264");
    }
    setPlatform(nullptr);
    for (HttpPort& h : servers) {
        h.process->terminate();
        if (!h.process->waitForFinished(5000)) h.process->kill();
    }
    return result;
}
