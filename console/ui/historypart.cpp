/*
 * Opens a new modal history window over the main window on each request, or hands it to the test
 * hook instead.
 */
#include "console/ui/historypart.h"

#include "console/ui/tform_hist.h"
#include "console/ui/tform_main.h"
#include "session/transport/tform_oics.h"

namespace vsc::console {

bool HistoryPart::ShowMessageHistory() {
    TForm_Main* main = m_main ? m_main : TForm_Main::instance();
    if (!main) return false;
    const QPointer<TForm_Main> owner(main);
    // The state list is read through a guarded pointer, so it is empty once the main window or its
    // session window is gone.
    TForm_Hist window(main->log_Path, [owner] {
        return owner && owner->Form_Oics ? owner->Form_Oics->ListBoxStates : QStringList();
    }, main);
    if (m_runHook)
        m_runHook(window);
    else
        window.exec();
    return true;
}

}  // namespace vsc::console
