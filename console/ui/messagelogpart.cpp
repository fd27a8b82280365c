/*
 * Opens a new log viewer over the data module's connection, parented to the main window. It runs
 * modal, or, when runViewer is set, is shown, handed to it, and closed if still open.
 */
#include "console/ui/messagelogpart.h"

#include "console/ui/tform_main.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/ui/tform_logs.h"

namespace vsc::console {

bool MessageLogPart::ShowMessageLog() {
    vsc::ui::TForm_Logs viewer(dmvsc().ADConnection(), m_main);
    if (runViewer) {
        viewer.show();
        runViewer(viewer);
        if (viewer.isVisible()) viewer.close();
    } else {
        viewer.exec();
    }
    return true;
}

}  // namespace vsc::console
