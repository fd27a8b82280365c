#pragma once
// Pictures of a top-level window of the test display, players embedded in it
// included, rendered off the screen (Composite) so that the windows of tests running
// at the same time cannot cover them.

#include <QByteArray>
#include <QImage>
#include <QRect>

#include <xcb/xcb.h>

namespace vsc::test {

class WindowGrabber {
public:
    explicit WindowGrabber(const QByteArray& display);
    ~WindowGrabber();
    WindowGrabber(const WindowGrabber&) = delete;
    WindowGrabber& operator=(const WindowGrabber&) = delete;

    bool isOpen() const { return m_conn != nullptr && m_composite; }
    // Keeps the window's picture (and its children's) off the screen from now on.
    void redirect(quint32 topLevel);
    // The area of the window (in its own coordinates).
    QImage grab(quint32 topLevel, const QRect& area);
    // The number of rectangles of the window's input region (0: the pointer goes
    // through it); -1 when it cannot be read.
    int inputRectangles(quint32 window);

private:
    xcb_connection_t* m_conn = nullptr;
    bool m_composite = false;
};

// The share of the picture's pixels that are within `tolerance` of the colour.
double shareNear(const QImage& image, QRgb colour, int tolerance = 6);

}  // namespace vsc::test
