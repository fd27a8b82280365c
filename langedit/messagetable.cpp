/*
 * Keeps every row of "uts_errs" in memory as a table model and edits them one row at a time.
 * reload() reads the rows in (err_lang, err_code) order. setData() changes the in-memory row and
 * marks it as the row being edited, with m_before holding a copy of the row from before the edit.
 * post() writes that row with an UPDATE keyed by m_before, or with an INSERT for a row not yet
 * stored. Every successful write calls reload(), which ends the edit and sorts the rows again.
 * appendMessage() and deleteRow() first finish or drop the current edit, then write to the table.
 */
#include "langedit/messagetable.h"

#include <limits>

#include "foundation/db/localdatabase.h"
#include "foundation/db/messagestore.h"
#include "foundation/report/listreport.h"
#include "foundation/text/textcodec.h"
#include "langedit/languages.h"

namespace vsc::langedit {

namespace {
// The two letters that gridTypedText() swaps: every Keheh typed into the grid is stored as Arabic
// Kaf.
constexpr char16_t kKeheh = 0x06A9;
constexpr char16_t kArabicKaf = 0x0643;

// Reads an integer from text with surrounding spaces ignored, so " 12 " gives 12; anything toInt()
// rejects gives no value.
std::optional<int> toInteger(const QVariant& v) {
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}
}  // namespace

// Asks for the language's highest code; a failed query or a missing result row gives no value, and
// the query's error is left for appendMessage() to report.
std::optional<int> NextMessageCode(LocalDatabase& db, const QString& lang) {
    GeneralQuery& q = db.QueryGeneral();
    q.setText(QStringLiteral("select max(err_code) from uts_errs where err_lang = :lang"));
    q.bindValue(QStringLiteral(":lang"), lang);
    if (!q.open() || !q.next()) {
        q.close();
        return std::nullopt;
    }
    const QVariant highest = q.value(0);
    q.close();
    // A language with no messages yields a NULL maximum, so its first code is
    // kFirstNewMessageCode.
    if (highest.isNull()) return kFirstNewMessageCode;
    // The operator's file may hold any number: past the last int there is no next code.
    bool number = false;
    // The value is checked as a double first, so a value outside the int range cannot wrap when
    // converted; a highest code of 2147483647 fails the check because nothing comes after it.
    const double top = highest.toDouble(&number);
    if (number && !(top >= std::numeric_limits<int>::min() && top < std::numeric_limits<int>::max()))
        return std::nullopt;
    // A fraction just under the last int rounds up to it.
    const qint64 next = qint64(highest.toInt()) + 1;
    // The sum is taken in 64 bits, so the last int plus one is caught here instead of overflowing;
    // for example, a highest code of 15007 gives 15008.
    if (next > std::numeric_limits<int>::max()) return std::nullopt;
    return int(next);
}

QString NoNextMessageCodeText() {
    return QStringLiteral("بزرگترین کد پیغام این زبان به آخرین کد ممکن رسیده است؛ پیغام تازه‌ای افزوده نشد");
}

QString gridTypedText(const QString& typed) {
    QString out = typed;
    out.replace(QChar(kKeheh), QChar(kArabicKaf));
    return out;
}

MessageTable::MessageTable(LocalDatabase& db, QObject* parent) : QAbstractTableModel(parent), m_db(db) {}

// Reading replaces every row, including a new row not yet stored, so any edit in progress is
// dropped.
bool MessageTable::reload() {
    beginResetModel();
    m_rows.clear();
    // The editing state is saved before it is reset, so editingChanged(false) is emitted only if
    // an edit was actually dropped, and only after the model reset has finished.
    const bool wasEditing = m_editRow >= 0;
    m_editRow = -1;
    GeneralQuery& q = m_db.QueryGeneral();
    q.setText(QStringLiteral("select err_lang, err_code, err_text, err_pidx from uts_errs "
                             "order by err_lang, err_code"));
    const bool ok = q.open();
    while (ok && q.next()) {
        Row r;
        r.lang = q.value(0).toString();
        r.code = q.value(1).toInt();
        r.stored = q.value(2);
        // A text that does not decode keeps its stored form as its shown text; `stored` keeps the
        // original value so post() can write it back unchanged.
        const std::optional<QString> decoded = decodeMessageText(r.stored);
        r.text = decoded ? *decoded : r.stored.toString();
        r.kind = q.value(3);
        m_rows.append(r);
    }
    // The error is only recorded; callers such as post() still return true after their write
    // succeeded, even if this reload fails.
    if (!ok) m_error = DatabaseFailureText(m_db, q);
    q.close();
    endResetModel();
    if (wasEditing) emit editingChanged(false);
    return ok;
}

int MessageTable::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int MessageTable::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant MessageTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const Row& r = m_rows[index.row()];
    switch (index.column()) {
    case ColLang: return r.lang;
    case ColCode: return r.code;
    case ColText:
        // Shown isolated, so a left-to-right text keeps its own order in the right-to-left grid.
        if (role == Qt::DisplayRole && !r.text.isEmpty()) return QChar(0x2068) + r.text + QChar(0x2069);
        return r.text;
    case ColKind: return r.kind.isNull() ? QVariant(QString()) : r.kind;
    default: return {};
    }
}

QVariant MessageTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const fields[] = {"err_lang", "err_code", "err_text", "err_pidx"};
    if (section < 0 || section >= ColumnCount) return {};
    // Both roles give the field name.
    if (role == Qt::UserRole || role == Qt::DisplayRole) return QString::fromLatin1(fields[section]);
    return {};
}

Qt::ItemFlags MessageTable::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool MessageTable::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size()) return false;
    const int row = index.row();
    // Before a different row can be edited, the current row must be posted. If that post fails,
    // this change is refused and the earlier row stays in editing.
    if (m_editRow >= 0 && m_editRow != row && !post()) return false;
    if (m_editRow != row) {
        // The copy is taken only when a row enters editing, so m_before keeps the values as read
        // (and the old key for post's WHERE clause) across several cell changes.
        m_before = m_rows[row];
        setEditRow(row);
    }
    Row& r = m_rows[row];
    // The Keheh-to-Kaf swap applies to every column, not only the text.
    const QString typed = gridTypedText(value.toString());
    switch (index.column()) {
    case ColLang: r.lang = typed; break;
    case ColCode: {
        bool ok = false;
        const int n = typed.trimmed().toInt(&ok);
        // The row is already in editing here, so a rejected code leaves it in editing with its
        // earlier values.
        if (!ok) return fail(QStringLiteral("کد پیغام باید عدد باشد"));
        r.code = n;
        break;
    }
    case ColText:
        r.text = typed;
        // Marks the text as typed, so post() encodes it instead of writing the stored form back.
        r.textEdited = true;
        break;
    case ColKind:
        // A blank kind is stored as NULL, and any other value must be an integer.
        if (typed.trimmed().isEmpty()) {
            r.kind = QVariant();
        } else if (const std::optional<int> n = toInteger(typed)) {
            r.kind = *n;
        } else {
            return fail(QStringLiteral("نوع پیغام باید عدد باشد"));
        }
        break;
    default: return false;
    }
    emit dataChanged(index, index);
    return true;
}

QString MessageTable::lang(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row].lang : QString(); }
int MessageTable::code(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row].code : 0; }
QString MessageTable::text(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row].text : QString(); }
QVariant MessageTable::kind(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row].kind : QVariant(); }

int MessageTable::rowOf(int code, const QString& lang) const {
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].code == code && m_rows[i].lang == lang) return i;
    return -1;
}

// Works on a copy of the row, because the reload() after a successful write replaces m_rows.
bool MessageTable::post() {
    if (m_editRow < 0) return true;
    const Row r = m_rows[m_editRow];
    // The language code is checked here rather than in setData(), so a row can sit in editing with
    // an empty language until it is posted.
    const std::optional<QString> lang = acceptedLanguageCode(r.lang);
    if (!lang) return fail(emptyLanguageCodeText());
    const QVariant stored = r.textEdited ? QVariant(Base64EncodeText(r.text)) : r.stored;
    GeneralQuery& q = m_db.QueryGeneral();
    if (r.inTable) {
        q.setText(QStringLiteral("update uts_errs set err_code = :code, err_lang = :lang, err_text = :text, "
                                 "err_pidx = :kind where err_code = :oldCode and err_lang = :oldLang"));
        // Matching on the old key lets a post change the code or language of the stored row; a new
        // key that repeats another row's key fails with the database's error.
        q.bindValue(QStringLiteral(":oldCode"), m_before.code);
        q.bindValue(QStringLiteral(":oldLang"), m_before.lang);
    } else {
        q.setText(QStringLiteral("insert into uts_errs (err_code, err_lang, err_text, err_pidx) "
                                 "values (:code, :lang, :text, :kind)"));
    }
    q.bindValue(QStringLiteral(":code"), r.code);
    q.bindValue(QStringLiteral(":lang"), *lang);
    q.bindValue(QStringLiteral(":text"), stored);
    q.bindValue(QStringLiteral(":kind"), r.kind);
    if (!q.execute()) {
        const QString error = DatabaseFailureText(m_db, q);
        q.close();
        return fail(error);
    }
    q.close();
    // The row takes its place in the table's order again.
    reload();
    return true;
}

void MessageTable::cancel() {
    if (m_editRow < 0) return;
    const int row = m_editRow;
    // A row not stored yet exists only in memory, so cancelling removes it from the model instead
    // of restoring it.
    if (!m_rows[row].inTable) {
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.removeAt(row);
        endRemoveRows();
        setEditRow(-1);
        return;
    }
    // For a stored row, the values as read are put back and the whole row is reported changed.
    m_rows[row] = m_before;
    setEditRow(-1);
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

int MessageTable::appendMessage(const QString& langText) {
    // A pending edit is posted first, so that a failure to post stops the new message.
    if (!post()) return -1;
    const std::optional<QString> lang = acceptedLanguageCode(langText);
    // Without an accepted language, the next code is looked up for the empty language.
    const std::optional<int> code = NextMessageCode(m_db, lang.value_or(QString()));
    if (!code) {
        const GeneralQuery& q = m_db.QueryGeneral();
        // An empty query error means the lookup worked but no code was left after the highest one;
        // otherwise the database failure is reported.
        fail(q.errorText().isEmpty() ? NoNextMessageCodeText() : DatabaseFailureText(m_db, q));
        return -1;
    }
    if (!lang) {
        // Nothing is stored without a language: the row waits in editing for one.
        Row r;
        r.code = *code;
        r.inTable = false;
        const int row = int(m_rows.size());
        beginInsertRows(QModelIndex(), row, row);
        m_rows.append(r);
        endInsertRows();
        // m_before is the blank row itself, so cancel() and post() treat it as new through inTable
        // being false.
        m_before = r;
        setEditRow(row);
        return row;
    }
    GeneralQuery& q = m_db.QueryGeneral();
    // Only the key is written; the text and kind stay NULL until the row is edited.
    q.setText(QStringLiteral("insert into uts_errs (err_code, err_lang) values (:code, :lang)"));
    q.bindValue(QStringLiteral(":code"), *code);
    q.bindValue(QStringLiteral(":lang"), *lang);
    if (!q.execute()) {
        fail(DatabaseFailureText(m_db, q));
        q.close();
        return -1;
    }
    q.close();
    reload();
    // The reload has put the new row in sorted order, so its position is found by its key.
    return rowOf(*code, *lang);
}

bool MessageTable::deleteRow(int row) {
    if (row < 0 || row >= m_rows.size()) return false;
    // A row not yet stored is only in memory; no database delete is run, and cancel() drops the
    // row being edited.
    if (!m_rows[row].inTable) {
        cancel();
        return true;
    }
    // Cancelling first restores the edited row's key as read, so the DELETE matches the row that
    // is actually stored.
    if (m_editRow == row) cancel();
    const Row r = m_rows[row];
    GeneralQuery& q = m_db.QueryGeneral();
    q.setText(QStringLiteral("delete from uts_errs where err_code = :code and err_lang = :lang"));
    q.bindValue(QStringLiteral(":code"), r.code);
    q.bindValue(QStringLiteral(":lang"), r.lang);
    if (!q.execute()) {
        fail(DatabaseFailureText(m_db, q));
        q.close();
        return false;
    }
    q.close();
    reload();
    return true;
}

ReportTable MessageTable::reportTable() const {
    ReportTable table;
    table.fields = {QStringLiteral("err_lang"), QStringLiteral("err_code"), QStringLiteral("err_text"),
                    QStringLiteral("err_pidx")};
    // Gives the decoded text and the raw kind, which may be NULL.
    for (const Row& r : m_rows) table.rows.append({r.lang, r.code, r.text, r.kind});
    return table;
}

void MessageTable::setEditRow(int row) {
    const bool was = m_editRow >= 0;
    m_editRow = row;
    // Leaving editing clears the saved copy.
    if (row < 0) m_before = Row();
    // The signal is emitted only when the row moves into or out of editing, not when the edit
    // passes from one row to another.
    if (was != (row >= 0)) emit editingChanged(row >= 0);
}

// Always returns false, so callers can write `return fail(...)`.
bool MessageTable::fail(const QString& error) {
    m_error = error;
    return false;
}

}  // namespace vsc::langedit
