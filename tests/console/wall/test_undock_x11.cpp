// An undocked page on a display without a window manager (a kiosk station): its
// window brings its own frame, and a real click on the frame's close button docks the
// page again with the same players, as the pointer of an operator would.

#include <QAbstractButton>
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

class UndockX11 : public vsc::test::RealPlayersTest {};

TEST_F(UndockX11, TheUndockedPageHasItsOwnFrameAndItsCloseButtonDocksItBackWithItsPlayers) {
    VSC_REQUIRE_X11();
    if (!vsc::test::haveXInputTools()) GTEST_SKIP() << "xdotool or xwininfo missing";
    ASSERT_TRUE(m_grabber.isOpen() && m_x.isOpen());
    startPlayersAndServers({simServer("127.0.0.1", {"k1", "k2", "k3", "k4"}, {simUser("op", "op-pw")})});
    if (HasFatalFailure()) return;
    // The main window covers the screen, as on a kiosk station.
    TForm_Main& main = run.startWall();
    run.wall->pauseHook = nullptr;
    main.setGeometry(0, 0, 1600, 1000);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    loginAs(0, "op", "op-pw");
    run.setMatrix(4);
    run.dropServer(10101, "127.0.0.1");
    const QList<int> tags = {10101, 10102, 10103, 10104};
    ASSERT_EQ(run.playing().size(), 4);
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

}  // namespace
