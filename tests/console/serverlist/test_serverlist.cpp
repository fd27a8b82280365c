// The server list: connect one, the connect-all run on its timer, the editor's rules
// and the ping console (against the recording platform).

#include <QTest>

#include <gtest/gtest.h>

#include "console/serverlist/pingconsole.h"
#include "console/serverlist/serverlist.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/platform/fakeplatform.h"
#include "tests/console/serverlist/manualtimer.h"
#include "tests/support/scriptedmessages.h"

using namespace vsc;
using namespace vsc::console;

namespace {

// One server-list entry as fill() writes it into CDSSvList; sv_port is left unset here, yet the
// connect calls below expect 9096.
struct Row {
    const char* address;
    const char* user;
    const char* pass;
    bool actv;
};

// Records what the list asks of the main window, with the time of the list's clock.
struct RecordingHost : ServerListHost {
    // Points at the ManualTimer owned by the ServerList, so calls can carry the list's clock time;
    // while it is null, at() gives " @0".
    test::ManualTimer* clock = nullptr;
    QStringList connected;            // addresses shown in the side list
    // Kept in call order, so one comparison checks both what the list asked and when it asked.
    QStringList calls;                // "connect ip port user pass @ms", "signout ip", "close ok", "ended load @ms"
    bool dialogShown = false;

    // After two expiries of a 3000 ms interval this gives " @6000".
    QString at() const { return QStringLiteral(" @%1").arg(clock ? clock->now() : 0); }
    // Answers only from `connected`, which the tests set; AddServerUserPass2List never adds to it,
    // so connecting does not make a server count as connected.
    bool CheckServerIsConnected(const QString& ip) override { return connected.contains(ip); }
    bool AddServerUserPass2List(const QString& ip, const QString& pt, const QString& us, const QString& ps,
                                const QString&, const QString&, bool connect) override {
        // The bool prints as 1 or 0 (the expected strings show "1"); the two unnamed string
        // arguments are not recorded.
        calls << QStringLiteral("connect %1 %2 %3 %4 %5").arg(ip, pt, us, ps).arg(connect) + at();
        return true;
    }
    void SendTerminateSessionMsg(const QString& ip) override { calls << "signout " + ip; }
    bool ListDialogShown() const override { return dialogShown; }
    void CloseListDialog(bool ok) override { calls << (ok ? "close ok" : "close"); }
    // Records whether the list asked for video to be loaded, together with the clock time at which
    // the run ended.
    void ConnectAllEnded(bool loadVideo) override { calls << QStringLiteral("ended %1").arg(loadVideo) + at(); }
};

class ServerListTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetSharedState();
        // The timer is moved into the list, so the fixture keeps only a raw pointer, valid while
        // list lives.
        auto timer = std::make_unique<test::ManualTimer>();
        clock = timer.get();
        host.clock = clock;
        list = std::make_unique<ServerList>(dm.CDSSvList, host, std::move(timer));
    }
    // Each row is appended, filled and posted on its own, so every row is stored before the next
    // one starts.
    void fill(std::initializer_list<Row> rows) {
        ClientDataSet& t = dm.CDSSvList;
        for (const Row& r : rows) {
            t.append();
            t.fieldByName("sv_adrs").setValue(QString::fromLatin1(r.address));
            t.fieldByName("sv_user").setValue(QString::fromLatin1(r.user));
            t.fieldByName("sv_pass").setValue(QString::fromLatin1(r.pass));
            t.fieldByName("sv_actv").setValue(r.actv);
            t.post();
        }
    }

    // Collects the messages the code shows; tests read their codes and script the answers with
    // answer() and answerAll().
    test::ScriptedMessages msgs;
    Tdmvsc dm;
    RecordingHost host;
    test::ManualTimer* clock = nullptr;
    // Declared last, so it is destroyed first, before the data module and host it was built on.
    std::unique_ptr<ServerList> list;
};

TEST_F(ServerListTest, ConnectAllTakesOneRowPerTickAndEndsAfterTheLast) {
    // Three rows, only the second marked for automatic connection.
    fill({{"10.0.0.1", "root", "pw1", false}, {"10.0.0.2", "op", "p@ss", true}, {"10.0.0.3", "op", "x", false}});
    list->chkVideoLoad = true;
    list->BtnLoginAllClick();
    EXPECT_TRUE(list->AutoCon);
    EXPECT_EQ(clock->interval(), 3000);
    for (int i = 0; i < 5; ++i) clock->fire();  // later expiries find the timer off
    // Worked trace: row one is taken within BtnLoginAllClick at @0 and skipped (not automatic),
    // row two at the first expiry @3000 connects, row three at @6000 is skipped, and the expiry at
    // @9000 finds no row and ends the run with video loading (1); the fourth and fifth fire()
    // return early, so the clock stays at 9000.
    EXPECT_EQ(host.calls, QStringList({"connect 10.0.0.2 9096 op p@ss 1 @3000", "ended 1 @9000"}));
    EXPECT_FALSE(list->AutoCon);
    EXPECT_FALSE(clock->isActive());
}

TEST_F(ServerListTest, ConnectAllOverAnEmptyListEndsAtOnce) {
    host.dialogShown = true;
    list->chkVideoLoad = true;
    list->BtnLoginAllClick();
    // With no rows the run ends inside the click: an open dialog is closed without ok, and the
    // timer never starts, so the clock still reads 0.
    EXPECT_EQ(host.calls, QStringList({"close", "ended 1 @0"}));
    EXPECT_FALSE(clock->isActive());
}

TEST_F(ServerListTest, ConnectAllNeitherAsksNorClosesForAConnectedServer) {
    // Listed twice: each row connects it again.
    fill({{"10.0.0.1", "root", "pw", true}, {"10.0.0.1", "op", "pw-2", true}});
    host.connected << "10.0.0.1";
    list->BtnLoginAllClick();
    for (int i = 0; i < 3; ++i) clock->fire();
    EXPECT_TRUE(msgs.shown.isEmpty());
    // The server already counts as connected, yet no message is asked, and both rows connect at @0
    // and @3000; the run ends at @6000 with 0 because chkVideoLoad was left unset.
    EXPECT_EQ(host.calls, QStringList({"connect 10.0.0.1 9096 root pw 1 @0", "connect 10.0.0.1 9096 op pw-2 1 @3000",
                                       "ended 0 @6000"}));
}

TEST_F(ServerListTest, ConnectOne) {
    // answer is given to every message; codes lists the messages expected, where 12175 is asked
    // only when the server already counts as connected.
    struct Case {
        const char* name;
        Row row;
        bool connected;
        int answer;
        QStringList calls;
        QList<int> codes;
    };
    const QList<Case> cases = {
        {"new server", {"10.0.0.5", "root", "pw", false}, false, kAnswerNo,
         {"connect 10.0.0.5 9096 root pw 1 @0", "close ok"}, {}},
        {"no user", {"10.0.0.5", "", "pw", false}, false, kAnswerNo, {}, {}},
        {"no password", {"10.0.0.5", "root", "", false}, false, kAnswerNo, {}, {}},
        {"connected, kept", {"10.0.0.5", "root", "pw", false}, true, kAnswerNo, {}, {12175}},
        {"connected, signed out first", {"10.0.0.5", "root", "pw", false}, true, kAnswerYes,
         {"signout 10.0.0.5", "connect 10.0.0.5 9096 root pw 1 @0", "close ok"}, {12175}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty dataset and cleared calls and messages, so nothing
        // carries over from the case before.
        dm.CDSSvList.emptyDataSet();
        host.calls.clear();
        host.connected = c.connected ? QStringList{"10.0.0.5"} : QStringList{};
        msgs.clear();
        msgs.answerAll(c.answer);
        fill({c.row});
        // Acts on the current row, the single one that fill() just posted.
        list->BtnLoginClick();
        EXPECT_EQ(host.calls, c.calls);
        EXPECT_EQ(msgs.codes(), c.codes);
        if (!c.codes.isEmpty()) {
            // The connected-server question carries the row's address as its extra text.
            EXPECT_EQ(msgs.dialogs().first().extra, "10.0.0.5");
        }
    }
    // An empty list: nothing at all.
    dm.CDSSvList.emptyDataSet();
    host.calls.clear();
    list->BtnLoginClick();
    // With no current row, the click makes no call on the host.
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(ServerListTest, EditorRules) {
    // The address check.
    EXPECT_TRUE(ServerList::CheckAddress("192.168.1.20"));
    EXPECT_TRUE(msgs.shown.isEmpty());
    // Rejected: a host name, three parts, an octet above 255 and the empty string; each shows
    // 12108 once.
    for (const char* bad : {"host.example", "10.0.0", "10.0.0.256", ""}) {
        msgs.clear();
        EXPECT_FALSE(ServerList::CheckAddress(QString::fromLatin1(bad))) << bad;
        EXPECT_EQ(msgs.codes(), QList<int>{12108});
    }

    ClientDataSet& t = dm.CDSSvList;
    // A digits-only password cannot connect automatically; any other character can.
    const struct {
        const char* pass;
        bool stored;
        QList<int> codes;
    } passwords[] = {{"123456", false, {12212}}, {"12345a", true, {}}, {"", true, {}}};
    for (const auto& p : passwords) {
        msgs.clear();
        // AddRow opens a new row with port 9096 and "****" in sv_show.
        list->AddRow();
        EXPECT_EQ(t.fieldByName("sv_port").asInteger(), 9096);
        EXPECT_EQ(t.fieldByName("sv_show").asString(), "****");
        // Derived from the record count, which grows by one each pass, so each pass uses a
        // different address.
        t.fieldByName("sv_adrs").setValue(QStringLiteral("10.1.1.%1").arg(t.recordCount() + 1));
        t.fieldByName("sv_pass").setValue(QString::fromLatin1(p.pass));
        t.fieldByName("sv_actv").setValue(true);
        EXPECT_TRUE(list->CloseEditor(t.fieldByName("sv_adrs").asString()));
        EXPECT_EQ(t.fieldByName("sv_actv").asBoolean(), p.stored) << p.pass;
        EXPECT_EQ(msgs.codes(), p.codes);
    }
    // The three rows from the password passes; the later steps measure against this count.
    const int rows = t.recordCount();

    // A new row closed with an empty address is discarded.
    list->AddRow();
    EXPECT_TRUE(list->CloseEditor(QString()));
    EXPECT_EQ(t.recordCount(), rows);

    // An address already in the list is listed again, without a word, after the row
    // that has it; both stay whatever the other does.
    msgs.clear();
    list->AddRow();
    t.fieldByName("sv_adrs").setValue(QStringLiteral("10.1.1.1"));
    t.fieldByName("sv_user").setValue(QStringLiteral("second"));
    EXPECT_TRUE(list->CloseEditor("10.1.1.1"));
    EXPECT_TRUE(msgs.shown.isEmpty());
    EXPECT_EQ(t.state(), ClientDataSet::State::Browse);
    EXPECT_EQ(t.recordCount(), rows + 1);
    EXPECT_EQ(t.fieldByName("sv_user").asString(), "second");  // the new row is current
    // The row before the new one is the first pass's row with the same address; its user was never
    // set, so it is still empty.
    t.prior();
    EXPECT_EQ(t.fieldByName("sv_adrs").asString(), "10.1.1.1");
    EXPECT_EQ(t.fieldByName("sv_user").asString(), "");
    t.next();
    // Editing the existing duplicate and closing it again neither adds a row nor asks anything.
    t.edit();  // the editor again on the second row: it stays one of two
    t.fieldByName("sv_pass").setValue(QStringLiteral("p-2"));
    EXPECT_TRUE(list->CloseEditor("10.1.1.1"));
    EXPECT_EQ(t.recordCount(), rows + 1);
    EXPECT_TRUE(msgs.shown.isEmpty());
    t.deleteRecord();
    list->AddRow();
    t.fieldByName("sv_adrs").setValue(QStringLiteral("10.1.1.9"));
    EXPECT_TRUE(list->CloseEditor("10.1.1.9"));
    EXPECT_EQ(t.recordCount(), rows + 1);

    // The port must be 1 to 65535: otherwise a clear message, nothing saved, the row
    // stays open in the editor.
    const struct {
        // A QVariant, so both numbers and strings (empty, or above 65535) reach the port field.
        QVariant port;
        bool stored;
    } ports[] = {{1, true}, {65535, true}, {9096, true}, {0, false}, {65536, false}, {-1, false},
                 {QString(), false}, {QString("99999"), false}};
    for (const auto& p : ports) {
        msgs.clear();
        const int before = t.recordCount();
        list->AddRow();
        const QString address = QStringLiteral("10.3.0.%1").arg(before);
        t.fieldByName("sv_adrs").setValue(address);
        t.fieldByName("sv_port").setValue(p.port);
        EXPECT_EQ(list->CloseEditor(address), p.stored) << p.port.toString().toStdString();
        if (p.stored) {
            EXPECT_TRUE(msgs.shown.isEmpty());
            EXPECT_EQ(t.recordCount(), before + 1);
            ASSERT_TRUE(t.findKey({address}));
            // A stored row is deleted again so that `before` stays the same count on the next
            // pass.
            t.deleteRecord();
        } else {
            ASSERT_EQ(msgs.shown.size(), 1) << p.port.toString().toStdString();
            EXPECT_EQ(msgs.shown[0].form, test::ScriptedMessages::Shown::TextDialog);
            EXPECT_EQ(msgs.shown[0].extra, QString::fromUtf8("درگاه باید عددی از 1 تا 65535 باشد"));
            // A refused port leaves the dataset in Insert; cancel() drops the row, so the count
            // returns to `before`.
            EXPECT_EQ(t.state(), ClientDataSet::State::Insert);
            t.cancel();
            EXPECT_EQ(t.recordCount(), before);
        }
    }

    // Delete: No keeps the row, Yes deletes it.
    ASSERT_TRUE(t.findKey({QStringLiteral("10.1.1.9")}));
    msgs.clear();
    msgs.answer(kAnswerNo);
    EXPECT_FALSE(list->DeleteRow());
    EXPECT_EQ(t.recordCount(), rows + 1);
    msgs.answer(kAnswerYes);
    EXPECT_TRUE(list->DeleteRow());
    EXPECT_EQ(t.recordCount(), rows);
    // 12214 is asked on both attempts, whatever the answer.
    EXPECT_EQ(msgs.codes(), QList<int>({12214, 12214}));
    EXPECT_FALSE(t.findKey({QStringLiteral("10.1.1.9")}));
}

// --- Ping console ----------------------------------------------------------------------------

class PingConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        connect();
        PingReply ok;
        ok.status = kPingSuccess;
        ok.address = "10.0.0.1";
        ok.size = 56;
        ok.timeMs = 3;
        fake.pingReplies.insert("10.0.0.1", ok);
    }
    void connect() {
        // Every line the console emits is kept in order, blank separators included.
        QObject::connect(&ping, &PingConsole::line, [this](const QString& l) { lines << l; });
        // Counted, so a test can wait for exactly one finished signal per run.
        QObject::connect(&ping, &PingConsole::finished, [this] { ++finished; });
    }
    // Sets only the address and the automatic mark, the two fields the ping console reads.
    void add(const char* address, bool actv) {
        ClientDataSet& t = dm.CDSSvList;
        t.append();
        t.fieldByName("sv_adrs").setValue(QString::fromLatin1(address));
        t.fieldByName("sv_actv").setValue(actv);
        t.post();
    }

    test::ScriptedMessages msgs;
    FakePlatform fake;
    Tdmvsc dm;
    PingConsole ping;
    QStringList lines;
    int finished = 0;
};

TEST_F(PingConsoleTest, PingsTheAutomaticRowsInOrder) {
    add("10.0.0.1", true);
    add("10.0.0.2", false);  // not pinged
    add("10.0.0.3", true);   // no answer
    add("10.0.0.1", true);   // listed twice: pinged once for each row
    ASSERT_TRUE(ping.start(dm.CDSSvList));
    // pStop is true while a run is going on.
    EXPECT_TRUE(ping.pStop);
    ASSERT_TRUE(QTest::qWaitFor([this] { return finished == 1; }, 5000));
    EXPECT_EQ(lines, QStringList({"Sending 56 bytes to 10.0.0.1 (10.0.0.1)",
                                  "Received 56 bytes from 10.0.0.1 in 3 msecs",
                                  "Total ping responses: 1",
                                  "",
                                  "Sending 56 bytes to 10.0.0.1 (10.0.0.1)",
                                  "Received 56 bytes from 10.0.0.1 in 3 msecs",
                                  "Total ping responses: 1",
                                  "",
                                  "Sending 56 bytes to 10.0.0.3 (10.0.0.3)",
                                  "Cannot ping host (10.0.0.3) : Request timed out. ReplyStatus = 11010",
                                  "Ping failed: Request timed out",
                                  ""}));
    // One entry per ping, in the order they were sent; the last number is the 56-byte data size
    // that the Sending lines also show.
    EXPECT_EQ(fake.pinged, QStringList({"10.0.0.1 32 3000 56", "10.0.0.1 32 3000 56", "10.0.0.3 32 3000 56"}));
    EXPECT_TRUE(PingConsole::echoData().startsWith("Pinging from VSC"));
}

TEST_F(PingConsoleTest, NothingToPingAndStop) {
    EXPECT_FALSE(ping.start(dm.CDSSvList));  // an empty list
    add("10.0.0.1", true);
    add("10.0.0.3", true);
    ASSERT_TRUE(ping.start(dm.CDSSvList));
    // Refused while the first run is still going on.
    EXPECT_FALSE(ping.start(dm.CDSSvList));  // one run at a time
    // After stop(), pStop is false, finished is still emitted once, and no row is pinged or
    // printed.
    ping.stop();                              // before the first row is taken
    EXPECT_FALSE(ping.pStop);
    ASSERT_TRUE(QTest::qWaitFor([this] { return finished == 1; }, 5000));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(fake.pinged.isEmpty());
}

}  // namespace
