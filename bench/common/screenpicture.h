#pragma once
// What a window shows, for the wall benchmarks: pixels read with xcb_get_image on the
// benchmark's own X display (scripts/bench starts one). Every top-level window is
// redirected (Composite), so a window's pixels are its own: never those another
// window left on the screen before it, even right after it was mapped there.
// A cell shows its picture once its video panel is neither the waiting colour (the
// panel's empty colour and a player's picture before its first frame are that colour
// in the benchmarks) nor black (a window not painted yet).

#include <QByteArray>
#include <QRect>
#include <QRgb>
#include <QWidget>

#include <xcb/composite.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace vsc::bench {

// The colour of an empty panel and of a player waiting for its first frame.
inline constexpr QRgb kWaitingColour = qRgb(0x20, 0x20, 0x20);

class ScreenPicture {
public:
    explicit ScreenPicture(const QByteArray& display) : m_conn(xcb_connect(display.constData(), nullptr)) {
        if (xcb_connection_has_error(m_conn)) return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
        std::free(xcb_composite_query_version_reply(m_conn, xcb_composite_query_version(m_conn, 0, 4), nullptr));
        xcb_composite_redirect_subwindows(m_conn, root, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        std::free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));  // done
    }
    ~ScreenPicture() { xcb_disconnect(m_conn); }
    ScreenPicture(const ScreenPicture&) = delete;
    ScreenPicture& operator=(const ScreenPicture&) = delete;

    // The share of the area's pixels (of the top-level window, in its coordinates)
    // within tolerance of colour, read on three rows: at a quarter, a half and three
    // quarters of its height. 1 when it cannot be read.
    double shareNear(quint32 window, const QRect& area, QRgb colour, int tolerance = 6) {
        if (xcb_connection_has_error(m_conn) || area.isEmpty()) return 1;
        qint64 near = 0, all = 0;
        for (const int y : {area.top() + area.height() / 4, area.center().y(), area.top() + 3 * area.height() / 4}) {
            auto* r = xcb_get_image_reply(
                m_conn,
                xcb_get_image(m_conn, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(area.x()),
                              static_cast<int16_t>(y), static_cast<uint16_t>(area.width()), 1, ~0u),
                nullptr);
            if (!r) return 1;
            const auto* px = reinterpret_cast<const quint32*>(xcb_get_image_data(r));
            const int n = r->depth >= 24 ? xcb_get_image_data_length(r) / 4 : 0;
            for (int i = 0; i < n && i < area.width(); ++i) {
                const QRgb p = px[i];
                near += qAbs(qRed(p) - qRed(colour)) <= tolerance && qAbs(qGreen(p) - qGreen(colour)) <= tolerance &&
                        qAbs(qBlue(p) - qBlue(colour)) <= tolerance;
                ++all;
            }
            std::free(r);
        }
        return all ? double(near) / double(all) : 1;
    }

    // The panel shows a picture: less than half of it is the waiting colour, and less
    // than half of it black.
    bool showsPicture(QWidget* panel) {
        if (!panel || !panel->isVisible()) return false;
        QWidget* top = panel->window();
        const QRect area(panel->mapTo(top, QPoint(0, 0)), panel->size());
        const auto window = static_cast<quint32>(top->winId());
        return shareNear(window, area, kWaitingColour) < 0.5 && shareNear(window, area, qRgb(0, 0, 0)) < 0.5;
    }

private:
    xcb_connection_t* m_conn;
};

}  // namespace vsc::bench
