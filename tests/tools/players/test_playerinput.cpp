// The players' reading sides without a window: the input limit from the environment,
// Lumbra's fetcher against answers at, over and without end past the limit, and
// Korvex's reader on a stream with no picture in it and on a real one longer than the
// limit (the count starts again at every picture), the same over RTSP against a camera
// of the test's own (a picture that never ends, a description announced far too long).

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

#include "tests/tools/players/endlesspeer.h"
#include "tests/tools/players/playertestsupport.h"
#include "tests/tools/players/rtsppeer.h"
#include "tools/players/common/framesink.h"
#include "tools/players/common/inputlimit.h"
#include "tools/players/korvex/openfailure.h"
#include "tools/players/korvex/rtspclient.h"
#include "tools/players/korvex/streamreader.h"
#include "tools/players/lumbra/jpegfetcher.h"
#include "tools/simhttp/simencoders.h"
#include "tools/simhttp/simpicture.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

using namespace vsc::players;
using namespace vsc::test;

namespace {

// Records what a reading side hands over.
class RecordingSink : public FrameSink {
public:
    explicit RecordingSink(QSize target = QSize(160, 120)) : m_target(target) {}
    QSize targetSize() const override { return m_target; }
    FitMode fitMode() const override { return FitMode::KeepAspect; }
    void postFrame(QImage frame) override {
        QMutexLocker lock(&m_mutex);
        ++m_frames;
        m_narrowestSlack = std::min(m_narrowestSlack, frame.bytesPerLine() - qsizetype(frame.width()) * 4);
        m_last = std::move(frame);
    }
    // The fewest bytes any picture had after the pixels of its rows.
    qsizetype narrowestSlack() const {
        QMutexLocker lock(&m_mutex);
        return m_narrowestSlack;
    }
    void postProblem(const QString& text) override {
        QMutexLocker lock(&m_mutex);
        m_notices << text;
    }
    int frames() const {
        QMutexLocker lock(&m_mutex);
        return m_frames;
    }
    QStringList notices() const {
        QMutexLocker lock(&m_mutex);
        return m_notices;
    }
    QImage last() const {
        QMutexLocker lock(&m_mutex);
        return m_last;
    }

private:
    QSize m_target;
    mutable QMutex m_mutex;
    qsizetype m_narrowestSlack = std::numeric_limits<qsizetype>::max();
    int m_frames = 0;
    QStringList m_notices;
    QImage m_last;
};

QByteArray jpegPicture() {
    vsc::sim::JpegEncoder encoder;
    AVFrame* f = encoder.frame(QSize(320, 240));
    vsc::sim::SimPicture::draw(f, QStringLiteral("cam1"), 0, 1, {});
    return encoder.encode();
}

QByteArray okHead(qint64 length = -1) {
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\n";
    if (length >= 0) head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    return head + "Connection: close\r\n\r\n";
}

// One request of a fetcher with the given limit; answers when it ended (false: it
// did not end within 10 s).
bool fetchOnce(quint16 port, int64_t limit, RecordingSink* sink) {
    JpegFetcher fetcher(QStringLiteral("http://127.0.0.1:%1/image/cam1").arg(port), 10, sink, limit);
    bool ended = false;
    QObject::connect(&fetcher, &JpegFetcher::requestEnded, [&] { ended = true; });
    fetcher.fetch();
    const bool done = waitUntil([&] { return ended; }, 10000);
    fetcher.stop();
    return done;
}

}  // namespace

TEST(PlayerInputLimit, ComesFromTheEnvironmentOrIsTheDefault) {
    const struct {
        const char* text;
        int64_t limit;
    } cases[] = {
        {"", kDefaultInputLimit},       {"abc", kDefaultInputLimit}, {"0", kDefaultInputLimit},
        {"-5", kDefaultInputLimit},     {"65536", 65536},           {" 1048576\n", 1048576},
        {"12x", kDefaultInputLimit},    {"99999999999", 99999999999},
    };
    for (const auto& c : cases) EXPECT_EQ(inputLimitFrom(c.text), c.limit) << c.text;
    EXPECT_EQ(kDefaultInputLimit, 16 * 1024 * 1024);
}

TEST(LumbraInput, AnAnswerUpToTheLimitIsShownOneOverItIsDroppedWithItsReason) {
    const QByteArray jpeg = jpegPicture();
    ASSERT_FALSE(jpeg.isEmpty());
    const struct {
        const char* name;
        bool announced;  // Content-Length given
        int64_t limit;
        bool shown;
    } cases[] = {
        {"at the limit, length given", true, jpeg.size(), true},
        {"at the limit, no length", false, jpeg.size(), true},
        {"one over, length given", true, jpeg.size() - 1, false},
        {"one over, no length", false, jpeg.size() - 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EndlessPeer peer(okHead(c.announced ? jpeg.size() : -1), jpeg, EndlessPeer::Once);
        ASSERT_NE(peer.port(), 0);
        RecordingSink sink;
        ASSERT_TRUE(fetchOnce(peer.port(), c.limit, &sink));
        EXPECT_EQ(sink.frames(), c.shown ? 1 : 0);
        EXPECT_EQ(sink.notices(), c.shown ? QStringList() : QStringList{overLimitText()});
        if (c.shown) {
            EXPECT_EQ(sink.last().size(), QSize(160, 120));
        }
    }
}

TEST(LumbraInput, ABodyWithoutEndOrAnnouncedTooLongIsDroppedAtOnce) {
    const struct {
        const char* name;
        QByteArray head;
    } cases[] = {
        {"without end", okHead()},
        {"announced too long", okHead(qint64(1) << 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EndlessPeer peer(c.head + "\xff\xd8", QByteArray(64 * 1024, 'x'));
        RecordingSink sink;
        QElapsedTimer t;
        t.start();
        ASSERT_TRUE(fetchOnce(peer.port(), 256 * 1024, &sink));
        EXPECT_LT(t.elapsed(), 4000) << "the answer was not dropped before the transfer time-out";
        EXPECT_EQ(sink.frames(), 0);
        EXPECT_EQ(sink.notices(), QStringList{overLimitText()});
    }
}

TEST(LumbraInput, APictureDeclaringMoreThanTheBoundIsNotDecodedAndSaysWhy) {
    const struct {
        QSize declared;
        bool shown;
    } cases[] = {
        {QSize(45000, 45000), false},
        {QSize(8193, 8192), false},
        {QSize(8192, 8192), true},
        {QSize(64, 48), true},
    };
    for (const auto& c : cases) {
        const QByteArray jpeg = jpegDeclaring(c.declared);
        SCOPED_TRACE(QStringLiteral("%1 x %2, %3 bytes").arg(c.declared.width()).arg(c.declared.height()).arg(jpeg.size()).toStdString());
        ASSERT_FALSE(jpeg.isEmpty());
        QByteArray copy = jpeg;
        QBuffer header(&copy);
        ASSERT_EQ(QImageReader(&header).size(), c.declared) << "the fixture does not declare its size";
        EndlessPeer peer(okHead(jpeg.size()), jpeg, EndlessPeer::Once);
        RecordingSink sink;
        ASSERT_TRUE(fetchOnce(peer.port(), kDefaultInputLimit, &sink));
        EXPECT_EQ(sink.frames(), c.shown ? 1 : 0);
        EXPECT_EQ(sink.notices(), c.shown ? QStringList() : QStringList{pictureTooLargeText(c.declared)});
    }
}

TEST(KorvexInput, AStreamWithoutPicturesIsDroppedAtTheLimitAPlayingOneIsNot) {
    QTemporaryDir dir;
    // Endless 0xFF as a raw H.264 stream: no start code, never a picture.
    const QString noise = dir.filePath(QStringLiteral("noise.h264"));
    {
        QFile f(noise);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4 * 1024 * 1024, '\xff'));
    }
    // A real stream several times longer than the limit, each picture well inside it.
    constexpr int64_t kLimit = 64 * 1024;
    const QString clip = dir.filePath(QStringLiteral("clip.h264"));
    QByteArray stream;
    int pictures = 0;
    {
        vsc::sim::H264Encoder encoder;
        ASSERT_TRUE(encoder.open(QSize(640, 480), 15));
        for (; stream.size() < 4 * kLimit && pictures < 2000; ++pictures) {
            vsc::sim::SimPicture::draw(encoder.frame(), QStringLiteral("cam1"), pictures * 66, pictures, {});
            stream += encoder.encode();
        }
        QFile f(clip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(stream);
    }
    ASSERT_GT(stream.size(), 4 * kLimit);

    RecordingSink silent;
    StreamReader noiseReader(noise, &silent, kLimit, StreamReader::Pace::AsTheyCome);
    EXPECT_FALSE(noiseReader.playOnce());
    EXPECT_EQ(silent.notices(), QStringList{overLimitText()});
    EXPECT_LE(noiseReader.readSincePicture(), kLimit + 64 * 1024) << "read far past the limit";

    RecordingSink playing;
    StreamReader clipReader(clip, &playing, kLimit, StreamReader::Pace::AsTheyCome);
    EXPECT_TRUE(clipReader.playOnce());
    EXPECT_GE(playing.frames(), pictures * 2 / 3);
    EXPECT_TRUE(playing.notices().isEmpty());
}

TEST(KorvexInput, PicturesLeaveTheScalerRoomPastEveryRow) {
    // A picture shown at its own size, 62 pixels wide: libswscale's unscaled converters
    // write whole blocks of pixels, past the end of a row that is not a multiple of
    // their block, so every row needs room after its pixels (the last one too).
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.h264"));
    {
        vsc::sim::H264Encoder encoder;
        ASSERT_TRUE(encoder.open(QSize(62, 48), 15));
        QByteArray stream;
        for (int i = 0; i < 10; ++i) {
            vsc::sim::SimPicture::draw(encoder.frame(), QStringLiteral("cam1"), i * 66, i, {});
            stream += encoder.encode();
        }
        QFile f(clip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(stream);
    }
    RecordingSink sink(QSize(62, 48));
    StreamReader reader(clip, &sink, kDefaultInputLimit, StreamReader::Pace::AsTheyCome);
    EXPECT_TRUE(reader.playOnce());
    ASSERT_GT(sink.frames(), 0);
    EXPECT_EQ(sink.last().size(), QSize(62, 48));
    EXPECT_GE(sink.narrowestSlack(), 64);
}

TEST(KorvexRtsp, DigestResponseIsTheOneOfTheStandardsExample) {
    // RFC 2617, section 3.5.
    EXPECT_EQ(rtsp::DigestResponse("Mufasa", "Circle Of Life", "testrealm@host.com", "dcd98b7102dd2f0e8b11d0f600bfb0c093",
                                   "GET", "/dir/index.html", "auth", "00000001", "0a4f113b", ""),
              "6629fae49393a05397450978507c4ef1");
}

TEST(KorvexRtsp, PlaysAStreamLongerThanTheLimitWithDigestCredentials) {
    constexpr int64_t kLimit = 16 * 1024;  // a key picture of the small stream takes some 8 KB
    RtspPeer::Options options;
    options.fps = 0;  // as fast as the player reads
    options.rounds = 3;
    options.user = "op";
    options.password = "p:ss@w";
    const struct {
        const char* name;
        const char* password;  // as it stands in the address
        bool plays;
    } cases[] = {{"right password", "p%3Ass%40w", true}, {"wrong password", "nope", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RtspPeer peer(options);
        ASSERT_NE(peer.port(), 0);
        RecordingSink sink;
        StreamReader reader(QStringLiteral("rtsp://op:%1@127.0.0.1:%2/live").arg(QLatin1String(c.password)).arg(peer.port()),
                            &sink, kLimit, StreamReader::Pace::AsTheyCome);
        EXPECT_EQ(reader.playOnce(), c.plays);
        if (c.plays) {
            EXPECT_GE(sink.frames(), 60);  // of the 90 sent
            EXPECT_TRUE(sink.notices().isEmpty()) << sink.notices().join(' ').toStdString();
            EXPECT_GT(peer.bytesSent(), 2 * kLimit) << "the stream never passed the limit";
            // Asked without credentials, refused, asked again with them.
            EXPECT_EQ(peer.methods().mid(0, 5), (QStringList{"OPTIONS", "OPTIONS", "DESCRIBE", "SETUP", "PLAY"}));
        } else {
            EXPECT_EQ(sink.frames(), 0);
            EXPECT_EQ(sink.notices(), QStringList{refusedText()});
        }
    }
}

TEST(KorvexRtsp, ACameraThatWillNotSendOverTheConnectionIsToldOnThePicture) {
    RtspPeer::Options options;
    options.interleaves = false;
    RtspPeer peer(options);
    RecordingSink sink;
    StreamReader reader(QStringLiteral("rtsp://127.0.0.1:%1/live").arg(peer.port()), &sink, kDefaultInputLimit,
                        StreamReader::Pace::AsTheyCome);
    EXPECT_FALSE(reader.playOnce());
    EXPECT_EQ(sink.notices(), QStringList{OpenFailureText(AVERROR(EPROTONOSUPPORT))});
}

TEST(KorvexRtsp, AStretchWithoutAPictureOrABodyAnnouncedPastTheLimitIsDropped) {
    const struct {
        const char* name;
        RtspPeer::Kind kind;
        int64_t limit;
        int64_t mostRead;  // the limit and one packet, or far less when refused at once
    } cases[] = {
        {"fragments of a picture that never ends", RtspPeer::EndlessFragments, 64 * 1024, 64 * 1024 + 65540},
        {"a description announced 2,000,000,000 bytes long", RtspPeer::HugeDescription, 4 * 1024 * 1024, 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RtspPeer::Options options;
        options.kind = c.kind;
        options.bytes = 8 * 1024 * 1024;  // then the connection closes
        RtspPeer peer(options);
        ASSERT_NE(peer.port(), 0);
        RecordingSink sink;
        StreamReader reader(QStringLiteral("rtsp://127.0.0.1:%1/live").arg(peer.port()), &sink, c.limit,
                            StreamReader::Pace::AsTheyCome);
        EXPECT_FALSE(reader.playOnce());
        EXPECT_EQ(sink.notices(), QStringList{overLimitText()});
        EXPECT_GT(reader.readSincePicture(), 0);
        EXPECT_LE(reader.readSincePicture(), c.mostRead);
    }
}
