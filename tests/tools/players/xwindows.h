#pragma once
// What the player tests need beyond the platform layer's window operations: a host
// window to embed a player into, and a grab of its picture.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

#include <xcb/composite.h>
#include <xcb/xcb.h>

namespace vsc::test {

class XDisplay {
public:
    explicit XDisplay(const QByteArray& display);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool isOpen() const { return m_conn != nullptr; }

    QSize size(xcb_window_t window);
    QSize screenSize() const;

    // A plain mapped window of the test to embed players into.
    xcb_window_t createHost(const QRect& geometry);
    void destroy(xcb_window_t window);
    // The picture of a host window (and so of the player embedded in it). Hosts are
    // rendered off the screen as well (Composite), so windows of other tests running at
    // the same time cannot cover the picture.
    QImage grab(xcb_window_t host);

private:
    xcb_connection_t* m_conn = nullptr;
    xcb_screen_t* m_screen = nullptr;
    bool m_composite = false;
};

}  // namespace vsc::test
