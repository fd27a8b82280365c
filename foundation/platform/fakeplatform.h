#pragma once
// A platform for tests: answers from values the test sets, keeps processes and windows
// in tables of its own, and records every action (power actions, key store writes,
// process ends, window operations, started programs). It never touches the machine.
//
// Constructed with install = true (the default) it is the process-wide platform while
// it lives, like ScriptedMessages for the operator messages.
//
// Processes: startProcess adds a running entry with a made-up pid (from 10001 on) and
// calls onStart, where a test can add the player's window (addWindow). Ending a process
// (by id or by name) marks it ended. Windows: closeWindow removes the window and ends
// the process that owns it, as a player does on a polite close.

#include <QList>
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

#include "foundation/platform/keystore.h"
#include "foundation/platform/platform.h"

namespace vsc {

class FakePlatform final : public Platform {
public:
    struct Process {
        qint64 pid = 0;
        QString program;  // as started (a path or a file name)
        QStringList args;
        QStringList environment;  // added by startProcess ("NAME=VALUE")
        bool running = true;
    };
    struct Window {
        WindowId id = 0;
        QString title;
        qint64 pid = 0;
        WindowId parent = 0;  // 0: a top-level window
        bool visible = true;
        bool framed = true;
        QRect geometry;
        bool bottom = false;  // put at the bottom of its siblings
    };
    struct RegistryWrite {
        QString root, key, name, value;  // value: the text, or the number in decimal
    };

    explicit FakePlatform(bool install = true);
    ~FakePlatform() override;

    // --- Answers (set by the test) ------------------------------------------------
    QString computerName = QStringLiteral("VSC-TEST");
    QString localIPv4 = QStringLiteral("192.0.2.10");
    QString macAddress = QStringLiteral("00:1A:2B:3C:4D:5E");
    QMap<QString, QString> hostAddresses;  // ResolveHostIPv4; others give "0.0.0.0"
    bool exitResult = true;                // ExitWindowsWithPrivilege
    bool taskManagerResult = true;         // startTaskManager (false: no command starts)
    bool screenSaverResult = true;         // startScreenSaver (false: no command starts)
    bool excelInstalled = false;
    double cpuUsage = 0;
    qint64 memoryInUse = 0;
    QMap<QString, QByteArray> downloads;  // url -> bytes; other urls give nothing
    bool foregroundResult = true;
    bool taskbar = false;                 // GetTaskbarRect finds taskbarRect
    QRect taskbarRect;
    bool keyboardBothLayouts = true;      // switchKeyboardLayout locks when true
    bool numLock = false;                 // numLockOn
    KeyStore keys;                        // in memory, with the defaults
    QMap<QString, PingReply> pingReplies;  // pingIPv4 by address; others time out

    // --- Tables -------------------------------------------------------------------
    QList<Process> processes;
    QList<Window> windows;
    std::function<void(const Process&)> onStart;
    // Windows whose program does not take the close request (closeWindow leaves them).
    QList<WindowId> ignoreClose;

    qint64 addProcess(const QString& program, const QStringList& args = {});
    WindowId addWindow(const QString& title, qint64 pid = 0);
    Window* window(WindowId id);
    Process* process(qint64 pid);

    // --- Records ------------------------------------------------------------------
    QList<int> powerActions;             // flags of ExitWindowsWithPrivilege
    QStringList systemActions;           // "taskmgr", "screensaver"
    QList<RegistryWrite> registryWrites;
    QList<qint64> killed;                // pids ended by id or by name
    QStringList killedNames;             // names given to KillProcessesByName
    QStringList windowOps;               // "parent W P", "show W", "hide W", "frameless W",
                                         // "pos W x y w h bottom", "close W", "foreground W"
    QStringList started;                 // "program arg ..." of startProcess
    QStringList detached;                // "program arg ..." of startDetached
    QStringList downloaded;              // urls asked for
    QStringList keyboardLayouts;         // layout ids asked for
    QStringList registeredFonts, copiedFonts, opened;
    QStringList pinged;                  // "address ttl timeout bytes" of pingIPv4

    // --- Platform -----------------------------------------------------------------
    QString GetComputerNameText() override { return computerName; }
    QString GetLocalIPv4() override { return localIPv4; }
    QString GetMacAddress() override { return macAddress; }
    QString ResolveHostIPv4(const QString& host) override;

    bool ExitWindowsWithPrivilege(int flags) override;
    bool startTaskManager() override;
    bool startScreenSaver() override;

    bool SetShellValue(const QString& key, const QString& value) override;
    QString keyStoreSaveError() const override { return keys.saveError(); }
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
    bool numLockOn() override { return numLock; }
    bool registerFont(const QString& fontFile) override;
    bool copyFontToFontsFolder(const QString& fontFile) override;

    bool IsExcelInstalled() override { return excelInstalled; }
    bool openWithDesktopHandler(const QString& file) override;

    double GetTotalCpuUsage() override { return cpuUsage; }
    qint64 GetMemoryInUse() override { return memoryInUse; }

    // Answers from pingReplies (by address; others time out), from the event loop.
    void pingIPv4(const QString& address, const QByteArray& data, int timeoutMs, int ttl,
                  std::function<void(const PingReply&)> done) override;

private:
    void endProcess(Process& p);

    bool m_installed = false;
    qint64 m_nextPid = 10001;
    WindowId m_nextWindow = 0x400001;
};

}  // namespace vsc
