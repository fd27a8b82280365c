#pragma once
// The CPU meter of the status bar: the machine's processor load in per cent as the sum
// of every process's share since that process's own previous sample.
//
// Each process keeps the machine's times and its own times of its previous sample
// (TProcessCpuUsage). A share is (process kernel + user delta) / (machine kernel +
// user delta) x 100, where the machine's kernel time includes its idle time, so the
// denominator is all processor time of the interval. A process seen for the first
// time is measured against zero times (its first share covers its whole life).
// Entries of processes that ended are dropped at the next reading.
//
// On Linux the machine's times come from the "cpu" line of /proc/stat (kernel =
// system + idle + iowait + irq + softirq + steal, user = user + nice) and a process's
// from /proc/<pid>/stat (stime, utime), all in clock ticks. The machine's times are
// read once per reading: they advance in clock ticks, so reads within one pass agree.
// A pid that now belongs to another process (its start time changed) is measured
// as a new process instead of against the old one's times.

#include <QList>
#include <QString>
#include <QtGlobal>

#include <map>
#include <memory>
#include <optional>

namespace vsc {

// A record of two times, as the system reports them (clock ticks on Linux).
struct CpuTimes {
    qint64 KernelTime = 0;
    qint64 UserTime = 0;
};

// Per-process bookkeeping of the meter.
struct TProcessCpuUsage {
    CpuTimes LastSystemTimes;   // machine times at this process's previous sample
    CpuTimes LastProcessTimes;  // the process's own times at its previous sample
    double ProcessCPUusagePercentage = 0;  // kept for the record; nothing writes it
    qint64 StartTime = -1;      // the process's start time, -1 before the first sample
};

// Where the meter reads its times.
class CpuTimesSource {
public:
    struct ProcessTimes {
        CpuTimes times;
        qint64 startTime = 0;
    };
    virtual ~CpuTimesSource() = default;
    // The ids of all processes (any order); empty when they cannot be listed.
    virtual QList<quint32> processIds() = 0;
    // The machine's times; nullopt when they cannot be read.
    virtual std::optional<CpuTimes> systemTimes() = 0;
    // A process's times; nullopt when the process cannot be read.
    virtual std::optional<ProcessTimes> processTimes(quint32 pid) = 0;
};

// Reads a /proc file system (its root can be a prepared folder for tests).
class ProcCpuTimesSource final : public CpuTimesSource {
public:
    explicit ProcCpuTimesSource(const QString& procRoot = QStringLiteral("/proc"));
    QList<quint32> processIds() override;
    std::optional<CpuTimes> systemTimes() override;
    std::optional<ProcessTimes> processTimes(quint32 pid) override;

    // Parsers of the two files, for tests.
    static std::optional<CpuTimes> parseSystemStat(const QByteArray& text);
    static std::optional<ProcessTimes> parseProcessStat(const QByteArray& text);

private:
    QString m_root;
};

class CpuMeter {
public:
    explicit CpuMeter(std::unique_ptr<CpuTimesSource> source);
    // The machine's load in per cent since the previous reading (see above).
    double GetTotalCpuUsage();
    // The bookkeeping, for tests and diagnostics.
    const std::map<quint32, TProcessCpuUsage>& entries() const { return m_entries; }

private:
    double share(quint32 pid, const std::optional<CpuTimes>& system);

    std::unique_ptr<CpuTimesSource> m_source;
    std::map<quint32, TProcessCpuUsage> m_entries;
};

}  // namespace vsc
