// The camera wall on a real X display (Xvfb) with the real players, against simulated
// servers in this process (control port through the console's session, HTTP port for
// the streams): cameras and a whole server dropped on a page play embedded in their
// cells, the end of a server's connection, the slider, a matrix change that keeps the
// players, closing a page, and a profile that comes back after a restart; a user other
// than the first plays with the camera credentials of its own login; no player's
// window ever shows outside its cell, and no player's command line or window title
// holds the camera password. Every test ends the players it started (those of its own
// program folder) and leaves none.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTest>
#include <QUrl>

#include <xcb/xcb.h>

#include <memory>

#include "console/profile/profilestore.h"
#include "console/ui/pagedocking.h"
#include "console/ui/tform_wedt.h"
#include "foundation/platform/linuxplatform.h"
#include "foundation/platform/x11display.h"
#include "foundation/text/textcodec.h"
#include "session/transport/clientkey.h"
#include "session/transport/tform_oics.h"
#include "tests/console/wall/realplayersfixture.h"
#include "tests/support/testsupport.h"
#include "tests/tools/players/rootmapwatch.h"
#include "tools/sim-server/simserver.h"
#include "tools/simhttp/simhttpserver.h"

using namespace vsc;
using namespace vsc::console;

namespace {

// The camera-stream credentials (the first user of each server, the one the session
// logs in as) need encoding in an address.
const QString kCamUser = QStringLiteral("op");
const QString kCamPassword = QStringLiteral("p:ss@w/rd");
// A second user of every server: its login hands out its own camera credentials.
const QString kViewer = QStringLiteral("viewer");
const QString kViewerPassword = QStringLiteral("demo-view");

class WallX11 : public vsc::test::RealPlayersTest {
protected:
    static sim::SimServerSpec server(const QString& address, const QStringList& cameras) {
        sim::SimUser viewer = simUser(kViewer, kViewerPassword);
        viewer.perms = QJsonObject{{"admin", false}, {"ptz", false}, {"clips", false}};
        return simServer(address, cameras, {simUser(kCamUser, kCamPassword), viewer});
    }

    // The program folder with the real players and certificates, the real platform,
    // the simulated servers and the main window with the wall.
    void start(const QList<sim::SimServerSpec>& servers) {
        startPlayersAndServers(servers);
        if (HasFatalFailure()) return;
        startMain();
    }

    void startMain() {
        TForm_Main& main = run.startWall();
        run.wall->pauseHook = nullptr;  // the real waits, events handled
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        m_grabber.redirect(static_cast<quint32>(main.winId()));
    }

    // Logs the session in to server i (as its first user unless told).
    void login(int i, const QString& user = kCamUser, const QString& password = kCamPassword) {
        loginAs(i, user, password);
    }

    QImage pageImage() {
        QWidget* frame = run.find<QWidget>(QStringLiteral("vp_%1").arg(run.page()));
        const QRect area(frame->mapTo(run.main.get(), QPoint(0, 0)), frame->size());
        return m_grabber.grab(static_cast<quint32>(run.main->winId()), area);
    }
    // The dialogs shown (the session's toasts left out).
    QList<int> dialogCodes() const {
        QList<int> out;
        for (const auto& d : run.messages.dialogs()) out << d.code;
        return out;
    }
    // The player windows of the cells that have shown as windows of their own.
    // (The windows are taken with their generation while their players live: a window
    // id comes back for another client's window once a player has ended.)
    QHash<WindowId, int> liveWindows(const QList<WindowId>& windows) {
        QHash<WindowId, int> out;
        for (const WindowId w : windows) out.insert(w, m_roots.generation(static_cast<xcb_window_t>(w)));
        return out;
    }
    QList<WindowId> shownOnTheirOwn(const QHash<WindowId, int>& players) {
        QList<WindowId> out;
        for (auto it = players.cbegin(); it != players.cend(); ++it)
            if (m_roots.wasMapped(static_cast<xcb_window_t>(it.key()), it.value())) out << it.key();
        return out;
    }
    int runningPlayers() const {
        return int(m_os->findProcessesByName(run.folder.filePath("Korvex")).size() +
                   m_os->findProcessesByName(run.folder.filePath("Lumbra")).size());
    }

    vsc::test::RootMapWatch m_roots{qgetenv("VSC_TEST_DISPLAY").constData()};
};

TEST_F(WallX11, CamerasAndAServerDroppedOnA3x3PagePlayInTheirCells) {
    VSC_REQUIRE_X11();
    ASSERT_TRUE(m_grabber.isOpen() && m_x.isOpen());
    start({server("127.0.0.1", {"a1", "a2", "a3", "a4", "a5"}), server("127.0.0.2", {"b1", "b2", "b3"})});
    login(0);
    login(1);
    run.setMatrix(9);

    // One camera dropped on a cell plays in that cell.
    run.dropCamera(10101, "127.0.0.1", "a1");
    expectEmbedded(10101);
    waitForPictures({10101});
    expectPlaying(10101);
    // The player was given the encoded credentials; the server saw them as they are.
    const auto requests = m_host.server(0)->http()->requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_TRUE(requests.last().authorised);
    EXPECT_TRUE(run.row(10101).address.startsWith("http://op:p%3Ass%40w%2Frd@127.0.0.1:"));

    for (int n = 2; n <= 5; ++n) run.dropCamera(10100 + n, "127.0.0.1", QStringLiteral("a%1").arg(n));
    // A server with three cameras fills panels 6, 7 and 8.
    run.dropServer(10101, "127.0.0.2");
    EXPECT_TRUE(dialogCodes().isEmpty());
    EXPECT_EQ(run.playing(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(run.row(10106).camera, "b1");
    EXPECT_EQ(run.row(10108).camera, "b3");
    for (int n = 1; n <= 8; ++n) expectEmbedded(10100 + n);
    EXPECT_EQ(runningPlayers(), 8);
    QList<WindowId> windows;
    for (int n = 1; n <= 8; ++n) windows << run.row(10100 + n).window;
    const QHash<WindowId, int> playerWindows = liveWindows(windows);
    waitForPictures({10101, 10102, 10103, 10104, 10105, 10106, 10107, 10108});
    for (const int t : {10106, 10108}) expectPlaying(t);

    // The page as the operator sees it.
    const QImage page = pageImage();
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(page.save(vsc::test::artifactsDir() + "/wall-3x3-playing.png"));
    EXPECT_TRUE(m_grabber.grab(static_cast<quint32>(run.main->winId()), run.main->rect())
                    .save(vsc::test::artifactsDir() + "/wall-main-window.png"));
    EXPECT_GT(vsc::test::shareNear(cellImage(10109), kDark), 0.5);  // cell 9: empty

    // The end of server 1's connection stops its five panels; the others play on.
    const QList<qint64> serverOne = {run.wall->players().player(10101).pid, run.wall->players().player(10105).pid};
    m_host.server(0)->connections().first()->close();
    ASSERT_TRUE(waitFor([&] { return run.playing() == QList<int>({6, 7, 8}); }, 10000));
    for (const qint64 pid : serverOne) EXPECT_TRUE(waitFor([&] { return !m_os->isProcessRunning(pid); }, 5000));
    // The other three of server 1 end within the same bounded close (later on a busy machine).
    EXPECT_TRUE(waitFor([&] { return runningPlayers() == 3; }, 10000)) << runningPlayers();
    EXPECT_EQ(run.row(10101).window, WindowId(0));
    expectPlaying(10107);
    // Not one player window showed on its own, neither while starting nor at the drop.
    EXPECT_TRUE(shownOnTheirOwn(playerWindows).isEmpty());
}

TEST_F(WallX11, AUserOtherThanTheFirstPlaysAndNoPlayerShowsItsPassword) {
    VSC_REQUIRE_X11();
    ASSERT_TRUE(m_grabber.isOpen() && m_x.isOpen() && m_roots.isOpen());
    start({server("127.0.0.1", {"v1", "v2"})});
    login(0, kViewer, kViewerPassword);
    run.setMatrix(4);
    mainState().StreamTP = 0;  // JPEG
    run.dropCamera(10101, "127.0.0.1", "v1");
    mainState().StreamTP = 1;  // H.264
    run.dropCamera(10102, "127.0.0.1", "v2");
    expectEmbedded(10101);
    expectEmbedded(10102);
    waitForPictures({10101, 10102});
    expectPlaying(10101);
    expectPlaying(10102);
    EXPECT_TRUE(pageImage().save(vsc::test::artifactsDir() + "/wall-viewer-playing.png"));
    // The HTTP port took the viewer's own camera credentials.
    const auto requests = m_host.server(0)->http()->requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_TRUE(requests.last().authorised);
    EXPECT_TRUE(run.row(10101).address.startsWith("http://viewer:demo-view@127.0.0.1:"));

    // What every local user can read of a playing player: no password.
    QList<WindowId> windows;
    for (const int tag : {10101, 10102}) {
        const qint64 pid = run.wall->players().player(tag).pid;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly)) << tag;
        const QByteArray line = cmdline.readAll();
        EXPECT_TRUE(line.contains("viewer:***@127.0.0.1")) << line.toStdString();
        EXPECT_FALSE(line.contains(kViewerPassword.toUtf8())) << line.toStdString();
        const WindowId w = run.row(tag).window;
        windows << w;
        EXPECT_TRUE(m_x.title(w).startsWith("http://viewer:***@127.0.0.1:")) << m_x.title(w).toStdString();
        EXPECT_FALSE(m_x.title(w).contains(kViewerPassword)) << tag;
    }
    EXPECT_TRUE(shownOnTheirOwn(liveWindows(windows)).isEmpty());
}

TEST_F(WallX11, TheSliderAMatrixChangeAndClosingThePageActOnTheRealPlayers) {
    VSC_REQUIRE_X11();
    ASSERT_TRUE(m_grabber.isOpen() && m_x.isOpen());
    start({server("127.0.0.1", {"c1", "c2"})});
    login(0);
    run.setMatrix(4);
    run.dropCamera(10101, "127.0.0.1", "c1");
    mainState().StreamTP = 1;  // H.264 for the second
    run.dropCamera(10104, "127.0.0.1", "c2");
    expectEmbedded(10104);
    EXPECT_TRUE(run.wall->players().player(10104).address.contains("/h264/c2/temp.h264"));
    waitForPictures({10101, 10104});

    // The slider stops the page, then starts it again.
    run.wall->BtnPgStartClick();
    EXPECT_FALSE(run.wall->BtnPgStart->isOn());
    EXPECT_TRUE(waitFor([&] { return runningPlayers() == 0; }, 5000));
    EXPECT_TRUE(run.playing().isEmpty());
    run.wall->BtnPgStartClick();
    EXPECT_TRUE(run.wall->BtnPgStart->isOn());
    EXPECT_EQ(run.playing(), (QList<int>{1, 4}));
    expectEmbedded(10101);
    expectEmbedded(10104);
    waitForPictures({10101, 10104});

    // A larger matrix that keeps the players: the same players, now in the new cells.
    const qint64 kept = run.wall->players().player(10104).pid;
    run.messages.answer(kAnswerYes);  // 12207
    run.messages.answer(kAnswerYes);  // 12176: keep them
    run.setMatrix(9);
    EXPECT_EQ(dialogCodes(), (QList<int>{12207, 12176}));
    EXPECT_EQ(run.wall->players().player(10104).pid, kept);
    expectEmbedded(10101);
    expectEmbedded(10104);
    waitForPictures({10101, 10104});
    expectPlaying(10104);
    EXPECT_TRUE(pageImage().save(vsc::test::artifactsDir() + "/wall-matrix-kept.png"));

    // Closing the page closes its players.
    run.messages.answerAll(kAnswerYes);
    run.wall->BtnPageAddClick();
    run.main->AdvPagerView->setActivePageIndex(0);
    run.wall->BtnPageCloseClick();
    EXPECT_EQ(run.main->AdvPagerView->pageCount(), 1);
    EXPECT_TRUE(waitFor([&] { return runningPlayers() == 0; }, 5000));
}

TEST_F(WallX11, APlayingProfileComesBackAfterARestartAndItsFirstPageStartsAfterConnectAll) {
    VSC_REQUIRE_X11();
    ASSERT_TRUE(m_grabber.isOpen() && m_x.isOpen());
    start({server("127.0.0.1", {"d1", "d2", "d3"})});
    MainState& s = mainState();
    s.lgnUSER = "operator";
    s.logUSRi = run.folder.filePath("__profile");
    login(0);
    run.setMatrix(4);
    run.dropCamera(10101, "127.0.0.1", "d1");
    run.dropCamera(10102, "127.0.0.1", "d2");
    run.messages.answerAll(kAnswerYes);
    run.wall->BtnPageAddClick();
    run.setMatrix(6);
    run.dropCamera(10203, "127.0.0.1", "d3");
    EXPECT_EQ(runningPlayers(), 3);
    ProfileStore store(*run.data);
    ASSERT_TRUE(store.SaveUserConfig(kCamPassword));

    // The program ends (its players with it) and starts again on the same folder.
    run.main.reset();
    EXPECT_EQ(runningPlayers(), 0);
    run.data.reset();
    resetSharedState();
    mainState().logUSRi = run.folder.filePath("__profile");
    startMain();
    ASSERT_EQ(run.main->AdvPagerView->pageCount(), 2);
    EXPECT_EQ(run.main->AdvPagerView->page(1)->caption(), QString::fromUtf8("صفحه2"));
    EXPECT_EQ(runningPlayers(), 0);  // nothing plays before the servers are connected
    login(0);
    run.wall->connectAllFinished();
    EXPECT_EQ(run.playing(), (QList<int>{1, 2}));
    expectEmbedded(10101);
    expectEmbedded(10102);
    EXPECT_EQ(runningPlayers(), 2);  // the second page waits for its slider
    waitForPictures({10101, 10102});
    expectPlaying(10102);
}

TEST_F(WallX11, APlaying4x4PageUndocksIntoItsOwnWindowAndDocksBackWithTheSamePlayers) {
    VSC_REQUIRE_X11();
    ASSERT_TRUE(m_grabber.isOpen() && m_x.isOpen());
    QStringList cameras;
    for (int n = 1; n <= 16; ++n) cameras << QStringLiteral("u%1").arg(n);
    start({server("127.0.0.1", cameras)});
    login(0);
    run.setMatrix(16);
    run.dropServer(10101, "127.0.0.1");
    QList<int> tags;
    for (int n = 1; n <= 16; ++n) tags << 10100 + n;
    ASSERT_EQ(run.playing().size(), 16);
    QHash<int, qint64> pids;
    for (const int t : tags) {
        expectEmbedded(t);
        pids[t] = run.wall->players().player(t).pid;
    }
    waitForPictures(tags);
    ui::PagerPage* tab = run.main->AdvPagerView->page(0);
    const QString caption = tab->caption();
    QWidget* frame = run.find<QWidget>("vp_101");
    ASSERT_NE(frame, nullptr);

    PageDocking& docking = run.tools->docking();
    WallWindow* window = docking.BtnPageOutClick();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), "Wall_101");
    EXPECT_EQ(window->windowTitle(), caption);
    EXPECT_EQ(frame->parentWidget(), window);
    EXPECT_EQ(tab->caption(), QString::fromUtf8("«") + caption);
    EXPECT_EQ(run.find<QWidget>("SWll_101"), nullptr);  // the parking window is gone
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    m_grabber.redirect(static_cast<quint32>(window->winId()));
    for (const int t : tags) {
        expectEmbedded(t);
        EXPECT_EQ(run.wall->players().player(t).pid, pids[t]) << t;
    }
    EXPECT_EQ(runningPlayers(), 16);
    waitForPictures(tags);
    expectPlaying(10101);
    expectPlaying(10116);
    // The cells fill the wall window.
    EXPECT_EQ(frame->geometry(), window->pageArea());  // under its title strip
    EXPECT_GT(run.wall->cellFrame(10116)->geometry().bottom(), frame->height() - 20);
    EXPECT_GT(run.wall->cellFrame(10116)->geometry().right(), frame->width() - 20);
    EXPECT_TRUE(m_grabber.grab(static_cast<quint32>(window->winId()), window->rect())
                    .save(vsc::test::artifactsDir() + "/wall-undocked-window.png"));

    // A page is undocked only once; its window can go full screen and back.
    EXPECT_EQ(docking.BtnPageOutClick(), nullptr);
    EXPECT_EQ(run.main->findChildren<WallWindow*>().size(), 1);
    window->toggleFullScreen();
    QTest::qWait(200);
    window->toggleFullScreen();
    QTest::qWait(200);
    for (const int t : {10101, 10116}) expectEmbedded(t);

    // Closing the window docks the page again, with the same players, while another
    // tab is the active one.
    run.messages.answerAll(kAnswerYes);
    run.wall->BtnPageAddClick();
    ASSERT_EQ(run.wall->activePage(), 102);
    window->close();
    EXPECT_EQ(frame->parentWidget(), tab);
    EXPECT_EQ(tab->caption(), caption);
    EXPECT_EQ(docking.wallWindow(101), nullptr);
    run.main->AdvPagerView->setActivePageIndex(0);
    QTest::qWait(100);
    for (const int t : tags) {
        expectEmbedded(t);
        EXPECT_EQ(run.wall->players().player(t).pid, pids[t]) << t;
    }
    EXPECT_EQ(runningPlayers(), 16);
    waitForPictures(tags);
    expectPlaying(10106);
    expectPlaying(10116);
}

TEST_F(WallX11, APanelsFileLoadedThroughTheEditorPlays) {
    VSC_REQUIRE_X11();
    ASSERT_TRUE(m_grabber.isOpen() && m_x.isOpen());
    start({server("127.0.0.1", {"f1", "f2", "f3"})});
    login(0);
    run.setMatrix(4);
    run.dropCamera(10102, "127.0.0.1", "f2");
    run.dropCamera(10104, "127.0.0.1", "f3");
    const QString file = run.folder.filePath("saved.pnl");
    run.data->CDSPanls.saveToFile(file);
    // The page stops; its panels are emptied.
    run.wall->BtnPgStartClick();
    ASSERT_TRUE(waitFor([&] { return runningPlayers() == 0; }, 5000));
    run.wall->ActStop(10102);
    run.wall->ActStop(10104);
    for (const int t : {10102, 10104}) {
        ClientDataSet& p = run.data->CDSPanls;
        ASSERT_TRUE(p.findKey({PanelIdOfTag(t)}));
        p.edit();
        p.fieldByName("srv_addr").clear();
        p.fieldByName("cam_name").clear();
        p.post();
    }

    run.tools->runEditor = [&](TForm_Wedt& editor) {
        editor.askPanelsFile = [&] { return file; };
        editor.BtnLoadFrameClick();
        EXPECT_FALSE(editor.Changed);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
        m_grabber.redirect(static_cast<quint32>(editor.winId()));
        QTest::qWait(100);
        EXPECT_TRUE(m_grabber.grab(static_cast<quint32>(editor.winId()), editor.rect())
                        .save(vsc::test::artifactsDir() + "/page-editor.png"));
    };
    run.wall->BtnPageEdit->click();
    EXPECT_TRUE(dialogCodes().isEmpty());
    EXPECT_EQ(run.row(10102).camera, "f2");
    EXPECT_EQ(run.row(10102).window, WindowId(0));  // a stored window is never trusted
    run.wall->BtnPgStartClick();
    EXPECT_EQ(run.playing(), (QList<int>{2, 4}));
    expectEmbedded(10102);
    expectEmbedded(10104);
    waitForPictures({10102, 10104});
    expectPlaying(10104);
}

}  // namespace

namespace {

// Every window of the display under root, children included.
QList<xcb_window_t> allWindows(xcb_connection_t* c, xcb_window_t root) {
    QList<xcb_window_t> out;
    QList<xcb_window_t> todo{root};
    while (!todo.isEmpty()) {
        const xcb_window_t w = todo.takeLast();
        auto* r = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (!r) continue;
        const xcb_window_t* kids = xcb_query_tree_children(r);
        for (int i = 0; i < xcb_query_tree_children_length(r); ++i) {
            out << kids[i];
            todo << kids[i];
        }
        std::free(r);
    }
    return out;
}

// The forms in which a secret could stand in bytes: as text (UTF-8 and the 8-bit code
// page are the same for these), as UTF-16, in Base64, and percent-encoded in an address.
QList<QByteArray> formsOf(const QString& secret) {
    QList<QByteArray> forms{secret.toUtf8(), QByteArray(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2),
                            secret.toUtf8().toBase64(), QUrl::toPercentEncoding(secret)};
    forms.removeAll(QByteArray());
    return forms;
}

}  // namespace

TEST_F(WallX11, AfterAFullScenarioNoSecretStandsInTheClearAnywhere) {
    VSC_REQUIRE_X11();
    ASSERT_TRUE(m_x.isOpen());
    start({server("127.0.0.1", {"s1", "s2"}), server("127.0.0.2", {"t1"})});
    const QString profilePassword = QStringLiteral("Profile-Secret-7");
    const QString newUserPassword = QStringLiteral("New-User-Secret9");
    const QString changedPassword = QStringLiteral("Changed-Secret-3");
    MainState& s = mainState();
    s.lgnUSER = "operator";
    s.logUSRi = run.folder.filePath("__profile");
    s.rmbUSER = true;

    // The server list holds both servers with their passwords.
    ClientDataSet& list = run.data->CDSSvList;
    for (const QString& ip : {QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2")}) {
        list.append();
        list.fieldByName("sv_adrs").setValue(ip);
        list.fieldByName("sv_port").setValue(9096);
        list.fieldByName("sv_user").setValue(ip.endsWith('1') ? kCamUser : kViewer);
        list.fieldByName("sv_pass").setValue(ip.endsWith('1') ? kCamPassword : kViewerPassword);
        list.fieldByName("sv_actv").setValue(true);
        list.post();
    }

    // Connect, play, administer, ask for a report.
    login(0);
    login(1, kViewer, kViewerPassword);
    run.setMatrix(4);
    run.dropCamera(10101, "127.0.0.1", "s1");
    run.dropCamera(10102, "127.0.0.2", "t1");
    ASSERT_EQ(run.playing().size(), 2);
    waitForPictures({10101, 10102});
    session::TForm_Oics& oics = *run.main->Form_Oics;
    ASSERT_TRUE(oics.SendUsersInfoMsg("127.0.0.1"));
    const QByteArray newUser = QStringLiteral(R"({"username":"nu","password":"%1","displayName":"x"})")
                                   .arg(newUserPassword)
                                   .toUtf8();
    ASSERT_TRUE(oics.SendUserAddMsg("127.0.0.1", PackContent(newUser)));
    ASSERT_TRUE(oics.SendUserPassChangeMsg("127.0.0.1", kCamUser, kCamPassword, changedPassword));
    ASSERT_TRUE(oics.SendGetReportMsg("127.0.0.1", "loginHistory", "{}"));
    QTest::qWait(1500);  // the answers come back and are logged
    oics.TimerLogTimer();  // the traffic log reaches its file

    // The profile is saved, as at the close.
    ProfileStore store(*run.data);
    ASSERT_TRUE(store.SaveUserConfig(profilePassword));

    QStringList secrets = {kCamPassword,     kViewerPassword, profilePassword, newUserPassword,
                           changedPassword,
                           session::BuildClientKeyPassPhrase(session::DefaultClientKeySource())};
    for (int i = 0; i < 2; ++i)
        for (sim::SimConnection* c : m_host.server(i)->connections())
            if (!c->session().isEmpty()) secrets << QString::fromLatin1(c->session());
    ASSERT_GE(secrets.size(), 8);  // both sessions known

    const auto holdsSecret = [&](const QByteArray& bytes, QString* which) {
        for (const QString& secret : secrets)
            for (const QByteArray& form : formsOf(secret))
                if (bytes.contains(form)) {
                    *which = secret;
                    return true;
                }
        return false;
    };
    QString which;

    // Every file the console wrote (the players' programs are copies of the build's).
    int files = 0;
    QDirIterator it(run.folder.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith("/Korvex") || path.endsWith("/Lumbra")) continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_FALSE(holdsSecret(f.readAll(), &which)) << path.toStdString() << " holds " << which.toStdString();
        ++files;
    }
    EXPECT_GE(files, 5);  // profile files, traffic log, database at least
    ASSERT_TRUE(QDir(run.folder.logDir()).entryList(QDir::Files).size() >= 1) << "no traffic log written";

    // The state list, the traffic log still in memory, the toasts and dialogs shown.
    EXPECT_FALSE(holdsSecret(oics.ListBoxStates.join('\n').toUtf8(), &which)) << "state list: " << which.toStdString();
    EXPECT_FALSE(holdsSecret(oics.MemoLog.join('\n').toUtf8(), &which)) << "traffic log: " << which.toStdString();
    for (const auto& m : run.messages.shown)
        EXPECT_FALSE(holdsSecret((m.src + m.extra).toUtf8(), &which)) << "message " << m.code << ": " << which.toStdString();

    // The players' command lines and every window title of the display.
    for (const int tag : {10101, 10102}) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(run.wall->players().player(tag).pid));
        ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly)) << tag;
        EXPECT_FALSE(holdsSecret(cmdline.readAll(), &which)) << "player " << tag << ": " << which.toStdString();
    }
    xcb_connection_t* c = xcb_connect(qgetenv("VSC_TEST_DISPLAY").constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    int titled = 0;
    for (const xcb_window_t w : allWindows(c, root)) {
        const QString title = m_x.title(WindowId(w));
        if (title.isEmpty()) continue;
        ++titled;
        EXPECT_FALSE(holdsSecret(title.toUtf8(), &which)) << "window \"" << title.toStdString() << "\"";
    }
    xcb_disconnect(c);
    EXPECT_GE(titled, 3);  // the main window and the two players at least
}
