#pragma once
// Runs the built support command line (vsc-tool) as a separate program.

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include "tests/support/testsupport.h"

namespace vsc::test {

struct ToolRun {
    int code;
    QByteArray out;
    QByteArray err;
};

// Runs vsc-tool with these arguments, input (when any) on its standard input.
inline ToolRun tool(const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(builtAppDir() + "/vsc-tool", args);
    p.waitForStarted();
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(20000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

}  // namespace vsc::test
