// Undocking and docking a playing page: a 4 x 4 page of JPEG cameras played by the
// real players against simulated servers (two sim-http processes of eight cameras
// each), on the X display of VSC_TEST_DISPLAY (scripts/bench starts one). For each of
// a few rounds it times the undock into the page's own window and the dock back, each
// until every player's window is a child of its cell's video panel again with its
// process running, and checks that the players are the same processes throughout.
// Goal: each under 200 ms, no player restarted.

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "bench/common/wallbench.h"
#include "console/ui/pagedocking.h"
#include "console/ui/tform_main.h"
#include "console/ui/wallcells.h"
#include "console/ui/wallpart.h"
#include "console/ui/walltoolspart.h"
#include "console/wall/wallgrid.h"
#include "console/wall/walltables.h"
#include "foundation/platform/linuxplatform.h"
#include "foundation/platform/x11display.h"

using namespace vsc;
using namespace vsc::console;
using vsc::bench::pump;

namespace {

constexpr int kServers = 2;
constexpr int kCamerasPerServer = 8;
constexpr int kRounds = 5;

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
    const QByteArray display = bench::useTestDisplay("bench_undock");
    if (display.isEmpty()) return 0;
    QApplication app(argc, argv);

    const bench::BenchFolder copy;
    const ProgramFolder& folder = copy.folder;
    bench::SimServers servers(kServers, kCamerasPerServer);
    if (!servers.start("bench_undock")) return 1;

    LinuxPlatform os(folder, display);
    setPlatform(&os);
    X11Display x(display);
    int result = 0;
    {
        Tdmvsc dm;
        std::vector<std::unique_ptr<MainWindowPart>> parts;
        parts.push_back(std::make_unique<WallPart>());
        parts.push_back(std::make_unique<WallToolsPart>());
        const std::unique_ptr<TForm_Main> main = bench::startWallWindow(folder, std::move(parts), QSize(1280, 800), 4, 4);
        WallPart& wall = *main->part<WallPart>();
        PageDocking& docking = main->part<WallToolsPart>()->docking();
        servers.fillTables(dm);
        for (int n = 1; n <= 16; ++n)
            wall.tables().storeStart(PanelIdOf(101, n), servers.serverOfCell(n).address, servers.cameraOfCell(n),
                                     QString(), kStreamJpeg, QString());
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
    return result;
}
