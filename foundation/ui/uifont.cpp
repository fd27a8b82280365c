/*
 * Reads the bundled font file from the Qt resources and registers it with the font database unless
 * its family is already known; unreadable data makes registration answer false.
 */
#include "foundation/ui/uifont.h"

#include <QFile>
#include <QFontDatabase>

namespace vsc::ui {

QByteArray uiFontData() {
    QFile f(QStringLiteral(":/font/VantorFont.ttf"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool registerUiFontFromResources() {
    if (QFontDatabase::hasFamily(QString::fromLatin1(kUiFontFamily))) return true;
    const QByteArray data = uiFontData();
    if (data.isEmpty()) return false;
    return QFontDatabase::addApplicationFontFromData(data) >= 0;
}

}  // namespace vsc::ui
