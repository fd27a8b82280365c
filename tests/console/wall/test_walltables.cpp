// The wall's rows: a page's panels, their state, their order, and the panels file.

#include <gtest/gtest.h>

#include "tests/console/wall/walltestsupport.h"

#include <QTemporaryDir>

#include "console/wall/wallgrid.h"
#include "console/wall/walltables.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"

using namespace vsc;
using namespace vsc::console;

namespace {

class WallRows : public ::testing::Test {
protected:
    void SetUp() override { resetSharedState(); }

    // A page of cols x rows with panel rows 1 ... n; `playing` lists the enabled ones.
    void page(int serial, int cols, int rows, const QList<int>& playing = {}) {
        ClientDataSet& p = dm.CDSPages;
        p.append();  // the new-row rule posts the next serial
        p.edit();
        p.fieldByName("pg_serl").setValue(serial);
        p.fieldByName("pg_cols").setValue(cols);
        p.fieldByName("pg_rows").setValue(rows);
        p.post();
        for (int n = 1; n <= cols * rows; ++n) {
            t.ensurePanel(PanelIdOf(serial, n), serial);
            if (playing.contains(n))
                t.storeStart(PanelIdOf(serial, n), "192.0.2.10", QStringLiteral("cam%1").arg(n), "http://x", 1,
                             QStringLiteral("H« cam%1").arg(n));
        }
    }
    QList<int> enabledOf(int serial) {
        QList<int> out;
        for (const PanelRow& r : t.panelsOfPage(serial))
            if (r.enabled) out << r.tag % 100;
        return out;
    }

    Tdmvsc dm;
    WallTables t{dm};
};

TEST_F(WallRows, APageIsTheWalkFromItsFirstPanel) {
    page(101, 2, 2, {1});
    page(102, 2, 1);
    const QList<PanelRow> rows = t.panelsOfPage(101);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].panelId, "vp_10101");
    EXPECT_EQ(rows[0].tag, 10101);
    EXPECT_EQ(rows[0].server, "192.0.2.10");
    EXPECT_EQ(rows[0].kind, 1);
    EXPECT_EQ(rows[3].panelId, "vp_10104");
    EXPECT_EQ(t.panelsOfPage(102).size(), 2);
    EXPECT_TRUE(t.panelsOfPage(103).isEmpty());
    t.deletePanelsOfPage(101);
    EXPECT_TRUE(t.panelsOfPage(101).isEmpty());
    EXPECT_EQ(t.allPanels().size(), 2);
}

TEST_F(WallRows, StartingEnablesPanelsWithAServerOrAnAddressStoppingAll) {
    page(101, 3, 1, {1});
    t.storeStart("vp_10102", "", "", "rtsp://typed", 9, "url");
    t.disablePanels({"vp_10101", "vp_10102"});
    EXPECT_TRUE(enabledOf(101).isEmpty());
    t.SetPanelState(101, true);
    EXPECT_EQ(enabledOf(101), (QList<int>{1, 2}));  // panel 3 has neither
    t.SetPanelState(101, false);
    EXPECT_TRUE(enabledOf(101).isEmpty());
}

TEST_F(WallRows, EmptyPanelsOrderAndReorder) {
    // A 2 x 2 page with panels 1 and 3 playing.
    page(101, 2, 2, {1, 3});
    EXPECT_EQ(t.CheckEmptyPanels(101), 2);
    EXPECT_FALSE(t.CheckDisorderPanels(101));
    t.RemoveEmptyPanels(101);
    EXPECT_EQ(enabledOf(101), (QList<int>{1, 2}));
    const QList<PanelRow> rows = t.panelsOfPage(101);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].camera, "cam1");
    EXPECT_EQ(rows[1].camera, "cam3");  // the former row of panel 3
    EXPECT_EQ(rows[1].title, "H« cam3");
    EXPECT_TRUE(rows[2].camera.isEmpty());
    EXPECT_EQ(rows[3].page, 101);
    EXPECT_TRUE(t.CheckDisorderPanels(101));

    // Playing panels 1 ... 5 of a 3 x 3 page stand in order; no page, no order.
    page(102, 3, 3, {1, 2, 3, 4, 5});
    EXPECT_EQ(t.CheckEmptyPanels(102), 4);
    EXPECT_TRUE(t.CheckDisorderPanels(102));
    EXPECT_FALSE(t.CheckDisorderPanels(109));
}

TEST_F(WallRows, RecordingAWindowAndForgettingIt) {
    page(101, 2, 1, {1});
    t.recordWindow(10101, "http://op:pw@x/h264/cam1/temp.h264", 0x400123);
    PanelRow r;
    ASSERT_TRUE(t.readPanel("vp_10101", &r));
    EXPECT_EQ(r.window, WindowId(0x400123));
    EXPECT_EQ(r.page, 101);
    EXPECT_EQ(r.address, "http://op:pw@x/h264/cam1/temp.h264");
    t.forgetWindow(0x400123);
    ASSERT_TRUE(t.readPanel("vp_10101", &r));
    EXPECT_EQ(r.window, WindowId(0));
    EXPECT_TRUE(r.enabled);  // forgetting the window does not stop the panel
    t.recordWindow(10199, "x", 1);  // no such row: nothing
    EXPECT_FALSE(t.hasPanel("vp_10199"));
}

TEST_F(WallRows, LoadedPanelsNeverKeepAStoredWindow) {
    QTemporaryDir dir;
    const QString stem = dir.filePath("__profile");
    page(101, 2, 1, {1, 2});
    t.recordWindow(10101, "a", 0x400001);
    t.recordWindow(10102, "b", 0x400002);
    dm.CDSPanls.saveToFile(stem + ".pnl");
    dm.CDSPanls.emptyDataSet();
    // Panel 2's player of this run still plays: it keeps its (live) window.
    t.LoadPageViewFiles(stem, [](int tag) { return tag == 10102 ? WindowId(0x400777) : WindowId(0); });
    PanelRow r;
    ASSERT_TRUE(t.readPanel("vp_10101", &r));
    EXPECT_EQ(r.window, WindowId(0));
    ASSERT_TRUE(t.readPanel("vp_10102", &r));
    EXPECT_EQ(r.window, WindowId(0x400777));

    // A damaged panels file leaves the table as it was; a missing one too.
    QFile bad(stem + ".pnl");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a table");
    bad.close();
    t.LoadPageViewFiles(stem, {});
    EXPECT_EQ(t.allPanels().size(), 2);
    t.LoadPageViewFiles(dir.filePath("__none"), {});
    EXPECT_EQ(t.allPanels().size(), 2);
}

// Another table's file under a profile file's name (the pages file as the panels file,
// say) decodes, but every walk of the wall reads the table's own fields: it is refused
// and the table keeps its fields and rows.
TEST_F(WallRows, ATableFileOfOtherFieldsIsRefusedAndTheTableKeepsWhatItHeld) {
    QTemporaryDir dir;
    const QString stem = dir.filePath("__profile");
    page(101, 2, 1, {1});
    ClientDataSet foreign(QStringLiteral("foreign"));
    foreign.addField("tr_name", FieldKind::AnsiText, 20);
    foreign.createDataSet();
    foreign.setIndexFieldNames("tr_name");
    for (const char* ext : {".pnl", ".tur"}) dm.CDSPages.saveToFile(stem + ext);
    dm.CDSPanls.saveToFile(stem + ".pgs");
    const QList<FieldDef> panelFields = dm.CDSPanls.fieldDefs(), tourFields = dm.CDSTours.fieldDefs();

    t.LoadPageViewFiles(stem, {});
    EXPECT_EQ(dm.CDSPanls.fieldDefs().size(), panelFields.size());
    EXPECT_EQ(dm.CDSTours.fieldDefs().size(), tourFields.size());
    EXPECT_EQ(enabledOf(101), QList<int>({1}));
    EXPECT_FALSE(t.loadPagesFile(stem));
    EXPECT_EQ(t.pageColumns(101), 2);

    // The same key and fields, one of another kind; a key of other fields.
    ClientDataSet other(QStringLiteral("other"));
    for (const FieldDef& d : panelFields)
        other.addField(d.name, d.name == "cam_enbl" ? FieldKind::Integer : d.kind, d.size);
    other.createDataSet();
    other.setIndexFieldNames(dm.CDSPanls.indexFieldNames());
    EXPECT_FALSE(TableFileFits(other, dm.CDSPanls));
    EXPECT_FALSE(TableFileFits(dm.CDSPanls, dm.CDSTours));
    EXPECT_TRUE(TableFileFits(dm.CDSPanls, dm.CDSPanls));
    foreign.saveToFile(stem + ".tur");
    t.LoadPageViewFiles(stem, {});
    EXPECT_EQ(dm.CDSTours.fieldDefs().size(), tourFields.size());
}

}  // namespace
