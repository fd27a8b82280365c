#pragma once
// The close sequence of the main window, without the window: confirmation, profile
// save, log flushes, the message-list file and the kiosk power-off.

#include <QString>

#include <functional>

namespace vsc::console {

// What the parts of the console do when the main window closes.
struct CloseHooks {
    std::function<void()> stopTimers;                           // the meters and the hint handler
    std::function<void(const QString& password)> saveProfile;   // only when a profile is open
    std::function<void()> flushTrafficLog;
};

enum class CloseOutcome {
    Forced,      // ForceClose: closed without any step
    Cancelled,   // the confirmation was not answered Yes: nothing happened
    Ended,       // closed; the program ends
    PoweredOff,  // closed in kiosk mode: the machine was told to power off
};

// Runs the close sequence: asks message 12101 (vsc::messages()), then stops the
// timers, saves the open profile (lgnUSER not empty) with password, flushes the
// traffic log, writes the message list (ListBoxMsgLog) to messageListFile and reads
// the shell value (vsc::platform()); in kiosk mode it powers the machine off.
CloseOutcome runCloseSequence(bool forceClose, const QString& password, const CloseHooks& hooks,
                              const QString& messageListFile);

}  // namespace vsc::console
