// The side panel's table work: what a login writes, the camera items, the menu rules,
// the status figures and the camera finder.

#include <gtest/gtest.h>

#include "console/sidepanel/sidepanellogic.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"
#include "tests/support/scriptedmessages.h"

using namespace vsc;
using namespace vsc::console;

namespace {

// Each test gets its own Tdmvsc and ScriptedMessages, and SetUp clears the shared state first, so
// values one test leaves behind never reach the next.
class SidePanelLogicTest : public ::testing::Test {
protected:
    void SetUp() override { resetSharedState(); }

    // Only the IP and the user are filled in; the logic functions below find the server row by
    // srvr_ip.
    void addServer(const QString& ip, const QString& user) {
        ClientDataSet& t = dm.CDSServerInfo;
        t.append();
        t.fieldByName("srvr_ip").setValue(ip);
        t.fieldByName("srvr_user").setValue(user);
        t.post();
    }
    // By default a camera is enabled, active (1) and has no pan-tilt-zoom; CameraItemsAndTexts
    // turns each of these off in turn.
    void addCamera(const QString& ip, const QString& shortName, const QString& name, bool enabled = true,
                   int active = 1, bool ptz = false) {
        ClientDataSet& t = dm.CDSCamsInfo;
        t.append();
        t.fieldByName("srvr_ip").setValue(ip);
        t.fieldByName("shortName").setValue(shortName);
        t.fieldByName("displayName").setValue(name);
        t.fieldByName("enabled").setValue(enabled);
        t.fieldByName("active").setValue(active);
        t.fieldByName("z_enabled").setValue(ptz);
        t.post();
    }

    test::ScriptedMessages msgs;
    Tdmvsc dm;
};

TEST_F(SidePanelLogicTest, LoginContentWritesCredentialsAndTheOwnUserRow) {
    // "علی" as the server sends it: UTF-8 bytes, one character per byte.
    const QString ali = QString::fromUtf16(u"\u0639\u0644\u06CC");
    const QByteArray aliBytes = ali.toUtf8();
    // The server row's user holds the UTF-8 bytes read one character per byte, while the users
    // table is expected to be keyed by the real three-letter name (see the findKey below).
    addServer("10.0.0.1", codepage::toUnicode(aliBytes));
    // The password carries é as the two UTF-8 bytes C3 A9, and cams_pass is expected to keep
    // exactly those bytes.
    const QByteArray cont = "{\"username\":\"" + aliBytes + "\",\"password\":\"s3cr\xc3\xa9t\",\"displayName\":\"" +
                            QString::fromUtf16(u"\u0645\u062F\u06CC\u0631").toUtf8() +
                            "\",\"perms\":{\"admin\":true,\"clips\":true,\"lanOnly\":false,\"ptz\":true,"
                            "\"push\":false,\"rAudio\":true}}";
    // The result's admin comes from perms.admin, and serverRow is true because addServer created a
    // row for 10.0.0.1.
    const LoginContent r = StoreLoginContent(dm, "10.0.0.1", cont);
    EXPECT_TRUE(r.valid);
    EXPECT_TRUE(r.admin);
    EXPECT_TRUE(r.serverRow);
    ASSERT_TRUE(dm.CDSServerInfo.findKey({QStringLiteral("10.0.0.1")}));
    EXPECT_EQ(dm.CDSServerInfo.fieldByName("cams_user").asBytes(), aliBytes);
    EXPECT_EQ(dm.CDSServerInfo.fieldByName("cams_pass").asBytes(), QByteArray("s3cr\xc3\xa9t"));
    ASSERT_TRUE(dm.CDSUsersInfo.findKey({QStringLiteral("10.0.0.1"), ali}));
    EXPECT_EQ(dm.CDSUsersInfo.fieldByName("displayName").asString(), QString::fromUtf16(u"\u0645\u062F\u06CC\u0631"));
    // JSON rights map to fields: admin to p_admn, clips to p_clip, ptz to p_ptzs, rAudio to
    // p_audo, lanOnly to p_lano and push to p_push.
    const char* on[] = {"p_admn", "p_clip", "p_ptzs", "p_audo"};
    for (const char* f : on) EXPECT_TRUE(dm.CDSUsersInfo.fieldByName(f).asBoolean()) << f;
    EXPECT_FALSE(dm.CDSUsersInfo.fieldByName("p_lano").asBoolean());
    EXPECT_FALSE(dm.CDSUsersInfo.fieldByName("p_push").asBoolean());

    // A second login edits that row: the rights change, the names stay.
    dm.CDSUsersInfo.edit();
    dm.CDSUsersInfo.fieldByName("displayName").setValue(QStringLiteral("kept"));
    dm.CDSUsersInfo.post();
    // The username here is "x", yet the count stays at 1 and the row keyed by the server's user is
    // the one edited, so the key does not follow the JSON username.
    const LoginContent again = StoreLoginContent(dm, "10.0.0.1", "{\"username\":\"x\",\"perms\":{\"admin\":false}}");
    EXPECT_FALSE(again.admin);
    EXPECT_EQ(dm.CDSUsersInfo.recordCount(), 1);
    ASSERT_TRUE(dm.CDSUsersInfo.findKey({QStringLiteral("10.0.0.1"), ali}));
    EXPECT_EQ(dm.CDSUsersInfo.fieldByName("displayName").asString(), "kept");
    EXPECT_FALSE(dm.CDSUsersInfo.fieldByName("p_admn").asBoolean());
}

TEST_F(SidePanelLogicTest, LoginContentEdgeCases) {
    QString error;
    // Text that is not JSON is invalid and fills the optional error text; a JSON array is rejected
    // too, so only an object is accepted.
    EXPECT_FALSE(StoreLoginContent(dm, "10.0.0.1", "not json", &error).valid);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(StoreLoginContent(dm, "10.0.0.1", "[1,2]").valid);
    // No row for the server: the visible part only.
    const LoginContent r = StoreLoginContent(dm, "10.0.0.9", "{\"perms\":{\"admin\":true}}");
    EXPECT_TRUE(r.valid);
    EXPECT_TRUE(r.admin);
    EXPECT_FALSE(r.serverRow);
    EXPECT_TRUE(dm.CDSUsersInfo.isEmpty());
}

TEST_F(SidePanelLogicTest, PicturesAndMenuRulesByRole) {
    struct Case {
        bool root, admin;
        int picture;
        bool adminGroup, rootGroup;
    };
    // root+admin: everything; root alone: name and policy; admin: users, cameras,
    // reports and camera title; neither: only the entries always on.
    const Case cases[] = {{true, true, kPicRoot, true, true},
                          {true, false, kPicUser, false, true},
                          {false, true, kPicAdmin, true, false},
                          {false, false, kPicUser, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "root " << c.root << " admin " << c.admin);
        // ServerPicture takes (admin, root), the reverse of MenuStatesFor(root, admin); swapping
        // them would break the root-only and admin-only rows.
        EXPECT_EQ(ServerPicture(c.admin, c.root), c.picture);
        const MenuStates m = MenuStatesFor(c.root, c.admin);
        EXPECT_TRUE(m.srvInfo && m.srvPass && m.disconnect && m.camFind);
        EXPECT_EQ(m.srvUsers, c.adminGroup);
        EXPECT_EQ(m.srvCams, c.adminGroup);
        EXPECT_EQ(m.srvReports, c.adminGroup);
        EXPECT_EQ(m.camName, c.adminGroup);
        EXPECT_EQ(m.srvName, c.rootGroup);
        EXPECT_EQ(m.srvPolicy, c.rootGroup);
    }
}

TEST_F(SidePanelLogicTest, CameraItemsAndTexts) {
    addServer("10.0.0.1", "root");
    // Five cameras: cam2 with pan-tilt-zoom, cam1 plain, cam3 disabled, cam4 inactive and camX on
    // another server; only cam1 and cam2 are expected back.
    addCamera("10.0.0.1", "cam2", QStringLiteral("درب"), true, 1, true);
    addCamera("10.0.0.1", "cam1", QStringLiteral("ورودی"));
    addCamera("10.0.0.1", "cam3", "off", false);
    addCamera("10.0.0.1", "cam4", "idle", true, 0);
    addCamera("10.0.0.2", "camX", "other server");
    QList<SideCamera> items;
    ASSERT_TRUE(ServerCameras(dm, "10.0.0.1", &items));
    ASSERT_EQ(items.size(), 2);
    // cam1 comes first although it was added after cam2.
    EXPECT_EQ(items[0].shortName, "cam1");
    EXPECT_EQ(items[0].info, QStringLiteral("ورودی"));
    EXPECT_EQ(items[0].picture, kPicCams);
    EXPECT_EQ(items[1].shortName, "cam2");
    // A pan-tilt-zoom camera's text gets a leading ± and the kPicPtzc picture.
    EXPECT_EQ(items[1].info, QStringLiteral("±درب"));
    EXPECT_EQ(items[1].picture, kPicPtzc);
    // Any filter ServerCameras puts on CDSCamsInfo is gone after it returns.
    EXPECT_FALSE(dm.CDSCamsInfo.isFiltered());
    EXPECT_FALSE(ServerCameras(dm, "10.0.0.2", &items));  // no server row
    EXPECT_TRUE(items.isEmpty());

    EXPECT_EQ(CameraInfoText(dm, "10.0.0.1", "cam2"), QStringLiteral("±درب"));
    EXPECT_EQ(CameraInfoText(dm, "10.0.0.1", "nope"), QString());
    EXPECT_EQ(ItemKeyText("cam1"), "cam1");
}

TEST_F(SidePanelLogicTest, StatusFigures) {
    // 1500000000 / 1048576 is 1430.51, shown as 1430, so the fraction is dropped rather than
    // rounded.
    EXPECT_EQ(RamPanelText(1500000000), "RAM: 1430 Mb");
    EXPECT_EQ(RamPanelText(0), "RAM: 0 Mb");
    EXPECT_EQ(CpuPanelText(12.5), "CPU: 12.50 %");
    // Two decimals, with a thousands separator once the value passes 999.
    EXPECT_EQ(CpuPanelText(1234.567), "CPU: 1,234.57 %");
}

TEST_F(SidePanelLogicTest, CameraFinder) {
    addCamera("10.0.0.2", "c9", "yard");
    addCamera("10.0.0.1", "cam1", QStringLiteral("ورودي"));  // Arabic Yeh
    // FinderTree lists disabled and inactive cameras as well, unlike ServerCameras.
    addCamera("10.0.0.1", "cam3", "off", false, 0);  // listed too
    // The filter set here is expected to be cleared by FinderTree.
    dm.CDSCamsInfo.setFilter(ClientDataSet::FieldValues{{"srvr_ip", "10.0.0.2"}});
    const QList<FinderServer> tree = FinderTree(dm);
    EXPECT_FALSE(dm.CDSCamsInfo.isFiltered());
    ASSERT_EQ(tree.size(), 2);
    EXPECT_EQ(tree[0].ip, "10.0.0.1");
    EXPECT_EQ(tree[0].cameras, QStringList({QStringLiteral("cam1 : ورودي"), "cam3 : off"}));
    EXPECT_EQ(tree[1].cameras, QStringList({"c9 : yard"}));

    const QStringList nodes = {"10.0.0.1", QStringLiteral("cam1 : ورودي"), "cam3 : off", "10.0.0.2", "c9 : yard"};
    // Persian Yeh finds the Arabic one; any case; from the start position on.
    EXPECT_EQ(FinderSearch(nodes, 0, QStringLiteral("ورودی")), 1);
    EXPECT_EQ(FinderSearch(nodes, 0, "YARD"), 4);
    // The start position is inclusive: searching from 2 finds node 2 itself.
    EXPECT_EQ(FinderSearch(nodes, 2, "cam"), 2);
    EXPECT_EQ(FinderSearch(nodes, 0, ""), -1);
    EXPECT_EQ(FinderSearch(nodes, 0, "nothing"), -1);

    QString ip, cn;
    // The path runs from the server node to the camera node; the short name is the text before " :
    // ".
    FinderNodeClick({"10.0.0.1", QStringLiteral("cam1 : ورودي")}, &ip, &cn);
    EXPECT_EQ(ip, "10.0.0.1");
    EXPECT_EQ(cn, "cam1");
    // A path holding only a server node sets both outputs to empty strings.
    FinderNodeClick({"10.0.0.1"}, &ip, &cn);
    EXPECT_EQ(ip, "");
    EXPECT_EQ(cn, "");
}

}  // namespace
