// The main window shell, its login placeholder and the splash on the X display, in
// the Persian interface: screenshots for review.

#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "console/ui/splash.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/lists.h"
#include "foundation/ui/misc.h"
#include "foundation/ui/pager.h"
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
