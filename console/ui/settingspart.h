#pragma once
// The settings' part of the main window: the colour themes of the main window
// (ApplyThemeColors), the main menu entry "تنظیمات" and the use of the settings
// dialog (ActSettingClick): after the dialog the main window and every open window
// take the new theme and font, the hints and the idle count follow, a setting that
// needs a restart asks 12194, and the toolbar shows the stream kind.

#include <QObject>

#include <functional>

#include "console/ui/mainwindowpart.h"

namespace vsc::ui {
class MenuItem;
}

namespace vsc::console {

class TForm_Sets;

class SettingsPart : public QObject, public MainWindowPart {
    Q_OBJECT
public:
    SettingsPart();
    ~SettingsPart() override;

    // Set during each use of the dialog: a setting that needs a restart was clicked.
    bool ResetReq = false;
    vsc::ui::MenuItem* ActSetting = nullptr;  // "تنظیمات" (when the side panel's menu exists)

    // The whole use of the settings dialog.
    void ActSettingClick();
    // Runs the dialog (default: modal); tests replace it to drive the dialog.
    std::function<int(TForm_Sets&)> runDialog;

    // The skin colours and the form styler's style of theme 0 to 12; any other
    // number changes nothing.
    static void ApplyThemeColors(TForm_Main& main, int theme);

    // --- MainWindowPart ---------------------------------------------------------------
    void formCreate(TForm_Main& main) override;
    void applyThemeColors(TForm_Main& main, int theme) override;

private:
    TForm_Main* m_main = nullptr;
};

}  // namespace vsc::console
