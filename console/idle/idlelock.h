#pragma once
// The idle lock of the main window and its key handler.
//
// While a profile is open the timer TimerIdle counts IdleTime minutes (0 counts as
// 15, written back into the field); every key press that reaches the main window
// starts the count again. When it runs out (or the lock button is pressed) the
// window locks: the client panel is disabled with everything in it, the window goes
// full screen, its caption asks for a key and a light red strip shows at the top.
// The next key opens the password dialog in its unlock mode, pre-filled with the
// default pass phrase (defPass); only the profile password (lgnPASS) unlocks.
// Mouse input is not activity; neither are keys typed into other windows. While
// locked, the window side holds every window of the console but the lock's own and
// hands a key pressed in any of them to FormKeyDown, as one of the main window.
//
// The key handler also carries the window's shortcut keys: Ctrl+Q and Ctrl+F2
// close the main window (its close question), F4 is swallowed, F11 toggles full
// screen; they work while locked too. A modifier key pressed alone (Ctrl before the
// Q) is activity but never opens the unlock dialog.
//
// The window's side (panel, caption, dialog) is behind IdleLockHost, so the lock
// runs without a display in tests.

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

namespace vsc::console {

class IdleLockHost {
public:
    virtual ~IdleLockHost() = default;
    // The client panel (AdvToolPanel) and everything in it takes input or not.
    virtual void setClientPanelEnabled(bool on) = 0;
    // Press (or release) BtnMax and apply it: full screen without the side pager and
    // hint strip, or the normal window with them.
    virtual void setFullScreen(bool on) = 0;
    // Invert BtnMax and apply it (F11).
    virtual void toggleFullScreen() = 0;
    virtual void setCaption(const QString& caption) = 0;
    // The caption the window was created with (OrigTitle).
    virtual QString originalCaption() const = 0;
    // The red strip ShapeIdle across the client width, shown or hidden.
    virtual void showIdleStrip(bool on) = 0;
    // The password dialog in its unlock mode with the title "ورود رمز پروفایل" and
    // prefilled in its field: the field's text when it answered 6, else nothing.
    virtual std::optional<QString> askUnlockPassword(const QString& prefilled) = 0;
    // The main window's normal close (which asks 12101 first); true when it closed.
    virtual bool closeMainWindow() = 0;
};

class IdleLock : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultMinutes = 15;
    static constexpr int kLockTag = 100;

    explicit IdleLock(IdleLockHost& host, QObject* parent = nullptr);

    // The idle timer: its interval, running state and Tag (100 while locked).
    QTimer& TimerIdle() { return m_timer; }
    int Tag() const { return m_tag; }
    bool locked() const { return m_tag == kLockTag; }

    // IdleTime 0 becomes 15; the timer starts a full interval again; Tag 0.
    void RestartIdleTimer();
    // The lock (the timer's end, or the lock button at any time).
    void TimerIdleTimer();
    // A key that reached the main window (Qt key code and modifiers). Answers true
    // when the key is swallowed (F4).
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

    // Ctrl, Shift, Alt, AltGr, Meta (Super, Hyper) and the mode switch: keys that only
    // modify the next one.
    static bool IsModifierKey(int key);
    // The caption of a locked window.
    static QString LockCaption(const QString& original);
    // The timer's interval for a number of minutes (bounded to what a timer takes).
    static int IntervalMs(int minutes, int msPerMinute = 60000);

    // Tests: the milliseconds a minute of IdleTime lasts.
    void setMsPerMinute(int ms) { m_msPerMinute = ms; }

signals:
    void lockedChanged(bool locked);

private:
    void Unlock();

    IdleLockHost& m_host;
    QTimer m_timer;
    int m_tag = 0;
    int m_msPerMinute = 60000;
    bool m_unlocking = false;
};

}  // namespace vsc::console
