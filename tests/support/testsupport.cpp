#include "tests/support/testsupport.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>

namespace vsc::test {

namespace {
bool g_x11 = false;

QString envPath(const char* name, const QString& fallback) {
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? fallback : QString::fromLocal8Bit(v);
}
}  // namespace

void prepareEnvironment(bool gui, bool x11) {
    static QTemporaryDir runtimeDir;
    if (runtimeDir.isValid()) {
        ::chmod(runtimeDir.path().toLocal8Bit().constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    }
    if (!gui) return;
    const QByteArray display = qgetenv("VSC_TEST_DISPLAY");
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
        if (skipped.contains(top) || top.startsWith("__")) continue;
        const QString to = QDir(m_dir.path()).filePath(rel);
        if (it.fileInfo().isDir()) {
            QDir().mkpath(to);
        } else {
            QDir().mkpath(QFileInfo(to).path());
            QFile::copy(from, to);
            QFile::setPermissions(to, QFile(from).permissions());
        }
    }
}

FileSizeLimit::FileSizeLimit(qint64 bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_before = qint64(limit.rlim_cur);
    m_handler = signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = rlim_t(bytes);  // the hard limit stays, so the old one can come back
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_before);
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, m_handler);
}

}  // namespace vsc::test
