// The reply dispatcher against the simulated server: the accepted login, the table
// stores, every reply kind with its message or callback, the report hand-off, and
// replies that are malformed or name another server.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "foundation/calendar/datetexts.h"
#include "foundation/core/savefile.h"
#include "foundation/text/codepage.h"
#include "tests/session/dispatch/dispatchfixture.h"

using namespace vsc;
using namespace vsc::test;
using Shown = ScriptedMessages::Shown;

namespace {

// The report file is expected to carry exactly these four flags. The test process owns the files
// it writes, so the Owner and User pairs both show up in QFileInfo::permissions; group and others
// get nothing.
constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadUser | QFileDevice::WriteUser;
// For folders, execute is added so the owner can enter the folder. The "rpts" check compares
// against this exact set, so any group or other bit on the folder fails it.
constexpr QFileDevice::Permissions kOwnerFolder = kOwnerFile | QFileDevice::ExeOwner | QFileDevice::ExeUser;

// The address of the fixture's default server. After login() it is the server on slot 1.
const QString kIp = QStringLiteral("127.0.0.1");
// The user commands in the tests below take their target from the current row of the users table.
// Tests that act on this name therefore append and post a row for it first.
const QString kPersianUser = QString::fromUtf16(u"\u0639\u0644\u06CC");  // the fixture's second user

// Fills every camera field the store is checked for, including the nested watchdog and ptz
// objects. In the table these appear under the prefixes w_, z_, z_n_, z_p_ and z_r_, and booleans
// come back as "True" or "False" text.
QJsonObject fullCamera() {
    return QJsonObject{
        {"shortName", "cam1"},
        {"displayName", QString::fromUtf16(u"\u0648\u0631\u0648\u062F\u06CC")},
        {"address", "10.0.0.21"},
        {"username", "cu"},
        {"password", "cp"},
        {"enabled", true},
        {"hidden", true},
        {"active", 1},
        {"cameraType", 4},
        {"portHttp", 80},
        {"portOnvif", 8000},
        {"portRtsp", 554},
        {"urlCamNo", "1"},
        {"urlPath", "/h264"},
        {"watchdog", QJsonObject{{"autoreset", true}, {"enabled", true}, {"autoresetTime", 30}, {"retries", 3},
                                 {"timeout", 10}}},
        {"ptz", QJsonObject{{"adminOnly", true},
                            {"enabled", true},
                            {"ignoreMask", true},
                            {"protocol", 2},
                            {"ptzType", 1},
                            {"resume", 5},
                            {"network", QJsonObject{{"alternativeIp", "10.0.0.99"}, {"usePort", true}}},
                            {"preset", QJsonObject{{"cycle", true}, {"last", "p3"}, {"reverse", true}, {"time", 15}}},
                            {"reverse", QJsonObject{{"horizontal", true}, {"vertical", false}, {"zoom", true}}}}}};
}

QJsonObject plainCamera(const QString& name, bool enabled = true, int active = 1) {
    return QJsonObject{{"shortName", name}, {"address", "10.0.0.30"}, {"enabled", enabled}, {"active", active}};
}

// Five cameras: two disabled and one inactive.
QJsonArray fiveCameras() {
    // Only cam1 and cam5 are both enabled and active. cam2 and cam4 are disabled, and cam3 has
    // active 0, so a stored list of these five is {cam1, cam5}.
    return QJsonArray{fullCamera(), plainCamera("cam2", false), plainCamera("cam3", true, 0),
                      plainCamera("cam4", false), plainCamera("cam5")};
}

// Reads the field of the table's current record as text, so numbers and booleans are compared as
// strings such as "30" and "True". The caller must position the record first, for example with
// findKey.
QString field(ClientDataSet& t, const char* name) { return t.fieldByName(QString::fromLatin1(name)).asString(); }

// Walks every record regardless of the current one and returns the short names stored for one
// server, in table order. The tests use it to show that one server's list leaves another server's
// rows alone.
QStringList cameraNames(const QString& ip) {
    QStringList out;
    dmvsc().CDSCamsInfo.forEachRecord([&](const RecordView& r) {
        if (r.fieldByName("srvr_ip").asString() == ip) out << r.fieldByName("shortName").asString();
    });
    return out;
}

}  // namespace

// ---- The accepted login ----------------------------------------------------------------------

TEST_F(DispatchFixture, AcceptedLoginStoresTheRowThenRunsItsStepsInOrder) {
    // The spec is adjusted before startServers, because the server reads it when the login is
    // answered.
    sim::SimServerSpec s = server();
    s.cameras = fiveCameras();
    // A far-future expiry in the same date-time form as the other stored times, so the toast can
    // show it converted.
    s.users[0].expires = "20991231-235959";
    startServers({s});
    // Set to the address before the login. The accepted login is expected to empty it again.
    mainState().cStablished = kIp;
    // A zone of -210 is stored negated, as 210, in srvr_zone. The same -210 converts the expiry
    // shown on the toast.
    mainState().clzone = -210;
    login();

    ClientDataSet& t = dmvsc().CDSServerInfo;
    // Makes the server's row, keyed by its address, the current record; every field read below
    // depends on this.
    ASSERT_TRUE(t.findKey({kIp}));
    sim::SimConnection* c = connection();
    // The id equals the slot the login used (slot = server index + 1).
    EXPECT_EQ(t.fieldByName("srvr_id").asInteger(), 1);
    EXPECT_EQ(t.fieldByName("srvr_port").asInteger(), host.server(0)->port());
    EXPECT_EQ(field(t, "srvr_user"), "root");
    EXPECT_EQ(field(t, "srvr_pass"), "pw");
    EXPECT_EQ(field(t, "srvr_udnm"), s.users[0].displayName);
    EXPECT_EQ(field(t, "srvr_sess").toLatin1(), c->session());
    EXPECT_EQ(field(t, "srvr_comp"), "OPS-PC");
    EXPECT_EQ(field(t, "srvr_clvr"), "Halvek SarnelClient");
    // The stored time is the slot's dt written as decimal text.
    EXPECT_EQ(field(t, "srvr_time"), QString::number(oics->slot(1).dt));
    EXPECT_EQ(t.fieldByName("srvr_zone").asInteger(), 210);
    // srvr_cntn keeps the login content as JSON bytes. These are the same bytes handed to the
    // console with AddServer, as the next check shows.
    const QJsonObject record = QJsonDocument::fromJson(t.fieldByName("srvr_cntn").asBytes()).object();
    EXPECT_EQ(record.value("username").toString(), "root");
    EXPECT_EQ(record.value("perms").toObject().value("admin").toBool(), true);
    EXPECT_EQ(console.cont, t.fieldByName("srvr_cntn").asBytes());
    // Password rules and state, attachment limits (the simulated defaults).
    EXPECT_TRUE(t.fieldByName("cmpx_enbl").asBoolean());
    EXPECT_FALSE(t.fieldByName("cmpx_latn").asBoolean());
    EXPECT_TRUE(t.fieldByName("cmpx_alfa").asBoolean());
    EXPECT_TRUE(t.fieldByName("cmpx_numb").asBoolean());
    EXPECT_FALSE(t.fieldByName("cmpx_sign").asBoolean());
    EXPECT_EQ(t.fieldByName("cmpx_minl").asInteger(), 6);
    EXPECT_EQ(t.fieldByName("cmpx_days").asInteger(), 90);
    EXPECT_EQ(t.fieldByName("cmpx_pinl").asInteger(), 6);
    EXPECT_EQ(field(t, "pass_crte"), "20240101-120000");
    EXPECT_EQ(field(t, "pass_xpir"), "20991231-235959");
    EXPECT_EQ(field(t, "pass_type"), "normal");
    EXPECT_EQ(t.fieldByName("blck_user").asInteger(), 3);
    // Completed by the server information.
    EXPECT_EQ(field(t, "srvr_host"), "sim-host");
    EXPECT_EQ(field(t, "srvr_name"), s.name);
    EXPECT_EQ(field(t, "srvr_amvr"), "4.0.0-sim");
    EXPECT_EQ(field(t, "srvr_ipex"), "0.0.0.0");
    EXPECT_TRUE(t.fieldByName("srvr_hten").asBoolean());
    EXPECT_EQ(t.fieldByName("srvr_htpt").asInteger(), host.server(0)->httpPort());

    // Emptied by the accepted login after it was set to this address above.
    EXPECT_TRUE(mainState().cStablished.isEmpty());
    // The accepted login switches on the slot's keep-alive timer.
    EXPECT_TRUE(oics->slot(1).timerEnabled);
    // Each reply adds one console call, in this order: AddServer from the login, UpdateServer from
    // the information reply, AddCameras from the camera list.
    EXPECT_EQ(console.calls, (QStringList{"AddServer 127.0.0.1 root", "UpdateServer 127.0.0.1 " + s.name,
                                          "AddCameras 127.0.0.1"}));
    // Only the login toast is shown. Its extra is CR LF, the address, CR LF, then " Expiry:" with
    // the expiry converted through zone -210.
    ASSERT_EQ(messages.shown.size(), 1);
    const Shown& hello = messages.shown[0];
    EXPECT_EQ(hello.form, Shown::Toast);
    EXPECT_EQ(hello.code, 12122);
    EXPECT_EQ(hello.kind, 1);
    EXPECT_EQ(hello.src, kIp);
    EXPECT_EQ(hello.extra, "\r\n127.0.0.1\r\n Expiry:" + Greg2Pers("20991231-235959", -210));
    // On the wire: the login, then the information request, then the camera list's.
    QStringList commands;
    // Frames the server received. Each frame's last byte is dropped before parsing, and frames of
    // one byte or less are skipped because they carry no command.
    for (const QByteArray& f : host.framesOf(0))
        if (f.size() > 1) commands << QJsonDocument::fromJson(f.chopped(1)).object().value("cmd").toString();
    EXPECT_EQ(commands, (QStringList{"authenticate", "serverInfo", "cameras"}));
}

// "2099-13-45" is not in the form the conversion takes. The toast then shows it as received and
// the connection stays up.
TEST_F(DispatchFixture, ExpiryThatDoesNotConvertIsShownAsReceived) {
    sim::SimServerSpec s = server();
    s.users[0].expires = "2099-13-45";
    startServers({s});
    login();
    ASSERT_FALSE(messages.toasts().isEmpty());
    EXPECT_EQ(messages.toasts()[0].extra, "\r\n127.0.0.1\r\n Expiry:2099-13-45");
    EXPECT_TRUE(oics->isConnected(1));
}

TEST_F(DispatchFixture, ClockDifferenceOfMoreThanAnHourIsShownInWholeHours) {
    struct Case {
        qint64 skew;
        const char* extra;  // null: no message
    };
    // Skew in seconds, with the expected suffix. 7800 and 7300 both give 2 hours and keep their
    // sign. Exactly 3600 gives no message, so the difference must be more than an hour. -1800 is
    // under an hour.
    const Case cases[] = {{-7800, "::-2h"}, {7300, "::2h"}, {3600, nullptr}, {-1800, nullptr}};
    QList<sim::SimServerSpec> specs;
    // Each server gets its own address and skew and later lands on slot i + 1.
    for (int i = 0; i < 4; ++i) {
        specs << server(QStringLiteral("127.0.0.%1").arg(i + 1));
        specs.last().clockSkewSeconds = cases[i].skew;
    }
    startServers(specs);
    for (int i = 0; i < 4; ++i) login(i);
    for (int i = 0; i < 4; ++i) {
        const QString ip = QStringLiteral("127.0.0.%1").arg(i + 1);
        QList<Shown> clock;
        // All four logins add toasts to one list, so each case keeps only code 12188 from its own
        // address.
        for (const Shown& m : messages.toasts())
            if (m.code == 12188 && m.src == ip) clock << m;
        if (!cases[i].extra) {
            EXPECT_TRUE(clock.isEmpty()) << cases[i].skew;
            continue;
        }
        ASSERT_EQ(clock.size(), 1) << cases[i].skew;
        EXPECT_EQ(clock[0].kind, 2);
        EXPECT_EQ(clock[0].extra, "\r\n" + ip + cases[i].extra);
    }
}

TEST_F(DispatchFixture, OneTimePasswordAsksForTheChangeBeforeTheTwoRequests) {
    sim::SimServerSpec s = server();
    s.users[0].passwordType = "pin";
    startServers({s});
    QString trafficAtChange;
    // The hook snapshots the traffic log at the moment AllowChangePassOnly is called. This proves
    // the two follow-up requests had not been sent yet.
    console.hook = [&](const QString& call) {
        if (call == "AllowChangePassOnly") trafficAtChange = oics->MemoLog.join('\n');
    };
    login();
    // The login toast comes first, then 12144 as a dialog with an empty extra.
    EXPECT_EQ(messages.codes(), (QList<int>{12122, 12144}));
    EXPECT_EQ(messages.shown[1].form, Shown::Dialog);
    EXPECT_TRUE(messages.shown[1].extra.isEmpty());
    ASSERT_TRUE(console.calls.contains("AllowChangePassOnly"));
    // UpdateServer comes from the information reply. Finding AllowChangePassOnly before it shows
    // that the change request came before the requests were answered.
    EXPECT_LT(console.calls.indexOf("AllowChangePassOnly"), console.calls.indexOf(QRegularExpression("UpdateServer .*")));
    // Nothing but the login had been sent when the operator was asked.
    EXPECT_TRUE(trafficAtChange.contains("\"authenticate\""));
    EXPECT_FALSE(trafficAtChange.contains("\"serverInfo\""));
    EXPECT_FALSE(trafficAtChange.contains("\"cameras\""));
}

// With the flag set before the login, the login's own information reply must not open a window.
// The flag is cleared and no window is created.
TEST_F(DispatchFixture, LoginClearsTheInformationWindowFlag) {
    startServers({server()});
    oics->flgShowSrvInfo = true;
    login();
    EXPECT_FALSE(oics->flgShowSrvInfo);
    EXPECT_TRUE(infoWindows.windows.empty());
}

// ---- Table stores -----------------------------------------------------------------------------

TEST_F(DispatchFixture, CameraListStoresEnabledActiveCamerasWithEveryField) {
    sim::SimServerSpec s = server();
    s.cameras = fiveCameras();
    startServers({s});
    login();
    // Only the enabled, active cameras are stored, in the order the server listed them.
    EXPECT_EQ(cameraNames(kIp), (QStringList{"cam1", "cam5"}));
    ClientDataSet& c = dmvsc().CDSCamsInfo;
    // Camera rows are keyed by server address plus short name.
    ASSERT_TRUE(c.findKey({kIp, "cam1"}));
    const QList<QPair<const char*, QString>> expected = {
        {"address", "10.0.0.21"},     {"displayName", fullCamera().value("displayName").toString()},
        {"username", "cu"},           {"password", "cp"},
        {"enabled", "True"},          {"hidden", "True"},
        {"active", "1"},              {"cameraType", "4"},
        {"portHttp", "80"},           {"portOnvif", "8000"},
        {"portRtsp", "554"},          {"urlCamNo", "1"},
        {"urlPath", "/h264"},         {"w_autoreset", "True"},
        {"w_enabled", "True"},        {"w_autoresetTime", "30"},
        {"w_retries", "3"},           {"w_timeout", "10"},
        {"z_adminOnly", "True"},      {"z_enabled", "True"},
        {"z_ignoreMask", "True"},     {"z_protocol", "2"},
        {"z_ptzType", "1"},           {"z_resume", "5"},
        {"z_n_alternativeIp", "10.0.0.99"}, {"z_n_usePort", "True"},
        {"z_p_cycle", "True"},        {"z_p_last", "p3"},
        {"z_p_reverse", "True"},      {"z_p_time", "15"},
        {"z_r_horizontal", "True"},   {"z_r_vertical", "False"},
        {"z_r_zoom", "True"}};
    // Every nested field is flattened into its prefixed column and read back as text.
    for (const auto& [name, value] : expected) EXPECT_EQ(field(c, name), value) << name;
    // Left null by the camera list. The rights columns are filled only by the access-list reply.
    EXPECT_TRUE(c.fieldByName("u_view").isNull());  // rights come with an access list
    ASSERT_TRUE(c.findKey({kIp, "cam5"}));
    EXPECT_EQ(field(c, "address"), "10.0.0.30");
    // Storing the list leaves the table unfiltered, unlike the access-list reply further below.
    EXPECT_FALSE(c.isFiltered());
}

TEST_F(DispatchFixture, CameraListReplacesOnlyItsServersRowsAndAnEmptyListKeepsThem) {
    sim::SimServerSpec a = server("127.0.0.1");
    a.cameras = QJsonArray{plainCamera("a1"), plainCamera("a2")};
    sim::SimServerSpec b = server("127.0.0.2");
    b.cameras = QJsonArray{plainCamera("b1")};
    startServers({a, b});
    login(0);
    login(1);
    EXPECT_EQ(cameraNames("127.0.0.1"), (QStringList{"a1", "a2"}));

    // A new list replaces that server's cameras only.
    host.server(0)->spec().cameras = QJsonArray{plainCamera("a3")};
    ASSERT_TRUE(oics->SendListOfCamsMsg("127.0.0.1"));
    // The third argument is the count to wait for. This waits for the second cameras reply on slot
    // 1.
    ASSERT_TRUE(waitForKey(1, "cameras#1", 2));
    EXPECT_EQ(cameraNames("127.0.0.1"), (QStringList{"a3"}));
    EXPECT_EQ(cameraNames("127.0.0.2"), (QStringList{"b1"}));

    // "[]", and a list whose short names repeat (the first kept).
    console.calls.clear();
    // An empty list leaves the server's stored rows in place and makes no console call.
    host.server(0)->spec().cameras = QJsonArray();
    ASSERT_TRUE(oics->SendListOfCamsMsg("127.0.0.1"));
    ASSERT_TRUE(waitForKey(1, "cameras#1", 3));
    EXPECT_EQ(cameraNames("127.0.0.1"), (QStringList{"a3"}));
    EXPECT_TRUE(console.calls.isEmpty());

    // Same short name as the first entry but a different address. The first one is kept, so the
    // stored address stays 10.0.0.30.
    QJsonObject twin = plainCamera("a4");
    twin.insert("address", "10.0.0.44");
    host.server(0)->spec().cameras = QJsonArray{plainCamera("a4"), twin};
    ASSERT_TRUE(oics->SendListOfCamsMsg("127.0.0.1"));
    ASSERT_TRUE(waitForKey(1, "cameras#1", 4));
    EXPECT_EQ(cameraNames("127.0.0.1"), (QStringList{"a4"}));
    ASSERT_TRUE(dmvsc().CDSCamsInfo.findKey({"127.0.0.1", "a4"}));
    EXPECT_EQ(field(dmvsc().CDSCamsInfo, "address"), "10.0.0.30");
    // A non-empty list makes exactly one AddCameras call, even with a duplicate in it.
    EXPECT_EQ(console.calls, QStringList{"AddCameras 127.0.0.1"});
    EXPECT_TRUE(oics->isConnected(1));
}

TEST_F(DispatchFixture, KeepAliveReplyStoresTheLoad) {
    sim::SimServerSpec s = server();
    s.cpuinfo = QJsonObject{{"cores", 16}, {"load", 37}};
    s.meminfo = QJsonObject{{"total", 32000}, {"free", 12000}};
    startServers({s});
    login();
    // Fires slot 1's keep-alive by hand, which sends the status request whose reply carries
    // cpuinfo and meminfo.
    oics->TimerMainTimer(1);
    ASSERT_TRUE(waitForKey(1, "status#1"));
    ClientDataSet& t = dmvsc().CDSServerInfo;
    ASSERT_TRUE(t.findKey({kIp}));
    // The cores and load from cpuinfo, and the total and free values from meminfo, land in the
    // server's row.
    EXPECT_EQ(t.fieldByName("host_core").asInteger(), 16);
    EXPECT_EQ(t.fieldByName("host_load").asInteger(), 37);
    EXPECT_EQ(t.fieldByName("host_totl").asInteger(), 32000);
    EXPECT_EQ(t.fieldByName("host_free").asInteger(), 12000);
}

TEST_F(DispatchFixture, AwaitedInformationOpensAWindowAndLeavesTheRow) {
    startServers({server()});
    login();
    console.calls.clear();
    // The name changes only on the server, so the row keeps the old name until an information
    // reply is stored.
    host.server(0)->spec().name = QStringLiteral("Renamed");
    // While this flag is set, the next information reply opens a window instead of updating the
    // row.
    oics->flgShowSrvInfo = true;
    ASSERT_TRUE(oics->SendServerInfoMsg(kIp, "info"));
    ASSERT_TRUE(waitForKey(1, "serverInfo#1", 2));
    // The flag is cleared after one window, so only one reply is diverted.
    EXPECT_FALSE(oics->flgShowSrvInfo);
    ASSERT_EQ(infoWindows.windows.size(), 1u);
    const session::ServerInfoWindow& w = *infoWindows.windows[0];
    EXPECT_EQ(w.sIP, kIp);
    const QJsonObject info = QJsonDocument::fromJson(w.inJSON).object();
    EXPECT_EQ(info.value("displayName").toString(), "Renamed");
    EXPECT_EQ(info.value("drives").toArray().size(), 1);
    EXPECT_EQ(console.calls, QStringList{"ShowServerInfo 127.0.0.1"});
    ASSERT_TRUE(dmvsc().CDSServerInfo.findKey({kIp}));
    // The awaited reply went only to the window; the row still holds the name from the login.
    EXPECT_EQ(field(dmvsc().CDSServerInfo, "srvr_name"), server().name);

    // The next information reply, not awaited, updates the row and the side panel.
    ASSERT_TRUE(oics->SendServerInfoMsg(kIp, "info"));
    ASSERT_TRUE(waitForKey(1, "serverInfo#1", 3));
    EXPECT_EQ(infoWindows.windows.size(), 1u);
    ASSERT_TRUE(dmvsc().CDSServerInfo.findKey({kIp}));
    EXPECT_EQ(field(dmvsc().CDSServerInfo, "srvr_name"), "Renamed");
    EXPECT_EQ(console.calls.last(), "UpdateServer 127.0.0.1 Renamed");
}

// ---- Safe forms: another server's address, malformed replies ------------------------------------

TEST_F(DispatchFixture, AServerReportingAnotherAddressIsStoredUnderItsConnectionAndUsable) {
    // A server behind address translation: every reply reports another address. The
    // login goes on, every row is the connection's own, the state list says so.
    sim::SimServerSpec s = server();
    s.faults.address = "10.9.9.9";
    s.cpuinfo = QJsonObject{{"cores", 4}, {"load", 12}};
    s.cameras = fiveCameras();
    startServers({s});
    login();
    // The keep-alive carries the login's session; its reply is stored too.
    oics->TimerMainTimer(1);
    ASSERT_TRUE(waitForKey(1, "status#1"));
    ClientDataSet& t = dmvsc().CDSServerInfo;
    // Nothing is stored under the reported address; all rows stay under 127.0.0.1.
    EXPECT_FALSE(t.findKey({"10.9.9.9"}));
    ASSERT_TRUE(t.findKey({kIp}));
    EXPECT_EQ(field(t, "srvr_sess").toLatin1(), connection()->session());
    EXPECT_EQ(field(t, "srvr_name"), s.name);
    EXPECT_EQ(t.fieldByName("host_core").asInteger(), 4);
    EXPECT_EQ(cameraNames("10.9.9.9"), QStringList());
    EXPECT_EQ(cameraNames(kIp), (QStringList{"cam1", "cam5"}));
    EXPECT_EQ(console.calls, (QStringList{"AddServer 127.0.0.1 root", "UpdateServer 127.0.0.1 " + s.name,
                                          "AddCameras 127.0.0.1"}));
    EXPECT_EQ(messages.codes(), QList<int>{12122});
    const QStringList states = statesOf(kIp);
    // The state list records one note for each reply that reported the other address, naming the
    // reply key and the address used instead.
    for (const char* key : {"authenticate#1", "serverInfo#1", "status#1"})
        EXPECT_TRUE(states.contains(QStringLiteral("reply %1 reports the address 10.9.9.9; kept under 127.0.0.1")
                                        .arg(QLatin1String(key))))
            << key;
    EXPECT_TRUE(oics->isConnected(1));
}

TEST_F(DispatchFixture, ContentThatDoesNotUnpackOrParseEndsOnlyItsConnection) {
    struct Case {
        const char* name;
        QByteArray reply;
    };
    // Packs a truncated JSON fragment. It unpacks but cannot be parsed.
    const QByteArray notJson = PackContent(QByteArray("[{\"shortName\":"));
    const Case cases[] = {
        {"not packed", R"({"cmd":"cameras","type":1,"status":0,"content":"bm90IHppcA=="})"},
        {"not JSON", R"({"cmd":"cameras","type":1,"status":0,"content":")" + notJson.trimmed().replace("\r\n", "") +
                         R"("})"},
        {"users", R"({"cmd":"users","type":1,"status":0,"content":"AAAA"})"},
    };
    QList<sim::SimServerSpec> specs;
    // Four servers: the first three each get one bad reply, and the fourth is the control that
    // must stay connected.
    for (int i = 0; i < 4; ++i) specs << server(QStringLiteral("127.0.0.%1").arg(i + 1));
    startServers(specs);
    for (int i = 0; i < 4; ++i) login(i);
    // A hand-made camera row for 127.0.0.1. It shows that camera content which fails to unpack or
    // parse removes no existing rows.
    dmvsc().CDSCamsInfo.append();
    dmvsc().CDSCamsInfo.fieldByName("srvr_ip").setValue("127.0.0.1");
    dmvsc().CDSCamsInfo.fieldByName("shortName").setValue("kept");
    dmvsc().CDSCamsInfo.post();
    for (int i = 0; i < 3; ++i) {
        push(cases[i].reply, i);
        ASSERT_TRUE(waitForClosed(i + 1)) << cases[i].name;
        const QStringList states = statesOf(QStringLiteral("127.0.0.%1").arg(i + 1));
        ASSERT_GE(states.size(), 2);
        // The state before the last one records that the reply was not handled; the last is the
        // end of the connection.
        EXPECT_TRUE(states[states.size() - 2].contains("not handled")) << states.join('|').toStdString();
        // The operator reads why on the end-of-connection toast.
        const QString ip = QStringLiteral("127.0.0.%1").arg(i + 1);
        // The earlier cases' toasts are still in the list, so this waits until the last toast
        // comes from this case's address.
        ASSERT_TRUE(waitFor([&] { return !messages.toasts().isEmpty() && messages.toasts().last().src == ip; }));
        EXPECT_EQ(messages.toasts().last().extra, "\r\n" + ip + QString::fromUtf8("\r\nمحتوای پاسخ سرور باز نمی شود"))
            << cases[i].name;
    }
    EXPECT_EQ(cameraNames("127.0.0.1"), QStringList{"kept"});
    // The fourth connection goes on.
    ASSERT_TRUE(oics->SendUsersInfoMsg("127.0.0.4"));
    ASSERT_TRUE(waitForKey(4, "users#1"));
    EXPECT_TRUE(oics->isConnected(4));
}

// ---- Replies and their messages ------------------------------------------------------------------

TEST_F(DispatchFixture, ServerNoticesShowTheirMessages) {
    startServers({server()});
    login();
    struct Case {
        QByteArray reply;
        // A code of 0 means the notice must show nothing at all.
        int code;  // 0: nothing shown
        int kind;
        QString extra;
    };
    const Case cases[] = {
        {R"({"cmd":"authenticate","type":2,"status":0,"action":"login"})", 12138, 2, "\r\n127.0.0.1"},
        {R"({"cmd":"authenticate","type":2,"status":0,"action":"other"})", 0, 0, {}},
        {R"({"cmd":"status","type":2,"status":0})", 12120, 3, {}},
        // "on" is shown as it came, not read as UTF-8.
        {QByteArray(R"({"cmd":"cameraInfo","type":1,"status":0,"action":"update","on":"cam)") + "\xd8\xa7\"}",
         12189, 1, "\r\n127.0.0.1::cam" + codepage::toUnicode("\xd8\xa7")},
        {R"({"cmd":"cameraInfo","type":1,"status":0,"action":"other","on":"x"})", 0, 0, {}},
        {R"({"cmd":"serverInfo","type":1,"status":0,"action":"update"})", 0, 0, {}},
        {R"({"cmd":"userInfo","type":1,"status":0,"action":"unknown"})", 0, 0, {}},
    };
    for (const Case& c : cases) {
        messages.clear();
        // Notices carry no key to wait for, so each case waits until the reply count has grown
        // past this value.
        const qsizetype before = replies.size();
        push(c.reply);
        ASSERT_TRUE(waitFor([&] { return replies.size() > before; })) << c.reply.toStdString();
        if (c.code == 0) {
            EXPECT_TRUE(messages.shown.isEmpty()) << c.reply.toStdString();
            continue;
        }
        ASSERT_EQ(messages.shown.size(), 1) << c.reply.toStdString();
        EXPECT_EQ(messages.shown[0].form, Shown::Toast);
        EXPECT_EQ(messages.shown[0].code, c.code);
        EXPECT_EQ(messages.shown[0].kind, c.kind);
        EXPECT_EQ(messages.shown[0].src, kIp);
        EXPECT_EQ(messages.shown[0].extra, c.extra);
    }
    // None of the notices ends the connection.
    EXPECT_TRUE(oics->isConnected(1));
}

TEST_F(DispatchFixture, UserActionsAreAcknowledged) {
    startServers({server()});
    login();
    // The Persian user is the current row of the users table.
    ClientDataSet& u = dmvsc().CDSUsersInfo;
    // Appends and posts the user's row, making it current for the send methods below.
    u.append();
    u.fieldByName("srvr_ip").setValue(kIp);
    u.fieldByName("username").setValue(kPersianUser);
    u.post();
    struct Case {
        const char* name;
        std::function<bool()> send;
        const char* key;
        Shown::Form form;
        int code;
        int kind;
        std::function<QString()> extra;
    };
    sim::VirtualServer* s = host.server(0);
    // The extras are computed only after the reply arrives. The pin exists only once the server
    // has made it, so it is read from the server at that point.
    const auto name = [] { return kPersianUser; };
    // Reads the user the server holds. This stays valid until the delete case removes the user,
    // which is why delete comes last.
    const auto pin = [s] { return s->findUser(kPersianUser)->password; };
    const Case cases[] = {
        {"suspend", [&] { return oics->SendUserSuspendMsg(kIp); }, "userInfo#1", Shown::Toast, 12120, 1, name},
        {"activate", [&] { return oics->SendUserActivateMsg(kIp); }, "userInfo#1", Shown::Toast, 12121, 1, name},
        {"createPin", [&] { return oics->SendUserPinMsg(kIp); }, "userInfo#1", Shown::Dialog, 12132, 0, pin},
        {"setPassword",
         [&] { return oics->SendUserPassChangeMsg(kIp, codepage::toUnicode(ToUtf8Text(kPersianUser)), "", "n3wPass"); },
         "userInfo#1", Shown::Toast, 12137, 1, name},
        {"setAccessList", [&] { return oics->SendUserSetCamList(kIp); }, "userInfo#1", Shown::Toast, 12147, 2,
         [] { return QString(); }},
        {"modify", [&] { return oics->SendUserEditMsg(kIp, PackContent(QByteArray("{\"status\":\"active\"}")),
                                                      codepage::toUnicode(ToUtf8Text(kPersianUser))); },
         "userModify#1", Shown::Toast, 12130, 1, name},
        {"delete", [&] { return oics->SendUserDeleteMsg(kIp); }, "userDelete#1", Shown::Toast, 12124, 1, name},
    };
    for (const Case& c : cases) {
        messages.clear();
        const int before = countKey(1, c.key);
        ASSERT_TRUE(c.send()) << c.name;
        ASSERT_TRUE(waitForKey(1, c.key, before + 1)) << c.name;
        // Called after the wait, so the pin lambda sees the password the server just generated.
        const QString expectedExtra = c.extra();
        ASSERT_EQ(messages.shown.size(), 1) << c.name;
        EXPECT_EQ(messages.shown[0].form, c.form) << c.name;
        EXPECT_EQ(messages.shown[0].code, c.code) << c.name;
        EXPECT_EQ(messages.shown[0].extra, expectedExtra) << c.name;
        // Dialogs carry no kind or source, so only toasts are checked for them.
        if (c.form == Shown::Toast) {
            EXPECT_EQ(messages.shown[0].kind, c.kind) << c.name;
            EXPECT_EQ(messages.shown[0].src, kIp) << c.name;
        }
    }
    // The delete case removed the user from the simulated server.
    EXPECT_EQ(s->findUser(kPersianUser), nullptr);
}

TEST_F(DispatchFixture, NewUserShowsTheToastThenItsPin) {
    startServers({server()});
    login();
    // The username is put into the content as UTF-8 bytes.
    const QByteArray content = QByteArray(R"({"displayName":"New","status":"active","username":")") +
                               ToUtf8Text(QString::fromUtf16(u"\u0646\u06CC\u0645\u0627")) + R"("})";
    ASSERT_TRUE(oics->SendUserAddMsg(kIp, PackContent(content)));
    ASSERT_TRUE(waitForKey(1, "userAdd#1"));
    // There are three messages: the login toast, 12126 with the new name, then 12132 as a dialog
    // with the pin.
    ASSERT_EQ(messages.shown.size(), 3);  // the login's 12122 first
    EXPECT_EQ(messages.shown[1].form, Shown::Toast);
    EXPECT_EQ(messages.shown[1].code, 12126);
    EXPECT_EQ(messages.shown[1].extra, QString::fromUtf16(u"\u0646\u06CC\u0645\u0627"));
    EXPECT_EQ(messages.shown[2].form, Shown::Dialog);
    EXPECT_EQ(messages.shown[2].code, 12132);
    const sim::SimUser* added = host.server(0)->findUser(QString::fromUtf16(u"\u0646\u06CC\u0645\u0627"));
    ASSERT_NE(added, nullptr);
    // The dialog shows the password the server stored for the new user, whose type is "pin".
    EXPECT_EQ(messages.shown[2].extra, added->password);
    EXPECT_EQ(added->passwordType, "pin");
}

TEST_F(DispatchFixture, AccessListFillsTheRightsOfTheServersCameras) {
    sim::SimServerSpec s = server();
    s.cameras = QJsonArray{plainCamera("c1"), plainCamera("c2"), plainCamera("c3")};
    // c1 and c2 have explicit rights. c3 is missing from the access object, so all its rights are
    // expected false.
    s.users[1].access = QJsonObject{{"c1", QJsonObject{{"clips", true}, {"ptz", false}, {"view", true}}},
                                    {"c2", QJsonObject{{"clips", false}, {"ptz", true}, {"view", false}}}};
    startServers({s});
    login();
    ClientDataSet& u = dmvsc().CDSUsersInfo;
    u.append();
    u.fieldByName("srvr_ip").setValue(kIp);
    u.fieldByName("username").setValue(kPersianUser);
    u.post();
    ASSERT_TRUE(oics->SendUserCamerasMsg(kIp));
    ASSERT_TRUE(waitForKey(1, "userInfo#1"));
    ClientDataSet& c = dmvsc().CDSCamsInfo;
    // The reply leaves the camera table filtered to this server's rows.
    EXPECT_TRUE(c.isFiltered());  // left on the server's rows for the rights page
    EXPECT_EQ(c.recordCount(), 3);
    // The columns are u_clip, u_move and u_view, filled from clips, ptz and view. Rows follow the
    // order c1, c2, c3.
    const QList<QList<bool>> expected = {{true, false, true}, {false, true, false}, {false, false, false}};
    int i = 0;
    for (c.first(); !c.eof(); c.next(), ++i)
        EXPECT_EQ((QList<bool>{c.fieldByName("u_clip").asBoolean(), c.fieldByName("u_move").asBoolean(),
                               c.fieldByName("u_view").asBoolean()}),
                  expected[i])
            << i;
    // Saved back, the server keeps them.
    c.findKey({kIp, "c3"});
    c.edit();
    c.fieldByName("u_view").setValue(true);
    c.post();
    ASSERT_TRUE(oics->SendUserSetCamList(kIp));
    ASSERT_TRUE(waitForKey(1, "userInfo#1", 2));
    // The set-list reply clears the filter left by the access-list reply.
    EXPECT_FALSE(c.isFiltered());
    EXPECT_TRUE(host.server(0)->findUser(kPersianUser)->access.value("c3").toObject().value("view").toBool());
}

TEST_F(DispatchFixture, UsersListGoesToTheOpenUsersWindowOnly) {
    startServers({server()});
    login();
    ASSERT_TRUE(oics->SendUsersInfoMsg(kIp));
    // No users window is attached, so this reply reaches nothing.
    ASSERT_TRUE(waitForKey(1, "users#1"));  // no window: dropped
    // Once a window is attached, the next users reply is handed to it with the address and the
    // JSON.
    dispatcher->setUsersWindow(&usersWindow);
    ASSERT_TRUE(oics->SendUsersInfoMsg(kIp));
    ASSERT_TRUE(waitForKey(1, "users#1", 2));
    ASSERT_EQ(usersWindow.lists.size(), 1);
    EXPECT_EQ(usersWindow.lists[0].sIP, kIp);
    session::JsonArrayIn list;
    ASSERT_TRUE(session::JsonArrayIn::parseBytes(usersWindow.lists[0].inJSON, &list));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.object(0).text("username"), "root");
    EXPECT_TRUE(list.object(0).object("connection").boolean("running"));
    // The non-Latin name is read with decoded, while root compares as plain text.
    EXPECT_EQ(list.object(1).decoded("username"), kPersianUser);
    EXPECT_FALSE(list.object(1).object("connection").boolean("running"));
    // Detaches the fixture's window before the test ends.
    dispatcher->setUsersWindow(nullptr);
}

TEST_F(DispatchFixture, PolicyRepliesReachThePolicyWindowOnlyWhileItIsShown) {
    sim::SimServerSpec s = server();
    // A non-empty black list so its reply can be compared with the spec.
    s.blackList = QJsonObject{{"addresses", QJsonArray{"10.1.1.1"}}, {"hostnames", QJsonArray()},
                              {"macs", QJsonArray()}, {"users", QJsonArray{"bad"}}};
    startServers({s});
    login();
    dispatcher->setPolicyWindow(&policyWindow);
    struct Case {
        const char* action;
        const char* call;
        QJsonObject content;
    };
    const Case cases[] = {
        {"complexity", "UpdateComplexity", s.complexity},
        {"banLimits", "UpdateBanlimit", s.banLimits},
        {"timeLimits", "UpdateTimelimit", s.timeLimits},
        {"usersLimits", "UpdateUserlimit", s.usersLimits},
        {"blackList", "UpdateBlacklist true", s.blackList},
        {"whiteList", "UpdateBlacklist false", s.whiteList},
        {"failedLogins", "UpdateFailedlist", s.failedLogins},
    };
    // The running count of information replies on slot 1. Each request below raises it by one.
    int n = countKey(1, "serverInfo#1");
    for (const Case& c : cases) {
        // With PrivacyShow false the reply reaches no policy callback. With it true, exactly one
        // callback is made.
        mainState().PrivacyShow = false;
        policyWindow.calls.clear();
        ASSERT_TRUE(oics->SendServerInfoMsg(kIp, c.action));
        ASSERT_TRUE(waitForKey(1, "serverInfo#1", ++n));
        EXPECT_TRUE(policyWindow.calls.isEmpty()) << c.action;
        mainState().PrivacyShow = true;
        ASSERT_TRUE(oics->SendServerInfoMsg(kIp, c.action));
        ASSERT_TRUE(waitForKey(1, "serverInfo#1", ++n));
        ASSERT_EQ(policyWindow.calls, QStringList{c.call}) << c.action;
        // The callback receives the content still packed. Unpacked, it must equal the object in
        // the server's spec.
        EXPECT_EQ(QJsonDocument::fromJson(unpacked(policyWindow.cont)).object(), c.content) << c.action;
    }
    // Policy replies show no message; the only toast is the login's.
    EXPECT_TRUE(messages.toasts().size() == 1);  // only the login's
    dispatcher->setPolicyWindow(nullptr);
}

TEST_F(DispatchFixture, PolicySavesAreAcknowledgedAndKeptByTheServer) {
    startServers({server()});
    login();
    struct Case {
        const char* action;
        QByteArray content;
    };
    const Case cases[] = {
        {"setComplexity", R"({"minLength":9})"},
        {"setBanLimits", R"({"address":5,"hostname":5,"mac":5,"user":2})"},
        {"setTimeLimits", R"({"current":{"address":60,"hostname":60,"mac":60,"user":30}})"},
        {"setUsersLimits", R"({"current":{"cookie":{"enabled":true,"value":120}}})"},
        {"setBlackList", R"({"addresses":["10.0.0.5"],"hostnames":[],"macs":[],"users":[]})"},
        {"setWhiteList", R"({"addresses":[],"hostnames":["ops"],"macs":[],"users":[]})"},
        {"unblockList", R"({"users":["x"]})"},
    };
    int n = countKey(1, "serverInfo#1");
    for (const Case& c : cases) {
        messages.clear();
        // Each save is acknowledged with 12160, kind 1, and an extra of CR LF and the address.
        ASSERT_TRUE(oics->SendPrivacySetCommand(kIp, c.action, PackContent(c.content)));
        ASSERT_TRUE(waitForKey(1, "serverInfo#1", ++n));
        ASSERT_EQ(messages.shown.size(), 1) << c.action;
        EXPECT_EQ(messages.shown[0].code, 12160);
        EXPECT_EQ(messages.shown[0].kind, 1);
        EXPECT_EQ(messages.shown[0].src, kIp);
        EXPECT_EQ(messages.shown[0].extra, "\r\n127.0.0.1");
    }
    const sim::SimServerSpec& spec = host.server(0)->spec();
    EXPECT_EQ(spec.complexity.value("minLength").toInt(), 9);
    // The values sent under "current" are read back at the top level of the server's spec.
    EXPECT_EQ(spec.timeLimits.value("user").toInt(), 30);
    EXPECT_EQ(spec.blackList.value("addresses").toArray(), QJsonArray{"10.0.0.5"});
    // A new server name is answered with "update", which shows nothing.
    messages.clear();
    // An "update" carrying a display name renames the server, and its answer shows nothing.
    ASSERT_TRUE(oics->SendPrivacySetCommand(
        kIp, "update", PackContent(QByteArray(R"({"address":"127.0.0.1","displayName":"Lobby"})"))));
    ASSERT_TRUE(waitForKey(1, "serverInfo#1", ++n));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(host.server(0)->spec().name, "Lobby");
}

TEST_F(DispatchFixture, CameraCommandsAreAcknowledgedWithTheCameraMessage) {
    sim::SimServerSpec s = server();
    s.cameras = QJsonArray{plainCamera("cam1")};
    startServers({s});
    login();
    // The short name is left empty. The server names the new camera, and the checks below expect
    // cam2.
    const QByteArray camera = R"({"address":"10.0.0.77","cameraType":4,"displayName":"Gate","enabled":true,)"
                              R"("hidden":false,"password":"","server":"127.0.0.1","shortName":"","urlCamNo":"1",)"
                              R"("urlPath":"/v","username":""})";
    ASSERT_TRUE(oics->SendCamAddMsg(kIp, PackContent(camera)));
    ASSERT_TRUE(waitForKey(1, "cameraAdd#1"));
    ASSERT_TRUE(oics->SendCamEditMsg(kIp, PackContent(QByteArray(R"({"urlPath":"/w"})")), "cam2"));
    ASSERT_TRUE(waitForKey(1, "cameraModify#1"));
    ASSERT_TRUE(oics->SendCameraSetCommand(kIp, "update", "cam2",
                                           PackContent(QByteArray(R"({"shortName":"cam2","longName":"G",)"
                                                                  R"("displayName":"G"})"))));
    ASSERT_TRUE(waitForKey(1, "cameraInfo#1"));
    QList<Shown> cams;
    for (const Shown& m : messages.toasts())
        if (m.code == 12189) cams << m;
    // The add, the modify and the update answers each show 12189 naming cam2.
    ASSERT_EQ(cams.size(), 3);
    for (const Shown& m : cams) {
        EXPECT_EQ(m.extra, "\r\n127.0.0.1::cam2");
        EXPECT_EQ(m.kind, 1);
    }
    // The added camera is second in the server's list, after cam1.
    const QJsonObject added = host.server(0)->spec().cameras[1].toObject();
    EXPECT_EQ(added.value("shortName").toString(), "cam2");
    EXPECT_EQ(added.value("urlPath").toString(), "/w");
    EXPECT_EQ(added.value("displayName").toString(), "G");

    // The delete's answer is kept in "__zmsg.log"; nothing is shown.
    messages.clear();
    // The delete acts on the current camera row, so cam1 is made current first.
    ASSERT_TRUE(dmvsc().CDSCamsInfo.findKey({kIp, "cam1"}));
    ASSERT_TRUE(oics->SendCamDeleteMsg(kIp));
    ASSERT_TRUE(waitForKey(1, "cameraDelete#1"));
    EXPECT_TRUE(messages.shown.isEmpty());
    // The delete answer is written to the reply log instead of being shown.
    EXPECT_TRUE(zmsgLog().contains("\"cameraDelete\""));
    EXPECT_EQ(host.server(0)->findCamera("cam1"), -1);
}

// ---- Reports ------------------------------------------------------------------------------------------

TEST_F(DispatchFixture, ReportIsHandedOverThroughTheFileAndTheCount) {
    sim::SimServerSpec s = server();
    // A header and three rows. The filter's limit of 2 keeps the first two rows in ascending
    // order.
    s.reports.insert("userHistory", {"time,user,change", "20240101-100000,ali,Add", "20240102-100000,reza,Status",
                                     "20240103-100000,\u0639\u0644\u06CC,Update"});
    s.reports.insert("osRebootHistory", {"time,kernel"});  // a header and no rows
    startServers({s});
    login();
    const QString filter = R"({"limit":2,"format":"csv","sortOrder":"asc"})";

    // Awaited: the file holds the server's text and a CR LF, the count follows.
    oics->ReportGetStatus = -1;
    ASSERT_TRUE(oics->SendGetReportMsg(kIp, "userHistory", filter));
    ASSERT_TRUE(waitForKey(1, "report#1"));
    // Two rows are counted, not counting the header.
    EXPECT_EQ(oics->ReportGetStatus, 2);
    // Each line, the last one included, ends in CR LF.
    EXPECT_EQ(readFile("rpts/report.csv"),
              "time,user,change\r\n20240101-100000,ali,Add\r\n20240102-100000,reza,Status\r\n");

    // Not awaited: dropped, the file and the count stay.
    oics->ReportGetStatus = 7;
    ASSERT_TRUE(oics->SendGetReportMsg(kIp, "userHistory", R"({"format":"csv","sortOrder":"desc"})"));
    ASSERT_TRUE(waitForKey(1, "report#1", 2));
    EXPECT_EQ(oics->ReportGetStatus, 7);
    // The file still starts with the ascending report written before.
    EXPECT_TRUE(readFile("rpts/report.csv").startsWith("time,user,change\r\n20240101"));

    // No rows: the count goes to 0 even when nothing was awaited, with 12178.
    messages.clear();
    ASSERT_TRUE(oics->SendGetReportMsg(kIp, "osRebootHistory", R"({"format":"csv","sortOrder":"desc"})"));
    ASSERT_TRUE(waitForKey(1, "report#1", 3));
    // A report with only a header sets the count to 0 even when it was not awaited, and shows
    // 12178 with kind 2.
    EXPECT_EQ(oics->ReportGetStatus, 0);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].code, 12178);
    EXPECT_EQ(messages.shown[0].kind, 2);
    EXPECT_TRUE(messages.shown[0].extra.isEmpty());

    // The login history the server keeps, newest first.
    oics->ReportGetStatus = -1;
    ASSERT_TRUE(oics->SendGetReportMsg(kIp, "loginHistory", R"({"limit":100,"format":"csv","sortOrder":"desc"})"));
    ASSERT_TRUE(waitForKey(1, "report#1", 4));
    // One login has happened, so the server's login history has one row.
    EXPECT_EQ(oics->ReportGetStatus, 1);
    EXPECT_TRUE(readFile("rpts/report.csv").contains(",root,127.0.0.1,OPS-PC,AA:BB:CC:DD:EE:01,"));
    // The report and its folder are the operator's alone.
    EXPECT_EQ(QFileInfo(m_dir.filePath("rpts/report.csv")).permissions(), kOwnerFile);
    EXPECT_EQ(QFileInfo(m_dir.filePath("rpts")).permissions(), kOwnerFolder);

    // A report the disk cannot take: the wait ends without a count, the earlier file
    // stays, and the operator is told which file and why (not that there are no rows).
    const QByteArray earlier = readFile("rpts/report.csv");
    messages.clear();
    oics->ReportGetStatus = -1;
    {
        // While this object lives, file writes are capped at 16 bytes. The report is longer, so
        // saving it fails with EFBIG.
        test::FileSizeLimit full(16);
        ASSERT_TRUE(oics->SendGetReportMsg(kIp, "userHistory", filter));
        ASSERT_TRUE(waitForKey(1, "report#1", 5));
    }
    // The failed save still ends the wait, with a count of 0.
    EXPECT_EQ(oics->ReportGetStatus, 0);
    // The earlier report is left as it was.
    EXPECT_EQ(readFile("rpts/report.csv"), earlier);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].code, 12187);
    // The message 12187 names the file and the system's text for EFBIG.
    EXPECT_EQ(messages.shown[0].extra,
              "\r\n" + SaveFailureText(m_dir.filePath("rpts/report.csv"), SystemErrorText(EFBIG)));
}

// ---- Ends of a session -----------------------------------------------------------------------------------

TEST_F(DispatchFixture, SignoutAndDisconnectShutTheirConnectionDown) {
    QList<sim::SimServerSpec> specs;
    for (int i = 0; i < 3; ++i) specs << server(QStringLiteral("127.0.0.%1").arg(i + 1));
    startServers(specs);
    for (int i = 0; i < 3; ++i) login(i);
    messages.clear();
    console.calls.clear();

    // Our own sign-out: 12110, then the connection ends with its Closed actions.
    ASSERT_TRUE(oics->SendTerminateSessionMsg("127.0.0.1"));
    ASSERT_TRUE(waitForClosed(1));
    ASSERT_GE(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[0].code, 12110);
    EXPECT_EQ(messages.shown[0].src, "127.0.0.1");
    EXPECT_EQ(messages.shown[0].extra, "127.0.0.1");
    EXPECT_EQ(messages.shown[0].kind, 1);
    EXPECT_EQ(messages.shown[1].code, 12200);
    EXPECT_EQ(messages.shown[1].extra, "\r\n127.0.0.1");  // an ordinary end: no reason
    EXPECT_EQ(console.calls, (QStringList{"Shutdown 127.0.0.1", "Signout 127.0.0.1"}));

    // A disconnect sent by the server, and its own sign-out.
    push(R"({"cmd":"disconnect","type":1,"status":0})", 1);
    ASSERT_TRUE(waitForClosed(2));
    push(R"({"cmd":"signout","type":2,"status":0})", 2);
    ASSERT_TRUE(waitForClosed(3));
    // Only our own sign-out showed 12110; endings started by a server did not.
    EXPECT_EQ(messages.codes().count(12110), 1);
}

TEST_F(DispatchFixture, ReplyOfNoKnownKindIsKeptInTheLogWithItsSecretsMasked) {
    startServers({server()});
    login();
    messages.clear();
    // A command of no known kind. Its key joins the command with its type, giving "mystery#5".
    push(R"({"cmd":"mystery","type":5,"status":0,"session":"abc123","password":"hunter2","note":"kept"})");
    ASSERT_TRUE(waitForKey(1, "mystery#5"));
    EXPECT_TRUE(messages.shown.isEmpty());
    const QByteArray log = zmsgLog();
    // The session and password values become "***"; the other fields and their order are kept.
    EXPECT_EQ(log, R"({"cmd":"mystery","type":5,"status":0,"session":"***","password":"***","note":"kept"})");
    // A later one replaces it.
    push(R"({"cmd":"other","type":1,"status":0})");
    ASSERT_TRUE(waitForKey(1, "other#1"));
    // The log holds only the latest such reply; each one replaces the one before.
    EXPECT_EQ(zmsgLog(), R"({"cmd":"other","type":1,"status":0})");
}
