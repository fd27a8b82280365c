#include "tests/tools/players/xwindows.h"

#include <cstdlib>
#include <cstring>

#include "tests/tools/players/xconnect.h"

namespace vsc::test {

XDisplay::XDisplay(const QByteArray& display) {
    m_conn = connectDisplay(display.constData(), &m_screen);
    if (!m_conn) return;
    xcb_composite_query_version_reply_t* v = xcb_composite_query_version_reply(
        m_conn, xcb_composite_query_version(m_conn, XCB_COMPOSITE_MAJOR_VERSION, XCB_COMPOSITE_MINOR_VERSION), nullptr);
    m_composite = v != nullptr;
    std::free(v);
}

XDisplay::~XDisplay() {
    if (m_conn) xcb_disconnect(m_conn);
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
    if (m_composite) xcb_composite_redirect_window(m_conn, w, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    xcb_map_window(m_conn, w);
    // A round trip: the window exists for other connections (the platform layer's) too.
    std::free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
    return w;
}

void XDisplay::destroy(xcb_window_t window) {
    xcb_destroy_window(m_conn, window);
    xcb_flush(m_conn);
}

QImage XDisplay::grab(xcb_window_t host) {
    const QSize s = size(host);
    if (s.isEmpty()) return {};
    xcb_drawable_t source = host;
    xcb_pixmap_t pixmap = XCB_NONE;
    if (m_composite) {
        pixmap = xcb_generate_id(m_conn);
        xcb_composite_name_window_pixmap(m_conn, host, pixmap);
        source = pixmap;
    }
    xcb_get_image_reply_t* r = xcb_get_image_reply(
        m_conn,
        xcb_get_image(m_conn, XCB_IMAGE_FORMAT_Z_PIXMAP, source, 0, 0, static_cast<uint16_t>(s.width()),
                      static_cast<uint16_t>(s.height()), ~0u),
        nullptr);
    if (pixmap != XCB_NONE) xcb_free_pixmap(m_conn, pixmap);
    QImage out;
    if (r) {
        const int bytes = xcb_get_image_data_length(r);
        if (r->depth >= 24 && bytes >= s.width() * s.height() * 4) {
            const QImage view(xcb_get_image_data(r), s.width(), s.height(), bytes / s.height(),
                              QImage::Format_RGB32);
            out = view.copy();
        }
        std::free(r);
    }
    xcb_flush(m_conn);
    return out;
}

}  // namespace vsc::test
