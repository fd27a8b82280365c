// The main window on the offscreen platform's own 800 x 600 screen: below the
// smallest screen the program runs on.

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include "tests/console/mainwindowfixture.h"

using namespace vsc;

TEST(SmallScreen, TheLoginIsShownThenTheProgramEndsWithTheScreenMessage) {
    ASSERT_LT(QGuiApplication::primaryScreen()->size().width(), 1024);
    vsc::test::MainWindowRun run;
    run.seedDatabase();
    console::TForm_Main& main = run.start();
    ASSERT_NE(main.Form_Lgin, nullptr);
    EXPECT_TRUE(main.Form_Lgin->isVisible());
    EXPECT_EQ(run.plainMessages, (QStringList{"Minimun display resulution required:\r\n1024 x 600"}));
    EXPECT_TRUE(main.terminateRequested());
}
