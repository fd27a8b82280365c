/*
 * Writes a grid of texts into an .xlsx workbook and picks an unused file name for an export.
 * WriteRowsToXlsx opens the writer, adds one right-to-left worksheet and writes each non-empty
 * text at its row and column index. The result of commit alone decides success.
 */
#include "admin/reports/csvexport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "foundation/report/workbookwriter.h"

namespace vsc::admin {

bool WriteRowsToXlsx(const QString& fileName, const QList<QStringList>& rows, QString* error, int* cutCells) {
    if (cutCells) *cutCells = 0;
    WorkbookWriter out(fileName);
    // When open fails the sheet is null and no cell is written, so commit reports the error.
    lxw_worksheet* sheet = out.open() ? out.addWorksheet() : nullptr;
    if (sheet) {
        worksheet_right_to_left(sheet);
        for (int r = 0; r < rows.size() && !out.failed(); ++r) {
            const QStringList& row = rows.at(r);
            for (int c = 0; c < row.size(); ++c) {
                // Empty texts are skipped and leave their cells blank.
                if (row.at(c).isEmpty()) continue;
                if (!out.writeString(sheet, r, c, row.at(c))) break;
            }
        }
    }
    if (!out.commit()) {
        if (error) *error = out.errorString();
        return false;
    }
    if (cutCells) *cutCells = out.cutCells();
    return true;
}

QString NewExportFileName(const QString& folder) {
    const QString stem = QDir(folder).filePath(QStringLiteral("report-") +
                                               QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString name = stem + QStringLiteral(".xlsx");
    // On a clash the stem gets -2, then -3 and so on, until a name is free.
    for (int n = 2; QFileInfo::exists(name); ++n) name = stem + QStringLiteral("-%1.xlsx").arg(n);
    return name;
}

}  // namespace vsc::admin
