#include "foundation/ui/keyfocus.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "foundation/platform/windowmanager.h"
#include "foundation/ui/secondarywindow.h"

namespace vsc::ui {

namespace {

bool isPassing(const QWidget* w) {
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return true;
    default:
        return false;
    }
}

bool onScreen(const QWidget* w) { return w && w->isVisible() && !w->isMinimized() && w->isWindow(); }

// Whether the modal window in force keeps w from the keys. A window opened from the
// modal one (the camera editor over its modal list) is not blocked by it; a window
// modal to its parent blocks only the windows it was opened over.
bool blockedByModal(const QWidget* w) {
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == w) return false;
    if (modal->windowModality() == Qt::WindowModal) {
        for (const QWidget* p = modal->parentWidget(); p; p = p->parentWidget())
            if (p->window() == w) return true;
        return false;
    }
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p == modal) return false;
    return true;
}

}  // namespace

KeyFocusKeeper::KeyFocusKeeper(QObject* parent) : QObject(parent), m_wmRunning(&vsc::WindowManagerRunning) {
    qApp->installEventFilter(this);
}

KeyFocusKeeper::~KeyFocusKeeper() {
    if (qApp) qApp->removeEventFilter(this);
}

bool KeyFocusKeeper::TakesKeysWhenShown(const QWidget* w) {
    if (!w || !w->isWindow() || isPassing(w)) return false;
    if (w->windowType() == Qt::Tool && !w->isModal()) return false;  // the parking window, the toast
    if (w->testAttribute(Qt::WA_ShowWithoutActivating) || w->testAttribute(Qt::WA_DontShowOnScreen)) return false;
    const Qt::WindowFlags flags = w->windowFlags();
    return !(flags & (Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput));
}

bool KeyFocusKeeper::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow() && !isPassing(w)) {
            if (type == QEvent::Show) windowShown(w);
            else windowHidden(w);
        }
    }
    return false;
}

void KeyFocusKeeper::windowShown(QWidget* w) {
    restoreTransientParent(w);
    if (!TakesKeysWhenShown(w)) return;
    // The window that has the keys as this one opens gets them back when it closes.
    QPointer<QWidget> over = QApplication::activeWindow();
    for (const Shown& s : std::as_const(m_shown))
        if (s.window == w && (!over || over == w)) over = s.over;
    if (over == w) over = nullptr;
    m_shown.removeIf([w](const Shown& s) { return !s.window || s.window == w; });
    m_shown.append({w, over});
    // A window that a modal one blocks does not take the keys from it.
    if (blockedByModal(w)) return;
    if (m_wmRunning && m_wmRunning()) return;
    // Not mapped yet: Qt gives the focus once the server has mapped it.
    w->activateWindow();
}

void KeyFocusKeeper::windowHidden(QWidget* w) {
    QPointer<QWidget> over;
    for (const Shown& s : std::as_const(m_shown))
        if (s.window == w) over = s.over;
    m_shown.removeIf([w](const Shown& s) { return !s.window || s.window == w; });
    QPointer<QWidget> parent = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    keepKeysFromTheModalWindow(w, heirOf(w, over, parent));
    // After the hide is done (a modal loop ends, another window may open in its place).
    QTimer::singleShot(0, this, [this, closed = QPointer<QWidget>(w), over, parent] {
        giveFocusAfter(closed, over, parent);
    });
}

void KeyFocusKeeper::keepKeysFromTheModalWindow(QWidget* closed, QWidget* heir) {
    // As the keys leave a window that the modal one blocks (a question of the main
    // window's, asked from the camera editor over its modal list), Qt hands them to that
    // modal window. When another window is to have them, the closed window is made a
    // transient of it until it shows again: then it is not blocked and Qt leaves the
    // keys to the keeper.
    QWidget* modal = QApplication::activeModalWidget();
    QWindow* handle = closed->windowHandle();
    if (!heir || !modal || heir == modal || !handle || !heir->windowHandle() || !blockedByModal(closed)) return;
    if (m_wmRunning && m_wmRunning()) return;
    m_borrowed.removeIf([closed](const Borrowed& b) { return !b.window || b.window == closed; });
    m_borrowed.append({closed, handle->transientParent()});
    handle->setTransientParent(heir->windowHandle());
}

void KeyFocusKeeper::restoreTransientParent(QWidget* w) {
    for (const Borrowed& b : std::as_const(m_borrowed))
        if (b.window == w && w->windowHandle()) w->windowHandle()->setTransientParent(b.transientParent);
    m_borrowed.removeIf([w](const Borrowed& b) { return !b.window || b.window == w; });
}

QWidget* KeyFocusKeeper::lastShownOnScreen() const {
    for (auto it = m_shown.crbegin(); it != m_shown.crend(); ++it)
        if (onScreen(it->window) && !blockedByModal(it->window)) return it->window;
    return nullptr;
}

QWidget* KeyFocusKeeper::heirOf(QWidget* closed, QWidget* over, QWidget* parent) const {
    // The window that had the keys when the closed one opened (a question asked from
    // the camera editor belongs to the main window, but the keys go back to the
    // editor), else the window it was opened over, as long as the modal window in
    // force lets them have the keys; else that modal window.
    for (QWidget* candidate : {over, parent})
        if (candidate && candidate != closed && onScreen(candidate) && !blockedByModal(candidate)) return candidate;
    if (QWidget* modal = QApplication::activeModalWidget(); modal != closed && onScreen(modal)) return modal;
    if (QWidget* last = lastShownOnScreen(); last != closed && last) return last;
    if (QWidget* main = mainWindow(); main != closed && onScreen(main)) return main;
    return nullptr;
}

void KeyFocusKeeper::giveFocusAfter(const QPointer<QWidget>& closed, const QPointer<QWidget>& over,
                                    const QPointer<QWidget>& parent) {
    // Only when the keys would go nowhere: nobody of ours has the focus, or the window
    // that has it is the one that closed.
    // Qt learns of focus changes from the server's events, which may still be on their
    // way (a dialog closed before its focus-in arrived leaves Qt naming the window under
    // it while the keys go to the root window); on X11 the server itself is asked.
    bool lost = false;
    if (const std::optional<bool> nowhere = KeysGoNowhere()) {
        lost = *nowhere;
    } else {
        QWindow* focus = QGuiApplication::focusWindow();
        lost = !focus || !focus->isVisible() || (closed && focus == closed->windowHandle());
    }
    if (!lost) return;
    if (m_wmRunning && m_wmRunning()) return;
    if (QWidget* target = heirOf(closed, over, parent)) target->activateWindow();
}

}  // namespace vsc::ui
