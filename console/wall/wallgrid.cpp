#include "console/wall/wallgrid.h"

#include <QtMath>

#include <cmath>

#include "foundation/text/textcodec.h"

namespace vsc::console {

QString PanelIdOf(int page, int n) { return QStringLiteral("vp_") + QString::number(page) + PadNumber(2, n); }

QString PanelIdOfTag(int tag) { return QStringLiteral("vp_") + QString::number(tag); }

int PageOfTag(int tag) { return QString::number(tag).left(3).toInt(); }

int TagOfPanelId(const QString& panelId) {
    if (!panelId.startsWith(QLatin1String("vp_"))) return 0;
    bool ok = false;
    const int tag = panelId.mid(3).toInt(&ok);
    return ok ? tag : 0;
}

bool MatrixOfPreset(int cells, int* columns, int* rows) {
    struct Preset {
        int cells, columns, rows;
    };
    static constexpr Preset kPresets[] = {{4, 2, 2},  {6, 3, 2},  {9, 3, 3},  {12, 4, 3}, {16, 4, 4}, {20, 5, 4},
                                          {25, 5, 5}, {30, 5, 6}, {36, 6, 6}, {42, 7, 6}, {49, 7, 7}, {56, 8, 7}};
    for (const Preset& p : kPresets) {
        if (p.cells != cells) continue;
        *columns = p.columns;
        *rows = p.rows;
        return true;
    }
    return false;
}

int ClampMatrixValue(int value) { return qBound(1, value, kMaxMatrix); }

CellGrid::CellGrid(QSize area, int columns, int rows, int margin)
    : m_columns(qMax(1, columns)), m_rows(qMax(1, rows)), m_margin(margin) {
    // Trunc of the quotient, as the layout computes it; a window too small for the
    // margins gives empty cells rather than negative sizes.
    m_width = qMax(0, int(std::trunc(double(area.width() - (m_columns + 1) * m_margin) / m_columns)));
    m_height = qMax(0, int(std::trunc(double(area.height() - (m_rows + 1) * m_margin) / m_rows)));
}

QRect CellGrid::cell(int n) const {
    const int r = (n - 1) / m_columns + 1;
    const int c = (n - 1) % m_columns + 1;
    return QRect(c * m_margin + (c - 1) * m_width, r * m_margin + (r - 1) * m_height, m_width, m_height);
}

int RoundHalfEven(double value) { return int(std::nearbyint(value)); }

WheelZoomResult WheelZoomStep(const WheelZoomInput& in) {
    WheelZoomResult out;
    const int dir = in.delta > 0 ? 1 : -1;
    const double z = in.factor;
    QRect p = in.panel;
    if (in.filling) {
        if (in.delta < 0) return out;  // a filling panel does not shrink
        p.setSize(in.base);
    }
    out.changed = true;
    const int newWidth = p.width() + RoundHalfEven(z / 100.0 * p.width() * dir);
    const int newHeight = p.height() + RoundHalfEven(z / 100.0 * p.height() * dir);
    if (newWidth < in.base.width() || newHeight < in.base.height()) {
        out.filling = true;
        out.panel = QRect(QPoint(0, 0), in.base);
        return out;
    }
    // The point under the pointer keeps its place (with the design's small correction).
    const int dx = in.mouse.x(), dy = in.mouse.y();
    // The pointer in the panel's own coordinates (|left| + dx for a panel left of
    // the cell's edge, as a zoomed panel is).
    const int ax = dx - p.left();
    const int ay = dy - p.top();
    const int px = RoundHalfEven(ax + z / 100.0 * ax * dir);
    const int py = RoundHalfEven(ay + z / 100.0 * ay * dir);
    const qint64 zi = in.factor;
    const int left = RoundHalfEven(double(dir * px * zi) / 900.0) + dx - px;
    const int top = RoundHalfEven(double(dir * py * zi) / 900.0) + dy - py;
    out.panel = QRect(left, top, newWidth, newHeight);
    return out;
}

}  // namespace vsc::console
