// The camera wall inside the main window, with the recording platform: pages and
// their cells, the page settings, starting and stopping, drops, the camera menu,
// snapshots, the zoom window and the wheel zoom.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMenu>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTranslator>

#include <algorithm>

#include "console/profile/profilestore.h"
#include "console/wall/paneleditor.h"
#include "console/ui/profilepart.h"
#include "console/ui/tform_curl.h"
#include "console/ui/tform_zoom.h"
#include "foundation/core/savefile.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/panels.h"
#include "foundation/ui/persianinterface.h"
#include "tests/console/offscreenscreen.h"
#include "tests/console/wall/snapshotsupport.h"
#include "tests/console/wall/wallfixture.h"
#include "tests/support/testsupport.h"

using namespace vsc;
using namespace vsc::console;
using vsc::test::WallRun;

namespace {

const vsc::test::OffscreenScreen kScreen(1600, 1000);

const QString kServer = QStringLiteral("192.0.2.10");

class WallWindow : public ::testing::Test {
protected:
    void SetUp() override { resetSharedState(); }
    void TearDown() override { resetSharedState(); }
    WallRun run;

    // Cell 1 plays a camera of kServer, cell 2 one of 192.0.2.20.
    TForm_Main& startTwoServersPlaying() {
        TForm_Main& main = run.startWall();
        run.connectServer(kServer, 8080, {"cam1"});
        run.connectServer("192.0.2.20", 8080, {"cam1"});
        run.setMatrix(4);
        run.dropCamera(10101, kServer, "cam1");
        run.dropCamera(10102, "192.0.2.20", "cam1");
        return main;
    }

    // The profile saved as the close saves it (under the stem, as "operator").
    void saveProfile(const QString& stem) {
        mainState().lgnUSER = "operator";
        mainState().logUSRi = stem;
        ProfileStore store(*run.data);
        ASSERT_TRUE(store.SaveUserConfig("pw"));
    }
    // The next run of the profile: its pages come back at the login.
    TForm_Main& startAgain(const QString& stem) {
        run.main.reset();
        run.data.reset();
        resetSharedState();
        run.fake.processes.clear();
        run.fake.windows.clear();
        run.fake.started.clear();
        mainState().logUSRi = stem;
        return run.startWall();
    }
};

using vsc::test::deadPort;
using vsc::test::jpeg;

TEST_F(WallWindow, ANewProfileHasOneEmptyPageAndAPresetBuildsItsCells) {
    TForm_Main& main = run.startWall();
    ASSERT_EQ(main.AdvPagerView->pageCount(), 1);
    ui::PagerPage* tab = main.AdvPagerView->page(0);
    EXPECT_EQ(tab->objectName(), "pg_101");
    EXPECT_EQ(tab->caption(), QString::fromUtf8("صفحه1"));
    EXPECT_EQ(ui::tagOf(tab), 101);
    QWidget* frame = run.find<QWidget>("vp_101");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->parentWidget(), tab);
    EXPECT_FALSE(run.wall->PagePanelsBuilt(101));
    // The page settings stand in the side panel's page section.
    EXPECT_EQ(run.wall->PanelPageConfig->parentWidget()->objectName(), "sidexpnd_pags");
    EXPECT_EQ(run.data->CDSPages.recordCount(), 1);
    EXPECT_EQ(run.data->CDSPanls.recordCount(), 0);

    run.setMatrix(30);
    EXPECT_EQ(run.wall->tables().pageColumns(101), 5);
    EXPECT_EQ(run.wall->tables().pageRows(101), 6);
    EXPECT_EQ(run.data->CDSPanls.recordCount(), 30);
    // Every control of a cell, named and tagged.
    for (const char* prefix : {"frame_", "", "lg_", "cp_", "tp_", "tbZom_", "tbCam_", "tbSav_", "tbStp_"}) {
        QWidget* w = run.find<QWidget>(QString::fromLatin1(prefix) + "vp_10130");
        ASSERT_NE(w, nullptr) << prefix;
        EXPECT_EQ(ui::tagOf(w), 10130) << prefix;
    }
    EXPECT_EQ(run.find<QWidget>("frame_vp_10131"), nullptr);
    auto* first = run.find<CellFrame>("frame_vp_10101");
    auto* fifth = run.find<CellFrame>("frame_vp_10105");
    auto* sixth = run.find<CellFrame>("frame_vp_10106");
    ASSERT_TRUE(first && fifth && sixth);
    EXPECT_EQ(first->pos(), QPoint(0, 0));
    EXPECT_GT(fifth->x(), first->x());  // five to a row
    EXPECT_EQ(sixth->pos(), QPoint(0, first->height()));
    EXPECT_EQ(mainState().actWdth, first->width());
    // The caption strips and toolbars follow the profile's switches.
    EXPECT_TRUE(run.find<QWidget>("cp_vp_10101")->isHidden());
    EXPECT_TRUE(run.find<QWidget>("tp_vp_10101")->isHidden());
    EXPECT_FALSE(run.find<QWidget>("lg_vp_10101")->isHidden());
}

TEST_F(WallWindow, ThePageSettingsShowTheActivePagesMatrix) {
    TForm_Main& main = run.startWall();
    run.setMatrix(30);  // page 101: 5 x 6
    run.messages.answerAll(kAnswerYes);
    run.wall->BtnPageAddClick();
    run.setMatrix(12);  // page 102: 4 x 3
    ASSERT_EQ(main.AdvPagerView->pageCount(), 2);
    const auto spins = [&] { return QPair<int, int>(run.wall->SpinCol->value(), run.wall->SpinRow->value()); };
    main.AdvPagerView->setActivePageIndex(0);
    EXPECT_EQ(spins(), qMakePair(5, 6));
    main.AdvPagerView->setActivePageIndex(1);
    EXPECT_EQ(spins(), qMakePair(4, 3));
    main.AdvPagerView->setActivePageIndex(0);
    EXPECT_EQ(spins(), qMakePair(5, 6));
    // Closing the active page shows the one that is left.
    run.wall->BtnPageCloseClick();
    ASSERT_EQ(main.AdvPagerView->pageCount(), 1);
    EXPECT_EQ(run.page(), 102);
    EXPECT_EQ(spins(), qMakePair(4, 3));
    EXPECT_EQ(run.wall->tables().pageColumns(102), 4);  // showing changes nothing
}

TEST_F(WallWindow, CaptionsAndCameraSubmenusRunRightToLeftInLeftToRightCells) {
    run.startWall();
    run.connectServer(kServer, 8080, {"cam1"});
    run.setMatrix(4);
    auto* frame = run.find<QWidget>("frame_vp_10101");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->layoutDirection(), Qt::LeftToRight);  // cell 1 at the top left
    EXPECT_EQ(run.find<QWidget>("cp_vp_10101")->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(run.find<QWidget>("tp_vp_10101")->layoutDirection(), Qt::LeftToRight);
    run.wall->BuildCameraMenu(10101);
    const QList<QAction*> top = run.wall->MenuSrvsCams->actions();
    ASSERT_FALSE(top.isEmpty());
    ASSERT_NE(top[0]->menu(), nullptr);
    EXPECT_EQ(top[0]->menu()->layoutDirection(), Qt::RightToLeft);
}

TEST_F(WallWindow, PagesAreAddedUpToNineClosedDownToOneAndRenamed) {
    TForm_Main& main = run.startWall();
    run.messages.answerAll(kAnswerYes);
    for (int i = 0; i < 9; ++i) run.wall->BtnPageAddClick();
    EXPECT_EQ(main.AdvPagerView->pageCount(), 9);
    EXPECT_EQ(run.messages.codes().count(12201), 8);  // the tenth asks nothing
    EXPECT_EQ(run.page(), 109);
    EXPECT_EQ(main.AdvPagerView->activePage()->caption(), QString::fromUtf8("صفحه9"));

    // Rename the active page: Esc keeps what was typed.
    main.activateWindow();
    QApplication::processEvents();
    run.wall->BtnPageRen->click();
    EXPECT_TRUE(run.wall->EditPageName->isEnabled());
    EXPECT_EQ(run.wall->EditPageName->text(), QString::fromUtf8("صفحه9"));
    run.wall->EditPageName->setText(QString::fromUtf8("ورودی شمالی"));
    QTest::keyClick(run.wall->EditPageName, Qt::Key_Escape);
    EXPECT_FALSE(run.wall->EditPageName->isEnabled());
    EXPECT_FALSE(run.wall->BtnPageRen->isChecked());
    EXPECT_EQ(main.AdvPagerView->activePage()->caption(), QString::fromUtf8("ورودی شمالی"));
    ASSERT_TRUE(run.wall->tables().findPage(109));
    EXPECT_EQ(run.data->CDSPages.fieldByName("pg_desc").asString(), QString::fromUtf8("ورودی شمالی"));
    EXPECT_EQ(run.fake.keyboardLayouts.last(), "00000429");

    // Closing asks 12123; No keeps the page.
    run.messages.answer(kAnswerNo);
    run.wall->BtnPageCloseClick();
    EXPECT_EQ(main.AdvPagerView->pageCount(), 9);
    for (int i = 0; i < 8; ++i) run.wall->BtnPageCloseClick();
    EXPECT_EQ(main.AdvPagerView->pageCount(), 1);
    run.messages.clear();
    run.wall->BtnPageCloseClick();  // the last page stays, unasked
    EXPECT_EQ(main.AdvPagerView->pageCount(), 1);
    EXPECT_TRUE(run.messages.codes().isEmpty());
    EXPECT_EQ(run.data->CDSPages.recordCount(), 1);
    // A new page takes the serial after the highest left.
    run.wall->BtnPageAddClick();
    EXPECT_EQ(run.page(), 102);
}

TEST_F(WallWindow, SpinsAreBoundedAndEnterAppliesThem) {
    run.startWall();
    run.wall->SpinCol->setValue(0);
    EXPECT_EQ(run.wall->SpinCol->value(), 1);
    run.wall->SpinRow->setValue(12);
    EXPECT_EQ(run.wall->SpinRow->value(), 8);
    run.wall->SpinCol->setValue(3);
    QTest::keyClick(run.wall->SpinCol, Qt::Key_Return);
    EXPECT_EQ(run.wall->tables().pageColumns(101), 3);
    EXPECT_EQ(run.wall->tables().pageRows(101), 8);
    EXPECT_NE(run.find<QWidget>("vp_10124"), nullptr);
}

TEST_F(WallWindow, ADroppedCameraPlaysEmbeddedInItsCell) {
    run.startWall();
    run.connectServer(kServer, 8080, {"cam1", "cam2"});
    run.setMatrix(4);
    run.dropCamera(10102, kServer, "cam1");
    ASSERT_EQ(run.fake.started.size(), 1);
    const QString address = "http://op:pw@192.0.2.10:8080/image/cam1/w=" + QString::number(mainState().actWdth);
    // The command line carries the password masked; the player gets it in its environment.
    EXPECT_EQ(run.fake.started[0],
              run.folder.filePath("Lumbra") + " " + QString(address).replace("op:pw@", "op:***@") + " -a -n 14");
    EXPECT_EQ(run.fake.processes[0].environment, (QStringList{"VSC_STREAM_PASSWORD=pw"}));
    const PanelRow r = run.row(10102);
    EXPECT_TRUE(r.enabled);
    EXPECT_EQ(r.server, kServer);
    EXPECT_EQ(r.camera, "cam1");
    EXPECT_EQ(r.address, address);
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(r.title, QString::fromUtf8("J« Camera cam1"));
    EXPECT_EQ(r.page, 101);
    ASSERT_NE(r.window, WindowId(0));
    // The window went into the cell's video panel, filling it.
    const FakePlatform::Window* w = run.fake.window(r.window);
    auto* panel = run.find<VideoPanel>("vp_10102");
    ASSERT_TRUE(w && panel);
    EXPECT_EQ(w->parent, WindowId(panel->winId()));
    EXPECT_EQ(w->geometry, QRect(QPoint(0, 0), panel->size()));
    EXPECT_TRUE(w->bottom);
    EXPECT_FALSE(w->framed);
    EXPECT_TRUE(run.find<QWidget>("lg_vp_10102")->isHidden());
    EXPECT_EQ(run.find<ui::Panel>("cp_vp_10102")->caption(), QString::fromUtf8("J« Camera cam1"));
    EXPECT_TRUE(run.wall->isPageMarked(101));
    EXPECT_TRUE(run.wall->BtnPgStart->isOn());

    // A camera dropped on a playing panel closes the old player first.
    mainState().StreamTP = 1;
    run.dropCamera(10102, kServer, "cam2");
    EXPECT_EQ(run.runningPlayers(), (QStringList{"-i http://op:***@192.0.2.10:8080/h264/cam2/temp.h264"}));
    EXPECT_EQ(run.row(10102).title, QString::fromUtf8("H« Camera cam2"));

    // Stopping the panel closes its player and keeps its camera.
    run.wall->ActStopClick(run.find<QObject>("tbStp_vp_10102"));
    EXPECT_TRUE(run.runningPlayers().isEmpty());
    EXPECT_FALSE(run.row(10102).enabled);
    EXPECT_EQ(run.row(10102).window, WindowId(0));
    EXPECT_EQ(run.row(10102).camera, "cam2");
    EXPECT_TRUE(run.find<ui::Panel>("cp_vp_10102")->caption().isEmpty());
}

TEST_F(WallWindow, TheRootProfilesZeroSettingsPlayAndZoomWithTheDefaults) {
    TForm_Main& main = run.startWall();
    // The profile "root" reads no settings: its wait, frame rate and zoom step are 0.
    mainState().VideoWait = 0;
    mainState().Videofps = 0;
    mainState().zFactor = 0;
    run.connectServer(kServer, 8080, {"cam1"});
    run.setMatrix(4);
    run.dropCamera(10101, kServer, "cam1");
    ASSERT_EQ(run.fake.started.size(), 1);
    EXPECT_TRUE(run.fake.started[0].endsWith(" -a -n 14")) << run.fake.started[0].toStdString();
    EXPECT_EQ(run.runningPlayers().size(), 1);
    EXPECT_TRUE(run.row(10101).enabled);
    EXPECT_NE(run.row(10101).window, WindowId(0));

    auto* panel = run.find<VideoPanel>("vp_10101");
    ASSERT_TRUE(panel);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const QSize base = panel->size();
    run.wall->WheelZoomPanel(120, panel->mapToGlobal(panel->rect().center()));
    EXPECT_EQ(panel->width(), base.width() + RoundHalfEven(base.width() * 0.1));
}

TEST_F(WallWindow, DropsAreRefusedForRootSessionsOtherSourcesAndUnconnectedServers) {
    run.startWall();
    run.connectServer(kServer, 8080, {"cam1"}, "root");
    run.connectServer("192.0.2.11", 8080, {"cam1"});
    run.setMatrix(4);
    run.dropCamera(10101, kServer, "cam1");
    EXPECT_EQ(run.messages.codes(), (QList<int>{12170}));
    run.dropServer(10101, kServer);
    EXPECT_EQ(run.messages.codes(), (QList<int>{12170, 12170}));
    // Not from a side list: nothing.
    QMimeData data;
    data.setData(kCameraMimeType, "192.0.2.11\ncam1");
    QObject other;
    run.wall->ImageBackDragDrop(10101, &other, &data);
    run.wall->ImageBackDragDrop(10101, nullptr, &data);
    EXPECT_FALSE(run.wall->ImageBackDragOver(&other, &data));
    EXPECT_TRUE(run.wall->ImageBackDragOver(&run.sideList, &data));
    // A server no longer in the side list plays nothing.
    mainState().ListBoxServers.removeAll("192.0.2.11");
    run.dropCamera(10101, "192.0.2.11", "cam1");
    EXPECT_TRUE(run.fake.started.isEmpty());
}

TEST_F(WallWindow, AServerDropFillsTheFreePanelsAfterThePlayingOnes) {
    run.startWall();
    run.connectServer(kServer, 8080, {"a1", "a2", "a3", "a4", "a5"});
    run.connectServer("192.0.2.20", 8081, {"b1", "b2", "b3"});
    run.setMatrix(9);
    for (int n = 1; n <= 5; ++n) run.dropCamera(10100 + n, kServer, QStringLiteral("a%1").arg(n));
    EXPECT_EQ(run.playing(), (QList<int>{1, 2, 3, 4, 5}));
    const int before = int(run.fake.started.size());
    int startedAtFirstPause = -1;
    bool busy = false;
    run.wall->pauseHook = [&](int, bool) {
        if (startedAtFirstPause < 0) startedAtFirstPause = int(run.fake.started.size());
        busy = run.wall->isBusy() && !run.wall->PanelPageConfig->isEnabled();
    };
    run.dropServer(10101, "192.0.2.20");
    EXPECT_EQ(run.playing(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(run.row(10106).camera, "b1");
    EXPECT_EQ(run.row(10107).camera, "b2");
    EXPECT_EQ(run.row(10108).camera, "b3");
    EXPECT_EQ(run.row(10101).camera, "a1");
    EXPECT_EQ(run.fake.started.size(), before + 3);
    // All three were started before their windows were collected.
    EXPECT_EQ(startedAtFirstPause, before + 3);
    EXPECT_TRUE(busy);  // while they started
    EXPECT_FALSE(run.wall->isBusy());
    EXPECT_TRUE(run.wall->PanelPageConfig->isEnabled());
    EXPECT_EQ(mainState().selectedCamName, "b3");
    EXPECT_TRUE(run.messages.codes().isEmpty());
}

TEST_F(WallWindow, AServerDropThatDoesNotFitIsRefused) {
    run.startWall();
    QStringList nine;
    for (int i = 1; i <= 9; ++i) nine << QStringLiteral("c%1").arg(i);
    run.connectServer(kServer, 8080, nine);
    run.connectServer("192.0.2.20", 8080, {"b1", "b2", "b3"});
    run.wall->SpinCol->setValue(4);
    run.wall->SpinRow->setValue(2);
    run.wall->BtnSetMatrixClick();
    run.dropServer(10101, kServer);
    ASSERT_EQ(run.messages.dialogs().size(), 1);
    EXPECT_EQ(run.messages.dialogs()[0].code, 12208);
    EXPECT_EQ(run.messages.dialogs()[0].extra, "9");
    // Six panels play: three cameras do not fit into the two left.
    for (int n = 1; n <= 6; ++n) run.dropCamera(10100 + n, kServer, nine[n - 1]);
    run.messages.clear();
    run.dropServer(10101, "192.0.2.20");
    EXPECT_EQ(run.messages.codes(), (QList<int>{12210}));
    EXPECT_EQ(run.playing().size(), 6);
}

TEST_F(WallWindow, AServerDropOnPanelsOutOfOrderOffersTheReorder) {
    run.startWall();
    run.connectServer(kServer, 8080, {"a1", "a2"});
    run.connectServer("192.0.2.20", 8080, {"b1"});
    run.setMatrix(4);
    run.dropCamera(10101, kServer, "a1");
    run.dropCamera(10103, kServer, "a2");
    // Declined: the camera goes to the first panel that does not play.
    run.messages.answer(kAnswerNo);
    run.dropServer(10101, "192.0.2.20");
    EXPECT_EQ(run.messages.codes(), (QList<int>{12209}));
    EXPECT_EQ(run.row(10102).camera, "b1");
    EXPECT_EQ(run.row(10103).camera, "a2");
    EXPECT_TRUE(run.row(10103).enabled);
}

TEST_F(WallWindow, AReorderWithoutARestartMovesThePlayersWithTheirRowsBeforeTheDrop) {
    run.startWall();
    run.connectServer(kServer, 8080, {"a1", "a2"});
    run.connectServer("192.0.2.20", 8080, {"b1"});
    run.setMatrix(4);
    run.dropCamera(10102, kServer, "a1");
    run.dropCamera(10104, kServer, "a2");
    const qint64 a1 = run.wall->players().player(10102).pid;
    run.messages.answer(kAnswerYes);  // 12209: reorder
    run.messages.answer(kAnswerNo);   // 12194: no restart
    run.dropServer(10101, "192.0.2.20");
    EXPECT_EQ(run.messages.codes(), (QList<int>{12209, 12194}));
    // The rows moved to the front and their cameras play there; the server's camera
    // takes the first free panel after them, and nothing plays where no row says so.
    EXPECT_EQ(run.row(10101).camera, "a1");
    EXPECT_EQ(run.row(10102).camera, "a2");
    EXPECT_EQ(run.row(10103).camera, "b1");
    EXPECT_EQ(run.playing(), (QList<int>{1, 2, 3}));
    for (const int tag : {10101, 10102, 10103}) {
        EXPECT_NE(run.wall->players().player(tag).pid, 0) << tag;
        EXPECT_NE(run.row(tag).window, WindowId(0)) << tag;
    }
    EXPECT_EQ(run.wall->players().player(10104).pid, 0);
    EXPECT_FALSE(run.fake.isProcessRunning(a1));  // the old player of panel 2 ended
    EXPECT_FALSE(run.wall->isBusy());
}

TEST_F(WallWindow, TheSliderStartsOnlyPanelsWithACameraAndStopsAll) {
    run.startWall();
    run.connectServer(kServer, 8080, {"cam1", "cam2"});
    run.setMatrix(4);
    run.dropCamera(10101, kServer, "cam1");
    run.dropCamera(10103, kServer, "cam2");
    ASSERT_TRUE(run.wall->BtnPgStart->isOn());
    run.wall->BtnPgStartClick();  // stop
    EXPECT_FALSE(run.wall->BtnPgStart->isOn());
    EXPECT_FALSE(run.wall->isPageMarked(101));
    EXPECT_TRUE(run.playing().isEmpty());
    EXPECT_TRUE(run.runningPlayers().isEmpty());
    EXPECT_EQ(run.row(10101).window, WindowId(0));
    run.wall->BtnPgStartClick();  // start
    EXPECT_TRUE(run.wall->BtnPgStart->isOn());
    EXPECT_EQ(run.playing(), (QList<int>{1, 3}));
    EXPECT_EQ(run.runningPlayers().size(), 2);
    EXPECT_NE(run.row(10103).window, WindowId(0));
}

TEST_F(WallWindow, AMatrixChangeKeepsThePlayersOrClosesThem) {
    TForm_Main& main = run.startWall();
    mainState().CaptionBtns = true;
    run.connectServer(kServer, 8080, {"cam1", "cam2"});
    run.setMatrix(4);
    run.dropCamera(10101, kServer, "cam1");
    run.dropCamera(10104, kServer, "cam2");
    const WindowId w1 = run.row(10101).window;
    const WindowId w4 = run.row(10104).window;

    // 12207, then 12176 Yes: the players stay and move into the new cells.
    run.messages.answer(kAnswerYes);
    run.messages.answer(kAnswerYes);
    run.setMatrix(9);
    EXPECT_EQ(run.messages.codes(), (QList<int>{12207, 12176}));
    EXPECT_EQ(run.runningPlayers().size(), 2);
    EXPECT_EQ(run.row(10101).window, w1);
    EXPECT_EQ(run.fake.window(w1)->parent, WindowId(run.find<QWidget>("vp_10101")->winId()));
    EXPECT_EQ(run.fake.window(w4)->parent, WindowId(run.find<QWidget>("vp_10104")->winId()));
    EXPECT_EQ(run.find<ui::Panel>("cp_vp_10104")->caption(), QString::fromUtf8("J« Camera cam2"));
    EXPECT_EQ(run.data->CDSPanls.recordCount(), 9);

    // Shrinking with kept players: the cells beyond the new count go with their player.
    run.messages.clear();
    run.messages.answer(kAnswerYes);
    run.messages.answer(kAnswerYes);
    run.setMatrix(4);
    EXPECT_EQ(run.find<QWidget>("frame_vp_10105"), nullptr);
    // Cell 4 of a 3 x 3 page was the first of the second row; on 2 x 2 it is the last.
    EXPECT_EQ(run.runningPlayers().size(), 2);
    EXPECT_EQ(run.data->CDSPanls.recordCount(), 4);

    // 12176 No: the page's players close and its cells come back empty.
    run.messages.clear();
    run.messages.answer(kAnswerYes);
    run.messages.answer(kAnswerNo);
    run.setMatrix(6);
    EXPECT_EQ(run.messages.codes(), (QList<int>{12207, 12176}));
    EXPECT_TRUE(run.runningPlayers().isEmpty());
    EXPECT_TRUE(run.playing().isEmpty());
    EXPECT_TRUE(run.row(10101).camera.isEmpty());
    EXPECT_FALSE(run.find<QWidget>("lg_vp_10101")->isHidden());

    // 12207 No: nothing changes.
    run.dropCamera(10101, kServer, "cam1");
    run.messages.clear();
    run.messages.answer(kAnswerNo);
    run.setMatrix(16);
    EXPECT_EQ(run.wall->tables().pageColumns(101), 3);
    EXPECT_EQ(run.runningPlayers().size(), 1);
    (void)main;
}

TEST_F(WallWindow, ClosingAPageClosesItsPlayersAndRows) {
    TForm_Main& main = run.startWall();
    run.connectServer(kServer, 8080, {"cam1"});
    run.setMatrix(4);
    run.messages.answerAll(kAnswerYes);
    run.wall->BtnPageAddClick();
    run.setMatrix(4);
    run.dropCamera(10201, kServer, "cam1");
    main.AdvPagerView->setActivePageIndex(0);
    run.dropCamera(10101, kServer, "cam1");
    EXPECT_EQ(run.runningPlayers().size(), 2);
    main.AdvPagerView->setActivePageIndex(1);
    run.wall->BtnPageCloseClick();
    EXPECT_EQ(main.AdvPagerView->pageCount(), 1);
    EXPECT_EQ(run.runningPlayers().size(), 1);
    EXPECT_TRUE(run.wall->tables().panelsOfPage(102).isEmpty());
    EXPECT_FALSE(run.wall->tables().findPage(102));
    EXPECT_EQ(run.find<QWidget>("frame_vp_10201"), nullptr);
}

TEST_F(WallWindow, ThePagePanelShowsTheActivePageAfterEveryAddDeleteAndSwitch) {
    TForm_Main& main = run.startWall();
    const auto shown = [&] { return qMakePair(run.wall->EditPageName->text(), run.wall->BtnPgStart->isOn()); };
    EXPECT_EQ(shown(), qMakePair(QString::fromUtf8("صفحه1"), false));  // the one page of a new profile
    run.connectServer(kServer, 8080, {"cam1", "cam2"});
    run.setMatrix(4);
    run.dropCamera(10101, kServer, "cam1");
    run.dropCamera(10102, kServer, "cam2");
    run.wall->ActStopClick(run.find<QWidget>("tbStp_vp_10102"));  // ■: cam2 stops, the page plays on
    ASSERT_EQ(run.runningPlayers().size(), 1);
    EXPECT_EQ(shown(), qMakePair(QString::fromUtf8("صفحه1"), true));

    run.messages.answerAll(kAnswerYes);
    run.wall->BtnPageAddClick();
    EXPECT_EQ(shown(), qMakePair(QString::fromUtf8("صفحه2"), false));
    main.AdvPagerView->setActivePageIndex(0);
    EXPECT_EQ(shown(), qMakePair(QString::fromUtf8("صفحه1"), true));
    main.AdvPagerView->setActivePageIndex(1);
    run.wall->BtnPageCloseClick();
    ASSERT_EQ(main.AdvPagerView->pageCount(), 1);
    EXPECT_EQ(shown(), qMakePair(QString::fromUtf8("صفحه1"), true));

    // The slider then acts on the page shown: it stops it, and cam2 never starts again.
    const int starts = run.fake.processes.size();
    run.wall->BtnPgStart->click();
    EXPECT_EQ(shown(), qMakePair(QString::fromUtf8("صفحه1"), false));
    EXPECT_EQ(run.fake.processes.size(), starts);
    EXPECT_TRUE(run.runningPlayers().isEmpty());
    EXPECT_FALSE(run.row(10102).enabled);
}

TEST_F(WallWindow, TheEndOfAServersConnectionStopsItsPanelsOnly) {
    TForm_Main& main = startTwoServersPlaying();
    main.ShutdownVideoProcessSrvr(kServer);  // the session's call
    EXPECT_EQ(run.playing(), (QList<int>{2}));
    EXPECT_EQ(run.runningPlayers().size(), 1);
    EXPECT_EQ(run.row(10101).title, QString::fromUtf8("J« Camera cam1"));  // kept
    EXPECT_TRUE(run.wall->isPageMarked(101));
}

// The page editor moves rows between cells while the cells keep their players until a
// restart (declined here): a server's end still stops that server's players, and no
// other server's.
TEST_F(WallWindow, TheEndOfAServerAfterTheEditorMovedItsRowsStopsItsOwnPlayers) {
    TForm_Main& main = startTwoServersPlaying();
    const qint64 other = run.wall->players().player(10102).pid;
    ClientDataSet& panels = run.data->CDSPanls;
    ASSERT_TRUE(panels.findKey({QString("vp_10102")}));
    ASSERT_TRUE(PanelEditor(panels).moveUp());  // the rows of cells 1 and 2 change places
    ASSERT_EQ(run.row(10101).server, "192.0.2.20");

    main.ShutdownVideoProcessSrvr(kServer);
    EXPECT_FALSE(run.wall->players().hasPlayer(10101) && run.wall->players().liveWindow(10101) != 0);
    EXPECT_EQ(run.wall->players().liveWindow(10102) != 0, true) << "the other server's player was stopped";
    EXPECT_TRUE(run.fake.isProcessRunning(other));
    EXPECT_EQ(run.runningPlayers().size(), 1);
    EXPECT_FALSE(run.row(10102).enabled);  // the row that names the server
    EXPECT_TRUE(run.row(10101).enabled);
}

TEST_F(WallWindow, TheCameraMenuListsEveryCameraAndPlaysTheChoice) {
    run.startWall();
    run.connectServer(kServer, 8080, {"cam1", "cam3"});
    run.connectServer("192.0.2.20", 8080, {"x&y"});
    run.setMatrix(4);
    run.wall->BuildCameraMenu(10102);
    const QList<QAction*> top = run.wall->MenuSrvsCams->actions();
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top[0]->text(), "192.0.2.10 ::Server 192.0.2.10");
    EXPECT_EQ(top[2]->text(), "RTSP/URL");
    const QList<QAction*> cams = top[0]->menu()->actions();
    ASSERT_EQ(cams.size(), 2);
    EXPECT_EQ(cams[1]->text(), "cam3 ::Camera cam3");
    EXPECT_EQ(top[1]->menu()->actions()[0]->text(), "x&&y ::Camera x&&y");  // shown as "&": no hot key
    EXPECT_EQ(cams[1]->toolTip(), kServer);
    EXPECT_EQ(ui::tagOf(cams[1]), 10102);

    mainState().StreamTP = 1;
    cams[1]->trigger();
    EXPECT_EQ(run.row(10102).camera, "cam3");
    EXPECT_EQ(run.row(10102).kind, 1);
    EXPECT_EQ(mainState().selectedCamName, "cam3");
    EXPECT_EQ(run.runningPlayers(), (QStringList{"-i http://op:***@192.0.2.10:8080/h264/cam3/temp.h264"}));

    // "RTSP/URL": the typed address plays unchanged, as kind 9.
    run.wall->askStreamAddress = [](QString* text) {
        *text = "rtsp://10.1.1.1:554/live?x=1";
        return true;
    };
    run.wall->BuildCameraMenu(10102);
    run.wall->MenuSrvsCams->actions()[2]->trigger();
    EXPECT_EQ(run.runningPlayers(), (QStringList{"-i rtsp://10.1.1.1:554/live?x=1"}));
    EXPECT_EQ(run.row(10102).kind, 9);
    EXPECT_EQ(run.row(10102).title, "url");
    EXPECT_EQ(run.row(10102).address, "rtsp://10.1.1.1:554/live?x=1");
    EXPECT_EQ(mainState().StreamTP, 1);
    // Cancelled: the panel stays stopped.
    run.wall->askStreamAddress = [](QString*) { return false; };
    run.wall->BuildCameraMenu(10102);
    run.wall->MenuSrvsCams->actions()[2]->trigger();
    EXPECT_TRUE(run.runningPlayers().isEmpty());
    EXPECT_FALSE(run.row(10102).enabled);
}

TEST_F(WallWindow, TheAddressPromptAnswersYesOnlyWithAText) {
    TForm_Curl prompt;
    QTimer::singleShot(0, [&] { QTest::keyClick(prompt.edtRTSP, Qt::Key_Return); });  // empty: stays
    QTimer::singleShot(10, [&] {
        prompt.edtRTSP->setText("http://x/y");
        QTest::keyClick(prompt.edtRTSP, Qt::Key_Return);
    });
    EXPECT_EQ(prompt.exec(), kAnswerYes);
    TForm_Curl escaped;
    QTimer::singleShot(0, [&] {
        escaped.edtRTSP->setText("http://x/y");
        QTest::keyClick(escaped.edtRTSP, Qt::Key_Escape);
    });
    EXPECT_NE(escaped.exec(), kAnswerYes);
    EXPECT_TRUE(escaped.text().isEmpty());
    TForm_Curl closed;
    QTimer::singleShot(0, [&] {
        closed.edtRTSP->setText("http://x/y");
        closed.close();
    });
    EXPECT_EQ(closed.exec(), kAnswerYes);
}

TEST_F(WallWindow, SnapshotsAreOfferedForPicturesOfMoreThan1024BytesAndWideEnough) {
    run.startWall();
    // The pre-authentication really asks the server's port: nobody listens there.
    const quint16 port = deadPort();
    run.connectServer("127.0.0.1", port, {"cam1"});
    run.setMatrix(4);
    run.dropCamera(10101, "127.0.0.1", "cam1");
    QTemporaryDir dir;
    int asked = 0;
    run.wall->askSnapshotFile = [&] {
        ++asked;
        return dir.filePath("shot.jpg");
    };
    const QString url = QStringLiteral("http://op:pw@127.0.0.1:%1/image/cam1/w=%2").arg(port).arg(mainState().actWdth);
    QObject* button = run.find<QObject>("tbSav_vp_10101");

    run.wall->ActSaveClick(button);  // nothing to download: three tries, nothing offered
    EXPECT_EQ(run.fake.downloaded.count(url), 3);
    EXPECT_EQ(asked, 0);

    run.fake.downloads[url] = QByteArray(1024, 'x');  // ends the tries, offers nothing
    run.fake.downloaded.clear();
    run.wall->ActSaveClick(button);
    EXPECT_EQ(run.fake.downloaded.size(), 1);
    EXPECT_EQ(asked, 0);

    run.fake.downloads[url] = jpeg(100);  // too narrow
    run.wall->ActSaveClick(button);
    EXPECT_EQ(asked, 0);

    const QByteArray picture = jpeg(320);
    ASSERT_GT(picture.size(), 1024);
    run.fake.downloads[url] = picture;
    run.wall->ActSaveClick(button);
    EXPECT_EQ(asked, 1);
    QFile saved(dir.filePath("shot.jpg"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), picture);  // as downloaded

    // A disk that takes no more: the operator is told why, and no 12195 says it is saved.
    saved.close();
    run.messages.clear();
    {
        vsc::test::FileSizeLimit full(512);
        run.wall->ActSaveClick(button);
    }
    ASSERT_EQ(run.messages.shown.size(), 1);
    EXPECT_EQ(run.messages.shown[0].form, vsc::test::ScriptedMessages::Shown::TextDialog);
    EXPECT_TRUE(run.messages.shown[0].extra.endsWith(SystemErrorText(EFBIG)));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), picture);  // the earlier snapshot of that name stays
    EXPECT_EQ(asked, 2);

    // A stopped panel and a typed address have no snapshot.
    run.wall->ActStop(10101);
    run.wall->ActSaveClick(button);
    EXPECT_EQ(asked, 2);
}

namespace {

// Qt's Persian texts and the right-to-left direction for one test, undone afterwards.
struct PersianInterfaceScope {
    PersianInterfaceScope() { installed = vsc::ui::InstallPersianInterface(); }
    ~PersianInterfaceScope() {
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
    bool installed = false;
};

bool hasArabicScript(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Arabic; });
}

}  // namespace

TEST_F(WallWindow, TheSnapshotDialogIsPersianOpensInThePicturesFolderWithANameAndAToastConfirms) {
    const PersianInterfaceScope persian;
    ASSERT_TRUE(persian.installed);
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        if (oldConfig.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
        else qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    ASSERT_TRUE(QDir(home.path()).mkpath("Pictures"));
    const QString pictures = QDir(home.filePath("Pictures")).canonicalPath();

    run.startWall();
    const quint16 port = deadPort();
    run.connectServer("127.0.0.1", port, {"cam1"});
    run.setMatrix(4);
    run.dropCamera(10101, "127.0.0.1", "cam1");
    const QString url = QStringLiteral("http://op:pw@127.0.0.1:%1/image/cam1/w=%2").arg(port).arg(mainState().actWdth);
    const QByteArray picture = jpeg(320);
    run.fake.downloads[url] = picture;

    QString folder, proposed, accept, title;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QTimer::singleShot(50, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        folder = d->directory().canonicalPath();
        proposed = QFileInfo(d->selectedFiles().value(0)).fileName();
        accept = d->labelText(QFileDialog::Accept);
        title = d->windowTitle();
        direction = d->layoutDirection();
        d->grab().save(vsc::test::artifactsDir() + "/snapshot-save-dialog.png");
        QMetaObject::invokeMethod(d, "accept");
    });
    run.wall->ActSaveClick(run.find<QObject>("tbSav_vp_10101"));
    EXPECT_EQ(folder, pictures);
    EXPECT_TRUE(QRegularExpression(R"(^cam1_14\d\d-\d\d-\d\d_\d\d-\d\d-\d\d\.jpg$)").match(proposed).hasMatch())
        << proposed.toStdString();
    EXPECT_TRUE(hasArabicScript(accept)) << accept.toStdString();
    EXPECT_TRUE(hasArabicScript(title));
    EXPECT_EQ(direction, Qt::RightToLeft);
    QFile saved(QDir(pictures).filePath(proposed));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), picture);
    // The toast says where it went.
    ASSERT_FALSE(run.messages.shown.isEmpty());
    const auto& toast = run.messages.shown.last();
    EXPECT_EQ(toast.form, vsc::test::ScriptedMessages::Shown::Toast);
    EXPECT_EQ(toast.code, 12195);
    // The path stands isolated as left-to-right text after a line break.
    EXPECT_EQ(toast.extra, "\r\n" + QString(QChar(0x2066)) + saved.fileName() + QChar(0x2069))
        << toast.extra.toStdString();
}

TEST_F(WallWindow, TheZoomWindowTakesThePlayerAndGivesItBack) {
    run.startWall();
    mainState().CaptionBtns = true;
    run.connectServer(kServer, 8080, {"cam1"});
    run.setMatrix(4);
    run.dropCamera(10101, kServer, "cam1");
    const WindowId w = run.row(10101).window;
    WindowId zoomWindow = 0;
    QSize grown;
    run.wall->runZoomWindow = [&](TForm_Zoom& zoom) {
        EXPECT_EQ(zoom.vhandle, w);
        EXPECT_EQ(zoom.pnlId, 10101);
        EXPECT_EQ(zoom.windowTitle(), QString::fromUtf8("J« Camera cam1"));
        zoomWindow = zoom.winId();
        EXPECT_EQ(run.fake.window(w)->parent, zoomWindow);
        EXPECT_EQ(run.fake.window(w)->geometry.size(), zoom.size());
        // The wall laid out again meanwhile (the lock's maximise, a new matrix) leaves
        // the zoomed player as it is.
        run.wall->FitAllPlayers();
        EXPECT_EQ(run.fake.window(w)->parent, zoomWindow);
        EXPECT_EQ(run.fake.window(w)->geometry, QRect(QPoint(0, 0), zoom.size()));
        // Never below 640 x 480.
        zoom.resize(300, 200);
        EXPECT_EQ(zoom.size(), QSize(640, 480));
        zoom.ZoomMouseWheel(120);  // 480 / 640 x 30 = 22.5, rounded to even: 22
        grown = zoom.size();
        QTest::keyClick(&zoom, Qt::Key_Escape);
    };
    run.wall->ActZoomClick(run.find<QObject>("tbZom_vp_10101"));
    EXPECT_EQ(grown, QSize(662, 502));
    EXPECT_NE(zoomWindow, WindowId(0));
    auto* panel = run.find<QWidget>("vp_10101");
    EXPECT_EQ(run.fake.window(w)->parent, WindowId(panel->winId()));
    EXPECT_EQ(run.fake.window(w)->geometry, QRect(QPoint(0, 0), panel->size()));

    // A cell without a player: the window opens empty.
    bool opened = false;
    run.wall->runZoomWindow = [&](TForm_Zoom& zoom) {
        opened = true;
        EXPECT_EQ(zoom.vhandle, WindowId(0));
    };
    run.wall->ActZoomClick(run.find<QObject>("tbZom_vp_10102"));
    EXPECT_TRUE(opened);
}

TEST_F(WallWindow, TheWheelZoomsAPlayingPanelInsideItsCell) {
    TForm_Main& main = run.startWall();
    run.connectServer(kServer, 8080, {"cam1"});
    run.setMatrix(4);
    run.dropCamera(10101, kServer, "cam1");
    auto* frame = run.find<CellFrame>("frame_vp_10101");
    auto* panel = run.find<VideoPanel>("vp_10101");
    ASSERT_TRUE(frame && panel);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const QSize base = panel->size();
    const QPoint centre = panel->mapToGlobal(panel->rect().center());
    QWidget* at = QApplication::widgetAt(centre);
    ASSERT_EQ(at, panel) << (at ? at->objectName().toStdString() : std::string("none"));

    run.wall->WheelZoomPanel(-120, centre);  // a filling panel does not shrink
    EXPECT_TRUE(panel->fills());
    run.wall->WheelZoomPanel(120, centre);
    EXPECT_FALSE(panel->fills());
    EXPECT_EQ(panel->width(), base.width() + RoundHalfEven(base.width() * 0.1));
    const WindowId w = run.row(10101).window;
    EXPECT_EQ(run.fake.window(w)->geometry.size(), panel->size());  // the player follows
    run.wall->WheelZoomPanel(-120, panel->mapToGlobal(panel->rect().center()));
    EXPECT_TRUE(panel->fills());
    EXPECT_EQ(panel->size(), base);

    // Over a cell still showing its logo: nothing.
    auto* logo = run.find<QWidget>("lg_vp_10102");
    const QPoint onLogo = logo->mapToGlobal(logo->rect().center());
    QWidget* under = QApplication::widgetAt(onLogo);
    ASSERT_EQ(under, logo) << (under ? under->objectName().toStdString() : std::string("none"));
    run.wall->WheelZoomPanel(120, onLogo);
    EXPECT_TRUE(run.find<VideoPanel>("vp_10102")->fills());
}

TEST_F(WallWindow, AProfileComesBackWithItsPagesAndConnectAllStartsTheFirst) {
    const QString stem = run.folder.filePath("__profile");
    run.startWall();
    run.connectServer(kServer, 8080, {"cam1", "cam2"});
    run.setMatrix(4);
    run.dropCamera(10101, kServer, "cam1");
    run.dropCamera(10102, kServer, "cam2");
    run.messages.answerAll(kAnswerYes);
    run.wall->BtnPageAddClick();
    run.setMatrix(9);
    run.dropCamera(10203, kServer, "cam1");
    saveProfile(stem);
    // The next run: the pages come back at login, the panels after connect-all.
    TForm_Main& main = startAgain(stem);
    ASSERT_EQ(main.AdvPagerView->pageCount(), 2);
    EXPECT_EQ(run.page(), 101);
    EXPECT_NE(run.find<QWidget>("vp_10209"), nullptr);
    EXPECT_NE(run.find<QWidget>("vp_10104"), nullptr);
    EXPECT_EQ(run.data->CDSPanls.recordCount(), 13);  // the fresh build's empty rows
    EXPECT_TRUE(run.fake.started.isEmpty());

    run.connectServer(kServer, 8080, {"cam1", "cam2"});
    run.wall->connectAllFinished();
    EXPECT_EQ(run.playing(), (QList<int>{1, 2}));
    EXPECT_EQ(run.fake.started.size(), 2);  // page 102 waits for its slider
    EXPECT_TRUE(run.wall->isPageMarked(101));
    EXPECT_TRUE(run.wall->BtnPgStart->isOn());
    EXPECT_FALSE(run.wall->isPageMarked(102));
    EXPECT_NE(run.row(10101).window, WindowId(0));
    // The address of a server camera was not saved; the player got a fresh one.
    EXPECT_TRUE(run.fake.started[0].contains("http://op:***@192.0.2.10:8080/image/cam1/w="));
    main.AdvPagerView->setActivePageIndex(1);
    run.wall->BtnPgStartClick();
    EXPECT_EQ(run.playing(), (QList<int>{3}));
}

// A profile closed before any matrix was chosen keeps its pages' 2 x 2 in the pages
// file and no panel row. At the next start the cells are built, and the connect-all run
// loads the panels file: every cell shown still has its row, so a camera placed on one
// is stored, saved, and started again at the start after.
TEST_F(WallWindow, ACellOfAPageSavedBeforeItsFirstMatrixKeepsTheCameraPlacedOnIt) {
    const QString stem = run.folder.filePath("__profile");
    run.startWall();
    run.messages.answerAll(kAnswerYes);
    run.wall->BtnPageAddClick();  // a second page, also closed before a matrix
    EXPECT_FALSE(run.wall->PagePanelsBuilt(101));
    EXPECT_FALSE(run.wall->PagePanelsBuilt(102));
    saveProfile(stem);
    EXPECT_TRUE(run.data->CDSPanls.isEmpty());

    TForm_Main& main = startAgain(stem);
    ASSERT_EQ(main.AdvPagerView->pageCount(), 2);
    ASSERT_NE(run.find<QWidget>("vp_10104"), nullptr);
    ASSERT_NE(run.find<QWidget>("vp_10204"), nullptr);
    run.connectServer(kServer, 8080, {"cam1", "cam2"});
    run.wall->connectAllFinished();
    EXPECT_EQ(run.data->CDSPanls.recordCount(), 8);
    EXPECT_TRUE(run.fake.started.isEmpty());
    run.dropCamera(10103, kServer, "cam1");
    main.AdvPagerView->setActivePageIndex(1);
    run.dropCamera(10204, kServer, "cam2");
    EXPECT_EQ(run.fake.started.size(), 2);
    EXPECT_EQ(run.row(10103).camera, "cam1");
    EXPECT_TRUE(run.row(10103).enabled);
    EXPECT_EQ(run.row(10204).camera, "cam2");
    EXPECT_EQ(run.row(10204).page, 102);
    saveProfile(stem);

    startAgain(stem);
    run.connectServer(kServer, 8080, {"cam1", "cam2"});
    run.wall->connectAllFinished();
    EXPECT_EQ(run.playing(), (QList<int>{3}));
    ASSERT_EQ(run.fake.started.size(), 1);
    EXPECT_TRUE(run.fake.started[0].contains("/image/cam1/"));
    run.main->AdvPagerView->setActivePageIndex(1);
    run.wall->BtnPgStartClick();
    EXPECT_EQ(run.playing(), (QList<int>{4}));
    ASSERT_EQ(run.fake.started.size(), 2);
    EXPECT_TRUE(run.fake.started[1].contains("/image/cam2/"));
}

TEST_F(WallWindow, APanelsFileWhoseFirstRowIsPage102StartsOnlyThatPage) {
    TForm_Main& main = run.startWall();
    run.connectServer(kServer, 8080, {"cam1"});
    run.setMatrix(4);
    run.messages.answerAll(kAnswerYes);
    run.wall->BtnPageAddClick();
    run.setMatrix(4);
    main.AdvPagerView->setActivePageIndex(0);
    run.dropCamera(10101, kServer, "cam1");
    main.AdvPagerView->setActivePageIndex(1);
    run.dropCamera(10202, kServer, "cam1");
    // The panels file holds only page 102's rows (its first row belongs to it).
    const QString stem = run.folder.filePath("__p");
    mainState().logUSRi = stem;
    run.wall->tables().deletePanelsOfPage(101);
    run.data->CDSPanls.saveToFile(stem + ".pnl");
    run.wall->ShutdownVideoProcessPage(102);
    run.wall->ShutdownVideoProcessPage(101);
    run.fake.started.clear();
    // The stored windows are gone with their players; the loaded rows name none.
    run.wall->LoadVideoConfig(0);
    ASSERT_EQ(run.fake.started.size(), 1);
    EXPECT_TRUE(run.fake.started[0].contains("/image/cam1/"));
    EXPECT_TRUE(run.row(10202).enabled);
    EXPECT_NE(run.row(10202).window, WindowId(0));
    // Page 101's cells, which the file names no row for, have their rows again, empty.
    for (int n = 1; n <= 4; ++n) {
        ASSERT_TRUE(run.wall->tables().hasPanel(PanelIdOf(101, n))) << n;
        EXPECT_TRUE(run.row(CellTagOf(101, n)).camera.isEmpty());
        EXPECT_FALSE(run.row(CellTagOf(101, n)).enabled);
    }
}

}  // namespace
