#include "console/startup/closesequence.h"

#include "console/startup/startup.h"
#include "foundation/core/sharedstate.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/platform/platform.h"

namespace vsc::console {

CloseOutcome runCloseSequence(bool forceClose, const QString& password, const CloseHooks& hooks,
                              const QString& messageListFile) {
    if (forceClose) return CloseOutcome::Forced;
    if (messages().dbPrsDlg(12101) != kAnswerYes) return CloseOutcome::Cancelled;

    if (hooks.stopTimers) hooks.stopTimers();
    const MainState& state = mainState();
    if (!state.lgnUSER.isEmpty() && hooks.saveProfile) hooks.saveProfile(password);
    if (hooks.flushTrafficLog) hooks.flushTrafficLog();
    saveMessageList(messageListFile, state.ListBoxMsgLog);

    if (isDesktopShell(platform().GetShellValue(QString::fromLatin1(kWinlogonKey)))) return CloseOutcome::Ended;
    platform().ExitWindowsWithPrivilege(kExitPowerOff);
    return CloseOutcome::PoweredOff;
}

}  // namespace vsc::console
