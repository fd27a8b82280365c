/*
 * Builds a three-line flag hint for one wall panel. It finds the video panel of the tag through
 * the main window's WallPart, reads that panel's row from the wall tables for the camera and the
 * server, and adds the panel's current size in pixels.
 */
#include "console/ui/panelinfo.h"

#include "console/ui/tform_main.h"
#include "console/ui/wallcells.h"
#include "console/ui/wallpart.h"
#include "console/wall/wallgrid.h"
#include "console/wall/walltables.h"
#include "foundation/core/savefile.h"
#include "foundation/ui/flaghint.h"

namespace vsc::console {

bool ShowPanelInfo(TForm_Main& main, int tag) {
    WallPart* wall = main.part<WallPart>();
    VideoPanel* panel = wall ? wall->videoPanel(tag) : nullptr;
    // With no wall part, or no panel for the tag, the answer is false before the tables are read.
    if (!panel) return false;
    PanelRow row;
    wall->tables().readPanel(PanelIdOfTag(tag), &row);
    const QString caption = QStringLiteral("دوربین: ") + IsolatedPath(row.camera) + u'\n' + QStringLiteral("سرور: ") +
                            IsolatedPath(row.server) + u'\n' + QStringLiteral("اندازه: ") +
                            IsolatedPath(QStringLiteral("%1 x %2").arg(panel->width()).arg(panel->height()));
    vsc::ui::ShowFlagHint(caption, panel);
    return true;
}

}  // namespace vsc::console
