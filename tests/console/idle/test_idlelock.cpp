// The idle lock and the key handler without windows: a recording host stands for
// the main window and the unlock dialog.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <deque>

#include "console/idle/idlelock.h"
#include "foundation/core/sharedstate.h"

using namespace vsc;
using namespace vsc::console;

namespace {

class RecordingHost : public IdleLockHost {
public:
    bool panelEnabled = true;
    bool fullScreen = false;
    QString caption = QStringLiteral("Client");
    bool strip = false;
    int unlockDialogs = 0;
    QString lastPrefilled;
    std::deque<std::optional<QString>> answers;  // what the operator types; nothing: closed
    int closeRequests = 0;
    bool closes = false;

    void setClientPanelEnabled(bool on) override { panelEnabled = on; }
    void setFullScreen(bool on) override { fullScreen = on; }
    void toggleFullScreen() override { fullScreen = !fullScreen; }
    void setCaption(const QString& c) override { caption = c; }
    QString originalCaption() const override { return QStringLiteral("Client"); }
    void showIdleStrip(bool on) override { strip = on; }
    std::optional<QString> askUnlockPassword(const QString& prefilled) override {
        ++unlockDialogs;
        lastPrefilled = prefilled;
        if (answers.empty()) return std::nullopt;
        const std::optional<QString> a = answers.front();
        answers.pop_front();
        return a;
    }
    bool closeMainWindow() override {
        ++closeRequests;
        return closes;
    }
};

class IdleLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetSharedState();
        mainState().lgnPASS = QStringLiteral("Secret-1");
        mainState().defPass = QStringLiteral("@CoralDusk");
        mainState().IdleTime = 1;
        lock.setMsPerMinute(40);  // a minute of idle time lasts 40 ms here
    }
    void TearDown() override { resetSharedState(); }

    void expectLocked(bool locked) {
        EXPECT_EQ(lock.locked(), locked);
        EXPECT_EQ(lock.Tag(), locked ? 100 : 0);
        EXPECT_EQ(host.panelEnabled, !locked);
        EXPECT_EQ(host.strip, locked);
        EXPECT_EQ(host.fullScreen, locked);
        EXPECT_EQ(host.caption, locked ? IdleLock::LockCaption("Client") : QStringLiteral("Client"));
    }

    RecordingHost host;
    IdleLock lock{host};
};

TEST_F(IdleLockTest, LocksAfterTheIntervalAndOnlyTheProfilePasswordUnlocks) {
    lock.RestartIdleTimer();
    EXPECT_FALSE(lock.locked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return lock.locked(); }, 2000));
    expectLocked(true);
    EXPECT_FALSE(lock.TimerIdle().isActive());
    EXPECT_TRUE(host.caption.endsWith(
        QStringLiteral(" *** ورود به وضعیت قفل نمایش : برای فعال سازی یک کلید را فشار دهید ***")));

    // Wrong text, an empty answer (dialog closed), a different case: still locked.
    host.answers = {QStringLiteral("wrong"), std::nullopt, QStringLiteral("secret-1")};
    for (int i = 0; i < 3; ++i) lock.FormKeyDown(Qt::Key_A, Qt::NoModifier);
    EXPECT_EQ(host.unlockDialogs, 3);
    EXPECT_EQ(host.lastPrefilled, QStringLiteral("@CoralDusk"));
    expectLocked(true);

    // The pre-filled default phrase unlocks only a profile whose password it is.
    host.answers = {QStringLiteral("@CoralDusk")};
    lock.FormKeyDown(Qt::Key_Space, Qt::NoModifier);
    expectLocked(true);

    host.answers = {QStringLiteral("Secret-1")};
    lock.FormKeyDown(Qt::Key_Space, Qt::NoModifier);
    expectLocked(false);
    EXPECT_TRUE(lock.TimerIdle().isActive());  // a full interval again
    EXPECT_EQ(lock.TimerIdle().interval(), 40);
}

TEST_F(IdleLockTest, KeysStartTheCountAgainAndMouseTimeDoesNot) {
    mainState().IdleTime = 5;  // 200 ms
    lock.RestartIdleTimer();
    for (int i = 0; i < 6; ++i) {
        QTest::qWait(60);
        lock.FormKeyDown(Qt::Key_B, Qt::NoModifier);
    }
    EXPECT_FALSE(lock.locked());  // 360 ms of typing
    ASSERT_TRUE(QTest::qWaitFor([&] { return lock.locked(); }, 2000));
}

TEST_F(IdleLockTest, ZeroMinutesBecomeFifteenInTheField) {
    mainState().IdleTime = 0;
    lock.setMsPerMinute(60000);
    lock.RestartIdleTimer();
    EXPECT_EQ(mainState().IdleTime, 15);
    EXPECT_EQ(lock.TimerIdle().interval(), 15 * 60000);
    EXPECT_EQ(IdleLock::IntervalMs(35791), 35791 * 60000);
    EXPECT_EQ(IdleLock::IntervalMs(40000), 2147483647);  // bounded, never negative
}

TEST_F(IdleLockTest, ShortcutKeys) {
    lock.RestartIdleTimer();
    // F4 is swallowed; F11 toggles full screen.
    EXPECT_TRUE(lock.FormKeyDown(Qt::Key_F4, Qt::NoModifier));
    EXPECT_FALSE(lock.FormKeyDown(Qt::Key_F11, Qt::NoModifier));
    EXPECT_TRUE(host.fullScreen);
    lock.FormKeyDown(Qt::Key_F11, Qt::KeypadModifier);
    EXPECT_FALSE(host.fullScreen);

    // Ctrl+Q and Ctrl+F2 ask for the close; with another modifier they do not.
    lock.FormKeyDown(Qt::Key_Q, Qt::ControlModifier);
    lock.FormKeyDown(Qt::Key_F2, Qt::ControlModifier);
    lock.FormKeyDown(Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
    lock.FormKeyDown(Qt::Key_Q, Qt::NoModifier);
    EXPECT_EQ(host.closeRequests, 2);

    // Locked: Ctrl+Q still asks; refused, the unlock dialog follows for the same key.
    lock.TimerIdleTimer();
    host.answers = {std::nullopt};
    lock.FormKeyDown(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(host.closeRequests, 3);
    EXPECT_EQ(host.unlockDialogs, 1);
    // F11 toggles before the dialog; the unlock leaves full screen whatever it was.
    host.answers = {QStringLiteral("Secret-1")};
    lock.FormKeyDown(Qt::Key_F11, Qt::NoModifier);
    expectLocked(false);
    // A close that goes ahead opens no dialog.
    lock.TimerIdleTimer();
    host.closes = true;
    lock.FormKeyDown(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(host.unlockDialogs, 2);
}

TEST_F(IdleLockTest, ModifierKeysAloneStartTheCountAgainButOpenNoUnlockDialog) {
    lock.setMsPerMinute(3000);
    lock.RestartIdleTimer();
    QTest::qWait(400);
    const int before = lock.TimerIdle().remainingTime();
    lock.FormKeyDown(Qt::Key_Control, Qt::ControlModifier);
    EXPECT_GT(lock.TimerIdle().remainingTime(), before);  // a full interval again
    lock.TimerIdleTimer();
    for (const int key : {Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt, Qt::Key_AltGr, Qt::Key_Meta, Qt::Key_Super_L,
                          Qt::Key_Super_R, Qt::Key_Mode_switch})
        lock.FormKeyDown(key, Qt::NoModifier);
    EXPECT_EQ(host.unlockDialogs, 0);
    EXPECT_TRUE(lock.locked());
    lock.FormKeyDown(Qt::Key_CapsLock, Qt::NoModifier);  // a key of its own
    EXPECT_EQ(host.unlockDialogs, 1);
}

TEST_F(IdleLockTest, BeforeALoginKeysStartNoCount) {
    lock.FormKeyDown(Qt::Key_A, Qt::NoModifier);
    EXPECT_FALSE(lock.TimerIdle().isActive());
}

}  // namespace
