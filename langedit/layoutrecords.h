#pragma once
// Per-language text and layout records of the forms ("uts_lngs"): what a save writes
// from a form's controls, what a load applies back, and the mirroring of stored left
// positions for a left-to-right layout (Auto Flip).
//
// The logic works on a neutral description of a form (FormDescription: each control's
// name, component classes, parent, geometry and texts), which the windows' side builds
// from the widget kit; a load answers a plan (ControlUpdate per control) which that
// side applies. Every statement binds its values; a save replaces a form's rows in one
// transaction, so a failed save leaves the previous rows whole.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vsc {
class GeneralQuery;
class LocalDatabase;
}

namespace vsc::langedit {

// The project code the console writes and reads.
inline constexpr const char* kProjectCode = "erp";

// One row of "uts_lngs". An unset value is stored as NULL.
struct LayoutRecord {
    QString lng_code, lng_proj, lng_form, lng_name, lng_scmp;
    QString lng_type;
    std::optional<QString> lng_text, lng_hint, lng_alin;
    std::optional<int> lng_size, lng_itop, lng_left, lng_heit, lng_with, lng_pwith;
    bool operator==(const LayoutRecord&) const = default;
};

struct ColumnDescription {
    QString className;  // "TDBGridColumnItem"
    QString fieldName;
    QString header;
    int width = 0;
    QString alignment;  // "LEFT", "RIGHT" or "CENTER"
};

struct ControlDescription {
    QString name;
    QStringList classes;  // own component class first, then its ancestors
    QString parentClass;  // the parent's own component class (empty when none)
    int parentWidth = 0;
    int top = 0, left = 0, height = 0, width = 0;
    // The text the kind records: a caption, an edit's label caption, the text a
    // data-bound label shows, a page caption, a smooth panel's caption text.
    QString text;
    QString hint;
    std::optional<int> fontSize;
    int pageIndex = -1;  // pager pages
    QList<ColumnDescription> columns;  // grids
};

struct FormDescription {
    QString name;
    int clientWidth = 0;
    QList<ControlDescription> controls;  // in the order the form owns them
};

// The rows a save writes for form (language lang, project proj): controls of a
// recorded kind from the last owned to the first, a grid's own row before its column
// rows. Controls without a name get no row; of two controls with one name, the first
// owned (the one a load finds) gives the row.
QList<LayoutRecord> buildFormRecords(const FormDescription& form, const QString& lang, const QString& proj);

// Replaces the rows of (lang, proj, form name) by buildFormRecords in one
// transaction. False (nothing changed; reason in *error) when lang is empty or a
// statement fails.
bool SaveFormObjects(LocalDatabase& db, const QString& lang, const QString& proj, const FormDescription& form,
                     QString* error = nullptr);

// The columns of a whole row, in the order layoutRecordAt reads them.
inline constexpr const char* kLayoutRecordColumns =
    "lng_code, lng_proj, lng_form, lng_name, lng_scmp, lng_type, lng_text, lng_hint, lng_alin, lng_size, lng_itop, "
    "lng_left, lng_heit, lng_with, lng_pwith";

// The row the query stands on, its columns selected as kLayoutRecordColumns.
LayoutRecord layoutRecordAt(const GeneralQuery& q);

// The rows of (lang, proj, formName) ordered by lng_name, then lng_scmp. No value
// when the read fails; *error then holds the operator's text (DatabaseFailureText).
std::optional<QList<LayoutRecord>> selectFormRecords(LocalDatabase& db, const QString& lang, const QString& proj,
                                                     const QString& formName, QString* error = nullptr);
// True when language lang has rows for the form.
bool hasFormRecords(LocalDatabase& db, const QString& lang, const QString& proj, const QString& formName);

struct ColumnUpdate {
    int index = 0;
    QString fieldName;
    std::optional<int> width;
    QString header;
    QString alignment;  // TextToAlignment of it
};

// What a load applies to one control (found by name). Unset items are left alone.
struct ControlUpdate {
    QString name;
    QString type;  // lng_type
    std::optional<QString> caption;  // caption, label caption, page caption or caption text
    std::optional<QString> hint;
    std::optional<int> top, left;
    bool leftOnlyBelowTag100 = false;  // left applies only when the control's Tag is not 100
    std::optional<bool> rightToLeft;   // direction of the control
    std::optional<bool> labelRightToLeft;  // label position: left-centre (true) or right-centre
    std::optional<bool> tabsRightToLeft;   // pager tabs: right side, right-justified (true)
    std::optional<int> fontSize;
    std::optional<int> pageIndex;
    QList<ColumnUpdate> columns;
};

// The plan of a load of rows (in lng_name, lng_scmp order) in a language read right
// to left (rtl) or left to right. Rows of an unknown type are passed over; a grid's
// row takes every column row of its grid wherever it sorts.
QList<ControlUpdate> planFormLoad(const QList<LayoutRecord>& rows, bool rtl);

// A grid column's index on load: as saved for right to left, mirrored otherwise.
// Stored figures can be any number: a result outside int is held to its range.
int loadedColumnIndex(int savedIndex, int savedCount, bool rtl);

// Auto Flip's mirror of a stored left within its parent (held to the range of int).
int mirroredLeft(int parentWidth, int width, int left);

// The key of a "uts_lngs" row.
struct LayoutKey {
    QString lng_code, lng_proj, lng_form, lng_name, lng_scmp;
    bool operator==(const LayoutKey&) const = default;
};
LayoutKey keyOf(const LayoutRecord& r);

// Auto Flip: clears the parent width of every row measured in a parent wider than
// 800 (the whole table), then, from the row start on in key order, mirrors the left
// of each row with a parent width above 0, stopping before the first following row
// whose form is not formText (start itself is mirrored whatever its form). One
// transaction. Answers the number of rows mirrored, or no value (reason in *error).
std::optional<int> AutoFlip(LocalDatabase& db, const LayoutKey& start, const QString& formText,
                            QString* error = nullptr);

}  // namespace vsc::langedit
