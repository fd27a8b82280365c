// The page editor's moves on the panel rows: which rows swap, and which moves do
// nothing, as a table of cases over pages 101 (3 x 4) and 102 (2 x 1).

#include <gtest/gtest.h>

#include <ostream>

#include "console/wall/paneleditor.h"
#include "console/wall/wallgrid.h"
#include "console/wall/walltables.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"

using namespace vsc;
using namespace vsc::console;

namespace {

enum class Move { Up, Down };

struct MoveCase {
    const char* name;
    const char* start;  // the current row
    Move move;
    bool changed;
    // The camera each named row holds afterwards (the others keep their own).
    QList<QPair<const char*, const char*>> after;
    const char* current;  // the current row afterwards
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class PanelMoves : public ::testing::TestWithParam<MoveCase> {
protected:
    void SetUp() override {
        resetSharedState();
        // Every panel holds a camera named after its own id ("c10105" in vp_10105).
        for (const auto& [serial, count] : {std::pair{101, 12}, std::pair{102, 2}})
            for (int n = 1; n <= count; ++n) {
                const QString id = PanelIdOf(serial, n);
                t.ensurePanel(id, serial);
                t.storeStart(id, "192.0.2.10", "c" + id.mid(3), "http://x", 1, "t");
            }
    }
    QString cameraOf(const QString& id) {
        PanelRow r;
        return t.readPanel(id, &r) ? r.camera : QString("(none)");
    }

    Tdmvsc dm;
    WallTables t{dm};
};

TEST_P(PanelMoves, SwapOnlyWithinThePage) {
    const MoveCase& c = GetParam();
    ClientDataSet& panels = dm.CDSPanls;
    ASSERT_TRUE(panels.findKey({QString(c.start)}));
    PanelEditor editor(panels);
    EXPECT_EQ(c.move == Move::Up ? editor.moveUp() : editor.moveDown(), c.changed);
    EXPECT_EQ(panels.fieldByName("panel_id").asString(), QString(c.current));
    EXPECT_EQ(panels.recordCount(), 14);
    EXPECT_FALSE(panels.findKey({QString("*")}));
    QHash<QString, QString> expected;
    for (const auto& [id, cam] : c.after) expected[id] = cam;
    for (const PanelRow& r : t.allPanels()) {
        const QString want = expected.value(r.panelId, "c" + r.panelId.mid(3));
        EXPECT_EQ(r.camera, want) << r.panelId.toStdString();
        EXPECT_EQ(r.page, r.tag / 100) << r.panelId.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Editor, PanelMoves,
    ::testing::Values(
        MoveCase{"Panel11UpSwapsWith10", "vp_10111", Move::Up, true,
                 {{"vp_10110", "c10111"}, {"vp_10111", "c10110"}}, "vp_10110"},
        MoveCase{"FirstPanelUpDoesNothing", "vp_10101", Move::Up, false, {}, "vp_10101"},
        MoveCase{"FirstPanelOfSecondPageUpDoesNothing", "vp_10201", Move::Up, false, {}, "vp_10201"},
        MoveCase{"Panel2UpSwapsWith1", "vp_10102", Move::Up, true,
                 {{"vp_10101", "c10102"}, {"vp_10102", "c10101"}}, "vp_10101"},
        MoveCase{"Panel5DownSwapsWith6", "vp_10105", Move::Down, true,
                 {{"vp_10105", "c10106"}, {"vp_10106", "c10105"}}, "vp_10106"},
        MoveCase{"LastPanelOfAPageDownDoesNothing", "vp_10112", Move::Down, false, {}, "vp_10201"},
        MoveCase{"LastRowOfTheTableDownDoesNothing", "vp_10202", Move::Down, false, {}, "vp_10202"},
        MoveCase{"SecondPagePanel1DownSwapsWith2", "vp_10201", Move::Down, true,
                 {{"vp_10201", "c10202"}, {"vp_10202", "c10201"}}, "vp_10202"}),
    [](const ::testing::TestParamInfo<MoveCase>& param) { return std::string(param.param.name); });

TEST_F(PanelMoves, RepeatedMovesCarryThePanelAndAllKindsChange) {
    ClientDataSet& panels = dm.CDSPanls;
    PanelEditor editor(panels);
    ASSERT_TRUE(panels.findKey({QString("vp_10104")}));
    EXPECT_TRUE(editor.moveUp());
    EXPECT_TRUE(editor.moveUp());
    EXPECT_TRUE(editor.moveUp());
    EXPECT_FALSE(editor.moveUp());
    EXPECT_EQ(cameraOf("vp_10101"), "c10104");
    EXPECT_EQ(cameraOf("vp_10102"), "c10101");
    EXPECT_EQ(cameraOf("vp_10104"), "c10103");
    panels.findKey({QString("vp_10101")});  // cameraOf moved the current row
    for (int i = 0; i < 11; ++i) EXPECT_TRUE(editor.moveDown());
    EXPECT_EQ(cameraOf("vp_10112"), "c10104");
    // The page's end: nothing moves, the next page's first row becomes the current one.
    panels.findKey({QString("vp_10112")});
    EXPECT_FALSE(editor.moveDown());
    EXPECT_EQ(panels.fieldByName("panel_id").asString(), "vp_10201");
    EXPECT_EQ(cameraOf("vp_10201"), "c10201");

    // An edit left pending is posted before a move.
    panels.findKey({QString("vp_10201")});
    panels.edit();
    panels.fieldByName("cam_enbl").setValue(false);
    EXPECT_TRUE(editor.moveDown());
    PanelRow r;
    ASSERT_TRUE(t.readPanel("vp_10202", &r));
    EXPECT_FALSE(r.enabled);

    editor.setStreamKindOfAll(kStreamJpeg);
    EXPECT_EQ(panels.fieldByName("panel_id").asString(), "vp_10101");
    for (const PanelRow& row : t.allPanels()) EXPECT_EQ(row.kind, kStreamJpeg) << row.panelId.toStdString();
}

}  // namespace
