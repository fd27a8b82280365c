/*
 * Turns a neutral form description into rows of uts_lngs, and turns stored rows back into a plan
 * of control updates, with the queries around both. buildFormRecords sorts each control into a
 * kind with kindOf and fills only the columns that kind records. SaveFormObjects deletes the
 * form's rows for a language and project and inserts the built ones in one transaction.
 * selectFormRecords reads rows through layoutRecordAt, whose positions must follow
 * kLayoutRecordColumns, and planFormLoad maps them by stored type to ControlUpdate items. AutoFlip
 * rewrites stored left values in a transaction of its own, and each database function attaches a
 * fresh GeneralQuery to the LocalDatabase connection.
 */
#include "langedit/layoutrecords.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>

#include "foundation/core/wholenumber.h"
#include "foundation/db/localdatabase.h"

namespace vsc::langedit {

namespace {

// The recorded kinds; None marks a control that gets no row, and buildFormRecords skips it.
enum class Kind {
    None, GlowButton, Label, DBText, CheckBox, RadioButton, Group, Edit, MaskEdit, Memo, Lookup, Grid, Outline,
    MenuItem, ToolPanel, Pager, Page, Panel, SmoothPanel
};

// The kinds in the order they are tested; the first the control is or descends from decides.
Kind kindOf(const QStringList& classes) {
    // One rule: a kind and the component classes that select it.
    struct Rule {
        Kind kind;
        QStringList names;
    };
    // Built once. The order of this list, not the order of a control's classes, settles which kind
    // wins.
    static const QList<Rule> rules{
        {Kind::GlowButton, {"TAdvGlowButton", "TDBAdvGlowButton"}},
        {Kind::Label, {"TLabel", "TStaticText"}},
        {Kind::DBText, {"TDBText"}},
        {Kind::CheckBox, {"TAdvOfficeCheckBox"}},
        {Kind::RadioButton, {"TAdvOfficeRadioButton"}},
        {Kind::Group, {"TDBAdvOfficeRadioGroup", "TDBAdvOfficeCheckGroup", "TAdvOfficeRadioGroup"}},
        {Kind::Edit, {"TAdvEdit", "TAdvEditBtn", "TAdvSpinEdit", "TDBAdvEdit", "TDBAdvEditBtn"}},
        {Kind::MaskEdit, {"TAdvMaskEdit", "TDBAdvMaskEdit"}},
        {Kind::Memo, {"TAdvMemo", "TDBAdvMemo", "TDBMemo"}},
        {Kind::Lookup, {"TAdvDBLookupComboBox"}},
        {Kind::Grid, {"TDBAdvGrid"}},
        {Kind::Outline, {"TOutline"}},
        {Kind::MenuItem, {"TMenuItem"}},
        {Kind::ToolPanel, {"TAdvToolPanel"}},
        {Kind::Pager, {"TAdvOfficePager"}},
        {Kind::Page, {"TAdvOfficePage"}},
        {Kind::Panel, {"TAdvPanel"}},
        {Kind::SmoothPanel, {"TAdvSmoothPanel"}},
    };
    // Rules are the outer loop, so a class list that names classes of two rules takes the earlier
    // rule: ["TAdvSmoothPanel", "TAdvPanel"] gives Panel, because Panel is listed before
    // SmoothPanel.
    for (const Rule& rule : rules)
        for (const QString& cls : classes)
            if (rule.names.contains(cls)) return rule.kind;
    // Reached when no class matches any rule, including when the class list is empty.
    return Kind::None;
}

// The stored parent width counts only when the direct parent's class is in parents; otherwise the
// form's client width is used. E.g. parentClass "TAdvPanel", parentWidth 300 and clientWidth 1024
// with the general list give 300; an empty parentClass gives 1024.
int parentWidthOf(const ControlDescription& c, int clientWidth, const QStringList& parents) {
    return parents.contains(c.parentClass) ? c.parentWidth : clientWidth;
}

// Copies the description's top, left, height and width into the row's four geometry columns.
void setGeometry(LayoutRecord& r, const ControlDescription& c) {
    r.lng_itop = c.top;
    r.lng_left = c.left;
    r.lng_heit = c.height;
    r.lng_with = c.width;
}

// A NULL column becomes no value, which a load treats as leaving the item alone; otherwise it
// yields the column's integer.
std::optional<int> intOrNull(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return v.toInt();
}
std::optional<QString> textOrNull(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return v.toString();
}
// An empty text is stored as an empty text, never as NULL (key columns are NOT NULL).
QVariant textValue(const QString& v) { return v.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(v); }
// No value binds a null QVariant, that is SQL NULL; a set number binds as it is.
QVariant toVariant(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); }
// A set text goes through textValue, so an empty one still binds as text, not NULL.
QVariant toVariant(const std::optional<QString>& v) { return v ? textValue(*v) : QVariant(); }

// Writes the reason only when the caller passed an error pointer. It always answers false, so
// callers can return its result directly.
bool fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

QList<LayoutRecord> buildFormRecords(const FormDescription& form, const QString& lang, const QString& proj) {
    // Parents whose stored width is used for most kinds; pagers and panels have their own lists,
    // and any other parent falls back to the client width.
    static const QStringList general{"TAdvPanel", "TAdvOfficePage", "TAdvToolPanel", "TAdvSmoothPanel"};
    static const QStringList pagerParents{"TAdvPanel", "TAdvToolPanel"};
    static const QStringList panelParents{"TAdvOfficePage", "TAdvToolPanel"};

    // The first owned control of a name is the one a load finds: it gives the rows.
    QSet<QString> seen;
    // One flag per control, set in a first pass so that the backward pass below still picks the
    // first-owned duplicate. E.g. names a, b, a give true, true, false, and an empty name stays
    // false.
    QList<bool> writes(form.controls.size(), false);
    for (int i = 0; i < form.controls.size(); ++i) {
        const QString& name = form.controls[i].name;
        // A name is marked seen before its kind is known. So if the first control of a name has no
        // recorded kind, a later control of that name gets no row either.
        if (name.isEmpty() || seen.contains(name)) continue;
        seen.insert(name);
        writes[i] = true;
    }

    QList<LayoutRecord> out;
    // Walks from the last owned control to the first, so rows come out in reverse order of
    // ownership: controls a, b give b's row, then a's.
    for (int i = int(form.controls.size()) - 1; i >= 0; --i) {
        if (!writes[i]) continue;
        const ControlDescription& c = form.controls[i];
        const Kind kind = kindOf(c.classes);
        if (kind == Kind::None) continue;
        LayoutRecord r;
        r.lng_code = lang;
        r.lng_proj = proj;
        r.lng_form = form.name;
        r.lng_name = c.name;
        // The control's own row carries "-" in lng_scmp, where a grid's column rows carry their
        // field name.
        r.lng_scmp = QStringLiteral("-");
        // The control's own component class. It is never empty here, since an empty class list
        // yields Kind::None and was skipped above.
        r.lng_type = c.classes.value(0);
        switch (kind) {
        // Text-bearing controls record text, hint and geometry, plus a parent width chosen through
        // the general parents.
        case Kind::GlowButton: case Kind::Label: case Kind::DBText: case Kind::CheckBox: case Kind::RadioButton:
        case Kind::Group: case Kind::Edit: case Kind::MaskEdit:
            r.lng_text = c.text;
            r.lng_hint = c.hint;
            setGeometry(r, c);
            r.lng_pwith = parentWidthOf(c, form.clientWidth, general);
            break;
        // Memos and outlines record no text, only hint and geometry.
        case Kind::Memo: case Kind::Outline:
            r.lng_hint = c.hint;
            setGeometry(r, c);
            r.lng_pwith = parentWidthOf(c, form.clientWidth, general);
            break;
        case Kind::Lookup: case Kind::Grid:
            r.lng_hint = c.hint;
            r.lng_size = c.fontSize;
            setGeometry(r, c);
            r.lng_pwith = parentWidthOf(c, form.clientWidth, general);
            // The grid's own row keeps its column count in lng_scmp as text, counting duplicates
            // skipped below. Three columns give "3", which planFormLoad reads back to mirror
            // column indexes.
            if (kind == Kind::Grid) r.lng_scmp = QString::number(c.columns.size());
            break;
        // Menu items record only their text, measured against the form's client width.
        case Kind::MenuItem:
            r.lng_text = c.text;
            r.lng_pwith = form.clientWidth;
            break;
        case Kind::ToolPanel:
            setGeometry(r, c);
            r.lng_pwith = form.clientWidth;
            break;
        case Kind::Pager:
            setGeometry(r, c);
            r.lng_pwith = parentWidthOf(c, form.clientWidth, pagerParents);
            break;
        // A page stores its page index in lng_itop and zeros in the other figures; planFormLoad
        // reads lng_itop back as the page index.
        case Kind::Page:
            r.lng_text = c.text;
            r.lng_itop = c.pageIndex;
            r.lng_left = 0;
            r.lng_heit = 0;
            r.lng_with = 0;
            r.lng_pwith = 0;
            break;
        case Kind::Panel:
            setGeometry(r, c);
            r.lng_pwith = parentWidthOf(c, form.clientWidth, panelParents);
            break;
        case Kind::SmoothPanel:
            r.lng_text = c.text;
            setGeometry(r, c);
            r.lng_pwith = parentWidthOf(c, form.clientWidth, panelParents);
            break;
        case Kind::None: break;
        }
        // Appended before its column rows, so the grid's row comes before them in the result.
        out.append(r);
        if (kind != Kind::Grid) continue;
        // A column whose field name was already seen gets no row, but lng_itop keeps each column's
        // position: fields x, y, x give rows at 0 and 1 only, while the grid's count says 3.
        QSet<QString> fields;
        for (int k = 0; k < c.columns.size(); ++k) {
            const ColumnDescription& col = c.columns[k];
            if (fields.contains(col.fieldName)) continue;  // one row per key
            fields.insert(col.fieldName);
            LayoutRecord cr;
            cr.lng_code = lang;
            cr.lng_proj = proj;
            cr.lng_form = form.name;
            cr.lng_name = c.name;
            cr.lng_scmp = col.fieldName;
            cr.lng_type = col.className;
            // lng_itop holds the column's position and lng_left its width; the other figures are
            // zero.
            cr.lng_itop = k;
            cr.lng_left = col.width;
            cr.lng_heit = 0;
            cr.lng_with = 0;
            cr.lng_pwith = 0;
            cr.lng_text = col.header;
            cr.lng_alin = col.alignment;
            out.append(cr);
        }
    }
    return out;
}

bool SaveFormObjects(LocalDatabase& db, const QString& lang, const QString& proj, const FormDescription& form,
                     QString* error) {
    // A blank language, spaces only included, is refused before any transaction or statement, so
    // nothing is touched.
    if (lang.trimmed().isEmpty()) return fail(error, QStringLiteral("کد زبان نمی تواند خالی باشد"));
    const QList<LayoutRecord> rows = buildFormRecords(form, lang, proj);
    QSqlDatabase& connection = db.ADConnection();
    // A failure to begin returns at once, before anything was written.
    if (!connection.transaction()) return fail(error, QStringLiteral("ثبت اطلاعات زبان ممکن نیست"));
    GeneralQuery q;  // the records' own query: the general one stays as it is
    q.attach(db.ADConnection());
    // Every later failure goes through here: the query is closed, the transaction rolled back and
    // the reason handed to fail, so the previous rows stay.
    const auto rollback = [&](const QString& reason) {
        q.close();
        connection.rollback();
        return fail(error, reason);
    };
    // Removes every row of this language, project and form first, so rows of controls no longer on
    // the form do not outlive the save.
    q.setText(QStringLiteral("delete from uts_lngs where lng_code = :code and lng_proj = :proj and lng_form = :form"));
    q.bindValue(QStringLiteral(":code"), lang);
    q.bindValue(QStringLiteral(":proj"), proj);
    q.bindValue(QStringLiteral(":form"), form.name);
    if (!q.execute()) return rollback(DatabaseFailureText(db, q));
    // An empty rows list still commits, leaving the form with no rows for this language.
    for (const LayoutRecord& r : rows) {
        q.setText(QStringLiteral(
            "insert into uts_lngs (lng_code, lng_proj, lng_form, lng_name, lng_scmp, lng_type, lng_text, lng_hint, "
            "lng_alin, lng_size, lng_itop, lng_left, lng_heit, lng_with, lng_pwith) values (:code, :proj, :form, "
            ":name, :scmp, :type, :text, :hint, :alin, :size, :itop, :left, :heit, :with, :pwith)"));
        // Key columns go through textValue so an empty key binds as empty text; the optional
        // columns below bind NULL when unset.
        q.bindValue(QStringLiteral(":code"), textValue(r.lng_code));
        q.bindValue(QStringLiteral(":proj"), textValue(r.lng_proj));
        q.bindValue(QStringLiteral(":form"), textValue(r.lng_form));
        q.bindValue(QStringLiteral(":name"), textValue(r.lng_name));
        q.bindValue(QStringLiteral(":scmp"), textValue(r.lng_scmp));
        q.bindValue(QStringLiteral(":type"), textValue(r.lng_type));
        q.bindValue(QStringLiteral(":text"), toVariant(r.lng_text));
        q.bindValue(QStringLiteral(":hint"), toVariant(r.lng_hint));
        q.bindValue(QStringLiteral(":alin"), toVariant(r.lng_alin));
        q.bindValue(QStringLiteral(":size"), toVariant(r.lng_size));
        q.bindValue(QStringLiteral(":itop"), toVariant(r.lng_itop));
        q.bindValue(QStringLiteral(":left"), toVariant(r.lng_left));
        q.bindValue(QStringLiteral(":heit"), toVariant(r.lng_heit));
        q.bindValue(QStringLiteral(":with"), toVariant(r.lng_with));
        q.bindValue(QStringLiteral(":pwith"), toVariant(r.lng_pwith));
        if (!q.execute()) return rollback(DatabaseFailureText(db, q));
    }
    q.close();
    if (!connection.commit()) {
        // Taken before the rollback, so the text reported belongs to the commit's failure.
        const QSqlError failure = connection.lastError();
        connection.rollback();
        return fail(error, DatabaseFailureText(db, failure));
    }
    return true;
}

// Reads by position, so indexes 0 to 14 must follow kLayoutRecordColumns. Key and type columns
// become text, with NULL giving empty text; the rest keep NULL as no value.
LayoutRecord layoutRecordAt(const GeneralQuery& q) {
    LayoutRecord r;
    r.lng_code = q.value(0).toString();
    r.lng_proj = q.value(1).toString();
    r.lng_form = q.value(2).toString();
    r.lng_name = q.value(3).toString();
    r.lng_scmp = q.value(4).toString();
    r.lng_type = q.value(5).toString();
    r.lng_text = textOrNull(q.value(6));
    r.lng_hint = textOrNull(q.value(7));
    r.lng_alin = textOrNull(q.value(8));
    r.lng_size = intOrNull(q.value(9));
    r.lng_itop = intOrNull(q.value(10));
    r.lng_left = intOrNull(q.value(11));
    r.lng_heit = intOrNull(q.value(12));
    r.lng_with = intOrNull(q.value(13));
    r.lng_pwith = intOrNull(q.value(14));
    return r;
}

std::optional<QList<LayoutRecord>> selectFormRecords(LocalDatabase& db, const QString& lang, const QString& proj,
                                                     const QString& formName, QString* error) {
    GeneralQuery q;  // the records' own query: the general one stays as it is
    q.attach(db.ADConnection());
    q.setText(QStringLiteral("select %1 from uts_lngs where lng_code = :code and lng_proj = :proj and "
                             "lng_form = :form order by lng_name, lng_scmp")
                  .arg(QLatin1String(kLayoutRecordColumns)));
    q.bindValue(QStringLiteral(":code"), lang);
    q.bindValue(QStringLiteral(":proj"), proj);
    q.bindValue(QStringLiteral(":form"), formName);
    // On failure the error text is taken before closing, and no value is answered. A form with no
    // rows instead gives an empty list, so callers can tell the two cases apart.
    if (!q.open()) {
        if (error) *error = DatabaseFailureText(db, q);
        q.close();
        return std::nullopt;
    }
    QList<LayoutRecord> out;
    while (q.next()) out.append(layoutRecordAt(q));
    q.close();
    return out;
}

bool hasFormRecords(LocalDatabase& db, const QString& lang, const QString& proj, const QString& formName) {
    GeneralQuery q;  // the records' own query: the general one stays as it is
    q.attach(db.ADConnection());
    q.setText(QStringLiteral(
        "select count(*) from uts_lngs where lng_code = :code and lng_proj = :proj and lng_form = :form"));
    q.bindValue(QStringLiteral(":code"), lang);
    q.bindValue(QStringLiteral(":proj"), proj);
    q.bindValue(QStringLiteral(":form"), formName);
    // Short-circuits: a failed open or a missing result row answers false, the same as a count of
    // 0, so a read failure looks like having no rows.
    const bool found = q.open() && q.next() && q.value(0).toInt() > 0;
    q.close();
    return found;
}

int loadedColumnIndex(int savedIndex, int savedCount, bool rtl) {
    // Widened to qint64 so the subtraction cannot overflow before clamping. E.g. count 5 and saved
    // 1 give 3 left to right and 1 right to left; count 0 and saved 0 give -1.
    return rtl ? savedIndex : ClampedInt(qint64(savedCount) - 1 - savedIndex);
}

// E.g. parent 800, width 100 and left 50 give 650, the gap from the control's right edge to the
// parent's. Computed in qint64, then held to int.
int mirroredLeft(int parentWidth, int width, int left) { return ClampedInt(qint64(parentWidth) - width - left); }

QList<ControlUpdate> planFormLoad(const QList<LayoutRecord>& rows, bool rtl) {
    QList<ControlUpdate> out;
    for (int i = 0; i < rows.size(); ++i) {
        const LayoutRecord& r = rows[i];
        // Dispatch uses the stored own class exactly, not kindOf's ancestor rules. A row whose
        // type only descends from a recorded class therefore reaches the last branch and is passed
        // over.
        const QString& t = r.lng_type;
        ControlUpdate u;
        u.name = r.lng_name;
        u.type = t;
        // Each helper copies one row column into u when called; a NULL column copies as no value,
        // which leaves that item alone. Branches call them joined by the comma operator.
        const auto caption = [&] { u.caption = r.lng_text; };
        const auto hint = [&] { u.hint = r.lng_hint; };
        const auto top = [&] { u.top = r.lng_itop; };
        const auto left = [&] { u.left = r.lng_left; };
        const auto direction = [&] { u.rightToLeft = rtl; };
        const auto labelPosition = [&] { u.labelRightToLeft = rtl; };
        if (t == QLatin1String("TAdvGlowButton")) {
            caption(), hint(), top(), left();
            // Only TAdvGlowButton, TLabel and TAdvSmoothPanel rows set this flag.
            u.leftOnlyBelowTag100 = true;
        } else if (t == QLatin1String("TDBAdvGlowButton")) {
            caption(), hint(), top(), left();
        } else if (t == QLatin1String("TLabel")) {
            caption(), top(), left();
            u.leftOnlyBelowTag100 = true;
        } else if (t == QLatin1String("TStaticText")) {
            caption(), top(), left();
        } else if (t == QLatin1String("TDBText")) {
            top(), left();
        } else if (t == QLatin1String("TAdvOfficeCheckBox") || t == QLatin1String("TDBAdvOfficeCheckGroup")) {
            caption(), hint(), top(), left(), direction();
        } else if (t == QLatin1String("TAdvOfficeRadioButton")) {
            u.fontSize = r.lng_size;  // the font name has no column: it stays
            caption(), top(), left(), direction();
        } else if (t == QLatin1String("TAdvOfficeRadioGroup") || t == QLatin1String("TDBAdvOfficeRadioGroup")) {
            caption(), top(), left(), direction();
        } else if (t == QLatin1String("TAdvEdit")) {
            hint(), top(), left(), direction(), labelPosition();
        } else if (t == QLatin1String("TAdvEditBtn") || t == QLatin1String("TDBAdvEdit") ||
                   t == QLatin1String("TDBAdvEditBtn") || t == QLatin1String("TAdvMaskEdit") ||
                   t == QLatin1String("TDBAdvMaskEdit")) {
            caption(), hint(), top(), left(), direction(), labelPosition();
        } else if (t == QLatin1String("TAdvSpinEdit")) {
            caption(), hint(), top(), left();
        } else if (t == QLatin1String("TAdvMemo") || t == QLatin1String("TDBAdvMemo") ||
                   t == QLatin1String("TDBMemo")) {
            hint(), top(), left();
        } else if (t == QLatin1String("TAdvDBLookupComboBox") || t == QLatin1String("TOutline") ||
                   t == QLatin1String("TAdvPanel")) {
            top(), left();
        } else if (t == QLatin1String("TDBAdvGrid")) {
            top(), left();
            // The grid's own row holds the column count in lng_scmp; text that is not a number
            // gives 0.
            const int count = r.lng_scmp.toInt();
            // Every column row of the grid, also an unbound column's (its empty field
            // name sorts before the grid's own row), so the mirror is whole.
            for (int k = 0; k < rows.size(); ++k) {
                // Scans every row, not only neighbours, and takes each other row with the grid's
                // name; skipping k == i keeps the grid's own row out.
                if (k == i || rows[k].lng_name != r.lng_name) continue;
                const LayoutRecord& c = rows[k];
                ColumnUpdate cu;
                // A NULL saved index counts as 0. E.g. count 3 and saved 0 give index 2 left to
                // right and 0 right to left.
                cu.index = loadedColumnIndex(c.lng_itop.value_or(0), count, rtl);
                cu.fieldName = c.lng_scmp;
                // The width stays optional, so a NULL lng_left leaves the column's width alone;
                // header and alignment fall back to empty text.
                cu.width = c.lng_left;
                cu.header = c.lng_text.value_or(QString());
                cu.alignment = c.lng_alin.value_or(QString());
                u.columns.append(cu);
            }
        } else if (t == QLatin1String("TAdvOfficePager")) {
            top(), left();
            u.tabsRightToLeft = rtl;
        } else if (t == QLatin1String("TAdvOfficePage")) {
            // The page's left comes from its row, which a save writes as 0. lng_itop is read here
            // as the page index, not as a top.
            caption(), left();
            u.pageIndex = r.lng_itop;
        } else if (t == QLatin1String("TAdvSmoothPanel")) {
            caption(), top(), left();
            u.leftOnlyBelowTag100 = true;
        } else if (t == QLatin1String("TAdvToolPanel")) {
            top(), left(), caption();
        } else if (t == QLatin1String("TMenuItem")) {
            // Menu items take only their caption, since their rows carry no geometry.
            caption();
        } else {
            continue;  // column rows outside their grid's pass, unknown kinds
        }
        out.append(u);
    }
    return out;
}

// The five columns that identify a row; the update statements here and in LayoutTable match on
// exactly these.
LayoutKey keyOf(const LayoutRecord& r) { return {r.lng_code, r.lng_proj, r.lng_form, r.lng_name, r.lng_scmp}; }

std::optional<int> AutoFlip(LocalDatabase& db, const LayoutKey& start, const QString& formText, QString* error) {
    QSqlDatabase& connection = db.ADConnection();
    GeneralQuery q;  // the records' own query: the general one stays as it is
    q.attach(db.ADConnection());
    // Every failure closes the query and rolls back the whole transaction, including the
    // parent-width clearing, then answers no value.
    const auto failed = [&](const QString& reason) -> std::optional<int> {
        q.close();
        connection.rollback();
        if (error) *error = reason;
        return std::nullopt;
    };
    if (!connection.transaction()) return failed(DatabaseFailureText(db, connection.lastError()));
    // Runs inside the transaction, so the rows read next already see 0 there and the parent-width
    // test below skips them.
    q.setText(QStringLiteral("update uts_lngs set lng_pwith = 0 where lng_pwith > 800"));
    if (!q.execute()) return failed(DatabaseFailureText(db, q));

    struct Row {
        LayoutKey key;
        std::optional<int> left, width, pwith;
    };
    QList<Row> rows;
    // The whole table in key order, the same order LayoutTable::reload uses, so start's position
    // here matches its row there.
    q.setText(QStringLiteral("select lng_code, lng_proj, lng_form, lng_name, lng_scmp, lng_left, lng_with, lng_pwith "
                             "from uts_lngs order by lng_code, lng_proj, lng_form, lng_name, lng_scmp"));
    if (!q.open()) return failed(DatabaseFailureText(db, q));
    while (q.next()) {
        rows.append({{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                      q.value(4).toString()},
                     intOrNull(q.value(5)), intOrNull(q.value(6)), intOrNull(q.value(7))});
    }
    q.close();

    // The index of start, or -1 when no row has that key. In that case the loop below does not
    // run, yet the clearing still commits and 0 is answered.
    int from = -1;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].key == start) from = i;
    int mirrored = 0;
    for (int i = from; i >= 0 && i < rows.size(); ++i) {
        if (i > from && rows[i].key.lng_form != formText) break;
        const Row& r = rows[i];
        // Rows with a NULL, zero or negative parent width keep their left.
        if (r.pwith.value_or(0) <= 0) continue;
        q.setText(QStringLiteral("update uts_lngs set lng_left = :left where lng_code = :code and lng_proj = :proj "
                                 "and lng_form = :form and lng_name = :name and lng_scmp = :scmp"));
        // A NULL width or left counts as 0: parent 1000, width 200 and a NULL left give 800.
        q.bindValue(QStringLiteral(":left"), mirroredLeft(*r.pwith, r.width.value_or(0), r.left.value_or(0)));
        q.bindValue(QStringLiteral(":code"), textValue(r.key.lng_code));
        q.bindValue(QStringLiteral(":proj"), textValue(r.key.lng_proj));
        q.bindValue(QStringLiteral(":form"), textValue(r.key.lng_form));
        q.bindValue(QStringLiteral(":name"), textValue(r.key.lng_name));
        q.bindValue(QStringLiteral(":scmp"), textValue(r.key.lng_scmp));
        if (!q.execute()) return failed(DatabaseFailureText(db, q));
        ++mirrored;
    }
    q.close();
    // A commit failure also rolls back through failed.
    if (!connection.commit()) return failed(DatabaseFailureText(db, connection.lastError()));
    return mirrored;
}

}  // namespace vsc::langedit
