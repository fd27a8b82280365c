// Korvex's reading side: one connection of the stream reader over the input as a
// stream (its first byte chooses the name FFmpeg sees: a raw H.264 file, a motion
// JPEG one, or a name without a kind, so the content alone decides). A first byte 'R'
// plays an RTSP address instead, whose camera answers the player's first request with
// the rest of the input (every answer the player reads, and the interleaved frames
// after them) and closes. Whatever the bytes, the connection ends, and it never reads
// far past the input limit (small here) without a picture.

#include <QFile>
#include <QTemporaryDir>

#include <mutex>

#include "tests/fuzz/fuzzsupport.h"
#include "tests/tools/players/endlesspeer.h"
#include "tools/players/common/framesink.h"
#include "tools/players/korvex/streamreader.h"

extern "C" {
#include <libavutil/log.h>
}

using namespace vsc::players;

namespace {

constexpr int64_t kLimit = 2048;
// An RTSP camera's answers and a picture take more than a file's few bytes.
constexpr int64_t kRtspLimit = 64 * 1024;

// The RTSP camera: the input after the player's first request, then the end.
class AnswerPeer : public vsc::test::LoopbackPeer {
public:
    AnswerPeer() { listenAndServe([this](int fd) { serve(fd); }); }
    ~AnswerPeer() override { stopServing(); }
    void setAnswer(QByteArray answer) {
        std::lock_guard lock(m_mutex);
        m_answer = std::move(answer);
    }

private:
    void serve(int fd) {
        QByteArray answer;
        {
            std::lock_guard lock(m_mutex);
            answer = m_answer;
        }
        QByteArray request;
        char buffer[4096];
        while (!request.contains("\r\n\r\n")) {
            if (stopping()) return;
            if (!ready(fd, POLLIN)) continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, n);
        }
        sendAll(fd, answer);
        ::shutdown(fd, SHUT_WR);
        // What the player still sends is read until it closes (at most 5 s), so that
        // nothing it has not read yet is lost to a reset.
        for (int quiet = 0; quiet < 50 && !stopping();) {
            if (!ready(fd, POLLIN)) {
                ++quiet;
                continue;
            }
            if (::recv(fd, buffer, sizeof buffer, 0) <= 0) return;
        }
    }

    std::mutex m_mutex;
    QByteArray m_answer;
};

class CountingSink : public FrameSink {
public:
    QSize targetSize() const override { return QSize(64, 48); }
    FitMode fitMode() const override { return FitMode::KeepAspect; }
    void postFrame(QImage frame) override {
        if (frame.isNull()) vsc::fuzz::failProperty("a null picture");
    }
    void postProblem(const QString&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vsc::fuzz::ensureApp();
    if (size == 0) return 0;
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    if (data[0] == 'R') {
        static AnswerPeer peer;
        peer.setAnswer(QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
        CountingSink sink;
        StreamReader reader(QStringLiteral("rtsp://op:pw@127.0.0.1:%1/live").arg(peer.port()), &sink, kRtspLimit,
                            StreamReader::Pace::AsTheyCome);
        reader.playOnce();
        // The cut comes before the packet that passes the limit is handed on.
        if (reader.readSincePicture() > kRtspLimit + 65540) vsc::fuzz::failProperty("read far past the input limit");
        return 0;
    }
    static QTemporaryDir dir;
    static const char* const names[] = {"stream.h264", "stream.mjpeg", "stream"};
    const QString path = dir.filePath(QString::fromLatin1(names[data[0] % 3]));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    CountingSink sink;
    StreamReader reader(path, &sink, kLimit, StreamReader::Pace::AsTheyCome);
    reader.playOnce();
    // FFmpeg reads a file in blocks of 32 KiB: the cut comes before the next block.
    if (reader.readSincePicture() > kLimit + 64 * 1024) vsc::fuzz::failProperty("read far past the input limit");
    QFile::remove(path);
    return 0;
}
