#pragma once
// Runs the built support command line (vsc-tool) as a separate program.

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include "tests/support/testsupport.h"

namespace vsc::test {

struct ToolRun {
    int code;
    QByteArray out;
    QByteArray err;
    bool crashed = false;  // ended by a signal
};

// Runs vsc-tool with these arguments, input (when any) on its standard input. A
// fileSizeLimit above 0 is the program's RLIMIT_FSIZE, set before it runs with SIGXFSZ
// at its default disposition, as `prlimit --fsize` runs a program (its output goes
// through pipes, which the limit does not bound).
inline ToolRun tool(const QStringList& args, const QByteArray& input = {}, qint64 fileSizeLimit = 0) {
    QProcess p;
    if (fileSizeLimit > 0)
        p.setChildProcessModifier([fileSizeLimit] {
            struct sigaction byDefault {};
            byDefault.sa_handler = SIG_DFL;
            ::sigaction(SIGXFSZ, &byDefault, nullptr);
            const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
        });
    p.start(builtAppDir() + "/vsc-tool", args);
    p.waitForStarted();
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(20000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError(), p.exitStatus() == QProcess::CrashExit};
}

}  // namespace vsc::test
