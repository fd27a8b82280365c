#pragma once
// In-memory keyed tables ("client datasets"): the tables every subsystem shares.
//
// A table has field definitions, a key (its index fields) and rows kept in key order
// at all times. It has one current row, shared by everyone who uses the table: a find
// leaves the table positioned on the row found, a walk moves it.
//
//   t.addField("srvr_ip", FieldKind::AnsiText, 50);  ...
//   t.setIndexFieldNames("srvr_ip;username");
//   t.createDataSet();
//
//   t.append();                                   // new row (runs the new-record hook)
//   t.fieldByName("srvr_ip").setValue(ip);
//   t.post();                                     // runs the before-post hook, stores it
//
//   if (t.findKey({ip})) { t.edit(); t.fieldByName("srvr_name").setValue(n); t.post(); }
//   for (t.first(); !t.eof(); t.next()) use(t.fieldByName("srvr_ip").asString());
//
// Rules:
// - Field kinds: 8-bit text keeps what the code page holds (foundation/text/codepage.h;
//   other characters become '?'), Unicode text is UTF-16; both are cut to the field's
//   width when stored. Integers are 32-bit, small integers 16-bit (a value out of range
//   is refused), booleans, blobs (bytes). A field never set reads as empty, 0 or false.
// - Keys are unique by default: posting a row whose key another row has throws
//   KeyViolation and leaves the table as it was, still in edit or insert state (fix
//   the row, or cancel).
//   A table whose owner says so (setKeyUnique(false)) lets rows share the key instead:
//   the rows of one key stay in the order they were added, and a find goes to the
//   first of them. A post that changes the key moves the row to its new place; the
//   current row follows. A table without index fields keeps its rows in the order
//   they were added.
// - Writing a field needs edit or insert state (edit(), append()); otherwise DataSetError.
//   Moving the cursor (first, next, findKey, ...), appending, filtering or saving with
//   a pending edit or insert posts it first.
// - edit() on a table with no (visible) rows appends a row instead.
// - deleteRecord() leaves the cursor on the row that followed; after the last row it
//   stands on the new last row with eof() true. In insert state it cancels the insert.
// - A filter hides rows from walks, finds and recordCount(); setFilter() moves to the
//   first visible row, clearFilter() keeps the current row. Loading a file or clearing
//   the field definitions clears the filter; the hooks stay.
// - Files: saveToFile/loadFromFile (and the byte forms) write and read our own format
//   (magic, version, checksum, field definitions, key, rows). A damaged or truncated
//   input throws DataSetFileError and leaves the table as it was. A save replaces its
//   file through a temporary file. The file names the key's fields, not whether rows
//   may share it: that stays the loading table's own, so one file loads into a table of
//   either kind, rows of one key in the file's order; a table whose key is unique
//   refuses a file in which two rows share it.
//
// Everything runs on one thread (the user-interface thread).

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace vsc {

enum class FieldKind : quint8 {
    AnsiText = 1,  // 8-bit text (code page), width in characters
    WideText = 2,  // Unicode text, width in UTF-16 units
    Integer = 3,   // 32-bit signed
    SmallInt = 4,  // 16-bit signed
    Boolean = 5,
    Blob = 6,  // bytes, no limit
};

struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::AnsiText;
    int size = 0;  // width of a text field; 0 for the other kinds
};

// Any misuse of a table: unknown field, write outside edit state, bad value.
class DataSetError : public std::runtime_error {
public:
    explicit DataSetError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// A post would give two rows the same key.
class KeyViolation : public DataSetError {
public:
    using DataSetError::DataSetError;
};

// A table file (or byte form) that cannot be written or read: missing, damaged,
// truncated, of another format or version.
class DataSetFileError : public DataSetError {
public:
    using DataSetError::DataSetError;
};

class ClientDataSet;
class DataSetModel;
namespace detail {
struct Row;
}

// Read access to one field of one row (the current row, or a row handed to a filter).
// A Field obtained from fieldByName() reads whatever row is current when it is read.
class FieldReader {
public:
    const FieldDef& def() const;
    QString name() const { return def().name; }
    FieldKind kind() const { return def().kind; }
    int size() const { return def().size; }

    bool isNull() const;  // never set (or cleared), or no current row
    // Text of the value: numbers in decimal, booleans "True"/"False", blobs and 8-bit
    // text through the code page (one character per byte).
    QString asString() const;
    // Throws DataSetError when a text is not a number; empty text reads 0.
    qint32 asInteger() const;
    // Integers: not 0; texts: "true"/"false" in any case, empty reads false.
    bool asBoolean() const;
    // Blobs and 8-bit text: the stored bytes; other kinds: their text through the
    // code page.
    QByteArray asBytes() const;
    // Null: an invalid QVariant; texts QString, integers int, booleans bool, blobs QByteArray.
    QVariant value() const;

protected:
    FieldReader(const ClientDataSet* set, int index, const detail::Row* row)
        : m_set(set), m_index(index), m_row(row) {}

    const ClientDataSet* m_set;
    int m_index;
    const detail::Row* m_row;  // null: the current row of m_set

    friend class ClientDataSet;
    friend class RecordView;
    friend class DataSetModel;
};

// A field of the current row, writable in edit or insert state.
class Field : public FieldReader {
public:
    // Stores the value converted to the field's kind: texts are narrowed (8-bit) and
    // cut to the width; for numbers and booleans a text is parsed (empty text clears
    // the field). A QByteArray is a byte text: stored as it is in 8-bit text and
    // blobs, read through the code page elsewhere.
    void setValue(const QString& value);
    void setValue(const char* utf8);
    void setValue(int value);
    void setValue(bool value);
    void setValue(const QByteArray& bytes);
    void setValue(const QVariant& value);  // an invalid QVariant clears the field
    void clear();

private:
    Field(ClientDataSet* set, int index) : FieldReader(set, index, nullptr) {}
    friend class ClientDataSet;
};

// One row as a filter or a record visit sees it.
class RecordView {
public:
    FieldReader fieldByName(const QString& name) const;
    FieldReader field(int index) const;

private:
    RecordView(const ClientDataSet* set, const detail::Row* row) : m_set(set), m_row(row) {}
    const ClientDataSet* m_set;
    const detail::Row* m_row;
    friend class ClientDataSet;
};

class ClientDataSet : public QObject {
    Q_OBJECT

public:
    enum class State { Browse, Edit, Insert };
    using Hook = std::function<void(ClientDataSet&)>;
    using RowFilter = std::function<bool(const RecordView&)>;
    using FieldValues = QList<QPair<QString, QVariant>>;

    explicit ClientDataSet(const QString& name = QString(), QObject* parent = nullptr);
    ~ClientDataSet() override;
    ClientDataSet(const ClientDataSet&) = delete;
    ClientDataSet& operator=(const ClientDataSet&) = delete;

    QString name() const;

    // --- Definitions -------------------------------------------------------------
    // Adds a field definition; only while the table has no rows. Text kinds need a
    // width from 1 to 32767; the other kinds ignore size.
    void addField(const QString& name, FieldKind kind, int size = 0);
    // Removes every row, field definition, the key and the filter.
    void clearFields();
    const QList<FieldDef>& fieldDefs() const;
    int fieldCount() const;
    int fieldIndex(const QString& name) const;  // case-insensitive; -1 when missing
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    // The key: field names separated by ';'. Re-sorts the rows; throws KeyViolation
    // (and keeps the old key) when the key is unique and the rows are not unique under
    // the new key.
    void setIndexFieldNames(const QString& names);
    QString indexFieldNames() const;
    // Whether no two rows may share the key (the default). false lets them share it,
    // in the order they were added. Making it unique again while rows share the key
    // throws KeyViolation and changes nothing. It stays over a new key and a load;
    // clearFields() makes the key unique again.
    void setKeyUnique(bool unique);
    bool keyUnique() const;
    // Empties the table and makes it ready for use with the current definitions.
    void createDataSet();

    // --- Fields of the current row (the pending row in edit or insert state) ------
    Field fieldByName(const QString& name);  // throws DataSetError for an unknown name
    FieldReader fieldByName(const QString& name) const;
    Field field(int index);
    FieldReader field(int index) const;

    // --- Cursor ----------------------------------------------------------------------
    void first();
    void last();
    void next();   // at the last row: stays there and sets eof()
    void prior();  // at the first row: stays there and sets bof()
    bool eof() const;
    bool bof() const;
    bool isEmpty() const;   // no visible row
    int recordCount() const;  // visible rows
    // Moves to the (first) row whose key starts with these values (all key fields, or
    // the first few); answers false and stays put when there is none. Values are
    // converted as a store would convert them (narrowed, cut to the width); a value the
    // key field cannot hold (a text for a number) finds nothing.
    bool findKey(const QVariantList& values);
    // Moves to the first row whose key is at or after these values; to the last row
    // when all are before.
    void findNearest(const QVariantList& values);
    // The key values of the current row (empty when there is none): a bookmark that
    // findKey() goes back to (to the first row of that key where rows may share it).
    QVariantList currentKey() const;

    // --- Editing -----------------------------------------------------------------------
    State state() const;
    void append();  // new row in insert state; runs the new-record hook
    void insert();  // the same as append(): the key decides the place
    void edit();
    void post();    // runs the before-post hook, then stores; no-op in browse state
    void cancel();  // discards the pending edit or insert
    void deleteRecord();  // throws DataSetError when there is no current row
    void emptyDataSet();  // removes every row, hidden ones too; discards a pending edit

    // --- Filter --------------------------------------------------------------------------
    void setFilter(RowFilter filter);
    // Rows whose fields equal the values (compared as stored: narrowed, cut).
    void setFilter(const FieldValues& equalities);
    void clearFilter();
    bool isFiltered() const;

    // Visits the visible rows in key order without moving the cursor; the visitor must
    // not change the table.
    void forEachRecord(const std::function<void(const RecordView&)>& visit) const;

    // --- Hooks ------------------------------------------------------------------------------
    // Runs in insert state right after append()/insert(); it may set fields and post.
    void setOnNewRecord(Hook hook);
    // Runs in edit or insert state before a post stores the row; it may change fields,
    // and an exception from it stops the post.
    void setBeforePost(Hook hook);

    // --- Batches ------------------------------------------------------------------------------
    // While a Batch is open the table's signals wait; when the last one closes, what
    // changed is announced once: rowsChanged when rows changed (a changed row's values
    // included), then currentChanged. For thousands of rows stored at once under a grid.
    //   { ClientDataSet::Batch batch(t); ... appends, posts, deletes ... }
    class Batch {
    public:
        explicit Batch(ClientDataSet& table);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        ClientDataSet& m_table;
    };

    // --- Files -----------------------------------------------------------------------------
    // The table (definitions, key, every row; the filter does not apply) in our format.
    QByteArray saveToBytes();
    void loadFromBytes(const QByteArray& bytes);
    void saveToFile(const QString& path);
    void loadFromFile(const QString& path);

signals:
    // Rows were added, removed or reordered, the filter or the definitions changed.
    void rowsChanged();
    // The stored values of one row changed without moving it (an opaque row id).
    void recordChanged(quintptr rowId);
    // The cursor moved to another row.
    void currentChanged();

public:
    struct Impl;  // internal

private:
    std::unique_ptr<Impl> d;

    friend class FieldReader;
    friend class Field;
    friend class RecordView;
    friend class DataSetModel;

    void checkBrowseMode();
    void cancelPending();
    // Emit their signal, or leave it to the end of the open batch.
    void announceRows();
    void announceCurrent();
    void announceRecord(quintptr rowId);
    template <class Make>
    void writePending(int index, Make make);  // Make: Value(const FieldDef&)
    const detail::Row* currentRow() const;  // the pending row in edit or insert state
    bool rowVisible(const detail::Row* row) const;
    [[noreturn]] void throwUnknownField(const QString& name) const;
    void throwKeyViolation(const detail::Row& row) const;
    // Orders the rows by these key fields, unique or not (KeyViolation: nothing changed).
    void resort(std::vector<int> keys, bool unique);

    // For the item model: the visible rows in key order, the stored current row,
    // and moving the cursor to a visible row.
    std::vector<const detail::Row*> visibleRows() const;
    const detail::Row* storedCurrentRow() const;
    bool gotoRow(const detail::Row* row);
};

// True when a table file, as loaded into `loaded`, can stand in for `table`: it has every
// field of the table, each of the same kind, and the same key. Another table's file
// under this name (the pages file as the panels file, say) does not.
bool TableFileFits(const ClientDataSet& loaded, const ClientDataSet& table);

}  // namespace vsc
