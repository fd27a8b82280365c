#pragma once
// Real input on the test display: pointer and key events through XTest (xdotool), as
// a person's hands give them, and the X server's word on the input focus.

#include <QStringList>

class QWidget;

namespace vsc::test {

// Runs xdotool on the test display and lets the event loop dispatch what it caused.
// False when xdotool failed.
bool xdotool(const QStringList& args);
// Moves the pointer to the middle of w and clicks the button there.
bool clickAt(const QWidget* w, int button = 1);
// True when xdotool and xwininfo are installed.
bool haveXInputTools();
// The X server's input focus window (0 when none or on the root).
unsigned long xInputFocus();
// True when the X input focus is on w's native window or on one of its children.
bool hasXInputFocus(const QWidget* w);
// Waits (at most timeoutMs) until the X server gives the keys to w's window.
bool waitForXInputFocus(const QWidget* w, int timeoutMs = 5000);
// Puts the pointer in the bottom right corner of the screen, off w: a window that
// opens under the pointer would otherwise get its enter and motion events. False when
// xdotool failed or w covers that corner.
bool parkPointerOff(const QWidget* w);

}  // namespace vsc::test
