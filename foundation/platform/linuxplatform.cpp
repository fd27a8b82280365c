/*
 * Implements the platform on Linux with X11 by handing each operation to a narrower tool. Identity
 * uses the adapter list and host lookups. Power actions and tools run command lines taken from
 * settings or built-in defaults. Registry operations reload the key store first and then call
 * registryops. Downloads use a private QNetworkAccessManager driven by a local event loop.
 * Processes are handled with QProcess, kill(2) and the process listing, and windows and keyboard
 * state go through an X11 display opened on first use. Processes from startProcess are children of
 * m_children, which the destructor walks to end those still running.
 */
#include "foundation/platform/linuxplatform.h"

#include "foundation/platform/icmpecho.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <malloc.h>
#include <sys/prctl.h>

#include "foundation/platform/identity.h"
#include "foundation/platform/processes.h"
#include "foundation/platform/x11display.h"

namespace vsc {

namespace {

// Uses the system's proxy configuration for the downloads of this manager only.
class SystemProxyFactory final : public QNetworkProxyFactory {
public:
    // Takes each request's proxy from the operating system's settings; it is installed only on the
    // manager DownloadUrl builds, so Qt's application-wide proxy factory is left as it is.
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        return QNetworkProxyFactory::systemProxyForQuery(query);
    }
};

// Zombie and dead state letters count as ended, so a process that has exited but not yet been
// reaped is neither listed by name nor reported as running.
bool isEnded(char state) { return state == 'Z' || state == 'X' || state == 'x'; }

}  // namespace

// m_keys is built from the program folder's registry.ini, so the key store file is loaded during
// construction.
LinuxPlatform::LinuxPlatform(const ProgramFolder& folder, const QByteArray& displayName)
    : m_folder(folder),
      m_settings(std::make_unique<ProgramSettings>(folder)),
      m_keys(folder.filePath(QString::fromLatin1(KeyStore::kFileName))),
      m_cpu(std::make_unique<ProcCpuTimesSource>()),
      m_displayName(displayName) {
    // The first reading of the status bar already measures an interval.
    m_cpu.GetTotalCpuUsage();
}

LinuxPlatform::~LinuxPlatform() {
    // The started processes end with this program; end them here, quietly.
    for (QProcess* p : m_children.findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        if (p->state() == QProcess::NotRunning) continue;
        p->kill();
        // Waits up to 2 s for each process, so destruction can block that long per child that does
        // not end; only direct QProcess children of m_children are visited.
        p->waitForFinished(2000);
    }
}

// --- Identity -----------------------------------------------------------------------

QString LinuxPlatform::GetComputerNameText() { return QSysInfo::machineHostName(); }

// The adapter list is read again on every call; nothing is cached.
QString LinuxPlatform::GetLocalIPv4() { return SelectLocalIPv4(CurrentAdapters()); }

QString LinuxPlatform::GetMacAddress() { return SelectMacAddress(CurrentAdapters()); }

QString LinuxPlatform::ResolveHostIPv4(const QString& host) {
    const QHostAddress literal(host);
    if (literal.protocol() == QAbstractSocket::IPv4Protocol) return literal.toString();
    if (host.trimmed().isEmpty()) return QStringLiteral("0.0.0.0");
    const QHostInfo info = QHostInfo::fromName(host);
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol) return a.toString();
    return QStringLiteral("0.0.0.0");
}

// --- Power and system actions -------------------------------------------------------

QStringList LinuxPlatform::commandSetting(const char* key, const QStringList& def) const {
    // The presence of the key decides, not its content: a setting that is present but blank splits
    // to an empty list, and runCommand and the start methods then return false, which turns the
    // action off.
    if (!m_settings->contains(QString::fromLatin1(key))) return def;
    return splitCommand(m_settings->text(QString::fromLatin1(key)));
}

// Quotes toggle grouping and mark an argument as started. For example, loginctl terminate-session
// "" gives three items, the last empty, and a"b c"d gives the single argument ab cd. An unclosed
// quote keeps the rest of the line in one argument.
QStringList LinuxPlatform::splitCommand(const QString& line) {
    QStringList out;
    QString current;
    bool inQuotes = false;
    bool pending = false;  // an argument has started (a quoted empty one counts)
    for (const QChar c : line) {
        if (c == '"') {
            inQuotes = !inQuotes;
            pending = true;
        } else if (c.isSpace() && !inQuotes) {
            if (pending) out.append(current);
            current.clear();
            pending = false;
        } else {
            current += c;
            pending = true;
        }
    }
    if (pending) out.append(current);
    return out;
}

// The order of the tests settles combined flags: power-off beats reboot and reboot beats shutdown.
// Shutdown reuses the power-off setting, and no flag at all means log off.
QStringList LinuxPlatform::powerCommand(int flags) const {
    if (flags & kExitPowerOff)
        return commandSetting(kPowerOffCommand, {QStringLiteral("systemctl"), QStringLiteral("poweroff")});
    if (flags & kExitReboot)
        return commandSetting(kRebootCommand, {QStringLiteral("systemctl"), QStringLiteral("reboot")});
    if (flags & kExitShutdown)
        return commandSetting(kPowerOffCommand, {QStringLiteral("systemctl"), QStringLiteral("poweroff")});
    // An empty session id names the caller's own session.
    return commandSetting(kLogOffCommand, {QStringLiteral("loginctl"), QStringLiteral("terminate-session"), QString()});
}

// The default is chosen by searching PATH at each call; a taskManagerCommand setting replaces
// either choice.
QStringList LinuxPlatform::taskManagerCommand() const {
    QStringList def;
    if (!QStandardPaths::findExecutable(QStringLiteral("gnome-system-monitor")).isEmpty())
        def = {QStringLiteral("gnome-system-monitor")};
    else
        def = {QStringLiteral("xterm"), QStringLiteral("-e"), QStringLiteral("top")};
    return commandSetting(kTaskManagerCommand, def);
}

QStringList LinuxPlatform::screenSaverCommand() const {
    return commandSetting(kScreenSaverCommand, {QStringLiteral("xdg-screensaver"), QStringLiteral("activate")});
}

// The QProcess is created on the heap, so it can outlive this call when the command keeps running.
// Standard input and output go to the null device, and standard error goes to this program's own.
bool LinuxPlatform::runCommand(const QStringList& command, int waitMs) {
    if (command.isEmpty() || command.first().isEmpty()) return false;
    auto* p = new QProcess;
    p->setProgram(command.first());
    p->setArguments(command.mid(1));
    p->setStandardInputFile(QProcess::nullDevice());
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start();
    // A command that has not started within 5 s counts as failed.
    if (!p->waitForStarted(5000)) {
        delete p;
        return false;
    }
    if (p->waitForFinished(waitMs)) {
        const bool ok = p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
        delete p;
        return ok;
    }
    // Still running (a shutdown in progress): let it run on. The object is released
    // when it ends; if this program ends first it is never destroyed, so nothing
    // stops the command.
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    return true;
}

// Waits 5 s; a power command that is still running then counts as success (see runCommand).
bool LinuxPlatform::ExitWindowsWithPrivilege(int flags) { return runCommand(powerCommand(flags), 5000); }

bool LinuxPlatform::startTaskManager() {
    const QStringList c = taskManagerCommand();
    // The emptiness test guards c.first(); startDetached also rejects an empty program name.
    return !c.isEmpty() && startDetached(c.first(), c.mid(1));
}

bool LinuxPlatform::startScreenSaver() {
    const QStringList c = screenSaverCommand();
    return !c.isEmpty() && startDetached(c.first(), c.mid(1));
}

// --- Key store -----------------------------------------------------------------------

KeyStore& LinuxPlatform::keyStore() { return m_keys; }

bool LinuxPlatform::SetShellValue(const QString& key, const QString& value) {
    // Reloading first means the change is applied to the file's current contents rather than to
    // what was loaded at construction.
    m_keys.reload();
    return registryops::SetShellValue(m_keys, key, value);
}

QString LinuxPlatform::GetShellValue(const QString& key) {
    m_keys.reload();
    return registryops::GetShellValue(m_keys, key);
}

bool LinuxPlatform::SetWheelScroll(int value) {
    m_keys.reload();
    return registryops::SetWheelScroll(m_keys, value);
}

bool LinuxPlatform::ClearForegroundLockTimeout() {
    m_keys.reload();
    return registryops::ClearForegroundLockTimeout(m_keys);
}

// --- Network ---------------------------------------------------------------------------

bool LinuxPlatform::DownloadUrl(const QString& url, const QString& fileName, QByteArray& stream) {
    // The target file is opened, and so emptied, before any request is made. A file that cannot be
    // created throws without touching the network, and a failed download leaves the file empty.
    std::unique_ptr<QFile> file;
    if (!fileName.isEmpty()) {
        file = std::make_unique<QFile>(fileName);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw PlatformError(QStringLiteral("cannot create %1: %2").arg(fileName, file->errorString()).toStdString());
    }
    // A timeout set by setDownloadTimeout (0 or more) wins over the setting. It covers the whole
    // transfer as one single-shot timer, and qMax turns 0 or a negative value into 1 ms.
    const int timeoutMs =
        m_downloadTimeoutMs >= 0 ? m_downloadTimeoutMs : m_settings->value(QString::fromLatin1(kDownloadTimeoutMs), 30000).toInt();

    QNetworkAccessManager nam;
    // The manager takes ownership of the factory and deletes it with itself at the end of this
    // method.
    nam.setProxyFactory(new SystemProxyFactory);
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::UserAgentHeader, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    QNetworkReply* reply = nam.get(request);

    bool writeFailed = false;
    // Drains whatever has arrived. In memory mode it appends to stream; in file mode a short write
    // marks the failure and aborts the reply, and later chunks are ignored.
    auto take = [&] {
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty()) return;
        if (!file) {
            stream.append(chunk);
        } else if (!writeFailed && file->write(chunk) != chunk.size()) {
            writeFailed = true;
            reply->abort();
        }
    };
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, take);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that finished at once needs no loop. While waiting, user input is held back but
    // timers and sockets are still served.
    if (!reply->isFinished()) {
        timer.start(qMax(1, timeoutMs));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!writeFailed) take();  // a reply that ended with an error still gives its body
    reply->deleteLater();

    // In memory mode success means that some bytes arrived, so the body of a reply that ended with
    // an HTTP error also returns true.
    if (!file) return !stream.isEmpty();
    // The error text is taken before flush and close, which may replace it.
    const QString error = file->errorString();
    const bool flushed = file->flush();
    file->close();
    if (writeFailed || !flushed)
        throw PlatformError(QStringLiteral("cannot write %1: %2").arg(fileName, error).toStdString());
    // After a clean write, success means that the file holds at least one byte; an empty body
    // returns false and leaves an empty file.
    return GetFileSizeOf(fileName) > 0;
}

// --- Processes ---------------------------------------------------------------------------

qint64 LinuxPlatform::startProcess(const QString& program, const QStringList& args,
                                   const QStringList& environment) {
    // Parented to m_children, so the destructor can find and end it; once it finishes, deleteLater
    // removes it from there.
    auto* p = new QProcess(&m_children);
    p->setProgram(program);
    p->setArguments(args);
    // Each NAME=value entry is laid over the inherited environment, and only the first = splits,
    // so A=b=c sets A to b=c. Entries with no name or no = are skipped, and an empty list inherits
    // the environment unchanged.
    if (!environment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& e : environment) {
            const qsizetype eq = e.indexOf(QLatin1Char('='));
            if (eq > 0) env.insert(e.left(eq), e.mid(eq + 1));
        }
        p->setProcessEnvironment(env);
    }
    p->setStandardInputFile(QProcess::nullDevice());
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The process ends with this program (the players never outlive the console).
    p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    p->start();
    // 0 is the not-started result; a process that cannot start within 10 s is deleted.
    if (!p->waitForStarted(10000)) {
        delete p;
        return 0;
    }
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    return p->processId();
}

bool LinuxPlatform::startDetached(const QString& program, const QStringList& args) {
    if (program.isEmpty()) return false;
    return QProcess::startDetached(program, args);
}

QList<qint64> LinuxPlatform::findProcessesByName(const QString& name) {
    QList<qint64> out;
    for (const ProcessInfo& p : ListProcesses())
        if (!isEnded(p.state) && MatchesExecutableName(p, name)) out.append(p.pid);
    return out;
}

bool LinuxPlatform::KillProcessesByName(const QString& name) {
    bool result = false;
    // result holds only the outcome of the last kill, so it is false when no process matched and
    // is decided by the final pid otherwise.
    for (const qint64 pid : findProcessesByName(name)) result = ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
    return result;
}

bool LinuxPlatform::TerminateProcessById(qint64 pid) {
    // 0 and negative ids would signal process groups: never.
    if (pid <= 0 || pid > INT_MAX) return false;
    if (::kill(static_cast<pid_t>(pid), SIGKILL) == 0) return true;
    // A process that is already gone gives false; any other error, such as EPERM, throws with the
    // system's message.
    if (errno == ESRCH) return false;
    throw PlatformError(QStringLiteral("cannot end process %1: %2").arg(pid).arg(QString::fromLocal8Bit(std::strerror(errno))).toStdString());
}

bool LinuxPlatform::isProcessRunning(qint64 pid) {
    if (pid <= 0 || pid > INT_MAX) return false;
    // Signal 0 only probes for the process. EPERM means it exists under another user and still
    // counts, and the state check then rules out zombies.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return false;
    return !isEnded(ProcessState(pid));
}

// --- Windows -----------------------------------------------------------------------------

X11Display* LinuxPlatform::display() {
    // A display that failed to open is tried again on every call, so the X server being reachable
    // later is picked up.
    if (!m_x11 || !m_x11->isOpen()) m_x11 = std::make_unique<X11Display>(m_displayName);
    return m_x11->isOpen() ? m_x11.get() : nullptr;
}

WindowId LinuxPlatform::FindWindowByTitlePart(const QString& text, qint64 pid) {
    X11Display* d = display();
    return d ? d->findWindowByTitlePart(text, pid) : 0;
}

QList<WindowId> LinuxPlatform::FindWindowsByTitleParts(const QStringList& texts, const QList<qint64>& pids) {
    X11Display* d = display();
    // Without a display the result still has one entry per text, each 0, so callers can index it
    // by position.
    return d ? d->findWindowsByTitleParts(texts, pids) : QList<WindowId>(texts.size(), 0);
}

bool LinuxPlatform::setParentWindow(WindowId window, WindowId parent) {
    X11Display* d = display();
    return d && d->setParent(window, parent);
}

bool LinuxPlatform::showWindow(WindowId window, bool show) {
    X11Display* d = display();
    return d && d->show(window, show);
}

bool LinuxPlatform::removeWindowFrame(WindowId window) {
    X11Display* d = display();
    return d && d->removeFrame(window);
}

bool LinuxPlatform::setWindowPosBottom(WindowId window, int x, int y, int width, int height) {
    X11Display* d = display();
    return d && d->setPosBottom(window, x, y, width, height);
}

bool LinuxPlatform::isWindow(WindowId window) {
    X11Display* d = display();
    return d && d->exists(window);
}

bool LinuxPlatform::closeWindow(WindowId window) {
    X11Display* d = display();
    return d && d->close(window);
}

QString LinuxPlatform::windowTitle(WindowId window) {
    X11Display* d = display();
    return d ? d->title(window) : QString();
}

bool LinuxPlatform::ForceForegroundWindow(WindowId window) {
    X11Display* d = display();
    return d && d->forceForeground(window);
}

bool LinuxPlatform::GetTaskbarRect(QRect& rect) {
    X11Display* d = display();
    return d && d->taskbarRect(rect);
}

// --- Keyboard and fonts ------------------------------------------------------------------

bool LinuxPlatform::switchKeyboardLayout(const QString& layoutId) {
    X11Display* d = display();
    return d && d->lockKeyboardGroup(layoutId);
}

bool LinuxPlatform::capsLockOn() {
    X11Display* d = display();
    return d && d->capsLockOn();
}

bool LinuxPlatform::numLockOn() {
    X11Display* d = display();
    return d && d->numLockOn();
}

bool LinuxPlatform::registerFont(const QString& fontFile) {
    // The font database needs a QGuiApplication; in a console-only process the call returns false.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    return QFontDatabase::addApplicationFont(fontFile) != -1;
}

QString LinuxPlatform::fontsFolder() {
    // An unset or empty XDG_DATA_HOME falls back to the home folder, as the XDG base directory
    // rules require.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/fonts");
}

bool LinuxPlatform::copyFontToFontsFolder(const QString& fontFile) {
    const QString dir = fontsFolder();
    const QString target = dir + '/' + QFileInfo(fontFile).fileName();
    // An existing font of the same file name is never overwritten, and a missing source gives
    // false before any folder is created.
    if (QFileInfo::exists(target) || !QFileInfo::exists(fontFile)) return false;
    if (!QDir().mkpath(dir)) return false;
    return QFile::copy(fontFile, target);
}

// --- Desktop -------------------------------------------------------------------------------

bool LinuxPlatform::IsExcelInstalled() {
    // Asks xdg-mime for the default handler of the xlsx MIME type, where any non-empty answer
    // counts. Failing that, finding any of the listed spreadsheet programs on PATH counts.
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!xdgMime.isEmpty()) {
        QProcess p;
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                          QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")});
        if (p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
            !p.readAllStandardOutput().trimmed().isEmpty())
            return true;
    }
    for (const char* program : {"libreoffice", "localc", "soffice", "gnumeric", "onlyoffice-desktopeditors",
                                "calligrasheets"})
        if (!QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) return true;
    return false;
}

bool LinuxPlatform::openWithDesktopHandler(const QString& file) {
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // True means only that xdg-open started, not that a handler opened the file.
    return !xdgOpen.isEmpty() && QProcess::startDetached(xdgOpen, {file});
}

// --- Meter -----------------------------------------------------------------------------------

double LinuxPlatform::GetTotalCpuUsage() { return m_cpu.GetTotalCpuUsage(); }

qint64 LinuxPlatform::GetMemoryInUse() {
    // Counts bytes handed out by malloc, including blocks it mapped directly; this is not the
    // process's resident size.
    const struct mallinfo2 mi = ::mallinfo2();
    return static_cast<qint64>(mi.uordblks + mi.hblkhd);
}

}  // namespace vsc

namespace vsc {

void LinuxPlatform::pingIPv4(const QString& address, const QByteArray& data, int timeoutMs, int ttl,
                             std::function<void(const PingReply&)> done) {
    // The reply comes later through done rather than as a return value; IcmpEcho::start receives
    // m_children, the same object that holds started processes.
    IcmpEcho::start(&m_children, address, data, timeoutMs, ttl, std::move(done));
}

}  // namespace vsc
