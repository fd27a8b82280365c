/*
 * Pages through a CSV report without holding the whole file. open indexes the byte offset of every
 * record in one pass, using libcsv counting callbacks. It then parses the header record, and
 * setPage parses only the byte range of one page's records. cell shows columns chosen through
 * convertColumn via PersianDateCell with the stored tz. open calls close first and again on every
 * failure, so a failed open leaves no file, index or page behind.
 */
#include "admin/reports/csvpager.h"

#include <csv.h>

#include <cstring>

#include "foundation/calendar/datetexts.h"
#include "foundation/core/limits.h"

namespace vsc::admin {

namespace {

// Indexing reads the file in pieces of 1 MiB.
constexpr qint64 kChunk = 1 << 20;

// Every character is part of its field: no trimming of spaces or tabs.
int noSpace(unsigned char) { return 0; }

// The parser owns its csv_parser and frees it on destruction. It is not copyable, so two objects
// can never free the same parser. Strict mode rejects misplaced quotes. Strict finish makes
// csv_fini fail on a quoted field that never closed.
class Parser {
public:
    Parser() {
        csv_init(&m_p, CSV_STRICT | CSV_STRICT_FINI);
        csv_set_space_func(&m_p, noSpace);
    }
    ~Parser() { csv_free(&m_p); }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
    csv_parser* get() { return &m_p; }

private:
    csv_parser m_p{};
};

QString lineErrorText(qint64 line, const QString& why) {
    return QStringLiteral("فایل گزارش در سطر %1 قابل خواندن نیست: %2").arg(line).arg(why);
}

// Only the two memory codes give the memory text; every other code is reported as a quoting
// problem.
QString parseErrorText(qint64 line, int code) {
    const QString why = code == CSV_ENOMEM || code == CSV_ETOOBIG ? QStringLiteral("حافظه کافی نیست")
                                                                  : QStringLiteral("علامت نقل قول نابجا یا بسته نشده");
    return lineErrorText(line, why);
}

QString tooWideText(qint64 line, qsizetype columns) {
    return lineErrorText(line, QStringLiteral("بیش از %1 ستون دارد").arg(columns));
}

struct Collect {
    QList<QStringList>* rows;
    QStringList current;
};

// Fields are decoded as UTF-8 into the record being built; onRow moves that record into rows and
// starts an empty one.
void onField(void* s, size_t len, void* data) {
    auto* c = static_cast<Collect*>(data);
    c->current.append(QString::fromUtf8(static_cast<const char*>(s), qsizetype(len)));
}

void onRow(int, void* data) {
    auto* c = static_cast<Collect*>(data);
    c->rows->append(c->current);
    c->current.clear();
}

// What indexing counts: records, and the fields of the record being read against the
// column limit; the line being fed when a record first passed it.
struct Count {
    qint64 records = 0;
    qsizetype fields = 0;
    qsizetype maxFields = 0;
    qint64 line = 1;
    qint64 wideLine = 0;
};

// Only the first too-wide line is kept; counting goes on for the rest of the piece.
void countField(void*, size_t, void* data) {
    auto* c = static_cast<Count*>(data);
    if (++c->fields > c->maxFields && c->wideLine == 0) c->wideLine = c->line;
}

void countRow(int, void* data) {
    auto* c = static_cast<Count*>(data);
    ++c->records;
    c->fields = 0;
}

}  // namespace

// This only checks the shape: 15 characters with a dash at index 8. The other characters are not
// checked.
bool IsGregorianDateText(const QString& text) { return text.size() == 15 && text.at(8) == QLatin1Char('-'); }

bool CsvPager::open(const QString& fileName, QString* error) {
    close();
    m_fileName = fileName;
    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("فایل گزارش باز نمی شود: ") + fileName;
        return false;
    }
    if (!index(error)) {
        close();
        return false;
    }
    QList<QStringList> head;
    // A header is parsed only when the index holds at least one record range.
    if (m_starts.size() >= 2 && !readRange(m_starts[0], m_starts[1], &head, error)) {
        close();
        return false;
    }
    // If the header range parsed to no record, the header is empty.
    m_header = head.value(0);
    if (!setPage(0, error)) {
        close();
        return false;
    }
    return true;
}

void CsvPager::close() {
    m_file.close();
    m_starts.clear();
    m_header.clear();
    m_rows.clear();
    m_page = 0;
    m_columns = 0;
    m_persian.clear();
}

int CsvPager::pageCount() const {
    const qint64 rows = rowCount();
    // There is always at least one page. A rowCount() of exactly kPageRows gives one page, and one
    // more row gives two.
    return rows <= 0 ? 1 : int((rows + kPageRows - 1) / kPageRows);
}

bool CsvPager::index(QString* error) {
    m_starts.clear();
    Parser parser;
    Count count;
    count.maxFields = limits().reportColumns;
    // These references let the loop and the callbacks share the same counters.
    qint64& records = count.records;
    qint64& line = count.line;
    qint64 recordLine = 1;  // where the record being read began
    qint64 offset = 0;
    QByteArray buf;
    buf.resize(kChunk);
    bool firstChunk = true;
    for (;;) {
        const qint64 got = m_file.read(buf.data(), kChunk);
        if (got < 0) {
            if (error) *error = QStringLiteral("فایل گزارش خوانده نمی شود: ") + m_fileName;
            return false;
        }
        if (got == 0) break;
        const char* data = buf.constData();
        qint64 pos = 0;
        if (firstChunk) {
            firstChunk = false;
            // A leading UTF-8 mark is skipped, so the first record starts after it.
            if (got >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) pos = 3;  // UTF-8 mark
            m_starts.push_back(pos);
        }
        // Feed the parser line by line: a record ends only where a line ends, and a
        // record that ended in this piece starts the next one right after it.
        while (pos < got) {
            // Each piece runs to and includes the next CR or LF. A piece cut by the chunk end has
            // no line end, and the parser carries its state into the next call.
            qint64 end = pos;
            while (end < got && data[end] != '\n' && data[end] != '\r') ++end;
            const bool lineEnd = end < got;
            if (lineEnd) ++end;
            const qint64 before = records;
            const size_t len = size_t(end - pos);
            if (csv_parse(parser.get(), data + pos, len, countField, countRow, &count) != len) {
                if (error) *error = parseErrorText(line, csv_error(parser.get()));
                return false;
            }
            // A record wider than a report may be: refused like an unreadable one.
            if (count.wideLine != 0) {
                if (error) *error = tooWideText(count.wideLine, count.maxFields);
                return false;
            }
            // Only an LF advances the line, so CR LF counts once.
            if (lineEnd && data[end - 1] == '\n') ++line;
            if (records != before) {
                m_starts.push_back(offset + end);
                // After a CR the record's recorded start sits on the LF that follows. recordLine
                // adds one because that LF will advance the line.
                recordLine = line + (data[end - 1] == '\r' ? 1 : 0);  // CR LF: the LF follows
            }
            pos = end;
        }
        offset += got;
    }
    // csv_fini emits the last record when the file ends without a line end.
    const qint64 before = records;
    if (csv_fini(parser.get(), countField, countRow, &count) != 0) {
        // A quoted field never closed: the line where its record began.
        if (error) *error = parseErrorText(recordLine, CSV_EPARSE);
        return false;
    }
    if (count.wideLine != 0) {
        if (error) *error = tooWideText(count.wideLine, count.maxFields);
        return false;
    }
    // A file with no bytes never entered the first-chunk branch, so it gets a start of 0.
    if (m_starts.empty()) m_starts.push_back(0);
    if (records != before) m_starts.push_back(offset);  // a last record without a line end
    // m_starts: one start per record, the last entry the end of the last record; an
    // empty file has its header missing.
    if (m_starts.size() == 1) m_starts.push_back(offset);
    return true;
}

bool CsvPager::readRange(qint64 begin, qint64 end, QList<QStringList>* out, QString* error) {
    out->clear();
    // An empty range is a success with no rows.
    if (end <= begin) return true;
    if (!m_file.seek(begin)) {
        if (error) *error = QStringLiteral("فایل گزارش خوانده نمی شود: ") + m_fileName;
        return false;
    }
    const QByteArray bytes = m_file.read(end - begin);
    // A short read means the file shrank since it was indexed.
    if (bytes.size() != end - begin) {
        if (error) *error = QStringLiteral("فایل گزارش تغییر کرده است: ") + m_fileName;
        return false;
    }
    Parser parser;
    Collect c{out, {}};
    const size_t len = size_t(bytes.size());
    if (csv_parse(parser.get(), bytes.constData(), len, onField, onRow, &c) != len ||
        csv_fini(parser.get(), onField, onRow, &c) != 0) {
        if (error) *error = parseErrorText(1, csv_error(parser.get()));
        return false;
    }
    return true;
}

bool CsvPager::setPage(int n, QString* error) {
    if (!m_file.isOpen()) return false;
    // The page number is clamped into the valid range, so -1 becomes 0 and a number past the end
    // becomes the last page.
    n = qBound(0, n, pageCount() - 1);
    const qint64 records = qint64(m_starts.size()) - 1;  // header included
    // Index 0 of m_starts is the header, so data records start at index 1. Page 1 therefore begins
    // at record 1 + kPageRows.
    const qint64 first = 1 + qint64(n) * kPageRows;
    const qint64 last = qMin(first + kPageRows, records);  // one past
    QList<QStringList> rows;
    // A page past the records reads nothing and leaves rows empty, but the page number is still
    // set.
    if (first < records && !readRange(m_starts[size_t(first)], m_starts[size_t(last)], &rows, error)) return false;
    m_rows = rows;
    m_page = n;
    // The column count is the widest of the header and this page's rows.
    m_columns = int(m_header.size());
    for (const QStringList& r : m_rows) m_columns = qMax(m_columns, int(r.size()));
    return true;
}

QString CsvPager::cell(int row, int column) const {
    if (row < 0 || row >= m_rows.size()) return QString();
    const QString text = m_rows.at(row).value(column);
    // Conversion happens on each read, and the file's text is kept as it is.
    return m_persian.contains(column) ? PersianDateCell(text, m_tz) : text;
}

QString CsvPager::gridCell(int gridRow, int column) const {
    // Grid row 0 is the header, so grid row 1 is the first row of the page.
    return gridRow == 0 ? m_header.value(column) : cell(gridRow - 1, column);
}

bool CsvPager::convertColumn(int column, const QString& selectedText, int tz) {
    // A column is converted only when the selected sample has the Gregorian shape. tz is shared by
    // all converted columns, and the last call sets it.
    if (column < 0 || !IsGregorianDateText(selectedText)) return false;
    m_tz = tz;
    m_persian.insert(column);
    return true;
}

}  // namespace vsc::admin
