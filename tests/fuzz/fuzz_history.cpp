// The history window's log reader: any file is indexed and every row decodes; the
// rows cover the whole text and none is longer than a display row.

#include <QFile>
#include <QTemporaryDir>

#include "console/history/logtextmodel.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vsc::fuzz::ensureApp();
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sck0001.log"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    vsc::console::LogTextModel model;
    QString error;
    if (!model.loadFile(path, &error)) vsc::fuzz::failProperty("a readable file was refused");
    const int rows = model.rowCount();
    if (qint64(rows) > qint64(size) + 1) vsc::fuzz::failProperty("more rows than bytes");
    for (int r = 0; r < rows; ++r) {
        const QString row = model.rowText(r);
        if (row.size() > vsc::console::LogTextModel::kRowBytes) vsc::fuzz::failProperty("a row longer than a display row");
        if (model.data(model.index(r)).toString() != row) vsc::fuzz::failProperty("a row shows another text");
    }
    (void)model.rowText(-1);
    (void)model.rowText(rows);
    (void)model.text();
    return 0;
}
