// Where a secondary window opens: over the main window once that is on the screen, in
// the middle of the screen before (the dialogs of the profile login).

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "foundation/core/sharedstate.h"
#include "foundation/ui/secondarywindow.h"

using namespace vsc;
using vsc::ui::SecondaryWindow;

TEST(SecondaryWindowPlace, CentredBeforeTheMainWindowShowsThenOverIt) {
    resetSharedState();
    mainState().RgtMrgn = 40;
    mainState().TopMrgn = 60;
    QWidget main;
    main.setGeometry(100, 50, 900, 700);
    ui::setMainWindow(&main);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();

    {
        SecondaryWindow before(QSize(300, 200));
        before.show();
        EXPECT_EQ(before.pos(), SecondaryWindow::centredOn(screen, before.frameGeometry().size()));
    }
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    {
        SecondaryWindow after(QSize(300, 200));
        after.show();
        EXPECT_EQ(after.pos(), SecondaryWindow::overMainWindow(main.frameGeometry(), after.frameGeometry().size(), 40, 60));
    }
    ui::setMainWindow(nullptr);
    resetSharedState();
}
