#include "console/history/logtextmodel.h"

#include <QFile>

#include <cstring>

#include "foundation/text/codepage.h"

namespace vsc::console {

namespace {
constexpr char kBom[] = "\xEF\xBB\xBF";

// Where a cut of a long UTF-8 line may go: not before a continuation byte.
qsizetype utf8Boundary(const QByteArray& bytes, qsizetype at, qsizetype from) {
    qsizetype cut = at;
    while (cut > from && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80) --cut;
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
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error) *error = f.errorString();
        return false;
    }
    const bool utf8 = bytes.startsWith(kBom);
    std::vector<qsizetype> starts;
    starts.reserve(static_cast<size_t>(bytes.size() / 60 + 2));
    const qsizetype begin = utf8 ? 3 : 0;
    const qsizetype size = bytes.size();
    const char* data = bytes.constData();
    qsizetype at = begin;
    while (at < size) {
        starts.push_back(at);
        const void* nl = std::memchr(data + at, '\n', static_cast<size_t>(size - at));
        const qsizetype end = nl ? static_cast<const char*>(nl) - data + 1 : size;
        // A long line becomes several rows (its line end stays with the last one).
        qsizetype content = end;
        if (content > at && data[content - 1] == '\n') --content;
        if (content > at && data[content - 1] == '\r') --content;
        qsizetype rowStart = at;
        while (content - rowStart > kRowBytes) {
            const qsizetype cut = utf8 ? utf8Boundary(bytes, rowStart + kRowBytes, rowStart) : rowStart + kRowBytes;
            starts.push_back(cut);
            rowStart = cut;
        }
        at = end;
    }
    starts.push_back(size);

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
    if (!m_starts.empty()) return static_cast<int>(m_starts.size() - 1);
    return static_cast<int>(m_lines.size());
}

QString LogTextModel::rowText(int row) const {
    if (row < 0 || row >= rowCount()) return QString();
    if (m_starts.empty()) return m_lines.at(row);
    qsizetype from = m_starts[static_cast<size_t>(row)];
    qsizetype to = m_starts[static_cast<size_t>(row) + 1];
    if (to > from && m_bytes.at(to - 1) == '\n') --to;
    if (to > from && m_bytes.at(to - 1) == '\r') --to;
    const QByteArrayView bytes(m_bytes.constData() + from, to - from);
    return m_utf8 ? QString::fromUtf8(bytes) : codepage::toUnicode(bytes);
}

QString LogTextModel::text() const {
    QStringList rows;
    for (int r = 0; r < rowCount(); ++r) rows.append(rowText(r));
    return rows.join(u'\n');
}

QVariant LogTextModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() != 0) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return rowText(index.row());
    return {};
}

}  // namespace vsc::console
