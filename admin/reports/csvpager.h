#pragma once
// A pager over a CSV file (the server's report, "report.csv"): RFC 4180 quoting,
// separators and line breaks inside quoted fields, read with libcsv in its strict
// mode. Opening reads the file once to index where every record starts; a page
// (100 records) is then read from its byte range on demand, so the file is never held
// in memory. The first record is the header. Texts are UTF-8.
//
// A file the parser cannot read fails to open with a Persian reason that names the
// line (counted from 1) where reading stopped; so does a file with a record of more
// fields than a report may have (Limits::reportColumns, foundation/core/limits.h).

#include <QFile>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace vsc::admin {

class CsvPager {
public:
    static constexpr int kPageRows = 100;

    CsvPager() = default;
    ~CsvPager() = default;
    CsvPager(const CsvPager&) = delete;
    CsvPager& operator=(const CsvPager&) = delete;

    // Indexes the file and shows its first page; false (and closed) when it cannot be
    // read, the reason in *error.
    bool open(const QString& fileName, QString* error = nullptr);
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    QString fileName() const { return m_fileName; }

    QStringList header() const { return m_header; }
    // Records after the header.
    qint64 rowCount() const { return m_starts.empty() ? 0 : qint64(m_starts.size()) - 2; }
    int pageCount() const;
    int page() const { return m_page; }
    // Columns of the page shown: the widest of the header and its records.
    int columnCount() const { return m_columns; }

    // Shows page n (0-based, clamped); false when it cannot be read.
    bool setPage(int n, QString* error = nullptr);
    bool first() { return setPage(0); }
    bool prior() { return setPage(m_page - 1); }
    bool next() { return setPage(m_page + 1); }
    bool last() { return setPage(pageCount() - 1); }

    // The records of the page shown (cells as read; see persianColumns()).
    const QList<QStringList>& rows() const { return m_rows; }
    // A cell of the page shown, with a Persian-date column converted; "" outside.
    QString cell(int row, int column) const;
    // Row 0 is the header, then the page's records (the grid's view).
    QString gridCell(int gridRow, int column) const;

    // The Persian dates: when the text of the selected cell is a Gregorian date text
    // ("YYYYMMDD-HHNNSS": 15 characters, '-' at the 9th), the column is shown in the
    // Persian calendar from then on (on every page). tz: the time-zone bias in minutes.
    // False (nothing changes) otherwise.
    bool convertColumn(int column, const QString& selectedText, int tz);
    const QSet<int>& persianColumns() const { return m_persian; }

private:
    bool index(QString* error);
    bool readRange(qint64 begin, qint64 end, QList<QStringList>* out, QString* error);

    QString m_fileName;
    QFile m_file;
    std::vector<qint64> m_starts;  // start of every record, then the end of the last one
    QStringList m_header;
    QList<QStringList> m_rows;
    int m_page = 0;
    int m_columns = 0;
    QSet<int> m_persian;
    int m_tz = 0;
};

// True for a Gregorian date text "YYYYMMDD-HHNNSS" as the viewer tests it.
bool IsGregorianDateText(const QString& text);

}  // namespace vsc::admin
