#pragma once
// Whether a window manager runs on the display the program's own windows are on.
//
// A window manager gives the input focus to a window when it opens and to another one
// when the window that had it closes; on a bare X server (a kiosk session started with
// xinit, Xvfb) nobody does, and the program has to set the focus itself.

#include <QList>
#include <QtGui/qwindowdefs.h>

#include <optional>

namespace vsc {

// True when the application runs on X11 and the root window names a live window
// manager (EWMH _NET_SUPPORTING_WM_CHECK), and on every other platform (there the
// platform manages the focus). Asked of Qt's own connection at each call.
bool WindowManagerRunning();

// Whether the keys go to no window now: the X input focus is on nothing, on the root
// window (PointerRoot included) or on a window that is not viewable. Asked of the X
// server, which is ahead of what Qt has learnt from its focus events, on Qt's own
// connection, so the answer already follows Qt's requests (a window it just unmapped).
// Empty where the application does not run on X11.
std::optional<bool> KeysGoNowhere();

// The top-level windows of the display from the bottom of the stack up: the root
// window's children as the X server stacks them, asked on Qt's own connection (so the
// stacking requests Qt has already made count). Where a window manager frames windows
// these are its frames. Empty where the application does not run on X11.
std::optional<QList<WId>> StackingOrder();

}  // namespace vsc
