#pragma once
// The viewer's export: the cells shown (the header row and the page's rows) written to
// a new .xlsx workbook, one text per cell on the first worksheet, laid out right to
// left.

#include <QList>
#include <QString>
#include <QStringList>

namespace vsc::admin {

// rows: the grid's rows, the header first. False with the reason in *error when the
// workbook cannot be written. The file is readable by its owner only.
bool WriteRowsToXlsx(const QString& fileName, const QList<QStringList>& rows, QString* error = nullptr);

// A new file name for an export in folder: "report-YYYYMMDD-HHMMSS[-n].xlsx".
QString NewExportFileName(const QString& folder);

}  // namespace vsc::admin
