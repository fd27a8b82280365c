// Platform subcommands: the CPU and memory meter of the status bar.

#include <QLocale>
#include <QThread>

#include "foundation/core/programfolder.h"
#include "foundation/platform/linuxplatform.h"
#include "tools/vsc-tool/toolcommand.h"

namespace vsc::tool {
namespace {

// "CPU: %n %%": two decimals with thousands separators, then a percent sign.
QString cpuText(double percent) {
    return QStringLiteral("CPU: %1 %").arg(QLocale(QLocale::English).toString(percent, 'f', 2));
}

// "RAM: %d Mb": whole megabytes.
QString ramText(qint64 bytes) { return QStringLiteral("RAM: %1 Mb").arg(bytes / 1048576); }

const ToolCommandRegistration cpu{
    "cpu", {"cpu", "processor load over one second and this program's memory, as the status bar shows them",
            [](const QStringList&) {
                LinuxPlatform p(ProgramFolder::ofApplication());  // takes the first sample
                QThread::msleep(1000);
                writeLine(cpuText(p.GetTotalCpuUsage()));
                writeLine(ramText(p.GetMemoryInUse()));
                return 0;
            }}};

}  // namespace
}  // namespace vsc::tool
