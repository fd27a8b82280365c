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
    if (!TakesKeysWhenShown(w)) return;
    m_shown.removeAll(QPointer<QWidget>(w));
    m_shown.removeAll(QPointer<QWidget>());
    m_shown.append(w);
    // A window that a modal one blocks does not take the keys from it.
    if (blockedByModal(w)) return;
    if (m_wmRunning && m_wmRunning()) return;
    // Not mapped yet: Qt gives the focus once the server has mapped it.
    w->activateWindow();
}

void KeyFocusKeeper::windowHidden(QWidget* w) {
    m_shown.removeAll(QPointer<QWidget>(w));
    QWidget* opener = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    // After the hide is done (a modal loop ends, another window may open in its place).
    QTimer::singleShot(0, this, [this, closed = QPointer<QWidget>(w), opener = QPointer<QWidget>(opener)] {
        giveFocusAfter(closed, opener);
    });
}

QWidget* KeyFocusKeeper::lastShownOnScreen() const {
    for (auto it = m_shown.crbegin(); it != m_shown.crend(); ++it)
        if (onScreen(*it)) return *it;
    return nullptr;
}

void KeyFocusKeeper::giveFocusAfter(const QPointer<QWidget>& closed, const QPointer<QWidget>& opener) {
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
    QWidget* target = QApplication::activeModalWidget();
    if (!onScreen(target)) target = onScreen(opener) && opener != closed ? opener.data() : nullptr;
    if (!target) target = lastShownOnScreen();
    if (!target && onScreen(mainWindow())) target = mainWindow();
    if (target && target != closed) target->activateWindow();
}

}  // namespace vsc::ui
