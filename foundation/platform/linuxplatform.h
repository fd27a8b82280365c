#pragma once
// The platform on Linux with X11. See platform.h for what each operation means.
//
// Settings of "vsc.conf" (section "platform"), each a command line split into a
// program and its arguments (quotes group; never run through a shell):
//   logOffCommand      default: loginctl terminate-session ""   (the caller's session)
//   rebootCommand      default: systemctl reboot
//   powerOffCommand    default: systemctl poweroff
//   taskManagerCommand default: gnome-system-monitor when installed, else xterm -e top
//   screenSaverCommand default: xdg-screensaver activate
//   downloadTimeoutMs  default: 30000 (DownloadUrl's whole transfer)
//
// The key store is "registry.ini" in the program folder (keystore.h); it is read
// again before every registry operation, so a change by another copy counts.

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <memory>

#include "foundation/core/programfolder.h"
#include "foundation/core/programsettings.h"
#include "foundation/platform/cpumeter.h"
#include "foundation/platform/keystore.h"
#include "foundation/platform/platform.h"

namespace vsc {

class X11Display;

class LinuxPlatform final : public Platform {
public:
    static constexpr const char* kLogOffCommand = "platform/logOffCommand";
    static constexpr const char* kRebootCommand = "platform/rebootCommand";
    static constexpr const char* kPowerOffCommand = "platform/powerOffCommand";
    static constexpr const char* kTaskManagerCommand = "platform/taskManagerCommand";
    static constexpr const char* kScreenSaverCommand = "platform/screenSaverCommand";
    static constexpr const char* kDownloadTimeoutMs = "platform/downloadTimeoutMs";

    // folder: the program folder (key store, "vsc.conf"). displayName: the X display
    // (empty: $DISPLAY). Takes the CPU meter's first sample.
    explicit LinuxPlatform(const ProgramFolder& folder, const QByteArray& displayName = {});
    ~LinuxPlatform() override;

    QString GetComputerNameText() override;
    QString GetLocalIPv4() override;
    QString GetMacAddress() override;
    QString ResolveHostIPv4(const QString& host) override;

    bool ExitWindowsWithPrivilege(int flags) override;
    bool startTaskManager() override;
    bool startScreenSaver() override;

    bool SetShellValue(const QString& key, const QString& value) override;
    QString keyStoreSaveError() const override { return m_keys.saveError(); }
    QString GetShellValue(const QString& key) override;
    bool SetWheelScroll(int value) override;
    bool ClearForegroundLockTimeout() override;

    bool DownloadUrl(const QString& url, const QString& fileName, QByteArray& stream) override;

    qint64 startProcess(const QString& program, const QStringList& args,
                        const QStringList& environment = {}) override;
    bool startDetached(const QString& program, const QStringList& args) override;
    QList<qint64> findProcessesByName(const QString& name) override;
    bool KillProcessesByName(const QString& name) override;
    bool TerminateProcessById(qint64 pid) override;
    bool isProcessRunning(qint64 pid) override;

    WindowId FindWindowByTitlePart(const QString& text, qint64 pid = 0) override;
    QList<WindowId> FindWindowsByTitleParts(const QStringList& texts, const QList<qint64>& pids) override;
    bool setParentWindow(WindowId window, WindowId parent) override;
    bool showWindow(WindowId window, bool show) override;
    bool removeWindowFrame(WindowId window) override;
    bool setWindowPosBottom(WindowId window, int x, int y, int width, int height) override;
    bool isWindow(WindowId window) override;
    bool closeWindow(WindowId window) override;
    QString windowTitle(WindowId window) override;
    bool ForceForegroundWindow(WindowId window) override;
    bool GetTaskbarRect(QRect& rect) override;

    bool switchKeyboardLayout(const QString& layoutId) override;
    bool capsLockOn() override;
    bool numLockOn() override;
    bool registerFont(const QString& fontFile) override;
    bool copyFontToFontsFolder(const QString& fontFile) override;

    bool IsExcelInstalled() override;
    bool openWithDesktopHandler(const QString& file) override;

    double GetTotalCpuUsage() override;
    qint64 GetMemoryInUse() override;

    void pingIPv4(const QString& address, const QByteArray& data, int timeoutMs, int ttl,
                  std::function<void(const PingReply&)> done) override;

    // --- Parts exposed for tests and tools ----------------------------------------
    // The command of a power action (flags as ExitWindowsWithPrivilege takes them).
    QStringList powerCommand(int flags) const;
    QStringList taskManagerCommand() const;
    QStringList screenSaverCommand() const;
    // Splits a command line of "vsc.conf" into a program and its arguments: blanks
    // separate, double quotes group ("" is an empty argument), nothing else is special.
    static QStringList splitCommand(const QString& line);
    // Runs a command (no shell) and waits up to waitMs: true when it ended with
    // status 0, or is still running then (it is left to run on, even past this
    // program's end). False when it cannot start or fails.
    static bool runCommand(const QStringList& command, int waitMs);
    // The user's font folder: $XDG_DATA_HOME/fonts, or ~/.local/share/fonts.
    static QString fontsFolder();
    // The X11 display in use (opened on first use); nullptr when there is none.
    X11Display* display();
    KeyStore& keyStore();
    void setDownloadTimeout(int ms) { m_downloadTimeoutMs = ms; }

private:
    QStringList commandSetting(const char* key, const QStringList& def) const;

    ProgramFolder m_folder;
    std::unique_ptr<ProgramSettings> m_settings;
    KeyStore m_keys;
    CpuMeter m_cpu;
    QByteArray m_displayName;
    std::unique_ptr<X11Display> m_x11;
    int m_downloadTimeoutMs = -1;  // -1: the setting
    QObject m_children;            // owns the processes started by startProcess
};

}  // namespace vsc
