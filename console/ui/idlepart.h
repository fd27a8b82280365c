#pragma once
// The idle lock's part of the main window: the lock itself (console/idle/idlelock.h)
// with the red strip ShapeIdle and the lock button BtnGoIdle, the main window's
// key handler (it sees every key that reaches the main window before its controls
// do), and the main menu's tools, profile and system entries: the task manager and
// the screen saver (commands of "vsc.conf"), the profile password and backup, and
// log off, restart and power off through the platform layer after their question.
//
// While locked, no window of the console takes input but the lock's own: the unlock
// dialog, the close question of Ctrl+Q and the modal windows and pop-ups they open.
// An application event filter (first in line from the moment the lock comes on)
// holds every key, click, wheel turn, pointer move, drop and shortcut meant for any
// other window: the main window, dialogs (modal ones too), the server list, the
// administration windows, undocked pages, toasts. A key pressed in any of them is the
// main window's key (FormKeyDown): Ctrl+Q / Ctrl+F2 ask the close question, F11
// toggles full screen, and the unlock dialog opens; the key does nothing else. Pop-ups
// open when the lock comes on are closed. Windows keep their enabled state and focus,
// and the unlock gives the keys back to the window that had them when the lock came
// on, so after the unlock each is as it was. The players' windows take no input themselves (the
// pointer goes through them to their cell), so their cells are held like the rest.
//
// The locked main window, with its lock caption, stays in view: the lock raises it over
// the console's other windows (undocked pages, windows left open), and a window that
// shows or is raised while locked goes under it again, all but the lock's own windows,
// which stay over it. Where no window manager stacks the windows, the unlock gives the
// windows that stood over the main window their places back (an undocked page over it
// again), and those that opened while locked come up over them. Only the stacking
// changes: no window is re-created, so the players embedded in them play on.

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

#include "console/idle/idlelock.h"
#include "console/ui/mainwindowpart.h"

class QMenu;

namespace vsc::ui {
class GlowButton;
class MenuItem;
}  // namespace vsc::ui

namespace vsc::console {

class IdlePart : public QObject, public MainWindowPart, public IdleLockHost {
    Q_OBJECT
public:
    IdlePart();
    ~IdlePart() override;

    IdleLock& lock() { return *m_lock; }

    // Components (made by formCreate).
    QWidget* ShapeIdle = nullptr;
    vsc::ui::GlowButton* BtnGoIdle = nullptr;
    vsc::ui::MenuItem* ActTaskMan = nullptr;
    vsc::ui::MenuItem* ActScreenSave = nullptr;
    QMenu* MenuProfile = nullptr;  // "پروفایل کاربری"
    vsc::ui::MenuItem* ActProfilePass = nullptr;
    vsc::ui::MenuItem* ActProfileSave = nullptr;
    QMenu* MenuSystem = nullptr;  // "سیستم"
    vsc::ui::MenuItem* ActExit = nullptr;
    vsc::ui::MenuItem* ActSysLogout = nullptr;
    vsc::ui::MenuItem* ActSysRestart = nullptr;
    vsc::ui::MenuItem* ActSysShutdown = nullptr;

    // Main-menu handlers.
    void BtnGoIdleClick();
    void ActSysLogoutClick();
    void ActSysRestartClick();
    void ActSysShutdownClick();
    void ActTaskManClick();
    // What the operator is told when no task-manager command could be started.
    static QString TaskManagerFailedText();
    // ... and when no screen-saver command could be started.
    static QString ScreenSaverFailedText();
    void ActScreenSaveClick();
    void ActProfilePassClick();
    void ActProfileSaveClick();

    // --- MainWindowPart ---------------------------------------------------------------
    void formCreate(TForm_Main& main) override;
    void restartIdleTimer(TForm_Main& main) override;
    void formDestroy(TForm_Main& main) override;

    // --- IdleLockHost -----------------------------------------------------------------
    void setClientPanelEnabled(bool on) override;
    void setFullScreen(bool on) override;
    void toggleFullScreen() override;
    void setCaption(const QString& caption) override;
    QString originalCaption() const override;
    void showIdleStrip(bool on) override;
    std::optional<QString> askUnlockPassword(const QString& prefilled) override;
    bool closeMainWindow() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus(TForm_Main& main);
    void placeControls();
    void lockedChanged(bool locked);
    // What the filter does with an event while the lock is on: true holds it.
    bool lockedEvent(QObject* watched, QEvent* event);
    // Whether watched belongs to one of the lock's own windows.
    bool isOwnWindowInput(QObject* watched) const;
    // A window shown while the lock's own dialog runs: a modal one or a pop-up is the
    // lock's own until it hides.
    void noteShown(QWidget* w);
    // Raises the main window, then the lock's own windows over it.
    void keepMainWindowInView();
    // The windows that stood over the main window as the lock came on, from the bottom up.
    void noteWindowsOverMain();
    // A window of the console (not the main window, not the lock's own) that shows or is
    // raised while locked: it goes under the main window once the event is handled.
    void windowComesUpWhileLocked(QWidget* w);

    TForm_Main* m_main = nullptr;
    std::unique_ptr<IdleLock> m_lock;
    QList<QPointer<QWidget>> m_ownWindows;
    int m_ownDialogs = 0;  // the unlock dialog or the close question is running
    QPointer<QWidget> m_keyWindow;  // the window whose key is being handled while locked
    QPointer<QWidget> m_hadKeys;    // the window that had the keys when the lock came on
    // The windows the lock keeps under the main window, raised again in this order at the unlock.
    QList<QPointer<QWidget>> m_keptUnder;
    bool m_restackQueued = false;
};

}  // namespace vsc::console
