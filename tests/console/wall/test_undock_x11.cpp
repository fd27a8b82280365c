// An undocked page on a display without a window manager (a kiosk station): its
// window brings its own frame, and a real click on the frame's close button docks the
// page again with the same players, as the pointer of an operator would; F11 and the
// frame's full-screen switch work there too, where no window manager sets a state.

#include <QAbstractButton>
#include <QScreen>
#include <QTest>

#include "console/ui/pagedocking.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/panels.h"
#include "tests/console/wall/realplayersfixture.h"
#include "tests/support/xinput.h"

using namespace vsc;
using namespace vsc::console;

namespace {

class UndockX11 : public vsc::test::RealPlayersTest {
protected:
    const QList<int> tags = {10101, 10102, 10103, 10104};

    // A page of four cells playing one server's cameras, the main window at geometry.
    TForm_Main& startFourPlaying(const QRect& geometry) {
        startPlayersAndServers({simServer("127.0.0.1", {"k1", "k2", "k3", "k4"}, {simUser("op", "op-pw")})});
        TForm_Main& main = run.startWall();
        if (HasFatalFailure()) return main;
        run.wall->pauseHook = nullptr;
        main.setGeometry(geometry);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
        loginAs(0, "op", "op-pw");
        run.setMatrix(4);
        run.dropServer(10101, "127.0.0.1");
        EXPECT_EQ(run.playing().size(), 4);
        return main;
    }
};

TEST_F(UndockX11, TheUndockedPageHasItsOwnFrameAndItsCloseButtonDocksItBackWithItsPlayers) {
    VSC_REQUIRE_X11();
    if (!vsc::test::haveXInputTools()) GTEST_SKIP() << "xdotool or xwininfo missing";
    ASSERT_TRUE(m_grabber.isOpen() && m_x.isOpen());
    // The main window covers the screen, as on a kiosk station.
    TForm_Main& main = startFourPlaying(QRect(0, 0, 1600, 1000));
    if (HasFailure()) return;
    QHash<int, qint64> pids;
    for (const int t : tags) pids[t] = run.wall->players().player(t).pid;
    waitForPictures(tags);
    ui::PagerPage* tab = main.AdvPagerView->page(0);
    const QString caption = tab->caption();
    QWidget* frame = run.find<QWidget>("vp_101");

    WallWindow* window = run.tools->docking().BtnPageOutClick();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::qWait(200);
    // Its own frame: the caption, a full-screen switch and a close button, on the screen.
    EXPECT_EQ(window->LabelTitle->text(), caption);
    EXPECT_EQ(frame->geometry(), window->pageArea());
    QAbstractButton* close = window->findChild<QAbstractButton*>("BtnClose");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->isVisible());
    const QPoint at = close->mapToGlobal(close->rect().center());
    ASSERT_TRUE(QRect(0, 0, 1600, 1000).contains(at));
    for (const int t : tags) expectEmbedded(t);
    m_grabber.redirect(static_cast<quint32>(window->winId()));
    EXPECT_TRUE(m_grabber.grab(static_cast<quint32>(window->winId()), window->rect())
                    .save(vsc::test::artifactsDir() + "/wall-undocked-own-frame.png"));

    // A real click on it: the page goes back into its tab with the same players.
    ASSERT_TRUE(vsc::test::clickAt(close));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->parentWidget() == tab; }, 5000));
    EXPECT_EQ(tab->caption(), caption);
    EXPECT_EQ(run.tools->docking().wallWindow(101), nullptr);
    QTest::qWait(200);
    for (const int t : tags) {
        expectEmbedded(t);
        EXPECT_EQ(run.wall->players().player(t).pid, pids[t]) << t;
    }
    m_grabber.redirect(static_cast<quint32>(main.winId()));
    waitForPictures(tags);
    expectPlaying(10101);
}

// Nobody sets a window state on a bare X server: full screen is the screen's geometry,
// which the window takes itself, and the same key or button gives the previous one
// back; Esc also leaves full screen (and does nothing else).
TEST_F(UndockX11, FullScreenIsTheScreensGeometryAndTheSameKeyOrButtonReturns) {
    VSC_REQUIRE_X11();
    if (!vsc::test::haveXInputTools()) GTEST_SKIP() << "xdotool or xwininfo missing";
    ASSERT_TRUE(m_grabber.isOpen() && m_x.isOpen());
    // A main window smaller than the screen, so the undocked page's window is too.
    TForm_Main& main = startFourPlaying(QRect(100, 80, 1200, 800));
    if (HasFailure()) return;
    waitForPictures(tags);
    QWidget* frame = run.find<QWidget>("vp_101");

    WallWindow* window = run.tools->docking().BtnPageOutClick();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(vsc::test::xdotool({"mousemove", "5", "995"}));  // the pointer decides nothing
    ASSERT_TRUE(QTest::qWaitFor([&] { return vsc::test::hasXInputFocus(window); }, 5000));
    const QRect normal = window->geometry();
    const QRect screen = window->screen()->geometry();
    ASSERT_NE(normal, screen);
    const auto fillsScreen = [&] { return window->geometry() == screen; };
    const auto isNormal = [&] { return window->geometry() == normal; };
    const auto expectPageFillsWindow = [&](const char* when) {
        EXPECT_EQ(frame->geometry(), window->pageArea()) << when;
        EXPECT_GT(run.wall->cellFrame(10104)->geometry().bottom(), frame->height() - 20) << when;
        EXPECT_GT(run.wall->cellFrame(10104)->geometry().right(), frame->width() - 20) << when;
    };

    ASSERT_TRUE(vsc::test::xdotool({"key", "F11"}));
    EXPECT_TRUE(QTest::qWaitFor(fillsScreen, 3000)) << window->geometry().x() << "," << window->geometry().y() << " "
                                                     << window->width() << "x" << window->height();
    EXPECT_TRUE(window->BtnMax->isChecked());
    QTest::qWait(300);
    expectPageFillsWindow("full screen");
    for (const int t : tags) expectEmbedded(t);
    m_grabber.redirect(static_cast<quint32>(window->winId()));
    EXPECT_TRUE(m_grabber.grab(static_cast<quint32>(window->winId()), window->rect())
                    .save(vsc::test::artifactsDir() + "/wall-undocked-full-screen.png"));

    ASSERT_TRUE(vsc::test::xdotool({"key", "F11"}));
    EXPECT_TRUE(QTest::qWaitFor(isNormal, 3000));
    EXPECT_FALSE(window->BtnMax->isChecked());
    QTest::qWait(300);
    expectPageFillsWindow("back from F11");

    // The frame's switch, then Esc.
    ASSERT_TRUE(vsc::test::clickAt(window->BtnMax));
    EXPECT_TRUE(QTest::qWaitFor(fillsScreen, 3000));
    ASSERT_TRUE(vsc::test::xdotool({"mousemove", "5", "995"}));
    ASSERT_TRUE(vsc::test::xdotool({"key", "Escape"}));
    EXPECT_TRUE(QTest::qWaitFor(isNormal, 3000));
    EXPECT_FALSE(window->BtnMax->isChecked());
    ASSERT_TRUE(vsc::test::xdotool({"key", "Escape"}));
    QTest::qWait(200);
    EXPECT_TRUE(isNormal());
    EXPECT_EQ(run.tools->docking().wallWindow(101), window);  // still undocked
    for (const int t : tags) expectEmbedded(t);
    m_grabber.redirect(static_cast<quint32>(main.winId()));
}

}  // namespace
