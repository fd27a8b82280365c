#pragma once
// "__zmsg.log" in the log folder: the last reply the session kept for inspection (a
// reply of a kind no handler takes, or with an error status the table does not list).
// Each reply kept replaces the file's content.
//
// A server may send such replies by the thousand. The file is written by a thread of
// its own, so the user-interface thread never waits for the disk, and at most once
// every kMinIntervalMs: a reply kept while an earlier one still waits replaces it (the
// latest content wins). The first reply after a quiet spell is written at once.
// flush() writes what waits and returns when it is on the disk (the close sequence);
// the destructor does the same.
//
// A write that fails is told by a toast (12187 with the file and the reason), once
// until a write succeeds again; a failure of flush() is its caller's to tell.
//
//   ReplyLog log;
//   log.keep(folder.logDir() + "__zmsg.log", bytes);  // returns at once
//   QString failure;
//   if (!log.flush(&failure)) ...                      // at close

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace vsc::session {

class ReplyLog : public QObject {
    Q_OBJECT
public:
    static constexpr int kMinIntervalMs = 200;

    explicit ReplyLog(QObject* parent = nullptr);
    ~ReplyLog() override;
    ReplyLog(const ReplyLog&) = delete;
    ReplyLog& operator=(const ReplyLog&) = delete;

    // The file's next content; returns at once. The folder is made (owner-only) when
    // it is missing.
    void keep(const QString& path, const QByteArray& bytes);
    // Writes what waits, now, and returns once it is written: false (with *failure
    // naming the file and the reason) when that write failed. True when nothing waited.
    bool flush(QString* failure = nullptr);
    // Files written (or tried) so far.
    int writes() const;

private:
    struct Job {
        QString path;
        QByteArray bytes;
    };
    struct Result {
        bool ok = true;
        QString failure;
    };
    void run();
    // On the user-interface thread, after a write: tells a failure once.
    void report();
    // A result seen on the user-interface thread; told: its failure has been told.
    void settle(const Result& r, bool told);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;  // something to write, a flush, the end
    std::condition_variable m_idle;  // a write is done
    std::thread m_thread;
    std::optional<Job> m_pending;
    bool m_writing = false;
    bool m_flushNow = false;
    bool m_stop = false;
    std::optional<std::chrono::steady_clock::time_point> m_lastWrite;
    int m_writes = 0;
    Result m_result;           // of the last write
    quint64 m_resultSeq = 0;   // writes done
    quint64 m_reportedSeq = 0; // writes whose result was seen on the interface thread
    bool m_failureShown = false;
};

}  // namespace vsc::session
