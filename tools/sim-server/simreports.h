#pragma once
// The simulated server's reports: CSV text built from the server's state (its users,
// the logins it has seen, its cameras and settings), filtered as the report request
// asks, or a generated report of a configured number of rows (SimServerSpec::
// reportRows) for large-file runs.
//
// Fields are written as RFC 4180 says: a field with a comma, a double quote, CR or LF
// is quoted, its quotes doubled. Records are separated by CR LF. Texts are UTF-8 and
// include Persian names, commas and line breaks inside fields.

#include <QByteArray>
#include <QIODevice>
#include <QJsonObject>
#include <QList>
#include <QStringList>

namespace vsc::sim {

class VirtualServer;

struct SimReport {
    QStringList header;
    QList<QStringList> rows;  // oldest first
};

// The report of that name from the server's state (no filter applied).
SimReport BuildSimReport(const VirtualServer& s, const QString& action);
// Keeps the rows the filter admits ("username", "from", "to", "address", "hostname",
// "mac", "client", "actor", "change"; '*' in a text matches any run of characters),
// sorts them ("sortOrder" "asc", otherwise newest first) and cuts them to "limit".
void FilterSimReport(SimReport& report, const QJsonObject& filter);

// One field and one record as CSV text.
QString CsvField(const QString& text);
QString CsvRecord(const QStringList& fields);
// The whole report: header, then the rows, CR LF between records.
QByteArray SimReportCsv(const SimReport& report);

// Row i (from 0) of a generated report: time, user, address, host, MAC, client,
// a note with a comma, a quote and a line break.
QStringList GeneratedReportHeader();
QStringList GeneratedReportRow(qint64 i);
// Writes a generated report of rows records (header first, CR LF after each record).
bool WriteGeneratedReport(QIODevice& out, qint64 rows);

}  // namespace vsc::sim
