// The camera wall with a full page: an 8 x 8 page of JPEG cameras, then of H.264
// cameras, played by the real players against simulated servers (eight sim-http
// processes of eight cameras each), in the main window mapped as after a login, on the
// X display of VSC_TEST_DISPLAY (scripts/bench starts one). For each kind it prints the
// time from the start of the page to the last player embedded and to the last cell
// showing its picture (what the screen shows of the cell is no longer the waiting
// colour), the console's processor use while the players play, how many cells show a
// picture at the end, and the resident memory of the console and of the players.
// Goals: all 64 pictures shown within 3 s; the console under 5 % of one core while they
// play.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

#include "foundation/core/eventdispatcher.h"
#include "bench/common/screenpicture.h"
#include "bench/common/wallbench.h"
#include "console/ui/tform_main.h"
#include "console/ui/wallcells.h"
#include "console/ui/wallpart.h"
#include "console/wall/wallgrid.h"
#include "console/wall/walltables.h"
#include "foundation/platform/linuxplatform.h"

using namespace vsc;
using namespace vsc::console;
using vsc::bench::pump;

namespace {

constexpr int kServers = 8;
constexpr int kCamerasPerServer = 8;
constexpr int kPlaySeconds = 10;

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

// This process's processor time in seconds.
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The cells of the page that show their picture.
int cellsShowing(WallPart& wall, bench::ScreenPicture& screen) {
    int n = 0;
    for (int cell = 1; cell <= 64; ++cell) n += screen.showsPicture(wall.videoPanel(CellTagOf(101, cell))) ? 1 : 0;
    return n;
}

// Seconds until every cell showed its picture (30 when they did not).
double runKind(WallPart& wall, bench::ScreenPicture& screen, const bench::SimServers& servers, int kind,
               const char* label) {
    // The page's 64 panels name the cameras, enabled: as a saved page before it starts.
    WallTables& t = wall.tables();
    for (int n = 1; n <= 64; ++n)
        t.storeStart(PanelIdOf(101, n), servers.serverOfCell(n).address, servers.cameraOfCell(n), QString(), kind,
                     QString());
    // Before the page starts no cell shows a picture; otherwise the screen check below
    // would count what it should not.
    const int early = cellsShowing(wall, screen);
    if (early > 0) std::printf("%s: WARNING: %d cells read as showing a picture before the page started\n", label, early);
    QElapsedTimer timer;
    timer.start();
    wall.LoadVideoConfig(101);  // starts them all, then collects their windows
    const double embeddedSeconds = timer.elapsed() / 1000.0;
    int embedded = 0;
    std::vector<qint64> pids;
    for (int n = 1; n <= 64; ++n) {
        if (wall.GetVPanelffplayHWND(CellTagOf(101, n)) != 0) ++embedded;
        if (wall.players().hasPlayer(CellTagOf(101, n))) pids.push_back(wall.players().player(CellTagOf(101, n)).pid);
    }
    // The pictures arrive: the screen is read every 20 ms until every cell shows one.
    int showing = cellsShowing(wall, screen);
    while (showing < 64 && timer.elapsed() < 30000) {
        pump(20);
        showing = cellsShowing(wall, screen);
    }
    const double picturesSeconds = timer.elapsed() / 1000.0;
    pump(1000);
    const qint64 self = QCoreApplication::applicationPid();
    const double before = cpuSeconds();
    QElapsedTimer wallClock;
    wallClock.start();
    pump(kPlaySeconds * 1000);
    const double seconds = wallClock.elapsed() / 1000.0;
    const double consoleCpu = 100.0 * (cpuSeconds() - before) / seconds;
    const int playing = cellsShowing(wall, screen);
    double rssSum = 0, rssMax = 0, pssSum = 0;
    int alive = 0;
    for (const qint64 pid : pids) {
        const double r = rssMb(pid);
        if (r <= 0) continue;
        ++alive;
        rssSum += r;
        rssMax = std::max(rssMax, r);
        pssSum += pssMb(pid);
    }
    std::printf("%s: %d of 64 players embedded in %.2f s; %d of 64 cells showing their picture after %.2f s "
                "(goal: 64 within 3 s)\n",
                label, embedded, embeddedSeconds, showing, picturesSeconds);
    std::printf("%s: console processor while the players play: %.2f %% of one core (goal: under 5 %%); "
                "%d of 64 cells showing a picture at the end\n",
                label, consoleCpu, playing);
    std::printf("%s: console resident %.1f MB; players resident %.1f MB each on average (largest %.1f MB), "
                "proportional share %.1f MB each\n",
                label, rssMb(self), alive ? rssSum / alive : 0.0, rssMax, alive ? pssSum / alive : 0.0);
    std::fflush(stdout);
    wall.ShutdownVideoProcessPage(101);
    pump(500);
    return picturesSeconds;
}

}  // namespace

int main(int argc, char** argv) {
    vsc::UseQtEventDispatcher();  // as the program does
    const QByteArray display = bench::useTestDisplay("bench_wall");
    if (display.isEmpty()) return 0;
    QApplication app(argc, argv);

    const bench::BenchFolder copy;
    const ProgramFolder& folder = copy.folder;
    bench::SimServers servers(kServers, kCamerasPerServer);
    if (!servers.start("bench_wall")) return 1;

    LinuxPlatform os(folder, display);
    setPlatform(&os);
    int result = 0;
    {
        Tdmvsc dm;
        std::vector<std::unique_ptr<MainWindowPart>> parts;
        parts.push_back(std::make_unique<WallPart>());
        const std::unique_ptr<TForm_Main> main = bench::startWallWindow(folder, std::move(parts), QSize(1600, 1000), 8, 8);
        WallPart& wall = *main->part<WallPart>();
        const MainState& s = mainState();
        servers.fillTables(dm);
        std::printf("cells of %d x %d pixels\n", int(s.actWdth), int(s.actHght));
        bench::ScreenPicture screen(display);
        const double jpeg = runKind(wall, screen, servers, kStreamJpeg, "JPEG");
        const double h264 = runKind(wall, screen, servers, kStreamH264, "H.264");
        std::printf("summary: 64 cells, main window mapped: every picture shown after %.2f s (JPEG), %.2f s (H.264)\n",
                    jpeg, h264);
    }
    setPlatform(nullptr);
    return result;
}
