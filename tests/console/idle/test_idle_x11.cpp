// The idle lock on a real X display (Xvfb) with real players embedded in the wall,
// against a simulated server in this process: the locked wall keeps playing while
// neither the pointer nor the wheel reaches it, and the unlock gives it back. Also
// the pictures of the settings dialog's pages and of the locked wall for review.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

#include "console/ui/idlepart.h"
#include "console/ui/settingspart.h"
#include "console/ui/tform_pass.h"
#include "console/ui/tform_sets.h"
#include "foundation/platform/linuxplatform.h"
#include "foundation/platform/x11display.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/panels.h"
#include "session/transport/clientkey.h"
#include "session/transport/tform_oics.h"
#include "tests/console/wall/wallfixture.h"
#include "tests/console/wall/xgrab.h"
#include "tests/support/testsupport.h"
#include "tools/sim-server/simserver.h"
#include "tools/simhttp/simhttpserver.h"

using namespace vsc;
using namespace vsc::console;

namespace {

const QRgb kDark = qRgb(0x20, 0x20, 0x20);
const QString kCamUser = QStringLiteral("op");
const QString kCamPassword = QStringLiteral("cam-pw");
const QString kProfilePassword = QStringLiteral("Secret-1");

bool waitFor(const std::function<bool()>& done, int ms) { return QTest::qWaitFor(done, ms); }

class IdleX11 : public ::testing::Test {
protected:
    void TearDown() override {
        if (!m_os) return;
        const QStringList programs = {run.folder.filePath("Korvex"), run.folder.filePath("Lumbra")};
        run.main.reset();  // the main window ends this folder's players
        for (const QString& p : programs) {
            const QList<qint64> left = m_os->findProcessesByName(p);
            EXPECT_TRUE(left.isEmpty()) << "players left running: " << left.size();
            for (const qint64 pid : left) m_os->TerminateProcessById(pid);
        }
        run.data.reset();
        setPlatform(nullptr);
        m_os.reset();
        m_host.stop();
        resetSharedState();
    }

    // The program folder with the real players, the real platform, a simulated server
    // and the main window with the side panel, the wall, the settings and the lock.
    void start(const QStringList& cameras) {
        resetSharedState();
        const QDir app(vsc::test::builtAppDir());
        for (const QString& f : {QStringLiteral("Korvex"), QStringLiteral("Lumbra"), QStringLiteral("pem/server-ca.pem"),
                                 QStringLiteral("pem/clients-cert.pem"), QStringLiteral("pem/certified-key.pem")}) {
            QFile::remove(run.folder.filePath(f));
            ASSERT_TRUE(QFile::copy(app.filePath(f), run.folder.filePath(f))) << f.toStdString();
            QFile::setPermissions(run.folder.filePath(f), QFile(app.filePath(f)).permissions());
        }
        m_os = std::make_unique<LinuxPlatform>(run.folder, qgetenv("VSC_TEST_DISPLAY"));
        setPlatform(m_os.get());

        sim::SimServerSpec s;
        s.address = QStringLiteral("127.0.0.1");
        s.complexity = sim::defaultComplexity();
        s.attachment = sim::defaultAttachment();
        s.cpuinfo = sim::defaultCpuInfo();
        s.meminfo = sim::defaultMemInfo();
        sim::SimUser cam;
        cam.username = kCamUser;
        cam.password = kCamPassword;
        s.users = {cam};
        for (const QString& c : cameras)
            s.cameras.append(QJsonObject{{"shortName", c}, {"displayName", "Camera " + c}, {"enabled", true}, {"active", 1}});
        sim::SimConfig cfg;
        cfg.servers = {s};
        QString error;
        ASSERT_TRUE(m_host.start(cfg, &error)) << error.toStdString();
        m_host.server(0)->http()->setPictureSize(QSize(320, 240));
        m_host.server(0)->http()->setFrameRate(10);

        run.seedDatabase();
        run.data = std::make_unique<Tdmvsc>();
        MainWindowOptions options;
        options.folder = run.folder;
        options.programFile = run.programFile;
        options.splash = false;
        options.showPlainMessage = [](const QString&) {};
        options.parts.push_back(std::make_unique<SidePanelPart>());
        options.parts.push_back(std::make_unique<WallPart>());
        options.parts.push_back(std::make_unique<SettingsPart>());
        options.parts.push_back(std::make_unique<IdlePart>());
        run.main = std::make_unique<TForm_Main>(std::move(options));
        TForm_Main& main = *run.main;
        main.resize(1280, 800);
        main.move(0, 0);
        main.show();
        main.showAfterLogin();  // mapped, as after a profile login
        main.setWindowOpacity(1.0);
        if (main.Form_Lgin) main.Form_Lgin->hide();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        run.wall = main.part<WallPart>();
        idle = main.part<IdlePart>();
        settings = main.part<SettingsPart>();
        MainState& st = mainState();
        st.VideoWait = 10;
        st.Videofps = 14;
        st.ScaledBmp = true;
        st.AddCamQ = true;
        st.EmptyColor = 0x202020;
        st.zFactor = 10;
        st.lgnUSER = QStringLiteral("operator");
        st.lgnPASS = kProfilePassword;
        st.defPass = QStringLiteral("@CoralDusk");
        st.IdleTime = 15;
        uiGlobals().UiTheme = 6;
        main.ApplyThemeColors(6);
        run.wall->LoadPages();
        main.RestartIdleTimer();
        m_grabber.redirect(static_cast<quint32>(main.winId()));

        sim::VirtualServer* v = m_host.server(0);
        const QString pem = run.folder.pemDir();
        ASSERT_TRUE(main.Form_Oics->StartSSLSocket(
            v->address(), QString::number(v->port()), kCamUser, kCamPassword, pem + "clients-cert.pem",
            pem + "certified-key.pem", session::BuildClientKeyPassPhrase(session::DefaultClientKeySource())));
        ASSERT_TRUE(waitFor([&] {
            ClientDataSet& servers = run.data->CDSServerInfo;
            return WallPart::CheckServerIsConnected(v->address()) && servers.findKey({v->address()}) &&
                   servers.fieldByName("srvr_htpt").asInteger() == v->httpPort() &&
                   WallPart::ServerCameras(v->address()).size() == cameras.size();
        }, 15000));
    }

    QImage cellImage(int tag) {
        QWidget* panel = run.wall->videoPanel(tag);
        if (!panel) return {};
        const QRect area(panel->mapTo(run.main.get(), QPoint(0, 0)), panel->size());
        return m_grabber.grab(static_cast<quint32>(run.main->winId()), area);
    }
    void waitForPictures(const QList<int>& tags) {
        waitFor([&] {
            for (const int t : tags)
                if (vsc::test::shareNear(cellImage(t), kDark) > 0.5) return false;
            return true;
        }, 15000);
    }
    void expectPlaying(int tag) {
        const QImage a = cellImage(tag);
        QTest::qWait(800);
        const QImage b = cellImage(tag);
        ASSERT_FALSE(a.isNull()) << tag;
        EXPECT_LT(vsc::test::shareNear(b, kDark), 0.5) << "cell " << tag << " shows no picture";
        EXPECT_NE(a, b) << "cell " << tag << " does not change";
    }
    void expectEmbedded(int tag) {
        const PanelRow r = run.row(tag);
        ASSERT_NE(r.window, WindowId(0)) << tag;
        EXPECT_EQ(m_x.parentOf(r.window), WindowId(run.wall->videoPanel(tag)->winId())) << tag;
        EXPECT_TRUE(m_os->isProcessRunning(run.wall->players().player(tag).pid)) << tag;
        // The pointer goes through the player to its cell, never to the player.
        EXPECT_EQ(m_grabber.inputRectangles(static_cast<quint32>(r.window)), 0) << tag;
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

    vsc::test::WallRun run;
    IdlePart* idle = nullptr;
    SettingsPart* settings = nullptr;
    std::unique_ptr<LinuxPlatform> m_os;
    sim::SimServerHost m_host;
    vsc::test::WindowGrabber m_grabber{qgetenv("VSC_TEST_DISPLAY")};
    X11Display m_x{qgetenv("VSC_TEST_DISPLAY")};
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
