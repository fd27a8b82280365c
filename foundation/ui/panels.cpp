/*
 * Provides window dragging and several self-painted panels. WindowDragger is an event filter
 * parented to its handle widget: it moves the handle's window while the left button drags. install
 * reuses a dragger that is a direct child, so a handle has at most one. ToolPanel toggles such a
 * dragger for dragsWindow. Its innerRect applies the same insets, in the same order, as its
 * paintEvent. ToolPanelTab pairs a tab bar with a stack whose indices match because both only
 * append. SmoothExpanderPanel collapses a SmoothPanel to its caption strip and restores the
 * remembered height.
 */
#include "foundation/ui/panels.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "foundation/ui/formstyler.h"

namespace vsc::ui {

// Because of looks only at direct children, a dragger installed on a child widget is not found
// here.
WindowDragger* WindowDragger::install(QWidget* handle) {
    if (WindowDragger* d = of(handle)) return d;
    return new WindowDragger(handle);
}

WindowDragger* WindowDragger::of(const QWidget* handle) {
    return handle ? handle->findChild<WindowDragger*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// Parented to the handle, the dragger is deleted with it.
WindowDragger::WindowDragger(QWidget* handle) : QObject(handle), m_handle(handle) {
    handle->installEventFilter(this);
}

// Presses and releases are never consumed, so the handle still receives them. Only drag moves are
// swallowed.
bool WindowDragger::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_handle || !m_enabled) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            m_origin = e->position().toPoint();
            m_pressed = true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        // The test is exact: left plus another button, or any modifier, does not drag.
        if (m_pressed && e->buttons() == Qt::LeftButton && e->modifiers() == Qt::NoModifier) {
            QWidget* w = m_handle->window();
            // The handle moves with the window, so the pointer's local position returns to the
            // origin after each move. For example, a press at (10,5) and a move to (15,5) shift
            // the window 5 px, and the pointer is back at (10,5).
            const QPoint delta = e->position().toPoint() - m_origin;
            w->move(w->pos() + delta);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) m_pressed = false;
        break;
    default:
        break;
    }
    return false;
}

Panel::Panel(QWidget* parent) : QFrame(parent) {}

void Panel::setCaption(const QString& caption) {
    m_caption = caption;
    update();
}

void Panel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (m_caption.isEmpty()) return;
    QPainter p(this);
    p.setLayoutDirection(layoutDirection());  // the caption's paragraph runs in the panel's direction
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), Qt::AlignCenter, m_caption);
}

ToolPanel::ToolPanel(QWidget* parent) : QFrame(parent) {}

void ToolPanel::setCaption(const QString& caption) {
    m_caption = caption;
    update();
}

void ToolPanel::setCaptionHeight(int height) {
    m_captionHeight = height;
    update();
}

void ToolPanel::setShowCaption(bool on) {
    m_showCaption = on;
    update();
}

void ToolPanel::setShowCaptionBorder(bool on) {
    m_showCaptionBorder = on;
    update();
}

void ToolPanel::setBorderStyle(BorderStyle style) {
    m_borderStyle = style;
    update();
}

void ToolPanel::setBevelInner(Bevel bevel) {
    m_bevelInner = bevel;
    update();
}

void ToolPanel::setBevelOuter(Bevel bevel) {
    m_bevelOuter = bevel;
    update();
}

void ToolPanel::setBevelWidth(int width) {
    m_bevelWidth = width;
    update();
}

void ToolPanel::setBorderWidth(int width) {
    m_borderWidth = width;
    update();
}

QColor ToolPanel::focusCaptionFontColor() const { return colorsFor(this).focusCaptionText; }

// The insets follow paintEvent's order: 1 px for a single border, the outer bevel, borderWidth,
// then the inner bevel. For example, a single border, a raised outer bevel of width 2 and
// borderWidth 3 shrink a 100x50 panel by 6 per side, to 88x38.
QRect ToolPanel::innerRect() const {
    QRect r = rect();
    if (m_borderStyle == bsSingle) r.adjust(1, 1, -1, -1);
    if (m_bevelOuter != bvNone) r.adjust(m_bevelWidth, m_bevelWidth, -m_bevelWidth, -m_bevelWidth);
    r.adjust(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
    if (m_bevelInner != bvNone) r.adjust(m_bevelWidth, m_bevelWidth, -m_bevelWidth, -m_bevelWidth);
    return r;
}

// The first call creates the dragger even when turning it off. Later calls reuse it.
void ToolPanel::setDragsWindow(bool on) { WindowDragger::install(this)->setEnabled(on); }

// The result is false when no dragger was ever installed.
bool ToolPanel::dragsWindow() const {
    const WindowDragger* d = WindowDragger::of(this);
    return d && d->isEnabled();
}

void ToolPanel::paintEvent(QPaintEvent*) {
    const StyleColors& c = colorsFor(this);
    QPainter p(this);
    QRect r = rect();
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0, c.panelFrom);
    body.setColorAt(1, c.panelTo);
    p.fillRect(r, body);

    // Each bevel draws bevelWidth nested 1 px rings, shrinking r each time. Raised puts the light
    // colour top-left and the border colour bottom-right. Lowered swaps them.
    auto bevel = [&](Bevel b) {
        if (b == bvNone) return;
        for (int i = 0; i < m_bevelWidth; ++i) {
            const QColor light = b == bvRaised ? c.panelFrom.lighter(115) : c.border;
            const QColor dark = b == bvRaised ? c.border : c.panelFrom.lighter(115);
            p.setPen(light);
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(dark);
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
            r.adjust(1, 1, -1, -1);
        }
    };
    if (m_borderStyle == bsSingle) {
        p.setPen(c.border);
        // drawRect with a 1 px pen covers one extra pixel right and below, hence the -1.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    bevel(m_bevelOuter);
    r.adjust(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
    bevel(m_bevelInner);

    if (m_showCaption) {
        // The caption strip starts inside all the insets, so borders and bevels stay visible
        // around it.
        const QRect strip(r.left(), r.top(), r.width(), m_captionHeight);
        QLinearGradient g(strip.topLeft(), strip.bottomLeft());
        g.setColorAt(0, c.captionFrom);
        g.setColorAt(1, c.captionTo);
        p.fillRect(strip, g);
        if (m_showCaptionBorder) {
            p.setPen(c.border);
            p.drawLine(strip.bottomLeft(), strip.bottomRight());
        }
        if (!m_caption.isEmpty()) {
            p.setPen(c.captionText);
            p.setFont(font());
            // The close button sits at the strip's right end (width - 27, 22 wide): the
            // caption keeps clear of it, whichever end it starts from.
            const int right = m_showClose ? kCloseButtonRoom : 6;
            p.drawText(strip.adjusted(6, 0, -right, 0), Qt::AlignVCenter | Qt::AlignLeading, m_caption);
        }
    }
}

ToolPanelTab::ToolPanelTab(QWidget* parent)
    : QWidget(parent), m_tabs(new QTabBar(this)), m_stack(new QStackedWidget(this)) {
    // The tabs run down the east side, and the stack takes all the stretch.
    m_tabs->setShape(QTabBar::RoundedEast);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_stack, 1);
    box->addWidget(m_tabs, 0);
    connect(m_tabs, &QTabBar::currentChanged, m_stack, &QStackedWidget::setCurrentIndex);
}

// The tab text is the caption at the time of adding. The tab is not updated afterwards.
void ToolPanelTab::addPanel(ToolPanel* panel) {
    m_stack->addWidget(panel);
    m_tabs->addTab(panel->caption());
}

int ToolPanelTab::count() const { return m_stack->count(); }

// The result is null for an out-of-range index or a widget that is not a ToolPanel.
ToolPanel* ToolPanelTab::panel(int index) const { return qobject_cast<ToolPanel*>(m_stack->widget(index)); }

SmoothPanel::SmoothPanel(QWidget* parent) : QFrame(parent) {}

void SmoothPanel::setCaptionText(const QString& caption) {
    m_caption = caption;
    update();
}

void SmoothPanel::setCaptionFont(const QFont& font) {
    m_captionFont = font;
    update();
}

void SmoothPanel::setShadowOffset(int offset) {
    m_shadowOffset = offset;
    update();
}

void SmoothPanel::setCaptionAlignment(Qt::Alignment alignment) {
    m_captionAlignment = alignment;
    update();
}

int SmoothPanel::captionStripHeight() const {
    // The strip is zero high without a caption. Otherwise it is the caption font's height plus 8.
    return m_caption.isEmpty() ? 0 : QFontMetrics(m_captionFont).height() + 8;
}

void SmoothPanel::paintEvent(QPaintEvent*) {
    const StyleColors& c = colorsFor(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A negative offset is treated as no shadow.
    const int so = qMax(0, m_shadowOffset);
    // The body shrinks by the offset at the right and bottom so the shifted shadow stays inside
    // the widget. The 0.5 inset puts the 1 px outline on pixel centres.
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5 - so, -0.5 - so);
    if (so > 0) {
        QPainterPath shadow;
        shadow.addRoundedRect(body.translated(so, so), 6, 6);
        p.fillPath(shadow, QColor(0, 0, 0, 40));
    }
    QPainterPath path;
    path.addRoundedRect(body, 6, 6);
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    g.setColorAt(0, c.panelFrom);
    g.setColorAt(1, c.panelTo);
    p.fillPath(path, g);
    p.setPen(c.border);
    p.drawPath(path);
    if (!m_caption.isEmpty()) {
        // The caption is drawn in the strip at the body's top, 8 px in from each side.
        const QRectF strip(body.left(), body.top(), body.width(), captionStripHeight());
        p.setFont(m_captionFont);
        p.setPen(c.captionText);
        p.drawText(strip.adjusted(8, 0, -8, 0), int(m_captionAlignment), m_caption);
    }
}

SmoothExpanderPanel::SmoothExpanderPanel(QWidget* parent) : SmoothPanel(parent) {}

void SmoothExpanderPanel::setExpanded(bool on) {
    if (on == m_expanded) return;
    m_expanded = on;
    // Collapsing records the current height, then shrinks to the caption strip, at least 24 px.
    // For example, 200 collapses to 24 and expands back to 200. Expanding before any collapse
    // leaves the size unchanged.
    if (!on) {
        m_expandedHeight = height();
        resize(width(), qMax(captionStripHeight(), 24));
    } else if (m_expandedHeight > 0) {
        resize(width(), m_expandedHeight);
    }
    emit expandedChanged(on);
}

void SmoothExpanderPanel::mouseReleaseEvent(QMouseEvent* event) {
    // A left release within the top strip, at least 24 px, toggles the state. Clicks below fall
    // through unchanged.
    if (event->button() == Qt::LeftButton && event->position().y() < qMax(captionStripHeight(), 24))
        setExpanded(!m_expanded);
    SmoothPanel::mouseReleaseEvent(event);
}

}  // namespace vsc::ui
