#pragma once
// Whether a window manager runs on the display the program's own windows are on.
//
// A window manager gives the input focus to a window when it opens and to another one
// when the window that had it closes; on a bare X server (a kiosk session started with
// xinit, Xvfb) nobody does, and the program has to set the focus itself.

namespace vsc {

// True when the application runs on X11 and the root window names a live window
// manager (EWMH _NET_SUPPORTING_WM_CHECK), and on every other platform (there the
// platform manages the focus). Asked of Qt's own connection at each call.
bool WindowManagerRunning();

}  // namespace vsc
