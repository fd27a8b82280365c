/*
 * Installs the settings entry at the head of the side panel's main menu and runs the settings
 * dialog from it. After the dialog closes, unless the kiosk switch asked to end the program, the
 * theme colours, the skin and the title colour are applied to the main window and to every other
 * visible top-level window that is not a menu. The hint mode and the idle timer are then
 * refreshed, and a pending restart is offered. Last, the stream-kind buttons and the status panel
 * are brought in line with the stored setting.
 */
#include "console/ui/settingspart.h"

#include <QApplication>
#include <QMenu>

#include "console/settings/themecolors.h"
#include "console/ui/profilepart.h"
#include "console/ui/sidepanelpart.h"
#include "console/ui/tform_main.h"
#include "console/ui/tform_sets.h"
#include "foundation/core/sharedstate.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/formskin.h"
#include "foundation/ui/formstyler.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/misc.h"
#include "foundation/ui/panels.h"

namespace vsc::console {

SettingsPart::SettingsPart() = default;
SettingsPart::~SettingsPart() = default;

void SettingsPart::ApplyThemeColors(TForm_Main& main, int theme) {
    const std::optional<ThemeColors> t = ThemeColorsOf(theme);
    // A theme number with no colours returns before the shared state is touched.
    if (!t) return;
    MainState& s = mainState();
    s.ClrD = t->ClrD;
    s.ClrM = t->ClrM;
    main.AdvFormStyler->setStyle(t->style);
}

void SettingsPart::formCreate(TForm_Main& main) {
    m_main = &main;
    SidePanelPart* side = main.part<SidePanelPart>();
    if (!side || !side->MenuMainSys) return;
    ActSetting = new vsc::ui::MenuItem(QStringLiteral("تنظیمات"), side->MenuMainSys);
    ActSetting->setObjectName(QStringLiteral("ActSetting"));
    const QList<QAction*> actions = side->MenuMainSys->actions();
    // Inserting before the first action puts the entry at the top; an empty menu gets it appended.
    side->MenuMainSys->insertAction(actions.isEmpty() ? nullptr : actions.first(), ActSetting);
    connect(ActSetting, &QAction::triggered, this, &SettingsPart::ActSettingClick);
}

void SettingsPart::applyThemeColors(TForm_Main& main, int theme) {
    m_main = &main;
    ApplyThemeColors(main, theme);
}

void SettingsPart::ActSettingClick() {
    // The click may come before formCreate or applyThemeColors has stored the window;
    // TForm_Main::instance() is asked then.
    if (!m_main) m_main = TForm_Main::instance();
    if (!m_main) return;
    TForm_Main& main = *m_main;
    ResetReq = false;
    {
        // The dialog lives in its own block, so it is destroyed before the new look is applied and
        // before any restart.
        TForm_Sets dialog(&main);
        dialog.terminateProgram = [&main] { main.requestTerminate(); };
        if (runDialog) runDialog(dialog);
        else dialog.exec();
        ResetReq = dialog.ResetReq;
    }
    // The kiosk switch ends the program: nothing more happens in this copy.
    if (main.terminateRequested()) return;

    const MainState& s = mainState();
    const UiGlobals& ui = uiGlobals();
    main.ApplyThemeColors(ui.UiTheme);
    vsc::ui::ApplyFormSkin(&main, s.ClrD, s.ClrM, ui.UiTheme);
    QPalette p = main.LabelTitle->palette();
    p.setColor(QPalette::WindowText, main.AdvToolPanel->focusCaptionFontColor());
    main.LabelTitle->setPalette(p);
    // Every other open window follows at once.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &main && w->isVisible() && !qobject_cast<QMenu*>(w)) vsc::ui::ApplyFormSkin(w);
    if (ProfilePart* profile = main.part<ProfilePart>()) profile->applyHintShow(s.HintShow);
    main.RestartIdleTimer();

    if (ResetReq && messages().dbPrsDlg(12194) == kAnswerYes) {
        // A profile that could not be saved keeps this copy running with the new values.
        ProfilePart* profile = main.part<ProfilePart>();
        // Without a profile part, or once the profile is saved, the program restarts and this
        // method ends. A failed save falls through to the toolbar update below.
        if (!profile || profile->saveBeforeRestart(main)) {
            main.RestartForced();
            return;
        }
    }

    if (SidePanelPart* side = main.part<SidePanelPart>()) {
        if (side->BtnH264) side->BtnH264->setChecked(s.StreamTP != 0);
        if (side->BtnJpeg) side->BtnJpeg->setChecked(s.StreamTP == 0);
    }
    main.setStatusPanel(2, s.StreamTP != 0 ? QStringLiteral("H264") : QStringLiteral("JPEG"));
}

}  // namespace vsc::console
