// Lumbra's reading side: one request of the JPEG fetcher answered with the input's
// bytes (status line, headers and body). Whatever the answer, the request ends, a
// picture comes out at most once, and an answer dropped at the input limit (small
// here, so the fuzzer reaches it) or a picture declaring too many pixels says so on
// the picture.

#include <QEventLoop>
#include <QMutex>
#include <QTimer>

#include "tests/fuzz/fuzzhttp.h"
#include "tests/fuzz/fuzzsupport.h"
#include "tools/players/common/framesink.h"
#include "tools/players/common/inputlimit.h"
#include "tools/players/lumbra/jpegfetcher.h"

using namespace vsc::players;

namespace {

class CountingSink : public FrameSink {
public:
    QSize targetSize() const override { return QSize(64, 48); }
    FitMode fitMode() const override { return FitMode::KeepAspect; }
    void postFrame(QImage frame) override {
        if (frame.isNull() || frame.format() != QImage::Format_RGB32) vsc::fuzz::failProperty("a picture that is not RGB32");
        ++frames;
    }
    void postProblem(const QString& text) override { notices << text; }
    int frames = 0;
    QStringList notices;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vsc::fuzz::ensureApp();
    static vsc::fuzz::OneAnswerServer server;
    static CountingSink sink;
    static JpegFetcher fetcher(QStringLiteral("http://op:pw@127.0.0.1:%1/image/cam1?time=").arg(server.port()), 10,
                               &sink, 2048);
    // Some answers keep the network layer waiting for more (a refusal whose body breaks
    // off): a short time-out keeps the fuzzer going.
    fetcher.setTransferTimeout(300);
    server.setAnswer(vsc::fuzz::bytesOf(data, size));
    sink.frames = 0;
    sink.notices.clear();
    QEventLoop loop;
    bool ended = false;
    const QMetaObject::Connection c = QObject::connect(&fetcher, &JpegFetcher::requestEnded, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QTimer::singleShot(8000, &loop, &QEventLoop::quit);
    fetcher.fetch();
    if (!ended) loop.exec();
    QObject::disconnect(c);
    if (!ended) vsc::fuzz::failProperty("a request did not end");
    if (sink.frames > 1) vsc::fuzz::failProperty("one answer gave more than one picture");
    // The line of a picture declaring too many pixels, before the size it declares.
    static const QString tooLarge = pictureTooLargeText(QSize()).section(QChar(0x2066), 0, 0);
    for (const QString& n : sink.notices)
        if (n != overLimitText() && n != refusedText() && !n.startsWith(tooLarge))
            vsc::fuzz::failProperty("an unknown notice");
    return 0;
}
