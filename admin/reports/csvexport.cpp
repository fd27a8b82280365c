#include "admin/reports/csvexport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

namespace vsc::admin {

bool WriteRowsToXlsx(const QString& fileName, const QList<QStringList>& rows, QString* error) {
    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook* book = workbook_new(path.constData());
    if (!book) {
        if (error) *error = QStringLiteral("فایل اکسل ساخته نمی شود: ") + fileName;
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    worksheet_right_to_left(sheet);
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList& row = rows.at(r);
        for (int c = 0; c < row.size(); ++c) {
            if (row.at(c).isEmpty()) continue;
            const QByteArray text = row.at(c).toUtf8();
            worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text.constData(), nullptr);
        }
    }
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        if (error) *error = QStringLiteral("فایل اکسل نوشته نمی شود: ") + QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

QString NewExportFileName(const QString& folder) {
    const QString stem = QDir(folder).filePath(QStringLiteral("report-") +
                                               QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString name = stem + QStringLiteral(".xlsx");
    for (int n = 2; QFileInfo::exists(name); ++n) name = stem + QStringLiteral("-%1.xlsx").arg(n);
    return name;
}

}  // namespace vsc::admin
