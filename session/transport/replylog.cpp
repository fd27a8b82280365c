#include "session/transport/replylog.h"

#include <QFileInfo>

#include "foundation/core/savefile.h"
#include "foundation/messages/operatormessages.h"
#include "session/transport/tform_oics.h"

namespace vsc::session {

ReplyLog::ReplyLog(QObject* parent) : QObject(parent) {}

ReplyLog::~ReplyLog() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();  // what waits is written first
}

void ReplyLog::keep(const QString& path, const QByteArray& bytes) {
    bool wake = false;
    {
        const std::lock_guard lock(m_mutex);
        // A job already waiting has the writer awake or waiting for its time: the new
        // content takes its place without waking it.
        wake = !m_pending;
        m_pending = Job{path, bytes};
        if (!m_thread.joinable()) m_thread = std::thread([this] { run(); });
    }
    if (wake) m_wake.notify_all();
}

bool ReplyLog::flush(QString* failure) {
    Result r;
    {
        std::unique_lock lock(m_mutex);
        if (!m_thread.joinable()) return true;
        const quint64 before = m_resultSeq;
        m_flushNow = true;
        m_wake.notify_all();
        m_idle.wait(lock, [this] { return !m_pending && !m_writing; });
        m_flushNow = false;
        if (m_resultSeq == before) return true;
        // The outcome of this write is the caller's to tell.
        m_reportedSeq = m_resultSeq;
        r = m_result;
    }
    settle(r, true);
    if (!r.ok && failure) *failure = r.failure;
    return r.ok;
}

int ReplyLog::writes() const {
    const std::lock_guard lock(m_mutex);
    return m_writes;
}

void ReplyLog::run() {
    using Clock = std::chrono::steady_clock;
    const auto interval = std::chrono::milliseconds(kMinIntervalMs);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_pending; });
        if (!m_pending) return;  // the end, with nothing left to write
        if (!m_stop && !m_flushNow && m_lastWrite && Clock::now() < *m_lastWrite + interval) {
            // Too soon after the last write: a later reply may still replace this one.
            m_wake.wait_until(lock, *m_lastWrite + interval, [this] { return m_stop || m_flushNow; });
            continue;
        }
        const Job job = std::move(*m_pending);
        m_pending.reset();
        m_writing = true;
        lock.unlock();
        MakeOwnerOnlyFolder(QFileInfo(job.path).absolutePath());
        QString error;
        Result r;
        r.ok = SaveFileAtomically(job.path, job.bytes, &error);
        if (!r.ok) r.failure = SaveFailureText(job.path, error);
        lock.lock();
        m_writing = false;
        m_lastWrite = Clock::now();
        ++m_writes;
        m_result = r;
        ++m_resultSeq;
        m_idle.notify_all();
        QMetaObject::invokeMethod(this, &ReplyLog::report, Qt::QueuedConnection);
    }
}

void ReplyLog::report() {
    Result r;
    {
        const std::lock_guard lock(m_mutex);
        if (m_resultSeq == m_reportedSeq) return;
        m_reportedSeq = m_resultSeq;
        r = m_result;
    }
    settle(r, false);
    if (r.ok || m_failureShown) return;
    m_failureShown = true;
    messages().DispalyMessage(kMsgNotSaved, QString(), QStringLiteral("\r\n") + r.failure, kToastWarning);
}

void ReplyLog::settle(const Result& r, bool told) {
    if (r.ok) {
        m_failureShown = false;  // a later failure is told again
        return;
    }
    qWarning("reply log: %s", qPrintable(r.failure));
    if (told) m_failureShown = true;
}

}  // namespace vsc::session
