#pragma once
// Every operation on the operating system that the console needs goes through one
// interface, vsc::Platform. Production installs LinuxPlatform (linuxplatform.h);
// tests install FakePlatform (fakeplatform.h), which records what it is asked to do
// and never does it. Code reaches the installed instance through vsc::platform().
//
// Names follow the operations the console was designed with (GetMacAddress,
// KillProcessesByName, FindWindowByTitlePart, ...); each comment gives the Linux
// meaning. Window ids are X11 window ids (0: none). Process ids are Linux pids.
//
// Everything runs on the user-interface thread.

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <stdexcept>

namespace vsc {

// A window of the windowing system (an X11 window id); 0 is no window.
using WindowId = quint64;

// Flags of ExitWindowsWithPrivilege, as the console passes them.
enum ExitFlags : int {
    kExitLogOff = 0,    // end the operator's session
    kExitShutdown = 1,  // shut down (the power-off command on Linux)
    kExitReboot = 2,    // restart the machine
    kExitForce = 4,     // accepted and ignored
    kExitPowerOff = 8,  // power the machine off
};

// The registry key of the shell value that makes the program the station's shell.
inline constexpr const char* kWinlogonKey = "\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";

// An error the system reports to the caller (a refused termination, a download file
// that cannot be written).
struct PlatformError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A value of the key store that is missing or of another type than asked for.
struct RegistryError : PlatformError {
    using PlatformError::PlatformError;
};

// The outcome of one ICMP echo request. status takes the numbers the console shows as
// the reply status (those of the Windows IP_STATUS values).
enum PingStatus : int {
    kPingSuccess = 0,
    kPingDestNetUnreachable = 11002,
    kPingDestHostUnreachable = 11003,
    kPingDestProtUnreachable = 11004,
    kPingDestPortUnreachable = 11005,
    kPingTimedOut = 11010,
    kPingTtlExpired = 11013,
    kPingGeneralFailure = 11050,
};

struct PingReply {
    int status = kPingGeneralFailure;
    QString address;  // the address that answered (the one asked when nothing did)
    int size = 0;     // bytes of data in the reply
    int timeMs = 0;   // round-trip time in milliseconds
    QString error;    // the reason of a failure; empty on success
    bool ok() const { return status == kPingSuccess; }
};

// A readable text of a ping status ("Request timed out", ...).
QString PingStatusText(int status);

class Platform {
public:
    virtual ~Platform() = default;

    // --- Identity of this machine -------------------------------------------------
    // The machine's host name (QSysInfo::machineHostName), whole.
    virtual QString GetComputerNameText() = 0;
    // The first IPv4 address of an active interface other than loopback, dotted;
    // "Unknown!" when there is none.
    virtual QString GetLocalIPv4() = 0;
    // The hardware address of the first interface (loopback excluded) whose address
    // is not all zeros: six upper-case two-digit hex numbers joined by ":". When all
    // interfaces report zeros, "00:00:00:00:00:00"; when none has an address, "".
    virtual QString GetMacAddress() = 0;
    // The first IPv4 address a host name (or address text) resolves to; "0.0.0.0"
    // when it does not resolve. Blocks while the name is looked up.
    virtual QString ResolveHostIPv4(const QString& host) = 0;

    // --- Power and system actions -------------------------------------------------
    // Log off (flags 0), restart (2) or power off (8, also 1) through the commands
    // of "vsc.conf"; true when the command was accepted (it ended with status 0 or
    // is still running after a short wait).
    virtual bool ExitWindowsWithPrivilege(int flags) = 0;
    // The task manager and the screen saver (commands of "vsc.conf"); true when
    // the program was started.
    virtual bool startTaskManager() = 0;
    virtual bool startScreenSaver() = 0;

    // --- Key store (the registry values the console keeps) -----------------------
    // Writes the string value "Shell" of the key under HKEY_LOCAL_MACHINE; true when
    // written. A key that does not exist shows message 12186 and gives false.
    virtual bool SetShellValue(const QString& key, const QString& value) = 0;
    // Why the key store's file could not be written at the last change (the file and
    // the reason, in Persian); empty when it was, or when nothing was written.
    virtual QString keyStoreSaveError() const { return {}; }
    // The value "Shell" of the key, "" when the value is missing; a key that does not
    // exist shows message 12186 and gives "".
    virtual QString GetShellValue(const QString& key) = 0;
    // HKEY_CURRENT_USER "\Control Panel\Desktop": when "WheelScrollChars" > 0, writes
    // value to "WheelScrollChars" and "WheelScrollLines" and answers false; otherwise
    // changes nothing and answers true. False when the key does not exist. Throws
    // RegistryError when "WheelScrollChars" is missing or not a 32-bit integer.
    // Only recorded on Linux: the desktop's wheel settings are not changed.
    virtual bool SetWheelScroll(int value) = 0;
    // "ForegroundLockTimeout" of the same key: 0 or less answers true without a
    // write; more than 0 writes 0 and answers false. Throws as SetWheelScroll. Only
    // recorded on Linux (X11 has no foreground lock).
    virtual bool ClearForegroundLockTimeout() = 0;

    // --- Network ------------------------------------------------------------------
    // Downloads url. With a file name the bytes go to that file (created or
    // truncated first, so it exists afterwards): true when the file is not empty.
    // Without one they are appended to stream: true when stream is not empty.
    // Network failures and the time-out give false; a file that cannot be created or
    // written throws PlatformError.
    virtual bool DownloadUrl(const QString& url, const QString& fileName, QByteArray& stream) = 0;

    // --- Processes ----------------------------------------------------------------
    // Starts program with an argument list (no shell) in the current folder; the
    // process ends when this program ends (strictly: when the thread that started it
    // ends, so start players from the user-interface thread). Its pid, or 0 when it
    // did not start. `environment` ("NAME=VALUE" entries) is added to the process's
    // environment, which only its owner can read: the way to hand it a secret.
    virtual qint64 startProcess(const QString& program, const QStringList& args,
                                const QStringList& environment = {}) = 0;
    // Starts program independently of this one (it outlives this program): the
    // restart of the program, desktop handlers. True when it started.
    virtual bool startDetached(const QString& program, const QStringList& args) = 0;
    // The pids of the running processes whose executable file name, or full
    // executable path, equals name in ASCII upper case.
    virtual QList<qint64> findProcessesByName(const QString& name) = 0;
    // Ends every matching process (SIGKILL); the result of the last attempt, false
    // when nothing matched. Processes that already ended (zombies) do not match.
    virtual bool KillProcessesByName(const QString& name) = 0;
    // Ends the process (SIGKILL); true when it was signalled. False when there is no
    // such process; throws PlatformError when the system refuses.
    virtual bool TerminateProcessById(qint64 pid) = 0;
    // True while the process exists and has not ended.
    virtual bool isProcessRunning(qint64 pid) = 0;

    // --- Windows (X11) ------------------------------------------------------------
    // The first top-level window (topmost first) whose title contains the first 50
    // characters of text (case-sensitive); an empty text matches nothing. Among
    // matches, windows of process pid (when pid is not 0) that are viewable are
    // preferred. 0 when none.
    virtual WindowId FindWindowByTitlePart(const QString& text, qint64 pid = 0) = 0;
    // FindWindowByTitlePart for each text with the pid of the same index (0 when
    // pids is shorter): the windows, 0 for a text without a match. Looks at the
    // windows once for all texts.
    virtual QList<WindowId> FindWindowsByTitleParts(const QStringList& texts, const QList<qint64>& pids);
    // Moves window into parent at (0, 0).
    virtual bool setParentWindow(WindowId window, WindowId parent) = 0;
    // Maps (shows) or unmaps (hides) the window.
    virtual bool showWindow(WindowId window, bool show) = 0;
    // Asks for no decorations (title, frame, buttons).
    virtual bool removeWindowFrame(WindowId window) = 0;
    // Moves and sizes the window and puts it at the bottom of its siblings.
    virtual bool setWindowPosBottom(WindowId window, int x, int y, int width, int height) = 0;
    // True while the window exists.
    virtual bool isWindow(WindowId window) = 0;
    // Asks the window to close (WM_DELETE_WINDOW); a window that does not take that
    // request is destroyed. Does not wait.
    virtual bool closeWindow(WindowId window) = 0;
    // The title of the window ("" when it has none or does not exist).
    virtual QString windowTitle(WindowId window) = 0;
    // Brings the window to the top and gives it the input focus (mapping it first
    // when it is hidden); true when it has the focus afterwards.
    virtual bool ForceForegroundWindow(WindowId window) = 0;
    // The screen rectangle of the desktop's panel (a dock window); false and rect
    // unchanged when there is none.
    virtual bool GetTaskbarRect(QRect& rect) = 0;

    // --- Keyboard and fonts -------------------------------------------------------
    // Switches the keyboard to a layout given as a Windows layout id ("00000409" US
    // English, "00000429" Persian): locks the XKB group of that layout when both
    // the US and the Persian layouts are configured; otherwise does nothing. True
    // when the group was locked.
    virtual bool switchKeyboardLayout(const QString& layoutId) = 0;
    // True while Caps Lock is on (false when it cannot be read).
    virtual bool capsLockOn() { return false; }
    // True while Num Lock is on (false when it cannot be read).
    virtual bool numLockOn() { return false; }
    // Registers a font file with the application (needs a GUI application).
    virtual bool registerFont(const QString& fontFile) = 0;
    // Copies the font file into the user's font folder unless a file of that name is
    // there already; true when copied. Errors only give false.
    virtual bool copyFontToFontsFolder(const QString& fontFile) = 0;

    // --- Desktop ------------------------------------------------------------------
    // True when a spreadsheet handler is registered for xlsx files (or a known
    // spreadsheet program is installed).
    virtual bool IsExcelInstalled() = 0;
    // Opens a file with the desktop's handler; true when the handler started.
    virtual bool openWithDesktopHandler(const QString& file) = 0;

    // --- Meter --------------------------------------------------------------------
    // The machine's processor load in per cent since the previous call (see
    // cpumeter.h).
    virtual double GetTotalCpuUsage() = 0;
    // The bytes this program has allocated.
    virtual qint64 GetMemoryInUse() = 0;

    // --- ICMP echo (the server list's ping console) --------------------------------
    // Sends one echo request carrying data to an IPv4 address (dotted text) with the
    // time-to-live ttl, and calls done exactly once: with the reply, with the ICMP
    // error that came back, or with kPingTimedOut after timeoutMs. done runs from the
    // event loop, never within this call. Linux: an unprivileged ICMP datagram socket
    // where the system allows it (net.ipv4.ping_group_range), else a raw socket.
    virtual void pingIPv4(const QString& address, const QByteArray& data, int timeoutMs, int ttl,
                          std::function<void(const PingReply&)> done);
};

// The installed instance. Until one is installed, an inert FakePlatform answers
// (it changes nothing on the machine).
Platform& platform();
// Installs instance (nullptr goes back to the inert one); the caller keeps ownership.
void setPlatform(Platform* instance);

// --- Operations that need no instance ------------------------------------------------

// The size in bytes of the file (or of the first entry matching a pattern with '*' or
// '?' in its last component); -1 when there is none.
qint64 GetFileSizeOf(const QString& fileName);

// The program's own version (major, minor, release, build); outputs untouched when
// the program carries no version.
void GetFileVersionParts(int& major, int& minor, int& release, int& build);
// "major.minor.release.build"; "0.0.0.0" when the program carries no version.
QString GetFileVersionText();
// The parts of a version text "a.b.c.d" (missing parts are 0); false when the text
// is not one.
bool ParseVersionText(const QString& text, int parts[4]);

}  // namespace vsc
