#pragma once
// Runs the console program from a copy of the program folder and follows every copy
// it starts of itself: this test process adopts them (child subreaper), collects their
// output in one file and waits until the last one has ended.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace vsc::test {

struct ProgramChain {
    QList<int> exitCodes;  // of every copy, in the order they ended (-1: killed by a signal)
    QList<int> endSignals;  // the signal that ended each copy (0: it exited)
    QString output;        // standard output and error of all copies
    bool timedOut = false;
};

struct ProgramRunOptions {
    // Follow the program's name on its command line.
    QStringList arguments;
    // More than 0: no file of the program may grow past this many bytes (RLIMIT_FSIZE,
    // set in the child before it runs the program, with SIGXFSZ at its default
    // disposition, as `prlimit --fsize` runs a program). Its output goes through a pipe,
    // which the limit does not bound.
    qint64 fileSizeLimit = 0;
    // Called about every 20 ms while a copy runs, with the first one's process id.
    std::function<void(qint64 pid)> whileRunning;
};

// Starts program with the current environment changed by env (an empty value removes
// the variable), and waits up to timeoutMs for it and every process it leaves behind.
ProgramChain runProgramChain(const QString& program, const QMap<QByteArray, QByteArray>& env, const QString& outFile,
                             int timeoutMs, const ProgramRunOptions& options = {});

}  // namespace vsc::test
