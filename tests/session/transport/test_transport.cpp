// Connections against the simulated server: TLS, the hello and the login, framing,
// keep-alive, closing, slots and the traffic log.

#include <QCryptographicHash>
#include <QFile>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>

#include "foundation/core/savefile.h"
#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"
#include "session/transport/logindigest.h"
#include "tests/session/transport/sessionfixture.h"
#include "tests/support/limitsguard.h"

using namespace vsc;
using namespace vsc::test;
using session::TForm_Oics;
using sim::SimAction;

namespace {

constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadUser | QFileDevice::WriteUser;
constexpr QFileDevice::Permissions kOwnerFolder = kOwnerFile | QFileDevice::ExeOwner | QFileDevice::ExeUser;

const QByteArray kNul(1, '\0');

QByteArray sha1b64(const QByteArray& b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha1).toBase64(); }

// The login request the console must send for root/pw, byte for byte.
QByteArray expectedLogin(const QByteArray& nonce, const QByteArray& user, const QByteArray& pass) {
    const QByteArray digest = sha1b64(nonce + ':' + user + ':' + sha1b64(pass));
    return R"({"clientVersion":"Halvek SarnelClient","cmd":"authenticate","displayName":")" + user +
           R"(","hostname":"OPS-PC","mac":"AA:BB:CC:DD:EE:01","session":")" + digest +
           R"(","status":"0","type":"0","username":")" + user + R"("})" + kNul;
}

SimAction text(const QByteArray& t) {
    SimAction a;
    a.kind = SimAction::Kind::Text;
    a.bytes = t;
    return a;
}
SimAction frameOfSize(qint64 n) {
    SimAction a;
    a.kind = SimAction::Kind::FrameOfSize;
    a.size = n;
    return a;
}
SimAction raw(const QByteArray& b) {
    SimAction a;
    a.kind = SimAction::Kind::Bytes;
    a.bytes = b;
    return a;
}
SimAction closeAction() {
    SimAction a;
    a.kind = SimAction::Kind::Close;
    return a;
}

}  // namespace

// ---- Login ---------------------------------------------------------------------------

TEST_F(SessionFixture, LoginSendsTheExactDigestAndIsAccepted) {
    startServers({server()});
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(waitForKey(1, "authenticate#1"));
    sim::SimConnection* c = host.server(0)->connections().value(0);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->loggedIn());
    // Frames received: the login with its own NUL, then the line end's NUL.
    const QList<QByteArray> frames = host.framesOf(0);
    ASSERT_GE(frames.size(), 2);
    EXPECT_EQ(frames[0], expectedLogin(c->nonce(), "root", "pw"));
    EXPECT_EQ(frames[1], kNul);
    // The accepted reply is the slot's last parsed message.
    const session::JsonIn& reply = oics->slot(1).sslJsonin;
    EXPECT_EQ(reply.integer("status"), 0);
    EXPECT_EQ(reply.text("address"), "127.0.0.1");
    EXPECT_EQ(reply.decoded("displayName"), server().users[0].displayName);
    EXPECT_EQ(reply.text("session").toLatin1(), c->session());
    // The hello's time (seconds) and time zone were kept.
    EXPECT_NEAR(static_cast<double>(oics->slot(1).dt), QDateTime::currentSecsSinceEpoch(), 5.0);
    EXPECT_EQ(oics->slot(1).lc, 210);
    EXPECT_EQ(statesOf("127.0.0.1"), (QStringList{"Opened", "Connecting", "Connected"}));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(SessionFixture, DigestHashesUtf8UserAndCodePagePassword) {
    // Persian user typed with the Arabic Yeh: the digest hashes the Persian Yeh's UTF-8.
    startServers({server()});
    const QString typed = QString::fromUtf16(u"\u0639\u0644\u064A");
    ASSERT_TRUE(open(0, typed, QStringLiteral("p\u00E9!")));
    ASSERT_TRUE(waitForKey(1, "authenticate#1"));
    sim::SimConnection* c = host.server(0)->connections().value(0);
    const QByteArray user = QString::fromUtf16(u"\u0639\u0644\u06CC").toUtf8();
    EXPECT_EQ(host.framesOf(0).value(0), expectedLogin(c->nonce(), user, codepage::fromUnicode(u"p\u00E9!")));
    EXPECT_EQ(oics->slot(1).sslJsonin.integer("status"), 0);
}

TEST_F(SessionFixture, PersianPasswordDigestHashesTheBestFitBytes) {
    // The password's 8-bit form keeps its letters: the Persian Yeh hashes as the Arabic
    // Yeh (0xED) and Persian digits as ASCII digits, where both used to hash as "?".
    const QString typed = QString::fromUtf8("رمزعلی۱۲");
    const QByteArray bestFit("\xD1\xE3\xD2\xDA\xE1\xED" "12");
    const QByteArray formerly("\xD1\xE3\xD2\xDA\xE1???");
    EXPECT_EQ(session::PassToBase64(typed), sha1b64(bestFit));
    EXPECT_NE(session::PassToBase64(typed), sha1b64(formerly));
    // Another Persian password of the same shape no longer shares its digest.
    EXPECT_NE(session::PassToBase64(typed), session::PassToBase64(QString::fromUtf8("رمزعلی۳۴")));

    // A server that holds the password as typed with the Arabic Yeh and ASCII digits
    // accepts the Persian spelling.
    sim::SimServerSpec s = server();
    s.users[0].password = QString::fromUtf8("رمزعلي12");
    startServers({s});
    ASSERT_TRUE(open(0, "root", typed));
    ASSERT_TRUE(waitForKey(1, "authenticate#1"));
    sim::SimConnection* c = host.server(0)->connections().value(0);
    EXPECT_EQ(host.framesOf(0).value(0), expectedLogin(c->nonce(), "root", bestFit));
    EXPECT_EQ(oics->slot(1).sslJsonin.integer("status"), 0);
}

TEST_F(SessionFixture, WrongPasswordIsRefusedWithAnErrorStatus) {
    startServers({server()});
    ASSERT_TRUE(open(0, "root", "wrong"));
    ASSERT_TRUE(waitForKey(1, "authenticate#1"));
    EXPECT_EQ(oics->slot(1).sslJsonin.integer("status"), 50);
    EXPECT_EQ(oics->slot(1).sslJsonin.object("attachment").integer("user"), 3);
    EXPECT_FALSE(host.server(0)->connections().value(0)->loggedIn());
    EXPECT_TRUE(oics->isConnected(1));  // the client does not close on an error status
}

TEST_F(SessionFixture, PasswordIsCutTo50Characters) {
    sim::SimServerSpec s = server();
    const QString sixty = QString(50, 'a') + QString(10, 'b');
    s.users[0].password = sixty.left(50);
    startServers({s});
    ASSERT_TRUE(open(0, "root", sixty));
    EXPECT_EQ(oics->slot(1).ps, sixty.left(50));
    ASSERT_TRUE(waitForKey(1, "authenticate#1"));
    EXPECT_EQ(oics->slot(1).sslJsonin.integer("status"), 0);
}

TEST_F(SessionFixture, HelloInPiecesWithoutNulIsStillTheHello) {
    sim::SimServerSpec s = server();
    s.faults.helloPieces = {7, 30};
    s.faults.helloPieceDelayMs = 80;
    s.faults.helloWithoutNul = true;
    startServers({s});
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(waitForKey(1, "authenticate#1"));
    EXPECT_EQ(countKey(1, "acknowledge#2"), 1);
    EXPECT_EQ(oics->slot(1).sslJsonin.integer("status"), 0);
}

// ---- Framing --------------------------------------------------------------------------

TEST_F(SessionFixture, RepliesInOneSegmentAndLargeFramesAreHandledInOrder) {
    sim::SimServerSpec s = server();
    s.faults.afterLogin = {text(R"({"cmd":"status","type":1,"status":0,"address":"127.0.0.1"})"), frameOfSize(8191),
                           frameOfSize(8192), frameOfSize(1000000), text(R"({"cmd":"last","type":"x"})")};
    startServers({s});
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(waitForKey(1, "last#x"));
    QStringList keys;
    for (const auto& r : replies) keys << r.key;
    EXPECT_EQ(keys, (QStringList{"acknowledge#2", "authenticate#1", "status#1", "notice#1", "notice#1", "notice#1",
                                 "last#x"}));
    EXPECT_EQ(replies[3].text.size() + 1, 8191);  // NUL included
    EXPECT_EQ(replies[4].text.size() + 1, 8192);
    EXPECT_EQ(replies[5].text.size() + 1, 1000000);
    EXPECT_TRUE(oics->isConnected(1));
}

TEST_F(SessionFixture, OversizedFrameEndsOnlyItsOwnConnection) {
    sim::SimServerSpec big = server("127.0.0.1");
    big.faults.afterLogin = {frameOfSize(session::kMaxFrameBytes + 2)};
    startServers({big, server("127.0.0.2")});
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(open(1));
    ASSERT_TRUE(waitForKey(2, "authenticate#1"));
    ASSERT_TRUE(waitForClosed(1, 30000));
    EXPECT_TRUE(oics->isConnected(2));
    const QStringList states = statesOf("127.0.0.1");
    ASSERT_GE(states.size(), 2);
    EXPECT_EQ(states.last(), "Closed");
    EXPECT_EQ(states[states.size() - 2], "message longer than 16777216 bytes; connection ended");
    EXPECT_EQ(countKey(1, "notice#1"), 0);
    EXPECT_FALSE(statesOf("127.0.0.2").contains("Closed"));
}

TEST_F(SessionFixture, GarbageEndsTheConnectionWithAReason) {
    sim::SimServerSpec s = server();
    s.faults.afterLogin = {text("this is no json"), text(R"({"cmd":"never","type":1})")};
    startServers({s});
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(waitForClosed(1));
    EXPECT_EQ(countKey(1, "authenticate#1"), 1);
    EXPECT_EQ(countKey(1, "never#1"), 0);
    const QStringList states = statesOf("127.0.0.1");
    ASSERT_GE(states.size(), 2);
    EXPECT_TRUE(states[states.size() - 2].startsWith("reply is not a JSON object")) << states.join('|').toStdString();
}

// ---- Closing ---------------------------------------------------------------------------

TEST_F(SessionFixture, DeadServerGivesTheClosedActions) {
    startServers({server()});
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(waitForKey(1, "authenticate#1"));
    ASSERT_TRUE(oics->slot(1).timerEnabled);
    messages.clear();
    host.server(0)->stop();
    ASSERT_TRUE(waitForClosed(1));
    EXPECT_FALSE(oics->slot(1).timerEnabled);
    EXPECT_EQ(callbacks.calls, (QStringList{"Shutdown 127.0.0.1", "Signout 127.0.0.1"}));
    ASSERT_EQ(messages.toasts().size(), 1);
    EXPECT_EQ(messages.toasts()[0].code, 12200);
    EXPECT_EQ(messages.toasts()[0].src, "127.0.0.1");
    // The server's address, then why the connection ended.
    EXPECT_EQ(messages.toasts()[0].extra, QString::fromUtf8("\r\n127.0.0.1\r\nسرور اتصال را بست"));
    EXPECT_EQ(messages.toasts()[0].kind, 1);
    EXPECT_EQ(statesOf("127.0.0.1").last(), "Closed");
    // The last message received is logged once more when the session closes.
    EXPECT_EQ(oics->MemoMain.join(""), codepage::toUnicode(oics->slot(1).RecStream));
}

TEST_F(SessionFixture, RefusedConnectionAndMidFrameCloseEndLikeAnyOther) {
    sim::SimServerSpec s = server("127.0.0.2");
    s.faults.afterLogin = {raw(R"({"cmd":"status","ty)"), closeAction()};
    startServers({s});
    // Nothing listens on port 1 of 127.0.0.3.
    ASSERT_TRUE(openAt("127.0.0.3", 1));
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(waitForClosed(1));
    ASSERT_TRUE(waitForClosed(2));
    EXPECT_EQ(statesOf("127.0.0.3"), (QStringList{"Opened", "Connecting", "Closed"}));
    EXPECT_EQ(countKey(2, "authenticate#1"), 1);
    EXPECT_EQ(countKey(2, "status#1"), 0);  // the cut frame is never handed over
    EXPECT_TRUE(callbacks.calls.contains("Signout 127.0.0.3"));
    EXPECT_TRUE(callbacks.calls.contains("Signout 127.0.0.2"));
    EXPECT_EQ(messages.toasts().size(), 2);
}

TEST_F(SessionFixture, AConnectionEndedForAReasonSaysWhyOnTheToastsLastLine) {
    struct Case {
        const char* address;
        const char* reason;
    };
    const Case cases[] = {
        {"127.0.0.1", "گواهی امنیتی سرور معتبر نیست"},        // a forged certificate
        {"127.0.1.1", "گواهی امنیتی سرور معتبر نیست"},        // a certificate of another address
        {"127.0.0.2", "پاسخ سرور قالب درستی ندارد"},          // a reply that is not JSON
        {"127.0.0.3", "پیام سرور از اندازه مجاز بزرگ تر است"},  // an over-long frame
        {"127.0.0.4", "سرور اتصال را نپذیرفت"},               // our certificate refused
        {"127.0.0.9", "اتصال پذیرفته نشد: سرویسی روی این درگاه پاسخ نمی دهد"},  // nothing listening
    };
    sim::SimServerSpec rogue = server("127.0.0.1");
    rogue.certificate = QStringLiteral("rogue-server");
    sim::SimServerSpec garbage = server("127.0.0.2");
    garbage.faults.afterLogin = {text("this is no json")};
    sim::SimServerSpec big = server("127.0.0.3");
    big.faults.afterLogin = {frameOfSize(session::kMaxFrameBytes + 2)};
    startServers({rogue, server("127.0.1.1"), garbage, big, server("127.0.0.4")});
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(open(i));
    ASSERT_TRUE(open(3));
    // Without the client key the server refuses the handshake.
    ASSERT_TRUE(oics->StartSSLSocket("127.0.0.4", QString::number(host.server(4)->port()), "root", "pw",
                                     pemFile("clients-cert.pem"), pemFile("certified-key.pem"), "not the phrase"));
    ASSERT_TRUE(openAt("127.0.0.9", 1));
    for (int slot = 1; slot <= 6; ++slot) ASSERT_TRUE(waitForClosed(slot, 30000)) << slot;
    ASSERT_TRUE(waitFor([&] { return messages.toasts().size() == 6; }));
    for (const Case& c : cases) {
        const QString address = QString::fromLatin1(c.address);
        bool found = false;
        for (const auto& t : messages.toasts()) {
            if (t.src != address) continue;
            found = true;
            EXPECT_EQ(t.code, 12200);
            EXPECT_EQ(t.extra, "\r\n" + address + "\r\n" + QString::fromUtf8(c.reason)) << c.address;
        }
        EXPECT_TRUE(found) << c.address;
    }
}

TEST_F(SessionFixture, WhateverAHandlerThrowsEndsOnlyThatConnection) {
    // A handler that answers the hello and fails on two kinds of reply, one with an
    // exception of no standard kind.
    struct Throwing : session::ReplyHandler {
        void handleReply(TForm_Oics& s, int slot, const QString& key, const session::JsonIn&, const QString&) override {
            if (key == "acknowledge#2") s.ProcessHello(slot);
            if (key == "boom#1") throw 42;
            if (key == "oom#1") throw std::bad_alloc();
        }
    } handler;
    oics->setReplyHandler(&handler);
    sim::SimServerSpec boom = server("127.0.0.1");
    boom.faults.afterLogin = {text(R"({"cmd":"boom","type":1})")};
    sim::SimServerSpec oom = server("127.0.0.2");
    oom.faults.afterLogin = {text(R"({"cmd":"oom","type":1})")};
    startServers({boom, oom, server("127.0.0.3")});
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(open(i));
    ASSERT_TRUE(waitForClosed(1));
    ASSERT_TRUE(waitForClosed(2));
    ASSERT_TRUE(waitFor([&] { return messages.toasts().size() == 2; }));
    for (const auto& t : messages.toasts())
        EXPECT_EQ(t.extra, "\r\n" + t.src + QString::fromUtf8("\r\nپاسخ سرور پردازش نشد")) << t.src.toStdString();
    ASSERT_TRUE(waitFor([&] { return host.server(2)->connections().value(0) &&
                                     host.server(2)->connections().value(0)->loggedIn(); }));
    EXPECT_TRUE(oics->isConnected(3));
    oics->setReplyHandler(nullptr);
}

TEST_F(SessionFixture, SilentServerGetsNoLogin) {
    sim::SimServerSpec s = server();
    s.faults.silent = true;
    startServers({s});
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(waitFor([&] { return oics->slot(1).sslSocket->isEncrypted(); }));
    QTest::qWait(300);
    EXPECT_TRUE(replies.isEmpty());
    EXPECT_TRUE(host.framesOf(0).isEmpty());
    EXPECT_TRUE(oics->isConnected(1));
}

// ---- The wait for the server's hello -------------------------------------------------

TEST_F(SessionFixture, AConnectionWithoutAHelloWithinTheBoundEndsAsAFailedHandshakeDoes) {
    // Three servers that never get as far as their hello: one whose TCP connect is never
    // answered (its listener's queue is full, so the SYN goes unanswered), a listener
    // that accepts and never speaks (the TLS handshake never finishes) and a server that
    // completes TLS and never sends the hello. Each ends once the bound has passed, as a
    // failed handshake does: toast 12200 with the reason, "Closed" in the state list,
    // the connection closed. A server logged in on another slot keeps its keep-alives
    // through the wait and beyond the bound. Opening a server again reuses its slot and
    // leaves no connection beside the new one.
    mainState().PacketTm = 1;
    const LimitsGuard bound(Limits{.handshakeSeconds = 3});
    sim::SimServerSpec silent = server("127.0.0.3");
    silent.faults.silent = true;
    startServers({server("127.0.0.1"), silent});

    QTcpServer full;  // its queue holds one connection, taken by a filler
    full.setListenBacklogSize(0);
    ASSERT_TRUE(full.listen(QHostAddress(QStringLiteral("127.0.0.4"))));
    full.pauseAccepting();
    QTcpSocket filler;
    filler.connectToHost(QHostAddress(QStringLiteral("127.0.0.4")), full.serverPort());
    ASSERT_TRUE(filler.waitForConnected(5000));

    QTcpServer mute;  // accepts and never writes
    ASSERT_TRUE(mute.listen(QHostAddress(QStringLiteral("127.0.0.2"))));
    QList<QTcpSocket*> accepted;
    QObject::connect(&mute, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* c = mute.nextPendingConnection()) accepted << c;
    });
    const auto openOnMute = [&] {
        int n = 0;
        for (QTcpSocket* c : accepted) n += c->state() == QAbstractSocket::ConnectedState;
        return n;
    };

    ASSERT_TRUE(open(0));
    ASSERT_TRUE(waitForKey(1, "authenticate#1"));
    const auto keepAlives = [&] { return countKey(1, "status#1"); };
    QStringList ended;
    QObject::connect(oics.get(), &TForm_Oics::connectionClosed,
                     [&](int, const QString& address) { ended << address; });

    const int keepAlivesBefore = keepAlives();
    ASSERT_TRUE(openAt("127.0.0.2", mute.serverPort()));
    ASSERT_TRUE(open(1));
    ASSERT_TRUE(openAt("127.0.0.4", full.serverPort()));
    ASSERT_TRUE(waitFor([&] { return ended.size() == 3; }, 30000)) << ended.join(' ').toStdString();
    EXPECT_GE(keepAlives() - keepAlivesBefore, 2) << "the logged-in server's keep-alives stopped";
    EXPECT_TRUE(oics->isConnected(1));

    const QString reason = QString::fromUtf8("سرور در زمان مقرر ارتباط را آغاز نکرد");
    const struct {
        const char* address;
        int slot;
        const char* stage;
    } hanging[] = {{"127.0.0.2", 2, "the TLS handshake did not finish"},
                   {"127.0.0.3", 3, "the server said nothing after the handshake"},
                   {"127.0.0.4", 4, "the TCP connect was not answered"}};
    for (const auto& h : hanging) {
        SCOPED_TRACE(h.address);
        const QString address = QString::fromLatin1(h.address);
        int toasts = 0;
        for (const ScriptedMessages::Shown& t : messages.toasts()) {
            if (t.src != address) continue;
            ++toasts;
            EXPECT_EQ(t.code, 12200);
            EXPECT_EQ(t.extra, "\r\n" + address + "\r\n" + reason);
        }
        EXPECT_EQ(toasts, 1);
        const QStringList states = statesOf(address);
        EXPECT_TRUE(states.contains(
            QStringLiteral("no server hello within 3 s: %1; connection ended").arg(h.stage)))
            << states.join(" | ").toStdString();
        EXPECT_EQ(states.value(states.size() - 1), "Closed");
        EXPECT_EQ(oics->slot(h.slot).sslSocket->state(), QAbstractSocket::UnconnectedState);
        EXPECT_EQ(callbacks.calls.count("Signout " + address), 1);
    }
    // The servers' side of the connections that got that far is closed too.
    EXPECT_TRUE(waitFor([&] { return accepted.size() == 1 && openOnMute() == 0; }));
    EXPECT_TRUE(waitFor([&] { return host.server(1)->connections().isEmpty(); }));

    // The mute listener again, twice: the same slot, one connection at a time (the
    // second open ends the first at once; the second ends after the bound).
    ASSERT_TRUE(openAt("127.0.0.2", mute.serverPort()));
    ASSERT_TRUE(waitFor([&] { return accepted.size() == 2; }));
    ASSERT_TRUE(openAt("127.0.0.2", mute.serverPort()));
    ASSERT_TRUE(waitFor([&] { return accepted.size() == 3; }));
    EXPECT_EQ(oics->slotOfAddress("127.0.0.2"), 2);
    EXPECT_TRUE(waitFor([&] { return openOnMute() == 1; }));
    EXPECT_TRUE(waitFor([&] { return ended.size() == 5 && openOnMute() == 0; }, 30000));
    EXPECT_EQ(ended.mid(3), (QStringList{"127.0.0.2", "127.0.0.2"}));
    EXPECT_TRUE(oics->isConnected(1));
    qDeleteAll(accepted);
}

// ---- Server certificate ------------------------------------------------------------

TEST_F(SessionFixture, UntrustedOrMismatchedServerCertificateEndsTheConnection) {
    sim::SimServerSpec rogue = server("127.0.0.1");
    rogue.certificate = QStringLiteral("rogue-server");
    sim::SimServerSpec elsewhere = server("127.0.1.1");  // the certificate names 127.0.0.1-254 only
    startServers({rogue, elsewhere});
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(open(1));
    ASSERT_TRUE(waitForClosed(1));
    ASSERT_TRUE(waitForClosed(2));
    EXPECT_TRUE(replies.isEmpty());
    EXPECT_TRUE(host.frames().isEmpty());
    for (const char* ip : {"127.0.0.1", "127.0.1.1"}) {
        const QStringList states = statesOf(ip);
        ASSERT_GE(states.size(), 2) << ip;
        EXPECT_EQ(states.last(), "Closed") << ip;
        EXPECT_TRUE(states[states.size() - 2].startsWith("TLS handshake failed: ")) << ip;
    }
    EXPECT_TRUE(statesOf("127.0.1.1").join('|').contains("host name did not match")) << statesOf("127.0.1.1").join('|').toStdString();
}

TEST_F(SessionFixture, WrongKeyPassPhraseIsReportedAndTheServerRefuses) {
    startServers({server()});
    ASSERT_TRUE(oics->StartSSLSocket("127.0.0.1", QString::number(host.server(0)->port()), "root", "pw",
                                     pemFile("clients-cert.pem"), pemFile("certified-key.pem"), "not the phrase"));
    ASSERT_TRUE(waitForClosed(1));
    const QStringList states = statesOf("127.0.0.1");
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.first(), "TLS: client key not readable");
    EXPECT_EQ(states.last(), "Closed");
    EXPECT_TRUE(replies.isEmpty());
    // The right phrase afterwards opens it.
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(waitForKey(1, "authenticate#1"));
}

// ---- Client key ---------------------------------------------------------------------------

TEST_F(SessionFixture, ClientKeyOpensWithThePassPhraseOfTheSetting) {
    ProgramSettings settings(mainState().folder);
    const QString phrase = session::BuildClientKeyPassPhrase(settings);
    EXPECT_EQ(phrase.size(), 20);
    EXPECT_EQ(phrase, Base64EncodeText(session::DefaultClientKeySource()).right(20));
    QFile f(pemFile("certified-key.pem"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pem = f.readAll();
    EXPECT_FALSE(QSslKey(pem, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey, phrase.toLatin1()).isNull());
    settings.setValue(session::kClientKeySourceSetting, QStringLiteral("another text"));
    const QString other = session::BuildClientKeyPassPhrase(settings);
    EXPECT_EQ(other, Base64EncodeText(QStringLiteral("another text")).right(20));
    EXPECT_TRUE(QSslKey(pem, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey, other.toLatin1()).isNull());
}

// ---- Slots ---------------------------------------------------------------------------------

TEST_F(SessionFixture, SlotsAreNumberedFromOneAndKeptOnReopen) {
    startServers({server("127.0.0.1"), server("127.0.0.2")});
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(open(1));
    EXPECT_EQ(oics->slotOfAddress("127.0.0.1"), 1);
    EXPECT_EQ(oics->slotOfAddress("127.0.0.2"), 2);
    EXPECT_EQ(oics->slot(1).sslSocket->objectName(), "sslSock_1");
    EXPECT_EQ(oics->slot(2).sslSocket->objectName(), "sslSock_2");
    EXPECT_EQ(oics->slot(1).sslpTimer->objectName(), "sslTimer1");
    EXPECT_EQ(oics->slot(2).sslpTimer->objectName(), "sslTimer2");
    EXPECT_EQ(oics->slot(2).sslContxt->objectName(), "sslCont_2");
    ASSERT_TRUE(dm.CDSServerInfo.findKey({"127.0.0.2"}));
    EXPECT_EQ(dm.CDSServerInfo.fieldByName("srvr_id").asInteger(), 2);
    ASSERT_TRUE(waitForKey(1, "authenticate#1"));
    ASSERT_TRUE(waitForKey(2, "authenticate#1"));

    // Reopening the first server: same slot, new objects, the old connection ended.
    const QSslSocket* oldSocket = oics->slot(1).sslSocket;
    const QTimer* oldTimer = oics->slot(1).sslpTimer;
    callbacks.calls.clear();
    ASSERT_TRUE(open(0));
    EXPECT_EQ(oics->slotOfAddress("127.0.0.1"), 1);
    EXPECT_NE(oics->slot(1).sslSocket, oldSocket);
    EXPECT_NE(oics->slot(1).sslpTimer, oldTimer);
    EXPECT_EQ(callbacks.calls, (QStringList{"Shutdown 127.0.0.1", "Signout 127.0.0.1"}));
    ASSERT_TRUE(waitForKey(1, "authenticate#1", 2));
    EXPECT_TRUE(oics->isConnected(2));
    EXPECT_EQ(host.server(0)->connections().size(), 1);
}

TEST_F(SessionFixture, AllSlotsInUseRefusesTheNextServer) {
    // Nothing listens there; the slots stay with their servers all the same.
    for (int i = 1; i <= session::kMaxSlots; ++i)
        ASSERT_TRUE(openAt(QStringLiteral("127.0.2.%1").arg(i), 1)) << i;
    messages.clear();
    EXPECT_FALSE(openAt("127.0.3.1", 1));
    EXPECT_EQ(oics->slotOfAddress("127.0.3.1"), 0);
    EXPECT_FALSE(dm.CDSServerInfo.findKey({"127.0.3.1"}));
    EXPECT_EQ(dm.CDSServerInfo.recordCount(), session::kMaxSlots);
    ASSERT_EQ(messages.toasts().size(), 1);
    EXPECT_EQ(messages.toasts()[0].code, 12198);
    EXPECT_TRUE(oics->ListBoxStates.last().startsWith("127.0.3.1  \u00BB  no free connection slot"));
    // A server already holding a slot can still be reopened.
    EXPECT_TRUE(openAt("127.0.2.7", 1));
    EXPECT_EQ(oics->slotOfAddress("127.0.2.7"), 7);
}

// ---- Sending and keep-alive -----------------------------------------------------------

TEST_F(SessionFixture, PacketForAnUnconnectedSocketIsNotSentNorLogged) {
    startServers({server()});
    ASSERT_TRUE(open(0));
    QSslSocket* socket = oics->slot(1).sslSocket;
    ASSERT_NE(socket->state(), QAbstractSocket::ConnectedState);
    const QStringList logBefore = oics->MemoLog;
    EXPECT_FALSE(oics->SendPacket(QStringLiteral("{\"cmd\":\"x\"}"), socket));
    EXPECT_FALSE(oics->SendPacket(QStringLiteral("{\"cmd\":\"x\"}"), nullptr));
    EXPECT_EQ(oics->MemoLog, logBefore);
}

TEST_F(SessionFixture, PacketTimeOfZeroNeverFires) {
    mainState().PacketTm = 0;
    startServers({server()});
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(waitForKey(1, "authenticate#1"));
    EXPECT_TRUE(oics->slot(1).timerEnabled);
    EXPECT_FALSE(oics->slot(1).sslpTimer->isActive());
}

TEST_F(SessionFixture, KeepAliveCarriesTheSessionAndUserOfTheServersRow) {
    mainState().PacketTm = 1;
    startServers({server()});
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(waitForKey(1, "authenticate#1"));
    // The row of the slot, completed as the accepted login stores it.
    ClientDataSet& t = dm.CDSServerInfo;
    ASSERT_TRUE(t.findKey({"127.0.0.1"}));
    EXPECT_EQ(t.fieldByName("srvr_id").asInteger(), 1);
    const session::JsonIn login = oics->slot(1).sslJsonin;
    t.edit();
    t.fieldByName("srvr_sess").setValue(login.text("session"));
    t.fieldByName("srvr_user").setValue(login.text("username"));
    t.post();
    host.clearFrames();
    // The slot's timer sends it.
    ASSERT_TRUE(waitForKey(1, "status#1", 1, 5000));
    const QByteArray session = host.server(0)->connections().value(0)->session();
    ASSERT_GE(host.framesOf(0).size(), 2);
    EXPECT_EQ(host.framesOf(0)[0], R"({"clientVersion":"Halvek SarnelClient","cmd":"status","session":")" + session +
                                       R"(","status":"0","type":"0","username":"root"})" + kNul);
    EXPECT_EQ(host.framesOf(0)[1], kNul);
    EXPECT_EQ(oics->slot(1).sslJsonin.integer("status"), 0);
    EXPECT_EQ(oics->slot(1).sslJsonin.object("cpuinfo").integer("cores"), 8);
}

TEST_F(SessionFixture, KeepAliveBeforeTheLoginAnswer) {
    sim::SimServerSpec s = server();
    s.faults.ignore = {"authenticate#0"};
    startServers({s});
    const auto loginSent = [&](int n) {
        return waitFor([&] {
            int logins = 0;
            for (const QByteArray& f : host.framesOf(0)) logins += f.contains("\"authenticate\"") ? 1 : 0;
            return logins >= n;
        });
    };
    // First connection: the row exists, its session and user still empty.
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(loginSent(1));
    host.clearFrames();
    oics->TimerMainTimer(1);
    ASSERT_TRUE(waitFor([&] { return host.framesOf(0).size() >= 2; }));
    EXPECT_EQ(host.framesOf(0)[0],
              R"({"clientVersion":"Halvek SarnelClient","cmd":"status","session":"","status":"0","type":"0","username":""})" +
                  kNul);
    // A reopen deletes the row until the login is answered: the keep-alive is two NULs.
    ASSERT_TRUE(open(0));
    EXPECT_FALSE(dm.CDSServerInfo.findKey({"127.0.0.1"}));
    ASSERT_TRUE(loginSent(1));
    host.clearFrames();
    oics->TimerMainTimer(1);
    ASSERT_TRUE(waitFor([&] { return host.framesOf(0).size() >= 2; }));
    EXPECT_EQ(host.framesOf(0), (QList<QByteArray>{kNul, kNul}));
    EXPECT_TRUE(oics->isConnected(1));
}

TEST_F(SessionFixture, KeepAliveBytesFollowEveryChangeOfTheirServersRow) {
    startServers({server("127.0.0.1"), server("127.0.0.2")});
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(open(1));
    ASSERT_TRUE(waitForKey(1, "authenticate#1"));
    ASSERT_TRUE(waitForKey(2, "authenticate#1"));
    ClientDataSet& t = dm.CDSServerInfo;
    const auto setRow = [&](const QString& ip, const char* field, const QString& value) {
        ASSERT_TRUE(t.findKey({ip}));
        t.edit();
        t.fieldByName(field).setValue(value);
        t.post();
    };
    const auto keepAlive = [](const QByteArray& session, const QByteArray& user) {
        return R"({"clientVersion":"Halvek SarnelClient","cmd":"status","session":")" + session +
               R"(","status":"0","type":"0","username":")" + user + R"("})" + kNul;
    };
    // One tick: the two frames server 0 received for it. A keep-alive with a text is
    // in the traffic log; the two NULs alone are not.
    const auto tick = [&] {
        host.clearFrames();
        const QStringList before = oics->MemoLog;
        oics->TimerMainTimer(1);
        const QStringList logged = oics->MemoLog.mid(before.size());
        const bool sentText = !oics->MemoMain.isEmpty();
        EXPECT_EQ(logged.size(), sentText ? 2 : 0);
        if (sentText) {
            EXPECT_TRUE(logged.value(1).contains(QStringLiteral(R"("session":"***")")));
        }
        EXPECT_TRUE(waitFor([&] { return host.framesOf(0).size() >= 2; }));
        return host.framesOf(0).mid(0, 2);
    };
    setRow("127.0.0.1", "srvr_sess", "s1");
    setRow("127.0.0.1", "srvr_user", "root");
    const QList<QByteArray> first{keepAlive("s1", "root"), kNul};
    EXPECT_EQ(tick(), first);
    EXPECT_EQ(tick(), first);

    // What the keep-alive does not carry, and other servers' rows, change nothing.
    setRow("127.0.0.1", "host_load", "55");
    setRow("127.0.0.2", "srvr_sess", "other");
    EXPECT_EQ(tick(), first);

    // The session and the user it carries are read again once they change.
    setRow("127.0.0.1", "srvr_sess", "s2");
    EXPECT_EQ(tick(), (QList<QByteArray>{keepAlive("s2", "root"), kNul}));
    setRow("127.0.0.1", "srvr_user", QString::fromUtf16(u"\u00E9"));  // the code page's byte 0xE9
    EXPECT_EQ(tick(), (QList<QByteArray>{keepAlive("s2", "\xE9"), kNul}));
    mainState().gappn = QStringLiteral("Halvek SarnelClient 2");
    EXPECT_TRUE(tick().value(0).startsWith(R"({"clientVersion":"Halvek SarnelClient 2",)"));
    mainState().gappn = QStringLiteral("Halvek SarnelClient");

    // The row gone: the two NUL bytes alone; back again: its values.
    ASSERT_TRUE(t.findKey({"127.0.0.1"}));
    t.deleteRecord();
    EXPECT_EQ(tick(), (QList<QByteArray>{kNul, kNul}));
    t.append();
    t.fieldByName("srvr_ip").setValue(QStringLiteral("127.0.0.1"));
    t.fieldByName("srvr_id").setValue(1);
    t.fieldByName("srvr_sess").setValue(QStringLiteral("s3"));
    t.post();
    EXPECT_EQ(tick(), (QList<QByteArray>{keepAlive("s3", ""), kNul}));
    // Rows hidden by a filter are not found, as with any lookup of the row.
    t.setFilter({{QStringLiteral("srvr_ip"), QStringLiteral("127.0.0.2")}});
    EXPECT_EQ(tick(), (QList<QByteArray>{kNul, kNul}));
    t.clearFilter();
    EXPECT_EQ(tick(), (QList<QByteArray>{keepAlive("s3", ""), kNul}));
}

// ---- Traffic log ------------------------------------------------------------------------

TEST_F(SessionFixture, TrafficLogFilesAreNumberedFrom10001AndMaskSecrets) {
    startServers({server()});
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(waitForKey(1, "authenticate#1"));
    const QByteArray session = host.server(0)->connections().value(0)->session();
    ASSERT_FALSE(oics->MemoLog.isEmpty());

    oics->TimerLogTimer();
    EXPECT_EQ(oics->logcount, 10001);
    EXPECT_TRUE(oics->MemoLog.isEmpty());
    QFile f(mainState().folder.logDir() + "log10001.log");
    // The log and its folder are the operator's alone.
    EXPECT_EQ(f.permissions(), kOwnerFile);
    EXPECT_EQ(QFileInfo(mainState().folder.logDir()).permissions(), kOwnerFolder);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray log = f.readAll();
    // Hello, login request, login reply, each after a separator line; CR LF endings.
    const QList<QByteArray> lines = log.split('\n');
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines[0], "---------------------------\r");
    EXPECT_TRUE(lines[1].startsWith(R"({"cmd":"acknowledge","type":2,"status":0,"nonce":")"));
    EXPECT_EQ(lines[2], "---------------------------\r");
    EXPECT_TRUE(lines[3].startsWith(R"({"clientVersion":"Halvek SarnelClient","cmd":"authenticate")"));
    EXPECT_TRUE(lines[3].contains(R"("session":"***","status":"0")"));
    EXPECT_EQ(lines[4], "---------------------------\r");
    EXPECT_TRUE(lines[5].contains(R"("session":"***","content":"***","password":{"creation":)"));
    // The Persian display name is logged as the bytes that came.
    EXPECT_TRUE(lines[5].contains(server().users[0].displayName.toUtf8()));
    EXPECT_FALSE(log.contains(session));
    EXPECT_EQ(log.count("\r\n"), log.count('\n'));

    // An empty log writes nothing and keeps the counter.
    oics->TimerLogTimer();
    EXPECT_EQ(oics->logcount, 10001);
    EXPECT_FALSE(QFile::exists(mainState().folder.logDir() + "log10002.log"));
    oics->LoadMemoMain(QStringLiteral("{\"a\":1}"));
    oics->TimerLogTimer();
    EXPECT_TRUE(QFile::exists(mainState().folder.logDir() + "log10002.log"));
}

TEST(TrafficLog, AFlushThatCannotWriteKeepsItsLinesAndIsToldOnceUntilOneSucceeds) {
    QTemporaryDir dir;
    resetSharedState();
    mainState().folder = ProgramFolder(dir.path());
    test::ScriptedMessages messages;
    TForm_Oics oics;
    oics.LoadMemoMain(QStringLiteral("{\"cmd\":\"a\"}"));
    const QString file = mainState().folder.logDir() + "log10001.log";
    {
        test::FileSizeLimit full(8);
        oics.TimerLogTimer();
        oics.TimerLogTimer();
    }
    EXPECT_EQ(oics.logcount, 10000);
    EXPECT_EQ(oics.MemoLog.size(), 2);  // kept for the next flush
    ASSERT_EQ(messages.toasts().size(), 1);
    EXPECT_EQ(messages.toasts()[0].code, 12187);
    EXPECT_EQ(messages.toasts()[0].extra, "\r\n" + SaveFailureText(file, SystemErrorText(EFBIG)));

    oics.TimerLogTimer();  // the disk takes it again
    EXPECT_EQ(oics.logcount, 10001);
    EXPECT_TRUE(QFile::exists(file));
    oics.LoadMemoMain(QStringLiteral("{\"cmd\":\"b\"}"));
    {
        test::FileSizeLimit full(8);
        oics.TimerLogTimer();
    }
    EXPECT_EQ(messages.toasts().size(), 2);  // a new failure after a success is told again
    resetSharedState();
}

TEST(TrafficLog, ALongMessageIsLoggedCutAndSplitOnlyWhereItIsKept) {
    // One reply padded with 16 MiB of line feeds: valid JSON, handled as such; the log
    // keeps its first 64 KiB, "…" at the cut and its size.
    TForm_Oics oics;
    QStringList keys;
    QObject::connect(&oics, &TForm_Oics::replyReceived, [&](int, const QString& key, const QString&) { keys << key; });
    const QByteArray frame = R"({"cmd":"status",)" + QByteArray(16 * 1024 * 1024 - 64, '\n') +
                             R"("type":1,"status":0})" + QByteArray(1, '\0');
    oics.receiveBytes(1, frame);
    EXPECT_EQ(keys, QStringList{"status#1"});
    ASSERT_LE(oics.MemoLog.size(), 64 * 1024 + 3);
    qsizetype chars = 0;
    for (const QString& line : std::as_const(oics.MemoLog)) chars += line.size();
    EXPECT_LT(chars, 200);
    EXPECT_EQ(oics.MemoLog.last(), QStringLiteral("[%1 bytes, cut after 65536]").arg(frame.size() - 1));
    EXPECT_EQ(oics.MemoLog[oics.MemoLog.size() - 2], QString(QChar(0x2026)));
    EXPECT_EQ(oics.MemoMain.size(), oics.MemoLog.size() - 1);  // the separator line aside
}

TEST(TrafficLog, AContentCutShortIsMaskedAndShortMessagesStayWhole) {
    const LimitsGuard small(Limits{.logMessageBytes = 120});
    TForm_Oics oics;
    // A camera list whose packed content reaches past the cut: what is kept of it would
    // still inflate to the cameras' passwords.
    const QByteArray content =
        PackContent(QByteArray(R"([{"shortName":"cam1","password":"camera-secret","urlPath":")") +
                    QByteArray(400, 'x') + R"("}])");
    const QString text = QString::fromLatin1(R"({"cmd":"cameras","type":1,"status":0,"content":")" + content + R"("})");
    ASSERT_GT(text.size(), 120);
    oics.LoadMemoMain(text);
    EXPECT_EQ(oics.MemoLog, (QStringList{"---------------------------",
                                         QStringLiteral(R"({"cmd":"cameras","type":1,"status":0,"content":"***")") +
                                             QChar(0x2026),
                                         QStringLiteral("[%1 bytes, cut after 120]").arg(text.size())}));
    // Not a character more is cut than the limit asks.
    const QString exactly = QStringLiteral(R"({"cmd":"x","pad":")") + QString(120 - 20, 'p') + QStringLiteral(R"("})");
    ASSERT_EQ(exactly.size(), 120);
    oics.LoadMemoMain(exactly);
    EXPECT_EQ(oics.MemoLog.last(), exactly);
}

TEST(TrafficLog, TheLogIsWrittenOnceItHoldsItsBoundAndNeverHoldsMore) {
    const LimitsGuard small(Limits{.logBufferBytes = 4096});
    QTemporaryDir dir;
    resetSharedState();
    mainState().folder = ProgramFolder(dir.path());
    test::ScriptedMessages messages;
    TForm_Oics oics;
    const QString message = QStringLiteral(R"({"cmd":"status","type":1,"status":0,"pad":")") + QString(300, 'p') +
                            QStringLiteral(R"("})");
    for (int i = 0; i < 40; ++i) oics.LoadMemoMain(message);
    // Written before the 90 s flush: three files of about 4 KiB, what is left in memory.
    EXPECT_EQ(oics.logcount, 10003);
    for (const char* name : {"log10001.log", "log10002.log", "log10003.log"}) {
        const QFileInfo f(mainState().folder.logDir() + QString::fromLatin1(name));
        EXPECT_TRUE(f.exists()) << name;
        EXPECT_LE(f.size(), 4096 + message.size() + 64) << name;
    }
    EXPECT_LT(oics.MemoLog.join("\r\n").size(), 4096);
    EXPECT_TRUE(messages.toasts().isEmpty());

    // A log that cannot be written keeps its newest lines up to the bound, and the
    // operator is told once.
    {
        test::FileSizeLimit full(8);
        for (int i = 0; i < 200; ++i) oics.LoadMemoMain(message);
    }
    EXPECT_EQ(oics.logcount, 10003);
    EXPECT_LE(oics.MemoLog.join("\r\n").size() + 2, 4096);
    EXPECT_TRUE(oics.MemoLog.first().contains("lines dropped")) << oics.MemoLog.first().toStdString();
    EXPECT_EQ(oics.MemoLog.last(), message);
    ASSERT_EQ(messages.toasts().size(), 1);
    EXPECT_EQ(messages.toasts()[0].code, 12187);
    resetSharedState();
}

TEST(TrafficLog, MemoLinesBreakAtCrLfCrOrLfAndStopAtNul) {
    TForm_Oics oics;
    oics.LoadMemoMain(QString::fromUtf16(u"a\r\nb\rc\nd\r\n\r\ne\0hidden", 20));
    EXPECT_EQ(oics.MemoMain, (QStringList{"a", "b", "c", "d", "", "e"}));
    EXPECT_EQ(oics.MemoLog, (QStringList{"---------------------------", "a", "b", "c", "d", "", "e"}));
    oics.LoadMemoMain(QString());
    EXPECT_TRUE(oics.MemoMain.isEmpty());
    EXPECT_EQ(oics.MemoLog.size(), 7);  // nothing logged for an empty text
    EXPECT_EQ(oics.logcount, 10000);
    EXPECT_EQ(oics.TimerLog->interval(), 90000);
    EXPECT_TRUE(oics.TimerLog->isActive());
}
