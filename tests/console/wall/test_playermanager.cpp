// The players of the wall through the recording platform: their command lines, the
// wait for their windows, the queue, the embedding, closing and the windows that may
// be used.

#include <gtest/gtest.h>

#include <functional>

#include "console/players/playermanager.h"
#include "foundation/core/sharedstate.h"
#include "foundation/platform/fakeplatform.h"
#include "tests/console/wall/walltestsupport.h"

using namespace vsc;
using namespace vsc::console;

namespace {

QString hex(WindowId w) { return QStringLiteral("0x") + QString::number(w, 16); }

class RecordingHost : public PlayerHost {
public:
    WindowId GetPanelHandle(int tag) override { return panels.value(tag, 0); }
    QSize GetPanelSize(int) override { return {320, 240}; }
    void RecordPlayerWindow(const QString& address, int tag, WindowId window) override {
        calls << QStringLiteral("record %1 %2 %3").arg(tag).arg(hex(window), address);
    }
    void playerGone(int tag, WindowId window) override { calls << QStringLiteral("gone %1 %2").arg(tag).arg(hex(window)); }
    void pause(int ms, bool) override {
        ++pauses;
        calls << QStringLiteral("pause %1").arg(ms);
        if (onPause) onPause(pauses);
    }

    QHash<int, WindowId> panels{{10101, 0x900001}, {10102, 0x900002}, {10103, 0x900003}};
    QStringList calls;
    int pauses = 0;
    std::function<void(int)> onPause;
};

class Players : public ::testing::Test {
protected:
    void SetUp() override {
        resetSharedState();
        mainState().VideoWait = 10;
    }
    QStringList callsStarting(const QString& prefix) const {
        QStringList out;
        for (const QString& c : host.calls)
            if (c.startsWith(prefix)) out << c;
        return out;
    }

    FakePlatform os;
    RecordingHost host;
    PlayerManager players{host, ProgramFolder("/opt/vsc")};
};

TEST_F(Players, CommandLinesAreExactWithThePasswordMaskedAndHandedOverInTheEnvironment) {
    const PlayerCommand video = VideoPlayerCommand(ProgramFolder("/opt/vsc"), "http://u:p@h:1/h264/c/temp.h264");
    EXPECT_EQ(video.program, "/opt/vsc/Korvex");
    EXPECT_EQ(video.args, (QStringList{"-i", "http://u:***@h:1/h264/c/temp.h264"}));
    EXPECT_EQ(video.environment, (QStringList{"VSC_STREAM_PASSWORD=p"}));
    const PlayerCommand scaled = JpegPlayerCommand(ProgramFolder("/opt/vsc"), "http://h/image/c?time=", true, 14);
    EXPECT_EQ(scaled.program, "/opt/vsc/Lumbra");
    EXPECT_EQ(scaled.args, (QStringList{"http://h/image/c?time=", "-a", "-n", "14"}));
    EXPECT_TRUE(scaled.environment.isEmpty());  // no password to hand over
    EXPECT_EQ(JpegPlayerCommand(ProgramFolder("/opt/vsc"), "x", false, 14).args, (QStringList{"x", "-s", "-n", "14"}));

    // Encoded passwords go over as they stand in the address; an empty one still goes.
    const struct {
        const char* address;
        const char* shown;
        const char* variable;  // nullptr: none
    } cases[] = {
        {"http://op:p%3Ass%40w%2Frd@h:1/image/c?time=", "http://op:***@h:1/image/c?time=",
         "VSC_STREAM_PASSWORD=p%3Ass%40w%2Frd"},
        {"http://:@h:1/image/c/w=320", "http://:***@h:1/image/c/w=320", "VSC_STREAM_PASSWORD="},
        {"rtsp://admin:s3cret@10.0.0.9/live?a=b@c", "rtsp://admin:***@10.0.0.9/live?a=b@c", "VSC_STREAM_PASSWORD=s3cret"},
        {"rtsp://user@10.0.0.9/live", "rtsp://user@10.0.0.9/live", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const PlayerCommand j = JpegPlayerCommand(ProgramFolder("/opt/vsc"), c.address, true, 14);
        EXPECT_EQ(j.args.first(), c.shown);
        EXPECT_EQ(j.environment, c.variable ? QStringList{c.variable} : QStringList{});
        const PlayerCommand v = VideoPlayerCommand(ProgramFolder("/opt/vsc"), c.address);
        EXPECT_EQ(v.args.last(), c.shown);
        EXPECT_EQ(v.environment, j.environment);
    }
}

TEST_F(Players, TheInputLimitOfTheSettingsGoesToBothPlayersOnlyWhenSet) {
    SetPlayerInputLimit(8 * 1024 * 1024);
    const PlayerCommand video = VideoPlayerCommand(ProgramFolder("/opt/vsc"), "http://u:p@h:1/h264/c/temp.h264");
    const PlayerCommand jpeg = JpegPlayerCommand(ProgramFolder("/opt/vsc"), "http://h/image/c?time=", true, 14);
    SetPlayerInputLimit(0);
    EXPECT_EQ(video.environment, (QStringList{"VSC_STREAM_PASSWORD=p", "VSC_PLAYER_INPUT_BYTES=8388608"}));
    EXPECT_EQ(jpeg.environment, (QStringList{"VSC_PLAYER_INPUT_BYTES=8388608"}));
    EXPECT_EQ(video.args, (QStringList{"-i", "http://u:***@h:1/h264/c/temp.h264"}));  // the command line keeps its shape
    EXPECT_TRUE(JpegPlayerCommand(ProgramFolder("/opt/vsc"), "http://h/x", true, 14).environment.isEmpty());
}

TEST_F(Players, APlayerGetsItsPasswordOnlyInItsEnvironmentAndIsFoundByTheMaskedAddress) {
    // The player titles its window with the address of its command line.
    os.onStart = [this](const FakePlatform::Process& p) { os.addWindow(p.args.last(), p.pid); };
    const QString address = "http://op:s3cret@h:1/h264/c/temp.h264";
    ASSERT_GT(players.StartVideoPlayer(address, 10101, false), 0);
    EXPECT_EQ(os.started, (QStringList{"/opt/vsc/Korvex -i http://op:***@h:1/h264/c/temp.h264"}));
    EXPECT_EQ(os.processes.last().environment, (QStringList{"VSC_STREAM_PASSWORD=s3cret"}));
    const WindowId w = players.liveWindow(10101);
    ASSERT_NE(w, WindowId(0));
    EXPECT_EQ(os.window(w)->title, "http://op:***@h:1/h264/c/temp.h264");
    // The panel row keeps the address the player plays.
    EXPECT_EQ(callsStarting("record"), (QStringList{QStringLiteral("record 10101 %1 %2").arg(hex(w), address)}));
}

TEST_F(Players, OneWindowIsFoundByItsTitleAndEmbedded) {
    // The player shows its window after the second poll.
    host.onPause = [this](int n) {
        if (n == 2) os.addWindow("http://h/h264/c/temp.h264", os.processes.last().pid);
    };
    const qint64 pid = players.StartVideoPlayer("http://h/h264/c/temp.h264", 10101, false);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(os.started, (QStringList{"/opt/vsc/Korvex -i http://h/h264/c/temp.h264"}));
    EXPECT_EQ(host.pauses, 2);
    const WindowId w = os.windows.last().id;
    // Mapped last, once inside its panel.
    EXPECT_EQ(os.windowOps, (QStringList{QStringLiteral("parent %1 0x900001").arg(hex(w)),
                                         QStringLiteral("frameless %1").arg(hex(w)),
                                         QStringLiteral("pos %1 0 0 320 240 bottom").arg(hex(w)),
                                         QStringLiteral("show %1").arg(hex(w))}));
    EXPECT_EQ(callsStarting("record"), (QStringList{QStringLiteral("record 10101 %1 http://h/h264/c/temp.h264").arg(hex(w))}));
    EXPECT_EQ(players.liveWindow(10101), w);
}

QStringList g_logged;
void recordMessage(QtMsgType, const QMessageLogContext&, const QString& text) { g_logged << text; }

TEST_F(Players, AWindowThatNeverComesEndsThePlayer) {
    // VideoWait 10: looked for 20 times; ended after the 21st pause.
    g_logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    const qint64 pid = players.StartJpegPlayer("http://op:secret@h/image/c?time=", 10101, false, true, 14);
    qInstallMessageHandler(previous);
    // The note names the panel and the address, its password masked.
    ASSERT_EQ(g_logged.size(), 1);
    EXPECT_TRUE(g_logged[0].contains("10101"));
    EXPECT_TRUE(g_logged[0].contains("http://op:***@h/image/c?time="));
    EXPECT_FALSE(g_logged[0].contains("secret"));
    EXPECT_EQ(host.pauses, 21);
    EXPECT_EQ(os.killed, (QList<qint64>{pid}));
    EXPECT_FALSE(players.hasPlayer(10101));
    EXPECT_TRUE(callsStarting("record").isEmpty());

}

TEST_F(Players, AWaitOfZeroSecondsWaitsTheDefaultTenSeconds) {
    // The profile "root" starts with VideoWait 0: it waits 20 polls, as a new profile.
    for (const int wait : {0, -1}) {
        SCOPED_TRACE(wait);
        mainState().VideoWait = wait;
        host.pauses = 0;
        host.onPause = [this](int n) {
            if (n == 20) os.addWindow("http://h/image/d?time=", os.processes.last().pid);
        };
        const int tag = wait == 0 ? 10102 : 10103;
        const qint64 pid = players.StartJpegPlayer("http://h/image/d?time=", tag, false, true, 14);
        EXPECT_EQ(host.pauses, 20);
        EXPECT_FALSE(os.killed.contains(pid));
        EXPECT_NE(players.liveWindow(tag), WindowId(0));
    }
}

TEST_F(Players, AGroupStartsFirstAndIsCollectedInSharedPasses) {
    // Each player shows its window at once, when it starts.
    os.onStart = [this](const FakePlatform::Process& p) { os.addWindow(p.args.first(), p.pid); };
    players.ClearPlayerQueue();
    players.StartJpegPlayer("http://h/image/a?time=", 10101, true, true, 14);
    players.StartJpegPlayer("http://h/image/b?time=", 10102, true, true, 14);
    players.StartJpegPlayer("http://h/image/c?time=", 10103, true, true, 14);
    EXPECT_EQ(os.started.size(), 3);
    EXPECT_EQ(host.pauses, 0);  // nothing collected yet
    ASSERT_EQ(players.queue().size(), 3);
    EXPECT_EQ(players.queue()[1].state, QLatin1Char('N'));
    players.EmbedQueuedPlayers();
    EXPECT_EQ(host.pauses, 1);  // one pass found them all
    EXPECT_EQ(callsStarting("record").size(), 3);
    for (const auto& e : players.queue()) EXPECT_EQ(e.state, QLatin1Char('Y'));
    // The next group starts with an empty queue.
    players.ClearPlayerQueue();
    EXPECT_TRUE(players.queue().isEmpty());
}

TEST_F(Players, QueuedPlayersWithoutWindowsEndAfterTheirTries) {
    mainState().VideoWait = 1;
    players.StartVideoPlayer("http://h/h264/a/temp.h264", 10101, true);
    const qint64 shows = players.StartVideoPlayer("http://h/h264/b/temp.h264", 10102, true);
    host.onPause = [&](int n) {
        if (n == 2) os.addWindow("http://h/h264/b/temp.h264", shows);
    };
    players.EmbedQueuedPlayers();
    EXPECT_EQ(host.pauses, 3);  // two looks each; the third pass ends the first
    EXPECT_EQ(players.queue()[0].state, QLatin1Char('E'));
    EXPECT_EQ(players.queue()[1].state, QLatin1Char('Y'));
    EXPECT_FALSE(players.hasPlayer(10101));
    EXPECT_NE(players.liveWindow(10102), WindowId(0));
}

TEST_F(Players, APanelHoldsOnePlayerAndTwoPlayersOfOneAddressKeepTheirOwnWindows) {
    os.onStart = [this](const FakePlatform::Process& p) { os.addWindow(p.args.last(), p.pid); };
    const qint64 first = players.StartVideoPlayer("http://h/h264/c/temp.h264", 10101, false);
    const qint64 second = players.StartVideoPlayer("http://h/h264/c/temp.h264", 10102, false);
    const WindowId w1 = players.liveWindow(10101), w2 = players.liveWindow(10102);
    EXPECT_NE(w1, WindowId(0));
    EXPECT_NE(w2, WindowId(0));
    EXPECT_NE(w1, w2);
    EXPECT_EQ(os.window(w2)->pid, second);
    // A new player in panel 1 closes the old one first.
    players.StartVideoPlayer("http://h/h264/d/temp.h264", 10101, false);
    EXPECT_FALSE(os.isProcessRunning(first));
    EXPECT_TRUE(os.windowOps.contains(QStringLiteral("close %1").arg(hex(w1))));
    EXPECT_EQ(os.processes.size(), 3);
}

TEST_F(Players, AWindowIsUsedOnlyWhileItsPlayerRuns) {
    os.onStart = [this](const FakePlatform::Process& p) { os.addWindow(p.args.last(), p.pid); };
    const qint64 pid = players.StartVideoPlayer("http://h/h264/c/temp.h264", 10101, false);
    const WindowId w = players.liveWindow(10101);
    ASSERT_NE(w, WindowId(0));
    os.process(pid)->running = false;  // the player ended by itself
    EXPECT_EQ(players.liveWindow(10101), WindowId(0));
    EXPECT_TRUE(host.calls.contains(QStringLiteral("gone 10101 %1").arg(hex(w))));
    EXPECT_FALSE(players.hasPlayer(10101));

    const qint64 other = players.StartVideoPlayer("http://h/h264/e/temp.h264", 10102, false);
    os.process(other)->running = false;
    players.sweep();
    EXPECT_FALSE(players.hasPlayer(10102));
}

TEST_F(Players, ClosingWaitsBoundedThenEndsByProcessId) {
    os.onStart = [this](const FakePlatform::Process& p) { os.addWindow(p.args.last(), p.pid); };
    const qint64 polite = players.StartVideoPlayer("http://h/h264/a/temp.h264", 10101, false);
    players.closePlayers({10101});
    EXPECT_FALSE(os.isProcessRunning(polite));
    EXPECT_FALSE(os.killed.contains(polite));  // it closed on request

    // A player that ignores the request: its window stays until the time-out.
    const qint64 stubborn = players.StartVideoPlayer("http://h/h264/b/temp.h264", 10102, false);
    os.ignoreClose << players.liveWindow(10102);
    players.setCloseTimeout(100);
    players.closePlayers({10102});
    EXPECT_TRUE(os.killed.contains(stubborn));
    EXPECT_FALSE(players.hasPlayer(10102));

    // A player not embedded yet has no window to close: it is ended at once.
    host.onPause = nullptr;
    const qint64 starting = players.StartVideoPlayer("http://h/h264/q/temp.h264", 10103, true);
    players.closePlayers({10103});
    EXPECT_TRUE(os.killed.contains(starting));
    EXPECT_EQ(players.queue().last().state, QLatin1Char('E'));
}

TEST_F(Players, APlayerWhosePanelIsGoneIsEnded) {
    os.onStart = [this](const FakePlatform::Process& p) { os.addWindow(p.args.last(), p.pid); };
    host.panels.remove(10101);
    const qint64 pid = players.StartVideoPlayer("http://h/h264/c/temp.h264", 10101, false);
    EXPECT_TRUE(os.killed.contains(pid));
    EXPECT_TRUE(callsStarting("record").isEmpty());
}

}  // namespace
