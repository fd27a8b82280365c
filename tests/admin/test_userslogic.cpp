// Users of a server: the users list into CDSUsersInfo, the user content byte for
// byte, the filters and the editor's rules.

#include <gtest/gtest.h>

#include "admin/users/userslogic.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"

using namespace vsc;
using namespace vsc::admin;

namespace {

// Byte text of UTF-8 JSON as it arrives (one code-page character per byte).
QByteArray utf8(const char* s) { return QByteArray(s); }

// dm is declared before users, so the reference binds to an already-built data module.
class UsersLogic : public ::testing::Test {
protected:
    Tdmvsc dm;
    ClientDataSet& users = dm.CDSUsersInfo;

    QString field(const char* f) { return users.fieldByName(QString::fromLatin1(f)).asString(); }
    // Walks from the first row to eof, so the cursor is left at the end. Each call collects the
    // usernames of the rows the walk reaches.
    QStringList names() {
        QStringList out;
        for (users.first(); !users.eof(); users.next()) out << field("username");
        return out;
    }
};

// Three entries: a fully filled "ali", a Persian administrator with few members, and a second
// "ali" that must be dropped as a repeat.
const char* kList = R"([
 {"username":"ali","displayName":"علی","status":"blocked","enabled":false,"home":"/h/ali",
  "meta":{"tag":"x","n":[1,2],"d":{"k":"ی"}},
  "perms":{"admin":false,"clips":false,"lanOnly":true,"ptz":false,"push":true,"rAudio":true},
  "connection":{"running":true,"from":"10.0.0.9","hostname":"pc9","mac":"AA:BB","time":"20240101-100000","version":"1.2"},
  "blimit":{"enabled":true,"quality":20,"stream":2},"groups":{"enabled":true,"list":"g1,g2"},
  "schedule":{"enabled":true,"list":"mon"},"sound":{"enabled":true,"path":"/s.wav"},
  "tlimit":{"enabled":true,"conn":30,"total":600},
  "security":{"cookie":{"enabled":"enabled"},"expiration":{"enabled":"disabled"},"idleTime":{"enabled":"default"}}},
 {"username":"مدیر","displayName":"مدیر کل","status":"active","perms":{"admin":true}},
 {"username":"ali","displayName":"again"}
])";

TEST_F(UsersLogic, AddUserListReplacesOnlyTheServersRowsAndReadsEveryMember) {
    users.append();
    users.fieldByName("srvr_ip").setValue("10.0.0.2");
    users.fieldByName("username").setValue("other");
    users.post();
    users.append();
    users.fieldByName("srvr_ip").setValue("10.0.0.1");
    users.fieldByName("username").setValue("gone");
    users.post();

    // Afterwards only this server's rows are visited: the stale "gone" row is replaced and "other"
    // is not listed until the filter is cleared.
    ASSERT_TRUE(AddUserList(users, "10.0.0.1", utf8(kList)));
    EXPECT_EQ(names(), (QStringList{"ali", "مدیر"}));  // the repeated name is skipped
    ASSERT_TRUE(users.findKey({"10.0.0.1", "ali"}));
    // Booleans read back as "True"/"False" and numbers as their text. s_sign is empty because the
    // list has no signIns member.
    const struct {
        const char* field;
        const char* value;
    } expected[] = {
        {"displayName", "علی"}, {"status", "blocked"}, {"enabled", "False"}, {"home", "/h/ali"},
        {"p_admn", "False"}, {"p_clip", "False"}, {"p_lano", "True"}, {"p_ptzs", "False"}, {"p_push", "True"},
        {"p_audo", "True"}, {"c_runs", "True"}, {"c_from", "10.0.0.9"}, {"c_host", "pc9"}, {"c_maca", "AA:BB"},
        {"c_time", "20240101-100000"}, {"c_vers", "1.2"}, {"b_limt", "True"}, {"b_qual", "20"}, {"b_strm", "2"},
        {"g_enbl", "True"}, {"g_list", "g1,g2"}, {"d_enbl", "True"}, {"d_conf", "mon"}, {"n_enbl", "True"},
        {"n_path", "/s.wav"}, {"l_enbl", "True"}, {"l_conn", "30"}, {"l_totl", "600"}, {"s_coki", "enabled"},
        {"s_expi", "disabled"}, {"s_idle", "default"}, {"s_sign", ""},
    };
    for (const auto& e : expected) EXPECT_EQ(field(e.field), QString::fromUtf8(e.value)) << e.field;

    // The other server's row stays; an empty list empties only this server.
    users.clearFilter();
    EXPECT_TRUE(users.findKey({"10.0.0.2", "other"}));
    // An empty list leaves no rows for 10.0.0.1. Once the filter is cleared, only the other
    // server's row remains.
    ASSERT_TRUE(AddUserList(users, "10.0.0.1", "[]"));
    EXPECT_TRUE(users.isEmpty());
    users.clearFilter();
    EXPECT_EQ(users.recordCount(), 1);
    // Not a list: nothing changes.
    EXPECT_FALSE(AddUserList(users, "10.0.0.2", "{\"x\":1}"));
    users.clearFilter();
    EXPECT_EQ(users.recordCount(), 1);
}

struct ContentCase {
    const char* name;
    bool newUser;
    // Members appear in sorted key order, and the list's "schedule.list" is sent as
    // "schedule.config".
    const char* expected;  // UTF-8 JSON as sent
};

TEST_F(UsersLogic, UserContentByteForByte) {
    ASSERT_TRUE(AddUserList(users, "10.0.0.1", utf8(kList)));
    // Edited users keep the server's clips, ptz, security, home and meta. New users get clips and
    // ptz true, every security choice "default", an empty home and {}. signIns is always sent as
    // "default".
    const ContentCase cases[] = {
        // An edited user keeps the server's clips, PTZ, security choices, home and meta.
        {"ali", false,
         R"({"blimit":{"enabled":true,"quality":20,"stream":2},"displayName":"علی","enabled":false,)"
         R"("groups":{"enabled":true,"list":"g1,g2"},"home":"/h/ali","meta":{"tag":"x","n":[1,2],"d":{"k":"ی"}},)"
         R"("perms":{"admin":false,"clips":false,"lanOnly":true,"ptz":false,"push":true,"rAudio":true},)"
         R"("schedule":{"config":"mon","enabled":true},"security":{"cookie":{"enabled":"enabled"},)"
         R"("expiration":{"enabled":"disabled"},"idleTime":{"enabled":"default"},"signIns":{"enabled":"default"}},)"
         R"("sound":{"enabled":true,"path":"/s.wav"},"status":"blocked","tlimit":{"conn":30,"enabled":true,"total":600},)"
         R"("username":"ali"})"},
        // The same row sent as a new user gets the fixed defaults.
        {"ali", true,
         R"({"blimit":{"enabled":true,"quality":20,"stream":2},"displayName":"علی","enabled":false,)"
         R"("groups":{"enabled":true,"list":"g1,g2"},"home":"","meta":{},)"
         R"("perms":{"admin":false,"clips":true,"lanOnly":true,"ptz":true,"push":true,"rAudio":true},)"
         R"("schedule":{"config":"mon","enabled":true},"security":{"cookie":{"enabled":"default"},)"
         R"("expiration":{"enabled":"default"},"idleTime":{"enabled":"default"},"signIns":{"enabled":"default"}},)"
         R"("sound":{"enabled":true,"path":"/s.wav"},"status":"blocked","tlimit":{"conn":30,"enabled":true,"total":600},)"
         R"("username":"ali"})"},
        // A Persian administrator: names as server text (Arabic Yeh normalised).
        {"مدير", false,
         R"({"blimit":{"enabled":false,"quality":0,"stream":0},"displayName":"مدیر کل","enabled":true,)"
         R"("groups":{"enabled":false,"list":""},"home":"","meta":{},)"
         R"("perms":{"admin":true,"clips":false,"lanOnly":false,"ptz":false,"push":false,"rAudio":false},)"
         R"("schedule":{"config":"","enabled":false},"security":{"cookie":{"enabled":"default"},)"
         R"("expiration":{"enabled":"default"},"idleTime":{"enabled":"default"},"signIns":{"enabled":"default"}},)"
         R"("sound":{"enabled":false,"path":""},"status":"active","tlimit":{"conn":0,"enabled":false,"total":0},)"
         R"("username":"مدیر"})"},
    };
    for (const ContentCase& c : cases) {
        SCOPED_TRACE(c.expected);
        // The row is looked up under the Persian-Yeh spelling. UserContentText still gets the
        // Arabic-Yeh name, and the sent username comes out in the Persian spelling.
        ASSERT_TRUE(users.findKey({"10.0.0.1", QString::fromUtf8(c.name) == QStringLiteral("مدير")
                                                   ? QStringLiteral("مدیر")
                                                   : QString::fromUtf8(c.name)}));
        const QString text = UserContentText(users, QString::fromUtf8(c.name), c.newUser);
        // Both routes must give the same bytes: the text converted to the code page, and the
        // packed content unpacked again.
        EXPECT_EQ(codepage::fromUnicode(text), QByteArray(c.expected));
        EXPECT_EQ(UnpackContent(BuildUserContent(users, QString::fromUtf8(c.name), c.newUser)), QByteArray(c.expected));
    }
}

// The row is appended but never posted, as the editor leaves it, and UserContentText must read it
// in that state. Unset members take the new-user defaults: enabled true, clips and ptz true,
// everything else false, 0 or "".
TEST_F(UsersLogic, ANewUserRowAsTheEditorMakesIt) {
    users.append();
    users.fieldByName("srvr_ip").setValue("10.0.0.1");
    users.fieldByName("username").setValue("reza");
    users.fieldByName("displayName").setValue("رضا");
    users.fieldByName("status").setValue("active");
    users.fieldByName("b_qual").setValue(50);
    EXPECT_EQ(codepage::fromUnicode(UserContentText(users, "reza", true)),
              QByteArray(R"({"blimit":{"enabled":false,"quality":50,"stream":0},"displayName":"رضا","enabled":true,)"
                         R"("groups":{"enabled":false,"list":""},"home":"","meta":{},)"
                         R"("perms":{"admin":false,"clips":true,"lanOnly":false,"ptz":true,"push":false,"rAudio":false},)"
                         R"("schedule":{"config":"","enabled":false},"security":{"cookie":{"enabled":"default"},)"
                         R"("expiration":{"enabled":"default"},"idleTime":{"enabled":"default"},"signIns":{"enabled":"default"}},)"
                         R"("sound":{"enabled":false,"path":""},"status":"active","tlimit":{"conn":0,"enabled":false,"total":0},)"
                         R"("username":"reza"})"));
}

TEST_F(UsersLogic, FiltersAndExactSearch) {
    ASSERT_TRUE(AddUserList(users, "10.0.0.1", utf8(kList)));
    const struct {
        UserFilter filter;
        QStringList shown;
    } filters[] = {{UserFilter::Normal, {"ali"}}, {UserFilter::Admin, {"مدیر"}}, {UserFilter::All, {"ali", "مدیر"}}};
    for (const auto& f : filters) {
        ApplyUserFilter(users, "10.0.0.1", f.filter);
        EXPECT_EQ(names(), f.shown);
    }
    ApplyUserSearch(users, "10.0.0.1", "ali");
    EXPECT_EQ(names(), QStringList{"ali"});
    ApplyUserSearch(users, "10.0.0.1", "al");
    EXPECT_TRUE(names().isEmpty());
    ApplyUserSearch(users, "10.0.0.2", "ali");
    EXPECT_TRUE(names().isEmpty());
}

TEST(UserEditorRules, ByRootAdminStatusAndConnection) {
    const struct {
        bool root, admin;
        const char* status;
        bool running;
        bool pages, strip, suspend, activate, disconnect;
    } cases[] = {
        {false, true, "active", true, false, false, true, false, true},
        {false, false, "active", false, true, true, true, false, false},
        {false, false, "suspended", true, true, true, false, true, true},
        {false, false, "blocked", false, true, true, false, false, false},
        {true, true, "blocked", false, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        const UserEditorState s = EditorState(c.root, c.admin, QString::fromLatin1(c.status), c.running);
        EXPECT_EQ(s.pagesEnabled, c.pages) << c.status;
        EXPECT_EQ(s.buttonStripVisible, c.strip);
        EXPECT_EQ(s.suspendEnabled, c.suspend);
        EXPECT_EQ(s.activateEnabled, c.activate);
        EXPECT_EQ(s.disconnectEnabled, c.disconnect);
    }
}

// A first user with its own meta shows that "u" is sent only what its own entry held.
TEST_F(UsersLogic, TheMetaMemberGoesBackAsTheServerSentIt) {
    // Members in the server's order, numbers beyond a double's precision, spaces,
    // escapes and brackets inside strings: the same bytes go back. A meta that is not
    // an object, or none, goes back as the empty object.
    const struct {
        const char* meta;  // as the server wrote it; nullptr: no member
        const char* sent;
    } cases[] = {
        {R"({"z":1,"a":2})", R"({"z":1,"a":2})"},
        {R"({"big":9007199254740993,"f":1.50,"e":1E3,"neg":-0})", R"({"big":9007199254740993,"f":1.50,"e":1E3,"neg":-0})"},
        {R"({ "s" : "a\"}]b\\" , "n":[{"x":[]},"ی"] })", R"({ "s" : "a\"}]b\\" , "n":[{"x":[]},"ی"] })"},
        {R"("text")", "{}"},
        {nullptr, "{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        QByteArray list = R"([{"username":"first","meta":{"k":[1]}},{"username":"u","displayName":"d")";
        if (c.meta) list += R"(,"meta":)" + QByteArray(c.meta);
        list += R"(,"status":"active"}])";
        // Each call replaces this server's rows, so every case starts from the freshly parsed
        // list.
        ASSERT_TRUE(AddUserList(users, "10.0.0.1", list));
        ASSERT_TRUE(users.findKey({"10.0.0.1", "u"}));
        const QByteArray sent = codepage::fromUnicode(UserContentText(users, "u", false));
        // meta is checked in place, between home and perms, so its bytes must be passed through
        // unchanged.
        EXPECT_TRUE(sent.contains(R"("home":"","meta":)" + QByteArray(c.sent) + R"(,"perms":)")) << sent.toStdString();
        // A new user never carries one.
        EXPECT_TRUE(codepage::fromUnicode(UserContentText(users, "u", true)).contains(R"("meta":{},)"));
    }
}

TEST(NumberBoxes, ChangedBoxesMustBeUnsignedWholeNumbersWithinTheirRange) {
    const struct {
        const char* text;
        const char* filled;
        // The case's box is the second one; the first always passes. A refusal is therefore
        // reported as index 1, and -1 means none was refused.
        int min, max;  // max < min: no range
        bool refused;
        const char* says;  // a piece of the message
    } cases[] = {
        {"12", "3", 0, -1, false, ""},
        {" 7 ", "3", 0, -1, false, ""},
        {"-4", "3", 0, -1, true, "بدون علامت"},
        {"+4", "3", 0, -1, true, "بدون علامت"},
        {"1.5", "3", 0, -1, true, "بدون علامت"},
        {"", "3", 0, -1, true, "بدون علامت"},
        {"99999999999", "3", 0, -1, true, "بدون علامت"},
        {"25", "8", 1, 20, true, "از 1 تا 20"},
        {"0", "8", 1, 20, true, "از 1 تا 20"},
        {"20", "8", 1, 20, false, ""},
        {"9999", "90", 1, 9999, false, ""},
        // What the server sent goes back as it came while the box is left alone.
        {"25", "25", 1, 20, false, ""},
        {"-1", "-1", 0, -1, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString message;
        const QList<NumberBox> boxes = {{QStringLiteral("اول"), "5", "5", 0, -1},
                                        {QStringLiteral("حداقل کاراکتر"), c.text, c.filled, c.min, c.max}};
        // The message must name the refused box in «» quotes and include the matching piece, such
        // as the range "از 1 تا 20".
        const int refused = FirstRefusedNumberBox(boxes, &message);
        EXPECT_EQ(refused, c.refused ? 1 : -1);
        if (c.refused) {
            EXPECT_TRUE(message.contains(QStringLiteral("«حداقل کاراکتر»"))) << message.toStdString();
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
        }
    }
}

}  // namespace
