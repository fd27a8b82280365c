/*
 * Runs the python dump script on the file for up to 60 s. Its standard error is returned under
 * "error" on failure, and output that is not a JSON object yields an empty object.
 */
#include "tests/support/xlsxreader.h"

#include <QJsonDocument>
#include <QProcess>

namespace vsc::test {

QJsonObject readXlsx(const QString& file) {
    QProcess p;
    p.start(QStringLiteral(VSC_TEST_PYTHON), {QStringLiteral(VSC_XLSX_DUMP_SCRIPT), file});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {{QStringLiteral("error"), QString::fromUtf8(p.readAllStandardError())}};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

}  // namespace vsc::test
