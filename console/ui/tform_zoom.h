#pragma once
// The zoom window: one cell's player shown large. It takes the player window from
// the cell's video panel when shown (almost the whole screen, never below a client
// area of 640 x 480), grows and shrinks with the wheel, closes with Esc, and gives the
// player back to its panel when it closes (or, should the panel be gone, closes it).

#include <QDialog>

#include "foundation/platform/platform.h"

namespace vsc::console {

class WallPart;

class TForm_Zoom : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize kMinimumClient{640, 480};

    TForm_Zoom(WallPart& wall, QWidget* parent = nullptr);

    WindowId vhandle = 0;  // the player window shown
    int pnlId = 0;         // the tag of the cell it came from

    void FormResize();
    void ZoomMouseWheel(int delta);

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();
    WallPart& m_wall;
    bool m_shown = false;
    bool m_returned = false;
};

}  // namespace vsc::console
