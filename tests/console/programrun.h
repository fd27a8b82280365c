#pragma once
// Runs the console program from a copy of the program folder and follows every copy
// it starts of itself: this test process adopts them (child subreaper), collects their
// output in one file and waits until the last one has ended.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace vsc::test {

struct ProgramChain {
    QList<int> exitCodes;  // of every copy, in the order they ended (-1: killed by a signal)
    QString output;        // standard output and error of all copies
    bool timedOut = false;
};

// Starts program with the current environment changed by env (an empty value removes
// the variable), and waits up to timeoutMs for it and every process it leaves behind.
// arguments follow the program's name on its command line.
ProgramChain runProgramChain(const QString& program, const QMap<QByteArray, QByteArray>& env, const QString& outFile,
                             int timeoutMs, const QStringList& arguments = {});

}  // namespace vsc::test
