// The wall's page tools in the main window, with the recording platform: the page
// editor's gap removal and what its closing asks for, the stream kind of all panels
// (only the active page's players restart), the wall's buttons, and the menu entry
// that opens the message log viewer.

#include <gtest/gtest.h>

#include <QTest>

#include "console/ui/messagelogpart.h"
#include "console/ui/pagedocking.h"
#include "console/ui/tform_wedt.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/tform_logs.h"
#include "tests/console/offscreenscreen.h"
#include "tests/console/wall/wallfixture.h"

using namespace vsc;
using namespace vsc::console;
using vsc::test::WallRun;

namespace {

const vsc::test::OffscreenScreen kScreen(1600, 1000);
const QString kServer = QStringLiteral("192.0.2.10");

class WallTools : public ::testing::Test {
protected:
    void SetUp() override { resetSharedState(); }
    void TearDown() override { resetSharedState(); }

    // A 2 x 2 page 101 with panels 1 and 3 playing, and a page 102 with panel 1.
    void twoPages() {
        run.startWall();
        run.connectServer(kServer, 8080, {"a1", "a2", "a3"});
        run.setMatrix(4);
        run.dropCamera(10101, kServer, "a1");
        run.dropCamera(10103, kServer, "a2");
        run.messages.answer(kAnswerYes);  // 12201: a new page
        run.wall->BtnPageAddClick();
        run.setMatrix(4);
        run.dropCamera(10201, kServer, "a3");
        run.main->AdvPagerView->setActivePageIndex(0);
        run.messages.clear();
    }

    WallRun run;
};

TEST_F(WallTools, GapRemovalInTheEditorReordersTheRowsAndOffersARestart) {
    twoPages();
    const QStringList before = run.runningPlayers();
    run.tools->runEditor = [&](TForm_Wedt& editor) {
        EXPECT_EQ(editor.GridUsers->model()->rowCount(), 8);
        EXPECT_FALSE(editor.Changed);
        // The row of panel 3, then the question declined: nothing moves.
        run.data->CDSPanls.findKey({QString("vp_10103")});
        run.messages.answer(kAnswerNo);
        editor.BtnShiftClick();
        EXPECT_FALSE(editor.Changed);
        EXPECT_EQ(run.row(10103).camera, "a2");
        run.data->CDSPanls.findKey({QString("vp_10103")});
        run.messages.answer(kAnswerYes);
        editor.BtnShiftClick();
        EXPECT_TRUE(editor.Changed);
        run.messages.answer(kAnswerNo);  // 12194: no restart
    };
    run.wall->BtnPageEdit->click();
    EXPECT_EQ(run.messages.codes(), (QList<int>{12209, 12209, 12194}));
    // Panels 1 and 2 hold the former 1 and 3; 3 and 4 are empty.
    EXPECT_EQ(run.playing(), (QList<int>{1, 2}));
    EXPECT_EQ(run.row(10102).camera, "a2");
    EXPECT_EQ(run.row(10102).title, QString::fromUtf8("J« Camera a2"));
    EXPECT_TRUE(run.row(10103).camera.isEmpty());
    EXPECT_EQ(run.row(10104).page, 101);
    EXPECT_EQ(run.row(10201).camera, "a3");
    // Nothing on the screen changes until the restart.
    EXPECT_EQ(run.runningPlayers(), before);
    EXPECT_TRUE(run.fake.detached.isEmpty());

    // A restart asked for, then the close declined (12101): the program goes on.
    run.tools->runEditor = [&](TForm_Wedt& editor) {
        run.data->CDSPanls.findKey({QString("vp_10102")});
        editor.BtnUpClick();
        EXPECT_TRUE(editor.Changed);
    };
    run.messages.clear();
    run.messages.answer(kAnswerYes);  // 12194
    run.messages.answer(kAnswerNo);   // 12101
    run.wall->BtnPageEdit->click();
    EXPECT_EQ(run.messages.codes(), (QList<int>{12194, 12101}));
    EXPECT_TRUE(run.main->isVisible());
    EXPECT_TRUE(run.fake.detached.isEmpty());
    EXPECT_EQ(run.row(10101).camera, "a2");
}

TEST_F(WallTools, AReorderAcceptedAfterAServerDropSavesTheProfileAndRestarts) {
    twoPages();
    MainState& s = mainState();
    s.lgnUSER = "operator";
    s.lgnPASS = "secret";
    s.logUSRi = run.folder.filePath("__profile");
    run.connectServer("192.0.2.20", 8080, {"b1"});
    run.messages.answer(kAnswerYes);  // 12209: reorder
    run.messages.answer(kAnswerYes);  // 12194: restart
    run.dropServer(10101, "192.0.2.20");
    EXPECT_EQ(run.messages.codes(), (QList<int>{12209, 12194}));
    ASSERT_EQ(run.fake.detached.size(), 1);
    EXPECT_TRUE(run.fake.detached[0].startsWith(run.programFile));
    // The next run reads the reordered panels from the saved profile.
    run.wall->tables().panels().emptyDataSet();
    run.wall->LoadPageViewFiles(s.logUSRi);
    EXPECT_EQ(run.playing(), (QList<int>{1, 2}));
    EXPECT_EQ(run.row(10102).camera, "a2");
    EXPECT_TRUE(run.row(10103).camera.isEmpty());
    EXPECT_EQ(run.row(10201).camera, "a3");
}

TEST_F(WallTools, AllPanelsToJpegRestartsOnlyTheActivePagesPlayers) {
    mainState().StreamTP = 1;
    twoPages();
    ASSERT_EQ(run.runningPlayers().size(), 3);
    const QString otherPage = run.runningPlayers().filter("a3").value(0);
    ASSERT_TRUE(otherPage.contains("h264"));
    run.tools->runEditor = [&](TForm_Wedt& editor) {
        EXPECT_TRUE(editor.edtcam_type->isEnabled());
        run.messages.answer(kAnswerYes);  // 12215
        editor.BtnJpegClick(editor.BtnJpeg);
        EXPECT_TRUE(editor.RestartVideos);
        EXPECT_FALSE(editor.isVisible());
    };
    run.wall->BtnPageEdit->click();
    EXPECT_EQ(run.messages.codes(), QList<int>{12215});
    const QStringList now = run.runningPlayers();
    ASSERT_EQ(now.size(), 3);
    EXPECT_TRUE(now.contains(otherPage));  // page 102 plays on as it was
    EXPECT_EQ(now.filter("/image/a1/").size(), 1);
    EXPECT_EQ(now.filter("/image/a2/").size(), 1);
    EXPECT_EQ(run.row(10201).kind, 0);  // its next start uses the new kind
    EXPECT_EQ(run.playing(), (QList<int>{1, 3}));
    EXPECT_TRUE(run.wall->BtnPgStart->isOn());
    EXPECT_FALSE(run.wall->isBusy());
}

TEST_F(WallTools, OnlyAPlayingPageUndocksAndClosingItsWindowDocksIt) {
    twoPages();
    run.wall->BtnPgStartClick();  // page 101 stops
    run.wall->BtnPageOut->click();
    EXPECT_EQ(run.tools->docking().wallWindow(101), nullptr);
    run.wall->BtnPgStartClick();
    run.wall->BtnPageOut->click();
    WallWindow* window = run.tools->docking().wallWindow(101);
    ASSERT_NE(window, nullptr);
    const PanelRow r = run.row(10103);
    const FakePlatform::Window* w = run.fake.window(r.window);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parent, WindowId(run.wall->videoPanel(10103)->winId()));
    EXPECT_EQ(run.wall->videoPanel(10103)->window(), window);
    window->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(run.tools->docking().wallWindow(101), nullptr);
    EXPECT_EQ(run.wall->videoPanel(10103)->window(), run.main.get());
    EXPECT_EQ(run.fake.window(r.window)->parent, WindowId(run.wall->videoPanel(10103)->winId()));

    // Closing an undocked page docks it first: its window goes with it.
    run.wall->BtnPageOut->click();
    ASSERT_NE(run.tools->docking().wallWindow(101), nullptr);
    run.messages.answerAll(kAnswerYes);
    run.wall->BtnPageCloseClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(run.main->AdvPagerView->pageCount(), 1);
    EXPECT_EQ(run.tools->docking().wallWindow(101), nullptr);
    EXPECT_TRUE(run.main->findChildren<WallWindow*>().isEmpty());
    EXPECT_EQ(run.find<QWidget>("vp_101"), nullptr);
    EXPECT_EQ(run.runningPlayers().size(), 1);  // page 102's
}

TEST_F(WallTools, TheMenuEntryOpensTheLogViewerModally) {
    run.seedDatabase();
    run.data = std::make_unique<Tdmvsc>();
    run.createMain<SidePanelPart, MessageLogPart>();
    run.data->LocalDb.open(run.folder.databaseFile());
    int opened = 0;
    run.main->part<MessageLogPart>()->runViewer = [&](ui::TForm_Logs& viewer) {
        ++opened;
        EXPECT_TRUE(viewer.isModal());
    };
    SidePanelPart* side = run.main->part<SidePanelPart>();
    side->ActLogsClick();
    side->ActLogsClick();
    EXPECT_EQ(opened, 2);
}

}  // namespace
