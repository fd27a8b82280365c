#include "tests/tools/players/xwindows.h"

#include <QList>

#include <cstdlib>
#include <cstring>

namespace vsc::test {

XDisplay::XDisplay(const QByteArray& display) {
    int screenNumber = 0;
    m_conn = xcb_connect(display.constData(), &screenNumber);
    if (xcb_connection_has_error(m_conn)) {
        xcb_disconnect(m_conn);
        m_conn = nullptr;
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_conn));
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    m_screen = it.data;
}

XDisplay::~XDisplay() {
    if (m_conn) xcb_disconnect(m_conn);
}

xcb_atom_t XDisplay::atom(const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        m_conn, xcb_intern_atom(m_conn, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

QByteArray XDisplay::property(xcb_window_t window, xcb_atom_t prop, xcb_atom_t type) {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(m_conn, xcb_get_property(m_conn, 0, window, prop, type, 0, 4096), nullptr);
    QByteArray out;
    if (r) {
        out = QByteArray(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        std::free(r);
    }
    return out;
}

QString XDisplay::title(xcb_window_t window) {
    const QByteArray net = property(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
    if (!net.isEmpty()) return QString::fromUtf8(net);
    return QString::fromLatin1(property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
}

qint64 XDisplay::pidOf(xcb_window_t window) {
    const QByteArray v = property(window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    if (v.size() < 4) return 0;
    uint32_t pid = 0;
    std::memcpy(&pid, v.constData(), 4);
    return pid;
}

void XDisplay::collect(xcb_window_t parent, QList<xcb_window_t>& out) {
    xcb_query_tree_reply_t* r = xcb_query_tree_reply(m_conn, xcb_query_tree(m_conn, parent), nullptr);
    if (!r) return;
    const xcb_window_t* children = xcb_query_tree_children(r);
    const int n = xcb_query_tree_children_length(r);
    for (int i = 0; i < n; ++i) {
        out.append(children[i]);
        collect(children[i], out);
    }
    std::free(r);
}

xcb_window_t XDisplay::findByTitlePart(const QString& part, qint64 pid) {
    if (!m_conn) return XCB_WINDOW_NONE;
    QList<xcb_window_t> all;
    collect(m_screen->root, all);
    xcb_window_t fallback = XCB_WINDOW_NONE;
    for (xcb_window_t w : all) {
        if (!title(w).contains(part)) continue;
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(m_conn, xcb_get_window_attributes(m_conn, w), nullptr);
        const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        if (viewable && (pid == 0 || pidOf(w) == pid)) return w;
        if (fallback == XCB_WINDOW_NONE && (pid == 0 || pidOf(w) == pid)) fallback = w;
    }
    return fallback;
}

QSize XDisplay::size(xcb_window_t window) {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(m_conn, xcb_get_geometry(m_conn, window), nullptr);
    QSize s;
    if (g) s = QSize(g->width, g->height);
    std::free(g);
    return s;
}

QSize XDisplay::screenSize() const {
    return m_screen ? QSize(m_screen->width_in_pixels, m_screen->height_in_pixels) : QSize();
}

xcb_window_t XDisplay::createHost(const QRect& geometry) {
    const xcb_window_t w = xcb_generate_id(m_conn);
    const uint32_t values[] = {m_screen->black_pixel};
    xcb_create_window(m_conn, XCB_COPY_FROM_PARENT, w, m_screen->root, static_cast<int16_t>(geometry.x()),
                      static_cast<int16_t>(geometry.y()), static_cast<uint16_t>(geometry.width()),
                      static_cast<uint16_t>(geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      m_screen->root_visual, XCB_CW_BACK_PIXEL, values);
    xcb_map_window(m_conn, w);
    xcb_flush(m_conn);
    return w;
}

void XDisplay::destroy(xcb_window_t window) {
    xcb_destroy_window(m_conn, window);
    xcb_flush(m_conn);
}

void XDisplay::embed(xcb_window_t window, xcb_window_t parent, QSize s) {
    xcb_reparent_window(m_conn, window, parent, 0, 0);
    const uint32_t values[] = {0, 0, static_cast<uint32_t>(s.width()), static_cast<uint32_t>(s.height())};
    xcb_configure_window(m_conn, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_map_window(m_conn, window);
    xcb_flush(m_conn);
}

void XDisplay::raise(xcb_window_t window) {
    const uint32_t values[] = {XCB_STACK_MODE_ABOVE};
    xcb_configure_window(m_conn, window, XCB_CONFIG_WINDOW_STACK_MODE, values);
    xcb_flush(m_conn);
}

QImage XDisplay::grab(xcb_window_t window) {
    const QSize s = size(window);
    if (s.isEmpty()) return {};
    xcb_get_image_reply_t* r = xcb_get_image_reply(
        m_conn,
        xcb_get_image(m_conn, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<uint16_t>(s.width()),
                      static_cast<uint16_t>(s.height()), ~0u),
        nullptr);
    if (!r) return {};
    QImage out;
    const int bytes = xcb_get_image_data_length(r);
    if (r->depth >= 24 && bytes >= s.width() * s.height() * 4) {
        const QImage view(xcb_get_image_data(r), s.width(), s.height(), bytes / s.height(), QImage::Format_RGB32);
        out = view.copy();
    }
    std::free(r);
    return out;
}

void XDisplay::requestClose(xcb_window_t window) {
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window;
    ev.type = atom("WM_PROTOCOLS");
    ev.data.data32[0] = atom("WM_DELETE_WINDOW");
    ev.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_conn, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    xcb_flush(m_conn);
}

}  // namespace vsc::test
