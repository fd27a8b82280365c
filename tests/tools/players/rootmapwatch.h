#pragma once
// Records every window mapped as a child of the root window (a window of its own on the
// screen, not inside another) from the moment it is made: MapNotify of the root's
// substructure, on a connection of its own.

#include <QHash>
#include <QList>

#include <xcb/xcb.h>

#include <cstdlib>

#include "tests/tools/players/xconnect.h"

namespace vsc::test {

class RootMapWatch {
public:
    explicit RootMapWatch(const char* display) {
        xcb_screen_t* screen = nullptr;
        m_conn = connectDisplay(display, &screen);
        if (!m_conn) return;
        m_root = screen->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_conn, m_root, XCB_CW_EVENT_MASK, &mask);
        sync();
    }
    ~RootMapWatch() {
        if (m_conn) xcb_disconnect(m_conn);
    }
    RootMapWatch(const RootMapWatch&) = delete;
    RootMapWatch& operator=(const RootMapWatch&) = delete;

    bool isOpen() const { return m_conn != nullptr; }

    // The windows mapped as children of the root so far (every one, oldest first).
    QList<xcb_window_t> mapped() {
        pump();
        QList<xcb_window_t> out;
        for (const Mapping& m : m_mapped) out << m.window;
        return out;
    }
    // How many times a window of this id has been made as a child of the root so far.
    // A window id is used again once its window is gone (another client may get the
    // same range of ids), so a window is told from a later one by its id and this count.
    int generation(xcb_window_t window) {
        pump();
        return m_generation.value(window);
    }
    // Whether the window of this id and generation was ever mapped as a child of the root.
    bool wasMapped(xcb_window_t window, int generationOfWindow) {
        pump();
        for (const Mapping& m : m_mapped)
            if (m.window == window && m.generation == generationOfWindow) return true;
        return false;
    }

private:
    struct Mapping {
        xcb_window_t window;
        int generation;
    };
    void sync() { std::free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr)); }
    // Takes in every event so far (every request made before this call has been reported).
    void pump() {
        if (!m_conn) return;
        sync();
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_conn)) {
            const uint8_t type = e->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY) {
                const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
                if (m->event == m_root) m_mapped.append({m->window, m_generation.value(m->window)});
            } else if (type == XCB_CREATE_NOTIFY) {
                const auto* c = reinterpret_cast<xcb_create_notify_event_t*>(e);
                if (c->parent == m_root) ++m_generation[c->window];
            }
            std::free(e);
        }
    }

    xcb_connection_t* m_conn = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    QList<Mapping> m_mapped;
    QHash<xcb_window_t, int> m_generation;
};

}  // namespace vsc::test
