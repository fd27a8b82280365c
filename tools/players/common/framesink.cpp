/*
 * Works out where a picture is drawn in an area and gives the text shown on a refusal; Stretch
 * fills the whole area.
 */
#include "tools/players/common/framesink.h"

namespace vsc::players {

QRect fitRect(QSize image, QSize area, FitMode mode) {
    if (image.isEmpty() || area.isEmpty()) return {};
    if (mode == FitMode::Stretch) return QRect(QPoint(0, 0), area);
    const QSize s = image.scaled(area, Qt::KeepAspectRatio);
    // The aspect-kept size is centred with integer halves: 640x360 in a 640x480 area gives the
    // rectangle at (0, 60).
    return QRect(QPoint((area.width() - s.width()) / 2, (area.height() - s.height()) / 2), s);
}

QString refusedText() { return QStringLiteral("دسترسی به تصویر رد شد"); }

}  // namespace vsc::players
