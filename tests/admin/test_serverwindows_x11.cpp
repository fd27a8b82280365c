// Pictures of the server windows under Xvfb, for review: the camera editor, the
// server information with its gauges, the CSV viewer on a page with Persian dates.

#include <QApplication>
#include <QScopeGuard>
#include <QTableView>

#include "admin/ui/tform_cams.h"
#include "admin/ui/tform_cedt.h"
#include "admin/ui/tform_rpts.h"
#include "foundation/ui/groups.h"
#include "admin/ui/tform_vcsv.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/labels.h"
#include "tests/admin/windowsfixture.h"
#include "tools/sim-server/simreports.h"

using namespace vsc;
using namespace vsc::admin::ui;
using namespace vsc::test;

namespace {

// Every picture is saved under the run's artifacts folder, for example artifactsDir() +
// "/camera-list.png".
QString shot(const QString& name) { return artifactsDir() + "/" + name; }

// In the right-to-left interface, as the program block sets it.
class ServerWindowsX11 : public WindowsFixture {
protected:
    // The direction is set before the base SetUp runs, so anything the fixture builds is created
    // right-to-left.
    void SetUp() override {
        qApp->setLayoutDirection(Qt::RightToLeft);
        WindowsFixture::SetUp();
    }
    // The base tears down first and the direction goes back to left-to-right afterwards, so later
    // tests in the same process start from the default.
    void TearDown() override {
        WindowsFixture::TearDown();
        qApp->setLayoutDirection(Qt::LeftToRight);
    }
};

}  // namespace

TEST_F(ServerWindowsX11, CameraEditorAndServerInformation) {
    VSC_REQUIRE_X11();
    // A single simulated server on the loopback address. Its index 0 is the one connectServer logs
    // into as root.
    startServers({simServer("127.0.0.1", "سرور مرکزی")});
    ASSERT_TRUE(connectServer(0, "root", "pw"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));

    TForm_Cams list("127.0.0.1", main);
    list.edtCamIPChange();
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // Row 0 is made current so BtnEditClick has a camera to open. The editor is then expected to
    // show "cam1".
    list.GridCams->setCurrentIndex(list.GridCams->model()->index(0, 0));
    TForm_Cedt* editor = list.BtnEditClick();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    // The short wait lets queued layout and paint events run before the editor's text is read and
    // the windows are grabbed.
    QTest::qWait(200);
    EXPECT_EQ(editor->edtShortName->text(), "cam1");
    EXPECT_TRUE(list.grab().save(shot("camera-list.png")));
    EXPECT_TRUE(editor->grab().save(shot("camera-editor.png")));
    editor->close();
    list.close();

    // The server's row in CDSServerInfo is changed and posted before the information window opens,
    // so its gauges start from known numbers.
    ClientDataSet& servers = dmvsc().CDSServerInfo;
    ASSERT_TRUE(servers.findKey({QStringLiteral("127.0.0.1")}));
    servers.edit();
    servers.fieldByName("host_load").setValue(63);
    servers.fieldByName("host_totl").setValue(16384);
    servers.fieldByName("host_free").setValue(5120);
    servers.post();
    part->BtnSrvInfoClick();
    // The information window appears through the main form's handler rather than being returned.
    // The test polls for up to 10 s until exactly one such window exists.
    ASSERT_TRUE(QTest::qWaitFor([] { return infoWindows().size() == 1; }, 10000));
    TForm_SInf* info = infoWindows().first();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(info));
    QTest::qWait(200);
    EXPECT_EQ(info->GaugeCpu->value(), 63);
    // The memory bar shows total minus free: 16384 - 5120 = 11264.
    EXPECT_EQ(info->BarMemory->position(), 11264);
    EXPECT_TRUE(info->grab().save(shot("server-information.png")));

    TForm_Rpts reports("127.0.0.1", main);
    reports.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&reports));
    // The third report kind is chosen and its click handler is called directly, before the date,
    // IP and MAC boxes are filled for the picture.
    reports.rdoReport->setItemIndex(2);
    reports.rdoReportClick();
    reports.edtDate1->setText(QStringLiteral("1403/05/01"));
    reports.edtDate2->setText(QStringLiteral("1403/05/31"));  // "تا" 23:59:59 beside it
    reports.edtIP->setText(QStringLiteral("192.168.1.20"));
    reports.edtMac->setText(QStringLiteral("00:1A:2B:3C:4D:5E"));
    QTest::qWait(100);
    EXPECT_TRUE(reports.grab().save(shot("reports-window.png")));
}

// The strip over the camera grid: the server's address, the search box and the four
// buttons side by side, none over another and each text whole, at the smallest
// interface font and at the largest the font cap allows.
TEST_F(ServerWindowsX11, TheCameraListsSearchBoxStandsClearOfItsButtons) {
    VSC_REQUIRE_X11();
    // The global font size is saved, and the scope guard puts it back even when an ASSERT leaves
    // the loop early.
    const int fontSize = uiGlobals().UiFontSize;
    const auto restore = qScopeGuard([&] { uiGlobals().UiFontSize = fontSize; });
    for (const int size : {9, 14}) {
        uiGlobals().UiFontSize = size;
        // A new list is built for each size, so its layout is computed at that font size.
        TForm_Cams list("192.168.100.200", main);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        QTest::qWait(100);
        const QList<QWidget*> strip = {list.LabelServer, list.edtCamIP, list.BtnRefresh,
                                       list.BtnAdd,      list.BtnEdit,  list.BtnPrint};
        for (int i = 0; i < strip.size(); ++i) {
            const QRect a = strip[i]->geometry();
            // Each widget of the strip must lie wholly inside its parent. The message names the
            // size and the widget.
            EXPECT_TRUE(strip[i]->parentWidget()->rect().contains(a)) << size << " " << qPrintable(strip[i]->objectName());
            EXPECT_FALSE(a.intersects(list.GridCams->geometry())) << size << " " << qPrintable(strip[i]->objectName());
            // Each pair is compared once (j > i), so the six widgets give 15 overlap checks.
            for (int j = i + 1; j < strip.size(); ++j)
                EXPECT_FALSE(a.intersects(strip[j]->geometry()))
                    << size << " " << qPrintable(strip[i]->objectName()) << " over " << qPrintable(strip[j]->objectName());
        }
        const QFontMetrics edit(list.edtCamIP->font());
        // The placeholder text must fit the box with 12 pixels left over for frame and padding.
        EXPECT_LE(edit.horizontalAdvance(list.edtCamIP->placeholderText()), list.edtCamIP->width() - 12) << size;
        // Each button's caption must fit with 8 pixels to spare.
        for (QAbstractButton* b : {list.BtnRefresh, list.BtnAdd, list.BtnEdit, list.BtnPrint})
            EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(b->text()), b->width() - 8)
                << size << " " << qPrintable(b->objectName());
        const QFontMetrics label(list.LabelServer->font());
        // The label is measured against its contents rectangle, so its margins do not count as
        // room for the text.
        EXPECT_LE(label.horizontalAdvance(list.LabelServer->text()), list.LabelServer->contentsRect().width()) << size;
        // One picture per size, for example camera-list-strip-9pt.png and
        // camera-list-strip-14pt.png.
        EXPECT_TRUE(list.grab().save(shot(QStringLiteral("camera-list-strip-%1pt.png").arg(size))));
    }
}

TEST_F(ServerWindowsX11, CsvViewerWithPersianDates) {
    VSC_REQUIRE_X11();
    // The viewer looks in the main state's folder. The report is therefore written under the run's
    // report directory, which is created first.
    mainState().folder = run.folder;
    mainState().clzone = -210;
    QDir().mkpath(run.folder.reportDir());
    QFile f(run.folder.reportDir() + "report.csv");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 260 generated rows, the count the title below shows.
    ASSERT_TRUE(sim::WriteGeneratedReport(f, 260));
    f.close();
    TForm_Vcsv viewer(main);
    // The title's words are joined by non-breaking spaces.
    viewer.setTitle(QStringLiteral("سابقه\u00A0ورود\u00A0کاربران :: 260ردیف"));
    QString error;
    ASSERT_TRUE(viewer.OpenFile(f.fileName(), &error)) << error.toStdString();
    viewer.resize(1100, 700);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    // After moving on and selecting row 3, the Persian date button converts the dates. The second
    // shown row's first cell must then begin with a Persian year and month.
    viewer.BtnNextClick();
    viewer.GridCsv->setCurrentIndex(viewer.GridCsv->model()->index(3, 0));
    viewer.BtnPersianDateClick();
    QTest::qWait(200);
    EXPECT_TRUE(viewer.shownRows()[1][0].startsWith("1394/12/"));
    EXPECT_TRUE(viewer.grab().save(shot("csv-viewer-persian-dates.png")));
}
