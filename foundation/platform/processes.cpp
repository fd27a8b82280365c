/*
 * Reads process information from a /proc-style folder tree. ListProcesses walks the numeric
 * subfolders and builds ProcessInfo records from their stat, exe and cmdline entries.
 * MatchesExecutableName compares such a record with a name, and ProcessState reads the state
 * letter of a single process. Files that cannot be read give empty data, which becomes a '?' state
 * or an empty path rather than an error.
 */
#include "foundation/platform/processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vsc {

namespace {

QByteArray readAllOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// ASCII upper case: other characters stay as they are.
QString asciiUpper(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        if (c >= 'a' && c <= 'z') c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

// The state letter follows the ") " that closes the command name. The last ')' is used because the
// name itself may contain one: "42 (a) b) S 1" gives 'S'. Missing or short data gives '?'.
char stateOf(const QByteArray& stat) {
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0 || close + 2 >= stat.size()) return '?';
    return stat.at(close + 2);
}

}  // namespace

QList<ProcessInfo> ListProcesses(const QString& procRoot) {
    QList<ProcessInfo> out;
    const QDir root(procRoot);
    for (const QString& n : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = n.toLongLong(&ok);
        // Names that are not positive numbers are skipped.
        if (!ok || pid <= 0) continue;
        const QString dir = root.filePath(n);
        ProcessInfo p;
        p.pid = pid;
        p.state = stateOf(readAllOf(dir + QStringLiteral("/stat")));
        QString exe = QFile::symLinkTarget(dir + QStringLiteral("/exe"));
        // Removes the 10 characters of " (deleted)" so a replaced executable still matches by
        // path.
        if (exe.endsWith(QStringLiteral(" (deleted)"))) exe.chop(10);
        if (exe.isEmpty()) {
            const QByteArray cmdline = readAllOf(dir + QStringLiteral("/cmdline"));
            // Takes the bytes up to the first NUL, or all of them when there is none.
            exe = QString::fromLocal8Bit(cmdline.left(cmdline.indexOf('\0') < 0 ? cmdline.size() : cmdline.indexOf('\0')));
        }
        p.exePath = exe;
        // Without a '/', lastIndexOf gives -1 and mid(0) keeps the whole text.
        p.exeName = exe.mid(exe.lastIndexOf('/') + 1);
        out.append(p);
    }
    return out;
}

bool MatchesExecutableName(const ProcessInfo& p, const QString& name) {
    // An empty name, or a process whose executable is unknown, never matches.
    if (name.isEmpty() || p.exePath.isEmpty()) return false;
    const QString n = asciiUpper(name);
    return asciiUpper(p.exeName) == n || asciiUpper(p.exePath) == n;
}

char ProcessState(qint64 pid, const QString& procRoot) {
    if (pid <= 0) return '?';
    return stateOf(readAllOf(procRoot + '/' + QString::number(pid) + QStringLiteral("/stat")));
}

}  // namespace vsc
