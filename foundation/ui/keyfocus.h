#pragma once
// The keyboard focus of the console's windows where no window manager gives it.
//
// On a bare X server (a kiosk session, Xvfb) a window that opens does not get the
// input focus, and when the window that had it closes the focus falls back to the
// root window: keys then reach nothing (or whatever the pointer happens to be over)
// until a window is clicked. KeyFocusKeeper does what a window manager would:
//   - a window that opens and takes keys gets the focus (not tool windows, pop-ups,
//     tips, toasts and windows shown without activating, nor a window that a modal
//     one blocks; a window opened from the modal one is not blocked by it);
//   - when a window closes while it had the focus (or nobody has it), the window that
//     should take the keys gets it: the one that had them when the closing one opened,
//     else the one it was opened over (its parent), unless the modal window in force
//     blocks them; else that modal window, else the one opened last that is still on
//     the screen, else the main window.
// Where a window manager runs (WindowManagerRunning), the keeper does nothing.

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class QWindow;

namespace vsc::ui {

class KeyFocusKeeper : public QObject {
    Q_OBJECT
public:
    // Watches every window of the application while it lives.
    explicit KeyFocusKeeper(QObject* parent = nullptr);
    ~KeyFocusKeeper() override;

    // Whether a window, as it opens, is one that takes the keys.
    static bool TakesKeysWhenShown(const QWidget* w);

    // Tests: who answers whether a window manager runs (default WindowManagerRunning).
    void setWindowManagerCheck(std::function<bool()> check) { m_wmRunning = std::move(check); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void windowShown(QWidget* w);
    void windowHidden(QWidget* w);
    void giveFocusAfter(const QPointer<QWidget>& closed, const QPointer<QWidget>& over,
                        const QPointer<QWidget>& parent);
    // The window that takes the keys after closed (null: none of ours).
    QWidget* heirOf(QWidget* closed, QWidget* over, QWidget* parent) const;
    QWidget* lastShownOnScreen() const;
    void keepKeysFromTheModalWindow(QWidget* closed, QWidget* heir);
    void restoreTransientParent(QWidget* w);

    struct Shown {
        QPointer<QWidget> window;
        QPointer<QWidget> over;  // the window that had the keys as it opened
    };
    struct Borrowed {
        QPointer<QWidget> window;
        QPointer<QWindow> transientParent;  // its own, given back when it shows again
    };
    std::function<bool()> m_wmRunning;
    QList<Shown> m_shown;  // windows that took the keys, in the order they opened
    QList<Borrowed> m_borrowed;
};

}  // namespace vsc::ui
