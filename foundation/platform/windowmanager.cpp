#include "foundation/platform/windowmanager.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace vsc {

namespace {

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return atom;
}

// The window named by the window's _NET_SUPPORTING_WM_CHECK, or 0.
xcb_window_t supportingWindow(xcb_connection_t* c, xcb_window_t w, xcb_atom_t check) {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t out = 0;
    if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4)
        out = *static_cast<const xcb_window_t*>(xcb_get_property_value(r));
    std::free(r);
    return out;
}

// Qt's own connection to the display, or null where the application is not on X11.
xcb_connection_t* qtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

}  // namespace

bool WindowManagerRunning() {
    xcb_connection_t* c = qtConnection();
    if (!c) return true;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return true;
    const xcb_atom_t check = internAtom(c, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE) return false;  // no client ever named it
    // The manager's own window names itself; a stale property left by a manager that
    // has ended names a window that is gone (or another one).
    const xcb_window_t wm = supportingWindow(c, screen->root, check);
    return wm != 0 && supportingWindow(c, wm, check) == wm;
}

std::optional<bool> KeysGoNowhere() {
    xcb_connection_t* c = qtConnection();
    if (!c) return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    if (!screen || !f) {
        std::free(f);
        return std::nullopt;
    }
    const xcb_window_t focus = f->focus;
    std::free(f);
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == screen->root) return true;
    // The error of a window that is gone is taken here, not left to Qt's event queue.
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, focus), &error);
    const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    std::free(error);
    return !viewable;
}

std::optional<QList<WId>> StackingOrder() {
    xcb_connection_t* c = qtConnection();
    if (!c) return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, screen->root), &error);
    std::free(error);
    if (!tree) return std::nullopt;
    QList<WId> out;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int n = xcb_query_tree_children_length(tree);
    out.reserve(n);
    for (int i = 0; i < n; ++i) out.append(WId(children[i]));
    std::free(tree);
    return out;
}

}  // namespace vsc
