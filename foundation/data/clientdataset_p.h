#pragma once
// Internals of ClientDataSet shared by its source files (not for other users).

#include <QHash>

#include <set>
#include <utility>
#include <variant>
#include <vector>

#include "foundation/data/clientdataset.h"

namespace vsc {
namespace detail {

// A stored value. 8-bit text and blobs hold bytes, Unicode text a QString, both
// integer kinds a qint32. Empty texts and blobs are stored as null.
using Value = std::variant<std::monostate, QByteArray, QString, qint32, bool>;

struct Row {
    std::vector<Value> values;
    quint64 seq = 0;  // order of addition: the order of a table without a key
};

// Null first; bytes compare as unsigned bytes, texts by UTF-16 units.
int compareValues(const Value& a, const Value& b);

// A key prefix to look up (the first n key fields).
struct KeyProbe {
    const std::vector<Value>* values;
};

inline int compareKeys(const std::vector<int>& keys, const Row& a, const Row& b) {
    for (const int k : keys) {
        if (const int c = compareValues(a.values[std::size_t(k)], b.values[std::size_t(k)])) return c;
    }
    return 0;
}

inline int comparePrefix(const std::vector<int>& keys, const Row& a, const KeyProbe& p) {
    const std::size_t n = p.values->size();
    for (std::size_t i = 0; i < n; ++i) {
        if (const int c = compareValues(a.values[std::size_t(keys[i])], (*p.values)[i])) return c;
    }
    return 0;
}

// Key order; a table without a key keeps the order of addition, and so do the rows of
// one key where the key may repeat.
struct KeyLess {
    using is_transparent = void;
    std::vector<int> keys;
    bool repeats = false;  // rows may share the key

    bool operator()(const Row* a, const Row* b) const {
        if (keys.empty()) return a->seq < b->seq;
        if (const int c = compareKeys(keys, *a, *b)) return c < 0;
        return repeats && a->seq < b->seq;
    }
    bool operator()(const Row* a, const KeyProbe& p) const { return comparePrefix(keys, *a, p) < 0; }
    bool operator()(const KeyProbe& p, const Row* a) const { return comparePrefix(keys, *a, p) > 0; }
};

using RowSet = std::set<Row*, KeyLess>;

// Owns the rows of a RowSet it did not hand over yet.
struct OwnedRows {
    explicit OwnedRows(KeyLess less) : rows(std::move(less)) {}
    ~OwnedRows() {
        for (Row* r : rows) delete r;
    }
    OwnedRows(const OwnedRows&) = delete;
    OwnedRows& operator=(const OwnedRows&) = delete;
    RowSet rows;
};

// What a table file holds, read and checked, before it replaces a table's content.
struct LoadedTable {
    QList<FieldDef> defs;
    std::vector<int> keys;
    std::vector<Row*> rows;  // in file order; owned until handed over
    LoadedTable() = default;
    LoadedTable(const LoadedTable&) = delete;
    LoadedTable& operator=(const LoadedTable&) = delete;
    ~LoadedTable() {
        for (Row* r : rows) delete r;
    }
};

// The file format (datasetfile.cpp). encodeTable never fails; decodeTable throws
// DataSetFileError with the reason.
QByteArray encodeTable(const QList<FieldDef>& defs, const std::vector<int>& keys, const RowSet& rows);
void decodeTable(const QByteArray& bytes, LoadedTable& out);

// Limits shared by addField() and the file reader.
inline constexpr int kMaxTextWidth = 32767;
inline constexpr int kMaxFields = 4096;
// What a table file may hold: far beyond any table the console keeps (the largest are
// camera lists of a few thousand rows), small enough that loading one cannot exhaust
// memory (a stored value takes a few bytes on disk and tens in memory).
inline constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;
inline constexpr quint32 kMaxRows = 1000000;
inline constexpr quint64 kMaxCells = 4000000;
bool validKind(int kind);
bool isTextKind(FieldKind kind);

}  // namespace detail

struct ClientDataSet::Impl {
    QString name;
    QList<FieldDef> defs;
    QHash<QString, int> byName;     // lower-case name -> index
    QHash<QString, int> exactName;  // name as defined -> index (the usual lookup)
    std::vector<int> keys;
    bool uniqueKey = true;  // setKeyUnique()
    detail::OwnedRows store{detail::KeyLess{}};
    detail::RowSet::iterator cur = store.rows.end();
    bool eof = true;
    bool bof = true;
    State state = State::Browse;
    detail::Row buffer;  // the pending row in edit or insert state
    RowFilter filter;
    std::vector<std::pair<int, detail::Value>> equalities;
    Hook onNewRecord;
    Hook beforePost;
    quint64 nextSeq = 1;
    bool inBeforePost = false;
    int batches = 0;             // open ClientDataSet::Batch scopes
    bool pendingRows = false;    // changes held back by them
    bool pendingCurrent = false;

    detail::RowSet& rows() { return store.rows; }
    const detail::RowSet& rows() const { return store.rows; }
    bool filtered() const { return bool(filter) || !equalities.empty(); }
    // The order of the rows under these key fields and the table's own uniqueness.
    detail::KeyLess orderBy(std::vector<int> keyFields, bool unique) const {
        return detail::KeyLess{std::move(keyFields), !unique};
    }
    // After a row left the visible set: the first visible row from `it` on becomes
    // current; when there is none, the last visible row before it, with eof set.
    template <class Visible>
    void settleFrom(detail::RowSet::iterator it, Visible visible) {
        while (it != rows().end() && !visible(*it)) ++it;
        if (it != rows().end()) {
            cur = it;
            eof = bof = false;
            return;
        }
        cur = rows().end();
        while (it != rows().begin()) {
            --it;
            if (visible(*it)) {
                cur = it;
                break;
            }
        }
        eof = true;
        bof = (cur == rows().end());
    }
    void indexNames() {
        byName.clear();
        exactName.clear();
        for (qsizetype i = 0; i < defs.size(); ++i) {
            byName.insert(defs[i].name.toLower(), int(i));
            exactName.insert(defs[i].name, int(i));
        }
    }
};

}  // namespace vsc
