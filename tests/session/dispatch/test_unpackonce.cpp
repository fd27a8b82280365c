// A message's packed content is unpacked once: the traffic log's masking (which looks
// into it for secrets) and the dispatcher (which stores it) share the bytes, and what
// each of them does with it stays as it was.

#include <QJsonDocument>
#include <QJsonObject>

#include "foundation/text/codepage.h"
#include "tests/session/dispatch/dispatchfixture.h"

using namespace vsc;
using namespace vsc::test;

namespace {

const QString kIp = QStringLiteral("127.0.0.1");

QString trafficLog(const session::TForm_Oics& oics) { return oics.MemoLog.join(QLatin1Char('\n')); }

}  // namespace

TEST_F(DispatchFixture, EveryReplyContentIsUnpackedOnceAndStillMaskedAndStored) {
    startServers({server()});
    // The login reply (the user's own record, with its password), the server
    // information and the camera list: three contents, three unpackings.
    const qint64 before = UnpackContentCount();
    login();
    EXPECT_EQ(UnpackContentCount() - before, 3);
    EXPECT_TRUE(console.cont.contains("\"password\""));  // the record reached the console whole
    const QString log = trafficLog(*oics);
    EXPECT_TRUE(log.contains(QStringLiteral("\"content\":\"***\"")));  // ... and not the traffic log
    EXPECT_FALSE(log.contains(QStringLiteral("\"pw\"")));

    struct Case {
        const char* name;
        std::function<void()> ask;
        const char* key;
        std::function<void()> check;
    };
    session::ReplyDispatcher::of(*oics)->setUsersWindow(&usersWindow);
    const std::vector<Case> cases = {
        {"information into the row", [&] { oics->SendServerInfoMsg(kIp, "info"); }, "serverInfo#1",
         [&] {
             ASSERT_TRUE(dmvsc().CDSServerInfo.findKey({kIp}));
             EXPECT_EQ(dmvsc().CDSServerInfo.fieldByName("srvr_name").asString(), server().name);
         }},
        {"information for a window",
         [&] {
             oics->flgShowSrvInfo = true;
             oics->SendServerInfoMsg(kIp, "info");
         },
         "serverInfo#1",
         [&] {
             ASSERT_EQ(infoWindows.windows.size(), 1u);
             EXPECT_EQ(QJsonDocument::fromJson(infoWindows.windows[0]->inJSON).object().value("hostname").toString(),
                       server().hostname);
         }},
        {"users list", [&] { oics->SendUsersInfoMsg(kIp); }, "users#1",
         [&] {
             ASSERT_EQ(usersWindow.lists.size(), 1);
             EXPECT_TRUE(usersWindow.lists[0].inJSON.startsWith('['));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int seenBefore = seen(1, c.key);
        const qint64 count = UnpackContentCount();
        c.ask();
        ASSERT_TRUE(waitForKey(1, c.key, seenBefore + 1));
        EXPECT_EQ(UnpackContentCount() - count, 1);
        c.check();
    }
    session::ReplyDispatcher::of(*oics)->setUsersWindow(nullptr);
}

TEST_F(DispatchFixture, ContentPastTheLimitIsTriedOnceMaskedAndEndsItsConnection) {
    startServers({server()});
    login();
    SetUnpackLimit(4096);
    const QByteArray big(20000, 'x');
    const QByteArray reply = R"({"cmd":"serverInfo","type":1,"status":0,"action":"info","content":")" +
                             PackContent(QByteArray(R"({"address":"127.0.0.1","hostname":")") + big + "\"}") + "\"}";
    const qint64 count = UnpackContentCount();
    push(reply);
    ASSERT_TRUE(waitForClosed(1));
    SetUnpackLimit(0);
    EXPECT_EQ(UnpackContentCount() - count, 1);
    EXPECT_TRUE(trafficLog(*oics).contains(QStringLiteral(R"("action":"info","content":"***")")));
    ASSERT_TRUE(dmvsc().CDSServerInfo.findKey({kIp}));
    EXPECT_NE(dmvsc().CDSServerInfo.fieldByName("srvr_host").asString(), QString::fromLatin1(big));
}
