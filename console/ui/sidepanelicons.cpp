/*
 * Draws the side list pictures with QPainter into a transparent square pixmap of the asked size.
 * Every coordinate is a fraction of that size, so one drawing serves every size. The root, admin
 * and user pictures are a head and shoulders in their own colour, the first two with a lettered
 * badge. The pan-tilt-zoom index gets the camera with arrows, and any other index the plain
 * camera.
 */
#include "console/ui/sidepanelicons.h"

#include <QPainter>
#include <QPainterPath>

#include "console/sidepanel/sidepanellogic.h"

namespace vsc::console {

namespace {

// A head and shoulders in colour c, with a badge letter (empty: none).
void person(QPainter& p, qreal s, const QColor& c, const QString& badge, const QColor& badgeColour) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(s * 0.30, s * 0.08, s * 0.40, s * 0.40));
    QPainterPath body;
    body.moveTo(s * 0.10, s * 0.95);
    body.cubicTo(s * 0.10, s * 0.50, s * 0.90, s * 0.50, s * 0.90, s * 0.95);
    body.closeSubpath();
    p.drawPath(body);
    // With no badge the figure stands alone, as it does for the user picture.
    if (badge.isEmpty()) return;
    const QRectF b(s * 0.52, s * 0.52, s * 0.46, s * 0.46);
    p.setBrush(badgeColour);
    // Line widths scale with the size but stay at least one pixel: at the default 24 the badge
    // outline is exactly 1.
    p.setPen(QPen(Qt::white, qMax(1.0, s / 24)));
    p.drawEllipse(b);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // The letter is 0.32 of the size: 7 pixels at 24, since int truncates 7.68.
    f.setPixelSize(int(s * 0.32));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(b, Qt::AlignCenter, badge);
}

// A camera body with its lens; ptz adds the movement arrows.
void camera(QPainter& p, qreal s, bool ptz) {
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), qMax(1.0, s / 24)));
    p.setBrush(QColor(0x5A, 0x7F, 0xB5));
    p.drawRoundedRect(QRectF(s * 0.12, s * 0.30, s * 0.56, s * 0.40), s * 0.06, s * 0.06);
    QPolygonF lens;
    lens << QPointF(s * 0.68, s * 0.42) << QPointF(s * 0.90, s * 0.32) << QPointF(s * 0.90, s * 0.68)
         << QPointF(s * 0.68, s * 0.58);
    p.drawPolygon(lens);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(s * 0.22, s * 0.40, s * 0.18, s * 0.18));
    if (!ptz) return;
    // The arrows are drawn at s/16, which is 1.5 pixels at 24.
    p.setPen(QPen(QColor(0xD0, 0x30, 0x30), qMax(1.0, s / 16)));
    // The vertical shafts stand above and below the body at x 0.40, and the arrowheads meet at
    // their outer tips.
    p.drawLine(QPointF(s * 0.40, s * 0.05), QPointF(s * 0.40, s * 0.22));
    p.drawLine(QPointF(s * 0.40, s * 0.78), QPointF(s * 0.40, s * 0.95));
    p.drawLine(QPointF(s * 0.32, s * 0.12), QPointF(s * 0.40, s * 0.05));
    p.drawLine(QPointF(s * 0.48, s * 0.12), QPointF(s * 0.40, s * 0.05));
    p.drawLine(QPointF(s * 0.32, s * 0.88), QPointF(s * 0.40, s * 0.95));
    p.drawLine(QPointF(s * 0.48, s * 0.88), QPointF(s * 0.40, s * 0.95));
}

}  // namespace

QPixmap SidePicturePixmap(int index, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    switch (index) {
    case kPicRoot: person(p, s, QColor(0x8B, 0x1A, 0x1A), QStringLiteral("R"), QColor(0xC0, 0x20, 0x20)); break;
    case kPicAdmin: person(p, s, QColor(0x1F, 0x4E, 0x8C), QStringLiteral("A"), QColor(0xE0, 0x90, 0x10)); break;
    case kPicUser: person(p, s, QColor(0x3C, 0x8C, 0x3C), QString(), QColor()); break;
    case kPicPtzc: camera(p, s, true); break;
    default: camera(p, s, false); break;
    }
    return pm;
}

}  // namespace vsc::console
