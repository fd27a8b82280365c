#pragma once
// The decoding thread of Korvex: opens the address with libavformat (HTTP with basic
// credentials in the address, raw H.264 and whatever else libavformat reads), decodes
// the best video stream with libavcodec, scales each picture to the window with
// libswscale and hands it to the window. When the stream ends or fails it opens the
// address again after a short pause, until it is stopped.
//
// A connection may not bring more than the input limit (inputlimit.h) without a
// decoded picture, while it opens or while it plays: past it the connection is
// dropped, the window says why and the address is opened again as after a drop. An
// RTSP address is spoken to by RtspClient over one connection, counted the same way.

#include <QString>

#include <atomic>
#include <cstdint>
#include <thread>

#include "tools/players/common/inputlimit.h"

struct AVDictionary;
struct AVIOContext;

namespace vsc::players {

class FrameSink;
class RtspClient;
struct StreamSession;

class StreamReader {
public:
    // paced: pictures are shown at the pace of their timestamps (a local file) rather
    // than as fast as they arrive (a network stream); by default a local file is paced.
    enum class Pace { ByAddress, AsTheyCome };
    StreamReader(const QString& address, FrameSink* sink, int64_t limit = inputLimit(), Pace pace = Pace::ByAddress);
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

    // One connection, in the calling thread, until the stream ends, fails, passes the
    // input limit or the reader is stopped: answers true when at least one picture was
    // shown. The thread of start() runs it again and again.
    bool playOnce();
    // What the last connection read after its last picture (or from its start).
    int64_t readSincePicture() const { return m_budget.sincePicture(); }

private:
    void run();
    void pauseBeforeRetry(int ms);
    // Puts on the picture why the address did not open (a libavformat error code).
    void reportOpenFailure(int averror);
    static int interrupted(void* self);
    // The connection as libavformat reads it: counted against the budget.
    static int readCounted(void* self, uint8_t* buffer, int size);
    static int64_t seekCounted(void* self, int64_t offset, int whence);
    // An RTSP address: our client's connection, its packets read through readRtsp.
    int openRtsp(StreamSession& s, AVDictionary** options);
    static int readRtsp(void* self, uint8_t* buffer, int size);
    static int writeRtsp(void* self, uint8_t* buffer, int size);

    QByteArray m_address;
    FrameSink* m_sink;
    bool m_paced;
    // The connection being read (reader thread only) and the budget of what it handed
    // to libavformat since its last picture. m_readingPictures: the address is open and
    // pictures are being read (see readCounted). m_rtsp: the RTSP client whose
    // connection is read instead (readRtsp).
    AVIOContext* m_input = nullptr;
    RtspClient* m_rtsp = nullptr;
    InputBudget m_budget;
    bool m_readingPictures = false;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::atomic<int64_t> m_openDeadline{0};  // av_gettime_relative() limit while opening
    std::atomic<int64_t> m_openStarted{0};   // see openingSince()
};

}  // namespace vsc::players
