/*
 * Reads processor times from a /proc tree and turns them into the status bar's load.
 * ProcCpuTimesSource lists numeric folders as pids and parses /proc/stat and /proc/<pid>/stat.
 * CpuMeter asks it for the pids, drops bookkeeping for pids that are gone, and reads the machine's
 * times once per reading. It then adds up each process's share, measured against that process's
 * own previous sample. Any read or parse failure yields nullopt, which share counts as 0.
 */
#include "foundation/platform/cpumeter.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace vsc {

namespace {

std::optional<QByteArray> readSmallFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // /proc files report size 0: read until the end.
    QByteArray data = f.readAll();
    // A read error after a successful open is treated as unreadable, so partly read text is not
    // parsed.
    if (f.error() != QFileDevice::NoError) return std::nullopt;
    return data;
}

}  // namespace

ProcCpuTimesSource::ProcCpuTimesSource(const QString& procRoot) : m_root(procRoot) {}

QList<quint32> ProcCpuTimesSource::processIds() {
    QList<quint32> ids;
    const QStringList names = QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& n : names) {
        bool ok = false;
        const uint pid = n.toUInt(&ok);
        // Only folder names that parse as a positive integer count; names such as self are
        // skipped.
        if (ok && pid > 0) ids.append(pid);
    }
    return ids;
}

std::optional<CpuTimes> ProcCpuTimesSource::systemTimes() {
    const auto text = readSmallFile(m_root + QStringLiteral("/stat"));
    if (!text) return std::nullopt;
    return parseSystemStat(*text);
}

std::optional<CpuTimesSource::ProcessTimes> ProcCpuTimesSource::processTimes(quint32 pid) {
    const auto text = readSmallFile(m_root + '/' + QString::number(pid) + QStringLiteral("/stat"));
    if (!text) return std::nullopt;
    return parseProcessStat(*text);
}

std::optional<CpuTimes> ProcCpuTimesSource::parseSystemStat(const QByteArray& text) {
    // "cpu  user nice system idle iowait irq softirq steal guest guest_nice"
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // Only the aggregate line, whose first field is exactly cpu, is used; per-core lines such
        // as cpu0 fail the comparison.
        if (f.isEmpty() || f[0] != "cpu") continue;
        // Fewer than four numbers after the label is rejected; with four to seven, the missing
        // columns stay 0.
        if (f.size() < 5) return std::nullopt;
        qint64 v[8] = {};
        for (int i = 0; i < 8; ++i) {
            if (i + 1 >= f.size()) break;  // older kernels report fewer columns
            bool ok = false;
            v[i] = f[i + 1].toLongLong(&ok);
            if (!ok || v[i] < 0) return std::nullopt;
        }
        CpuTimes t;
        // For example, user 100, nice 20, system 50 and idle 800 give UserTime 120 and KernelTime
        // 850, plus iowait, irq, softirq and steal when present. guest and guest_nice are not
        // read.
        t.UserTime = v[0] + v[1];
        t.KernelTime = v[2] + v[3] + v[4] + v[5] + v[6] + v[7];
        return t;
    }
    return std::nullopt;
}

std::optional<CpuTimesSource::ProcessTimes> ProcCpuTimesSource::parseProcessStat(const QByteArray& text) {
    // "pid (comm) state ppid ..." where comm may hold blanks and parentheses: the
    // fields after the last ')' start with state (field 3); utime is field 14,
    // stime 15, starttime 22.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0) return std::nullopt;
    // Index 0 after the last ')' is state (field 3), so field n sits at index n - 3: utime (14) at
    // 11, stime (15) at 12 and starttime (22) at 19.
    const QList<QByteArray> f = text.mid(close + 1).simplified().split(' ');
    if (f.size() < 20) return std::nullopt;
    bool ok1 = false, ok2 = false, ok3 = false;
    ProcessTimes p;
    p.times.UserTime = f[11].toLongLong(&ok1);
    p.times.KernelTime = f[12].toLongLong(&ok2);
    p.startTime = f[19].toLongLong(&ok3);
    if (!ok1 || !ok2 || !ok3) return std::nullopt;
    return p;
}

CpuMeter::CpuMeter(std::unique_ptr<CpuTimesSource> source) : m_source(std::move(source)) {}

double CpuMeter::GetTotalCpuUsage() {
    QList<quint32> ids = m_source->processIds();
    // Sorted so binary_search can test each stored pid; entries whose pid is no longer listed are
    // erased before any share is computed.
    std::sort(ids.begin(), ids.end());
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (std::binary_search(ids.begin(), ids.end(), it->first))
            ++it;
        else
            it = m_entries.erase(it);
    }
    // With no pids the machine's times are not read, and the sum is 0.
    const std::optional<CpuTimes> system = ids.isEmpty() ? std::nullopt : m_source->systemTimes();
    double sum = 0;
    for (const quint32 pid : ids) sum += share(pid, system);
    return sum;
}

double CpuMeter::share(quint32 pid, const std::optional<CpuTimes>& system) {
    // operator[] creates a default entry for a new pid (StartTime -1, zero times), so its first
    // share is measured from zero.
    TProcessCpuUsage& e = m_entries[pid];
    const auto proc = m_source->processTimes(pid);
    // An unreadable process, or unreadable machine times, leaves the entry's samples as they were
    // and adds 0.
    if (!proc || !system) return 0;
    // A different start time means another process now holds the pid, so the old samples are
    // discarded.
    if (e.StartTime != -1 && e.StartTime != proc->startTime) e = TProcessCpuUsage{};  // pid reused
    e.StartTime = proc->startTime;

    const qint64 kernelDelta = system->KernelTime - e.LastSystemTimes.KernelTime;
    const qint64 userDelta = system->UserTime - e.LastSystemTimes.UserTime;
    // Both samples are stored before the zero check, so an interval with no machine progress still
    // becomes the base for the next reading.
    e.LastSystemTimes = *system;
    const qint64 procKernelDelta = proc->times.KernelTime - e.LastProcessTimes.KernelTime;
    const qint64 procUserDelta = proc->times.UserTime - e.LastProcessTimes.UserTime;
    e.LastProcessTimes = proc->times;

    if (kernelDelta + userDelta <= 0) return 0;
    // For example, machine deltas of 300 kernel and 100 user ticks, with process deltas of 20 and
    // 40, give 60 / 400 x 100 = 15 per cent.
    return double(procKernelDelta + procUserDelta) / double(kernelDelta + userDelta) * 100.0;
}

}  // namespace vsc
