// The console on the X display with two connected simulated servers and their
// cameras, the server list dialog with its ping console and the camera finder:
// screenshots for review.

#include <QTreeWidget>

#include "console/serverlist/pingconsole.h"
#include "console/ui/tform_camf.h"
#include "console/ui/tform_list.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/misc.h"
#include "foundation/ui/panels.h"
#include "foundation/ui/uifont.h"
#include "tests/console/sidepanel/consolefixture.h"

using namespace vsc;
using namespace vsc::console;

namespace {

QString shot(const QString& name) { return vsc::test::artifactsDir() + "/" + name; }

class ConsoleX11 : public vsc::test::ConsoleFixture {
protected:
    void SetUp() override {
        if (!vsc::test::haveX11()) GTEST_SKIP() << "no X display";
        ASSERT_TRUE(vsc::ui::registerUiFontFromResources());
        ConsoleFixture::SetUp();
    }
};

TEST_F(ConsoleX11, TwoConnectedServersWithTheirCameras) {
    startServers({vsc::test::simServer("127.0.0.1", "سرور مرکزی"), vsc::test::simServer("127.0.0.2", "ساختمان دوم")});
    addRow(0, "root", "pw", true);
    addRow(1, "admin1", "a1-pass", true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    main->resize(1280, 800);
    main->setStatusPanel(1, "Profile : operator");

    part->BtnLoginAllClick();
    clock->fire();
    // Both servers in, with their information; the camera list shown is that of the
    // server whose camera reply came last, which the two connections do not order, so
    // the second server is chosen until its cameras are there.
    const auto listed = [&](const char* ip) {
        const int i = part->serverItem(ip);
        return i >= 0 && !part->ListBoxServers->info(i).isEmpty();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed("127.0.0.1") && listed("127.0.0.2"); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            part->ListBoxServersItemClick(part->serverItem("127.0.0.2"));
            return part->ListBoxCameras->findCaption("cam1") >= 0;
        },
        10000));
    QTest::qWait(200);
    EXPECT_TRUE(main->grab().save(shot("console-connecting.png")));  // busy while the run goes on
    clock->fire();  // the end of the run
    EXPECT_FALSE(part->serverList()->AutoCon);

    // The administrator's server selected, its pan-tilt-zoom camera clicked: the pad opens.
    const int admin = part->serverItem("127.0.0.2");
    part->ListBoxServers->setCurrentRow(admin);
    part->ListBoxServersItemClick(admin);
    part->ListBoxCameras->setCurrentRow(0);
    part->ListBoxCamerasItemClick(0);
    ASSERT_TRUE(part->sidexpnd_ptzs->isExpanded());
    part->TimerMemCpuTimer();
    QTest::qWait(300);
    const QImage image = main->grab().toImage();
    EXPECT_TRUE(image.save(shot("console-two-servers.png")));
    EXPECT_EQ(part->ListBoxServers->count(), 2);
    EXPECT_EQ(part->ListBoxCameras->count(), 2);

    // The server list with its rows and a ping run in its console.
    run.fake.pingReplies.insert("127.0.0.1", [] {
        PingReply r;
        r.status = kPingSuccess;
        r.address = "127.0.0.1";
        r.size = 56;
        r.timeMs = 1;
        return r;
    }());
    part->Form_List->show();
    part->Form_List->BtnPingClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !part->Form_List->pingConsole().isRunning(); }, 5000));
    QTest::qWait(200);
    EXPECT_TRUE(part->Form_List->consoleShown());
    EXPECT_TRUE(part->Form_List->grab().save(shot("server-list-dialog.png")));
    part->Form_List->hide();

    // The camera finder, a search done.
    TForm_CamF finder(main);
    finder.show();
    finder.EditSearch->setText(QString::fromUtf8("پارکینگ"));
    EXPECT_TRUE(finder.Search());
    QTest::qWait(200);
    EXPECT_TRUE(finder.grab().save(shot("camera-finder.png")));
}

}  // namespace
