// Pictures for review on the X display, in the right-to-left interface: the main
// window in the two themes whose selection is dark (navy in "ترمینال", blue in
// "ویندوز ایکسپی") with the active page tab "صفحه1", the side panel's "پنل کنترل" tab
// and the selected server (the contrast itself is measured by the style tests); the
// settings dialog's pages with their number boxes and labels.

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "console/ui/settingspart.h"
#include "console/ui/tform_sets.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/lists.h"
#include "foundation/ui/uifont.h"
#include "tests/console/wall/wallfixture.h"
#include "tests/support/testsupport.h"

using namespace vsc;
using namespace vsc::console;

TEST(ReviewX11, TheDarkSelectionThemes) {
    VSC_REQUIRE_X11();
    ASSERT_TRUE(vsc::ui::registerUiFontFromResources());
    qApp->setLayoutDirection(Qt::RightToLeft);  // as the program block sets it
    vsc::test::WallRun run;
    TForm_Main& main = run.startWallWith<SidePanelPart, WallPart, WallToolsPart, SettingsPart>(
        {QSize(1280, 800), true, QPoint(0, 0)});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    run.connectServer(QStringLiteral("10.0.0.5"), 8080, {QStringLiteral("cam1"), QStringLiteral("cam2")});
    run.connectServer(QStringLiteral("10.0.0.6"), 8080, {QStringLiteral("cam3")});
    auto* side = main.part<SidePanelPart>();
    side->AddServerToSidePanel(QStringLiteral("10.0.0.5"), QStringLiteral("operator"), "{}");
    side->AddServerToSidePanel(QStringLiteral("10.0.0.6"), QStringLiteral("operator"), "{}");
    side->UpdateServerSidePanel(QStringLiteral("10.0.0.5"), QString::fromUtf8("سرور مرکزی"));
    ASSERT_EQ(side->ListBoxServers->count(), 2);
    side->ListBoxServers->setCurrentRow(0);
    side->ListBoxServersItemClick(0);

    const struct {
        int theme;
        const char* file;
    } themes[] = {{8, "theme-terminal.png"}, {12, "theme-windows-xp.png"}};
    for (const auto& t : themes) {
        uiGlobals().UiTheme = t.theme;
        main.ApplyThemeColors(t.theme);
        QTest::qWait(200);
        EXPECT_TRUE(main.grab().save(vsc::test::artifactsDir() + "/" + t.file)) << t.file;
    }
    qApp->setLayoutDirection(Qt::LeftToRight);
}

TEST(ReviewX11, TheSettingsPagesRightToLeft) {
    VSC_REQUIRE_X11();
    ASSERT_TRUE(vsc::ui::registerUiFontFromResources());
    qApp->setLayoutDirection(Qt::RightToLeft);  // as the program block sets it
    vsc::test::WallRun run;
    TForm_Main& main = run.startWallWith<SidePanelPart, WallPart, SettingsPart>({QSize(1280, 800), true, QPoint(0, 0)});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    MainState& s = mainState();
    s.zFactor = 12;
    s.tmp_Path = QStringLiteral("/home/operator/vsc/tmp/");
    TForm_Sets d(&main);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    for (vsc::ui::PagerPage* page : {d.PagePersonal, d.PageVideo}) {
        d.Pager->setActivePage(page);
        QTest::qWait(150);
        EXPECT_TRUE(d.grab().save(vsc::test::artifactsDir() + "/settings-rtl-" + page->objectName() + ".png"));
    }
    d.close();
    qApp->setLayoutDirection(Qt::LeftToRight);
}
