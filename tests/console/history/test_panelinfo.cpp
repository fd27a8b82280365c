// The panel information action: a flag hint under a wall panel with its camera,
// server and size.

#include <QTest>

#include <gtest/gtest.h>

#include "console/ui/panelinfo.h"
#include "console/ui/wallcells.h"
#include "foundation/ui/flaghint.h"
#include "tests/console/wall/wallfixture.h"

using namespace vsc;
using namespace vsc::console;

TEST(PanelInfo, FlagHintUnderThePanelWithCameraServerAndSize) {
    test::WallRun run;
    run.startWall();
    run.connectServer("192.0.2.10", 8080, {"cam1"});
    run.setMatrix(4);
    run.dropCamera(10102, "192.0.2.10", "cam1");

    ASSERT_TRUE(ShowPanelInfo(*run.main, 10102));
    vsc::ui::TMCFlagHint& hint = vsc::ui::FlagHint();
    auto* panel = run.find<VideoPanel>("vp_10102");
    EXPECT_EQ(hint.Target(), panel);
    EXPECT_TRUE(hint.isShown());
    const QString caption = hint.Caption();
    EXPECT_TRUE(caption.contains("cam1"));
    EXPECT_TRUE(caption.contains("192.0.2.10"));
    EXPECT_TRUE(caption.contains(QStringLiteral("%1 x %2").arg(panel->width()).arg(panel->height())));
    EXPECT_EQ(caption.count('\n'), 2);
    // The next click anywhere hides it.
    QTest::mouseClick(run.main.get(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(hint.isShown());

    EXPECT_FALSE(ShowPanelInfo(*run.main, 19999));  // no such cell
}
