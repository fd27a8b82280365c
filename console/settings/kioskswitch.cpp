/*
 * Reads and switches the shell value that decides whether the console runs as the station's only
 * program; a switch asks the operator, writes the value and asks for a reboot only when the write
 * succeeded.
 */
#include "console/settings/kioskswitch.h"

#include "foundation/messages/operatormessages.h"
#include "foundation/platform/platform.h"

namespace vsc::console {

namespace {
const QString kDesktopShell = QStringLiteral("explorer.exe");
}

KioskBox ReadKioskBox(Platform& os) {
    const QString shell = os.GetShellValue(QString::fromLatin1(kWinlogonKey));
    if (shell.isEmpty()) return {false, false};
    // Any value containing "explorer", in any letter case, counts as the desktop, so the box is
    // left unchecked.
    return {true, !shell.toLower().contains(QLatin1String("explorer"))};
}

KioskOutcome SwitchKiosk(bool checkedNow, const QString& programFile, Platform& os, OperatorMessages& msgs) {
    if (msgs.dbPrsDlg(checkedNow ? 12184 : 12185) != kAnswerYes) return KioskOutcome::Declined;
    const QString value = checkedNow ? programFile : kDesktopShell;
    if (!os.SetShellValue(QString::fromLatin1(kWinlogonKey), value)) {
        // The reason, when the key store's file could not be written, on a line of its own.
        const QString reason = os.keyStoreSaveError();
        msgs.dbPrsDlg(12182, reason.isEmpty() ? QString() : QStringLiteral("\r\n") + reason);
        return KioskOutcome::NotWritten;
    }
    os.ExitWindowsWithPrivilege(kExitReboot);
    return KioskOutcome::Restarting;
}

}  // namespace vsc::console
