// Korvex's reading side: one connection of the stream reader over the input as a
// stream (its first byte chooses the name FFmpeg sees: a raw H.264 file, a motion
// JPEG one, or a name without a kind, so the content alone decides). Whatever the
// bytes, the connection ends, and it never reads far past the input limit (small
// here) without a picture.

#include <QFile>
#include <QTemporaryDir>

#include "tests/fuzz/fuzzsupport.h"
#include "tools/players/common/framesink.h"
#include "tools/players/korvex/streamreader.h"

extern "C" {
#include <libavutil/log.h>
}

using namespace vsc::players;

namespace {

constexpr int64_t kLimit = 2048;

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
