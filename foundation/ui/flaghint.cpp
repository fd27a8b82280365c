/*
 * Shows a one-off balloon hint with a stick pointing at a target widget, made from a snapshot of
 * the screen under it with a dotted shadow painted on top. FlagHintTextSize and FlagHintLayout are
 * pure geometry: the wrapped text size, then the window rectangle, the body and the stick placed
 * above or below the target and kept on the screen. TMCFlagHint turns that layout into a cached
 * pixmap, shows it as a frameless tool-tip window and, while shown, filters application events to
 * hide on the first press, key or deactivation. One shared instance is made lazily by FlagHint()
 * and deleted when the application quits.
 */
#include "foundation/ui/flaghint.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "foundation/core/sharedstate.h"

namespace vsc::ui {

namespace {
// A QPointer, so a deleted hint reads as null and FlagHint() makes a new one.
QPointer<TMCFlagHint> g_hint;
constexpr int kBodyExtraWidth = 8;
constexpr int kBodyExtraHeight = 6;
constexpr int kStickWidth = 2;
}  // namespace

// Text wider than the screen wraps at half the screen width; shorter text stays on one line at its
// own width.
QSize FlagHintTextSize(const QFontMetrics& metrics, const QString& caption, int screenWidth) {
    int width = metrics.horizontalAdvance(caption);
    // Example: a screen 1920 wide and a caption 2500 wide give a wrap width of 960.
    if (width > screenWidth) width = screenWidth / 2;
    width = qMax(width, 1);
    // The very tall rectangle lets the word wrap use as many lines as it needs; the height is kept
    // at least one line even for an empty caption.
    const QRect r = metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, caption);
    return QSize(qMax(r.width(), 0), qMax(r.height(), metrics.height()));
}

// Window size is body plus shadow, plus the stick when there is a target. Example: text 100x16,
// shadow 3, stick 10 give a body of 108x22 and a window of 111x35.
FlagHintGeometry FlagHintLayout(const QSize& text, const QRect& screen, const std::optional<QRect>& target,
                                int shadowSize, int stickHeight) {
    FlagHintGeometry g;
    // Without a target there is no stick at all and the balloon starts at (5, 5).
    const int stick = target ? stickHeight : 0;
    const QSize body(text.width() + kBodyExtraWidth, text.height() + kBodyExtraHeight);
    const QSize size(body.width() + shadowSize, body.height() + shadowSize + stick);
    // The first spot overlaps the target's bottom by two pixels; it may be replaced below when
    // there is room above.
    QPoint at = target ? QPoint(target->left(), target->top() + target->height() - 2) : QPoint(5, 5);
    // Kept on the screen.
    if (at.y() + size.height() > screen.bottom() + 1) at.setY(screen.bottom() + 1 - size.height());
    if (at.x() + size.width() > screen.right() + 1) at.setX(screen.right() + 1 - size.width());
    // The left clamp comes last, so a window wider than the screen is aligned to the screen's left
    // edge.
    if (at.x() < screen.left()) at.setX(screen.left());

    // Above is chosen only when the whole window fits strictly between the screen top and the
    // target top, and then the y set by the clamps is replaced.
    if (target && size.height() < target->top() - screen.top()) {
        // Room above the target: the balloon goes there, the stick hangs below the body.
        g.above = true;
        at.setY(target->top() - size.height());
        g.body = QRect(QPoint(0, 0), body);
        g.stickTop = body.height();
        g.stickBottom = size.height();
    } else {
        g.body = QRect(QPoint(0, stick), body);
        g.stickTop = 0;
        g.stickBottom = stick;
    }
    g.window = QRect(at, size);
    if (target) {
        g.hasStick = true;
        // The stick sits 4 pixels into the target from its left edge, in window coordinates; when
        // clamping pushed the window right of the target, it stays 4 pixels into the window.
        g.stickX = target->left() < at.x() ? 4 : target->left() - at.x() + 4;
    }
    return g;
}

// A tool-tip window that never takes focus or input, so clicks pass to the windows beneath.
TMCFlagHint::TMCFlagHint(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                          Qt::WindowTransparentForInput) {
    setObjectName(QStringLiteral("FlagHint"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // paintEvent covers the whole window with the cached pixmap, so no background needs to be
    // erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

// The application filter outlives a hint deleted while shown unless removed here.
TMCFlagHint::~TMCFlagHint() {
    if (m_filtering && qApp) qApp->removeEventFilter(this);
}

// An equal caption is ignored; a new one redraws only when the hint is already up.
void TMCFlagHint::setCaption(const QString& caption) {
    if (caption == m_caption) return;
    m_caption = caption;
    if (m_shown) Show();
}

void TMCFlagHint::setTarget(QWidget* target) {
    if (target == m_target) return;
    m_target = target;
    if (m_shown) Show();
}

// Unlike the setters, this always rebuilds and shows, even when caption and target are unchanged.
void TMCFlagHint::Activate(const QString& caption, QWidget* target) {
    m_caption = caption;
    m_target = target;
    Show();
}

// Routes show() and hide() through Show and Hide so the event filter and the shown flag stay in
// step with the window.
void TMCFlagHint::setVisible(bool visible) {
    if (visible)
        Show();
    else
        Hide();
}

// Hiding first removes the filter and window before the image is rebuilt, so a repeat Show starts
// from a clean state.
void TMCFlagHint::Show() {
    if (m_shown) Hide();
    buildImage();
    setGeometry(m_parts.window);
    QWidget::setVisible(true);
    raise();
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
    m_shown = true;
    // Focus goes to the target, since the hint window itself cannot take it.
    if (m_target) m_target->setFocus();
}

void TMCFlagHint::Hide() {
    m_shown = false;
    if (m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
    QWidget::setVisible(false);
}

// The layout is worked out on the target's screen, falling back to the primary screen and then to
// a fixed rectangle.
void TMCFlagHint::buildImage() {
    QScreen* screen = m_target ? m_target->screen() : QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QString family = uiGlobals().UiFontName;
    QFont font = QApplication::font();
    if (!family.isEmpty()) font.setFamily(family);
    if (uiGlobals().UiFontSize > 0) font.setPointSize(uiGlobals().UiFontSize);
    setFont(font);
    const QSize text = FlagHintTextSize(QFontMetrics(font), m_caption, screenRect.width());
    std::optional<QRect> target;
    if (m_target) target = QRect(m_target->mapToGlobal(QPoint(0, 0)), m_target->size());
    m_parts = FlagHintLayout(text, screenRect, target, m_shadowSize, m_stickHeight);
    const QRect& w = m_parts.window;

    // The screen under the window.
    QPixmap back;
    // The grab is relative to the screen's origin, so the window's global position is shifted by
    // the screen's offset.
    if (screen) back = screen->grabWindow(0, w.x() - screenRect.x(), w.y() - screenRect.y(), w.width(), w.height());
    // If the grab fails or comes back a different size, a plain window-coloured background stands
    // in so the balloon can still be drawn.
    if (back.size() != w.size()) {
        back = QPixmap(w.size());
        back.fill(palette().color(QPalette::Window));
    }
    QPainter p(&back);
    // Dotted shadows: every pixel whose x and y have the same parity, offset right and down.
    const auto dotted = [&p](const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left() + ((area.left() ^ y) & 1); x <= area.right(); x += 2) p.drawPoint(x, y);
    };
    p.setPen(Qt::black);
    // Shadows are drawn before the body and stick, which cover all but the offset strip, so only
    // the part sticking out right and below shows.
    dotted(m_parts.body.translated(m_shadowSize, m_shadowSize));
    if (m_parts.hasStick) {
        const QRect stick(m_parts.stickX, m_parts.stickTop, kStickWidth, m_parts.stickBottom - m_parts.stickTop);
        // The stick reaches the window's edge, so its offset shadow is clipped to the window.
        dotted(stick.translated(m_shadowSize, m_shadowSize).intersected(QRect(QPoint(0, 0), w.size())));
        p.fillRect(stick, m_stickColor);
    }
    // The body: tooltip background framed in black, an inner frame in the button face.
    const QRect body = m_parts.body;
    p.fillRect(body, palette().color(QPalette::ToolTipBase));
    p.setPen(Qt::black);
    p.drawRect(body.adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::Button));
    p.drawRect(body.adjusted(1, 1, -2, -2));
    p.setPen(palette().color(QPalette::ToolTipText));
    p.setFont(font);
    // The painter takes the application's direction, so AlignLeading starts right-to-left captions
    // at the right.
    p.setLayoutDirection(QGuiApplication::layoutDirection());
    p.drawText(body.adjusted(3, 3, -3, -3), Qt::TextWordWrap | Qt::AlignLeading | Qt::AlignTop, m_caption);
    p.end();
    bmBack = back;
    update();
}

// Only copies the cached image; every change goes through buildImage.
void TMCFlagHint::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, bmBack);
}

// Runs for every object of the application while the hint is shown.
bool TMCFlagHint::eventFilter(QObject* watched, QEvent* event) {
    if (m_shown) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::ApplicationDeactivate:
            Hide();
            break;
        case QEvent::ApplicationStateChange:
            if (QGuiApplication::applicationState() != Qt::ApplicationActive) Hide();
            break;
        default:
            break;
        }
    }
    // Never consumes the event, so the click or key that hides the hint still reaches its widget.
    return QWidget::eventFilter(watched, event);
}

// Created on first use with no parent.
TMCFlagHint& FlagHint() {
    if (!g_hint) {
        g_hint = new TMCFlagHint();
        // Deleting at quit removes the hint window while the application still exists; the
        // QPointer then reads null.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete g_hint.data(); });
    }
    return *g_hint;
}

void ShowFlagHint(const QString& caption, QWidget* target) { FlagHint().Activate(caption, target); }

}  // namespace vsc::ui
