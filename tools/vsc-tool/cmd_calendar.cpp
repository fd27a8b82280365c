// Date text subcommands: the Gregorian <-> Persian conversions with a time-zone bias.

#include <limits>

#include "foundation/calendar/datetexts.h"
#include "tools/vsc-tool/toolcommand.h"

namespace vsc::tool {
namespace {

// The value is checked against the qint16 range before narrowing, so "40000" is reported as a
// usage error rather than wrapping to a negative bias.
qint16 toBias(const QString& text) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
        throw UsageError("TZ must be an integer number of minutes (-32768 to 32767): " + text.toStdString());
    return static_cast<qint16>(v);
}

// TZ is parsed before the text is converted, so a bad bias is reported first. A DateConvertError
// from the conversion becomes a UsageError, which main() prints and answers with exit code 2.
int convert(const QStringList& a, const QString& usage, QString (*conversion)(const QString&, qint16)) {
    requireArgs(a, 2, usage);
    const qint16 tz = toBias(a[1]);
    try {
        writeLine(conversion(a[0], tz));
    } catch (const DateConvertError& e) {
        throw UsageError(e.what());
    }
    return 0;
}

const ToolCommandRegistration greg2pers{
    "greg2pers", {"greg2pers TEXT TZ", "Gregorian YYYYMMDD-HHNNSS plus TZ minutes, in the Persian calendar",
                  [](const QStringList& a) { return convert(a, "greg2pers TEXT TZ", &Greg2Pers); }}};

const ToolCommandRegistration pers2greg{
    "pers2greg", {"pers2greg TEXT TZ", "Persian YYYY/MM/DD-HH:MM:SS minus TZ minutes, as Gregorian YYYYMMDD-HHNNSS",
                  [](const QStringList& a) { return convert(a, "pers2greg TEXT TZ", &Pers2Greg); }}};

}  // namespace
}  // namespace vsc::tool
