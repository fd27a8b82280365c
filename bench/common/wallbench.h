#pragma once
// What the wall benchmarks share: a copy of the built program folder, simulated
// servers (one sim-http process per address, its cameras named c1, c2, ...) entered in
// the shared tables, and the main window with the wall on the X display of
// VSC_TEST_DISPLAY. A benchmark that includes this defines VSC_BENCH_APP_DIR and
// VSC_BENCH_TOOLS_DIR.

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>  // edits.h needs it whole
#include <QProcess>
#include <QSize>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include <sys/prctl.h>

#include "bench/common/runtimedir.h"
#include "console/ui/tform_main.h"
#include "console/ui/wallpart.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/db/localdatabase.h"
#include "foundation/ui/edits.h"

namespace vsc::bench {

inline const char* const kCamUser = "op";
inline const char* const kCamPassword = "bench:pw";

// The X display of VSC_TEST_DISPLAY, made the one this program shows on (call it
// before the application is made); empty, and said, when there is none.
inline QByteArray useTestDisplay(const char* program) {
    const QByteArray display = qgetenv("VSC_TEST_DISPLAY");
    if (display.isEmpty()) {
        std::fprintf(stderr, "%s: no X display (VSC_TEST_DISPLAY); skipped\n", program);
        return display;
    }
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    useOwnRuntimeDir();
    return display;
}

// Runs the event loop for ms milliseconds.
inline void pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Copies the built program folder, without its database, log, settings and build leftovers.
inline void copyFolder(const QString& from, const QString& to) {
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

// A copy of the built program folder in a temporary folder, its database as a third
// start finds it.
struct BenchFolder {
    QTemporaryDir dir;
    ProgramFolder folder{dir.path()};

    BenchFolder() {
        copyFolder(QStringLiteral(VSC_BENCH_APP_DIR), dir.path());
        LocalDatabase db;
        db.OpenLocalDatabase(folder);
        db.OpenLocalDatabase(folder);
    }
};

struct HttpPort {
    std::unique_ptr<QProcess> process;
    QString address;
    int port = 0;
};

// One sim-http per server address (127.0.0.1, 127.0.0.2, ...), each with its cameras;
// ended when this goes.
class SimServers {
public:
    SimServers(int servers, int camerasPerServer) : m_servers(servers), m_cameras(camerasPerServer) {}
    ~SimServers() {
        for (HttpPort& h : m_ports) {
            h.process->terminate();
            if (!h.process->waitForFinished(5000)) h.process->kill();
        }
    }

    // The server of the page's cell n (from 1), and the camera it plays.
    const HttpPort& serverOfCell(int n) const { return m_ports[size_t((n - 1) / m_cameras)]; }
    QString cameraOfCell(int n) const { return QStringLiteral("c%1").arg((n - 1) % m_cameras + 1); }

    // Starts them all; false, and said, when one does not start.
    bool start(const char* benchName) {
        if (startAll()) return true;
        std::fprintf(stderr, "%s: the simulated servers did not start\n", benchName);
        return false;
    }

    // The servers and their cameras as rows of the shared tables, the servers connected.
    void fillTables(Tdmvsc& dm) const {
        for (const HttpPort& h : m_ports) {
            ClientDataSet& t = dm.CDSServerInfo;
            t.append();
            t.fieldByName("srvr_ip").setValue(h.address);
            t.fieldByName("srvr_user").setValue(QStringLiteral("operator"));
            t.fieldByName("srvr_htpt").setValue(h.port);
            t.fieldByName("cams_user").setValue(QByteArray(kCamUser));
            t.fieldByName("cams_pass").setValue(QByteArray(kCamPassword));
            t.post();
            for (int c = 1; c <= m_cameras; ++c) {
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

private:
    bool startAll() {
        const QString program = QStringLiteral(VSC_BENCH_TOOLS_DIR) + "/sim-http";
        for (int s = 0; s < m_servers; ++s) {
            HttpPort h;
            h.address = QStringLiteral("127.0.0.%1").arg(s + 1);
            QStringList args = {"--address", h.address, "--user", kCamUser, "--password", kCamPassword,
                                "--size",    "320x240", "--fps",  "15"};
            for (int c = 1; c <= m_cameras; ++c) args << QStringLiteral("c%1").arg(c);
            h.process = std::make_unique<QProcess>();
            h.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // It ends with the benchmark, however the benchmark ends.
            h.process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
            h.process->start(program, args);
            if (!h.process->waitForReadyRead(10000)) return false;
            const QString line = QString::fromLatin1(h.process->readLine()).trimmed();  // http://A:P/
            h.port = line.section(':', 2).section('/', 0, 0).toInt();
            if (h.port <= 0) return false;
            m_ports.push_back(std::move(h));
        }
        return true;
    }

    int m_servers;
    int m_cameras;
    std::vector<HttpPort> m_ports;
};

// The main window with these parts on the folder, shown (mapped) at this size as after
// a login, the players' settings of a quick wall, and its pages loaded with one of
// cols x rows cells.
inline std::unique_ptr<console::TForm_Main> startWallWindow(const ProgramFolder& folder,
                                                            std::vector<std::unique_ptr<console::MainWindowPart>> parts,
                                                            const QSize& size, int cols, int rows) {
    console::MainWindowOptions options;
    options.folder = folder;
    options.programFile = folder.filePath("vsc");
    options.splash = false;
    options.showPlainMessage = [](const QString&) {};
    options.parts = std::move(parts);
    auto main = std::make_unique<console::TForm_Main>(std::move(options));
    main->show();
    main->showAfterLogin();  // mapped, as the profile login leaves it
    main->setWindowOpacity(1.0);
    if (main->Form_Lgin) main->Form_Lgin->hide();
    main->resize(size);
    main->move(0, 0);  // on the screen whole (the screen of scripts/bench is 1600 x 1000)
    pump(500);
    MainState& s = mainState();
    s.VideoWait = 10;
    s.Videofps = 14;
    s.ScaledBmp = true;
    s.AddCamQ = true;
    s.EmptyColor = 0x202020;
    console::WallPart& wall = *main->part<console::WallPart>();
    wall.LoadPages();
    wall.SpinCol->setValue(cols);
    wall.SpinRow->setValue(rows);
    wall.BtnSetMatrixClick();
    return main;
}

}  // namespace vsc::bench
