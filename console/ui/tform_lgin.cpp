#include "console/ui/tform_lgin.h"

#include <QCoreApplication>

#include "foundation/core/sharedstate.h"
#include "foundation/ui/formskin.h"

namespace vsc::console {

TForm_Lgin::TForm_Lgin(QWidget* parent) : SecondaryWindow(QSize(400, 260), parent) {
    setObjectName(QStringLiteral("Form_Lgin"));
    setModal(false);
    setPlacement(Placement::ScreenCentre);
    // The login window sets the interface font before it restyles itself.
    uiGlobals().UiFontName = QStringLiteral("VantorFont");
    uiGlobals().UiFontSize = 8;
    vsc::ui::ApplyFormSkin(this);
}

void TForm_Lgin::closeButtonClicked() {
    hide();
    QCoreApplication::exit(0);
}

}  // namespace vsc::console
