/*
 * Holds the view's text either as a QStringList from setLines or as a file's raw bytes plus a
 * row-start index from loadFile. An empty m_starts selects the list, and rowCount, rowText and
 * longestRows branch on it. loadFile builds the whole index into locals before it touches the
 * model, so a refused file leaves the current text shown. Both loaders wrap the swap in
 * beginResetModel and endResetModel, so attached views reload.
 */
#include "console/history/logtextmodel.h"

#include <algorithm>
#include <limits>
#include <cstring>
#include <functional>
#include <queue>

#include "console/history/logfileread.h"
#include "foundation/text/codepage.h"

namespace vsc::console {

namespace {
constexpr char kBom[] = "\xEF\xBB\xBF";

// Where a cut of a long UTF-8 line may go: not before a continuation byte.
qsizetype utf8Boundary(const QByteArray& bytes, qsizetype at, qsizetype from) {
    qsizetype cut = at;
    while (cut > from && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80) --cut;
    // If stepping back reaches from, the row would hold only continuation bytes, so the cut stays
    // at `at`; each row then advances at least kRowBytes and the loop in loadFile ends.
    return cut > from ? cut : at;
}
}  // namespace

LogTextModel::LogTextModel(QObject* parent) : QAbstractListModel(parent) {}

void LogTextModel::setLines(const QStringList& lines) {
    beginResetModel();
    m_lines = lines;
    m_bytes.clear();
    m_starts.clear();
    m_file.clear();
    endResetModel();
}

bool LogTextModel::loadFile(const QString& path, QString* error) {
    // Offsets are stored as quint32; this bound keeps every offset, the final size included,
    // representable.
    static_assert(kMaxFileBytes < qint64(std::numeric_limits<quint32>::max()), "row starts are 32-bit");
    std::optional<QByteArray> read = ReadLogFile(path, kMaxFileBytes, error);
    if (!read) return false;
    QByteArray bytes = std::move(*read);
    const bool utf8 = bytes.startsWith(kBom);
    std::vector<quint32> starts;
    // Roughly one row per 60 bytes, capped at kMaxRows + 1 for the closing entry.
    starts.reserve(static_cast<size_t>(qMin<qsizetype>(bytes.size() / 60 + 2, kMaxRows + 1)));
    // The three byte-order-mark bytes are skipped, so row 0 starts at 3.
    const qsizetype begin = utf8 ? 3 : 0;
    const qsizetype size = bytes.size();
    const char* data = bytes.constData();
    qsizetype at = begin;
    const auto tooManyRows = [error] {
        if (error) *error = QStringLiteral("پرونده بیش از %1 سطر دارد و در این نما باز نمی شود").arg(kMaxRows);
        return false;
    };
    while (at < size) {
        // Checked before every push, so more than kMaxRows rows refuses the file before any model
        // change.
        if (starts.size() >= size_t(kMaxRows)) return tooManyRows();
        starts.push_back(quint32(at));
        const void* nl = std::memchr(data + at, '\n', static_cast<size_t>(size - at));
        // end is one past the '\n', or the file's end for a last line without one.
        const qsizetype end = nl ? static_cast<const char*>(nl) - data + 1 : size;
        // A long line becomes several rows (its line end stays with the last one).
        qsizetype content = end;
        if (content > at && data[content - 1] == '\n') --content;
        if (content > at && data[content - 1] == '\r') --content;
        qsizetype rowStart = at;
        // A 9,000-byte line gives rows at at, at + 4000 and at + 8000; the last holds 1,000 bytes
        // plus the line end. Code-page text has one byte per character, so it can be cut at any
        // byte.
        while (content - rowStart > kRowBytes) {
            if (starts.size() >= size_t(kMaxRows)) return tooManyRows();
            const qsizetype cut = utf8 ? utf8Boundary(bytes, rowStart + kRowBytes, rowStart) : rowStart + kRowBytes;
            starts.push_back(quint32(cut));
            rowStart = cut;
        }
        at = end;
    }
    // Closing entry: row r ends at m_starts[r + 1]. An empty file gives {0}, one entry and zero
    // rows, but it still counts as a file view.
    starts.push_back(quint32(size));

    beginResetModel();
    m_lines.clear();
    m_bytes = std::move(bytes);
    m_starts = std::move(starts);
    m_utf8 = utf8;
    m_file = path;
    endResetModel();
    return true;
}

int LogTextModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // A loaded file always has at least the closing entry, so it never falls back to m_lines.
    if (!m_starts.empty()) return static_cast<int>(m_starts.size() - 1);
    return static_cast<int>(m_lines.size());
}

QString LogTextModel::rowText(int row) const {
    if (row < 0 || row >= rowCount()) return QString();
    if (m_starts.empty()) return m_lines.at(row);
    qsizetype from = m_starts[static_cast<size_t>(row)];
    qsizetype to = m_starts[static_cast<size_t>(row) + 1];
    // Only the row that ends a line carries the line end; rows made by cutting a long line have
    // none to strip.
    if (to > from && m_bytes.at(to - 1) == '\n') --to;
    if (to > from && m_bytes.at(to - 1) == '\r') --to;
    const QByteArrayView bytes(m_bytes.constData() + from, to - from);
    return m_utf8 ? QString::fromUtf8(bytes) : codepage::toUnicode(bytes);
}

QList<int> LogTextModel::longestRows(int count) const {
    // The count longest on a heap whose top is the shortest kept.
    using Entry = std::pair<qsizetype, int>;  // length, row (the earlier row first on a tie)
    // The comparator puts the shortest kept row on top. On equal lengths the later row is on top
    // and is evicted first; since replacement needs a strictly longer row, earlier rows win ties.
    const auto longer = [](const Entry& a, const Entry& b) { return a.first > b.first || (a.first == b.first && a.second < b.second); };
    std::priority_queue<Entry, std::vector<Entry>, decltype(longer)> kept(longer);
    const int rows = rowCount();
    for (int r = 0; r < rows && count > 0; ++r) {
        const qsizetype length = m_starts.empty() ? m_lines.at(r).size()
                                                  : qsizetype(m_starts[size_t(r) + 1] - m_starts[size_t(r)]);
        if (int(kept.size()) < count) {
            kept.emplace(length, r);
        } else if (length > kept.top().first) {
            kept.pop();
            kept.emplace(length, r);
        }
    }
    QList<int> out;
    out.reserve(qsizetype(kept.size()));
    // Popping gives shortest first; prepending turns the list into longest first.
    for (; !kept.empty(); kept.pop()) out.prepend(kept.top().second);
    return out;
}

QString LogTextModel::text() const {
    QStringList rows;
    // Decodes every row through rowText, so a large file costs a full decode here.
    for (int r = 0; r < rowCount(); ++r) rows.append(rowText(r));
    return rows.join(u'\n');
}

QVariant LogTextModel::data(const QModelIndex& index, int role) const {
    // Only column 0 has data; the display and edit roles give the same text.
    if (!index.isValid() || index.column() != 0) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return rowText(index.row());
    return {};
}

}  // namespace vsc::console
