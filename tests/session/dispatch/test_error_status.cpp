// The error-status table: every status the simulated server can be told to answer
// with, its message (dialog or toast, code, kind, source, extra text) and its side
// effect; statuses of the login with the attempts text.

#include "tests/session/dispatch/dispatchfixture.h"

using namespace vsc;
using namespace vsc::test;
using Shown = ScriptedMessages::Shown;

namespace {

// The address of the single simulated server; every source and sign-out call below is built from
// it.
const QString kIp = QStringLiteral("127.0.0.1");
// The text that leads the attempts part of a refused login's extra text; status 50 outside the
// login must not carry it.
const QString kAttempts = QString::fromUtf16(u"\u062F\u0641\u0639\u0627\u062A \u0645\u062C\u0627\u0632 \u0633\u0639\u06CC:");

// One row of the table: the status the server is told to answer with, and everything the console
// must do in return.
struct StatusCase {
    int status;
    bool signout;  // the server is removed from the side panel first
    Shown::Form form;
    int code;
    int kind;         // toasts
    bool sourceIsIp;  // the source is the address alone (otherwise address#status)
    QString extra;
};

}  // namespace

// For each row, the server answers one users request with that status, and the console's message,
// sign-out call and kept log are checked against the row.
TEST_F(DispatchFixture, EveryErrorStatusShowsItsMessage) {
    const QString ip = kIp;
    const StatusCase cases[] = {
        {10, false, Shown::Toast, 12162, 2, false, {}},
        {11, false, Shown::Toast, 12163, 2, false, {}},
        {12, false, Shown::Toast, 12164, 2, false, {}},
        {13, false, Shown::Toast, 12165, 2, false, {}},
        {50, true, Shown::Toast, 12199, 3, false, "\r\n"},  // no attempts text outside the login
        {51, true, Shown::Toast, 12149, 3, false, {}},
        {55, false, Shown::Toast, 12159, 3, false, ip},
        {57, false, Shown::Toast, 12158, 3, false, {}},
        {58, false, Shown::Dialog, 12150, 0, false, "#58"},
        {60, false, Shown::Toast, 12192, 2, false, {}},
        {61, false, Shown::Toast, 12193, 2, false, {}},
        {70, true, Shown::Toast, 12143, 3, true, ip},
        {72, true, Shown::Dialog, 12158, 0, false, "\r\n" + ip + "#72"},
        {80, true, Shown::Toast, 12138, 2, false, "\r\n" + ip},
        {81, false, Shown::Toast, 12111, 2, false, {}},
        {83, true, Shown::Dialog, 12148, 0, false, "#83"},
        {84, false, Shown::Toast, 12145, 2, false, {}},
        {300, false, Shown::Toast, 12151, 2, false, {}},
        {301, false, Shown::Toast, 12152, 3, false, {}},
        {302, false, Shown::Toast, 12153, 3, false, {}},
        {305, false, Shown::Toast, 12154, 2, false, {}},
        {306, false, Shown::Toast, 12155, 3, false, {}},
        {320, false, Shown::Toast, 12156, 2, false, {}},
        {999, false, Shown::Toast, 12157, 2, false, "\r\nthe error text"},
        {-4, false, Shown::Toast, 12157, 2, false, "\r\nthe error text"},
    };
    startServers({server()});
    login();
    const QString zmsg = m_dir.filePath("log/__zmsg.log");
    // Holds the number of messages already shown when Signout was called; -1 means no sign-out
    // happened in this case.
    qsizetype shownAtSignout = -1;
    console.hook = [&](const QString& call) {
        if (call.startsWith("Signout")) shownAtSignout = messages.shown.size();
    };
    // The replies handled are never cleared, so the count awaited grows by one per case.
    int n = 0;
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.status);
        // Everything is reset per case so each check sees only this case's message, console calls
        // and log file.
        shownAtSignout = -1;
        messages.clear();
        console.calls.clear();
        QFile::remove(zmsg);
        // The error text is passed for every status, but only the unlisted ones copy it into the
        // message.
        host.server(0)->failWith("users#0", c.status, "the error text");
        ASSERT_TRUE(oics->SendUsersInfoMsg(kIp));
        ASSERT_TRUE(waitForKey(1, "users#1", ++n));
        ASSERT_EQ(messages.shown.size(), 1);
        const Shown& m = messages.shown[0];
        EXPECT_EQ(m.form, c.form);
        EXPECT_EQ(m.code, c.code);
        EXPECT_EQ(m.extra, c.extra);
        if (c.form == Shown::Toast) {
            EXPECT_EQ(m.kind, c.kind);
            EXPECT_EQ(m.src, c.sourceIsIp ? kIp : kIp + "#" + QString::number(c.status));
        }
        EXPECT_EQ(console.calls, c.signout ? QStringList{"Signout " + kIp} : QStringList{});
        if (c.signout) {
            // A count of 0 means the sign-out ran before the message was shown.
            EXPECT_EQ(shownAtSignout, 0);  // removed from the side panel first
        }
        // Only a status the table does not list is kept for inspection.
        oics->replyLog().flush();
        EXPECT_EQ(QFile::exists(zmsg), c.code == 12157);
    }
    // None of them ends the connection on the client's side.
    EXPECT_TRUE(oics->isConnected(1));
    // Status 0 lets the next users reply through, proving the slot still handles ordinary replies.
    host.server(0)->failWith("users#0", 0);
    ASSERT_TRUE(oics->SendUsersInfoMsg(kIp));
    ASSERT_TRUE(waitForKey(1, "users#1", ++n));
    EXPECT_EQ(oics->slot(1).sslJsonin.integer("status"), 0);
}

TEST_F(DispatchFixture, StatusOfOneActionOnlyAndTheLogIsMasked) {
    startServers({server()});
    login();
    // The status applies only to the setBanLimits action of the serverInfo request, so another
    // action of the same request is unaffected.
    host.server(0)->failWith("serverInfo#0/setBanLimits", 999, "no limits today");
    ASSERT_TRUE(oics->SendPrivacySetCommand(kIp, "setBanLimits", PackContent(QByteArray(R"({"user":1})"))));
    ASSERT_TRUE(waitForKey(1, "serverInfo#1", 2));
    // The error's toast is the second of two shown.
    ASSERT_EQ(messages.toasts().size(), 2);
    EXPECT_EQ(messages.toasts()[1].code, 12157);
    EXPECT_EQ(messages.toasts()[1].extra, "\r\nno limits today");
    EXPECT_EQ(zmsgLog(), R"({"cmd":"serverInfo","type":1,"status":999,"error":"no limits today"})");
    // The other actions of the same request are answered.
    ASSERT_TRUE(oics->SendPrivacySetCommand(kIp, "setTimeLimits", PackContent(QByteArray(R"({"current":{}})"))));
    ASSERT_TRUE(waitForKey(1, "serverInfo#1", 3));
    EXPECT_EQ(messages.toasts().last().code, 12160);

    // A secret in an unlisted error is masked in the log.
    push(R"({"cmd":"users","type":1,"status":42,"session":"s3cr3t","error":"x"})");
    ASSERT_TRUE(waitForKey(1, "users#1"));
    EXPECT_EQ(zmsgLog(), R"({"cmd":"users","type":1,"status":42,"session":"***","error":"x"})");
}

// The attachment numbers reappear in the message: user 2 becomes "Us:2", mac 0 becomes "Mc:0",
// address 1 becomes "Ip:1" and hostname 3 becomes "Hs:3".
TEST_F(DispatchFixture, RefusedLoginShowsTheAttemptsLeft) {
    sim::SimServerSpec s = server();
    s.attachment = QJsonObject{{"user", 2}, {"mac", 0}, {"address", 1}, {"hostname", 3}};
    startServers({s});
    // A wrong password makes the login answer with status 50, which the source then carries as
    // "#50".
    ASSERT_TRUE(open(0, "root", "wrong"));
    ASSERT_TRUE(waitForKey(1, "authenticate#1"));
    ASSERT_EQ(messages.shown.size(), 1);
    const Shown& m = messages.shown[0];
    EXPECT_EQ(m.form, Shown::Toast);
    EXPECT_EQ(m.code, 12199);
    EXPECT_EQ(m.kind, 3);
    EXPECT_EQ(m.src, kIp + "#50");
    EXPECT_EQ(m.extra, "\r\n" + kAttempts + "\r\nUs:2 ,Mc:0 ,Ip:1 ,Hs:3");
    EXPECT_EQ(console.calls, QStringList{"Signout " + kIp});
    EXPECT_TRUE(oics->isConnected(1));
    // No login was stored.
    ASSERT_TRUE(dmvsc().CDSServerInfo.findKey({kIp}));
    EXPECT_TRUE(dmvsc().CDSServerInfo.fieldByName("srvr_sess").asString().isEmpty());
}

TEST_F(DispatchFixture, LoginWithAnExpiredPasswordLeavesTheConnectionOpen) {
    sim::SimServerSpec s = server();
    // Only the login request answers with status 80; the same status the table checks for users
    // requests.
    s.faults.statusFor.insert("authenticate#0", 80);
    startServers({s});
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(waitForKey(1, "authenticate#1"));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].code, 12138);
    EXPECT_EQ(messages.shown[0].src, kIp + "#80");
    EXPECT_EQ(messages.shown[0].extra, "\r\n" + kIp);
    EXPECT_EQ(console.calls, QStringList{"Signout " + kIp});
    // The wait gives a late close time to happen before the connection is checked.
    QTest::qWait(200);
    EXPECT_TRUE(oics->isConnected(1));
}

TEST_F(DispatchFixture, HelloWithAnErrorStatusIsNotAnswered) {
    sim::SimServerSpec s = server();
    // The hello itself carries status 58, so the console shows the dialog and never answers the
    // hello.
    s.faults.helloText = R"({"cmd":"acknowledge","type":2,"status":58,"nonce":"00"})";
    startServers({s});
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(waitForKey(1, "acknowledge#2"));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].form, Shown::Dialog);
    EXPECT_EQ(messages.shown[0].code, 12150);
    EXPECT_EQ(messages.shown[0].extra, "#58");
    QTest::qWait(200);
    // No frame from the console reached the server, so no login was sent.
    EXPECT_TRUE(host.framesOf(0).isEmpty());
}
