// The session's calls on a server's HTTP port, against the simulated port.

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include "foundation/data/tdmvsc.h"
#include "session/http/serverhttp.h"
#include "tools/simhttp/simhttpserver.h"

using vsc::session::ServerHttp;
using vsc::sim::SimHttpRequest;
using vsc::sim::SimHttpServer;

namespace {

const QString kIp = QStringLiteral("127.0.0.1");

class ServerHttpCalls : public ::testing::Test {
protected:
    void SetUp() override {
        m_server.setCameras({QStringLiteral("cam1"), QStringLiteral("cam 2/b")});
        m_server.setCredentials(QStringLiteral("viewer"), QStringLiteral("s3:cr@t"));
        ASSERT_TRUE(m_server.listen());
        addServer(kIp, m_server.port(), "viewer", "s3:cr@t");
        m_http.setTimeout(1500);
    }

    void addServer(const QString& ip, int port, const QByteArray& user, const QByteArray& password) {
        vsc::ClientDataSet& t = m_dm.CDSServerInfo;
        t.append();
        t.fieldByName(QStringLiteral("srvr_ip")).setValue(ip);
        t.fieldByName(QStringLiteral("srvr_htpt")).setValue(port);
        t.fieldByName(QStringLiteral("cams_user")).setValue(user);
        t.fieldByName(QStringLiteral("cams_pass")).setValue(password);
        t.post();
    }

    void setPassword(const QByteArray& password) {
        vsc::ClientDataSet& t = m_dm.CDSServerInfo;
        ASSERT_TRUE(t.findKey({kIp}));
        t.edit();
        t.fieldByName(QStringLiteral("cams_pass")).setValue(password);
        t.post();
    }

    vsc::Tdmvsc m_dm;
    SimHttpServer m_server;
    ServerHttp m_http;
};

TEST_F(ServerHttpCalls, PtzStepsReachTheCameraWithTheServersCredentials) {
    for (int cmd = 0; cmd <= 6; ++cmd) EXPECT_TRUE(m_http.SendCamPtzCommand(kIp, QStringLiteral("cam1"), cmd));
    ASSERT_EQ(m_server.ptzSteps().size(), 7);
    for (int cmd = 0; cmd <= 6; ++cmd) EXPECT_EQ(m_server.ptzSteps()[cmd].pos, cmd);
    // The zoom-in button's step, to a camera whose name needs encoding.
    m_server.clearLog();
    EXPECT_TRUE(m_http.SendCamPtzCommand(kIp, QStringLiteral("cam 2/b"), 5));
    ASSERT_EQ(m_server.requests().size(), 1);  // credentials go with the first request
    const SimHttpRequest r = m_server.requests().first();
    EXPECT_TRUE(r.authorised);
    EXPECT_EQ(r.camera, QStringLiteral("cam 2/b"));
    EXPECT_EQ(r.target, "/cam/cam%202%2Fb?pos=5");
    EXPECT_EQ(m_server.ptzState(QStringLiteral("cam 2/b")).zoom, 1);

    EXPECT_FALSE(m_http.SendCamPtzCommand(kIp, QStringLiteral("cam9"), 5));  // 404
    EXPECT_FALSE(m_http.SendCamPtzCommand(kIp, QStringLiteral("cam1"), 9));  // refused step
    m_server.clearLog();
    EXPECT_FALSE(m_http.SendCamPtzCommand(QStringLiteral("127.0.0.9"), QStringLiteral("cam1"), 5));  // no row
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(ServerHttpCalls, ClipListIsTheBodyOfTheAnswer) {
    m_server.setClipList("clip-a.mp4\r\nclip-\xd8\xa8.mp4\r\n");
    QString error = QStringLiteral("stale");
    EXPECT_EQ(m_http.GetClipListOfServer(kIp, &error), QString::fromUtf8("clip-a.mp4\r\nclip-\xd8\xa8.mp4\r\n"));
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(m_server.requests().size(), 1);
    EXPECT_EQ(m_server.requests().first().kind, SimHttpRequest::Kind::ClipList);
    EXPECT_TRUE(m_server.requests().first().authorised);

    m_server.clearLog();
    EXPECT_EQ(m_http.GetClipListOfServer(QStringLiteral("127.0.0.9"), &error), QString());  // no row
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(ServerHttpCalls, RefusedPasswordFailsThePtzStepAndReachesTheClipListsCaller) {
    setPassword("wrong");
    EXPECT_FALSE(m_http.SendCamPtzCommand(kIp, QStringLiteral("cam1"), 5));
    QString error;
    EXPECT_EQ(m_http.GetClipListOfServer(kIp, &error), QString());
    EXPECT_EQ(error, QStringLiteral("HTTP 401"));
    EXPECT_TRUE(m_http.AuthenticateHttpServer(QStringLiteral("http://127.0.0.1:%1/image/cam1?time=").arg(m_server.port())));
    EXPECT_TRUE(m_server.ptzSteps().isEmpty());
    ASSERT_EQ(m_server.requests().size(), 3);
    for (const SimHttpRequest& r : m_server.requests()) EXPECT_FALSE(r.authorised);
}

TEST_F(ServerHttpCalls, PreAuthenticationGetsTheAddressOnlyForAKnownHost) {
    const QString snapshot = QStringLiteral("http://127.0.0.1:%1/image/cam1?time=").arg(m_server.port());
    EXPECT_TRUE(m_http.AuthenticateHttpServer(snapshot));
    ASSERT_EQ(m_server.requests().size(), 1);
    EXPECT_EQ(m_server.requests().first().kind, SimHttpRequest::Kind::Image);
    EXPECT_EQ(m_server.requests().first().status, 200);
    EXPECT_TRUE(m_server.requests().first().authorised);

    // No port: the host part runs to the end and names no server, so nothing is sent.
    m_server.clearLog();
    EXPECT_TRUE(m_http.AuthenticateHttpServer(QStringLiteral("http://127.0.0.1/image/cam1")));
    EXPECT_TRUE(m_http.AuthenticateHttpServer(QStringLiteral("http://127.0.0.9:%1/image/cam1").arg(m_server.port())));
    EXPECT_TRUE(m_http.AuthenticateHttpServer(QString()));
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(ServerHttpCalls, DeadPortAnswersFalseWithinTheTimeOut) {
    // Nobody listens: refused at once.
    quint16 refused = 0;
    {
        QTcpServer s;
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost));
        refused = s.serverPort();
    }
    addServer(QStringLiteral("127.0.0.2"), refused, "viewer", "s3:cr@t");
    EXPECT_FALSE(m_http.SendCamPtzCommand(QStringLiteral("127.0.0.2"), QStringLiteral("cam1"), 5));
    QString error;
    EXPECT_EQ(m_http.GetClipListOfServer(QStringLiteral("127.0.0.2"), &error), QString());
    EXPECT_FALSE(error.isEmpty());

    // A port that accepts and never answers: the call gives up after the time-out.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress(QStringLiteral("127.0.0.3"))));
    addServer(QStringLiteral("127.0.0.3"), silent.serverPort(), "viewer", "s3:cr@t");
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(m_http.SendCamPtzCommand(QStringLiteral("127.0.0.3"), QStringLiteral("cam1"), 5));
    EXPECT_GE(t.elapsed(), m_http.timeout() * 9 / 10);  // it waited for the answer, not refused
    EXPECT_LT(t.elapsed(), m_http.timeout() + 10000);
    EXPECT_EQ(m_http.GetClipListOfServer(QStringLiteral("127.0.0.3"), &error), QString());
    EXPECT_EQ(error, QStringLiteral("no answer within 1500 ms"));
    EXPECT_TRUE(m_http.AuthenticateHttpServer(QStringLiteral("http://127.0.0.3:%1/image/cam1").arg(silent.serverPort())));

    // A row without an HTTP port fails without a connection.
    addServer(QStringLiteral("127.0.0.4"), 0, "viewer", "s3:cr@t");
    EXPECT_FALSE(m_http.SendCamPtzCommand(QStringLiteral("127.0.0.4"), QStringLiteral("cam1"), 5));
}

TEST(GetIpFromRtspUrl, HostPartOfAnAddress) {
    const struct {
        const char* url;
        const char* host;
    } cases[] = {
        {"http://192.0.2.10:8080/image/cam1", "192.0.2.10"},
        {"http://192.0.2.10/image/cam1", "192.0.2.10/image/cam1"},
        {"http://user:pass@192.0.2.10:8080/h264/cam1/temp.h264", "user"},
        {"192.0.2.10:80", "2.0.2.10"},
        {"rtsp://camera.local", "camera.local"},
        {"http://", ""},
        {"ab", ""},
        {"", ""},
        {"a://b://c:1", "b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServerHttp::GetIpFromRtspUrl(QString::fromLatin1(c.url)), QString::fromLatin1(c.host)) << c.url;
}

}  // namespace
