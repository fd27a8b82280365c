#pragma once
// The viewer's export: the cells shown (the header row and the page's rows) written to
// a new .xlsx workbook, one text per cell on the first worksheet, laid out right to
// left.

#include <QList>
#include <QString>
#include <QStringList>

namespace vsc::admin {

// rows: the grid's rows, the header first. A text longer than a cell holds is cut
// with "…" at its end (foundation/report/workbookwriter.h); *cutCells (when given)
// counts them. False with the reason, naming the file, in *error when the workbook
// cannot be written; nothing is then left at fileName (a file already there stays as
// it was). The file is readable by its owner only.
bool WriteRowsToXlsx(const QString& fileName, const QList<QStringList>& rows, QString* error = nullptr,
                     int* cutCells = nullptr);

// A new file name for an export in folder: "report-YYYYMMDD-HHMMSS[-n].xlsx".
QString NewExportFileName(const QString& folder);

}  // namespace vsc::admin
