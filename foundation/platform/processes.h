#pragma once
// The running processes, read from a /proc file system.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace vsc {

struct ProcessInfo {
    qint64 pid = 0;
    QString exePath;   // the executable's full path ("" when it cannot be read)
    QString exeName;   // its file name without folder
    char state = '?';  // the state letter of /proc/<pid>/stat ('Z' for an ended process)
};

// Every process of procRoot (a /proc file system, or a prepared folder for tests).
// The executable is the target of <pid>/exe (" (deleted)" removed) and, when that
// cannot be read (processes of other users), the first argument of <pid>/cmdline.
QList<ProcessInfo> ListProcesses(const QString& procRoot = QStringLiteral("/proc"));

// True when the process's executable file name, or its full executable path, equals
// name when both are compared in ASCII upper case.
bool MatchesExecutableName(const ProcessInfo& p, const QString& name);

// The state letter of a process, '?' when it cannot be read.
char ProcessState(qint64 pid, const QString& procRoot = QStringLiteral("/proc"));

}  // namespace vsc
