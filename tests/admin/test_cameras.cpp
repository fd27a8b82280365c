// The camera object, the camera editor and the camera list against simulated servers.

#include <QJsonArray>

#include "admin/cameras/cameraeditor.h"
#include "admin/cameras/cameralist.h"
#include "tests/admin/requestfixture.h"

using namespace vsc;
using namespace vsc::admin;
using namespace vsc::test;

namespace {

// Two simulated servers; a camera row is keyed by the pair (server address, short name).
const QString kIp1 = QStringLiteral("127.0.0.1");
const QString kIp2 = QStringLiteral("127.0.0.2");

QJsonArray cameras(const QString& prefix) {
    QJsonArray a;
    for (int i = 1; i <= 3; ++i)
        a.append(QJsonObject{{"shortName", prefix + QString::number(i)},
                             {"displayName", QStringLiteral("دوربین %1").arg(i)},
                             {"address", QStringLiteral("10.0.0.%1").arg(i)},
                             {"urlPath", "/video"},
                             {"urlCamNo", "1"},
                             {"cameraType", 4},
                             {"enabled", true},
                             {"active", 1}});
    return a;
}

// Each test starts with both servers logged in: kIp1 holding cam1 to cam3 and kIp2 holding door1
// to door3.
class CamerasTest : public RequestFixture {
protected:
    void SetUp() override {
        RequestFixture::SetUp();
        sim::SimServerSpec a = server(kIp1);
        a.cameras = cameras("cam");
        sim::SimServerSpec b = server(kIp2);
        b.cameras = cameras("door");
        startServers({a, b});
        login(0);
        login(1);
        messages.clear();  // what the logins showed
    }
    ClientDataSet& cams() { return dm.CDSCamsInfo; }
    // One "address/shortName" entry per record forEachRecord visits, in its order, so a list's
    // filter shows in the result.
    QStringList shownNames() {
        QStringList out;
        cams().forEachRecord([&](const RecordView& r) {
            out << r.fieldByName("srvr_ip").asString() + "/" + r.fieldByName("shortName").asString();
        });
        return out;
    }
};

}  // namespace

// The JSON text has its keys in alphabetical order, srvr_ip goes out as "server", the quote in the
// password is escaped and unset strings are empty.
TEST(CameraJson, MembersInOrderAndTypes) {
    CameraRecord r;
    r.srvr_ip = "10.1.1.1";
    r.address = "192.168.1.9";
    r.displayName = QStringLiteral("درب شمالی كي");  // Arabic Kaf and Yeh become Persian
    r.enabled = true;
    r.password = "p\"w";
    r.urlPath = "/cgi";
    r.urlCamNo = "1";
    r.cameraType = 2;
    // The expected name is built from the normalized text's UTF-8 bytes passed through
    // codepage::toUnicode, the same conversion the packed bytes are checked against.
    const QByteArray name = QStringLiteral("درب شمالی کی").toUtf8();
    const QString expected = QStringLiteral(R"({"address":"192.168.1.9","cameraType":2,"displayName":")") +
                             codepage::toUnicode(name) +
                             QStringLiteral(R"(","enabled":true,"hidden":false,"password":"p\"w","server":"10.1.1.1",)"
                                            R"("shortName":"","urlCamNo":"1","urlPath":"/cgi","username":""})");
    EXPECT_EQ(CameraJsonText(r), expected);
    // Packed as the protocol packs contents; its bytes carry the name as UTF-8.
    const QByteArray bytes = UnpackContent(BuildCameraJson(r));
    EXPECT_EQ(bytes, codepage::fromUnicode(expected));
    EXPECT_TRUE(bytes.contains(name));
    // An empty record: false, 0 and empty strings.
    EXPECT_EQ(CameraJsonText(CameraRecord()),
              R"({"address":"","cameraType":0,"displayName":"","enabled":false,"hidden":false,"password":"",)"
              R"("server":"","shortName":"","urlCamNo":"","urlPath":"","username":""})");
}

TEST(CameraJson, TypeItems) {
    // CameraTypeItem gives the combo item for a type and kCameraTypes maps the item back; a type
    // with no item, such as 99, falls to item 0.
    EXPECT_EQ(kCameraTypes[CameraTypeItem(4)], 4);
    EXPECT_EQ(kCameraTypes[1], 0);  // "Desktop"
    EXPECT_EQ(kCameraTypes[2], 2);  // "USB"
    EXPECT_EQ(CameraTypeItem(99), 0);
}

TEST_F(CamerasTest, NewCameraRefusedUntilRequiredFieldsThenAdded) {
    CameraEditor editor(cams());
    editor.sIP = kIp1;
    editor.GoInsertMode();
    EXPECT_EQ(editor.title(), QStringLiteral("ایجاد دوربین جدید"));
    editor.record().address = "10.9.9.9";
    // Both an address and a URL path are needed; with only the address the save is refused before
    // any question is asked.
    EXPECT_EQ(editor.Save(*oics), CameraEditor::Result::Refused);  // the URL path is missing
    EXPECT_EQ(messages.codes(), QList<int>{kMsgCameraFieldsMissing});
    messages.clear();
    editor.record().urlPath = "/h264";
    messages.answer(kAnswerNo);
    EXPECT_EQ(editor.Save(*oics), CameraEditor::Result::Declined);
    EXPECT_FALSE(cams().findKey({kIp1, ""}));  // nothing stored when declined

    host.clearFrames();
    messages.answer(kAnswerYes);
    ASSERT_EQ(editor.Save(*oics), CameraEditor::Result::Sent);
    // One question per save: the declined save asked once and this one once more.
    EXPECT_EQ(messages.codes(), (QList<int>{kMsgCameraAddAsk, kMsgCameraAddAsk}));
    // Server 1 here is kIp1; the content sent is read back from the recorded request.
    ASSERT_TRUE(waitForKey(1, "cameraAdd#1"));
    const QJsonObject sent = QJsonDocument::fromJson(contentOf(lastRequest("cameraAdd"))).object();
    EXPECT_EQ(sent.value("cameraType").toInt(), 4);
    EXPECT_EQ(sent.value("enabled").toBool(), true);
    EXPECT_EQ(sent.value("hidden").toBool(), false);
    EXPECT_EQ(sent.value("urlCamNo").toString(), "1");
    EXPECT_EQ(sent.value("server").toString(), kIp1);
    EXPECT_EQ(sent.value("shortName").toString(), "");
    // The new camera lands at index 3 after cam1 to cam3, and only on the server the editor named.
    EXPECT_EQ(host.server(0)->findCamera("cam4"), 3);  // the server named it
    EXPECT_EQ(host.server(1)->findCamera("cam4"), -1);
    // The row waits under (server, "") until the next list.
    EXPECT_TRUE(cams().findKey({kIp1, ""}));
}

TEST_F(CamerasTest, TypesSentAsChosen) {
    // Items 1 and 2 must go out as types 0 and 2, taken from kCameraTypes, not as the item
    // numbers.
    for (int item : {1, 2}) {
        CameraEditor editor(cams());
        editor.sIP = kIp2;
        editor.GoInsertMode();
        editor.record().address = "10.9.9." + QString::number(item);
        editor.record().urlPath = "/v";
        editor.record().cameraType = kCameraTypes[item];
        messages.answer(kAnswerYes);
        // The count before the save lets each pass wait for its own request rather than the
        // previous one.
        const int before = seen(2, "cameraAdd#1");
        ASSERT_EQ(editor.Save(*oics), CameraEditor::Result::Sent);
        ASSERT_TRUE(waitForKey(2, "cameraAdd#1", before + 1));
        EXPECT_EQ(QJsonDocument::fromJson(contentOf(lastRequest("cameraAdd", 1))).object().value("cameraType").toInt(),
                  item == 1 ? 0 : 2);
    }
}

TEST_F(CamerasTest, EditorKeepsItsOwnCameraWhileTheTableMoves) {
    CameraEditor editor(cams());
    editor.sIP = kIp1;
    ASSERT_TRUE(editor.Load("cam2"));
    EXPECT_EQ(editor.title(), QStringLiteral("مشروح خصایص دوربین"));
    editor.record().displayName = QStringLiteral("راهرو");
    // Another window moves the shared current row meanwhile.
    ASSERT_TRUE(cams().findKey({kIp2, "door3"}));
    messages.answer(kAnswerYes);
    ASSERT_EQ(editor.Save(*oics), CameraEditor::Result::Sent);
    ASSERT_TRUE(waitForKey(1, "cameraModify#1"));
    const QJsonObject req = lastRequest("cameraModify");
    // "on" names the camera being modified: the editor's cam2, not the row made current above.
    EXPECT_EQ(req.value("on").toString(), "cam2");
    EXPECT_EQ(QJsonDocument::fromJson(contentOf(req)).object().value("displayName").toString(),
              QStringLiteral("راهرو"));
    ASSERT_TRUE(cams().findKey({kIp1, "cam2"}));
    EXPECT_EQ(cams().fieldByName("displayName").asString(), QStringLiteral("راهرو"));
    // The other camera keeps its generated display name.
    ASSERT_TRUE(cams().findKey({kIp2, "door3"}));
    EXPECT_EQ(cams().fieldByName("displayName").asString(), QStringLiteral("دوربین 3"));

    // Delete asks twice and names the editor's camera, not the current row.
    CameraEditor del(cams());
    del.sIP = kIp1;
    ASSERT_TRUE(del.Load("cam3"));
    ASSERT_TRUE(cams().findKey({kIp2, "door1"}));
    // Answers are taken in order: yes to the first question, no to the second, so nothing is sent.
    messages.answer(kAnswerYes);
    messages.answer(kAnswerNo);
    EXPECT_EQ(del.Delete(*oics), CameraEditor::Result::Declined);
    messages.answer(kAnswerYes);
    messages.answer(kAnswerYes);
    ASSERT_EQ(del.Delete(*oics), CameraEditor::Result::Sent);
    ASSERT_TRUE(waitForKey(1, "cameraDelete#1"));
    EXPECT_EQ(lastRequest("cameraDelete").value("on").toString(), "cam3");
    // Only cam3 on the first server goes; door1, current at the time, stays.
    EXPECT_EQ(host.server(0)->findCamera("cam3"), -1);
    EXPECT_NE(host.server(1)->findCamera("door1"), -1);
}

TEST_F(CamerasTest, NewCameraEditorLeavesNoRowAndHasNothingToDelete) {
    // Rows are counted before the editor exists; the editor is destroyed at the end of the inner
    // scope, before the second count.
    const int rows = [&] { int n = 0; cams().forEachRecord([&](const RecordView&) { ++n; }); return n; }();
    {
        CameraEditor editor(cams());
        editor.sIP = kIp1;
        editor.GoInsertMode();
        // A camera not yet saved has nothing to delete: the result is NoCamera and no message is
        // shown.
        EXPECT_EQ(editor.Delete(*oics), CameraEditor::Result::NoCamera);
    }
    int after = 0;
    cams().forEachRecord([&](const RecordView&) { ++after; });
    EXPECT_EQ(after, rows);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(CamerasTest, RequestToADisconnectedServerKeepsTheEditorOpen) {
    CameraEditor editor(cams());
    editor.sIP = kIp1;
    ASSERT_TRUE(editor.Load("cam1"));
    // Slot 1 is the link to kIp1; once it is closed the save answers NotSent even though the
    // question was answered yes.
    oics->ShutdownSlot(1);
    ASSERT_TRUE(waitForClosed(1));
    messages.answer(kAnswerYes);
    EXPECT_EQ(editor.Save(*oics), CameraEditor::Result::NotSent);
}

TEST_F(CamerasTest, ListStaysOnItsServerThroughRefreshesAndEdits) {
    // The list shows only kIp1's cameras.
    CameraList list(cams(), kIp1);
    list.applyFilter();
    EXPECT_EQ(shownNames(), (QStringList{"127.0.0.1/cam1", "127.0.0.1/cam2", "127.0.0.1/cam3"}));

    // Search: only an exact unique name shows a row.
    list.setSearchText("cam");
    // A prefix matches nothing, and door1 exists only on the other server.
    EXPECT_TRUE(shownNames().isEmpty());
    list.setSearchText("door1");
    EXPECT_TRUE(shownNames().isEmpty());
    list.setSearchText("cam2");
    EXPECT_EQ(shownNames(), QStringList{"127.0.0.1/cam2"});
    // Empty search text brings back the server's full list; locate then finds only cameras of that
    // server.
    list.setSearchText("");
    EXPECT_TRUE(list.locate("cam3"));
    EXPECT_EQ(cams().fieldByName("shortName").asString(), "cam3");
    EXPECT_FALSE(list.locate("door3"));

    // A new camera, then the refresh of both servers' lists.
    CameraEditor editor(cams());
    editor.sIP = kIp1;
    editor.GoInsertMode();
    editor.record().address = "10.0.0.50";
    editor.record().urlPath = "/v";
    messages.answer(kAnswerYes);
    ASSERT_EQ(editor.Save(*oics), CameraEditor::Result::Sent);
    ASSERT_TRUE(waitForKey(1, "cameraAdd#1"));
    ASSERT_TRUE(list.refresh(*oics));
    ASSERT_TRUE(oics->SendListOfCamsMsg(kIp2));
    // Waiting for a count of 2 on each server includes the list request just sent to it.
    ASSERT_TRUE(waitForKey(1, "cameras#1", 2));
    ASSERT_TRUE(waitForKey(2, "cameras#1", 2));
    // Processing events lets the list replies reach the table before it is read.
    QCoreApplication::processEvents();
    // After the refresh the list is still limited to kIp1: cam4, now named by the server, joins
    // its rows and no door camera appears.
    EXPECT_TRUE(list.isRestricted());
    EXPECT_EQ(shownNames(),
              (QStringList{"127.0.0.1/cam1", "127.0.0.1/cam2", "127.0.0.1/cam3", "127.0.0.1/cam4"}));
}
