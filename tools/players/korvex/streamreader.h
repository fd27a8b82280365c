#pragma once
// The decoding thread of Korvex: opens the address with libavformat (HTTP with basic
// credentials in the address, raw H.264 and whatever else libavformat reads), decodes
// the best video stream with libavcodec, scales each picture to the window with
// libswscale and hands it to the window. When the stream ends or fails it opens the
// address again after a short pause, until it is stopped.

#include <QString>

#include <atomic>
#include <cstdint>
#include <thread>

namespace vsc::players {

class PlayerWindow;

class StreamReader {
public:
    StreamReader(const QString& address, PlayerWindow* window);
    ~StreamReader();
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;

    void start();
    // When the current opening of the address began (av_gettime_relative()), 0 while
    // nothing is being opened. Safe from any thread.
    int64_t openingSince() const { return m_openStarted; }
    // Asks the thread to stop and waits up to timeoutMs for it. Answers false when it
    // did not end in time (a blocking name lookup, for instance); it is then left
    // detached and the process should end without further clean-up.
    bool stop(int timeoutMs);

private:
    void run();
    // One connection: answers true when at least one picture was shown.
    bool playOnce();
    void pauseBeforeRetry(int ms);
    // Puts on the picture why the address did not open (a libavformat error code).
    void reportOpenFailure(int averror);
    static int interrupted(void* self);

    QByteArray m_address;
    PlayerWindow* m_window;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::atomic<int64_t> m_openDeadline{0};  // av_gettime_relative() limit while opening
    std::atomic<int64_t> m_openStarted{0};   // see openingSince()
};

}  // namespace vsc::players
