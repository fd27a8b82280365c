/*
 * Opens its own X connection to a display and reads a top-level window's contents from its
 * Composite pixmap rather than from the screen, and uses the Shape extension to count a window's
 * input rectangles. The constructor records whether a Composite version reply came back. isOpen
 * needs both the connection and Composite, so redirect and grab do nothing without them, while
 * inputRectangles needs only the connection. The X server names a window pixmap only for a
 * redirected window, so redirect comes before grab. shareNear then measures how much of a grabbed
 * picture lies near one colour.
 */
#include "tests/console/wall/xgrab.h"

#include <xcb/composite.h>
#include <xcb/shape.h>

#include <cstdlib>

#include "tests/tools/players/xconnect.h"

namespace vsc::test {

WindowGrabber::WindowGrabber(const QByteArray& display) {
    m_conn = connectDisplay(display.constData());
    if (!m_conn) return;
    // Any reply counts as Composite being present, whatever version it reports. The reply is freed
    // at once.
    auto* v = xcb_composite_query_version_reply(
        m_conn, xcb_composite_query_version(m_conn, XCB_COMPOSITE_MAJOR_VERSION, XCB_COMPOSITE_MINOR_VERSION), nullptr);
    m_composite = v != nullptr;
    std::free(v);
}

WindowGrabber::~WindowGrabber() {
    if (m_conn) xcb_disconnect(m_conn);
}

void WindowGrabber::redirect(quint32 topLevel) {
    if (!isOpen()) return;
    xcb_composite_redirect_window(m_conn, topLevel, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    // Waiting for the input-focus reply forces a round trip, so the server has handled the
    // redirect before this returns. The reply itself is discarded.
    std::free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
}

QImage WindowGrabber::grab(quint32 topLevel, const QRect& area) {
    if (!isOpen() || area.isEmpty()) return {};
    // Each call names a fresh pixmap and frees it right after the read, so repeated grabs do not
    // pile up server pixmaps.
    const xcb_pixmap_t pixmap = xcb_generate_id(m_conn);
    xcb_composite_name_window_pixmap(m_conn, topLevel, pixmap);
    auto* r = xcb_get_image_reply(m_conn,
                                  xcb_get_image(m_conn, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, static_cast<int16_t>(area.x()),
                                                static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                                                static_cast<uint16_t>(area.height()), ~0u),
                                  nullptr);
    xcb_free_pixmap(m_conn, pixmap);
    QImage out;
    if (r) {
        const int bytes = xcb_get_image_data_length(r);
        // Only depth 24 or more with at least four bytes per pixel is accepted. The line stride
        // comes from the data length: a 100×50 area returning 20000 bytes gives 400 bytes per
        // line. copy() detaches the image from the reply buffer, which is freed next.
        if (r->depth >= 24 && bytes >= area.width() * area.height() * 4)
            out = QImage(xcb_get_image_data(r), area.width(), area.height(), bytes / area.height(), QImage::Format_RGB32)
                      .copy();
        std::free(r);
    }
    // The pixmap free has no reply, so the flush sends it now instead of leaving it queued.
    xcb_flush(m_conn);
    return out;
}

int WindowGrabber::inputRectangles(quint32 window) {
    // Returns -1 for a missing connection or a failed reply, which callers can tell apart from 0
    // rectangles.
    if (!m_conn) return -1;
    auto* r = xcb_shape_get_rectangles_reply(m_conn, xcb_shape_get_rectangles(m_conn, window, XCB_SHAPE_SK_INPUT),
                                             nullptr);
    if (!r) return -1;
    const int n = r->rectangles_len;
    std::free(r);
    return n;
}

double shareNear(const QImage& image, QRgb colour, int tolerance) {
    if (image.isNull()) return 0;
    qint64 n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Red, green and blue must each be within tolerance, and alpha is ignored. With colour
            // (10,20,30) and tolerance 6, the pixel (16,14,36) counts but (17,20,30) does not. A
            // null image returns 0 before any division.
            n += qAbs(qRed(p) - qRed(colour)) <= tolerance && qAbs(qGreen(p) - qGreen(colour)) <= tolerance &&
                 qAbs(qBlue(p) - qBlue(colour)) <= tolerance;
        }
    return double(n) / (double(image.width()) * image.height());
}

}  // namespace vsc::test
