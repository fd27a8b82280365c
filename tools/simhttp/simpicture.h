#pragma once
// The generated picture of a simulated camera: the camera's name, the wall clock, a
// frame counter, a mark that moves across the picture and a grid that follows the
// camera's pan-tilt-zoom position. Drawn straight into a YUV 4:2:0 frame so the
// simulator needs no font or display.

#include <QString>

#include <cstdint>

struct AVFrame;

namespace vsc::sim {

// Pan-tilt-zoom position of a simulated camera, moved by the "/cam/<cam>?pos=N" steps.
struct PtzState {
    int pan = 0;   // steps to the right (negative: left)
    int tilt = 0;  // steps down (negative: up)
    int zoom = 0;  // 0 ... maxZoom

    static constexpr int maxZoom = 10;
    // Applies one step (0 left, 1 right, 2 up, 3 down, 4 centre, 5 zoom in, 6 zoom out).
    // Answers false for a value outside 0 ... 6 (the state is then unchanged).
    bool apply(int step);
};

class SimPicture {
public:
    // Draws the picture of camera `camera` into `frame` (YUV420P or YUVJ420P, any even
    // size). msecsSinceEpoch gives the clock and the mark's place; frameNumber is shown.
    static void draw(AVFrame* frame, const QString& camera, qint64 msecsSinceEpoch,
                     qint64 frameNumber, const PtzState& ptz);

    // Width and height in pixels of `text` drawn with scale factor `scale`.
    static int textWidth(const QString& text, int scale);
    static int textHeight(int scale);
};

}  // namespace vsc::sim
