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
    return {true, !shell.toLower().contains(QLatin1String("explorer"))};
}

KioskOutcome SwitchKiosk(bool checkedNow, const QString& programFile, Platform& os, OperatorMessages& msgs) {
    if (msgs.dbPrsDlg(checkedNow ? 12184 : 12185) != kAnswerYes) return KioskOutcome::Declined;
    const QString value = checkedNow ? programFile : kDesktopShell;
    if (!os.SetShellValue(QString::fromLatin1(kWinlogonKey), value)) {
        msgs.dbPrsDlg(12182);
        return KioskOutcome::NotWritten;
    }
    os.ExitWindowsWithPrivilege(kExitReboot);
    return KioskOutcome::Restarting;
}

}  // namespace vsc::console
