#pragma once
// The grid of a camera wall page, without any window: names and tags of the cells,
// the matrix presets, the cell layout and the wheel-zoom arithmetic of a video panel.
//
// Cell n of page S (n = 1 ... columns x rows, counted row by row from the top left)
// has the tag S x 100 + n and the panel id "vp_" + S + n as two digits; its other
// controls are named by a prefix ("frame_", "lg_", "cp_", "tp_", "tbZom_", "tbCam_",
// "tbSav_", "tbStp_") followed by the panel id.

#include <QRect>
#include <QSize>
#include <QString>

namespace vsc::console {

inline constexpr int kMaxPages = 9;
inline constexpr int kMaxMatrix = 8;  // columns and rows each 1 ... 8

// "vp_" + S + NN, NN being n as two digits.
QString PanelIdOf(int page, int n);
// S x 100 + n.
inline int CellTagOf(int page, int n) { return page * 100 + n; }
// "vp_" + tag (the tag's digits are S followed by NN).
QString PanelIdOfTag(int tag);
// The page serial of a cell tag: its first three digits.
int PageOfTag(int tag);
// The tag of a panel id: the number after "vp_"; 0 when there is none.
int TagOfPanelId(const QString& panelId);

// The matrix of a preset button (its Tag is the number of cells): false for any
// other Tag. Preset 30 is 5 columns by 6 rows.
bool MatrixOfPreset(int cells, int* columns, int* rows);
// A spin's value bounded to 1 ... 8.
int ClampMatrixValue(int value);

// The cells of a page: their size and places in an area of the given size, with the
// gap margin between cells and around them.
class CellGrid {
public:
    CellGrid(QSize area, int columns, int rows, int margin);
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int count() const { return m_columns * m_rows; }
    // Trunc((area - (n + 1) x margin) / n); never below 0.
    int cellWidth() const { return m_width; }
    int cellHeight() const { return m_height; }
    // The bounds of cell n (1-based, row by row).
    QRect cell(int n) const;

private:
    int m_columns, m_rows, m_margin, m_width, m_height;
};

// Rounds half to even (as the design's Round does).
int RoundHalfEven(double value);

// One wheel step over a video panel of a cell (the panel may fill its cell or be
// zoomed: its own size and position, clipped by the cell).
struct WheelZoomInput {
    bool filling = true;  // the panel fills its cell
    QRect panel;          // its place in the cell (when filling: the area it fills)
    QSize base;           // the size it has when filling its cell
    QPoint mouse;         // the pointer in the cell's coordinates
    int delta = 0;        // the wheel delta (> 0 zooms in)
    int factor = 10;      // zFactor, per cent per step
};
struct WheelZoomResult {
    bool changed = false;  // false: nothing to do (a wheel-down on a filling panel)
    bool filling = false;  // the panel fills its cell again
    QRect panel;           // otherwise its new place and size in the cell
};
WheelZoomResult WheelZoomStep(const WheelZoomInput& in);

}  // namespace vsc::console
