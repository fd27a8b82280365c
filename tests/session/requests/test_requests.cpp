// The request catalogue: the exact bytes every request puts on the wire (member order,
// "0" as a string or a number, escaping, Persian names as UTF-8), the simulated
// server's acceptance of each, the access-list content and the role checks.

#include <QJsonArray>
#include <QJsonObject>

#include <functional>

#include "foundation/text/codepage.h"
#include "tests/session/dispatch/dispatchfixture.h"

using namespace vsc;
using namespace vsc::test;

namespace {

const QString kIp = QStringLiteral("127.0.0.1");
const QByteArray kNul(1, '\0');
const QString kTypedName = QString::fromUtf16(u"\u0639\u0644\u064A");  // typed with the Arabic Yeh
const QByteArray kNameUtf8 = QString::fromUtf16(u"\u0639\u0644\u06CC").toUtf8();

// A packed content as the JSON writer puts it on the wire: without its line breaks.
QByteArray wire(const QByteArray& packed) {
    QByteArray b = packed;
    b.replace("\r\n", "");
    return b;
}

void addRow(ClientDataSet& t, const QList<QPair<QString, QVariant>>& values) {
    t.append();
    for (const auto& [name, value] : values) t.fieldByName(name).setValue(value);
    t.post();
}

}  // namespace

class RequestFixture : public DispatchFixture {
protected:
    void loginWithCameras() {
        sim::SimServerSpec s = server();
        s.cameras = QJsonArray{QJsonObject{{"shortName", "ca\"m"}, {"enabled", true}, {"active", 1}},
                               QJsonObject{{"shortName", "cam2"}, {"enabled", true}, {"active", 1}}};
        startServers({s});
        login();
    }

    // What every request but the login and keep-alive ends with.
    QByteArray tail(bool textZero) const {
        return R"(,"session":")" + sessionOf().toLatin1() + R"(","status":)" +
               (textZero ? R"("0","type":"0")" : R"(0,"type":0)") + R"(,"username":"root"})" + kNul;
    }
};

TEST_F(RequestFixture, EveryRequestPutsItsExactBytesOnTheWire) {
    loginWithCameras();
    // The Persian user, as the users window shows it, is the current user row.
    addRow(dmvsc().CDSUsersInfo, {{"srvr_ip", kIp}, {"username", kTypedName}});
    ClientDataSet& cams = dmvsc().CDSCamsInfo;
    const auto setRights = [&cams](const char* camera, bool clip, bool move, bool view) {
        if (!cams.findKey({kIp, camera})) return false;
        cams.edit();
        cams.fieldByName("u_clip").setValue(clip);
        cams.fieldByName("u_move").setValue(move);
        cams.fieldByName("u_view").setValue(view);
        cams.post();
        return true;
    };

    const QByteArray cv = R"({"clientVersion":"Halvek SarnelClient")";
    const QByteArray on = R"(,"on":")" + kNameUtf8 + '"';
    const QByteArray access =
        PackContent(QByteArray(R"({ "access": {"ca\"m": {"clips":false,"ptz":false,"view":false},)"
                               R"("cam2": {"clips":false,"ptz":true,"view":true}} })"));
    const QString oldPass = QStringLiteral("ol\"d");
    const QString newPass = QStringLiteral("n\u00E9w12345");
    const QByteArray passContent = PackContent(codepage::fromUnicode(u"{\"from\":\"ol\\\"d\",\"to\":\"n\u00E9w12345\"}"));
    const QByteArray user = PackContent(QByteArray(R"({"displayName":"X","status":"active","username":"x1"})"));
    // Report filters go as typed: through the code page, not as UTF-8.
    const QString filter = QStringLiteral("{\"format\":\"csv\",\"username\":\"\u0639\u0644\u06CC\"}");
    const QByteArray limits = PackContent(QByteArray(R"({"address":3,"hostname":3,"mac":3,"user":2})"));
    const QByteArray names = PackContent(QByteArray(R"({"shortName":"cam2","longName":"L","displayName":"L"})"));
    const QByteArray camera = PackContent(QByteArray(R"({"address":"10.0.0.9","shortName":"cam9","urlPath":"/v"})"));

    struct Case {
        const char* name;
        std::function<bool()> send;
        QByteArray expected;
        const char* reply;  // the key of the answer; null: none to this connection
    };
    const Case cases[] = {
        {"cameras", [&] { return oics->SendListOfCamsMsg(kIp); },
         cv + R"(,"cmd":"cameras","name":"OPS-PC")" + tail(true), "cameras#1"},
        {"info", [&] { return oics->SendServerInfoMsg(kIp, "info"); },
         R"({"action":"info","clientVersion":"Halvek SarnelClient","cmd":"serverInfo","address":"127.0.0.1")" +
             tail(true),
         "serverInfo#1"},
        {"policy read", [&] { return oics->SendServerInfoMsg(kIp, "failedLogins"); },
         R"({"action":"failedLogins","clientVersion":"Halvek SarnelClient","cmd":"serverInfo",)"
         R"("address":"127.0.0.1")" + tail(true),
         "serverInfo#1"},
        {"users", [&] { return oics->SendUsersInfoMsg(kIp); }, cv + R"(,"cmd":"users")" + tail(true), "users#1"},
        {"suspend", [&] { return oics->SendUserSuspendMsg(kIp); },
         R"({"action":"suspend","clientVersion":"Halvek SarnelClient","cmd":"userInfo")" + on + tail(false),
         "userInfo#1"},
        {"activate", [&] { return oics->SendUserActivateMsg(kIp); },
         R"({"action":"activate","clientVersion":"Halvek SarnelClient","cmd":"userInfo")" + on + tail(false),
         "userInfo#1"},
        {"createPin", [&] { return oics->SendUserPinMsg(kIp); },
         R"({"action":"createPin","clientVersion":"Halvek SarnelClient","cmd":"userInfo")" + on + tail(false),
         "userInfo#1"},
        {"accessList", [&] { return oics->SendUserCamerasMsg(kIp); },
         R"({"action":"accessList","clientVersion":"Halvek SarnelClient","cmd":"userInfo")" + on + tail(false),
         "userInfo#1"},
        {"setAccessList",
         [&] {
             return setRights("ca\"m", false, false, false) && setRights("cam2", false, true, true) &&
                    oics->SendUserSetCamList(kIp);
         },
         R"({"action":"setAccessList","clientVersion":"Halvek SarnelClient","cmd":"userInfo","content":")" +
             wire(access) + '"' + on + tail(false),
         "userInfo#1"},
        {"setPassword",
         [&] { return oics->SendUserPassChangeMsg(kIp, codepage::toUnicode(kNameUtf8), oldPass, newPass); },
         R"({"action":"setPassword","clientVersion":"Halvek SarnelClient","cmd":"userInfo","content":")" +
             wire(passContent) + '"' + on + tail(false),
         "userInfo#1"},
        {"disconnect", [&] { return oics->SendUserDiscnctMsg(kIp); }, cv + R"(,"cmd":"disconnect")" + on + tail(false),
         nullptr},
        {"userAdd", [&] { return oics->SendUserAddMsg(kIp, user); },
         cv + R"(,"cmd":"userAdd","content":")" + wire(user) + '"' + tail(false), "userAdd#1"},
        {"userModify", [&] { return oics->SendUserEditMsg(kIp, user, "x1"); },
         cv + R"(,"cmd":"userModify","content":")" + wire(user) + R"(","on":"x1")" + tail(false), "userModify#1"},
        {"userDelete", [&] { return oics->SendUserDeleteMsg(kIp); }, cv + R"(,"cmd":"userDelete")" + on + tail(false),
         "userDelete#1"},
        {"report", [&] { return oics->SendGetReportMsg(kIp, "loginHistory", filter); },
         R"({"action":"loginHistory","clientVersion":"Halvek SarnelClient","cmd":"report","content":")" +
             wire(PackContent(codepage::fromUnicode(filter))) + '"' + tail(false),
         "report#1"},
        {"policy set", [&] { return oics->SendPrivacySetCommand(kIp, "setBanLimits", limits); },
         R"({"action":"setBanLimits","address":"127.0.0.1","clientVersion":"Halvek SarnelClient","cmd":"serverInfo",)"
         R"("content":")" + wire(limits) + '"' + tail(false),
         "serverInfo#1"},
        {"camera name", [&] { return oics->SendCameraSetCommand(kIp, "update", "cam2", names); },
         R"({"action":"update","address":"127.0.0.1","clientVersion":"Halvek SarnelClient","cmd":"cameraInfo",)"
         R"("content":")" + wire(names) + R"(","on":"cam2")" + tail(false),
         "cameraInfo#1"},
        {"cameraAdd", [&] { return oics->SendCamAddMsg(kIp, camera); },
         cv + R"(,"cmd":"cameraAdd","content":")" + wire(camera) + '"' + tail(false), "cameraAdd#1"},
        {"cameraModify", [&] { return oics->SendCamEditMsg(kIp, camera, "cam9"); },
         cv + R"(,"cmd":"cameraModify","content":")" + wire(camera) + R"(","on":"cam9")" + tail(false),
         "cameraModify#1"},
        {"cameraDelete", [&] { return cams.findKey({kIp, "ca\"m"}) && oics->SendCamDeleteMsg(kIp); },
         cv + R"(,"cmd":"cameraDelete","on":"ca\"m")" + tail(false), "cameraDelete#1"},
        {"signout", [&] { return oics->SendTerminateSessionMsg(kIp); }, cv + R"(,"cmd":"signout")" + tail(false),
         "signout#1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.clearFrames();
        const int before = c.reply ? countKey(1, c.reply) : 0;
        ASSERT_TRUE(c.send());
        ASSERT_TRUE(waitFor([&] { return host.framesOf(0).size() >= 2; }));
        const QList<QByteArray> frames = host.framesOf(0);
        EXPECT_EQ(frames[0], c.expected);
        EXPECT_EQ(frames[1], kNul);
        if (!c.reply) continue;
        // The simulated server accepts it.
        ASSERT_TRUE(waitForKey(1, c.reply, before + 1));
        EXPECT_EQ(oics->slot(1).sslJsonin.integer("status"), 0) << oics->MemoMain.join("").toStdString();
    }
    // What the server now holds.
    sim::VirtualServer* s = host.server(0);
    EXPECT_EQ(s->findUser(kTypedName), nullptr);
    ASSERT_NE(s->findUser("x1"), nullptr);
    EXPECT_EQ(s->findCamera("ca\"m"), -1);
    EXPECT_EQ(s->spec().banLimits.value("user").toInt(), 2);
    ASSERT_TRUE(waitForClosed(1));  // after the sign-out
}

TEST_F(RequestFixture, RequestForAServerWithoutARowSendsNothing) {
    startServers({server()});
    login();
    const QString ip = QStringLiteral("10.0.0.99");
    const std::function<bool()> requests[] = {
        [&] { return oics->SendListOfCamsMsg(ip); },
        [&] { return oics->SendServerInfoMsg(ip, "info"); },
        [&] { return oics->SendUsersInfoMsg(ip); },
        [&] { return oics->SendUserSuspendMsg(ip); },
        [&] { return oics->SendUserActivateMsg(ip); },
        [&] { return oics->SendUserPinMsg(ip); },
        [&] { return oics->SendUserCamerasMsg(ip); },
        [&] { return oics->SendUserSetCamList(ip); },
        [&] { return oics->SendUserPassChangeMsg(ip, "root", "a", "b"); },
        [&] { return oics->SendUserDeleteMsg(ip); },
        [&] { return oics->SendUserDiscnctMsg(ip); },
        [&] { return oics->SendUserAddMsg(ip, PackContent(QByteArray("{}"))); },
        [&] { return oics->SendUserEditMsg(ip, PackContent(QByteArray("{}")), "x"); },
        [&] { return oics->SendGetReportMsg(ip, "loginHistory", "{}"); },
        [&] { return oics->SendPrivacySetCommand(ip, "setBanLimits", PackContent(QByteArray("{}"))); },
        [&] { return oics->SendCameraSetCommand(ip, "update", "c", PackContent(QByteArray("{}"))); },
        [&] { return oics->SendTerminateSessionMsg(ip); },
        [&] { return oics->SendCamAddMsg(ip, PackContent(QByteArray("{}"))); },
        [&] { return oics->SendCamEditMsg(ip, PackContent(QByteArray("{}")), "c"); },
        [&] { return oics->SendCamDeleteMsg(ip); },
    };
    const QStringList log = oics->MemoLog;
    for (const auto& send : requests) EXPECT_FALSE(send());
    EXPECT_EQ(oics->MemoLog, log);

    // A server whose connection has ended keeps its row; its requests answer false.
    host.server(0)->stop();
    ASSERT_TRUE(waitForClosed(1));
    const QStringList after = oics->MemoLog;
    EXPECT_FALSE(oics->SendUsersInfoMsg(kIp));
    EXPECT_EQ(oics->MemoLog, after);
}

TEST_F(RequestFixture, AccessListContentOfAServerWithAndWithoutCameras) {
    ClientDataSet& cams = dmvsc().CDSCamsInfo;
    addRow(cams, {{"srvr_ip", "10.0.0.1"}, {"shortName", "b\"q"}, {"u_clip", true}});
    addRow(cams, {{"srvr_ip", "10.0.0.1"}, {"shortName", "a"}, {"u_view", true}, {"u_move", true}});
    addRow(cams, {{"srvr_ip", "10.0.0.2"}, {"shortName", "other"}});
    cams.setFilter({{"srvr_ip", "10.0.0.2"}});
    EXPECT_EQ(UnpackContent(oics->MakeUserCamContent("10.0.0.1")),
              R"({ "access": {"a": {"clips":false,"ptz":true,"view":true},"b\"q": {"clips":true,"ptz":false,"view":false}} })");
    EXPECT_FALSE(cams.isFiltered());
    EXPECT_EQ(cams.recordCount(), 3);
    EXPECT_EQ(UnpackContent(oics->MakeUserCamContent("10.0.0.3")), R"({ "access": {} })");
}

TEST_F(RequestFixture, RoleChecks) {
    ClientDataSet& servers = dmvsc().CDSServerInfo;
    ClientDataSet& users = dmvsc().CDSUsersInfo;
    const QString persian = QString::fromUtf16(u"\u0645\u062F\u06CC\u0631");
    // srvr_user holds the name as the server sent it: UTF-8 bytes, one per character.
    addRow(servers, {{"srvr_ip", "10.0.0.1"}, {"srvr_user", "root"}});
    addRow(servers, {{"srvr_ip", "10.0.0.2"}, {"srvr_user", "Root"}});
    addRow(servers, {{"srvr_ip", "10.0.0.3"}, {"srvr_user", codepage::toUnicode(persian.toUtf8())}});
    addRow(servers, {{"srvr_ip", "10.0.0.4"}, {"srvr_user", "ops"}});
    addRow(servers, {{"srvr_ip", "10.0.0.5"}, {"srvr_user", "ops"}});
    addRow(users, {{"srvr_ip", "10.0.0.1"}, {"username", "root"}, {"p_admn", false}});
    addRow(users, {{"srvr_ip", "10.0.0.3"}, {"username", persian}, {"p_admn", true}});
    addRow(users, {{"srvr_ip", "10.0.0.4"}, {"username", "ops"}, {"p_admn", true}});
    addRow(users, {{"srvr_ip", "10.0.0.9"}, {"username", "ops"}, {"p_admn", true}});
    struct Case {
        const char* ip;
        bool root, admin;
    };
    const Case cases[] = {
        {"10.0.0.1", true, false},  // root without the administrator flag
        {"10.0.0.2", false, false},  // "Root" is not root
        {"10.0.0.3", false, true},  // a Persian administrator
        {"10.0.0.4", false, true},
        {"10.0.0.5", false, false},  // no own-user row
        {"10.0.0.9", false, false},  // no server row
    };
    for (const Case& c : cases) {
        EXPECT_EQ(oics->CheckUserIsRoot(c.ip), c.root) << c.ip;
        EXPECT_EQ(oics->CheckUserIsAdmin(c.ip), c.admin) << c.ip;
    }
}
