#pragma once
// The language editor's part of the console: it gives the settings dialog its
// language picker and its languages button, lays every window out in the interface
// language when the window is first shown and stored records of that language exist
// for it, and does the same for the main window once a profile is open.

#include "console/ui/mainwindowpart.h"

class QWidget;

namespace vsc::langedit::ui {

// Installs the settings dialog's hooks and the windows' first-show hook (also done by
// LangPart's creation; tests that run a window alone call it).
void installLanguageHooks();
void removeLanguageHooks();

// Applies the stored records of the interface language to form when there are any
// (the database open, the language not empty). True when some were applied.
bool loadFormTextsIfStored(QWidget* form);

class LangPart : public console::MainWindowPart {
public:
    LangPart();
    ~LangPart() override;
    void formCreate(console::TForm_Main& main) override;
    void applyThemeColors(console::TForm_Main& main, int theme) override;

private:
    bool m_mainLoaded = false;
};

}  // namespace vsc::langedit::ui
