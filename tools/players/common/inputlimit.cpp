/*
 * Reads the player input limit from the environment once per process.
 */
#include "tools/players/common/inputlimit.h"

#include <QByteArray>

namespace vsc::players {

int64_t inputLimitFrom(const QByteArray& text) {
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    // Spaces are trimmed, so " 1000 " gives 1000; "0", "-5" or "abc" give the default.
    return ok && n > 0 ? int64_t(n) : kDefaultInputLimit;
}

int64_t inputLimit() {
    static const int64_t limit = inputLimitFrom(qgetenv(kInputLimitVariable));
    return limit;
}

QString overLimitText() { return QStringLiteral("داده‌های دریافتی بدون تصویر از حد مجاز گذشت"); }

}  // namespace vsc::players
