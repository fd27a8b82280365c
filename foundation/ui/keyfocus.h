#pragma once
// The keyboard focus of the console's windows where no window manager gives it.
//
// On a bare X server (a kiosk session, Xvfb) a window that opens does not get the
// input focus, and when the window that had it closes the focus falls back to the
// root window: keys then reach nothing (or whatever the pointer happens to be over)
// until a window is clicked. KeyFocusKeeper does what a window manager would:
//   - a window that opens and takes keys gets the focus (not tool windows, pop-ups,
//     tips, toasts and windows shown without activating, nor a window that a modal
//     one blocks);
//   - when a window closes while it had the focus (or nobody has it), the window that
//     should take the keys gets it: the modal window still open, else the window the
//     closing one was opened over, else the one opened last that is still on the
//     screen, else the main window.
// Where a window manager runs (WindowManagerRunning), the keeper does nothing.

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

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
    void giveFocusAfter(const QPointer<QWidget>& closed, const QPointer<QWidget>& opener);
    QWidget* lastShownOnScreen() const;

    std::function<bool()> m_wmRunning;
    QList<QPointer<QWidget>> m_shown;  // windows that took the keys, in the order they opened
};

}  // namespace vsc::ui
