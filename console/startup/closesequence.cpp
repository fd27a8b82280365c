/*
 * Runs the main window's close as a fixed chain: the confirmation, the timers stopped, the profile
 * saved, the logs written, then the shell check that chooses between ending and powering off. The
 * window-side steps come through CloseHooks, and any hook that is not set is skipped.
 */
#include "console/startup/closesequence.h"

#include <QStringList>

#include "console/startup/startup.h"
#include "foundation/core/sharedstate.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/platform/platform.h"

namespace vsc::console {

QString closeAfterFailedSaveQuestion(const QString& failure) {
    return failure + QStringLiteral("\r\nبا این حال از برنامه خارج می شوید؟");
}

CloseOutcome runCloseSequence(bool forceClose, const QString& password, const CloseHooks& hooks,
                              const QString& messageListFile) {
    // A forced close returns before any question, so nothing is saved or written.
    if (forceClose) return CloseOutcome::Forced;
    if (messages().dbPrsDlg(12101) != kAnswerYes) return CloseOutcome::Cancelled;

    if (hooks.stopTimers) hooks.stopTimers();
    const MainState& state = mainState();
    if (!state.lgnUSER.isEmpty() && hooks.saveProfile) {
        QString failure;
        if (!hooks.saveProfile(password, &failure) &&
            messages().PrsDlg(closeAfterFailedSaveQuestion(failure), 2, 2) != kAnswerYes) {
            // The timers stopped above must run again when the operator stays.
            if (hooks.resumeTimers) hooks.resumeTimers();
            return CloseOutcome::Cancelled;
        }
    }
    // Both log writes are tried even when the first fails, and their reasons are shown together in
    // one box.
    QStringList unwritten;
    QString failure;
    if (hooks.flushTrafficLog && !hooks.flushTrafficLog(&failure)) unwritten << failure;
    if (!saveMessageList(messageListFile, state.ListBoxMsgLog, &failure)) unwritten << failure;
    if (!unwritten.isEmpty()) messages().PrsDlg(unwritten.join(QStringLiteral("\r\n")), 1, 1);

    if (isDesktopShell(platform().GetShellValue(QString::fromLatin1(kWinlogonKey)))) return CloseOutcome::Ended;
    platform().ExitWindowsWithPrivilege(kExitPowerOff);
    return CloseOutcome::PoweredOff;
}

}  // namespace vsc::console
