/*
 * Proposes the snapshot's file name from a sanitized camera name and a Persian-calendar timestamp,
 * and picks the save folder by falling back from the last folder to the pictures folder to home.
 */
#include "console/wall/snapshotfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "foundation/calendar/calendarmath.h"

namespace vsc::console {

QString SnapshotFileName(const QString& camera, const QDateTime& local) {
    QString name;
    for (const QChar c : camera.trimmed()) {
        const bool awkward = c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
                             c.isSpace() || QStringLiteral("/\\:*?\"<>|").contains(c);
        // Each awkward character becomes exactly one "-", so "Front door" becomes "Front-door" and
        // the name keeps its length.
        name += awkward ? QLatin1Char('-') : c;
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) name = QStringLiteral("snapshot");
    // The Julian day number carries the local date into the Persian calendar; the time of day is
    // used unchanged.
    const CalendarDate p = cal::fromDayNumber(CalendarKind::Persian, local.date().toJulianDay());
    const QTime t = local.time();
    return QStringLiteral("%1_%2-%3-%4_%5-%6-%7.jpg")
        .arg(name)
        .arg(p.year, 4, 10, QLatin1Char('0'))
        .arg(p.month, 2, 10, QLatin1Char('0'))
        .arg(p.day, 2, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
}

QString SnapshotFolder(const QString& last) {
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
    return QDir::homePath();
}

}  // namespace vsc::console
