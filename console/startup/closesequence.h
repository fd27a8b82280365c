#pragma once
// The close sequence of the main window, without the window: confirmation, profile
// save, log flushes, the message-list file and the kiosk power-off.

#include <QString>

#include <functional>

namespace vsc::console {

// What the parts of the console do when the main window closes. A hook that writes
// answers false and puts the operator's text (which files, and why) into *failure
// when it could not.
struct CloseHooks {
    std::function<void()> stopTimers;  // the meters and the hint handler
    // Only when a profile is open.
    std::function<bool(const QString& password, QString* failure)> saveProfile;
    std::function<void()> resumeTimers;  // a close given up after stopTimers
    std::function<bool(QString* failure)> flushTrafficLog;
};

enum class CloseOutcome {
    Forced,      // ForceClose: closed without any step
    Cancelled,   // the confirmation was not answered Yes, or the operator stayed after a failed save
    Ended,       // closed; the program ends
    PoweredOff,  // closed in kiosk mode: the machine was told to power off
};

// Runs the close sequence: asks message 12101 (vsc::messages()), then stops the
// timers, saves the open profile (lgnUSER not empty) with password, flushes the
// traffic log, writes the message list (ListBoxMsgLog) to messageListFile and reads
// the shell value (vsc::platform()); in kiosk mode it powers the machine off.
//
// A profile that could not be saved is never closed as if it were: the operator is
// told which files stayed as they were and why, and asked whether to close anyway (No
// keeps the program running, its timers resumed). Logs that could not be written are
// told before the end.
CloseOutcome runCloseSequence(bool forceClose, const QString& password, const CloseHooks& hooks,
                              const QString& messageListFile);

// The question after a failed profile save at close: the failure, then "close anyway?".
QString closeAfterFailedSaveQuestion(const QString& failure);

}  // namespace vsc::console
