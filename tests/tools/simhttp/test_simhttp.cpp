// The simulated server's HTTP port: authentication, routing and its log, snapshots,
// pan-tilt-zoom steps, the clip list, live H.264 streams, and the sim-http program.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <future>

#include "tests/support/testsupport.h"
#include "tools/simhttp/simencoders.h"
#include "tools/simhttp/simhttpserver.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

using vsc::sim::PtzState;
using vsc::sim::SimHttpRequest;
using vsc::sim::SimHttpServer;
using Kind = SimHttpRequest::Kind;

namespace {

bool waitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

struct Answer {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QByteArray challenge;  // WWW-Authenticate
};

const QByteArray kGood = "Basic " + QByteArray("viewer:s3cret").toBase64();
const QByteArray kWrong = "Basic " + QByteArray("viewer:guess").toBase64();

class SimHttp : public ::testing::Test {
protected:
    void SetUp() override {
        m_server.setCameras({"cam1", "cam2"});
        m_server.setCredentials("viewer", "s3cret");
        ASSERT_TRUE(m_server.listen());
    }

    QString url(const QString& pathAndQuery) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.port()).arg(pathAndQuery);
    }

    Answer get(const QString& pathAndQuery, const QByteArray& authorization) {
        QNetworkRequest request(QUrl(url(pathAndQuery), QUrl::StrictMode));
        if (!authorization.isEmpty()) request.setRawHeader("Authorization", authorization);
        QNetworkReply* reply = m_network.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        Answer a;
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.body = reply->readAll();
        a.contentType = reply->rawHeader("Content-Type");
        a.challenge = reply->rawHeader("WWW-Authenticate");
        reply->deleteLater();
        return a;
    }

    // Sends raw bytes on a new connection and answers everything received until the
    // server closes it or `ms` pass.
    QByteArray raw(const QByteArray& bytes, int ms = 3000) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, m_server.port());
        EXPECT_TRUE(waitUntil([&] { return s.state() == QAbstractSocket::ConnectedState; }, 3000));
        s.write(bytes);
        QByteArray got;
        waitUntil([&] {
            got += s.readAll();
            return s.state() == QAbstractSocket::UnconnectedState;
        }, ms);
        return got + s.readAll();
    }

    SimHttpServer m_server;
    QNetworkAccessManager m_network;
};

struct RouteCase {
    const char* path;
    QByteArray authorization;
    int status;
    Kind kind;
    const char* camera;
};
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.path << " -> " << c.status; }

class SimHttpRoutes : public SimHttp, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(SimHttpRoutes, AnswerAndLogEntry) {
    const RouteCase& c = GetParam();
    const Answer a = get(QString::fromLatin1(c.path), c.authorization);
    EXPECT_EQ(a.status, c.status);
    if (c.status == 401) {
        EXPECT_TRUE(a.challenge.startsWith("Basic")) << a.challenge.toStdString();
    }
    ASSERT_EQ(m_server.requests().size(), 1);
    const SimHttpRequest r = m_server.requests().first();
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.camera, QString::fromLatin1(c.camera));
    EXPECT_EQ(r.authorised, c.authorization == kGood);
    EXPECT_EQ(r.method, "GET");
    EXPECT_TRUE(m_server.ptzSteps().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimHttpRoutes,
    ::testing::Values(RouteCase{"/image/cam1/w=320", kGood, 200, Kind::Image, "cam1"},
                      RouteCase{"/image/cam1/w=320", {}, 401, Kind::Image, "cam1"},
                      RouteCase{"/image/cam1/w=320", kWrong, 401, Kind::Image, "cam1"},
                      RouteCase{"/image/cam1/w=320", "Basic !!not-base64", 401, Kind::Image, "cam1"},
                      RouteCase{"/image/cam1/w=320", "Bearer " + QByteArray("viewer:s3cret").toBase64(), 401,
                                Kind::Image, "cam1"},
                      RouteCase{"/image/cam2?time=1700000000000", kGood, 200, Kind::Image, "cam2"},
                      RouteCase{"/image/cam9?time=1", kGood, 404, Kind::Image, "cam9"},
                      RouteCase{"/image/cam9?time=1", kWrong, 401, Kind::Image, "cam9"},
                      RouteCase{"/image/cam1/w=wide", kGood, 400, Kind::Image, "cam1"},
                      RouteCase{"/image/cam1/h=320", kGood, 404, Kind::Image, "cam1"},
                      RouteCase{"/h264/cam9/temp.h264", kGood, 404, Kind::H264, "cam9"},
                      RouteCase{"/video/cam9/2.0?audio=0&stream=0&extend=1", kGood, 404, Kind::Video, "cam9"},
                      RouteCase{"/cam/cam9?pos=1", kGood, 404, Kind::Ptz, "cam9"},
                      RouteCase{"/cam/cam1?pos=7", kGood, 400, Kind::Ptz, "cam1"},
                      RouteCase{"/cam/cam1?pos=left", kGood, 400, Kind::Ptz, "cam1"},
                      RouteCase{"/cam/cam1", kGood, 400, Kind::Ptz, "cam1"},
                      RouteCase{"/elsewhere", kGood, 404, Kind::Unknown, ""},
                      RouteCase{"/%7B%22cmd%22:%22cliplist%22%7D", kGood, 200, Kind::ClipList, ""},
                      RouteCase{"/%7B%22cmd%22:%22cliplist%22%7D", {}, 401, Kind::ClipList, ""}));

TEST_F(SimHttp, SnapshotsAreJpegsOfTheAskedWidth) {
    struct Case { const char* path; QSize size; };
    for (const Case& c : {Case{"/image/cam1/w=320", {320, 240}}, Case{"/image/cam2?time=1", {640, 480}},
                          Case{"/image/cam1/w=10", {32, 24}}, Case{"/image/cam1/w=99999", {1920, 1440}}}) {
        const Answer a = get(QString::fromLatin1(c.path), kGood);
        ASSERT_EQ(a.status, 200) << c.path;
        EXPECT_EQ(a.contentType, "image/jpeg");
        const QImage img = QImage::fromData(a.body, "JPEG");
        EXPECT_EQ(img.size(), c.size) << c.path;
    }
    m_server.setPictureSize(QSize(320, 180));
    EXPECT_EQ(QImage::fromData(get("/image/cam1?time=2", kGood).body).size(), QSize(320, 180));
}

TEST_F(SimHttp, PtzStepsAreLoggedAndMoveThePicture) {
    for (int pos : {1, 1, 5, 3, 5, 6}) EXPECT_EQ(get(QStringLiteral("/cam/cam2?pos=%1").arg(pos), kGood).status, 200);
    EXPECT_EQ(get("/cam/cam2?pos=0", kWrong).status, 401);  // refused steps move nothing
    const auto steps = m_server.ptzSteps();
    ASSERT_EQ(steps.size(), 6);
    EXPECT_EQ(steps[2].camera, QStringLiteral("cam2"));
    EXPECT_EQ(steps[2].pos, 5);
    const PtzState s = m_server.ptzState("cam2");
    EXPECT_EQ(s.pan, 2);
    EXPECT_EQ(s.tilt, 1);
    EXPECT_EQ(s.zoom, 1);
    EXPECT_EQ(m_server.ptzState("cam1").pan, 0);
    get("/cam/cam2?pos=4", kGood);
    EXPECT_EQ(m_server.ptzState("cam2").pan, 0);
    EXPECT_EQ(m_server.ptzState("cam2").tilt, 0);
    EXPECT_EQ(m_server.ptzState("cam2").zoom, 1);  // centring keeps the zoom

    // The same moment drawn with another position gives another picture.
    auto draw = [](const PtzState& ptz) {
        auto f = vsc::sim::allocFrame(QSize(160, 120), AV_PIX_FMT_YUV420P);
        vsc::sim::SimPicture::draw(f.get(), "cam2", 1700000000000, 1, ptz);
        return QByteArray(reinterpret_cast<const char*>(f->data[0]), f->linesize[0] * 120);
    };
    PtzState moved;
    moved.apply(1);
    PtzState zoomed;
    zoomed.apply(5);
    EXPECT_EQ(draw({}), draw({}));
    EXPECT_NE(draw({}), draw(moved));
    EXPECT_NE(draw({}), draw(zoomed));
}

TEST_F(SimHttp, ClipListBodyAndPathAreConfigurable) {
    EXPECT_EQ(get("/%7B%22cmd%22:%22cliplist%22%7D", kGood).body, m_server.clipList());
    EXPECT_FALSE(m_server.clipList().isEmpty());
    // The path exactly as written, braces and quotes unencoded.
    const QByteArray plain = raw("GET /{\"cmd\":\"cliplist\"} HTTP/1.1\r\nAuthorization: " + kGood +
                                 "\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(plain.startsWith("HTTP/1.1 200")) << plain.toStdString();
    EXPECT_TRUE(plain.endsWith(m_server.clipList()));

    m_server.setClipList("a.mp4\r\nb.mp4\r\n");
    m_server.setClipListPath("clips");
    EXPECT_EQ(get("/clips", kGood).body, "a.mp4\r\nb.mp4\r\n");
    EXPECT_EQ(get("/%7B%22cmd%22:%22cliplist%22%7D", kGood).status, 404);
}

TEST_F(SimHttp, MalformedAndKeptAliveRequests) {
    EXPECT_TRUE(raw("NONSENSE\r\n\r\n").startsWith("HTTP/1.1 400"));
    EXPECT_TRUE(raw("GET noslash HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 400"));
    EXPECT_TRUE(raw("GET / HTTP/1.1\r\nX: " + QByteArray(20000, 'x')).startsWith("HTTP/1.1 431"));
    EXPECT_TRUE(raw("POST /cam/cam1?pos=1 HTTP/1.1\r\nAuthorization: " + kGood + "\r\nConnection: close\r\n\r\n")
                    .startsWith("HTTP/1.1 405"));
    EXPECT_TRUE(m_server.ptzSteps().isEmpty());
    // Two requests on one connection get two answers; the connection then closes as asked.
    const QByteArray two = raw("GET /cam/cam1?pos=1 HTTP/1.1\r\nAuthorization: " + kGood +
                               "\r\n\r\nGET /cam/cam1?pos=2 HTTP/1.1\r\nAuthorization: " + kGood +
                               "\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(two.count("HTTP/1.1 200 OK"), 2) << two.toStdString();
    EXPECT_EQ(m_server.ptzSteps().size(), 2);
}

TEST(SimHttpListen, LoopbackOnly) {
    SimHttpServer s;
    EXPECT_FALSE(s.listen(QHostAddress::Any));
    EXPECT_FALSE(s.listen(QHostAddress(QStringLiteral("192.0.2.1"))));
    EXPECT_FALSE(s.isListening());
    EXPECT_TRUE(s.listen(QHostAddress(QStringLiteral("127.0.0.2"))));  // one address per simulated server
    EXPECT_EQ(s.address(), QHostAddress(QStringLiteral("127.0.0.2")));
    EXPECT_NE(s.port(), 0);
}

// Decodes a live stream with FFmpeg, as Korvex does, until `frames` pictures or its end.
struct Decoded {
    int frames = 0;
    QSize size;
    bool ended = false;  // the stream ended (av_read_frame failed)
};

Decoded decodeStream(const QByteArray& address, int frames, const std::atomic<bool>& keepReading) {
    Decoded d;
    AVFormatContext* fmt = nullptr;
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "rw_timeout", "5000000", 0);
    const int r = avformat_open_input(&fmt, address.constData(), nullptr, &opts);
    av_dict_free(&opts);
    if (r < 0) return d;
    const int index = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = index >= 0 ? avcodec_find_decoder(fmt->streams[index]->codecpar->codec_id) : nullptr;
    AVCodecContext* ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (ctx && avcodec_parameters_to_context(ctx, fmt->streams[index]->codecpar) >= 0 &&
        avcodec_open2(ctx, codec, nullptr) >= 0) {
        while (d.frames < frames || keepReading) {
            if (av_read_frame(fmt, pkt) < 0) {
                d.ended = true;
                break;
            }
            if (pkt->stream_index == index && avcodec_send_packet(ctx, pkt) >= 0) {
                while (avcodec_receive_frame(ctx, frame) == 0) {
                    ++d.frames;
                    d.size = QSize(frame->width, frame->height);
                }
            }
            av_packet_unref(pkt);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    avformat_close_input(&fmt);
    return d;
}

class SimHttpStream : public SimHttp, public ::testing::WithParamInterface<const char*> {};

TEST_P(SimHttpStream, DecodesAsH264AndEndsWhenDropped) {
    m_server.setPictureSize(QSize(320, 240));
    // Credentials in the address, as the players get them.
    const QByteArray address = QStringLiteral("http://viewer:s3cret@127.0.0.1:%1%2")
                                   .arg(m_server.port())
                                   .arg(QString::fromLatin1(GetParam()))
                                   .toUtf8();
    std::atomic<bool> keepReading{true};
    auto result = std::async(std::launch::async, decodeStream, address, 5, std::cref(keepReading));
    const auto decodedEnough = [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    // The reader keeps reading after five pictures until the stream is dropped.
    ASSERT_TRUE(waitUntil([&] { return m_server.streamCount() == 1; }, 10000));
    waitUntil(decodedEnough, 1500);
    EXPECT_FALSE(decodedEnough()) << "the stream ended by itself";
    m_server.dropStreams();
    ASSERT_TRUE(waitUntil(decodedEnough, 10000)) << "the reader did not see the stream end";
    const Decoded d = result.get();
    EXPECT_GE(d.frames, 5);
    EXPECT_EQ(d.size, QSize(320, 240));
    EXPECT_TRUE(d.ended);
    EXPECT_EQ(m_server.streamCount(), 0);
    // FFmpeg asks first without credentials and answers the challenge.
    const auto requests = m_server.requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_TRUE(requests.last().authorised);
    EXPECT_EQ(requests.last().target, QByteArray(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Forms, SimHttpStream,
                         ::testing::Values("/h264/cam1/temp.h264", "/video/cam2/2.0?audio=1&stream=1&extend=1"));

TEST(SimHttpProgram, ServesTheCamerasItIsGiven) {
    QProcess p;
    p.start(vsc::test::builtToolsDir() + "/sim-http", {"--user", "u", "--password", "p", "--size", "160x120", "camA"});
    ASSERT_TRUE(p.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([&] { return p.canReadLine(); }, 10000));
    const QByteArray base = p.readLine().trimmed();
    EXPECT_TRUE(base.startsWith("http://127.0.0.1:")) << base.toStdString();
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(QString::fromUtf8(base + "image/camA?time=5")));
    request.setRawHeader("Authorization", "Basic " + QByteArray("u:p").toBase64());
    QNetworkReply* reply = nam.get(request);
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }, 10000));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(QImage::fromData(reply->readAll()).size(), QSize(160, 120));
    delete reply;
    p.kill();
    p.waitForFinished(5000);

    for (const QStringList& bad : {QStringList{}, QStringList{"--port", "x", "c"}, QStringList{"--size", "10", "c"},
                                   QStringList{"--address", "0.0.0.0", "c"}, QStringList{"--bogus", "c"}}) {
        QProcess b;
        b.start(vsc::test::builtToolsDir() + "/sim-http", bad);
        ASSERT_TRUE(b.waitForFinished(5000));
        EXPECT_EQ(b.exitCode(), 2) << bad.join(' ').toStdString();
        EXPECT_TRUE(b.readAllStandardError().contains("usage:"));
    }
}

}  // namespace
