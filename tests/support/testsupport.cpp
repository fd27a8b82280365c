/*
 * Prepares the process environment for the tests and answers where the built program, tools and
 * artifacts live. prepareEnvironment makes a private XDG_RUNTIME_DIR and, for GUI programs, picks
 * the Qt platform: xcb on a given display or on an Xvfb the process starts itself, otherwise
 * offscreen. It records the choice for haveX11. AppFolderCopy copies the program folder without
 * runtime state, and FileSizeLimit lowers the soft RLIMIT_FSIZE for its lifetime.
 */
#include "tests/support/testsupport.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/core/eventdispatcher.h"

namespace vsc::test {

namespace {
// Set only by prepareEnvironment once DISPLAY points at a display; haveX11 answers it.
bool g_x11 = false;

// Pid of the Xvfb started here, 0 when none.
pid_t g_ownServer = 0;

void stopOwnDisplay() {
    // The guard makes the atexit call harmless after an earlier stop; waitpid reaps the child.
    if (g_ownServer <= 0) return;
    ::kill(g_ownServer, SIGTERM);
    ::waitpid(g_ownServer, nullptr, 0);
    g_ownServer = 0;
}

// Starts an Xvfb of this process's own (it ends with the process) and answers its
// display name, or nothing when it cannot be started.
QByteArray startOwnDisplay() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) return {};
    int fds[2];
    // O_CLOEXEC keeps the pipe out of other children; in the Xvfb child dup2 puts the write end on
    // fd 3 without that flag.
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    const QByteArray program = QFile::encodeName(xvfb);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {};
    }
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::dup2(fds[1], 3);  // -displayfd 3 (dup2 clears close-on-exec)
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execl(program.constData(), "Xvfb", "-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // Registered only after a successful fork, so the exit handler has a server to end.
    g_ownServer = pid;
    std::atexit(stopOwnDisplay);
    QByteArray number;
    pollfd p{fds[0], POLLIN, 0};
    char buf[32];
    // With -displayfd, Xvfb writes its display number and a newline once it is ready, so "99\n"
    // here gives ":99"; each poll waits up to 20 s.
    while (!number.contains('\n') && ::poll(&p, 1, 20000) > 0) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        // End of file or an error means Xvfb closed the pipe without a number.
        if (n <= 0) break;
        number.append(buf, n);
    }
    ::close(fds[0]);
    // No newline means a timeout or a failed start, so the half-started child is ended.
    if (!number.contains('\n')) {
        stopOwnDisplay();
        return {};
    }
    return ":" + number.trimmed();
}

// An empty variable counts as unset.
QString envPath(const char* name, const QString& fallback) {
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? fallback : QString::fromLocal8Bit(v);
}
}  // namespace

void prepareEnvironment(bool gui, bool x11) {
    UseQtEventDispatcher();  // the event loop the program runs
    // Static, so every call shares one folder, which lives as long as the process.
    static QTemporaryDir runtimeDir;
    if (runtimeDir.isValid()) {
        ::chmod(runtimeDir.path().toLocal8Bit().constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    }
    if (!gui) return;
    QByteArray display = qgetenv("VSC_TEST_DISPLAY");
    // VSC_TEST_OWN_DISPLAY counts only when a display was given; on failure VSC_TEST_DISPLAY
    // becomes empty, so no X11 setup follows.
    if (x11 && !display.isEmpty() && qEnvironmentVariableIsSet("VSC_TEST_OWN_DISPLAY")) {
        // Keys and the input focus of this test stay on a display of its own; what the
        // test starts (players, xdotool) follows VSC_TEST_DISPLAY there.
        display = startOwnDisplay();
        if (display.isEmpty()) qWarning("no display of its own could be started: the X11 tests skip");
        qputenv("VSC_TEST_DISPLAY", display);
    }
    if (x11 && !display.isEmpty()) {
        qputenv("DISPLAY", display);
        qputenv("QT_QPA_PLATFORM", "xcb");
        g_x11 = true;
    } else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

bool haveX11() { return g_x11; }

QString builtAppDir() { return envPath("VSC_APP_DIR", QStringLiteral(VSC_BUILD_APP_DIR)); }
QString builtToolsDir() { return envPath("VSC_TOOLS_DIR", QStringLiteral(VSC_BUILD_TOOLS_DIR)); }

QString artifactsDir() {
    const QString dir = envPath("VSC_TEST_ARTIFACTS", QStringLiteral(VSC_BUILD_ARTIFACTS_DIR));
    // Made on each call, so a caller can write into it at once.
    QDir().mkpath(dir);
    return dir;
}

AppFolderCopy::AppFolderCopy() {
    const QDir src(builtAppDir());
    // Runtime state of earlier runs is not part of a fresh program folder.
    static const QStringList skipped = {"uclient.db", "log", "rpts", "tmp", "help", "vsc.conf",
                                        "vsc.lock", "registry.ini"};
    QDirIterator it(src.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString rel = src.relativeFilePath(from);
        const QString top = rel.section('/', 0, 0);
        // Only the first path component is compared: "log/a.txt" is skipped along with all of
        // "log", while "bin/log" is copied.
        if (skipped.contains(top) || top.startsWith("__")) continue;
        const QString to = QDir(m_dir.path()).filePath(rel);
        if (it.fileInfo().isDir()) {
            QDir().mkpath(to);
        } else {
            QDir().mkpath(QFileInfo(to).path());
            QFile::copy(from, to);
            // Permissions are copied, so executables stay executable.
            QFile::setPermissions(to, QFile(from).permissions());
        }
    }
}

// The old soft limit and SIGXFSZ handler are saved first, for the destructor to put back.
FileSizeLimit::FileSizeLimit(qint64 bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_before = qint64(limit.rlim_cur);
    m_handler = signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = rlim_t(bytes);  // the hard limit stays, so the old one can come back
    setrlimit(RLIMIT_FSIZE, &limit);
}

// The limit is restored before the handler, so no write meets the cap while SIGXFSZ would kill the
// process.
FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_before);
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, m_handler);
}

}  // namespace vsc::test
