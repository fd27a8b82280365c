// Times, dates, addresses, numbers and paths in the console's edit boxes read left to
// right inside the right-to-left windows (the application runs right to left, as the
// program block sets it): the report window, the user editor, the settings, the
// server editor and the camera editor.

#include <QApplication>
#include <QTimeEdit>

#include "admin/ui/tform_cedt.h"
#include "admin/ui/tform_rpts.h"
#include "admin/ui/tform_uedt.h"
#include "console/ui/tform_ledt.h"
#include "console/ui/tform_sets.h"
#include "foundation/ui/component.h"
#include "foundation/ui/edits.h"
#include "tests/admin/windowsfixture.h"

using namespace vsc;
using namespace vsc::test;

namespace {

class EntryDirection : public WindowsFixture {
protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        qApp->setLayoutDirection(Qt::RightToLeft);
    }
    void TearDown() override {
        qApp->setLayoutDirection(Qt::LeftToRight);
        WindowsFixture::TearDown();
    }
    // The boxes named in names, each expected to read left to right.
    static void expectLeftToRight(QWidget& window, const QStringList& names) {
        EXPECT_EQ(window.layoutDirection(), Qt::RightToLeft) << window.objectName().toStdString();
        for (const QString& name : names) {
            auto* box = window.findChild<QWidget*>(name);
            ASSERT_NE(box, nullptr) << name.toStdString();
            EXPECT_EQ(box->layoutDirection(), Qt::LeftToRight)
                << window.objectName().toStdString() << " " << name.toStdString();
        }
    }
};

}  // namespace

TEST_F(EntryDirection, LatinValuesReadLeftToRightInEveryWindow) {
    admin::ui::TForm_Rpts reports(QStringLiteral("127.0.0.1"), main);
    expectLeftToRight(reports, {"edtDate1", "edtTime1", "edtDate2", "edtTime2", "edtLimit", "edtIP", "edtHost",
                                "edtMac"});
    // Qt orders a time box's sections by its direction: the end of the day must read
    // 23:59:59, not 59:59:23, and still mean 23:59:59.
    auto* to = reports.findChild<QTimeEdit*>(QStringLiteral("edtTime2"));
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->text(), QStringLiteral("23:59:59"));
    EXPECT_EQ(to->time(), QTime(23, 59, 59));

    admin::ui::TForm_Uedt user(main->Form_Oics, QStringLiteral("127.0.0.1"), main);
    expectLeftToRight(user, {"EditUser", "EditConnFrom", "EditConnHost", "EditConnMac", "EditConnTime",
                             "EditConnVers", "EditConn", "EditTotal", "EditQual", "EditStream"});

    admin::ui::TForm_Cedt camera(QStringLiteral("127.0.0.1"), main);
    expectLeftToRight(camera, {"edtAddress", "edtUrlPath", "edtUrlCamNo"});

    console::TForm_Sets settings(main);
    expectLeftToRight(settings, {"EditTempPath", "SpinZF", "EditIdleTime", "edt_msgt", "EditCPU", "EditRAM",
                                 "EditFPS", "EditPacket", "EditVideoWait"});

    console::TForm_Ledt server(*part->serverList(), main);
    expectLeftToRight(server, {"EditAdrs", "EditPort"});
}

// A date box keeps its calendar button at the end of the box in the window's reading
// order (the left in a right-to-left window) while its date reads left to right.
TEST_F(EntryDirection, AButtonBoxKeepsItsButtonOnTheWindowsSide) {
    QWidget host;
    host.setLayoutDirection(Qt::RightToLeft);
    vsc::ui::AdvEditBtn box(&host);
    box.setGeometry(10, 10, 200, 32);
    vsc::ui::setLeftToRightEntry(&box);
    EXPECT_EQ(box.layoutDirection(), Qt::LeftToRight);
    EXPECT_LT(box.button()->x(), 10);
    vsc::ui::setBiDiMode(&box, vsc::ui::bdRightToLeft);  // what a layout-records load does
    EXPECT_EQ(box.layoutDirection(), Qt::LeftToRight);
}
