/*
 * LayoutTable is a Qt table model over every uts_lngs row, loaded into memory by reload and shown
 * with one column per entry of fields(). An edit goes straight to the database as an update keyed
 * on the row's five key columns. Only after that update succeeds does the in-memory row change and
 * dataChanged fire. Key columns and the type cannot be edited, m_error keeps the text of the last
 * failure, and rowOf and findRow search the loaded rows.
 */
#include "langedit/layouttable.h"

#include "foundation/db/localdatabase.h"

namespace vsc::langedit {

namespace {
// Maps a field name to the row's value: key and type columns as text, unset optional columns as a
// null QVariant, and an unknown name as an invalid QVariant.
QVariant fieldValue(const LayoutRecord& r, const QString& f) {
    const auto num = [](const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); };
    const auto txt = [](const std::optional<QString>& v) { return v ? QVariant(*v) : QVariant(); };
    if (f == QLatin1String("lng_code")) return r.lng_code;
    if (f == QLatin1String("lng_proj")) return r.lng_proj;
    if (f == QLatin1String("lng_form")) return r.lng_form;
    if (f == QLatin1String("lng_name")) return r.lng_name;
    if (f == QLatin1String("lng_scmp")) return r.lng_scmp;
    if (f == QLatin1String("lng_type")) return r.lng_type;
    if (f == QLatin1String("lng_text")) return txt(r.lng_text);
    if (f == QLatin1String("lng_hint")) return txt(r.lng_hint);
    if (f == QLatin1String("lng_alin")) return txt(r.lng_alin);
    if (f == QLatin1String("lng_size")) return num(r.lng_size);
    if (f == QLatin1String("lng_itop")) return num(r.lng_itop);
    if (f == QLatin1String("lng_left")) return num(r.lng_left);
    if (f == QLatin1String("lng_heit")) return num(r.lng_heit);
    if (f == QLatin1String("lng_with")) return num(r.lng_with);
    if (f == QLatin1String("lng_pwith")) return num(r.lng_pwith);
    return {};
}

// Fields whose edits must parse as an integer; blank input stores NULL.
bool isNumberField(const QString& f) {
    static const QStringList numbers{"lng_size", "lng_itop", "lng_left", "lng_heit", "lng_with", "lng_pwith"};
    return numbers.contains(f);
}
// The five key columns and the type: flags leaves them uneditable and setData refuses them.
bool isReadOnlyField(const QString& f) {
    static const QStringList fixed{"lng_code", "lng_proj", "lng_form", "lng_name", "lng_scmp", "lng_type"};
    return fixed.contains(f);
}
}  // namespace

// The model keeps a reference to db, so db must outlive it.
LayoutTable::LayoutTable(LocalDatabase& db, QObject* parent) : QAbstractTableModel(parent), m_db(db) {}

// The view's column order, where column n shows field n. lng_proj is not listed, so it has no
// column.
const QStringList& LayoutTable::fields() {
    static const QStringList list{"lng_form", "lng_name", "lng_scmp", "lng_type", "lng_text", "lng_hint",
                                  "lng_itop", "lng_left", "lng_alin", "lng_heit", "lng_with", "lng_pwith",
                                  "lng_code", "lng_size"};
    return list;
}

bool LayoutTable::reload() {
    // beginResetModel comes before the clear, so views drop their old rows first. On a failed open
    // the model is left empty and m_error is set; a successful reload leaves m_error as it was.
    beginResetModel();
    m_rows.clear();
    GeneralQuery q;  // the layout page's own query
    q.attach(m_db.ADConnection());
    q.setText(QStringLiteral("select %1 from uts_lngs order by lng_code, lng_proj, lng_form, lng_name, lng_scmp")
                  .arg(QLatin1String(kLayoutRecordColumns)));
    const bool ok = q.open();
    while (ok && q.next()) m_rows.append(layoutRecordAt(q));
    if (!ok) m_error = DatabaseFailureText(m_db, q);
    q.close();
    endResetModel();
    return ok;
}

// A flat table: only the invisible root has rows or columns.
int LayoutTable::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int LayoutTable::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(fields().size()); }

QVariant LayoutTable::data(const QModelIndex& index, int role) const {
    // An index past the loaded rows, for instance one kept from before a reload shrank the table,
    // answers nothing.
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    // Display and edit roles give the same value, so an editor opens on the stored text.
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return fieldValue(m_rows[index.row()], fields().value(index.column()));
}

QVariant LayoutTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    // Horizontal headers show the field name for both the display role and Qt::UserRole.
    if (role == Qt::UserRole || role == Qt::DisplayRole) return fields().value(section);
    return {};
}

Qt::ItemFlags LayoutTable::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Editability follows isReadOnlyField, the same test setData applies.
    if (!isReadOnlyField(fields().value(index.column()))) f |= Qt::ItemIsEditable;
    return f;
}

bool LayoutTable::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size()) return false;
    const QString field = fields().value(index.column());
    if (isReadOnlyField(field)) return false;
    QVariant stored;
    // Blank text leaves stored null, which binds as SQL NULL; " 12 " stores 12; "1x" is refused
    // with m_error set and no statement run.
    if (isNumberField(field)) {
        const QString t = value.toString().trimmed();
        if (!t.isEmpty()) {
            bool ok = false;
            const int n = t.toInt(&ok);
            if (!ok) {
                m_error = QStringLiteral("مقدار این ستون باید عدد باشد");
                return false;
            }
            stored = n;
        }
    } else {
        // Text fields store the text as given, so an empty edit writes empty text, not NULL.
        stored = value.toString();
    }
    const LayoutRecord& r = m_rows[index.row()];
    GeneralQuery q;  // the layout page's own query
    q.attach(m_db.ADConnection());
    // The column name comes from the fixed list of fields, never from input.
    q.setText(QStringLiteral("update uts_lngs set %1 = :value where lng_code = :code and lng_proj = :proj and "
                             "lng_form = :form and lng_name = :name and lng_scmp = :scmp")
                  .arg(field));
    q.bindValue(QStringLiteral(":value"), stored);
    // Empty keys bind as empty text rather than a null value, so the where clause can still match
    // rows whose key column holds empty text.
    q.bindValue(QStringLiteral(":code"), r.lng_code.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(r.lng_code));
    q.bindValue(QStringLiteral(":proj"), r.lng_proj.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(r.lng_proj));
    q.bindValue(QStringLiteral(":form"), r.lng_form.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(r.lng_form));
    q.bindValue(QStringLiteral(":name"), r.lng_name.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(r.lng_name));
    q.bindValue(QStringLiteral(":scmp"), r.lng_scmp.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(r.lng_scmp));
    // On failure the database text goes to m_error and the in-memory row stays as loaded.
    const bool ok = q.execute();
    if (!ok) m_error = DatabaseFailureText(m_db, q);
    q.close();
    if (!ok) return false;
    // Changed only after the database accepted the update, so the row shows only values that were
    // stored.
    LayoutRecord& w = m_rows[index.row()];
    // A null stored value means the number column became NULL, so the row's value is cleared to no
    // value.
    const auto num = [&] { return stored.isNull() ? std::optional<int>() : std::optional<int>(stored.toInt()); };
    if (field == QLatin1String("lng_text")) w.lng_text = stored.toString();
    else if (field == QLatin1String("lng_hint")) w.lng_hint = stored.toString();
    else if (field == QLatin1String("lng_alin")) w.lng_alin = stored.toString();
    else if (field == QLatin1String("lng_size")) w.lng_size = num();
    else if (field == QLatin1String("lng_itop")) w.lng_itop = num();
    else if (field == QLatin1String("lng_left")) w.lng_left = num();
    else if (field == QLatin1String("lng_heit")) w.lng_heit = num();
    else if (field == QLatin1String("lng_with")) w.lng_with = num();
    else if (field == QLatin1String("lng_pwith")) w.lng_pwith = num();
    // Only the edited cell is reported as changed.
    emit dataChanged(index, index);
    return true;
}

// A linear scan comparing the five key columns; -1 when no loaded row has that key.
int LayoutTable::rowOf(const LayoutKey& key) const {
    for (int i = 0; i < m_rows.size(); ++i)
        if (keyOf(m_rows[i]) == key) return i;
    return -1;
}

// Compares the shown text by case-insensitive prefix, starting at from, with a negative from
// counted as 0. An empty text matches the first row at or after from, and a NULL value shows as
// empty text. E.g. findRow("lng_name", "btn", 3) answers the first row from 3 whose name starts
// with "btn" or "BTN".
int LayoutTable::findRow(const QString& field, const QString& text, int from) const {
    for (int i = qMax(0, from); i < m_rows.size(); ++i)
        if (fieldValue(m_rows[i], field).toString().startsWith(text, Qt::CaseInsensitive)) return i;
    return -1;
}

}  // namespace vsc::langedit
