#pragma once
// The idle lock's part of the main window: the lock itself (console/idle/idlelock.h)
// with the red strip ShapeIdle and the lock button BtnGoIdle, the main window's
// key handler (it sees every key that reaches the main window before its controls
// do), and the main menu's tools, profile and system entries: the task manager and
// the screen saver (commands of "vsc.conf"), the profile password and backup, and
// log off, restart and power off through the platform layer after their question.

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

    TForm_Main* m_main = nullptr;
    std::unique_ptr<IdleLock> m_lock;
};

}  // namespace vsc::console
