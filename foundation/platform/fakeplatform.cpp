/*
 * A scripted in-memory platform for tests. It keeps lists of fake processes and windows and
 * records requested actions in public lists such as started, killed, windowOps, registryWrites and
 * pinged. Its answers come from preset fields such as hostAddresses, downloads, pingReplies and
 * the result flags. Constructed with install, it becomes the process-wide platform, and its
 * destructor resets that only while it is still current. Process and window ids come from
 * increasing counters. Lookups never match id 0, and process lookups never match a non-positive
 * pid. Closing a window also stops its owning process.
 */
#include "foundation/platform/fakeplatform.h"

#include <QFile>
#include <QTimer>

#include "foundation/platform/processes.h"

namespace vsc {

namespace {

QString commandText(const QString& program, const QStringList& args) {
    return args.isEmpty() ? program : program + ' ' + args.join(' ');
}

QString hex(WindowId w) { return QStringLiteral("0x") + QString::number(w, 16); }

}  // namespace

FakePlatform::FakePlatform(bool install) : m_installed(install) {
    if (install) setPlatform(this);
}

FakePlatform::~FakePlatform() {
    // Resetting only while this instance is still current keeps a platform installed later from
    // being removed.
    if (m_installed && &platform() == this) setPlatform(nullptr);
}

qint64 FakePlatform::addProcess(const QString& program, const QStringList& args) {
    Process p;
    // Pids increase with each process, so one pid names one entry even after it stops; stopped
    // processes stay in the list.
    p.pid = m_nextPid++;
    p.program = program;
    p.args = args;
    processes.append(p);
    return p.pid;
}

WindowId FakePlatform::addWindow(const QString& title, qint64 pid) {
    Window w;
    w.id = m_nextWindow++;
    w.title = title;
    w.pid = pid;
    windows.append(w);
    return w.id;
}

FakePlatform::Window* FakePlatform::window(WindowId id) {
    for (Window& w : windows)
        if (w.id == id && id != 0) return &w;
    return nullptr;
}

FakePlatform::Process* FakePlatform::process(qint64 pid) {
    for (Process& p : processes)
        if (p.pid == pid && pid > 0) return &p;
    return nullptr;
}

void FakePlatform::endProcess(Process& p) {
    p.running = false;
    // The process is only marked stopped and its pid recorded; its entry stays in processes.
    killed.append(p.pid);
}

QString FakePlatform::ResolveHostIPv4(const QString& host) {
    // An unknown host answers 0.0.0.0.
    return hostAddresses.value(host, QStringLiteral("0.0.0.0"));
}

bool FakePlatform::ExitWindowsWithPrivilege(int flags) {
    powerActions.append(flags);
    return exitResult;
}

bool FakePlatform::startTaskManager() {
    systemActions.append(QStringLiteral("taskmgr"));
    return taskManagerResult;
}

bool FakePlatform::startScreenSaver() {
    systemActions.append(QStringLiteral("screensaver"));
    return screenSaverResult;
}

bool FakePlatform::SetShellValue(const QString& key, const QString& value) {
    // The write is recorded only when registryops reports success, under the local-machine key
    // with the value name Shell.
    const bool ok = registryops::SetShellValue(keys, key, value);
    if (ok) registryWrites.append({KeyStore::kLocalMachine, key, QStringLiteral("Shell"), value});
    return ok;
}

QString FakePlatform::GetShellValue(const QString& key) { return registryops::GetShellValue(keys, key); }

bool FakePlatform::SetWheelScroll(int value) {
    const bool r = registryops::SetWheelScroll(keys, value);
    // It writes exactly when it answers false with the key present.
    if (!r && keys.keyExists(KeyStore::kCurrentUser, registryops::kDesktopKey)) {
        // Both value names are recorded with the same number.
        for (const char* name : {"WheelScrollChars", "WheelScrollLines"})
            registryWrites.append({KeyStore::kCurrentUser, registryops::kDesktopKey, QString::fromLatin1(name),
                                   QString::number(value)});
    }
    return r;
}

bool FakePlatform::ClearForegroundLockTimeout() {
    const bool r = registryops::ClearForegroundLockTimeout(keys);
    // Follows the same rule as SetWheelScroll: a false answer while the Desktop key exists is
    // recorded as a write of 0.
    if (!r && keys.keyExists(KeyStore::kCurrentUser, registryops::kDesktopKey))
        registryWrites.append(
            {KeyStore::kCurrentUser, registryops::kDesktopKey, QStringLiteral("ForegroundLockTimeout"), QStringLiteral("0")});
    return r;
}

bool FakePlatform::DownloadUrl(const QString& url, const QString& fileName, QByteArray& stream) {
    downloaded.append(url);
    const QByteArray bytes = downloads.value(url);
    // With no file name the bytes are appended to stream, and success means stream is not empty. A
    // stream that already held bytes therefore answers true even for an unknown url.
    if (fileName.isEmpty()) {
        stream.append(bytes);
        return !stream.isEmpty();
    }
    QFile f(fileName);
    // A failed open or a short write throws PlatformError instead of returning false. An unknown
    // url writes an empty file and answers false.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw PlatformError(QStringLiteral("cannot write %1").arg(fileName).toStdString());
    f.close();
    return !bytes.isEmpty();
}

qint64 FakePlatform::startProcess(const QString& program, const QStringList& args,
                                  const QStringList& environment) {
    // The command is recorded before the process exists; onStart then sees the new entry with its
    // environment already set.
    started.append(commandText(program, args));
    const qint64 pid = addProcess(program, args);
    process(pid)->environment = environment;
    if (onStart) onStart(*process(pid));
    return pid;
}

bool FakePlatform::startDetached(const QString& program, const QStringList& args) {
    detached.append(commandText(program, args));
    // A detached start creates no process entry; only an empty program name fails.
    return !program.isEmpty();
}

QList<qint64> FakePlatform::findProcessesByName(const QString& name) {
    QList<qint64> out;
    for (const Process& p : processes) {
        // Stopped processes are skipped, so only running ones can match the name.
        if (!p.running) continue;
        ProcessInfo info;
        info.pid = p.pid;
        info.exePath = p.program;
        // The executable name is the text after the last '/', or the whole program when it has
        // none.
        info.exeName = p.program.mid(p.program.lastIndexOf('/') + 1);
        if (MatchesExecutableName(info, name)) out.append(p.pid);
    }
    return out;
}

bool FakePlatform::KillProcessesByName(const QString& name) {
    killedNames.append(name);
    const QList<qint64> pids = findProcessesByName(name);
    // Every pid found here came from processes, so process() finds it.
    for (const qint64 pid : pids) endProcess(*process(pid));
    return !pids.isEmpty();
}

bool FakePlatform::TerminateProcessById(qint64 pid) {
    Process* p = process(pid);
    // An unknown pid, or one already stopped, answers false and records nothing.
    if (!p || !p->running) return false;
    endProcess(*p);
    return true;
}

bool FakePlatform::isProcessRunning(qint64 pid) {
    const Process* p = process(pid);
    return p && p->running;
}

WindowId FakePlatform::FindWindowByTitlePart(const QString& text, qint64 pid) {
    // Only the first 50 characters of the search text are matched, against the first 255
    // characters of each title; an empty search finds nothing.
    const QString part = text.left(50);
    if (part.isEmpty()) return 0;
    WindowId best = 0;
    int bestScore = -1;
    // The newest window is the topmost.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (it->parent != 0 || !it->title.left(255).contains(part)) continue;
        // Visible scores 1 and owned by pid scores 2, so a hidden window of that process (2) beats
        // a visible one of another process (1). Child windows are skipped, and the strict > keeps
        // the newest window among equal scores.
        const int score = (it->visible ? 1 : 0) + (pid > 0 && it->pid == pid ? 2 : 0);
        if (score > bestScore) {
            best = it->id;
            bestScore = score;
        }
    }
    return best;
}

bool FakePlatform::setParentWindow(WindowId w, WindowId parent) {
    // Each window operation is recorded first, even for an unknown window, with ids in hexadecimal
    // such as 0x1f.
    windowOps.append(QStringLiteral("parent %1 %2").arg(hex(w), hex(parent)));
    Window* win = window(w);
    // A parent of 0 is refused, so this call cannot detach a window.
    if (!win || parent == 0) return false;
    win->parent = parent;
    return true;
}

bool FakePlatform::showWindow(WindowId w, bool show) {
    windowOps.append(QStringLiteral("%1 %2").arg(show ? QStringLiteral("show") : QStringLiteral("hide"), hex(w)));
    Window* win = window(w);
    if (!win) return false;
    win->visible = show;
    return true;
}

bool FakePlatform::removeWindowFrame(WindowId w) {
    windowOps.append(QStringLiteral("frameless %1").arg(hex(w)));
    Window* win = window(w);
    if (!win) return false;
    win->framed = false;
    return true;
}

bool FakePlatform::setWindowPosBottom(WindowId w, int x, int y, int width, int height) {
    windowOps.append(QStringLiteral("pos %1 %2 %3 %4 %5 bottom").arg(hex(w)).arg(x).arg(y).arg(width).arg(height));
    Window* win = window(w);
    if (!win) return false;
    win->geometry = QRect(x, y, width, height);
    win->bottom = true;
    return true;
}

bool FakePlatform::isWindow(WindowId w) { return window(w) != nullptr; }

bool FakePlatform::closeWindow(WindowId w) {
    windowOps.append(QStringLiteral("close %1").arg(hex(w)));
    Window* win = window(w);
    if (!win) return false;
    // Windows listed in ignoreClose answer true but stay open, and their process keeps running.
    if (ignoreClose.contains(w)) return true;
    const qint64 pid = win->pid;
    windows.removeIf([w](const Window& x) { return x.id == w; });
    // Closing a window also stops the process that owns it.
    if (Process* p = process(pid); p && p->running) p->running = false;
    return true;
}

QString FakePlatform::windowTitle(WindowId w) {
    const Window* win = window(w);
    return win ? win->title : QString();
}

bool FakePlatform::ForceForegroundWindow(WindowId w) {
    windowOps.append(QStringLiteral("foreground %1").arg(hex(w)));
    // The window is not looked up: the answer is foregroundResult whatever w is.
    return foregroundResult;
}

bool FakePlatform::GetTaskbarRect(QRect& rect) {
    if (!taskbar) return false;
    rect = taskbarRect;
    return true;
}

bool FakePlatform::switchKeyboardLayout(const QString& layoutId) {
    keyboardLayouts.append(layoutId);
    // The request is recorded either way; it succeeds only with keyboardBothLayouts set and one of
    // the two accepted layout ids.
    return keyboardBothLayouts && (layoutId == QStringLiteral("00000409") || layoutId == QStringLiteral("00000429"));
}

bool FakePlatform::registerFont(const QString& fontFile) {
    registeredFonts.append(fontFile);
    return true;
}

bool FakePlatform::copyFontToFontsFolder(const QString& fontFile) {
    copiedFonts.append(fontFile);
    return true;
}

bool FakePlatform::openWithDesktopHandler(const QString& file) {
    opened.append(file);
    return true;
}

void FakePlatform::pingIPv4(const QString& address, const QByteArray& data, int timeoutMs, int ttl,
                            std::function<void(const PingReply&)> done) {
    // The record holds the address, ttl, timeout and data size in that order, which differs from
    // the parameter order.
    pinged.append(QStringLiteral("%1 %2 %3 %4").arg(address).arg(ttl).arg(timeoutMs).arg(data.size()));
    PingReply r;
    if (pingReplies.contains(address)) {
        r = pingReplies.value(address);
    } else {
        // An address without a scripted reply gets a timed-out reply carrying that address.
        r.status = kPingTimedOut;
        r.address = address;
        r.error = PingStatusText(kPingTimedOut);
    }
    // The reply goes through a zero-time timer, so done runs from the event loop after pingIPv4
    // has returned, not inside it.
    QTimer::singleShot(0, [done = std::move(done), r] { done(r); });
}

}  // namespace vsc
