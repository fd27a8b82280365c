#pragma once
// The wall's main window on the test display (Xvfb) with the real players and the
// real platform, against simulated servers in this process: the program folder gets
// the built players and certificates, the session logs in to a server through its
// control port, the players fetch the streams from its HTTP port. A test ends the
// players of its own program folder and leaves none.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTest>

#include <functional>
#include <memory>

#include "foundation/platform/linuxplatform.h"
#include "foundation/platform/x11display.h"
#include "session/transport/clientkey.h"
#include "session/transport/tform_oics.h"
#include "tests/console/wall/wallfixture.h"
#include "tests/console/wall/xgrab.h"
#include "tests/support/testsupport.h"
#include "tools/sim-server/simserver.h"
#include "tools/simhttp/simhttpserver.h"

namespace vsc::test {

class RealPlayersTest : public ::testing::Test {
protected:
    // An empty panel, and a player still waiting.
    static constexpr QRgb kDark = qRgb(0x20, 0x20, 0x20);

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

    static bool waitFor(const std::function<bool()>& done, int ms) { return QTest::qWaitFor(done, ms); }

    static sim::SimUser simUser(const QString& name, const QString& password) {
        sim::SimUser u;
        u.username = name;
        u.password = password;
        return u;
    }
    // A server with these users (the first the one the session logs in as) and cameras.
    static sim::SimServerSpec simServer(const QString& address, const QStringList& cameras,
                                        const QList<sim::SimUser>& users) {
        sim::SimServerSpec s;
        s.address = address;
        s.complexity = sim::defaultComplexity();
        s.attachment = sim::defaultAttachment();
        s.cpuinfo = sim::defaultCpuInfo();
        s.meminfo = sim::defaultMemInfo();
        s.users = users;
        for (const QString& c : cameras)
            s.cameras.append(QJsonObject{{"shortName", c}, {"displayName", "Camera " + c}, {"enabled", true}, {"active", 1}});
        return s;
    }

    // The program folder with the real players and certificates, the real platform
    // and the simulated servers (small quick pictures); the main window is the test's.
    void startPlayersAndServers(const QList<sim::SimServerSpec>& servers) {
        resetSharedState();
        const QDir app(builtAppDir());
        for (const QString& f : {QStringLiteral("Korvex"), QStringLiteral("Lumbra"), QStringLiteral("pem/server-ca.pem"),
                                 QStringLiteral("pem/clients-cert.pem"), QStringLiteral("pem/certified-key.pem")}) {
            QFile::remove(run.folder.filePath(f));
            ASSERT_TRUE(QFile::copy(app.filePath(f), run.folder.filePath(f))) << f.toStdString();
            QFile::setPermissions(run.folder.filePath(f), QFile(app.filePath(f)).permissions());
        }
        m_os = std::make_unique<LinuxPlatform>(run.folder, qgetenv("VSC_TEST_DISPLAY"));
        setPlatform(m_os.get());
        sim::SimConfig cfg;
        cfg.servers = servers;
        QString error;
        ASSERT_TRUE(m_host.start(cfg, &error)) << error.toStdString();
        for (int i = 0; i < servers.size(); ++i) {
            m_host.server(i)->http()->setPictureSize(QSize(320, 240));
            m_host.server(i)->http()->setFrameRate(10);
        }
    }

    // Logs the session in to server i as this user; the replies fill the tables and
    // the side lists, and the login hands out the camera credentials.
    void loginAs(int i, const QString& user, const QString& password) {
        sim::VirtualServer* s = m_host.server(i);
        const QString pem = run.folder.pemDir();
        ASSERT_TRUE(run.main->Form_Oics->StartSSLSocket(
            s->address(), QString::number(s->port()), user, password, pem + "clients-cert.pem",
            pem + "certified-key.pem", session::BuildClientKeyPassPhrase(session::DefaultClientKeySource())));
        const int cameras = int(s->spec().cameras.size());
        ASSERT_TRUE(waitFor([&] {
            ClientDataSet& servers = run.data->CDSServerInfo;
            return console::WallPart::CheckServerIsConnected(s->address()) && servers.findKey({s->address()}) &&
                   servers.fieldByName("srvr_htpt").asInteger() == s->httpPort() &&
                   console::WallPart::ServerCameras(s->address()).size() == cameras;
        }, 15000)) << "no login to " << s->address().toStdString();
    }

    // The picture of a cell's video panel as the screen would show it (in the main
    // window, or in the wall window its page plays in).
    QImage cellImage(int tag) {
        QWidget* panel = run.wall->videoPanel(tag);
        if (!panel) return {};
        QWidget* top = panel->window();
        const QRect area(panel->mapTo(top, QPoint(0, 0)), panel->size());
        return m_grabber.grab(static_cast<quint32>(top->winId()), area);
    }
    // The cell shows a stream: not the dark empty picture, and it changes.
    void expectPlaying(int tag) {
        const QImage a = cellImage(tag);
        QTest::qWait(800);
        const QImage b = cellImage(tag);
        ASSERT_FALSE(a.isNull()) << tag;
        EXPECT_LT(shareNear(b, kDark), 0.5) << "cell " << tag << " shows no picture";
        EXPECT_NE(a, b) << "cell " << tag << " does not change";
    }
    // The player's window is a child of the cell's video panel and its player runs.
    void expectEmbedded(int tag) {
        const console::PanelRow r = run.row(tag);
        ASSERT_NE(r.window, WindowId(0)) << tag;
        EXPECT_EQ(m_x.parentOf(r.window), WindowId(run.wall->videoPanel(tag)->winId())) << tag;
        EXPECT_TRUE(m_os->isProcessRunning(run.wall->players().player(tag).pid)) << tag;
        // The pointer goes through the player to the cell (wheel zoom, menu, drops).
        EXPECT_EQ(m_grabber.inputRectangles(static_cast<quint32>(r.window)), 0) << tag;
    }
    // Waits until the players of the frames arrive in every playing cell.
    void waitForPictures(const QList<int>& tags) {
        waitFor([&] {
            for (const int t : tags)
                if (shareNear(cellImage(t), kDark) > 0.5) return false;
            return true;
        }, 15000);
    }

    WallRun run;
    std::unique_ptr<LinuxPlatform> m_os;
    sim::SimServerHost m_host;
    WindowGrabber m_grabber{qgetenv("VSC_TEST_DISPLAY")};
    X11Display m_x{qgetenv("VSC_TEST_DISPLAY")};
};

}  // namespace vsc::test
