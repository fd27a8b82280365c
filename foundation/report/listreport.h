#pragma once
// List reports: a table printed as a spreadsheet workbook (.xlsx) through a template.
//
// A template is a small UTF-8 text file of ours in the report folder ("rpts"), kept
// under the names the windows ask for ("r_usrs.xls", "r_cams.xls", "r_ucam.xls",
// "c_mlog.xls"). Its lines ('#' starts a comment line, blank lines are skipped):
//
//   sheet  = List                          worksheet name (the job's sheet wins)
//   value  = rptTITLE | فهرست کاربران       default of a dictionary entry
//   title  = {rptTITLE} {brcTITLE}          a title row (at most three); {NAME} is
//                                          replaced by the dictionary entry NAME
//   column = username | نام کاربری | 20      a column: table field | header | width
//   column = p_admn | ارشد | 8 | true        ... | total: count, sum or true
//   totals = جمع                            caption of the totals row (first column)
//
// The dictionary holds brcTITLE ("Company"), rptTITLE ("TestReport"), dscTITLE,
// xdaTITLE and dteTITLE (empty); template values replace these, the job's values
// replace both (the windows put their label into brcTITLE, the first entry).
//
// The sheet, written right to left: the title rows in rows 1 to 3, the column headers
// in row 4, one row per table row from row 5 in the table's order, then, when a column
// asks for one, a totals row whose cells are real formulas (COUNTA, SUM, COUNTIF
// TRUE) over the data rows. The columns stand in the table's field order, whatever
// their order in the template. Texts (Persian included) are written as text, numbers
// as numbers, booleans as booleans. The row-height hook: when rowHeight is greater
// than 0 every written row after row 4 gets that height.
//
//   ReportTable t = ReportTable::fromDataSet(dmvsc().CDSUsersInfo);   // visible rows
//   ListReportJob job;
//   job.templateFile = folder.reportDir() + "r_usrs.xls";
//   job.dictionary["brcTITLE"] = ip;
//   job.outputFile = ListReport::outputFileFor(folder, "r_usrs.xls");
//   QString error;
//   int cut = 0;
//   if (!ListReport::write(job, t, &error, &cut)) show(error);   // nothing written
//   else if (cut > 0) show(CutCellsNotice(cut));                   // texts cut to fit
//
// The windows' side (the 12161 check, busy cursor, progress, opening the workbook with
// the desktop's handler, the print button's right press) is foundation/ui/listprint.h.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QSqlQuery;

namespace vsc {

class ClientDataSet;
class ProgramFolder;

// The rows a report prints: field names and, per row, one value per field (QString,
// int/qint64/double, bool; an invalid QVariant is an empty cell).
struct ReportTable {
    QStringList fields;
    QList<QVariantList> rows;

    // The table's visible rows (its filter applies) in key order; the cursor stays.
    static ReportTable fromDataSet(const ClientDataSet& set);
    // Every row of an open query from its first row; the query is left after its last.
    static ReportTable fromQuery(QSqlQuery& query);
};

struct ReportColumn {
    QString field;
    QString header;
    double width = 10;
    enum class Total { None, Count, Sum, True } total = Total::None;
};

struct ReportTemplate {
    QString sheet;
    QMap<QString, QString> values;
    QStringList titles;
    QList<ReportColumn> columns;
    QString totalsCaption;

    // Parses a template file. False with a Persian reason naming the file (and the
    // line) when it cannot be read or is not a valid template.
    static bool load(const QString& file, ReportTemplate* out, QString* error);
    static bool parse(const QString& text, const QString& fileName, ReportTemplate* out, QString* error);
};

struct ListReportJob {
    QString templateFile;  // full path of the template
    QString sheet = QStringLiteral("List");
    QString title;  // the workbook's title property (the windows leave it empty)
    QMap<QString, QString> dictionary;  // entries set by the caller
    int rowHeight = 0;                  // RptRowH
    QString outputFile;                 // the .xlsx to write
    // Called every few rows with (rows written, rows in all); may be empty.
    std::function<void(int, int)> progress;
};

class ListReport {
public:
    // The dictionary entries in their order, and their defaults.
    static QStringList dictionaryNames();
    static QMap<QString, QString> defaultDictionary();

    // Writes the workbook. False with a Persian reason (naming the template file when
    // the template is at fault, the output file when the workbook could not be
    // written) and no output file when anything fails; a file already at the output
    // name stays as it was. A text longer than a cell holds is cut with "…" at its
    // end (foundation/report/workbookwriter.h); *cutCells (when given) counts them.
    static bool write(const ListReportJob& job, const ReportTable& table, QString* error, int* cutCells = nullptr);

    // A fresh file name in the program's temporary folder for a report made from the
    // template: "<template stem>-<yyyyMMdd-hhmmsszzz>.xlsx".
    static QString outputFileFor(const ProgramFolder& folder, const QString& templateName);

    // The title row texts after the dictionary replacement (exposed for tests).
    static QString expand(const QString& text, const QMap<QString, QString>& dictionary);
};

}  // namespace vsc
