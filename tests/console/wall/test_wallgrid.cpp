// Cells of a page: names and tags, the matrix presets, the layout arithmetic and the
// wheel zoom of a video panel.

#include <gtest/gtest.h>

#include "tests/console/wall/walltestsupport.h"

#include "console/wall/wallgrid.h"

using namespace vsc::console;

TEST(WallGrid, CellsAreNamedAndTaggedByPageAndNumber) {
    EXPECT_EQ(PanelIdOf(101, 5), "vp_10105");
    EXPECT_EQ(CellTagOf(101, 5), 10105);
    EXPECT_EQ(PanelIdOf(101, 30), "vp_10130");
    EXPECT_EQ(PanelIdOf(109, 64), "vp_10964");
    EXPECT_EQ(PanelIdOfTag(10130), "vp_10130");
    EXPECT_EQ(PageOfTag(10130), 101);
    EXPECT_EQ(PageOfTag(10964), 109);
    EXPECT_EQ(TagOfPanelId("vp_10207"), 10207);
    EXPECT_EQ(TagOfPanelId("frame_vp_10207"), 0);
    EXPECT_EQ(TagOfPanelId("vp_"), 0);
}

TEST(WallGrid, PresetsGiveTheirMatrixAndOtherTagsNone) {
    struct Case {
        int cells, columns, rows;
    };
    const Case cases[] = {{4, 2, 2},  {6, 3, 2},  {9, 3, 3},  {12, 4, 3}, {16, 4, 4}, {20, 5, 4},
                          {25, 5, 5}, {30, 5, 6}, {36, 6, 6}, {42, 7, 6}, {49, 7, 7}, {56, 8, 7}};
    for (const Case& c : cases) {
        int columns = 0, rows = 0;
        ASSERT_TRUE(MatrixOfPreset(c.cells, &columns, &rows)) << c.cells;
        EXPECT_EQ(columns, c.columns) << c.cells;
        EXPECT_EQ(rows, c.rows) << c.cells;
    }
    int columns = 7, rows = 7;
    EXPECT_FALSE(MatrixOfPreset(0, &columns, &rows));
    EXPECT_FALSE(MatrixOfPreset(64, &columns, &rows));
    EXPECT_EQ(columns, 7);  // untouched
    EXPECT_EQ(ClampMatrixValue(0), 1);
    EXPECT_EQ(ClampMatrixValue(-3), 1);
    EXPECT_EQ(ClampMatrixValue(9), 8);
    EXPECT_EQ(ClampMatrixValue(5), 5);
}

TEST(WallGrid, LayoutTruncatesAndPlacesRowByRow) {
    // A gap of 4 in a 1000 x 700 tab, 3 x 2: cells of 328 x 344.
    const CellGrid g(QSize(1000, 700), 3, 2, 4);
    EXPECT_EQ(g.count(), 6);
    EXPECT_EQ(g.cellWidth(), 328);
    EXPECT_EQ(g.cellHeight(), 344);
    EXPECT_EQ(g.cell(1), QRect(4, 4, 328, 344));
    EXPECT_EQ(g.cell(2), QRect(336, 4, 328, 344));
    EXPECT_EQ(g.cell(3), QRect(668, 4, 328, 344));
    EXPECT_EQ(g.cell(4), QRect(4, 352, 328, 344));
    EXPECT_EQ(g.cell(6), QRect(668, 352, 328, 344));
    // Preset 30: five to a row, the 30th at the bottom right.
    const CellGrid p(QSize(1000, 600), 5, 6, 0);
    EXPECT_EQ(p.cell(30), QRect(800, 500, 200, 100));
    // No gap: the cells touch; a tiny area gives empty cells, never negative ones.
    EXPECT_EQ(CellGrid(QSize(800, 600), 8, 8, 0).cell(9), QRect(0, 75, 100, 75));
    EXPECT_EQ(CellGrid(QSize(10, 10), 8, 8, 4).cellWidth(), 0);
}

TEST(WallGrid, RoundingIsHalfToEven) {
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(2.6), 3);
}

TEST(WallGrid, WheelZoomGrowsFromTheBaseAndFillsAgainBelowIt) {
    WheelZoomInput in;
    in.filling = true;
    in.panel = QRect(0, 16, 300, 200);
    in.base = QSize(300, 200);
    in.mouse = QPoint(150, 116);
    in.factor = 10;

    // A wheel-down on a filling panel does nothing.
    in.delta = -120;
    EXPECT_FALSE(WheelZoomStep(in).changed);

    // A wheel-up grows it by zFactor per cent of the base, around the pointer.
    in.delta = 120;
    WheelZoomResult up = WheelZoomStep(in);
    ASSERT_TRUE(up.changed);
    EXPECT_FALSE(up.filling);
    EXPECT_EQ(up.panel.size(), QSize(330, 220));
    // The pointer at 150 in the panel moves to 165; the design's correction adds 2.
    EXPECT_EQ(up.panel.left(), 2 + 150 - 165);
    EXPECT_EQ(up.panel.top(), 1 + 116 - 110);  // 100 in the panel moves to 110

    // Zoomed in, the next wheel-down shrinks it below the base: it fills again.
    in.filling = false;
    in.panel = up.panel;
    in.delta = -120;
    const WheelZoomResult down = WheelZoomStep(in);
    ASSERT_TRUE(down.changed);
    EXPECT_TRUE(down.filling);
    EXPECT_EQ(down.panel.size(), in.base);

    // Two steps up, then one down stays zoomed (363 x 242 shrinks to 327 x 218).
    in.panel = QRect(-30, -20, 363, 242);
    const WheelZoomResult one = WheelZoomStep(in);
    EXPECT_FALSE(one.filling);
    EXPECT_EQ(one.panel.size(), QSize(363 - 36, 242 - 24));
}
