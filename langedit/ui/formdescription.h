#pragma once
// The windows' side of the form text and layout records: the neutral description of
// a live form built from the widget kit's component classes, and a load plan applied
// back to the form's components.

#include <QString>

#include "langedit/layoutrecords.h"

class QWidget;

namespace vsc::langedit::ui {

// The form's name (its object name), client width and the controls it owns.
FormDescription describeForm(const QWidget* form);

// Applies plan to form's components (found by name; missing ones are passed over);
// for a left-to-right language the form itself is laid out left to right.
void applyFormLoad(QWidget* form, const QList<ControlUpdate>& plan, bool rtl);

// Saves form's records in language lang (project "erp" unless given).
bool SaveFormObjects(LocalDatabase& db, const QString& lang, const QString& proj, const QWidget* form,
                     QString* error = nullptr);

enum class LoadResult { Applied, NoRows, Failed };
// Applies the stored records of (lang, proj, form's name) to form, in the direction
// of lang. NoRows when there are none (the form is left alone); Failed when they
// cannot be read, *error then holding the operator's text.
LoadResult LoadFormObjects(LocalDatabase& db, const QString& lang, const QString& proj, QWidget* form,
                           QString* error = nullptr);

// The text shown when a form has no records in the language.
QString noLanguageDataText();

}  // namespace vsc::langedit::ui
