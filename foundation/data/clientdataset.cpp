/*
 * Keeps an in-memory table: field definitions, rows held as owned pointers in a set ordered by the
 * key fields, a cursor with eof/bof flags, and an optional filter that hides rows from every
 * cursor move and count. Edits go through a pending buffer row: append() or edit() fills it,
 * Field::setValue converts each value to the form its field stores, and post() moves it into the
 * set, throwing KeyViolation when the key would clash. Moving the cursor, sorting, filtering and
 * saving first post any pending edit. Changes are told by the rowsChanged, currentChanged and
 * recordChanged signals, held back while a Batch is alive. Tables go to bytes through
 * detail::encodeTable and come back through detail::decodeTable, and to files through
 * SaveFileAtomically and ReadRegularFile.
 */
#include "foundation/data/clientdataset.h"
#include "foundation/core/savefile.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "foundation/core/wholenumber.h"
#include "foundation/data/clientdataset_p.h"
#include "foundation/text/codepage.h"

namespace vsc {

using detail::KeyLess;
using detail::KeyProbe;
using detail::Row;
using detail::RowSet;
using detail::Value;

namespace detail {

// Orders two stored values and answers -1, 0 or 1, so the row set can sort by them. A null comes
// before any other value. Bytes compare as unsigned bytes, text compares case-sensitively by
// UTF-16 units, integers compare by number, and false comes before true.
int compareValues(const Value& a, const Value& b) {
    // Values of different alternatives order by the alternative alone, so a null (index 0) sorts
    // before any bytes, text, integer or boolean.
    if (a.index() != b.index()) return a.index() < b.index() ? -1 : 1;
    switch (a.index()) {
    case 1: {
        const QByteArray& x = std::get<QByteArray>(a);
        const QByteArray& y = std::get<QByteArray>(b);
        const qsizetype n = std::min(x.size(), y.size());
        // The common prefix is compared with memcmp, which is skipped for an empty one. Length
        // breaks a tie, so "ab" sorts before "abc".
        if (const int c = n ? std::memcmp(x.constData(), y.constData(), size_t(n)) : 0) return c < 0 ? -1 : 1;
        return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
    }
    case 2: {
        const int c = QString::compare(std::get<QString>(a), std::get<QString>(b), Qt::CaseSensitive);
        return c == 0 ? 0 : (c < 0 ? -1 : 1);
    }
    case 3: {
        const qint32 x = std::get<qint32>(a), y = std::get<qint32>(b);
        return x == y ? 0 : (x < y ? -1 : 1);
    }
    case 4: {
        const bool x = std::get<bool>(a), y = std::get<bool>(b);
        // false sorts before true.
        return x == y ? 0 : (x ? 1 : -1);
    }
    // Two nulls are equal.
    default:
        return 0;
    }
}

// Accepts only values from AnsiText to Blob in the enum's order, so addField refuses a kind cast
// from any other integer.
bool validKind(int kind) { return kind >= int(FieldKind::AnsiText) && kind <= int(FieldKind::Blob); }

bool isTextKind(FieldKind kind) { return kind == FieldKind::AnsiText || kind == FieldKind::WideText; }

}  // namespace detail

namespace {

// One shared null returned by reference for a missing row or index, so readers always have a value
// to inspect.
const Value& nullValue() {
    static const Value v;
    return v;
}

// The text form of a boolean; storeText and parseBoolean read it back without regard to case.
QString trueFalse(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// A Unicode text cut to width UTF-16 units, never leaving half a surrogate pair.
QString cutWide(const QString& s, int width) {
    if (s.size() <= width) return s;
    qsizetype n = width;
    // Steps back one unit when the cut would split a pair. Example: width 3 on "ab" followed by a
    // two-unit character gives "ab", which is 2 units long.
    if (n > 0 && s.at(n - 1).isHighSurrogate()) --n;
    return s.left(n);
}

[[noreturn]] void badValue(const FieldDef& def, const QString& what) {
    throw DataSetError(QStringLiteral("'%1' is not a valid value for field %2").arg(what, def.name));
}

// Converts an integer to the form a field of def.kind stores. Text kinds keep the decimal digits
// cut to the width, so 123456 in a width-4 text field becomes "1234". Integer is range-checked to
// 32 bits and SmallInt to 16 bits, and both are stored as qint32. Boolean stores non-zero as true,
// and Blob keeps all the digits.
Value storeInt(const FieldDef& def, qint64 n) {
    switch (def.kind) {
    case FieldKind::AnsiText:
        return QByteArray::number(n).left(def.size);
    case FieldKind::WideText:
        return QString::number(n).left(def.size);
    case FieldKind::Integer:
        if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            badValue(def, QString::number(n));
        return qint32(n);
    case FieldKind::SmallInt:
        if (n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
            badValue(def, QString::number(n));
        return qint32(n);
    case FieldKind::Boolean:
        return n != 0;
    case FieldKind::Blob:
        return QByteArray::number(n);
    }
    return {};
}

// An empty text is stored as null for every kind; for number and boolean kinds, blank after
// trimming counts as empty. Number kinds parse the text as 64-bit and then range-check it in
// storeInt, so " 42 " gives 42 and "4x" throws. AnsiText is encoded through the code page and cut
// to the width in bytes, while Blob is encoded but never cut.
Value storeText(const FieldDef& def, const QString& s) {
    switch (def.kind) {
    case FieldKind::AnsiText:
        if (s.isEmpty()) return {};
        return codepage::fromUnicode(s).left(def.size);
    case FieldKind::WideText:
        if (s.isEmpty()) return {};
        return cutWide(s, def.size);
    case FieldKind::Integer:
    case FieldKind::SmallInt: {
        const QString t = s.trimmed();
        if (t.isEmpty()) return {};
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (!ok) badValue(def, s);
        return storeInt(def, n);
    }
    case FieldKind::Boolean: {
        const QString t = s.trimmed();
        if (t.isEmpty()) return {};
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
        // badValue never returns, so this case cannot fall into Blob.
        badValue(def, s);
    }
    case FieldKind::Blob:
        if (s.isEmpty()) return {};
        return codepage::fromUnicode(s);
    }
    return {};
}

// Raw bytes are kept as they are for AnsiText (cut to the width) and for Blob. For every other
// kind they are decoded through the code page and parsed as text.
Value storeBytes(const FieldDef& def, const QByteArray& b) {
    switch (def.kind) {
    case FieldKind::AnsiText:
        if (b.isEmpty()) return {};
        return b.left(def.size);
    case FieldKind::Blob:
        if (b.isEmpty()) return {};
        return b;
    default:
        return storeText(def, codepage::toUnicode(b));
    }
}

// Number kinds store 1 or 0. Text and blob kinds store "True" or "False" through storeText, so a
// width-3 AnsiText field holds "Tru".
Value storeBool(const FieldDef& def, bool v) {
    switch (def.kind) {
    case FieldKind::Boolean:
        return v;
    case FieldKind::Integer:
    case FieldKind::SmallInt:
        return qint32(v ? 1 : 0);
    default:
        return storeText(def, trueFalse(v));
    }
}

// Dispatches a QVariant by its type to the matching store function. An invalid or null variant
// becomes a null value for any kind.
Value storeVariant(const FieldDef& def, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::QString:
        return storeText(def, v.toString());
    case QMetaType::QByteArray:
        return storeBytes(def, v.toByteArray());
    case QMetaType::Bool:
        return storeBool(def, v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return storeInt(def, v.toLongLong());
    case QMetaType::ULong:
    // An unsigned value above qint64's maximum is refused here, before the cast could turn it
    // negative.
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max())) badValue(def, v.toString());
        return storeInt(def, qint64(u));
    }
    // For number and boolean kinds a double must be a whole number within qint64: 2.0 stores 2 and
    // 2.5 throws. Text and blob kinds take the variant's text form.
    case QMetaType::Double:
    case QMetaType::Float: {
        const double x = v.toDouble();
        if (def.kind == FieldKind::Integer || def.kind == FieldKind::SmallInt || def.kind == FieldKind::Boolean) {
            const std::optional<qint64> n = WholeInteger<qint64>(x);
            if (!n) badValue(def, v.toString());
            return storeInt(def, *n);
        }
        return storeText(def, v.toString());
    }
    // Any other type goes through toString; a type with no text form gives an empty string and so
    // a null.
    default:
        return storeText(def, v.toString());
    }
}

// Reads text stored in a field as an integer. Blank text gives 0, and text that is not an int
// throws DataSetError, including a number beyond int's range.
qint32 parseInteger(const FieldDef& def, const QString& s) {
    const QString t = s.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok) throw DataSetError(QStringLiteral("'%1' is not an integer (field %2)").arg(s, def.name));
    return n;
}

// Blank text or "false" gives false and "true" gives true, without regard to case. Any other text
// throws.
bool parseBoolean(const FieldDef& def, const QString& s) {
    const QString t = s.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    throw DataSetError(QStringLiteral("'%1' is not a boolean (field %2)").arg(s, def.name));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Errors

DataSetError::DataSetError(const QString& message) : std::runtime_error(message.toStdString()) {}

// ---------------------------------------------------------------------------------------
// FieldReader / Field / RecordView

namespace {
// Answers the shared null when there is no row (the cursor is past the end) or the row holds fewer
// values than the index, so every reader treats those cases as null.
const Value& storedValue(const ClientDataSet*, int index, const Row* row) {
    if (!row || index < 0 || std::size_t(index) >= row->values.size()) return nullValue();
    return row->values[std::size_t(index)];
}
}  // namespace

// Checks the index against the table's current definitions on every read, since clearFields or
// loadFromBytes can remove the field while a reader is still held.
const FieldDef& FieldReader::def() const {
    const QList<FieldDef>& defs = m_set->fieldDefs();
    if (m_index < 0 || m_index >= defs.size())
        throw DataSetError(QStringLiteral("field %1 of table %2 no longer exists").arg(m_index).arg(m_set->name()));
    return defs[m_index];
}

// def() is called only for its check. A reader without a row of its own reads currentRow(), which
// is the pending buffer while the table is editing or inserting, so a value just set can be read
// back before post().
bool FieldReader::isNull() const {
    def();
    return storedValue(m_set, m_index, m_row ? m_row : m_set->currentRow()).index() == 0;
}

// Bytes are decoded through the code page, integers give decimal digits, booleans give "True" or
// "False", and a null gives an empty string.
QString FieldReader::asString() const {
    def();
    const Value& v = storedValue(m_set, m_index, m_row ? m_row : m_set->currentRow());
    switch (v.index()) {
    case 1:
        return codepage::toUnicode(std::get<QByteArray>(v));
    case 2:
        return std::get<QString>(v);
    case 3:
        return QString::number(std::get<qint32>(v));
    case 4:
        return trueFalse(std::get<bool>(v));
    default:
        return QString();
    }
}

// Text is parsed by parseInteger (blank gives 0, anything else that is not a number throws), true
// gives 1, and a null gives 0.
qint32 FieldReader::asInteger() const {
    const FieldDef& fd = def();
    const Value& v = storedValue(m_set, m_index, m_row ? m_row : m_set->currentRow());
    switch (v.index()) {
    case 1:
        return parseInteger(fd, codepage::toUnicode(std::get<QByteArray>(v)));
    case 2:
        return parseInteger(fd, std::get<QString>(v));
    case 3:
        return std::get<qint32>(v);
    case 4:
        return std::get<bool>(v) ? 1 : 0;
    default:
        return 0;
    }
}

// Text must be blank, "true" or "false". Any non-zero integer is true, and a null is false.
bool FieldReader::asBoolean() const {
    const FieldDef& fd = def();
    const Value& v = storedValue(m_set, m_index, m_row ? m_row : m_set->currentRow());
    switch (v.index()) {
    case 1:
        return parseBoolean(fd, codepage::toUnicode(std::get<QByteArray>(v)));
    case 2:
        return parseBoolean(fd, std::get<QString>(v));
    case 3:
        return std::get<qint32>(v) != 0;
    case 4:
        return std::get<bool>(v);
    default:
        return false;
    }
}

// Text is encoded through the code page, integers give their digits, and a null gives empty bytes.
QByteArray FieldReader::asBytes() const {
    def();
    const Value& v = storedValue(m_set, m_index, m_row ? m_row : m_set->currentRow());
    switch (v.index()) {
    case 1:
        return std::get<QByteArray>(v);
    case 2:
        return codepage::fromUnicode(std::get<QString>(v));
    case 3:
        return QByteArray::number(std::get<qint32>(v));
    case 4:
        return std::get<bool>(v) ? QByteArrayLiteral("True") : QByteArrayLiteral("False");
    default:
        return QByteArray();
    }
}

// Stored bytes come back as a QByteArray only for a Blob field, and as decoded text for any other
// field. An integer comes back as int and a null as an invalid QVariant.
QVariant FieldReader::value() const {
    const FieldDef& fd = def();
    const Value& v = storedValue(m_set, m_index, m_row ? m_row : m_set->currentRow());
    switch (v.index()) {
    case 1:
        if (fd.kind == FieldKind::Blob) return std::get<QByteArray>(v);
        return codepage::toUnicode(std::get<QByteArray>(v));
    case 2:
        return std::get<QString>(v);
    case 3:
        return int(std::get<qint32>(v));
    case 4:
        return std::get<bool>(v);
    default:
        return QVariant();
    }
}

// The pending row of a table in edit or insert state takes the value `make` gives.
template <class Make>
void ClientDataSet::writePending(int index, Make make) {
    // Only a pending row can be written; writing in Browse state throws.
    if (d->state == State::Browse)
        throw DataSetError(QStringLiteral("table %1 is not in edit or insert state").arg(d->name));
    // The index is checked against both the definitions and the buffer, so a field cleared while a
    // Field object was held throws instead of writing out of bounds.
    if (index < 0 || index >= d->defs.size() || std::size_t(index) >= d->buffer.values.size())
        throw DataSetError(QStringLiteral("field %1 of table %2 no longer exists").arg(index).arg(d->name));
    // make runs before the assignment, so a conversion that throws leaves the field's earlier
    // pending value in place.
    d->buffer.values[std::size_t(index)] = make(d->defs[index]);
}

namespace {
// Field keeps a const pointer to its table; writes go through a non-const one.
ClientDataSet* writable(const ClientDataSet* set) { return const_cast<ClientDataSet*>(set); }
}  // namespace

void Field::setValue(const QString& value) {
    writable(m_set)->writePending(m_index, [&](const FieldDef& fd) { return storeText(fd, value); });
}
// The C string is read as UTF-8.
void Field::setValue(const char* utf8) { setValue(QString::fromUtf8(utf8)); }
void Field::setValue(int value) {
    writable(m_set)->writePending(m_index, [&](const FieldDef& fd) { return storeInt(fd, value); });
}
void Field::setValue(bool value) {
    writable(m_set)->writePending(m_index, [&](const FieldDef& fd) { return storeBool(fd, value); });
}
void Field::setValue(const QByteArray& bytes) {
    writable(m_set)->writePending(m_index, [&](const FieldDef& fd) { return storeBytes(fd, bytes); });
}
void Field::setValue(const QVariant& value) {
    writable(m_set)->writePending(m_index, [&](const FieldDef& fd) { return storeVariant(fd, value); });
}
// Stores a null, as an empty text would for any kind.
void Field::clear() {
    writable(m_set)->writePending(m_index, [](const FieldDef&) { return Value(); });
}

// The reader is bound to the view's row, not to the table's cursor, and throws at once for an
// unknown name.
FieldReader RecordView::fieldByName(const QString& name) const {
    const int i = m_set->fieldIndex(name);
    if (i < 0) m_set->throwUnknownField(name);
    return FieldReader(m_set, i, m_row);
}

// def() is called here so that a bad index throws when the reader is made, not at its first read.
FieldReader RecordView::field(int index) const {
    FieldReader f(m_set, index, m_row);
    f.def();
    return f;
}

// ---------------------------------------------------------------------------------------
// ClientDataSet: definitions

ClientDataSet::ClientDataSet(const QString& name, QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {
    d->name = name;
    setObjectName(name);
}

ClientDataSet::~ClientDataSet() = default;

QString ClientDataSet::name() const { return d->name; }

// Fields can only be added while the table has no rows and nothing pending. A name may not contain
// ';', since ';' separates the names of a key, and names must differ when case is ignored. Text
// kinds need a width from 1 to kMaxTextWidth, and every other kind gets width 0.
void ClientDataSet::addField(const QString& name, FieldKind kind, int size) {
    if (!d->rows().empty() || d->state != State::Browse)
        throw DataSetError(QStringLiteral("table %1: fields can only be added to an empty table").arg(d->name));
    if (name.isEmpty() || name.contains(QLatin1Char(';')))
        throw DataSetError(QStringLiteral("table %1: invalid field name '%2'").arg(d->name, name));
    if (!detail::validKind(int(kind)))
        throw DataSetError(QStringLiteral("table %1: invalid kind of field %2").arg(d->name, name));
    if (d->byName.contains(name.toLower()))
        throw DataSetError(QStringLiteral("table %1: field %2 exists already").arg(d->name, name));
    if (d->defs.size() >= detail::kMaxFields)
        throw DataSetError(QStringLiteral("table %1: too many fields").arg(d->name));
    if (detail::isTextKind(kind)) {
        if (size < 1 || size > detail::kMaxTextWidth)
            throw DataSetError(QStringLiteral("table %1: invalid width %2 of field %3").arg(d->name).arg(size).arg(name));
    } else {
        size = 0;
    }
    d->defs.append(FieldDef{name, kind, size});
    // Rebuilds the exact and lower-case name lookups that fieldIndex uses.
    d->indexNames();
    announceRows();
}

// Drops any pending edit, every row, the fields, the key and both filters. The key returns to its
// unique start value.
void ClientDataSet::clearFields() {
    cancelPending();
    detail::OwnedRows old{KeyLess{}};
    old.rows.swap(d->rows());  // deleted when `old` goes
    // After the swap the old iterator belongs to the other set, so the cursor is reset to the end
    // of the now empty one.
    d->cur = d->rows().end();
    d->eof = d->bof = true;
    d->defs.clear();
    d->indexNames();
    d->keys.clear();
    d->uniqueKey = true;
    d->filter = nullptr;
    d->equalities.clear();
    announceRows();
    announceCurrent();
}

const QList<FieldDef>& ClientDataSet::fieldDefs() const { return d->defs; }

int ClientDataSet::fieldCount() const { return int(d->defs.size()); }

// Tries an exact-case match first and then a match ignoring case, so "ID" finds a field named
// "Id". Answers -1 when no field has the name.
int ClientDataSet::fieldIndex(const QString& name) const {
    const auto exact = d->exactName.constFind(name);
    if (exact != d->exactName.constEnd()) return *exact;
    return d->byName.value(name.toLower(), -1);
}

// Resolves a name list such as "a;b" to field indexes; empty parts are skipped. An unknown or
// repeated name throws before anything changes, even before a pending edit is posted. resort()
// throws KeyViolation and keeps the old order when the rows clash on the new key.
void ClientDataSet::setIndexFieldNames(const QString& names) {
    std::vector<int> keys;
    for (const QString& part : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString n = part.trimmed();
        if (n.isEmpty()) continue;
        const int i = fieldIndex(n);
        if (i < 0) throwUnknownField(n);
        if (std::find(keys.begin(), keys.end(), i) != keys.end())
            throw DataSetError(QStringLiteral("table %1: field %2 named twice in the key").arg(d->name, n));
        keys.push_back(i);
    }
    checkBrowseMode();
    resort(std::move(keys), d->uniqueKey);
    announceRows();
}

// Turning uniqueness on throws KeyViolation from resort() when rows share a key, and then the
// table stays non-unique.
void ClientDataSet::setKeyUnique(bool unique) {
    if (unique == d->uniqueKey) return;
    checkBrowseMode();
    // The rows keep their order: a unique key has no rows of one key to order.
    resort(d->keys, unique);
}

bool ClientDataSet::keyUnique() const { return d->uniqueKey; }

// Puts the same row pointers into a set ordered by the new key. A rejected insert means two rows
// are equal under the new order, so it throws before any member of the table has changed.
void ClientDataSet::resort(std::vector<int> keys, bool unique) {
    const Row* current = storedCurrentRow();
    RowSet resorted{d->orderBy(keys, unique)};  // the same rows, still owned by the table
    for (Row* r : d->rows()) {
        if (!resorted.insert(r).second) {
            QStringList names;
            for (const int k : keys) names << d->defs[k].name;
            throw KeyViolation(QStringLiteral("table %1: the rows are not unique on key %2")
                                   .arg(d->name, names.join(QLatin1Char(';'))));
        }
    }
    d->keys = std::move(keys);
    d->uniqueKey = unique;
    d->rows().swap(resorted);
    // The current row is looked up again in the new order. When there was none, or it is not
    // found, the cursor moves to the first visible row.
    d->cur = current ? d->rows().find(const_cast<Row*>(current)) : d->rows().end();
    if (d->cur == d->rows().end()) {
        d->cur = d->rows().begin();
        while (d->cur != d->rows().end() && !rowVisible(*d->cur)) ++d->cur;
    }
    // eof and bof are both set only when no row is current.
    d->eof = d->bof = (d->cur == d->rows().end());
}

// Key field names joined with ';' in key order; empty when there is no key.
QString ClientDataSet::indexFieldNames() const {
    QStringList names;
    for (const int k : d->keys) names << d->defs[k].name;
    return names.join(QLatin1Char(';'));
}

// A table needs at least one field; the rows are then emptied.
void ClientDataSet::createDataSet() {
    if (d->defs.isEmpty()) throw DataSetError(QStringLiteral("table %1 has no fields").arg(d->name));
    emptyDataSet();
}

// ---------------------------------------------------------------------------------------
// Fields of the current row

Field ClientDataSet::fieldByName(const QString& name) {
    const int i = fieldIndex(name);
    if (i < 0) throwUnknownField(name);
    return Field(this, i);
}

// A reader with no row of its own, so it follows the cursor (or the pending buffer) as that moves.
FieldReader ClientDataSet::fieldByName(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0) throwUnknownField(name);
    return FieldReader(this, i, nullptr);
}

Field ClientDataSet::field(int index) {
    Field f(this, index);
    f.def();
    return f;
}

FieldReader ClientDataSet::field(int index) const {
    FieldReader f(this, index, nullptr);
    f.def();
    return f;
}

void ClientDataSet::throwUnknownField(const QString& name) const {
    throw DataSetError(QStringLiteral("table %1: field '%2' not found").arg(d->name, name));
}

// The pending buffer while the table is editing or inserting; otherwise the stored row at the
// cursor, or null past the end.
const Row* ClientDataSet::currentRow() const {
    if (d->state != State::Browse) return &d->buffer;
    return storedCurrentRow();
}

const Row* ClientDataSet::storedCurrentRow() const {
    return d->cur == d->rows().end() ? nullptr : *d->cur;
}

// Each equality must compare equal by compareValues, so a null matches only a null, and text never
// matches an integer. Filter values were converted as the field stores them, so "5" on an Integer
// field matches 5. The predicate runs only after all the equalities have passed.
bool ClientDataSet::rowVisible(const Row* row) const {
    for (const auto& [index, value] : d->equalities) {
        if (detail::compareValues(row->values[std::size_t(index)], value) != 0) return false;
    }
    if (d->filter) return d->filter(RecordView(this, row));
    return true;
}

// ---------------------------------------------------------------------------------------
// Cursor

void ClientDataSet::first() {
    checkBrowseMode();
    const Row* before = storedCurrentRow();
    auto it = d->rows().begin();
    while (it != d->rows().end() && !rowVisible(*it)) ++it;
    d->cur = it;
    d->bof = true;
    d->eof = (it == d->rows().end());
    if (storedCurrentRow() != before) announceCurrent();
}

// Moves to the last visible row. eof is always set afterwards, and bof is set only when no row is
// visible.
void ClientDataSet::last() {
    checkBrowseMode();
    const Row* before = storedCurrentRow();
    auto it = d->rows().end();
    d->cur = d->rows().end();
    while (it != d->rows().begin()) {
        --it;
        if (rowVisible(*it)) {
            d->cur = it;
            break;
        }
    }
    d->eof = true;
    d->bof = (d->cur == d->rows().end());
    if (storedCurrentRow() != before) announceCurrent();
}

// Past the last visible row the cursor stays where it is and only eof is set.
void ClientDataSet::next() {
    checkBrowseMode();
    if (d->cur == d->rows().end()) {
        d->eof = true;
        return;
    }
    auto it = std::next(d->cur);
    while (it != d->rows().end() && !rowVisible(*it)) ++it;
    if (it == d->rows().end()) {
        d->eof = true;
        return;
    }
    d->cur = it;
    // Both flags are cleared on a real move.
    d->eof = d->bof = false;
    announceCurrent();
}

// Before the first visible row the cursor stays where it is and only bof is set.
void ClientDataSet::prior() {
    checkBrowseMode();
    if (d->cur == d->rows().end()) {
        d->bof = true;
        return;
    }
    auto it = d->cur;
    while (it != d->rows().begin()) {
        --it;
        if (rowVisible(*it)) {
            d->cur = it;
            d->eof = d->bof = false;
            announceCurrent();
            return;
        }
    }
    d->bof = true;
}

bool ClientDataSet::eof() const { return d->eof; }

bool ClientDataSet::bof() const { return d->bof; }

// A filtered table is scanned only until its first visible row.
bool ClientDataSet::isEmpty() const {
    if (!d->filtered()) return d->rows().empty();
    for (const Row* r : d->rows())
        if (rowVisible(r)) return false;
    return true;
}

// Filtered, this counts by a full scan of the rows.
int ClientDataSet::recordCount() const {
    if (!d->filtered()) return int(d->rows().size());
    int n = 0;
    for (const Row* r : d->rows())
        if (rowVisible(r)) ++n;
    return n;
}

namespace {
// The probe of a find: the values converted as the key fields would store them.
// Throws DataSetError for a wrong count, or for a value a key field cannot hold.
std::vector<Value> keyProbeValues(const ClientDataSet::Impl& d, const QVariantList& values) {
    if (values.isEmpty() || std::size_t(values.size()) > d.keys.size())
        throw DataSetError(QStringLiteral("table %1: a find needs 1 to %2 key values, got %3")
                               .arg(d.name)
                               .arg(d.keys.size())
                               .arg(values.size()));
    std::vector<Value> probe;
    probe.reserve(std::size_t(values.size()));
    for (qsizetype i = 0; i < values.size(); ++i)
        probe.push_back(storeVariant(d.defs[d.keys[std::size_t(i)]], values[i]));
    return probe;
}
}  // namespace

bool ClientDataSet::findKey(const QVariantList& values) {
    checkBrowseMode();
    // A wrong number of values is the caller's error, so keyProbeValues is called here only to
    // throw it. Any DataSetError it throws below can therefore come only from a conversion.
    if (values.isEmpty() || std::size_t(values.size()) > d->keys.size()) keyProbeValues(*d, values);  // throws
    std::vector<Value> probeValues;
    try {
        probeValues = keyProbeValues(*d, values);
    } catch (const DataSetError&) {
        return false;  // a value no key field can hold matches no row
    }
    const KeyProbe probe{&probeValues};
    // lower_bound gives the first row whose key is not below the probe. Rows equal on the given
    // prefix follow it, and the first visible one becomes current. On false the cursor is
    // unchanged.
    for (auto it = d->rows().lower_bound(probe);
         it != d->rows().end() && detail::comparePrefix(d->keys, **it, probe) == 0; ++it) {
        if (!rowVisible(*it)) continue;
        const bool moved = (it != d->cur);
        d->cur = it;
        d->eof = d->bof = false;
        if (moved) announceCurrent();
        return true;
    }
    return false;
}

// Unlike findKey, a value a key field cannot hold throws here. The cursor moves to the first
// visible row at or after the probe.
void ClientDataSet::findNearest(const QVariantList& values) {
    checkBrowseMode();
    const std::vector<Value> probeValues = keyProbeValues(*d, values);
    auto it = d->rows().lower_bound(KeyProbe{&probeValues});
    while (it != d->rows().end() && !rowVisible(*it)) ++it;
    if (it == d->rows().end()) {
        last();
        // last() leaves eof set. Here eof stays set only when no row is visible, so a search past
        // every key stands on the last row like a found one.
        d->eof = d->cur == d->rows().end();
        return;
    }
    const bool moved = (it != d->cur);
    d->cur = it;
    d->eof = d->bof = false;
    if (moved) announceCurrent();
}

// Reads the stored row at the cursor, not the pending buffer. Answers an empty list when there is
// no current row.
QVariantList ClientDataSet::currentKey() const {
    QVariantList out;
    const Row* row = storedCurrentRow();
    if (!row) return out;
    for (const int k : d->keys) out << FieldReader(this, k, row).value();
    return out;
}

// ---------------------------------------------------------------------------------------
// Editing

ClientDataSet::State ClientDataSet::state() const { return d->state; }

// Posts any pending edit. A KeyViolation from post() leaves the edit pending and stops the
// caller's action.
void ClientDataSet::checkBrowseMode() {
    if (d->state != State::Browse) post();
}

void ClientDataSet::cancelPending() {
    d->state = State::Browse;
    d->buffer.values.clear();
}

// Posts any pending edit, then starts a new row with every field null. The onNewRecord hook may
// set defaults; if it throws, the insert is dropped (unless the hook ended it itself) and the
// exception passes on.
void ClientDataSet::append() {
    if (d->defs.isEmpty()) throw DataSetError(QStringLiteral("table %1 has no fields").arg(d->name));
    checkBrowseMode();
    d->buffer.values.assign(std::size_t(d->defs.size()), Value());
    d->state = State::Insert;
    if (d->onNewRecord) {
        try {
            d->onNewRecord(*this);
        } catch (...) {
            if (d->state == State::Insert) cancelPending();
            throw;
        }
    }
}

// The position of a new row comes from its key, so inserting and appending are the same.
void ClientDataSet::insert() { append(); }

// Does nothing while an edit or insert is pending. With no current row it starts an insert;
// otherwise it copies the stored values into the buffer.
void ClientDataSet::edit() {
    if (d->state != State::Browse) return;
    if (d->cur == d->rows().end()) {
        append();
        return;
    }
    d->buffer.values = (*d->cur)->values;
    d->state = State::Edit;
}

// Lists the row's key values in the message, for example "id = '7'".
void ClientDataSet::throwKeyViolation(const Row& row) const {
    QStringList parts;
    for (const int k : d->keys)
        parts << QStringLiteral("%1 = '%2'").arg(d->defs[k].name, FieldReader(this, k, &row).asString());
    throw KeyViolation(QStringLiteral("key violation in table %1: a row with %2 exists already")
                           .arg(d->name, parts.join(QStringLiteral(", "))));
}

// Stores the pending row. The beforePost hook runs first and may change the buffer; inBeforePost
// keeps a post made from inside the hook from running the hook again. On KeyViolation the state
// stays Edit or Insert and the buffer keeps the edited values.
void ClientDataSet::post() {
    if (d->state == State::Browse) return;
    if (d->beforePost && !d->inBeforePost) {
        // A post from inside the hook (say, by moving the cursor) stores the row
        // without running the hook again.
        d->inBeforePost = true;
        try {
            d->beforePost(*this);
        } catch (...) {
            d->inBeforePost = false;
            throw;
        }
        d->inBeforePost = false;
        if (d->state == State::Browse) return;  // the hook posted or cancelled itself
    }
    RowSet& rows = d->rows();
    bool moved = true;
    if (d->state == State::Insert) {
        // The new row takes the buffer's values and the next sequence number.
        auto* row = new Row{std::move(d->buffer.values), d->nextSeq};
        const auto [it, inserted] = rows.insert(row);
        // A unique key refused the row. Its values go back into the buffer so the insert can still
        // be corrected, and the rejected row is freed.
        if (!inserted) {
            d->buffer.values = std::move(row->values);
            delete row;
            throwKeyViolation(d->buffer);
        }
        // The sequence number advances only when an insert succeeds.
        ++d->nextSeq;
        d->cur = it;
    } else {
        Row* row = *d->cur;
        // With no key, or with the key unchanged, the values are swapped in place. The row keeps
        // its position, and only recordChanged is emitted.
        if (d->keys.empty() || detail::compareKeys(d->keys, *row, d->buffer) == 0) {
            row->values.swap(d->buffer.values);
            moved = false;
        } else {
            // A changed key means the row must be placed again: its node is taken out, given the
            // new values and put back.
            auto node = rows.extract(d->cur);
            row->values.swap(d->buffer.values);
            auto result = rows.insert(std::move(node));
            if (!result.inserted) {
                // The old values are put back and the node is returned to the set, so the stored
                // row is as it was and the buffer holds the refused edit.
                row->values.swap(d->buffer.values);
                d->cur = rows.insert(std::move(result.node)).position;
                throwKeyViolation(d->buffer);
            }
            d->cur = result.position;
        }
    }
    // Returns to Browse and drops the buffer, which now holds the replaced values.
    cancelPending();
    const Row* posted = *d->cur;
    // A row the filter hides gives way to the next visible one.
    if (!rowVisible(posted)) {
        d->settleFrom(std::next(d->cur), [this](const Row* r) { return rowVisible(r); });
        announceRows();
        announceCurrent();
        return;
    }
    d->eof = d->bof = false;
    if (moved) {
        announceRows();
        announceCurrent();
    } else {
        // The row's address serves as its id, so a view can redraw that one row.
        announceRecord(quintptr(posted));
    }
}

void ClientDataSet::cancel() { cancelPending(); }

// While inserting, this only drops the new row. While editing, it drops the edit and deletes the
// stored row. With no current row it throws.
void ClientDataSet::deleteRecord() {
    if (d->state == State::Insert) {
        cancelPending();
        return;
    }
    cancelPending();
    RowSet& rows = d->rows();
    if (d->cur == rows.end())
        throw DataSetError(QStringLiteral("table %1: there is no current row to delete").arg(d->name));
    Row* gone = *d->cur;
    // erase gives the following position. The set holds raw pointers, so the row itself is deleted
    // separately.
    auto it = rows.erase(d->cur);
    delete gone;
    d->settleFrom(it, [this](const Row* r) { return rowVisible(r); });
    announceRows();
    announceCurrent();
}

// Keeps the fields, key and filters; only the rows go, deleted when `old` goes.
void ClientDataSet::emptyDataSet() {
    cancelPending();
    detail::OwnedRows old{d->orderBy(d->keys, d->uniqueKey)};
    old.rows.swap(d->rows());
    d->cur = d->rows().end();
    d->eof = d->bof = true;
    announceRows();
    announceCurrent();
}

// ---------------------------------------------------------------------------------------
// Filter

void ClientDataSet::setFilter(RowFilter filter) {
    // A predicate filter replaces any equality filter, after a pending edit is posted. The cursor
    // then moves to the first visible row.
    checkBrowseMode();
    d->equalities.clear();
    d->filter = std::move(filter);
    announceRows();
    first();
}

// The equalities are resolved and converted before the pending edit is posted, so an unknown field
// or an unconvertible value throws before anything changes. They replace any predicate filter.
void ClientDataSet::setFilter(const FieldValues& equalities) {
    std::vector<std::pair<int, Value>> compiled;
    for (const auto& [fieldName, value] : equalities) {
        const int i = fieldIndex(fieldName);
        if (i < 0) throwUnknownField(fieldName);
        compiled.emplace_back(i, storeVariant(d->defs[i], value));
    }
    checkBrowseMode();
    d->filter = nullptr;
    d->equalities = std::move(compiled);
    announceRows();
    first();
}

void ClientDataSet::clearFilter() {
    checkBrowseMode();
    if (!d->filtered()) return;
    d->filter = nullptr;
    d->equalities.clear();
    // The current row is kept when there is one; otherwise the cursor goes to the first row.
    if (d->cur == d->rows().end()) d->cur = d->rows().begin();
    d->eof = d->bof = (d->cur == d->rows().end());
    announceRows();
    announceCurrent();
}

bool ClientDataSet::isFiltered() const { return d->filtered(); }

// Visits the stored visible rows in key order, each through a view bound to that row. The cursor
// and any pending edit are not involved.
void ClientDataSet::forEachRecord(const std::function<void(const RecordView&)>& visit) const {
    for (const Row* r : d->rows())
        if (rowVisible(r)) visit(RecordView(this, r));
}

// ---------------------------------------------------------------------------------------
// Announcing changes, at once or when a batch ends

void ClientDataSet::announceRows() {
    // While a batch is open the change is only remembered; Batch's destructor emits it.
    if (d->batches > 0) d->pendingRows = true;
    else emit rowsChanged();
}

void ClientDataSet::announceCurrent() {
    if (d->batches > 0) d->pendingCurrent = true;
    else emit currentChanged();
}

// Inside a batch a one-row change is folded into a change of the rows.
void ClientDataSet::announceRecord(quintptr rowId) {
    if (d->batches > 0) d->pendingRows = true;  // told as a change of the rows
    else emit recordChanged(rowId);
}

// Batches nest by counting; only the outermost one emits when it ends.
ClientDataSet::Batch::Batch(ClientDataSet& table) : m_table(table) { ++m_table.d->batches; }

// The flags are cleared before emitting. A change of rows also emits currentChanged, after
// rowsChanged.
ClientDataSet::Batch::~Batch() {
    Impl& d = *m_table.d;
    if (--d.batches > 0) return;
    const bool rows = std::exchange(d.pendingRows, false);
    const bool current = std::exchange(d.pendingCurrent, false);
    if (rows) emit m_table.rowsChanged();
    if (rows || current) emit m_table.currentChanged();
}

// ---------------------------------------------------------------------------------------
// Hooks

void ClientDataSet::setOnNewRecord(Hook hook) { d->onNewRecord = std::move(hook); }

// The hook runs at the start of each post(), except for a post made from inside the hook.
void ClientDataSet::setBeforePost(Hook hook) { d->beforePost = std::move(hook); }

// ---------------------------------------------------------------------------------------
// Item model support

std::vector<const Row*> ClientDataSet::visibleRows() const {
    std::vector<const Row*> out;
    // Reserves the full size only when no filter is set, since only then does every row show.
    out.reserve(d->filtered() ? 0 : d->rows().size());
    for (const Row* r : d->rows())
        if (rowVisible(r)) out.push_back(r);
    return out;
}

// Makes the given stored row current.
bool ClientDataSet::gotoRow(const Row* row) {
    checkBrowseMode();
    if (!row) return false;
    auto it = d->rows().find(const_cast<Row*>(row));
    // find matches by key, so it may find a different row with an equal key. A row that is not the
    // one asked for, or that the filter hides, is refused and the cursor stays.
    if (it == d->rows().end() || *it != row || !rowVisible(row)) return false;
    const bool moved = (it != d->cur);
    d->cur = it;
    d->eof = d->bof = false;
    if (moved) announceCurrent();
    return true;
}

// ---------------------------------------------------------------------------------------
// Files

QByteArray ClientDataSet::saveToBytes() {
    // A pending edit is posted first, so the bytes include it. The rows are encoded in key order.
    checkBrowseMode();
    return detail::encodeTable(d->defs, d->keys, d->rows());
}

// Decodes into a separate table and builds a new row set before touching this one, so a bad file
// leaves the table as it was. Decoding errors get the table's name added.
void ClientDataSet::loadFromBytes(const QByteArray& bytes) {
    detail::LoadedTable loaded;
    try {
        detail::decodeTable(bytes, loaded);
    } catch (const DataSetFileError& e) {
        throw DataSetFileError(QStringLiteral("table %1: %2").arg(d->name, e.message()));
    }
    // The file gives the key's fields; whether rows may share it is the table's own.
    detail::OwnedRows fresh{d->orderBy(loaded.keys, d->uniqueKey)};
    // Rows are numbered from 1 in file order.
    quint64 seq = 1;
    for (Row*& r : loaded.rows) {
        r->seq = seq++;  // rows of one key keep the file's order
        const std::size_t before = fresh.rows.size();
        fresh.rows.insert(fresh.rows.end(), r);  // rows come in key order: constant time each
        // A hinted insert gives no success flag, so an unchanged size marks a row refused as a
        // duplicate under the unique key.
        if (fresh.rows.size() == before)
            throw DataSetFileError(QStringLiteral("table %1: the file holds two rows with the same key").arg(d->name));
        // The entry is cleared so the row has a single owner.
        r = nullptr;  // owned by `fresh` now
    }
    // Everything checked: replace the table's content.
    cancelPending();
    d->defs = loaded.defs;
    d->indexNames();
    d->keys = loaded.keys;
    d->filter = nullptr;
    d->equalities.clear();
    // New rows get numbers after the loaded ones.
    d->nextSeq = seq;
    d->rows().swap(fresh.rows);  // fresh now owns the old rows and deletes them
    // The filters were cleared, so the first row is visible.
    d->cur = d->rows().begin();
    d->eof = d->bof = (d->cur == d->rows().end());
    announceRows();
    announceCurrent();
}

// The table is written through SaveFileAtomically, so on failure the old file stays as it was and
// DataSetFileError carries the reason text.
void ClientDataSet::saveToFile(const QString& path) {
    QString error;
    if (!SaveFileAtomically(path, saveToBytes(), &error))
        throw DataSetFileError(QStringLiteral("table %1: cannot write %2: %3").arg(d->name, path, error));
}

// Links are followed here, unlike ReadRegularFile's default.
void ClientDataSet::loadFromFile(const QString& path) {
    // Only a regular file, and refused before reading when it is larger than a table
    // file may be: a link to a device or a huge file must not be read into memory.
    const FileRead read = ReadRegularFile(path, detail::kMaxFileBytes, FollowLinks::Yes);
    // A file that is too large gets its own message, naming the bound.
    if (read.problem == ReadProblem::TooLarge)
        throw DataSetFileError(QStringLiteral("table %1: %2 is larger than a table file may be (%3 bytes)")
                                   .arg(d->name, path)
                                   .arg(detail::kMaxFileBytes));
    if (!read.ok())
        throw DataSetFileError(QStringLiteral("table %1: cannot read %2: %3").arg(d->name, path, read.reason()));
    try {
        loadFromBytes(read.bytes);
    } catch (const DataSetFileError& e) {
        // The path is added to any decoding error.
        throw DataSetFileError(QStringLiteral("%1 (%2)").arg(e.message(), path));
    }
}

// True when both tables have the same key names (case ignored) and every field of `table` exists
// in `loaded` with the same kind. Extra fields in `loaded` and differing widths do not count.
bool TableFileFits(const ClientDataSet& loaded, const ClientDataSet& table) {
    if (loaded.indexFieldNames().compare(table.indexFieldNames(), Qt::CaseInsensitive) != 0) return false;
    for (const FieldDef& def : table.fieldDefs()) {
        const int at = loaded.fieldIndex(def.name);
        if (at < 0 || loaded.fieldDefs()[at].kind != def.kind) return false;
    }
    return true;
}

}  // namespace vsc
