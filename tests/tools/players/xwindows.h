#pragma once
// A small xcb helper for the player tests: finds a top-level window by a part of its
// title (Xvfb runs no window manager, so the window tree is walked from the root),
// embeds it into a host window of the test, grabs its picture and asks it to close
// with WM_DELETE_WINDOW, as the console does.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

namespace vsc::test {

class XDisplay {
public:
    explicit XDisplay(const QByteArray& display);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool isOpen() const { return m_conn != nullptr; }

    // The window whose title contains `part`; among several, a viewable one of process
    // `pid` (0: any) comes first. XCB_WINDOW_NONE when there is none.
    xcb_window_t findByTitlePart(const QString& part, qint64 pid = 0);
    QString title(xcb_window_t window);
    qint64 pidOf(xcb_window_t window);
    QSize size(xcb_window_t window);
    QSize screenSize() const;

    // A plain mapped window of the test to embed players into.
    xcb_window_t createHost(const QRect& geometry);
    void destroy(xcb_window_t window);
    // Moves `window` into `parent` at (0, 0) with the given size and shows it.
    void embed(xcb_window_t window, xcb_window_t parent, QSize size);
    void raise(xcb_window_t window);
    // The window's picture as it is on the screen.
    QImage grab(xcb_window_t window);
    // Sends WM_PROTOCOLS / WM_DELETE_WINDOW.
    void requestClose(xcb_window_t window);

private:
    xcb_atom_t atom(const char* name);
    QByteArray property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type);
    void collect(xcb_window_t parent, QList<xcb_window_t>& out);

    xcb_connection_t* m_conn = nullptr;
    xcb_screen_t* m_screen = nullptr;
};

}  // namespace vsc::test
