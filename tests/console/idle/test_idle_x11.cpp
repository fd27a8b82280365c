// The idle lock on a real X display (Xvfb) with real players embedded in the wall,
// against a simulated server in this process: the locked wall keeps playing while
// neither the pointer nor the wheel reaches it, and the unlock gives it back. Also
// the pictures of the settings dialog's pages and of the locked wall for review.

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

#include "console/ui/idlepart.h"
#include "console/ui/settingspart.h"
#include "console/ui/tform_pass.h"
#include "console/ui/tform_sets.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/panels.h"
#include "tests/console/wall/realplayersfixture.h"
#include "tests/support/testsupport.h"

using namespace vsc;
using namespace vsc::console;

namespace {

const QString kCamUser = QStringLiteral("op");
const QString kCamPassword = QStringLiteral("cam-pw");
const QString kProfilePassword = QStringLiteral("Secret-1");

class IdleX11 : public vsc::test::RealPlayersTest {
protected:
    // The program folder with the real players, the real platform, a simulated server
    // and the main window with the side panel, the wall, the settings and the lock.
    void start(const QStringList& cameras) {
        startPlayersAndServers({simServer(QStringLiteral("127.0.0.1"), cameras, {simUser(kCamUser, kCamPassword)})});
        if (HasFatalFailure()) return;
        TForm_Main& main = run.startWallWith<SidePanelPart, WallPart, SettingsPart, IdlePart>(
            {QSize(1280, 800), true, QPoint(0, 0)}, false);
        run.wall->pauseHook = nullptr;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        idle = main.part<IdlePart>();
        settings = main.part<SettingsPart>();
        MainState& st = mainState();
        st.lgnUSER = QStringLiteral("operator");
        st.lgnPASS = kProfilePassword;
        st.defPass = QStringLiteral("@CoralDusk");
        st.IdleTime = 15;
        uiGlobals().UiTheme = 6;
        main.ApplyThemeColors(6);
        run.wall->LoadPages();
        main.RestartIdleTimer();
        m_grabber.redirect(static_cast<quint32>(main.winId()));
        loginAs(0, kCamUser, kCamPassword);
    }

    // Turns the real wheel of the display's pointer over the middle of a cell.
    void wheelOver(int tag) {
        QWidget* panel = run.wall->videoPanel(tag);
        const QPoint p = panel->mapToGlobal(panel->rect().center());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(qgetenv("VSC_TEST_DISPLAY")));
        QProcess xdotool;
        xdotool.setProcessEnvironment(env);
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(p.x()),
                                                  QString::number(p.y()), QStringLiteral("click"), QStringLiteral("4"),
                                                  QStringLiteral("click"), QStringLiteral("3")});
        ASSERT_TRUE(xdotool.waitForFinished(10000));
        QTest::qWait(300);  // the events arrive
    }
    // Answers the next unlock dialog with text.
    void answerUnlock(const QString& text) {
        QTimer::singleShot(50, [text] {
            auto* d = qobject_cast<TForm_Pass*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->EditCPass->setText(text);
            d->BtnPassClick();
            if (d->isVisible()) d->reject();
        });
    }

    IdlePart* idle = nullptr;
    SettingsPart* settings = nullptr;
};

TEST_F(IdleX11, TheLockedWallPlaysOnOutOfTheMousesReachAndTheUnlockGivesItBack) {
    VSC_REQUIRE_X11();
    ASSERT_TRUE(m_grabber.isOpen() && m_x.isOpen());
    start({"e1", "e2"});
    run.setMatrix(4);
    run.dropCamera(10101, "127.0.0.1", "e1");
    run.dropCamera(10102, "127.0.0.1", "e2");
    waitForPictures({10101, 10102});
    const qint64 pid = run.wall->players().player(10101).pid;
    QWidget* panel = run.wall->videoPanel(10101);

    idle->BtnGoIdleClick();
    ASSERT_TRUE(idle->lock().locked());
    EXPECT_FALSE(run.main->AdvToolPanel->isEnabled());
    for (const int t : {10101, 10102}) expectEmbedded(t);
    expectPlaying(10101);
    expectPlaying(10102);
    EXPECT_EQ(run.wall->players().player(10101).pid, pid);
    EXPECT_TRUE(run.main->grab().save(vsc::test::artifactsDir() + "/idle-locked-window.png"));
    EXPECT_TRUE(m_grabber.grab(static_cast<quint32>(run.main->winId()), run.main->rect())
                    .save(vsc::test::artifactsDir() + "/idle-locked-wall.png"));

    // The wheel and a right click over a playing cell reach nothing.
    const QRect before = panel->geometry();
    wheelOver(10101);
    EXPECT_EQ(panel->geometry(), before);
    EXPECT_TRUE(idle->lock().locked());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // A key opens the unlock dialog; the profile password gives the wall back.
    answerUnlock(kProfilePassword);
    QTest::keyClick(run.main->windowHandle(), Qt::Key_Space);
    ASSERT_FALSE(idle->lock().locked());
    EXPECT_TRUE(run.main->AdvToolPanel->isEnabled());
    for (const int t : {10101, 10102}) expectEmbedded(t);
    expectPlaying(10101);
    EXPECT_EQ(run.wall->players().player(10101).pid, pid);
    // Now the wheel zooms the cell.
    run.main->activateWindow();
    wheelOver(10101);
    EXPECT_NE(panel->geometry(), before);
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

TEST_F(IdleX11, PicturesOfTheSettingsPages) {
    VSC_REQUIRE_X11();
    start({"f1"});
    run.setMatrix(4);
    run.dropCamera(10101, "127.0.0.1", "f1");
    waitForPictures({10101});
    settings->runDialog = [](TForm_Sets& d) {
        d.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
        const char* names[] = {"colours", "personal", "video", "stream"};
        for (int i = 0; i < d.Pager->pageCount(); ++i) {
            d.Pager->setActivePageIndex(i);
            QTest::qWait(100);
            EXPECT_TRUE(d.grab().save(vsc::test::artifactsDir() + "/settings-page-" + names[i] + ".png"));
        }
        d.Pager->setActivePageIndex(0);
        d.rdoTheme->button(9)->click();
        QTest::qWait(100);
        EXPECT_TRUE(d.grab().save(vsc::test::artifactsDir() + "/settings-theme-preview.png"));
        d.btnSave->click();
        return d.result();
    };
    settings->ActSettingClick();
    EXPECT_EQ(uiGlobals().UiTheme, 10);
    QTest::qWait(200);
    EXPECT_TRUE(m_grabber.grab(static_cast<quint32>(run.main->winId()), run.main->rect())
                    .save(vsc::test::artifactsDir() + "/settings-main-after-theme.png"));
}

}  // namespace
