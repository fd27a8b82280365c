// Undocking and docking a playing page: a 4 x 4 page of JPEG cameras played by the
// real players against simulated servers (two sim-http processes of eight cameras
// each), on the X display of VSC_TEST_DISPLAY (scripts/bench starts one). For each of
// a few rounds it times the undock into the page's own window and the dock back, each
// until every player's window is a child of its cell's video panel again with its
// process running, and checks that the players are the same processes throughout.
// Goal: each under 200 ms, no player restarted.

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
#include <vector>

#include "console/ui/pagedocking.h"
#include "console/ui/tform_main.h"
#include "console/ui/wallcells.h"
#include "console/ui/wallpart.h"
#include "console/ui/walltoolspart.h"
#include "console/wall/wallgrid.h"
#include "console/wall/walltables.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/db/localdatabase.h"
#include "foundation/platform/linuxplatform.h"
#include "foundation/platform/x11display.h"
#include "foundation/ui/edits.h"

using namespace vsc;
using namespace vsc::console;

namespace {

constexpr int kServers = 2;
constexpr int kCamerasPerServer = 8;
constexpr int kRounds = 5;
const char* const kUser = "op";
const char* const kPassword = "bench:pw";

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

// True when every cell's player runs and its window is a child of the cell's panel.
bool allEmbedded(WallPart& wall, X11Display& x, const std::vector<qint64>& pids) {
    for (int n = 1; n <= 16; ++n) {
        const int tag = CellTagOf(101, n);
        const WindowId w = wall.players().liveWindow(tag);
        VideoPanel* panel = wall.videoPanel(tag);
        if (w == 0 || !panel || x.parentOf(w) != WindowId(panel->winId())) return false;
        if (wall.players().player(tag).pid != pids[size_t(n - 1)]) return false;
    }
    return true;
}

// Milliseconds from the start of `step` until every player is embedded again.
double timed(WallPart& wall, X11Display& x, const std::vector<qint64>& pids, const std::function<void()>& step,
             bool* ok) {
    QElapsedTimer timer;
    timer.start();
    step();
    while (!allEmbedded(wall, x, pids) && timer.elapsed() < 5000) QCoreApplication::processEvents();
    const double ms = timer.nsecsElapsed() / 1e6;
    *ok = *ok && allEmbedded(wall, x, pids);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    const QByteArray display = qgetenv("VSC_TEST_DISPLAY");
    if (display.isEmpty()) {
        std::fprintf(stderr, "bench_undock: no X display (VSC_TEST_DISPLAY); skipped\n");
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
        std::fprintf(stderr, "bench_undock: the simulated servers did not start\n");
        return 1;
    }

    LinuxPlatform os(folder, display);
    setPlatform(&os);
    X11Display x(display);
    int result = 0;
    {
        Tdmvsc dm;
        MainWindowOptions options;
        options.folder = folder;
        options.programFile = folder.filePath("vsc");
        options.splash = false;
        options.showPlainMessage = [](const QString&) {};
        options.parts.push_back(std::make_unique<WallPart>());
        options.parts.push_back(std::make_unique<WallToolsPart>());
        TForm_Main main(std::move(options));
        main.show();
        main.setWindowOpacity(1.0);
        if (main.Form_Lgin) main.Form_Lgin->hide();
        main.resize(1280, 800);
        pump(500);
        MainState& s = mainState();
        s.VideoWait = 10;
        s.Videofps = 14;
        s.ScaledBmp = true;
        s.AddCamQ = true;
        s.EmptyColor = 0x202020;
        WallPart& wall = *main.part<WallPart>();
        PageDocking& docking = main.part<WallToolsPart>()->docking();
        wall.LoadPages();
        wall.SpinCol->setValue(4);
        wall.SpinRow->setValue(4);
        wall.BtnSetMatrixClick();
        fillTables(dm, servers);
        for (int n = 1; n <= 16; ++n) {
            const HttpPort& h = servers[size_t((n - 1) / kCamerasPerServer)];
            wall.tables().storeStart(PanelIdOf(101, n), h.address, QStringLiteral("c%1").arg((n - 1) % kCamerasPerServer + 1),
                                     QString(), kStreamJpeg, QString());
        }
        wall.markPage(101, true);
        wall.LoadVideoConfig(101);
        pump(2000);  // the pictures arrive
        std::vector<qint64> pids;
        for (int n = 1; n <= 16; ++n) pids.push_back(wall.players().player(CellTagOf(101, n)).pid);
        if (!allEmbedded(wall, x, pids)) {
            std::fprintf(stderr, "bench_undock: the 16 players did not start\n");
            result = 1;
        } else {
            std::vector<double> undock, dock;
            bool ok = true;
            for (int round = 0; round < kRounds && ok; ++round) {
                WallWindow* window = nullptr;
                undock.push_back(timed(wall, x, pids, [&] { window = docking.BtnPageOutClick(); }, &ok));
                pump(300);
                dock.push_back(timed(wall, x, pids, [&] { if (window) window->close(); }, &ok));
                pump(300);
            }
            std::sort(undock.begin(), undock.end());
            std::sort(dock.begin(), dock.end());
            int running = 0;
            for (const qint64 pid : pids) running += os.isProcessRunning(pid) ? 1 : 0;
            std::printf("undock of a playing 4 x 4 page: median %.1f ms, slowest %.1f ms over %zu rounds (goal: under 200 ms)\n",
                        undock[undock.size() / 2], undock.back(), undock.size());
            std::printf("dock back: median %.1f ms, slowest %.1f ms (goal: under 200 ms)\n", dock[dock.size() / 2],
                        dock.back());
            std::printf("players: %d of 16 the same processes and embedded after every step%s\n", running,
                        ok ? "" : " (NOT all embedded in time)");
            if (!ok) result = 1;
        }
        wall.ShutdownVideoProcessPage(101);
        pump(500);
    }
    setPlatform(nullptr);
    for (HttpPort& h : servers) {
        h.process->terminate();
        if (!h.process->waitForFinished(5000)) h.process->kill();
    }
    return result;
}
