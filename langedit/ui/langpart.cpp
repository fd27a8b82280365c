/*
 * Connects the language editor to the console. installLanguageHooks gives the settings dialog its
 * language picker and editor, and sets a first-show hook that lays each secondary window out from
 * stored records. removeLanguageHooks, run by the destructor, clears all three.
 * loadFormTextsIfStored loads only when a database is open, an interface language is set, the form
 * has an object name and records exist for it under the project code. The main window gets the
 * same load once, from applyThemeColors, after a profile has logged in.
 */
#include "langedit/ui/langpart.h"

#include "console/ui/tform_main.h"
#include "console/ui/tform_sets.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/db/localdatabase.h"
#include "foundation/ui/secondarywindow.h"
#include "langedit/layoutrecords.h"
#include "langedit/ui/formdescription.h"
#include "langedit/ui/tform_lang.h"
#include "langedit/ui/tform_langsl.h"

namespace vsc::langedit::ui {

namespace {
// Answers the shared local database only while it is open. A std::logic_error from dmvsc() also
// answers null, so callers treat both cases alike.
LocalDatabase* openDatabase() {
    try {
        LocalDatabase& db = dmvsc().LocalDb;
        return db.isOpen() ? &db : nullptr;
    } catch (const std::logic_error&) {
        return nullptr;  // no data module (a window run alone)
    }
}
}  // namespace

bool loadFormTextsIfStored(QWidget* form) {
    LocalDatabase* db = openDatabase();
    const QString lang = uiGlobals().UiLangCode;
    if (!db || !form || lang.isEmpty() || form->objectName().isEmpty()) return false;
    const QString proj = QString::fromLatin1(kProjectCode);
    // Checking for records first answers false without trying a load when this form has none in
    // the language.
    if (!hasFormRecords(*db, lang, proj, form->objectName())) return false;
    return LoadFormObjects(*db, lang, proj, form) == LoadResult::Applied;
}

void installLanguageHooks() {
    console::TForm_Sets::setLanguagePicker([](QWidget* parent) { return TForm_LangSl::pick(parent); });
    console::TForm_Sets::setLanguageEditor([](QWidget* parent) { runLanguageEditor(parent); });
    vsc::ui::setFirstShowHook([](vsc::ui::SecondaryWindow& window) { loadFormTextsIfStored(&window); });
}

void removeLanguageHooks() {
    console::TForm_Sets::setLanguagePicker({});
    console::TForm_Sets::setLanguageEditor({});
    vsc::ui::setFirstShowHook({});
}

LangPart::LangPart() { installLanguageHooks(); }

LangPart::~LangPart() { removeLanguageHooks(); }

// Installs the same three hooks as the constructor, so they are set again when the main window is
// created.
void LangPart::formCreate(console::TForm_Main&) { installLanguageHooks(); }

void LangPart::applyThemeColors(console::TForm_Main& main, int) {
    // The language is the profile's from the login on; it changes only with a restart.
    if (m_mainLoaded || mainState().lgnUSER.isEmpty() || !openDatabase()) return;
    // Set before the load, so the main window's texts are loaded at most once, even when the load
    // applies nothing.
    m_mainLoaded = true;
    loadFormTextsIfStored(&main);
}

}  // namespace vsc::langedit::ui
