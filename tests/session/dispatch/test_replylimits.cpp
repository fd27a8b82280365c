// Replies that bring more rows than one reply may: the camera list, the users list, the
// policy window's lists (black list, failed logins) and an access list each end only
// their own connection, with the reason on the end-of-connection toast, and change
// nothing; a list of exactly the limit is handled as usual.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include "foundation/data/datasetmodel.h"

#include "tests/session/dispatch/dispatchfixture.h"
#include "tests/support/limitsguard.h"

using namespace vsc;
using namespace vsc::test;

namespace {

const QString kTooManyRows = QString::fromUtf8("تعداد ردیفهای پاسخ سرور از حد مجاز بیشتر است");

QByteArray reply(const char* cmd, const char* action, const QJsonValue& content) {
    const QByteArray json = content.isArray() ? QJsonDocument(content.toArray()).toJson(QJsonDocument::Compact)
                                              : QJsonDocument(content.toObject()).toJson(QJsonDocument::Compact);
    QByteArray r = QByteArray(R"({"cmd":")") + cmd + R"(","type":1,"status":0,)";
    if (*action) r += QByteArray(R"("action":")") + action + R"(",)";
    return r + R"("content":")" + PackContent(json) + R"("})";
}

QJsonArray cameras(int n) {
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(QJsonObject{{"shortName", QStringLiteral("c%1").arg(i)}, {"enabled", true}, {"active", 1}});
    return a;
}

QJsonArray users(int n) {
    QJsonArray a;
    for (int i = 0; i < n; ++i) a.append(QJsonObject{{"username", QStringLiteral("u%1").arg(i)}});
    return a;
}

// n entries spread over the four member lists (arrays) or member objects.
QJsonObject fourLists(int n, bool objects) {
    const char* members[] = {"addresses", "hostnames", "macs", "users"};
    QJsonObject o;
    for (int k = 0; k < 4; ++k) {
        QJsonArray a;
        QJsonObject m;
        for (int i = k; i < n; i += 4) {
            const QString name = QStringLiteral("e%1").arg(i);
            a.append(name);
            m.insert(name, i);
        }
        o.insert(QString::fromLatin1(members[k]), objects ? QJsonValue(m) : QJsonValue(a));
    }
    return o;
}

QJsonObject access(int n) {
    QJsonObject a;
    for (int i = 0; i < n; ++i) a.insert(QStringLiteral("c%1").arg(i), QJsonObject{{"view", true}});
    return QJsonObject{{"access", a}};
}

struct ListCase {
    const char* name;
    QByteArray (*make)(int rows);
};

const ListCase kLists[] = {
    {"camera list", [](int n) { return reply("cameras", "", cameras(n)); }},
    {"users list", [](int n) { return reply("users", "", users(n)); }},
    {"black list", [](int n) { return reply("serverInfo", "blackList", fourLists(n, false)); }},
    {"failed logins", [](int n) { return reply("serverInfo", "failedLogins", fourLists(n, true)); }},
    {"access list", [](int n) { return reply("userInfo", "accessList", access(n)); }},
};
constexpr int kCases = int(std::size(kLists));

}  // namespace

TEST(JsonListRows, CountsTheEntriesOfAListOrOfAnObjectsMemberLists) {
    struct Case {
        const char* json;
        qsizetype rows;
    };
    const Case cases[] = {
        {"[]", 0},
        {" [ {\"a\":[1,2,3],\"b\":{\"c\":1}} , {} ,\"x,]\" ] ", 3},
        {R"({"addresses":["a","b"],"hostnames":[],"macs":["m"],"users":{"u1":1,"u2":2},"n":5})", 5},
        {R"({"access":{"cam1":{"view":true},"cam\"2":{"view":false}}})", 2},
        {R"({"perms":{"admin":true},"displayName":"x"})", 1},
        {"not json", 0},
        {"[1,2,3", 3},
    };
    for (const Case& c : cases) EXPECT_EQ(session::JsonListRows(c.json, 100), c.rows) << c.json;
    // Counting stops just past the bound.
    EXPECT_EQ(session::JsonListRows("[1,2,3,4,5,6,7,8]", 3), 4);
}

TEST_F(DispatchFixture, AListOverTheRowLimitEndsOnlyItsConnection) {
    const LimitsGuard rowLimit(Limits{.replyRows = 4});
    QList<sim::SimServerSpec> specs;
    for (int i = 0; i <= kCases; ++i) specs << server(QStringLiteral("127.0.0.%1").arg(i + 1));
    startServers(specs);
    for (int i = 0; i <= kCases; ++i) login(i);
    dispatcher->setUsersWindow(&usersWindow);
    dispatcher->setPolicyWindow(&policyWindow);
    mainState().PrivacyShow = true;
    // Exactly the limit: handled, the connections stay.
    for (int i = 0; i < kCases; ++i) push(kLists[i].make(4), i);
    ASSERT_TRUE(waitFor([&] { return usersWindow.lists.size() == 1 && policyWindow.calls.size() == 2; }));
    ASSERT_TRUE(waitForKey(5, "userInfo#1"));
    ASSERT_TRUE(waitForKey(1, "cameras#1", 2));
    for (int i = 0; i < kCases; ++i) EXPECT_TRUE(oics->isConnected(i + 1)) << kLists[i].name;

    // One row more: each of those connections ends with the reason, and nothing of the
    // list reaches a table or a window.
    for (int i = 0; i < kCases; ++i) push(kLists[i].make(5), i);
    for (int i = 0; i < kCases; ++i) {
        const QString ip = QStringLiteral("127.0.0.%1").arg(i + 1);
        ASSERT_TRUE(waitForClosed(i + 1)) << kLists[i].name;
        ASSERT_TRUE(waitFor([&] {
            for (const auto& t : messages.toasts())
                if (t.code == 12200 && t.src == ip) return true;
            return false;
        }));
        QString extra;
        for (const auto& t : messages.toasts())
            if (t.code == 12200 && t.src == ip) extra = t.extra;
        EXPECT_EQ(extra, "\r\n" + ip + "\r\n" + kTooManyRows) << kLists[i].name;
        EXPECT_TRUE(statesOf(ip).join('|').contains("more than 4 rows")) << statesOf(ip).join('|').toStdString();
    }
    EXPECT_EQ(usersWindow.lists.size(), 1);
    EXPECT_EQ(policyWindow.calls.size(), 2);
    QStringList cams;
    dmvsc().CDSCamsInfo.clearFilter();  // the access list leaves it on its server
    dmvsc().CDSCamsInfo.forEachRecord([&](const RecordView& r) {
        if (r.fieldByName("srvr_ip").asString() == "127.0.0.1") cams << r.fieldByName("shortName").asString();
    });
    EXPECT_EQ(cams, (QStringList{"c0", "c1", "c2", "c3"}));  // the list of four, not the one of five

    // The last server goes on.
    ASSERT_TRUE(oics->SendUsersInfoMsg(QStringLiteral("127.0.0.%1").arg(kCases + 1)));
    ASSERT_TRUE(waitForKey(kCases + 1, "users#1"));
    dispatcher->setUsersWindow(nullptr);
    dispatcher->setPolicyWindow(nullptr);
}

TEST_F(DispatchFixture, ACameraListOfTenThousandIsStoredAndOneMoreIsRefused) {
    startServers({server("127.0.0.1"), server("127.0.0.2")});
    login(0);
    login(1);
    push(reply("cameras", "", cameras(10000)), 0);
    ASSERT_TRUE(waitForKey(1, "cameras#1", 2, 30000));
    dmvsc().CDSCamsInfo.setFilter({{"srvr_ip", "127.0.0.1"}});
    EXPECT_EQ(dmvsc().CDSCamsInfo.recordCount(), 10000);
    dmvsc().CDSCamsInfo.clearFilter();
    EXPECT_TRUE(oics->isConnected(1));

    push(reply("cameras", "", cameras(10001)), 1);
    ASSERT_TRUE(waitForClosed(2, 30000));
    EXPECT_TRUE(statesOf("127.0.0.2").join('|').contains("more than 10000 rows"));
}

TEST_F(DispatchFixture, AGridOverTheCameraTableHearsOfAListOnce) {
    // The cameras window's grid stays open while its refresh brings thousands of
    // cameras: it is reset once per list, not once per camera.
    startServers({server()});
    login();
    DataSetModel grid(&dmvsc().CDSCamsInfo, {});
    QSignalSpy resets(&grid, &QAbstractItemModel::modelReset);
    for (int round = 1; round <= 2; ++round) {  // the second list replaces the first
        push(reply("cameras", "", cameras(500)));
        ASSERT_TRUE(waitForKey(1, "cameras#1", 1 + round));
        EXPECT_EQ(resets.count(), round);
        EXPECT_EQ(grid.rowCount(), 500);
    }
}
