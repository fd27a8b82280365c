// The list-report templates of "rpts" (text files an operator may edit): any text is
// read as a template or refused with a reason; a template that reads writes its
// workbook for a small table, or refuses with a reason and writes nothing.

#include <QFile>
#include <QTemporaryDir>

#include "foundation/report/listreport.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace vsc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ensureApp();
    static QTemporaryDir dir;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    ReportTemplate t;
    QString error;
    if (!ReportTemplate::parse(QString::fromUtf8(bytes), QStringLiteral("r_fuzz.xls"), &t, &error)) {
        if (error.isEmpty()) fuzz::failProperty("a refused template gives no reason");
        return 0;
    }
    const QString templateFile = dir.filePath(QStringLiteral("r_fuzz.xls"));
    {
        QFile f(templateFile);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(bytes);
    }
    // A table with the template's fields and one it does not name, of every kind.
    ReportTable table;
    for (const ReportColumn& c : t.columns)
        if (!table.fields.contains(c.field)) table.fields << c.field;
    table.fields << QStringLiteral("extra");
    const QList<QVariant> kinds = {QStringLiteral("متن"), 42, 2.5, true, QVariant(), qint64(1) << 40};
    for (int r = 0; r < 3; ++r) {
        QVariantList row;
        for (int f = 0; f < table.fields.size(); ++f) row << kinds[(r + f) % kinds.size()];
        table.rows << row;
    }
    ListReportJob job;
    job.templateFile = templateFile;
    job.dictionary[QStringLiteral("brcTITLE")] = QStringLiteral("127.0.0.1");
    job.outputFile = dir.filePath(QStringLiteral("out.xlsx"));
    job.rowHeight = 20;
    QFile::remove(job.outputFile);
    error.clear();
    const bool written = ListReport::write(job, table, &error);
    if (!written && error.isEmpty()) fuzz::failProperty("a refused workbook gives no reason");
    if (!written && QFile::exists(job.outputFile)) fuzz::failProperty("a refused workbook left a file");
    if (written && !QFile::exists(job.outputFile)) fuzz::failProperty("a written workbook is missing");
    for (const QString& title : t.titles) (void)ListReport::expand(title, ListReport::defaultDictionary());
    return 0;
}
