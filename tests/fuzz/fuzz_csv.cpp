// The report file as a server hands it over: any bytes are read and paged, or refused
// with a reason; the pages of a file that opens read, and a date column converts on
// every page.

#include <QFile>
#include <QTemporaryDir>

#include "admin/reports/csvpager.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vsc::fuzz::ensureApp();
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.csv"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    vsc::admin::CsvPager pager;
    QString error;
    if (!pager.open(path, &error)) {
        if (error.isEmpty()) vsc::fuzz::failProperty("a refused report gives no reason");
        return 0;
    }
    for (int column = 0; column < pager.columnCount() && column < 4; ++column)
        if (!pager.rows().isEmpty()) pager.convertColumn(column, pager.cell(0, column), -210);
    pager.last();
    pager.prior();
    for (int r = 0; r < pager.rows().size(); ++r)
        for (int c = 0; c < pager.columnCount(); ++c) (void)pager.gridCell(r + 1, c);
    pager.first();
    return 0;
}
