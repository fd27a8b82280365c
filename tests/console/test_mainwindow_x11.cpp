// The main window shell, its login placeholder and the splash on the X display, in
// the Persian interface: screenshots for review.

#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "console/ui/splash.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/lists.h"
#include "foundation/ui/misc.h"
#include "foundation/ui/pager.h"
#include "foundation/platform/windowmanager.h"
#include "foundation/ui/uifont.h"
#include "tests/console/mainwindowfixture.h"
#include "tests/support/testsupport.h"

using namespace vsc;
using namespace vsc::console;

namespace {
QString shot(const QString& name) { return vsc::test::artifactsDir() + "/" + name; }
}  // namespace

TEST(MainWindowX11, TheShellRendersPersianRightToLeft) {
    VSC_REQUIRE_X11();
    ASSERT_TRUE(vsc::ui::registerUiFontFromResources());
    vsc::test::MainWindowRun run;
    run.seedDatabase();
    TForm_Main& main = run.startAsAfterLogin();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // What the side panels and the pages will fill, to see the pagers' tabs.
    auto* servers = new vsc::ui::PagerPage(QString::fromUtf8("سرورها"));
    auto* list = new vsc::ui::SmoothListBox(servers);
    (new QVBoxLayout(servers))->addWidget(list);
    list->setLayoutDirection(Qt::RightToLeft);
    list->setHeaderCaption(QString::fromUtf8("فهرست سرورها"));
    list->addItem("10.0.0.5", QString::fromUtf8("سرور مرکزی"));
    list->addItem("10.0.0.6", QString::fromUtf8("ساختمان دوم"));
    main.PagerSide->addPage(servers);
    main.PagerSide->addPage(new vsc::ui::PagerPage(QString::fromUtf8("دوربینها")));
    main.AdvPagerView->addPage(new vsc::ui::PagerPage(QString::fromUtf8("صفحه ۱")));
    main.AdvPagerView->addPage(new vsc::ui::PagerPage(QString::fromUtf8("صفحه ۲")));
    main.setStatusPanel(1, "Profile : operator");
    main.LabelHint->setText(QString::fromUtf8("منوی اصلی"));
    main.resize(1280, 800);
    QTest::qWait(300);
    EXPECT_TRUE(main.grab().save(shot("main-window-shell.png")));
    ASSERT_NE(main.Form_Lgin, nullptr);
    EXPECT_TRUE(main.Form_Lgin->grab().save(shot("login-placeholder.png")));
}

TEST(MainWindowX11, TheSplashRunsItsStepsAndIsGoneAfterwards) {
    VSC_REQUIRE_X11();
    TSplash splash;
    QImage during;
    QTimer::singleShot(1800, [&] { during = splash.grab().toImage(); });
    splash.run();
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(splash.progress(), 100);
    EXPECT_EQ(splash.items(), (QStringList{"Starting..."}));
    EXPECT_EQ(splash.size(), QSize(500, 366));
    ASSERT_FALSE(during.isNull());
    EXPECT_TRUE(during.save(shot("splash.png")));
}

// A kiosk session has no window manager: nobody acts on the maximised state, so the
// window takes the work area itself, and the same button gives its geometry back.
TEST(MainWindowX11, MaximiseWithoutAWindowManagerTakesTheWorkAreaAndGivesTheGeometryBack) {
    VSC_REQUIRE_X11();
    if (vsc::WindowManagerRunning()) GTEST_SKIP() << "a window manager runs on this display";
    vsc::test::MainWindowRun run;
    run.seedDatabase();
    TForm_Main& main = run.startAsAfterLogin();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.setGeometry(60, 50, 1100, 700);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.geometry() == QRect(60, 50, 1100, 700); }, 3000));
    const QRect normal = main.geometry();
    const QRect area = main.screen()->availableGeometry();
    ASSERT_NE(normal, area);

    main.BtnMax->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return main.geometry() == area; }, 3000)) << main.geometry().width();
    EXPECT_FALSE(main.PagerSide->isVisible());
    QTest::qWait(200);  // a late configure from the server would move it back
    EXPECT_EQ(main.geometry(), area);
    EXPECT_TRUE(main.grab().save(shot("main-window-maximised-without-window-manager.png")));

    QTest::mouseDClick(main.LabelTitle, Qt::LeftButton);  // the title toggles it back
    EXPECT_FALSE(main.BtnMax->isChecked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return main.geometry() == normal; }, 3000));
    EXPECT_TRUE(main.PagerSide->isVisible());
}
