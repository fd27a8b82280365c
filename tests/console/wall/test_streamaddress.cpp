// Stream addresses of the cameras, the credentials handed to the players and the
// addresses as logs show them.

#include <gtest/gtest.h>

#include "tests/console/wall/walltestsupport.h"

#include <QUrl>

#include "console/wall/streamaddress.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"

using namespace vsc;
using namespace vsc::console;

namespace {

class StreamAddress : public ::testing::Test {
protected:
    void SetUp() override {
        resetSharedState();
        MainState& s = mainState();
        s.AddCamQ = true;
        s.actWdth = 240;
        addServer("192.0.2.10", 8080, "op", "secret");
    }
    void TearDown() override { resetSharedState(); }

    void addServer(const QString& ip, int port, const QByteArray& user, const QByteArray& password) {
        ClientDataSet& t = dm.CDSServerInfo;
        t.append();
        t.fieldByName("srvr_ip").setValue(ip);
        t.fieldByName("srvr_htpt").setValue(port);
        t.fieldByName("cams_user").setValue(user);
        t.fieldByName("cams_pass").setValue(password);
        t.post();
    }

    Tdmvsc dm;
};

TEST_F(StreamAddress, FourFormsByKindAndProfileSetting) {
    MainState& s = mainState();
    EXPECT_EQ(MakeCamUrl("192.0.2.10", "cam1", true), "http://192.0.2.10:8080/image/cam1/w=240");
    EXPECT_EQ(MakeCamUrl("192.0.2.10", "cam1", false), "http://192.0.2.10:8080/h264/cam1/temp.h264");
    s.AddCamQ = false;
    EXPECT_EQ(MakeCamUrl("192.0.2.10", "cam1", true), "http://192.0.2.10:8080/image/cam1?time=");
    EXPECT_EQ(MakeCamUrl("192.0.2.10", "cam1", false),
              "http://192.0.2.10:8080/video/cam1/2.0?audio=0&stream=0&extend=1");
    s.strAudio = true;
    s.strVideo = 1;
    const QString video = MakeCamUrl("192.0.2.10", "cam1", false);
    EXPECT_EQ(video, "http://192.0.2.10:8080/video/cam1/2.0?audio=1&stream=1&extend=1");
    EXPECT_EQ(AddStreamCredentials(video), "http://op:secret@192.0.2.10:8080/video/cam1/2.0?audio=1&stream=1&extend=1");
}

TEST_F(StreamAddress, AServerWithoutRowGivesPort80AndEmptyCredentials) {
    const QString url = MakeCamUrl("198.51.100.7", "cam1", false);
    EXPECT_EQ(url, "http://198.51.100.7:80/h264/cam1/temp.h264");
    EXPECT_EQ(AddJpegStreamCredentials(url), "http://:@198.51.100.7:80/h264/cam1/temp.h264");
}

TEST_F(StreamAddress, CameraNamesAndCredentialsCannotChangeWhereTheAddressLeads) {
    addServer("192.0.2.20", 81, "op@x", "p:ss@w/rd?#%");
    const QString url = MakeCamUrl("192.0.2.20", "a/b?c#d e", true);
    EXPECT_EQ(url, "http://192.0.2.20:81/image/a%2Fb%3Fc%23d%20e/w=240");
    const QString full = AddJpegStreamCredentials(url);
    EXPECT_EQ(full, "http://op%40x:p%3Ass%40w%2Frd%3F%23%25@192.0.2.20:81/image/a%2Fb%3Fc%23d%20e/w=240");
    // What a player reads back: the same server, camera and credentials.
    const QUrl parsed(full);
    EXPECT_EQ(parsed.host(), "192.0.2.20");
    EXPECT_EQ(parsed.port(), 81);
    EXPECT_EQ(parsed.userName(), "op@x");
    EXPECT_EQ(parsed.password(), "p:ss@w/rd?#%");
    EXPECT_EQ(parsed.path(QUrl::FullyEncoded), "/image/a%2Fb%3Fc%23d%20e/w=240");
    // Long addresses are not cut.
    const QString longName(150, QLatin1Char('c'));
    EXPECT_TRUE(AddStreamCredentials(MakeCamUrl("192.0.2.10", longName, false)).endsWith(longName + "/temp.h264"));
}

TEST_F(StreamAddress, UnicodeCredentialsTravelAsUtf8) {
    addServer("192.0.2.30", 82, QString::fromUtf16(u"\u0639\u0644\u06CC").toUtf8(), "r\xC3\xA9");
    const QUrl parsed(AddStreamCredentials(MakeCamUrl("192.0.2.30", "cam1", false)));
    EXPECT_EQ(parsed.userName(), QString::fromUtf16(u"\u0639\u0644\u06CC"));
    EXPECT_EQ(parsed.password(), QString::fromUtf16(u"r\u00E9"));
}

TEST(LoggableUrl, HidesOnlyThePassword) {
    EXPECT_EQ(LoggableUrl("http://op:secret@192.0.2.10:8080/image/cam1?time="),
              "http://op:***@192.0.2.10:8080/image/cam1?time=");
    EXPECT_EQ(LoggableUrl("http://:@192.0.2.10:80/h264/c/temp.h264"), "http://:***@192.0.2.10:80/h264/c/temp.h264");
    EXPECT_EQ(LoggableUrl("http://192.0.2.10:8080/a@b"), "http://192.0.2.10:8080/a@b");
    EXPECT_EQ(LoggableUrl("rtsp://user@cam/stream"), "rtsp://user@cam/stream");
    EXPECT_EQ(LoggableUrl("not an address"), "not an address");
}

}  // namespace
