// Undocking and docking a playing page: a 4 x 4 page of JPEG cameras played by the
// real players against simulated servers (two sim-http processes of eight cameras
// each), in the main window mapped as after a login, on the X display of
// VSC_TEST_DISPLAY (scripts/bench starts one). For each of a few rounds it times the
// undock into the page's own window and the dock back, each until the screen shows
// every cell's picture in its new place (the cell no longer the waiting colour, every
// player's window a child of its cell's video panel), and checks that the players are
// the same processes throughout. The time until the windows were re-parented, which
// comes first, is given beside it.
// Goal: each under 200 ms to the pictures, no player restarted.

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/core/eventdispatcher.h"
#include "bench/common/screenpicture.h"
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

// Every cell's picture is on the screen, in whatever window its page now is.
bool allShowing(WallPart& wall, bench::ScreenPicture& screen) {
    for (int n = 1; n <= 16; ++n)
        if (!screen.showsPicture(wall.videoPanel(CellTagOf(101, n)))) return false;
    return true;
}

struct StepTimes {
    double reparentedMs = 0;  // every player's window in its cell's panel again
    double picturesMs = 0;    // and every cell's picture on the screen
};

// The times from the start of `step` until every player is embedded again and until
// the screen shows every picture.
StepTimes timed(WallPart& wall, X11Display& x, bench::ScreenPicture& screen, const std::vector<qint64>& pids,
                const std::function<void()>& step, bool* ok) {
    QElapsedTimer timer;
    timer.start();
    step();
    StepTimes t;
    while (!allEmbedded(wall, x, pids) && timer.elapsed() < 5000) QCoreApplication::processEvents();
    t.reparentedMs = timer.nsecsElapsed() / 1e6;
    while (!allShowing(wall, screen) && timer.elapsed() < 5000) QCoreApplication::processEvents();
    t.picturesMs = timer.nsecsElapsed() / 1e6;
    *ok = *ok && allEmbedded(wall, x, pids) && allShowing(wall, screen);
    return t;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double slowest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }

}  // namespace

int main(int argc, char** argv) {
    vsc::UseQtEventDispatcher();  // as the program does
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
            bench::ScreenPicture screen(display);
            std::vector<double> undock, dock, undockReparent, dockReparent;
            bool ok = allShowing(wall, screen);
            if (!ok) std::printf("the 16 pictures were not on the screen before the first undock\n");
            for (int round = 0; round < kRounds && ok; ++round) {
                WallWindow* window = nullptr;
                const StepTimes out = timed(wall, x, screen, pids, [&] { window = docking.BtnPageOutClick(); }, &ok);
                undock.push_back(out.picturesMs);
                undockReparent.push_back(out.reparentedMs);
                pump(300);
                const StepTimes in = timed(wall, x, screen, pids, [&] { if (window) window->close(); }, &ok);
                dock.push_back(in.picturesMs);
                dockReparent.push_back(in.reparentedMs);
                pump(300);
            }
            int running = 0;
            for (const qint64 pid : pids) running += os.isProcessRunning(pid) ? 1 : 0;
            std::printf("undock of a playing 4 x 4 page, to every picture shown in its window: median %.1f ms, "
                        "slowest %.1f ms over %zu rounds (goal: under 200 ms); re-parented after %.1f ms\n",
                        median(undock), slowest(undock), undock.size(), median(undockReparent));
            std::printf("dock back, to every picture shown in the main window: median %.1f ms, slowest %.1f ms "
                        "(goal: under 200 ms); re-parented after %.1f ms\n",
                        median(dock), slowest(dock), median(dockReparent));
            std::printf("players: %d of 16 the same processes, embedded and shown after every step%s\n", running,
                        ok ? "" : " (NOT all in time)");
            std::printf("summary: undock %.1f ms, dock %.1f ms to every picture shown (medians)\n", median(undock),
                        median(dock));
            if (!ok) result = 1;
        }
        wall.ShutdownVideoProcessPage(101);
        pump(500);
    }
    setPlatform(nullptr);
    return result;
}
