// The main window's keys as a keyboard gives them (XTest), on a display without a
// window manager: modifier keys alone never open the unlock dialog, Ctrl+Q reaches the
// close question while locked, and after the lock a key opens the unlock dialog with
// no click first.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "console/ui/idlepart.h"
#include "console/ui/sidepanelpart.h"
#include "console/ui/tform_pass.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/panels.h"
#include "tests/console/mainwindowfixture.h"
#include "tests/support/testsupport.h"
#include "tests/support/xinput.h"

using namespace vsc;
using namespace vsc::console;
using vsc::test::xdotool;

namespace {

class IdleKeysX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (!vsc::test::haveX11()) GTEST_SKIP() << "no X display";
        if (!vsc::test::haveXInputTools()) GTEST_SKIP() << "xdotool or xwininfo missing";
        run.seedDatabase();
        main = &run.showMain<SidePanelPart, IdlePart>({QSize(1100, 700), true, QPoint(20, 20)});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        idle = main->part<IdlePart>();
        MainState& st = mainState();
        st.lgnUSER = QStringLiteral("operator");
        st.lgnPASS = QStringLiteral("Secret-1");
        st.defPass = QStringLiteral("@CoralDusk");
        st.IdleTime = 15;
        main->RestartIdleTimer();
        // Every unlock dialog that opens is counted and closed unanswered.
        m_watch.setInterval(20);
        QObject::connect(&m_watch, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<TForm_Pass*>(QApplication::activeModalWidget())) {
                ++unlockDialogs;
                d->reject();
            }
        });
        m_watch.start();
    }

    vsc::test::MainWindowRun run;
    TForm_Main* main = nullptr;
    IdlePart* idle = nullptr;
    int unlockDialogs = 0;

private:
    QTimer m_watch;
};

TEST_F(IdleKeysX11, ModifierKeysAloneOpenNothingAndCtrlQReachesTheCloseQuestionWhileLocked) {
    idle->BtnGoIdleClick();
    ASSERT_TRUE(idle->lock().locked());
    run.messages.answerAll(kAnswerNo);  // 12101: stay open

    // Ctrl, then Q, then Ctrl let go: as a keyboard gives Ctrl+Q. The Ctrl alone opens
    // nothing; the Q asks 12101, and once that is answered No the unlock dialog opens.
    ASSERT_TRUE(xdotool({"keydown", "ctrl"}));
    EXPECT_EQ(unlockDialogs, 0);
    ASSERT_TRUE(xdotool({"key", "q"}));
    ASSERT_TRUE(xdotool({"keyup", "ctrl"}));
    EXPECT_EQ(run.messages.codes(), QList<int>{12101});
    EXPECT_EQ(unlockDialogs, 1);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(idle->lock().locked());

    // Each modifier alone, pressed and let go: nothing.
    for (const char* key : {"ctrl", "shift", "alt", "super", "ISO_Level3_Shift", "Control_R", "Shift_R", "Alt_R"})
        ASSERT_TRUE(xdotool({"key", key})) << key;
    EXPECT_EQ(unlockDialogs, 1);

    // Ctrl+F2 in one go asks too; then a letter opens the unlock dialog.
    ASSERT_TRUE(xdotool({"key", "ctrl+F2"}));
    EXPECT_EQ(run.messages.codes(), (QList<int>{12101, 12101}));
    EXPECT_EQ(unlockDialogs, 2);
    ASSERT_TRUE(xdotool({"key", "a"}));
    EXPECT_EQ(unlockDialogs, 3);
    EXPECT_TRUE(idle->lock().locked());
}

}  // namespace
