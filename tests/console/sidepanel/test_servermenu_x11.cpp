// The server menu with the real pointer (XTest) on a display of its own: a right click
// selects the server under the pointer before the menu opens, and the menu's entries
// act on that server even when another server's camera list or login selects another
// one while the menu is open.

#include <QApplication>
#include <QScreen>
#include <QMenu>

#include "admin/ui/tform_sinf.h"
#include "admin/ui/tform_usrs.h"
#include "foundation/ui/misc.h"
#include "session/transport/tform_oics.h"
#include "tests/admin/windowsfixture.h"
#include "tests/support/xinput.h"

using namespace vsc;
using namespace vsc::test;

namespace {

class ServerMenuX11 : public WindowsFixture {
protected:
    void SetUp() override {
        if (!haveX11()) GTEST_SKIP() << "no X display";
        if (!haveXInputTools()) GTEST_SKIP() << "xdotool or xwininfo missing";
        WindowsFixture::SetUp();
        main->resize(1280, 800);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        startServers({simServer("127.0.0.1", "سرور مرکزی"), simServer("127.0.0.2", "ساختمان دوم"),
                      simServer("127.0.0.3", "انبار"), simServer("127.0.0.4", "نگهبانی")});
        ASSERT_TRUE(connectServer(0, "root", "pw"));
        ASSERT_TRUE(connectServer(1, "admin1", "a1-pass"));
        ASSERT_TRUE(connectServer(2, "viewer", "v1-pass"));  // selected now; no administration rights
        ASSERT_EQ(part->ListBoxServers->selectedIndex(), part->serverItem("127.0.0.3"));
        ASSERT_FALSE(part->BtnSrvUsers->isEnabled());
    }

    // A right click on the server's item, as the mouse gives it; true once the menu is
    // open for that server.
    bool rightClickServer(const char* ip) {
        const int row = part->serverItem(QString::fromLatin1(ip));
        if (row < 0) return false;
        const QRect r = part->ListBoxServers->visualRect(part->ListBoxServers->model()->index(row, 0));
        const QPoint at = part->ListBoxServers->viewport()->mapToGlobal(r.center());
        return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())}) &&
               xdotool({"click", "3"}) && QTest::qWaitFor([&] {
                   return part->MenuServers->isVisible() && part->menuServer() == QLatin1String(ip);
               }, 3000);
    }

    // A left click on an entry of the open server menu.
    bool choose(QAction* entry) {
        if (!part->MenuServers->isVisible()) return false;
        const QPoint at = part->MenuServers->mapToGlobal(part->MenuServers->actionGeometry(entry).center());
        return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())}) && xdotool({"click", "1"});
    }

    // The users requests server n received.
    int usersRequests(int n) const {
        int count = 0;
        for (const QByteArray& frame : host.framesOf(n))
            if (frame.contains(R"("cmd":"users")")) ++count;
        return count;
    }
};

TEST_F(ServerMenuX11, ARightClickSelectsTheServerAndItsInformationIsShown) {
    ASSERT_TRUE(rightClickServer("127.0.0.1"));
    EXPECT_EQ(part->ListBoxServers->selectedIndex(), part->serverItem("127.0.0.1"));
    EXPECT_EQ(mainState().selectedServerIP.toStdString(), "127.0.0.1");
    EXPECT_TRUE(part->BtnSrvUsers->isEnabled());  // the rights of "root" on 127.0.0.1
    EXPECT_TRUE(part->BtnSrvPolicy->isEnabled());
    // The screen, so that the menu (a window of its own) is in the picture.
    const QRect area = main->frameGeometry();
    EXPECT_TRUE(QGuiApplication::primaryScreen()
                    ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                    .save(artifactsDir() + "/server-menu-right-click.png"));

    ASSERT_TRUE(choose(part->BtnSrvInfo));
    ASSERT_TRUE(QTest::qWaitFor([] { return infoWindows().size() == 1; }, 10000));
    admin::ui::TForm_SInf* info = infoWindows().first();
    EXPECT_EQ(info->sIP.toStdString(), "127.0.0.1");
    ASSERT_GT(info->ListInfo->count(), 0);
    EXPECT_EQ(info->ListInfo->item(0)->text().toStdString(), "name: سرور مرکزی");
}

TEST_F(ServerMenuX11, TheEntriesActOnTheServerRightClickedWhateverIsSelectedMeanwhile) {
    QStringList usersWindows;
    admin::ui::setModalRunner([&](QDialog& d) {
        if (auto* w = qobject_cast<admin::ui::TForm_Usrs*>(&d)) usersWindows << w->sIP;
        return 0;
    });
    ASSERT_TRUE(rightClickServer("127.0.0.1"));

    // While the menu is open another server's camera list arrives (the camera list
    // and the selected address follow it), and another server logs in (its item is
    // selected, with its rights).
    ASSERT_TRUE(main->Form_Oics->SendListOfCamsMsg("127.0.0.2"));
    ASSERT_TRUE(QTest::qWaitFor([] { return mainState().selectedServerIP == "127.0.0.2"; }, 10000));
    ASSERT_TRUE(connectServer(3, "viewer", "v1-pass"));
    EXPECT_EQ(part->ListBoxServers->selectedIndex(), part->serverItem("127.0.0.4"));
    ASSERT_TRUE(part->MenuServers->isVisible());
    EXPECT_TRUE(part->BtnSrvUsers->isEnabled());  // still the entries of 127.0.0.1

    ASSERT_TRUE(choose(part->BtnSrvUsers));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !usersWindows.isEmpty(); }, 5000));
    EXPECT_EQ(usersWindows.join(' ').toStdString(), "127.0.0.1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return usersRequests(0) == 1; }, 5000));
    for (int n : {1, 2, 3}) EXPECT_EQ(usersRequests(n), 0) << n;
    // Closed, the entries follow the selection again: the viewer's on 127.0.0.4.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !part->BtnSrvUsers->isEnabled(); }, 3000));
}

}  // namespace
