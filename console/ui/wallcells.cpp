#include "console/ui/wallcells.h"

#include <QPainter>
#include <QResizeEvent>

#include "foundation/ui/labels.h"
#include "foundation/ui/textfit.h"

namespace vsc::console {

CellFrame::CellFrame(QWidget* parent) : QFrame(parent) {}

int CellFrame::captionHeight() const {
    // As designed, or as high as its letters need when that is more: at the interface
    // font the final forms and the dots under them (پ, ی, گ) reach below a 16-pixel strip.
    return captionStrip ? qMax(kCaptionHeight, vsc::ui::lineHeightForLetters(captionStrip->font())) : kCaptionHeight;
}

QRect CellFrame::videoArea() const {
    QRect r = rect();
    if (captionStrip && !captionStrip->isHidden()) r.setTop(r.top() + captionHeight());
    if (toolbar && !toolbar->isHidden()) r.setBottom(r.bottom() - kToolbarHeight);
    return r;
}

void CellFrame::relayout() {
    if (captionStrip) captionStrip->setGeometry(0, 0, width(), captionHeight());
    if (toolbar) toolbar->setGeometry(0, height() - kToolbarHeight, width(), kToolbarHeight);
    if (video && video->fills()) video->setGeometry(videoArea());
}

void CellFrame::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    relayout();
    emit resized(this);
}

void CellFrame::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // A new interface font: the caption strip takes the height its letters need.
    if (event->type() == QEvent::FontChange) relayout();
}

VideoPanel::VideoPanel(QWidget* parent) : vsc::ui::Panel(parent) {}

void VideoPanel::setFills(bool on) {
    m_fills = on;
    if (on)
        if (auto* frame = qobject_cast<CellFrame*>(parentWidget())) frame->relayout();
}

void VideoPanel::resizeEvent(QResizeEvent* event) {
    vsc::ui::Panel::resizeEvent(event);
    if (logo) logo->setGeometry(rect());
    emit resized(this);
}

SmoothSlider::SmoothSlider(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void SmoothSlider::setOn(bool on) {
    if (m_on == on) return;
    m_on = on;
    update();
}

QSize SmoothSlider::sizeHint() const { return {90, 28}; }

void SmoothSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = r.height() / 2;
    p.setPen(QPen(palette().color(QPalette::Mid), 1));
    p.setBrush(m_on ? QColor(0x3C, 0x9A, 0x4A) : palette().color(QPalette::Button));
    p.drawRoundedRect(r, radius, radius);
    // The knob stands at the end of the state's side; the caption on the other.
    const qreal knob = r.height() - 4;
    const QRectF k(m_on ? r.right() - knob - 2 : r.left() + 2, r.top() + 2, knob, knob);
    p.setBrush(Qt::white);
    p.drawEllipse(k);
    p.setPen(m_on ? Qt::white : palette().color(QPalette::ButtonText));
    const QRectF text = m_on ? QRectF(r.left(), r.top(), r.width() - knob - 4, r.height())
                             : QRectF(r.left() + knob + 4, r.top(), r.width() - knob - 4, r.height());
    p.drawText(text, Qt::AlignCenter, m_on ? QStringLiteral("On") : QStringLiteral("Off"));
}

}  // namespace vsc::console
