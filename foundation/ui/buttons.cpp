/*
 * Paints the glow button and places its picture and caption. placeContents alone splits the
 * button's inner box between the two, and paintEvent, pictureRect and captionRect all ask it, so
 * what is painted and what the getters report agree. The hover flag set by the enter and leave
 * events, the checked or pressed state and the enabled state choose the background gradient. The
 * layout and glyph setters repaint at once.
 */
#include "foundation/ui/buttons.h"

#include <QEnterEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "foundation/ui/component.h"
#include "foundation/ui/formstyler.h"
#include "foundation/ui/textfit.h"

namespace vsc::ui {

// The hover attribute and the enter and leave overrides keep m_hot current; paintEvent reads it to
// pick the glow gradient and to draw the border.
GlowButton::GlowButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

GlowButton::GlowButton(const QString& caption, QWidget* parent) : GlowButton(parent) { setText(caption); }

GlowButton* makeGlyphButton(QWidget* parent, const QString& name, const QString& glyph, const QString& hint,
                            const QRect& geometry) {
    auto* b = new GlowButton(parent);
    b->setObjectName(name);
    b->setGlyphText(glyph);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    setTag(b, 100);
    b->setGeometry(geometry);
    return b;
}

void GlowButton::setGlyphLayout(Layout layout) {
    m_layout = layout;
    update();
}

void GlowButton::enterEvent(QEnterEvent* event) {
    m_hot = true;
    update();
    QToolButton::enterEvent(event);
}

void GlowButton::leaveEvent(QEvent* event) {
    m_hot = false;
    update();
    QToolButton::leaveEvent(event);
}

void GlowButton::placeContents(QRect* picture, QRect* caption) const {
    // Keeps 3 pixels clear at each side and 2 at the top and bottom. A button without a picture
    // gives its caption this whole box.
    const QRect inner = rect().adjusted(3, 2, -3, -2);
    QRect pic, txt = inner;
    const bool hasPicture = !icon().isNull() || !m_glyph.isEmpty();
    if (hasPicture) {
        // A glyph has no size of its own, so it starts as a square as high as the inner box. An
        // icon starts at iconSize() and is shrunk below to fit its slot.
        QSize ps = icon().isNull() ? QSize(inner.height(), inner.height()) : iconSize();
        if (text().isEmpty()) {
            ps = ps.boundedTo(inner.size());
            pic = QRect(QPoint(0, 0), ps);
            pic.moveCenter(inner.center());
            txt = QRect();
        } else {
            Layout layout = m_layout;
            // A caption that would not keep its letters whole above or below the
            // picture (a large interface font) stands beside it, the picture first in
            // the reading order.
            if ((layout == blGlyphTop || layout == blGlyphBottom) &&
                inner.height() - qMin(ps.height(), inner.height() * 3 / 5) <
                    lineHeightForLetters(font(), Qt::AlignVCenter, text()))
                layout = layoutDirection() == Qt::RightToLeft ? blGlyphRight : blGlyphLeft;
            // Worked case for the fallback above: an inner box 40 high with a 40-pixel glyph keeps
            // min(40, 24) = 24 rows for the picture and leaves 16. A caption needing 18 rows
            // therefore moves beside the picture.
            switch (layout) {
            case blGlyphTop:
                // Top and bottom give the picture at most three fifths of the height and the
                // caption the remaining rows, counted so that the two share no row.
                ps = ps.boundedTo(QSize(inner.width(), inner.height() * 3 / 5));
                pic = QRect(inner.left() + (inner.width() - ps.width()) / 2, inner.top(), ps.width(), ps.height());
                txt = QRect(inner.left(), pic.bottom() + 1, inner.width(), inner.bottom() - pic.bottom());
                break;
            case blGlyphBottom:
                ps = ps.boundedTo(QSize(inner.width(), inner.height() * 3 / 5));
                pic = QRect(inner.left() + (inner.width() - ps.width()) / 2, inner.bottom() - ps.height() + 1,
                            ps.width(), ps.height());
                txt = QRect(inner.left(), inner.top(), inner.width(), pic.top() - inner.top());
                break;
            case blGlyphRight:
                ps = ps.boundedTo(QSize(inner.height(), inner.height()));
                pic = QRect(inner.right() - ps.width() + 1, inner.top() + (inner.height() - ps.height()) / 2,
                            ps.width(), ps.height());
                // Side layouts keep the picture at most square and leave a 2-pixel gap to the
                // caption. A picture wider than the box leaves a caption width of zero or less;
                // paintEvent skips such an invalid box.
                txt = QRect(inner.left(), inner.top(), pic.left() - inner.left() - 2, inner.height());
                break;
            case blGlyphLeft:
                ps = ps.boundedTo(QSize(inner.height(), inner.height()));
                pic = QRect(inner.left(), inner.top() + (inner.height() - ps.height()) / 2, ps.width(), ps.height());
                txt = QRect(pic.right() + 3, inner.top(), inner.right() - pic.right() - 2, inner.height());
                break;
            }
        }
    }
    if (picture) *picture = pic;
    // The caption box is empty whenever the text is, even with no picture, where txt would still
    // be the inner box.
    if (caption) *caption = text().isEmpty() ? QRect() : txt;
}

QRect GlowButton::pictureRect() const {
    QRect pic;
    placeContents(&pic, nullptr);
    return pic;
}

QRect GlowButton::captionRect() const {
    QRect txt;
    placeContents(nullptr, &txt);
    return txt;
}

void GlowButton::paintEvent(QPaintEvent*) {
    const StyleColors& c = colorsFor(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the antialiased one-pixel border on whole pixels.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Checked counts as down, so a toggle button keeps its pressed look.
    const bool down = isChecked() || isDown();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    // The order of these tests sets the precedence: disabled beats down, and down beats hover. A
    // disabled button uses the normal colours made 4% lighter.
    if (!isEnabled()) {
        g.setColorAt(0, c.buttonFrom.lighter(104));
        g.setColorAt(1, c.buttonTo.lighter(104));
    } else if (down) {
        g.setColorAt(0, c.buttonDownFrom);
        g.setColorAt(1, c.buttonDownTo);
    } else if (m_hot) {
        g.setColorAt(0, c.buttonHotFrom);
        g.setColorAt(1, c.buttonHotTo);
    } else {
        g.setColorAt(0, c.buttonFrom);
        g.setColorAt(1, c.buttonTo);
    }
    QPainterPath path;
    path.addRoundedRect(r, 3, 3);
    p.fillPath(path, g);
    // ftHot and ftNone draw no focus border. Otherwise the border marks hover, down, or focus of
    // the border types.
    const bool focusBorder = hasFocus() && (m_focusType == ftBorder || m_focusType == ftHotBorder);
    if (m_hot || down || focusBorder) {
        p.setPen(c.border);
        p.drawPath(path);
    }

    QColor textColor = isEnabled() ? c.buttonText : QColor(Qt::gray);
    p.setPen(textColor);
    p.setFont(font());

    // Picture: an icon or a text glyph, placed by the layout; the caption fills the rest.
    QRect pic, txt;
    placeContents(&pic, &txt);
    const bool hasPicture = !icon().isNull() || !m_glyph.isEmpty();
    const QString caption = text();
    if (hasPicture) {
        if (!icon().isNull()) {
            icon().paint(&p, pic, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        } else {
            QFont gf = font();
            // The glyph is drawn at three quarters of the picture height and never under 8 pixels:
            // a 24-pixel picture gives 18.
            gf.setPixelSize(qMax(8, pic.height() * 3 / 4));
            p.setFont(gf);
            p.drawText(pic, Qt::AlignCenter, m_glyph);
            p.setFont(font());
        }
    }
    if (!caption.isEmpty() && txt.isValid())
        p.drawText(txt, Qt::AlignCenter | Qt::TextWordWrap, caption);
}

}  // namespace vsc::ui
