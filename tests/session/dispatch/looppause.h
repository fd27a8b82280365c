#pragma once
// The event loop's longest pause while a test runs: a timer ticks every 10 ms and
// each tick looks at how long the loop was away since the one before.
//
// A pause is counted as the time this thread was held, not the time the machine made
// it wait: the wall-clock gap less the time the thread stood ready in the scheduler's
// queue (/proc/thread-self/schedstat). Work on the processor and waits for the disk
// (a sync of a file) count; a machine busy with other tests does not. Where the
// scheduler's figures cannot be read, the thread's processor time stands in (disk
// waits then go uncounted).

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>

#include <time.h>

namespace vsc::test {

class LoopPauseMeter {
public:
    LoopPauseMeter() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }

    void start() {
        m_longestHeld = m_longestWork = m_longestWall = 0;
        m_lastWaitNs = m_startWaitNs = queueWaitNs();
        m_lastWorkMs = threadMs();
        m_wall.start();
        m_sinceStart.start();
        m_timer.start();
    }
    void stop() {
        tick();
        m_timer.stop();
    }

    // The longest time the loop was held by this thread (work and disk waits).
    qint64 longestPauseMs() const { return m_haveQueue ? m_longestHeld : m_longestWork; }
    // The time since start() less the time this thread stood ready without a processor:
    // a clock that a busy machine does not move.
    qint64 ownMs() {
        const qint64 waitNs = queueWaitNs();
        return m_haveQueue ? m_sinceStart.elapsed() - (waitNs - m_startWaitNs) / 1000000 : m_sinceStart.elapsed();
    }
    // The longest processor time between two turns, and the longest gap on the wall clock.
    qint64 longestWorkMs() const { return m_longestWork; }
    qint64 longestWallGapMs() const { return m_longestWall; }

private:
    void tick() {
        const qint64 wallMs = m_wall.restart();
        const qint64 waitNs = queueWaitNs();
        const qint64 workMs = threadMs();
        m_longestWall = std::max(m_longestWall, wallMs);
        m_longestWork = std::max(m_longestWork, workMs - m_lastWorkMs);
        if (m_haveQueue) m_longestHeld = std::max(m_longestHeld, wallMs - (waitNs - m_lastWaitNs) / 1000000);
        m_lastWorkMs = workMs;
        m_lastWaitNs = waitNs;
    }

    static qint64 threadMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    }
    // Nanoseconds this thread has stood ready to run without a processor.
    qint64 queueWaitNs() {
        QFile f(QStringLiteral("/proc/thread-self/schedstat"));
        if (!f.open(QIODevice::ReadOnly)) {
            m_haveQueue = false;
            return 0;
        }
        const QList<QByteArray> fields = f.readAll().simplified().split(' ');
        bool ok = fields.size() >= 2;
        const qint64 wait = ok ? fields.at(1).toLongLong(&ok) : 0;
        m_haveQueue = ok;
        return ok ? wait : 0;
    }

    QTimer m_timer;
    QElapsedTimer m_wall;
    QElapsedTimer m_sinceStart;
    bool m_haveQueue = true;
    qint64 m_startWaitNs = 0;
    qint64 m_lastWaitNs = 0;
    qint64 m_lastWorkMs = 0;
    qint64 m_longestHeld = 0;
    qint64 m_longestWork = 0;
    qint64 m_longestWall = 0;
};

}  // namespace vsc::test
