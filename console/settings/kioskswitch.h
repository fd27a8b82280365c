#pragma once
// Kiosk mode: the console as the station's only program. The switch writes the shell
// value of the key store (the console's own file path, or "explorer.exe" for the
// desktop as usual) and restarts the machine, after which the X session starts the
// console when the shell value names it (resources/kiosk/README.md).

#include <QString>

namespace vsc {
class OperatorMessages;
class Platform;
}  // namespace vsc

namespace vsc::console {

// The kiosk box as the settings dialog shows it.
struct KioskBox {
    bool enabled = false;  // false when the shell value cannot be read
    bool checked = false;  // the shell value names something other than the desktop
};

// Reads the shell value (a key store that cannot be opened has already said so
// with 12186 and gives an empty value: the box is disabled).
KioskBox ReadKioskBox(Platform& os);

enum class KioskOutcome {
    Declined,    // the operator answered No: the box returns to its previous state
    Restarting,  // the value was written and the restart asked for: end the program now
    NotWritten,  // the value could not be written (12182): the box keeps its new state
};

// The box was clicked and is now checked (or unchecked): asks 12184 (or 12185),
// writes the shell value, then asks the machine to restart.
KioskOutcome SwitchKiosk(bool checkedNow, const QString& programFile, Platform& os, OperatorMessages& msgs);

}  // namespace vsc::console
