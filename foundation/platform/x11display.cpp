/*
 * Wraps a private XCB connection to an X display and implements the window, panel and keyboard
 * queries the platform layer needs. The constructor connects and picks the root of the display's
 * screen. isOpen guards every method, so a failed connection makes them answer 0, empty or false.
 * Atoms are cached in m_atoms, and XKB is enabled once through useXkb. drain discards queued
 * errors of unchecked requests around window walks. Requests whose outcome matters go through
 * checked, which waits for the server's verdict. The batch title search sends whole groups of
 * requests before reading any replies, to save round trips.
 */
#include "foundation/platform/x11display.h"

#include <xcb/xcb.h>
// xkb.h names a member "explicit", a C++ keyword.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/platform/keyboardlayout.h"

namespace vsc {

namespace {

// Lets unique_ptr release XCB replies and errors, which the library allocates with malloc.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// Titles are read up to this many characters, as the console always did.
constexpr int kMaxTitle = 255;
// Only the first characters of the searched text count.
constexpr int kTitlePart = 50;

// Blocks until the server has handled the request; true when it reported no error. Any error is
// freed by the Reply.
bool checked(xcb_connection_t* c, xcb_void_cookie_t cookie) {
    Reply<xcb_generic_error_t> err(xcb_request_check(c, cookie));
    return !err;
}

}  // namespace

// xcb_connect reports the screen number of the display name in screenNo, and the loop steps that
// many screens forward. m_root is set only when that screen exists, and isOpen requires it.
X11Display::X11Display(const QByteArray& displayName) {
    int screenNo = 0;
    m_conn = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNo);
    if (!m_conn || xcb_connection_has_error(m_conn)) return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_conn));
    for (int i = 0; i < screenNo && it.rem; ++i) xcb_screen_next(&it);
    if (it.rem) m_root = it.data->root;
}

// xcb_connect returns a connection object even when connecting fails, and that object still has to
// be disconnected to be freed.
X11Display::~X11Display() {
    if (m_conn) xcb_disconnect(m_conn);
}

// All three conditions must hold; a connection without a found root counts as closed.
bool X11Display::isOpen() const { return m_conn && !xcb_connection_has_error(m_conn) && m_root != 0; }

void X11Display::drain() {
    // Errors of requests whose replies were asked for without a check (a window that
    // vanished during a walk) land in the event queue; nothing else does, since this
    // connection selects no events.
    if (!isOpen()) return;
    while (xcb_generic_event_t* ev = xcb_poll_for_event(m_conn)) std::free(ev);
}

// A round trip: once the focus reply arrives, every earlier request has been processed, so their
// errors are already queued for drain to remove.
void X11Display::sync() {
    if (!isOpen()) return;
    Reply<xcb_get_input_focus_reply_t> r(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
    drain();
}

// only_if_exists is 0, so the server creates a missing atom. Only a failed reply gives NONE, which
// is not cached, so a later call asks again.
quint32 X11Display::atom(const char* name) {
    const QByteArray key(name);
    const auto it = m_atoms.find(key);
    if (it != m_atoms.end()) return it->second;
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(m_conn, xcb_intern_atom(m_conn, 0, static_cast<uint16_t>(key.size()), name), nullptr));
    const quint32 a = r ? r->atom : quint32(XCB_ATOM_NONE);
    if (a != XCB_ATOM_NONE) m_atoms[key] = a;
    return a;
}

// Both property requests are sent before either reply is awaited. _NET_WM_NAME wins when it has
// data, and WM_NAME is the fallback. Only 8-bit data counts: UTF8_STRING is decoded as UTF-8 and
// any other type as Latin-1, then cut to kMaxTitle characters. The length 1024 is counted in
// 32-bit units, so up to 4096 bytes are read.
QString X11Display::readTitle(quint32 window) {
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    const xcb_get_property_cookie_t netName =
        xcb_get_property(m_conn, 0, window, atom("_NET_WM_NAME"), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
    const xcb_get_property_cookie_t wmName =
        xcb_get_property(m_conn, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
    Reply<xcb_get_property_reply_t> a(xcb_get_property_reply(m_conn, netName, nullptr));
    Reply<xcb_get_property_reply_t> b(xcb_get_property_reply(m_conn, wmName, nullptr));
    for (const auto* r : {a.get(), b.get()}) {
        if (!r || r->format != 8) continue;
        const int len = xcb_get_property_value_length(r);  // bytes
        if (len <= 0) continue;
        const char* data = static_cast<const char*>(xcb_get_property_value(r));
        const QString t = r->type == utf8 ? QString::fromUtf8(data, len) : QString::fromLatin1(data, len);
        return t.left(kMaxTitle);
    }
    return {};
}

QString X11Display::title(WindowId window) {
    if (!isOpen() || window == 0) return {};
    return readTitle(static_cast<quint32>(window));
}

// _NET_WM_PID is one 32-bit CARDINAL; a missing, short or differently formatted property gives 0.
qint64 X11Display::pid(WindowId window) {
    if (!isOpen() || window == 0) return 0;
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        m_conn,
        xcb_get_property(m_conn, 0, static_cast<quint32>(window), atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 4) return 0;
    return *static_cast<const quint32*>(xcb_get_property_value(r.get()));
}

bool X11Display::viewable(WindowId window) {
    if (!isOpen() || window == 0) return false;
    Reply<xcb_get_window_attributes_reply_t> r(xcb_get_window_attributes_reply(
        m_conn, xcb_get_window_attributes(m_conn, static_cast<quint32>(window)), nullptr));
    return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Ids above 32 bits cannot name an X window. The queue is drained first, and only the presence of
// an attributes reply decides the answer.
bool X11Display::exists(WindowId window) {
    if (!isOpen() || window == 0 || window > 0xFFFFFFFFull) return false;
    drain();
    Reply<xcb_get_window_attributes_reply_t> r(xcb_get_window_attributes_reply(
        m_conn, xcb_get_window_attributes(m_conn, static_cast<quint32>(window)), nullptr));
    return r != nullptr;
}

// The position is relative to the parent window; a failed reply gives an empty QRect.
QRect X11Display::geometry(WindowId window) {
    if (!isOpen() || window == 0) return {};
    Reply<xcb_get_geometry_reply_t> r(
        xcb_get_geometry_reply(m_conn, xcb_get_geometry(m_conn, static_cast<quint32>(window)), nullptr));
    if (!r) return {};
    return QRect(r->x, r->y, r->width, r->height);
}

// The root has no parent, so its query gives 0, which ends walks up the tree.
WindowId X11Display::parentOf(WindowId window) {
    if (!isOpen() || window == 0) return 0;
    Reply<xcb_query_tree_reply_t> r(
        xcb_query_tree_reply(m_conn, xcb_query_tree(m_conn, static_cast<quint32>(window)), nullptr));
    return r ? r->parent : 0;
}

// Only the first kTitlePart characters of text are searched for. Each match scores 1 when viewable
// plus 2 when it belongs to pid, and only a strictly higher score replaces the best, so ties keep
// the topmost window. E.g. a hidden window of pid (2) beats a viewable window of another process
// (1), and a viewable window of pid (3) beats both.
WindowId X11Display::findWindowByTitlePart(const QString& text, qint64 pid) {
    const QString part = text.left(kTitlePart);
    if (!isOpen() || part.isEmpty()) return 0;
    drain();
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(m_conn, xcb_query_tree(m_conn, m_root), nullptr));
    if (!tree) return 0;
    const xcb_window_t* kids = xcb_query_tree_children(tree.get());
    const int n = xcb_query_tree_children_length(tree.get());

    // Top-level windows, topmost first (the tree lists them bottom to top). A root
    // child without a title may be a window manager's frame: its children count.
    std::vector<xcb_window_t> order;
    for (int i = n - 1; i >= 0; --i) {
        const QString t = readTitle(kids[i]);
        if (!t.isEmpty()) {
            order.push_back(kids[i]);
            continue;
        }
        // For an untitled root child, its own children are taken instead, topmost first and one
        // level deep only; a child whose tree cannot be read adds nothing.
        Reply<xcb_query_tree_reply_t> sub(xcb_query_tree_reply(m_conn, xcb_query_tree(m_conn, kids[i]), nullptr));
        if (!sub) continue;
        const xcb_window_t* sk = xcb_query_tree_children(sub.get());
        for (int j = xcb_query_tree_children_length(sub.get()) - 1; j >= 0; --j) order.push_back(sk[j]);
    }

    WindowId best = 0;
    int bestScore = -1;
    for (const xcb_window_t w : order) {
        // Titles are read again here, one round trip per window, including the windows already
        // read in the first pass.
        if (!readTitle(w).contains(part)) continue;
        int score = 0;
        if (viewable(w)) score += 1;
        if (pid > 0 && this->pid(w) == pid) score += 2;
        if (score > bestScore) {
            best = w;
            bestScore = score;
        }
    }
    return best;
}

// Runs the same search as findWindowByTitlePart for many texts with few round trips. The root
// children, their titles, the children of untitled ones and their titles, and the attributes and
// pids of matched windows are each requested as one batch before the replies are read. out has one
// slot per text, and a slot stays 0 when its text is empty or matches nothing.
QList<WindowId> X11Display::findWindowsByTitleParts(const QStringList& texts, const QList<qint64>& pids) {
    QList<WindowId> out(texts.size(), 0);
    if (!isOpen() || texts.isEmpty()) return out;
    drain();
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    const xcb_atom_t netName = atom("_NET_WM_NAME");
    const xcb_atom_t netPid = atom("_NET_WM_PID");
    // The titles of many windows: every request sent, then the replies read.
    const auto titlesOf = [&](const std::vector<xcb_window_t>& windows) {
        std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> cookies;
        cookies.reserve(windows.size());
        for (const xcb_window_t w : windows)
            cookies.emplace_back(xcb_get_property(m_conn, 0, w, netName, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                                 xcb_get_property(m_conn, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024));
        std::vector<QString> titles(windows.size());
        for (size_t i = 0; i < windows.size(); ++i) {
            Reply<xcb_get_property_reply_t> a(xcb_get_property_reply(m_conn, cookies[i].first, nullptr));
            Reply<xcb_get_property_reply_t> b(xcb_get_property_reply(m_conn, cookies[i].second, nullptr));
            for (const auto* r : {a.get(), b.get()}) {
                if (!r || r->format != 8) continue;
                const int len = xcb_get_property_value_length(r);
                if (len <= 0) continue;
                const char* data = static_cast<const char*>(xcb_get_property_value(r));
                titles[i] = (r->type == utf8 ? QString::fromUtf8(data, len) : QString::fromLatin1(data, len)).left(kMaxTitle);
                break;
            }
        }
        return titles;
    };

    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(m_conn, xcb_query_tree(m_conn, m_root), nullptr));
    if (!tree) return out;
    const xcb_window_t* kids = xcb_query_tree_children(tree.get());
    const int n = xcb_query_tree_children_length(tree.get());
    std::vector<xcb_window_t> top;  // topmost first
    for (int i = n - 1; i >= 0; --i) top.push_back(kids[i]);
    const std::vector<QString> topTitles = titlesOf(top);
    // A root child without a title may be a window manager's frame: its children count.
    std::vector<xcb_query_tree_cookie_t> frames;
    for (size_t i = 0; i < top.size(); ++i)
        if (topTitles[i].isEmpty()) frames.push_back(xcb_query_tree(m_conn, top[i]));
    std::vector<xcb_window_t> order;
    std::vector<QString> titles;
    std::vector<xcb_window_t> framed;
    size_t f = 0;
    // Each entry records where one frame's children start in order and how many there are. framed
    // lists those children in the same order, so k walks the batch-fetched titles in step with the
    // ranges.
    std::vector<std::pair<size_t, size_t>> frameRanges;  // (index in order, count) filled below
    for (size_t i = 0; i < top.size(); ++i) {
        if (!topTitles[i].isEmpty()) {
            order.push_back(top[i]);
            titles.push_back(topTitles[i]);
            continue;
        }
        Reply<xcb_query_tree_reply_t> sub(xcb_query_tree_reply(m_conn, frames[f++], nullptr));
        if (!sub) continue;
        const xcb_window_t* sk = xcb_query_tree_children(sub.get());
        const size_t start = order.size();
        for (int j = xcb_query_tree_children_length(sub.get()) - 1; j >= 0; --j) {
            order.push_back(sk[j]);
            titles.emplace_back();
            framed.push_back(sk[j]);
        }
        frameRanges.emplace_back(start, order.size() - start);
    }
    if (!framed.empty()) {
        const std::vector<QString> inner = titlesOf(framed);
        size_t k = 0;
        for (const auto& [start, count] : frameRanges)
            for (size_t j = 0; j < count; ++j) titles[start + j] = inner[k++];
    }

    // The candidates of every text, then their state and process, asked for together.
    std::vector<std::vector<size_t>> matches(size_t(texts.size()));
    // Marks the windows that some text matched, so attributes and pids are fetched only for those.
    std::vector<char> wanted(order.size(), 0);
    for (qsizetype t = 0; t < texts.size(); ++t) {
        const QString part = texts[t].left(kTitlePart);
        if (part.isEmpty()) continue;
        for (size_t i = 0; i < order.size(); ++i)
            if (titles[i].contains(part)) {
                matches[size_t(t)].push_back(i);
                wanted[i] = 1;
            }
    }
    // Cookies of windows that are not wanted stay default-constructed and are never read.
    std::vector<xcb_get_window_attributes_cookie_t> attrCookies(order.size());
    std::vector<xcb_get_property_cookie_t> pidCookies(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        if (!wanted[i]) continue;
        attrCookies[i] = xcb_get_window_attributes(m_conn, order[i]);
        pidCookies[i] = xcb_get_property(m_conn, 0, order[i], netPid, XCB_ATOM_CARDINAL, 0, 1);
    }
    std::vector<char> isViewable(order.size(), 0);
    std::vector<qint64> ownerPid(order.size(), 0);
    for (size_t i = 0; i < order.size(); ++i) {
        if (!wanted[i]) continue;
        Reply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(m_conn, attrCookies[i], nullptr));
        isViewable[i] = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        Reply<xcb_get_property_reply_t> p(xcb_get_property_reply(m_conn, pidCookies[i], nullptr));
        if (p && p->format == 32 && xcb_get_property_value_length(p.get()) >= 4)
            ownerPid[i] = *static_cast<const quint32*>(xcb_get_property_value(p.get()));
    }
    // Same scoring as findWindowByTitlePart: viewable adds 1 and a matching pid adds 2. A tie
    // keeps the earlier, topmost match.
    for (qsizetype t = 0; t < texts.size(); ++t) {
        const qint64 pid = pids.value(t, 0);
        int bestScore = -1;
        for (const size_t i : matches[size_t(t)]) {
            const int score = (isViewable[i] ? 1 : 0) + (pid > 0 && ownerPid[i] == pid ? 2 : 0);
            if (score > bestScore) {
                out[t] = order[i];
                bestScore = score;
            }
        }
    }
    // Clears errors left by windows that vanished during the walk.
    drain();
    return out;
}

// A checked request, so false means the server refused it, for example for a window that no longer
// exists.
bool X11Display::setParent(WindowId window, WindowId parent) {
    if (!isOpen() || window == 0 || parent == 0) return false;
    return checked(m_conn, xcb_reparent_window_checked(m_conn, static_cast<quint32>(window),
                                                       static_cast<quint32>(parent), 0, 0));
}

bool X11Display::show(WindowId window, bool visible) {
    if (!isOpen() || window == 0) return false;
    const auto w = static_cast<quint32>(window);
    return checked(m_conn, visible ? xcb_map_window_checked(m_conn, w) : xcb_unmap_window_checked(m_conn, w));
}

bool X11Display::removeFrame(WindowId window) {
    if (!isOpen() || window == 0) return false;
    // Motif hints: flags = decorations, decorations = none.
    const quint32 hints[5] = {2, 0, 0, 0, 0};
    const xcb_atom_t a = atom("_MOTIF_WM_HINTS");
    return checked(m_conn, xcb_change_property_checked(m_conn, XCB_PROP_MODE_REPLACE, static_cast<quint32>(window), a,
                                                       a, 32, 5, hints));
}

// The values follow the mask's bit order: X, Y, width, height, stack mode. Sizes below 1 are
// raised to 1 because X rejects zero-sized windows. BELOW with no sibling puts the window at the
// bottom of its siblings.
bool X11Display::setPosBottom(WindowId window, int x, int y, int width, int height) {
    if (!isOpen() || window == 0) return false;
    const quint32 values[5] = {static_cast<quint32>(x), static_cast<quint32>(y),
                               static_cast<quint32>(qMax(1, width)), static_cast<quint32>(qMax(1, height)),
                               XCB_STACK_MODE_BELOW};
    const uint16_t mask = XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                          XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_STACK_MODE;
    return checked(m_conn, xcb_configure_window_checked(m_conn, static_cast<quint32>(window), mask, values));
}

// A window whose WM_PROTOCOLS lists WM_DELETE_WINDOW gets the close request as a client message;
// any other window is destroyed outright. At most 64 atoms of the list are read.
bool X11Display::close(WindowId window) {
    if (!exists(window)) return false;
    const auto w = static_cast<quint32>(window);
    const xcb_atom_t protocols = atom("WM_PROTOCOLS");
    const xcb_atom_t del = atom("WM_DELETE_WINDOW");
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(m_conn, xcb_get_property(m_conn, 0, w, protocols, XCB_ATOM_ATOM, 0, 64), nullptr));
    bool polite = false;
    if (r && r->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
        const int count = xcb_get_property_value_length(r.get()) / 4;
        for (int i = 0; i < count; ++i) polite = polite || atoms[i] == del;
    }
    if (!polite) return checked(m_conn, xcb_destroy_window_checked(m_conn, w));

    xcb_client_message_event_t ev;
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = protocols;
    ev.data.data32[0] = del;
    ev.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the message goes to the client that created the window. True means
    // the server accepted the send, not that the window closed.
    return checked(m_conn, xcb_send_event_checked(m_conn, 0, w, XCB_EVENT_MASK_NO_EVENT,
                                                  reinterpret_cast<const char*>(&ev)));
}

// Maps an unmapped window, raises it, asks a window manager to activate it, and sets the focus
// itself once the window is viewable. The answer comes from reading the focus back. The earlier
// requests are unchecked, so their failures show only in that final reading.
bool X11Display::forceForeground(WindowId window) {
    if (!exists(window)) return false;
    drain();
    const auto w = static_cast<quint32>(window);
    Reply<xcb_get_window_attributes_reply_t> attr(
        xcb_get_window_attributes_reply(m_conn, xcb_get_window_attributes(m_conn, w), nullptr));
    if (attr && attr->map_state == XCB_MAP_STATE_UNMAPPED) xcb_map_window(m_conn, w);
    const quint32 above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(m_conn, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);

    // A window manager activates on request; without one the focus is set directly.
    xcb_client_message_event_t ev;
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = atom("_NET_ACTIVE_WINDOW");
    ev.data.data32[0] = 2;  // a request from a pager: honoured without a timestamp
    ev.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_conn, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    // Giving the focus to a window that is not viewable is an X error, so it is tried only when
    // the window shows as viewable. viewable() waits for a reply, so the map sent above already
    // counts.
    if (viewable(window))
        checked(m_conn, xcb_set_input_focus_checked(m_conn, XCB_INPUT_FOCUS_PARENT, w, XCB_CURRENT_TIME));

    Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
    if (!focus) return false;
    // The focus may be on a child of the window.
    for (WindowId f = focus->focus; f != 0 && f != m_root; f = parentOf(f))
        if (f == window) return true;
    return false;
}

// Checks the root's children and then _NET_CLIENT_LIST (up to 4096 entries), and takes the first
// viewable window whose _NET_WM_WINDOW_TYPE lists the dock type. The position is translated to
// root coordinates because geometry is relative to the parent, which differs when a window manager
// frames the window.
bool X11Display::taskbarRect(QRect& rect) {
    if (!isOpen()) return false;
    drain();
    const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
    const xcb_atom_t type = atom("_NET_WM_WINDOW_TYPE");
    std::vector<xcb_window_t> candidates;
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(m_conn, xcb_query_tree(m_conn, m_root), nullptr));
    if (tree) {
        const xcb_window_t* kids = xcb_query_tree_children(tree.get());
        candidates.assign(kids, kids + xcb_query_tree_children_length(tree.get()));
    }
    Reply<xcb_get_property_reply_t> list(xcb_get_property_reply(
        m_conn, xcb_get_property(m_conn, 0, m_root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 4096), nullptr));
    if (list && list->format == 32) {
        const auto* ws = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
        candidates.insert(candidates.end(), ws, ws + xcb_get_property_value_length(list.get()) / 4);
    }
    for (const xcb_window_t w : candidates) {
        Reply<xcb_get_property_reply_t> t(
            xcb_get_property_reply(m_conn, xcb_get_property(m_conn, 0, w, type, XCB_ATOM_ATOM, 0, 32), nullptr));
        if (!t || t->format != 32) continue;
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(t.get()));
        bool isDock = false;
        for (int i = 0; i < xcb_get_property_value_length(t.get()) / 4; ++i) isDock = isDock || atoms[i] == dock;
        if (!isDock || !viewable(w)) continue;
        Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(m_conn, xcb_get_geometry(m_conn, w), nullptr));
        Reply<xcb_translate_coordinates_reply_t> pos(
            xcb_translate_coordinates_reply(m_conn, xcb_translate_coordinates(m_conn, w, m_root, 0, 0), nullptr));
        if (!g || !pos) continue;
        rect = QRect(pos->dst_x, pos->dst_y, g->width, g->height);
        return true;
    }
    return false;
}

// Enables XKB on this connection once, asking for version 1.0. A refusal is not remembered, so
// later calls ask again.
bool X11Display::useXkb() {
    if (!isOpen()) return false;
    if (!m_xkbReady) {
        Reply<xcb_xkb_use_extension_reply_t> r(
            xcb_xkb_use_extension_reply(m_conn, xcb_xkb_use_extension(m_conn, 1, 0), nullptr));
        if (!r || !r->supported) return false;
        m_xkbReady = true;
    }
    return true;
}

// Reads the symbols name and the group names, turns their atoms into text, and lets
// KeyboardGroupFor choose the group; a negative answer changes nothing. The request locks only the
// group: affectModLocks is 0 and lockGroup is 1.
bool X11Display::lockKeyboardGroup(const QString& layoutId) {
    if (!useXkb()) return false;
    const uint32_t which = XCB_XKB_NAME_DETAIL_SYMBOLS | XCB_XKB_NAME_DETAIL_GROUP_NAMES;
    Reply<xcb_xkb_get_names_reply_t> names(
        xcb_xkb_get_names_reply(m_conn, xcb_xkb_get_names(m_conn, XCB_XKB_ID_USE_CORE_KBD, which), nullptr));
    if (!names) return false;
    xcb_xkb_get_names_value_list_t list;
    std::memset(&list, 0, sizeof list);
    // The value list must be unpacked with the reply's counts and which mask before its fields are
    // read. list is zeroed first, so fields that which leaves out stay NONE.
    xcb_xkb_get_names_value_list_unpack(xcb_xkb_get_names_value_list(names.get()), names->nTypes, names->indicators,
                                        names->virtualMods, names->groupNames, names->nKeys, names->nKeyAliases,
                                        names->nRadioGroups, names->which, &list);
    // One round trip per name; NONE and failed replies give an empty text.
    auto atomName = [this](xcb_atom_t a) -> QString {
        if (a == XCB_ATOM_NONE) return {};
        Reply<xcb_get_atom_name_reply_t> r(xcb_get_atom_name_reply(m_conn, xcb_get_atom_name(m_conn, a), nullptr));
        if (!r) return {};
        return QString::fromUtf8(xcb_get_atom_name_name(r.get()), xcb_get_atom_name_name_length(r.get()));
    };
    const QString symbols = (names->which & XCB_XKB_NAME_DETAIL_SYMBOLS) ? atomName(list.symbolsName) : QString();
    QStringList groups;
    if (names->which & XCB_XKB_NAME_DETAIL_GROUP_NAMES) {
        const xcb_atom_t* g = xcb_xkb_get_names_value_list_groups(&list);
        const int count = xcb_xkb_get_names_value_list_groups_length(names.get(), &list);
        for (int i = 0; i < count; ++i) groups.append(atomName(g[i]));
    }
    const int group = KeyboardGroupFor(layoutId, symbols, groups);
    if (group < 0) return false;
    return checked(m_conn, xcb_xkb_latch_lock_state_checked(m_conn, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1,
                                                           static_cast<uint8_t>(group), 0, 0, 0));
}

bool X11Display::capsLockOn() {
    if (!useXkb()) return false;
    Reply<xcb_xkb_get_state_reply_t> s(
        xcb_xkb_get_state_reply(m_conn, xcb_xkb_get_state(m_conn, XCB_XKB_ID_USE_CORE_KBD), nullptr));
    // Caps Lock is the locked Lock modifier.
    return s && (s->lockedMods & XCB_MOD_MASK_LOCK) != 0;
}

bool X11Display::numLockOn() {
    if (!useXkb()) return false;
    Reply<xcb_xkb_get_state_reply_t> s(
        xcb_xkb_get_state_reply(m_conn, xcb_xkb_get_state(m_conn, XCB_XKB_ID_USE_CORE_KBD), nullptr));
    // Num Lock is read as the locked Mod2 modifier.
    return s && (s->lockedMods & XCB_MOD_MASK_2) != 0;
}

// The locked group index, or -1 when XKB or the state cannot be read.
int X11Display::keyboardGroup() {
    if (!useXkb()) return -1;
    Reply<xcb_xkb_get_state_reply_t> s(
        xcb_xkb_get_state_reply(m_conn, xcb_xkb_get_state(m_conn, XCB_XKB_ID_USE_CORE_KBD), nullptr));
    return s ? s->lockedGroup : -1;
}

}  // namespace vsc
