// The CPU meter's per-process bookkeeping over a prepared /proc folder, and its
// parsers over the real one.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "foundation/platform/cpumeter.h"

using namespace vsc;

namespace {

class FakeProc {
public:
    QTemporaryDir dir;
    // Machine times: user nice system idle iowait irq softirq steal.
    void machine(qint64 user, qint64 nice, qint64 system, qint64 idle, qint64 iowait = 0, qint64 irq = 0,
                 qint64 softirq = 0, qint64 steal = 0) {
        write("stat", QStringLiteral("cpu  %1 %2 %3 %4 %5 %6 %7 %8 0 0\ncpu0 1 2 3 4 5 6 7 8 0 0\nintr 1\n")
                          .arg(user).arg(nice).arg(system).arg(idle).arg(iowait).arg(irq).arg(softirq).arg(steal)
                          .toLatin1());
    }
    void process(quint32 pid, qint64 utime, qint64 stime, qint64 start = 100) {
        // The name holds blanks and parentheses, as names may.
        QString fields = QStringLiteral("%1 (my (odd) name) S 1 1 1 0 -1 4194560 100 0 0 0 %2 %3 0 0 20 0 1 0 %4 "
                                        "1000 10 18446744073709551615 0 0 0 0 0 0 0 0 0 0 0 0 17 0 0 0 0 0 0\n")
                             .arg(pid).arg(utime).arg(stime).arg(start);
        QDir().mkpath(dir.filePath(QString::number(pid)));
        write(QString::number(pid) + "/stat", fields.toLatin1());
    }
    void remove(quint32 pid) { QDir(dir.filePath(QString::number(pid))).removeRecursively(); }
    void write(const QString& rel, const QByteArray& bytes) {
        QFile f(dir.filePath(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    CpuMeter meter() { return CpuMeter(std::make_unique<ProcCpuTimesSource>(dir.path())); }
};

}  // namespace

TEST(CpuMeter, SharesAddUpOverEachProcesssOwnInterval) {
    FakeProc proc;
    // Machine: user 100 + nice 20, kernel = system 30 + idle 800 + iowait 20 + irq 10 +
    // softirq 10 + steal 10 = 880; all 1000 ticks.
    proc.machine(100, 20, 30, 800, 20, 10, 10, 10);
    proc.process(1, 30, 20);
    proc.process(2, 10, 0);
    CpuMeter meter = proc.meter();
    // First reading: each process against zero times: 50/1000 + 10/1000.
    EXPECT_DOUBLE_EQ(meter.GetTotalCpuUsage(), 5.0 + 1.0);
    ASSERT_EQ(meter.entries().size(), 2u);
    EXPECT_EQ(meter.entries().at(1).LastSystemTimes.KernelTime, 880);
    EXPECT_EQ(meter.entries().at(1).LastSystemTimes.UserTime, 120);
    EXPECT_EQ(meter.entries().at(1).LastProcessTimes.UserTime, 30);
    EXPECT_EQ(meter.entries().at(1).LastProcessTimes.KernelTime, 20);

    // 200 more ticks (user +100, idle +100); process 1 used 30 of them.
    proc.machine(200, 20, 30, 900, 20, 10, 10, 10);
    proc.process(1, 50, 30);
    EXPECT_DOUBLE_EQ(meter.GetTotalCpuUsage(), 15.0);

    // Nothing moved: no interval, every share 0.
    EXPECT_DOUBLE_EQ(meter.GetTotalCpuUsage(), 0.0);
}

TEST(CpuMeter, EndedProcessesLoseTheirEntriesAndNewOnesCountTheirWholeLife) {
    FakeProc proc;
    proc.machine(100, 0, 100, 800);
    proc.process(7, 10, 10);
    proc.process(9, 10, 10);
    CpuMeter meter = proc.meter();
    meter.GetTotalCpuUsage();
    proc.remove(9);
    proc.process(12, 40, 60);  // started since: 100 ticks of its life
    proc.machine(200, 0, 100, 900);
    // Process 7: nothing in 200 ticks; process 12: 100 ticks against all 1200.
    EXPECT_DOUBLE_EQ(meter.GetTotalCpuUsage(), 100.0 / 1200.0 * 100.0);
    EXPECT_EQ(meter.entries().count(9), 0u);
    EXPECT_EQ(meter.entries().count(12), 1u);
}

TEST(CpuMeter, UnreadableProcessCountsZeroButKeepsItsEntry) {
    FakeProc proc;
    proc.machine(100, 0, 100, 800);
    QDir().mkpath(proc.dir.filePath("33"));  // a process whose stat cannot be read
    CpuMeter meter = proc.meter();
    EXPECT_DOUBLE_EQ(meter.GetTotalCpuUsage(), 0.0);
    ASSERT_EQ(meter.entries().count(33), 1u);
    EXPECT_EQ(meter.entries().at(33).LastSystemTimes.KernelTime, 0);
}

TEST(CpuMeter, ReusedPidIsMeasuredAsANewProcess) {
    FakeProc proc;
    proc.machine(100, 0, 100, 800);
    proc.process(5, 300, 100, /*start*/ 100);
    CpuMeter meter = proc.meter();
    meter.GetTotalCpuUsage();
    // Another process now has pid 5: fewer ticks than the old one, a later start.
    proc.machine(150, 0, 100, 850);
    proc.process(5, 20, 10, /*start*/ 900);
    EXPECT_DOUBLE_EQ(meter.GetTotalCpuUsage(), 30.0 / 1100.0 * 100.0);
}

TEST(CpuMeter, MissingMachineTimesGiveZero) {
    FakeProc proc;
    proc.process(1, 10, 10);
    CpuMeter meter = proc.meter();
    EXPECT_DOUBLE_EQ(meter.GetTotalCpuUsage(), 0.0);
}

TEST(CpuMeter, ParsersReadTheFilesOfThisMachine) {
    ProcCpuTimesSource real;
    const auto system = real.systemTimes();
    ASSERT_TRUE(system.has_value());
    EXPECT_GT(system->KernelTime + system->UserTime, 0);
    const quint32 self = static_cast<quint32>(QCoreApplication::applicationPid());
    EXPECT_TRUE(real.processIds().contains(self));
    const auto mine = real.processTimes(self);
    ASSERT_TRUE(mine.has_value());
    EXPECT_GE(mine->times.UserTime, 0);
    EXPECT_GT(mine->startTime, 0);

    // Kernels before 2.6.11 report only four columns.
    const auto old = ProcCpuTimesSource::parseSystemStat("cpu 1 2 3 4\n");
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(old->UserTime, 3);
    EXPECT_EQ(old->KernelTime, 7);
    EXPECT_FALSE(ProcCpuTimesSource::parseSystemStat("cpu0 1 2 3 4\n").has_value());
    EXPECT_FALSE(ProcCpuTimesSource::parseProcessStat("12 (name S 1 2").has_value());
}
