#pragma once
// A test's own connection to an X display.

#include <xcb/xcb.h>

namespace vsc::test {

// Connects to the display, its default screen in *screen when asked; null when the
// display cannot be opened.
inline xcb_connection_t* connectDisplay(const char* display, xcb_screen_t** screen = nullptr) {
    int screenNumber = 0;
    xcb_connection_t* conn = xcb_connect(display, &screenNumber);
    if (xcb_connection_has_error(conn)) {
        xcb_disconnect(conn);
        return nullptr;
    }
    if (screen) {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
        for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
        *screen = it.data;
    }
    return conn;
}

}  // namespace vsc::test
