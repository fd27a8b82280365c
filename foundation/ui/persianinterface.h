#pragma once
// Qt's own windows in the interface's language: the file and folder pickers, the
// save dialogs, the line edits' context menus and the standard buttons take Qt's
// Persian texts, and every window (menus and their submenus included) is laid out
// right to left unless a control says otherwise.

#include <QString>

namespace vsc::ui {

// Installs Qt's Persian translations (qtbase_fa, from Qt's translations folder) in
// the application and makes right to left the application's layout direction.
// Answers false when the translations could not be loaded (the texts stay English;
// the direction is set anyway). Call once, after the application object exists.
bool InstallPersianInterface();

// The folder Qt's translations are read from.
QString qtTranslationsFolder();

}  // namespace vsc::ui
