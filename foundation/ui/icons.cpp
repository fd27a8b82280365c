/*
 * Draws the message-window pictures with QPainter into a transparent pixmap of size × size logical
 * pixels. The pixmap is scaled by the application's device pixel ratio. Every shape is placed as a
 * fraction of size, so one routine serves any size. The glyph helper centres a bold character in a
 * rectangle.
 */
#include "foundation/ui/icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

namespace vsc::ui {

QPixmap messageIcon(MessageIcon icon, int size) {
    // Without an application object the ratio is 1; at ratio 2 a size of 32 gives a 64 × 64 pixel
    // buffer still painted in 32-unit coordinates.
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(int(size * dpr), int(size * dpr));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // The 1-pixel inset keeps the 1.2-wide outline of the circles inside the pixmap.
    const QRectF box(1, 1, s - 2, s - 2);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // The character is 62% of the icon: size 32 gives a 19-pixel font.
    f.setPixelSize(int(s * 0.62));
    p.setFont(f);
    auto glyph = [&](const QString& text, const QRectF& r, const QColor& c) {
        p.setPen(c);
        p.drawText(r, Qt::AlignCenter, text);
    };
    switch (icon) {
    case MessageIcon::Warning: {
        QPolygonF tri;
        tri << QPointF(s / 2, 1) << QPointF(s - 1, s - 2) << QPointF(1, s - 2);
        p.setPen(QPen(QColor(0x9A, 0x6A, 0x00), 1.2));
        p.setBrush(QColor(0xFF, 0xC8, 0x1E));
        p.drawPolygon(tri);
        // The rectangle starts 22% down, lowering the mark's centre into the wider part of the
        // triangle: at size 32 it centres at 19.5 instead of 16.
        glyph(QStringLiteral("!"), QRectF(0, s * 0.22, s, s * 0.78), Qt::black);
        break;
    }
    case MessageIcon::Question:
        p.setPen(QPen(QColor(0x1E, 0x4E, 0x9A), 1.2));
        p.setBrush(QColor(0x3C, 0x7D, 0xD9));
        p.drawEllipse(box);
        glyph(QStringLiteral("?"), box, Qt::white);
        break;
    case MessageIcon::Information:
        p.setPen(QPen(QColor(0x1E, 0x4E, 0x9A), 1.2));
        p.setBrush(QColor(0x3C, 0x7D, 0xD9));
        p.drawEllipse(box);
        glyph(QStringLiteral("i"), box, Qt::white);
        break;
    case MessageIcon::Stop: {
        QPolygonF oct;
        // Corners at 22.5° plus multiples of 45° give flat edges at the top, bottom and sides, on
        // a radius of s/2 − 1.
        for (int i = 0; i < 8; ++i) {
            const qreal a = qDegreesToRadians(22.5 + 45.0 * i);
            oct << QPointF(s / 2 + (s / 2 - 1) * qCos(a), s / 2 + (s / 2 - 1) * qSin(a));
        }
        p.setPen(QPen(QColor(0x80, 0x10, 0x10), 1.2));
        p.setBrush(QColor(0xD9, 0x25, 0x25));
        p.drawPolygon(oct);
        // The bar is centred: 0.22 + 0.56/2 = 0.5 across and 0.42 + 0.16/2 = 0.5 down.
        p.fillRect(QRectF(s * 0.22, s * 0.42, s * 0.56, s * 0.16), Qt::white);
        break;
    }
    case MessageIcon::Check: {
        QPainterPath path;
        path.moveTo(s * 0.18, s * 0.52);
        path.lineTo(s * 0.42, s * 0.76);
        path.lineTo(s * 0.84, s * 0.26);
        p.setPen(QPen(QColor(0x1F, 0x8A, 0x2E), s * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
        break;
    }
    case MessageIcon::Cross:
        p.setPen(QPen(QColor(0xC0, 0x20, 0x20), s * 0.13, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.24, s * 0.24), QPointF(s * 0.76, s * 0.76));
        p.drawLine(QPointF(s * 0.76, s * 0.24), QPointF(s * 0.24, s * 0.76));
        break;
    }
    return pm;
}

}  // namespace vsc::ui
