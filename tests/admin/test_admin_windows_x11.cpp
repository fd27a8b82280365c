// The users list, the user editor on its rights page and a policy page on a real X
// display, filled from a simulated server, as the program shows them (right to left,
// the interface font); screenshots for review.

#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScrollBar>

#include "foundation/data/clientdataset.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/uifont.h"
#include "tests/admin/adminfixture.h"

using namespace vsc;
using namespace vsc::test;

namespace {

// Shows every window right to left in the interface font: the font is registered and the layout
// direction set before the base setup runs, and the font name and size are written into uiGlobals
// after it.
class AdminScreens : public AdminFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(vsc::ui::registerUiFontFromResources());
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        AdminFixture::SetUp();
        uiGlobals().UiFontName = QStringLiteral("VantorFont");
        uiGlobals().UiFontSize = 8;
    }
    void TearDown() override {
        AdminFixture::TearDown();
        // Put back after the base teardown, so later tests in the same process lay out left to
        // right again.
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }
};

// Every column of the grid at its window's size: nothing lies behind a scroll bar.
void expectAllColumnsShown(const vsc::ui::DBAdvGrid* grid) {
    // The header's full length must fit in the viewport and the horizontal bar must have no range;
    // the grid's object name goes with each failure to tell the grids apart.
    EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width()) << grid->objectName().toStdString();
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << grid->objectName().toStdString();
}

bool save(QWidget& w, const QString& name) {
    // mkpath also succeeds when the folder already exists, so every call may make it; the result
    // is false when the image cannot be written.
    QDir().mkpath(artifactsDir());
    return w.grab().save(QDir(artifactsDir()).filePath(name));
}

TEST_F(AdminScreens, UsersListUserRightsAndAPolicyPage) {
    VSC_REQUIRE_X11();
    startServers({adminServer("127.0.0.1")});
    const QString ip = host.server(0)->address();
    ASSERT_TRUE(connectServer(0, "root", "pw"));

    // Set only at the end of the editor script and checked after the users button returns, since
    // both scripts run inside that click.
    bool shot = false;
    usersScript = [&](admin::ui::TForm_Usrs& w) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.LabelServer->text() == ip; }, 10000));
        QTest::qWait(200);
        expectAllColumnsShown(w.GridUsers);
        EXPECT_TRUE(save(w, "admin-users-list.png"));
        // findKey makes the viewer row current, which is the user the edit button then opens.
        ASSERT_TRUE(dmvsc().CDSUsersInfo.findKey({ip, "viewer"}));
        editorScript = [&](admin::ui::TForm_Uedt& e) {
            QTest::qWait(100);
            EXPECT_TRUE(save(e, "admin-user-editor.png"));
            e.PagerUser->setActivePage(e.PageSettings);
            QTest::qWait(100);
            EXPECT_TRUE(save(e, "admin-user-settings.png"));
            e.PagerUser->setActivePage(e.PageCams);
            ClientDataSet& cams = dmvsc().CDSCamsInfo;
            // The rights are in when cam1's row exists and its u_view flag is true; only then is
            // the rights grid shot.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return cams.findKey({ip, "cam1"}) && cams.fieldByName("u_view").asBoolean(); }, 10000));
            QTest::qWait(200);
            expectAllColumnsShown(e.GridCams);
            EXPECT_TRUE(save(e, "admin-user-rights.png"));
            shot = true;
        };
        w.BtnEditClick();
        w.reject();
    };
    part->BtnSrvUsersClick();
    EXPECT_TRUE(shot);

    part->BtnSrvPolicyClick(false);
    auto* p = main->findChild<admin::ui::TForm_Srvp*>();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->page(admin::PolicyPage::Complex)->isEnabled(); }, 10000));
    QTest::qWait(200);
    EXPECT_TRUE(save(*p, "admin-policy-complexity.png"));
    p->setActivePage(admin::PolicyPage::FailedLog);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->page(admin::PolicyPage::FailedLog)->isEnabled(); }, 10000));
    QTest::qWait(200);
    EXPECT_TRUE(save(*p, "admin-policy-failed-logins.png"));
    p->close();
    // Waiting until the window is gone keeps the next findChild from finding this closed one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->findChild<admin::ui::TForm_Srvp*>() == nullptr; }, 5000));

    part->BtnSrvPolicyClick(true);
    p = main->findChild<admin::ui::TForm_Srvp*>();
    ASSERT_NE(p, nullptr);
    QTest::qWait(200);
    EXPECT_TRUE(save(*p, "admin-server-name.png"));
    p->close();
}

}  // namespace
