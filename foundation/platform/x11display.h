#pragma once
// Window and keyboard operations on an X11 display, through xcb on a connection of
// our own. Top-level windows are the children of the root window (a desktop without
// a window manager, such as Xvfb, has no client list); under a re-parenting window
// manager the frames' children are looked at too.

#include <QByteArray>
#include <QRect>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <map>

#include "foundation/platform/platform.h"

struct xcb_connection_t;

namespace vsc {

class X11Display {
public:
    // displayName empty: $DISPLAY.
    explicit X11Display(const QByteArray& displayName = {});
    ~X11Display();
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    // False when the display could not be opened (or the connection broke).
    bool isOpen() const;

    WindowId findWindowByTitlePart(const QString& text, qint64 pid);
    // The same for several texts (and the pid of the same index) with one walk of the
    // windows, every reply of a step asked for at once.
    QList<WindowId> findWindowsByTitleParts(const QStringList& texts, const QList<qint64>& pids);
    bool setParent(WindowId window, WindowId parent);
    bool show(WindowId window, bool visible);
    bool removeFrame(WindowId window);
    bool setPosBottom(WindowId window, int x, int y, int width, int height);
    bool exists(WindowId window);
    bool close(WindowId window);
    QString title(WindowId window);
    qint64 pid(WindowId window);
    bool viewable(WindowId window);
    // The window's position in its parent and its size; a null rect when it is gone.
    QRect geometry(WindowId window);
    WindowId parentOf(WindowId window);
    bool forceForeground(WindowId window);
    bool taskbarRect(QRect& rect);

    // Locks the XKB group of a Windows layout id (see keyboardlayout.h).
    bool lockKeyboardGroup(const QString& layoutId);
    // The locked XKB group, -1 when it cannot be read.
    int keyboardGroup();
    // True while the Lock modifier (Caps Lock) is locked.
    bool capsLockOn();
    bool numLockOn();  // the lock of modifier 2, which X servers give Num Lock

    // Sends every pending request to the server and waits until it has handled them.
    void sync();

private:
    quint32 atom(const char* name);
    void drain();
    QString readTitle(quint32 window);
    // Opens the keyboard extension once; false without a display or the extension.
    bool useXkb();

    xcb_connection_t* m_conn = nullptr;
    quint32 m_root = 0;
    bool m_xkbReady = false;
    std::map<QByteArray, quint32> m_atoms;
};

}  // namespace vsc
