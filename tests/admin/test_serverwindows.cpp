// The server windows with the main window and simulated servers (offscreen): the
// server menu opens them, each fills from its own server and sends its requests.

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTimeEdit>

#include <cerrno>
#include <cstdio>

#include <sys/resource.h>

#include "admin/cameras/cameraeditor.h"
#include "admin/cameras/cameralist.h"
#include "admin/reports/reportwait.h"
#include "admin/ui/tform_cams.h"
#include "admin/ui/tform_cedt.h"
#include "admin/ui/tform_clip.h"
#include "admin/ui/tform_rpts.h"
#include "admin/ui/tform_vcsv.h"
#include "console/ui/busystate.h"
#include "foundation/ui/panels.h"
#include "tools/sim-server/simreports.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/lists.h"
#include "session/transport/tform_oics.h"
#include "foundation/text/textcodec.h"
#include "foundation/core/savefile.h"
#include "foundation/report/workbookwriter.h"
#include "tests/admin/windowsfixture.h"
#include "tests/session/dispatch/looppause.h"
#include "tests/support/testsupport.h"
#include "tests/support/xlsxreader.h"

using namespace vsc;
using namespace vsc::admin;
using namespace vsc::admin::ui;
using namespace vsc::test;

namespace {

class ServerWindows : public WindowsFixture {
protected:
    // Server a gets two drives; b repeats the unique name cam1 and adds door1, so any camera
    // leaking across servers would show in the first server's list.
    void connectBoth() {
        sim::SimServerSpec a = simServer("127.0.0.1", "سرور یک");
        a.info.insert("drives", QJsonArray{QJsonObject{{"path", "/"}, {"total", "476940"}, {"free", "102400"}},
                                           QJsonObject{{"path", "/rec"}, {"total", "2097152"}, {"free", "1048576"}}});
        sim::SimServerSpec b = simServer("127.0.0.2", "سرور دو");
        // The same unique name on another server must not show in the first one's list.
        b.cameras = QJsonArray{simCamera("cam1", "درب", false), simCamera("door1", "حیاط", false)};
        startServers({a, b});
        // Slot 1 is connected before slot 0, and the messages from connecting are cleared so each
        // test sees only its own.
        ASSERT_TRUE(connectServer(1, "root", "pw"));
        ASSERT_TRUE(connectServer(0, "root", "pw"));
        run.messages.clear();
    }
    // Row count and first-column names of the camera grid, read through its model.
    int gridRows(TForm_Cams& w) { return w.GridCams->model()->rowCount(); }
    QStringList gridNames(TForm_Cams& w) {
        QStringList out;
        for (int r = 0; r < gridRows(w); ++r) out << w.GridCams->model()->index(r, 0).data().toString();
        return out;
    }
};

}  // namespace

TEST_F(ServerWindows, ServerMenuOpensEachWindowForTheSelectedServer) {
    connectBoth();
    if (HasFatalFailure()) return;
    QStringList opened;
    // The runner stands in for the modal loop: it records each dialog's kind, its server and, for
    // the camera list, its rows, then returns 2 at once so the menu call goes on.
    admin::ui::setModalRunner([&](QDialog& d) {
        if (auto* w = qobject_cast<TForm_Cams*>(&d)) opened << "cams " + w->sIP + " " + QString::number(gridRows(*w));
        if (auto* w = qobject_cast<TForm_Rpts*>(&d)) opened << "reports " + w->sIP;
        if (auto* w = qobject_cast<TForm_Clip*>(&d)) opened << "clips " + w->sIP;
        return 2;
    });
    part->BtnSrvCamsClick();
    part->BtnSrvReportsClick();
    part->BtnRecClipsClick();
    EXPECT_EQ(opened, (QStringList{"cams 127.0.0.1 2", "reports 127.0.0.1", "clips 127.0.0.1"}));
    EXPECT_FALSE(dmvsc().CDSCamsInfo.isFiltered());  // the list leaves the table as it found it
}

TEST_F(ServerWindows, InformationWindowsFromTheMenuWithLinesDrivesAndGauges) {
    connectBoth();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(serverWindows->HasServerInfoWindow());
    part->BtnSrvInfoClick();
    // The window appears only once the server answers, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([] { return infoWindows().size() == 1; }, 10000));
    part->BtnSrvInfoClick();  // every awaited reply opens a further window
    ASSERT_TRUE(QTest::qWaitFor([] { return infoWindows().size() == 2; }, 10000));
    TForm_SInf* w = infoWindows().first();
    EXPECT_EQ(w->sIP, "127.0.0.1");
    EXPECT_EQ(w->LabelTitle->text(), QStringLiteral("127.0.0.1 : مشخصات سرور"));
    // The 14 lines of the parsed information reach the list in order.
    ASSERT_EQ(w->ListInfo->count(), 14);
    EXPECT_EQ(w->ListInfo->item(0)->text(), QStringLiteral("name: سرور یک"));
    EXPECT_EQ(w->ListInfo->item(1)->text(), "host name: sim-host");
    ASSERT_EQ(w->GridDrives->rowCount(), 2);
    // Sizes shown are the reply's figures divided by 1024: 476940 gives 465, 102400 gives 100,
    // 2097152 gives 2048.
    EXPECT_EQ(w->GridDrives->item(0, 1)->text(), "465");
    EXPECT_EQ(w->GridDrives->item(0, 2)->text(), "100");
    EXPECT_EQ(w->GridDrives->item(1, 1)->text(), "2048");
    EXPECT_FALSE(w->LabelProblem->isVisible());
    // The gauges reload every 7 seconds while the window is open.
    EXPECT_EQ(w->TimerLoad.interval(), 7000);
    EXPECT_TRUE(w->TimerLoad.isActive());

    // The gauges follow the server's row; once it is gone they keep their figures.
    ClientDataSet& servers = dmvsc().CDSServerInfo;
    ASSERT_TRUE(servers.findKey({QStringLiteral("127.0.0.1")}));
    servers.edit();
    servers.fieldByName("host_load").setValue(42);
    servers.fieldByName("host_totl").setValue(16000);
    servers.fieldByName("host_free").setValue(6000);
    servers.post();
    // Called directly instead of waiting out the 7-second timer.
    w->TimerLoadTimer();
    EXPECT_EQ(w->GaugeCpu->value(), 42);
    EXPECT_EQ(w->BarMemory->maximum(), 16000);
    // The bar's position is the used memory: 16000 - 6000 = 10000.
    EXPECT_EQ(w->BarMemory->position(), 10000);
    EXPECT_EQ(w->BarMemory->valueText(), "10000 Mb");
    ASSERT_TRUE(servers.findKey({QStringLiteral("127.0.0.1")}));
    servers.deleteRecord();
    w->TimerLoadTimer();
    // With the row gone the gauge keeps 42 instead of dropping to zero.
    EXPECT_EQ(w->GaugeCpu->value(), 42);
    w->close();
    // Closing takes the window out of infoWindows; the second one remains.
    EXPECT_EQ(infoWindows().size(), 1);
}

TEST_F(ServerWindows, MalformedInformationIsSaidAndTheWindowStaysUsable) {
    connectBoth();
    if (HasFatalFailure()) return;
    // Built without the menu, so sIP and inJSON are set by hand before show fills the window.
    auto* w = static_cast<TForm_SInf*>(serverWindows->CreateServerInfoWindow());
    w->sIP = "127.0.0.1";
    w->inJSON = R"({"hostname":"h","drives":[{"path":"/","total":"lots","free":"1"}]})";
    w->show();
    // The bad drive size shows the problem label, not a message box.
    EXPECT_TRUE(w->LabelProblem->isVisible());
    EXPECT_TRUE(w->LabelProblem->text().contains(QStringLiteral("کامل خوانده نشد")));
    EXPECT_EQ(w->ListInfo->count(), 14);
    EXPECT_EQ(w->GridDrives->rowCount(), 1);  // header and one empty row
    w->inJSON = "not json";
    // Filling again with text that is not JSON keeps the label up and still shows no dialog.
    w->ParsServerInfo();
    EXPECT_TRUE(w->LabelProblem->isVisible());
    EXPECT_TRUE(run.messages.shown.isEmpty());
    w->close();  // frees it
    // Deferred deletes run now, so the list of info windows can be checked as empty.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(infoWindows().isEmpty());
}

namespace {

// The packed information of a server with this many drives.
QByteArray informationWithDrives(int drives) {
    QByteArray json = R"({"address":"127.0.0.1","displayName":"many","hostname":"h","drives":[)";
    // Each drive adds about 56 bytes, so reserving up front avoids growing the buffer a million
    // times.
    json.reserve(json.size() + qsizetype(drives) * 56);
    for (int i = 0; i < drives; ++i) {
        if (i) json += ',';
        json += R"({"path":"/d)" + QByteArray::number(i) + R"(","total":"476940","free":"102400"})";
    }
    json += "]}";
    // Line breaks are removed because the packed text is placed inside a JSON string of the reply.
    return WithoutLineBreaks(PackContent(json));
}

long peakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // ru_maxrss is in kilobytes on Linux; dividing by 1024 gives megabytes.
    return u.ru_maxrss / 1024;
}

// What the process holds now (VmRSS).
long rssMb() {
    // Reads the kilobyte figure after "VmRSS:" and returns megabytes; 0 if the file cannot be
    // opened or has no such line.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    return 0;
}

}  // namespace

TEST_F(ServerWindows, InformationOfAMillionDrivesIsRefusedLikeAnyListOverTheRowLimit) {
    connectBoth();
    if (HasFatalFailure()) return;
    // The awaited information names 1,000,000 drives (55 MB unpacked); one within the
    // row limit is shown whole.
    QByteArray content = informationWithDrives(1000000);
    // The handler captures content by reference, so reassigning it later changes what the next
    // reply carries.
    host.handlers().add("serverInfo#0", [&](sim::SimConnection& c, const sim::SimRequest&) {
        c.sendText(R"({"cmd":"serverInfo","type":1,"status":0,"action":"info","address":"127.0.0.1","content":")" +
                   content + R"("})");
    });
    // Current memory, not peak, before the request, so the difference measures what this reply
    // costs.
    const long before = rssMb();
    // Measures the longest stall of the event loop while the reply is handled.
    LoopPauseMeter meter;
    meter.start();
    part->BtnSrvInfoClick();
    session::TForm_Oics& oics = *main->Form_Oics;
    // The oversized reply ends the connection to this server; the wait stops on either that or a
    // window, so a window wrongly opened fails quickly too.
    const auto ended = [&] { return !oics.isConnected(oics.slotOfAddress("127.0.0.1")); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended() || !infoWindows().isEmpty(); }, 60000));
    // A short pause lets a window still on its way appear before the checks.
    QTest::qWait(100);
    EXPECT_TRUE(ended());
    meter.stop();
    EXPECT_TRUE(infoWindows().isEmpty());
    // The state lines are joined with '|' to search them all at once and to print them on failure.
    EXPECT_TRUE(oics.ListBoxStates.join('|').contains("more than 10000 rows")) << oics.ListBoxStates.join('|').toStdString();
    const long peakMb = peakRssMb();
    std::printf("a million drives: peak memory %ld MB (%ld MB more), longest pause %lld ms\n", peakMb,
                peakMb - before, static_cast<long long>(meter.longestPauseMs()));
    // As with the content bomb: the reply itself, unpacked, and little besides.
    EXPECT_LT(peakMb - before, 300);
    // A ceiling on the whole process too, and a longest pause under one second keeps the console
    // responsive.
    EXPECT_LT(peakMb, 1024);
    EXPECT_LT(meter.longestPauseMs(), 1000);

    // 10,000 drives, the most a reply may bring: the window shows them all, keeps no
    // copy of the information once filled, and goes when closed.
    content = informationWithDrives(10000);
    // Connecting again is needed because the refused reply ended the connection.
    ASSERT_TRUE(connectServer(0, "root", "pw"));
    part->BtnSrvInfoClick();
    ASSERT_TRUE(QTest::qWaitFor([] { return infoWindows().size() == 1; }, 10000));
    QPointer<TForm_SInf> w = infoWindows().first();
    // 10,000 drives, the row limit, all reach the grid; the last is /d9999 because paths count
    // from 0.
    EXPECT_EQ(w->GridDrives->rowCount(), 10000);
    EXPECT_EQ(w->GridDrives->item(9999, 0)->text(), "/d9999");
    EXPECT_TRUE(w->inJSON.isEmpty());
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The QPointer turns null once the deferred delete runs, showing the window was freed.
    EXPECT_TRUE(w.isNull());
}

TEST_F(ServerWindows, CameraListAndEditorsStayOnTheirServer) {
    connectBoth();
    if (HasFatalFailure()) return;
    // The list is built for one server; edtCamIPChange applies the empty filter before it is
    // shown.
    TForm_Cams list("127.0.0.1", main);
    list.edtCamIPChange();
    list.show();
    EXPECT_EQ(gridNames(list), (QStringList{"cam1", "cam2"}));
    EXPECT_EQ(list.LabelServer->text(), "127.0.0.1");
    list.edtCamIP->setText("door1");
    EXPECT_EQ(gridRows(list), 0);
    list.edtCamIP->setText("cam2");
    EXPECT_EQ(gridNames(list), QStringList{"cam2"});
    list.edtCamIP->setText("");

    // Add through the editor's boxes.
    TForm_Cedt* add = list.BtnAddClick();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->LabelTitle->text(), QStringLiteral("ایجاد دوربین جدید"));
    EXPECT_FALSE(add->BtnDelete->isEnabled());
    EXPECT_FALSE(add->edtAddress->isReadOnly());
    EXPECT_TRUE(add->edtShortName->isReadOnly());
    EXPECT_EQ(add->edtUrlCamNo->text(), "1");
    add->edtAddress->setText("10.0.0.77");
    add->BtnSaveClick();  // the URL path is missing
    // Save with a field missing shows only kMsgCameraFieldsMissing and keeps the editor open.
    EXPECT_EQ(run.messages.codes(), QList<int>{kMsgCameraFieldsMissing});
    EXPECT_TRUE(add->isVisible());
    add->edtUrlPath->setText("/h264");
    add->rdoCameraType->setItemIndex(2);  // USB
    // Queued answer to the save confirmation.
    run.messages.answer(kAnswerYes);
    // The editor may be deleted after a successful save, so it is watched through a QPointer.
    QPointer<TForm_Cedt> addPtr(add);
    add->BtnSaveClick();
    // The server gives the new camera the short name cam5.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.server(0)->findCamera("cam5") >= 0; }, 10000));
    EXPECT_TRUE(addPtr.isNull() || !addPtr->isVisible());
    const QJsonObject cam = host.server(0)->spec().cameras.at(host.server(0)->findCamera("cam5")).toObject();
    EXPECT_EQ(cam.value("address").toString(), "10.0.0.77");
    // Radio index 2 is sent as cameraType 2.
    EXPECT_EQ(cam.value("cameraType").toInt(), 2);

    // Edit the selected row; the editor keeps its camera while the list moves.
    // The new camera waits under an empty name until the next list.
    EXPECT_EQ(gridNames(list), (QStringList{"", "cam1", "cam2"}));
    // cam2 is selected by its current row, because the blank new row shifts the others.
    list.GridCams->setCurrentIndex(list.GridCams->model()->index(gridNames(list).indexOf("cam2"), 0));
    TForm_Cedt* edit = list.BtnEditClick();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->edtShortName->text(), "cam2");
    EXPECT_TRUE(edit->edtAddress->isReadOnly());
    // Save stays disabled until textEdited fires; setText alone does not enable it.
    EXPECT_FALSE(edit->BtnSave->isEnabled());
    edit->edtDisplayName->setText(QStringLiteral("پارکینگ شرقی"));
    emit edit->edtDisplayName->textEdited(edit->edtDisplayName->text());
    edit->edtUrlPath->setText("/v");  // this server's list gives none
    edit->edtUrlCamNo->setText("2");
    EXPECT_TRUE(edit->BtnSave->isEnabled());
    // Moving the list's selection must not change the camera this editor saves.
    list.GridCams->selectRow(0);
    run.messages.answer(kAnswerYes);
    edit->BtnSaveClick();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const int i = host.server(0)->findCamera("cam2");
            return i >= 0 && host.server(0)->spec().cameras.at(i).toObject().value("displayName").toString() ==
                                 QStringLiteral("پارکینگ شرقی");
        },
        10000));

    // Refresh: the server's new list, still only this server's cameras.
    list.BtnRefreshClick();
    // Waits until the refreshed list has cam5 and is again restricted to this server.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gridNames(list).contains("cam5") && list.list().isRestricted(); }, 10000));
    EXPECT_FALSE(gridNames(list).contains("door1"));
    EXPECT_FALSE(gridNames(list).contains(""));

    // Delete asks twice.
    list.GridCams->setCurrentIndex(list.GridCams->model()->index(gridNames(list).indexOf("cam5"), 0));
    TForm_Cedt* del = list.BtnEditClick();
    ASSERT_NE(del, nullptr);
    EXPECT_EQ(del->edtShortName->text(), "cam5");
    // Two yes answers, one for each question delete asks.
    run.messages.answer(kAnswerYes);
    run.messages.answer(kAnswerYes);
    del->BtnDeleteClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.server(0)->findCamera("cam5") < 0; }, 10000));
    // The other server's door1 is untouched.
    EXPECT_NE(host.server(1)->findCamera("door1"), -1);

    // Print without a spreadsheet handler: 12161.
    run.messages.clear();
    // With no spreadsheet handler, print shows only 12161.
    mainState().ExcelInstalled = false;
    list.BtnPrintClick();
    EXPECT_EQ(run.messages.codes(), QList<int>{12161});
    // With one: the list report of this server's cameras only, opened by the desktop.
    QDir().mkpath(run.folder.reportDir());
    // The list template is copied from the built application into the report folder for print to
    // use.
    ASSERT_TRUE(QFile::copy(builtAppDir() + "/rpts/r_cams.xls", run.folder.reportDir() + "r_cams.xls"));
    mainState().ExcelInstalled = true;
    list.BtnPrintClick();
    // The fake catches the desktop's open request instead of running anything.
    ASSERT_EQ(run.fake.opened.size(), 1);
    const QJsonObject cells = readXlsx(run.fake.opened.first())["List"].toObject()["cells"].toObject();
    QStringList printed;
    // Camera names start at row 5 of column A and run until the first missing cell.
    for (int row = 5; cells.contains(QStringLiteral("A%1").arg(row)); ++row)
        printed << cells[QStringLiteral("A%1").arg(row)].toString();
    EXPECT_TRUE(printed.contains("cam1"));
    EXPECT_TRUE(printed.contains("cam2"));
    EXPECT_FALSE(printed.contains("door1"));
    // Cell A2 names the server the list belongs to.
    EXPECT_TRUE(cells["A2"].toString().contains("127.0.0.1"));
}

TEST_F(ServerWindows, ADemoCameraIsEditedAndTheSideListShowsItsNewName) {
    // The first server of the demo that scripts/run starts, on ports of its own.
    sim::SimConfig demo;
    QString error;
    ASSERT_TRUE(sim::SimConfig::fromFile(QString::fromUtf8(VSC_DEMO_CONFIG), &demo, &error)) << error.toStdString();
    ASSERT_FALSE(demo.servers.isEmpty());
    demo.servers = {demo.servers.first()};
    // Port 0 lets the system pick free ports, so the test does not clash with a running demo.
    demo.servers[0].port = 0;
    demo.servers[0].httpPort = 0;
    ASSERT_TRUE(host.start(demo, &error)) << error.toStdString();
    ASSERT_TRUE(connectServer(0, "admin", "demo-admin"));
    const QString ip = host.server(0)->address();
    run.messages.clear();

    TForm_Cams list(ip, main);
    list.edtCamIPChange();
    list.show();
    list.GridCams->setCurrentIndex(list.GridCams->model()->index(gridNames(list).indexOf("cam2"), 0));
    TForm_Cedt* edit = list.BtnEditClick();
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(edit->edtShortName->text(), "cam2");
    // Only the display name is changed: the demo camera has everything else Save needs.
    const QString renamed = QStringLiteral("پارکینگ شرقی");
    edit->edtDisplayName->setText(renamed);
    emit edit->edtDisplayName->textEdited(renamed);
    run.messages.answer(kAnswerYes);
    edit->BtnSaveClick();
    // Only the edit question was asked; nothing was missing for Save.
    EXPECT_EQ(run.messages.codes(), QList<int>{kMsgCameraEditAsk});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const int i = host.server(0)->findCamera("cam2");
            return i >= 0 && host.server(0)->spec().cameras.at(i).toObject().value("displayName").toString() == renamed;
        },
        10000));
    // The main window's side list shows the new display name as cam2's info.
    const int item = part->ListBoxCameras->findCaption("cam2");
    ASSERT_GE(item, 0);
    EXPECT_EQ(part->ListBoxCameras->info(item), renamed);
}

TEST_F(ServerWindows, ReportWindowRequestsWaitsAndShowsTheViewer) {
    connectBoth();
    if (HasFatalFailure()) return;
    // The expected times in this test rely on the same bias of -210.
    mainState().clzone = -210;
    TForm_Rpts window("127.0.0.1", main);
    window.show();
    // The user filter stays disabled while no report is chosen.
    EXPECT_FALSE(window.edtUser->isEnabled());
    EXPECT_FALSE(window.Progress->isVisible());
    window.BtnPrintClick();  // no report chosen: nothing
    EXPECT_FALSE(window.wait().waiting());

    window.rdoReport->setItemIndex(4);  // settings history: no user filter
    window.rdoReportClick();
    EXPECT_FALSE(window.edtUser->isEnabled());
    EXPECT_TRUE(window.edtActor->isEnabled());
    EXPECT_FALSE(window.edtChange->isEnabled());
    window.rdoReport->setItemIndex(2);
    window.rdoReportClick();
    EXPECT_TRUE(window.edtChange->isEnabled());
    window.edtIP->setText("10.*");
    window.rdoReport->setItemIndex(5);  // OS logins: the user only; the address typed stays, unsent
    window.rdoReportClick();
    EXPECT_FALSE(window.edtIP->isEnabled());
    EXPECT_EQ(window.edtIP->text(), "10.*");
    // settings() still carries the typed address, but report 5 does not send it.
    EXPECT_EQ(BuildReportFilter(window.settings(), -210), R"({"limit":100,"format":"csv","sortOrder":"desc"})");

    window.rdoReport->setItemIndex(6);
    window.rdoReportClick();
    // "0" sends no limit, so all five rows come back.
    window.edtLimit->setText("0");
    QString title;
    QList<QStringList> shown;
    // The hook gets the viewer instead of showing it; it records the title, converts the first
    // data row's date column and copies what the grid shows.
    TForm_Rpts::runViewer = [&](TForm_Vcsv& viewer) {
        title = viewer.LabelTitle->text();
        viewer.GridCsv->setCurrentIndex(viewer.GridCsv->model()->index(1, 0));
        viewer.BtnPersianDateClick();
        shown = viewer.shownRows();
    };
    window.BtnPrintClick();
    EXPECT_TRUE(window.Progress->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !title.isEmpty(); }, 10000));
    TForm_Rpts::runViewer = nullptr;
    EXPECT_FALSE(window.Progress->isVisible());
    EXPECT_EQ(title, ReportKinds()[6].caption + QStringLiteral(" :: 5ردیف"));
    // The header plus five rows.
    ASSERT_EQ(shown.size(), 6);
    EXPECT_EQ(shown[0][0], "time");
    EXPECT_EQ(shown[1][0], "1395/12/30-20:45:00");  // 20170321-001500 with the bias of -210
    EXPECT_EQ(shown[1][1], "6.1.0-sim");

    // Closing while waiting ends the wait.
    window.rdoReport->setItemIndex(3);
    window.BtnPrintClick();
    // The request is pending at once, and close must end it.
    EXPECT_TRUE(window.wait().waiting());
    window.close();
    EXPECT_FALSE(window.wait().waiting());
}

TEST_F(ServerWindows, AReportTooWideIsRefusedWithItsLineAndNoViewer) {
    // A few kilobytes packed that would be a grid of 4,194,305 columns.
    sim::SimServerSpec a = simServer("127.0.0.1", "a");
    QByteArray wide;
    // 4*1024*1024 + 1 = 4,194,305 fields of "x" on one comma-separated line.
    for (int i = 0; i <= 4 * 1024 * 1024; ++i) wide += i ? ",x" : "x";
    // The header is the report's first line and the wide one its second.
    a.reports.insert("localHistory", {"time,state", QString::fromLatin1(wide)});
    startServers({a});
    ASSERT_TRUE(connectServer(0, "root", "pw"));
    run.messages.clear();
    TForm_Rpts window("127.0.0.1", main);
    window.show();
    window.rdoReport->setItemIndex(3);
    window.rdoReportClick();
    bool viewerShown = false;
    TForm_Rpts::runViewer = [&](TForm_Vcsv&) { viewerShown = true; };
    window.BtnPrintClick();
    // Collects the text of every text dialog shown, the form a refusal takes.
    const auto refusals = [&] {
        QStringList out;
        for (const auto& m : run.messages.shown)
            if (m.form == ScriptedMessages::Shown::TextDialog) out << m.extra;
        return out;
    };
    // Both conditions are awaited so the test does not stop before the refusal is shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.wait().waiting() && !refusals().isEmpty(); }, 30000));
    TForm_Rpts::runViewer = nullptr;
    EXPECT_FALSE(viewerShown);
    EXPECT_FALSE(window.Progress->isVisible());
    // Exactly one refusal, naming row 2, and no viewer.
    EXPECT_EQ(refusals(), QStringList{QStringLiteral("فایل گزارش در سطر 2 قابل خواندن نیست: بیش از 256 ستون دارد")});
}

TEST_F(ServerWindows, ViewerColumnsShareTheGridsWidth) {
    // A five-column file the viewer can open without a server.
    QDir().mkpath(run.folder.reportDir());
    QFile f(run.folder.reportDir() + "five.csv");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("a,b,c,d,e\r\n1,2,3,4,5\r\n");
    f.close();
    TForm_Vcsv viewer(main);
    QString error;
    ASSERT_TRUE(viewer.OpenFile(f.fileName(), &error));
    viewer.show();
    for (const int width : {1000, 700}) {
        viewer.resize(width, 600);
        // Each column gets the grid width less 30, split five ways with integer division: a grid
        // 1000 wide would give 194.
        const int cw = (viewer.GridCsv->width() - 30) / 5;
        for (int c = 0; c < 5; ++c) EXPECT_EQ(viewer.GridCsv->columnWidth(c), cw) << width << " column " << c;
    }
    viewer.BtnLastClick();  // a page shown again keeps them
    EXPECT_EQ(viewer.GridCsv->columnWidth(4), (viewer.GridCsv->width() - 30) / 5);
}

TEST_F(ServerWindows, ViewerPagesConvertsAndExports) {
    QFile f(run.folder.reportDir() + "big.csv");
    QDir().mkpath(run.folder.reportDir());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 230 generated rows, enough for three pages of 100.
    ASSERT_TRUE(sim::WriteGeneratedReport(f, 230));
    f.close();
    mainState().folder = run.folder;
    TForm_Vcsv viewer(main);
    QString error;
    ASSERT_TRUE(viewer.OpenFile(f.fileName(), &error));
    viewer.show();
    EXPECT_EQ(viewer.panel()->caption(), "big.csv");
    // One header row plus 100 data rows per page.
    EXPECT_EQ(viewer.GridCsv->model()->rowCount(), 101);
    EXPECT_FALSE(viewer.BtnPrior->isEnabled());
    viewer.BtnLastClick();
    // The last page holds 230 - 200 = 30 rows plus the header.
    EXPECT_EQ(viewer.GridCsv->model()->rowCount(), 31);
    EXPECT_EQ(viewer.LabelPage->text(), QStringLiteral("صفحه 3 از 3  (230 ردیف)"));
    viewer.BtnPriorClick();
    viewer.BtnFirstClick();
    viewer.BtnNextClick();
    // Pages count from 0, so First then Next gives page 1.
    EXPECT_EQ(viewer.CsvPager1.page(), 1);
    // A cell that is not a date does nothing; a date converts its column.
    viewer.GridCsv->setCurrentIndex(viewer.GridCsv->model()->index(1, 1));
    viewer.BtnPersianDateClick();
    // Column 1 holds no date, so no column is marked for conversion.
    EXPECT_TRUE(viewer.CsvPager1.persianColumns().isEmpty());
    viewer.GridCsv->setCurrentIndex(viewer.GridCsv->model()->index(1, 0));
    viewer.BtnPersianDateClick();
    // Column 0 converts to the Persian calendar; grid row 1 of page 1 is generated row 100, the
    // first after page 0's hundred.
    EXPECT_TRUE(viewer.shownRows()[1][0].startsWith("1394/12/"));
    // The cell with a comma, a quote and a line break is one cell.
    EXPECT_EQ(viewer.shownRows()[1][6], sim::GeneratedReportRow(100)[6]);

    auto& fake = run.fake;
    fake.excelInstalled = false;
    // Without a handler no file is made and 12161 is shown.
    EXPECT_TRUE(viewer.BtnExcelClick().isEmpty());
    EXPECT_EQ(run.messages.codes(), QList<int>{12161});
    EXPECT_TRUE(fake.opened.isEmpty());
    fake.excelInstalled = true;
    const QString file = viewer.BtnExcelClick();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFile::exists(file));
    // The written workbook is handed to the desktop once.
    EXPECT_EQ(fake.opened, QStringList{file});
}

// The viewer's export: cells longer than a workbook cell holds are cut with "…" and
// told once, with their count; a workbook the disk does not take (a file-size limit)
// is told with its file and the reason, leaves nothing and opens nothing.
TEST_F(ServerWindows, ViewerExportCutsLongCellsAndRefusesAnUnwritableWorkbook) {
    QString longText;
    while (longText.size() < 40000) longText += QStringLiteral("گزارش بلند سرور ");
    // A repeated phrase cut to 40000 characters, more than one workbook cell holds.
    longText.truncate(40000);
    const QString reports = run.folder.reportDir();
    QDir().mkpath(reports);
    mainState().folder = run.folder;
    QFile f(reports + "long.csv");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two long rows and one short row; both long notes must be cut.
    f.write("time,note\r\n20160320-070000," + longText.toUtf8() + "\r\n20160321-070000," + longText.toUtf8() +
            "\r\n20160322-070000,short\r\n");
    f.close();
    TForm_Vcsv viewer(main);
    QString error;
    ASSERT_TRUE(viewer.OpenFile(f.fileName(), &error)) << error.toStdString();
    auto& fake = run.fake;
    fake.excelInstalled = true;
    run.messages.clear();
    const QString file = viewer.BtnExcelClick();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(fake.opened, QStringList{file});
    ASSERT_EQ(run.messages.shown.size(), 1);
    EXPECT_EQ(run.messages.shown[0].form, ScriptedMessages::Shown::TextDialog);
    // One notice covers both cut cells, with the count 2.
    EXPECT_EQ(run.messages.shown[0].extra, CutCellsNotice(2));
    const QJsonObject book = readXlsx(file);
    ASSERT_FALSE(book.contains("error")) << book["error"].toString().toStdString();
    const QJsonObject cells = book[book["sheets"].toArray()[0].toString()].toObject()["cells"].toObject();
    // A cut cell keeps kCellTextMax - 1 characters followed by the mark.
    const QString cut = longText.left(kCellTextMax - 1) + kCutMark;
    EXPECT_TRUE(cells["B2"].toString() == cut);
    EXPECT_TRUE(cells["B3"].toString() == cut);
    // Cutting one row does not shift the next row's cells.
    EXPECT_EQ(cells["A3"].toString(), "20160321-070000");
    EXPECT_EQ(cells["B4"].toString(), "short");

    run.messages.clear();
    fake.opened.clear();
    // Hidden files are listed too, so a leftover temporary workbook would show.
    const QStringList before = QDir(reports).entryList(QDir::Files | QDir::Hidden);
    QString failed;
    {
        // The limit holds only inside this block, so later writes are not affected.
        FileSizeLimit limit(2000);
        failed = viewer.BtnExcelClick();
    }
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_TRUE(fake.opened.isEmpty());
    ASSERT_EQ(run.messages.shown.size(), 1);
    EXPECT_EQ(run.messages.shown[0].form, ScriptedMessages::Shown::TextDialog);
    const QString told = run.messages.shown[0].extra;
    // The message names the workbook by its "report-" path and gives the EFBIG reason text.
    EXPECT_TRUE(told.contains(QDir(reports).filePath("report-"))) << told.toStdString();
    EXPECT_TRUE(told.contains(SystemErrorText(EFBIG))) << told.toStdString();
    // Nothing is left in the folder after the failed write.
    EXPECT_EQ(QDir(reports).entryList(QDir::Files | QDir::Hidden), before);
}

TEST_F(ServerWindows, ClipListShowsTheTextOrWhyItFailed) {
    sim::SimServerSpec a = simServer("127.0.0.1", "a");
    sim::SimServerSpec b = simServer("127.0.0.2", "b");
    // Server b serves no HTTP, so its clip list cannot be fetched.
    b.httpEnabled = false;
    startServers({a, b});
    // This text is expected to appear unchanged in the memo.
    host.server(0)->http()->setClipList("clip-001.mp4;clip-002.mp4");
    ASSERT_TRUE(connectServer(0, "root", "pw"));
    ASSERT_TRUE(connectServer(1, "root", "pw"));
    TForm_Clip ok("127.0.0.1", main);
    ok.LoadClipList();
    EXPECT_EQ(ok.MemoClips->toPlainText(), "clip-001.mp4;clip-002.mp4");
    TForm_Clip failed("127.0.0.2", main);
    failed.LoadClipList();
    // The failure text takes the list's place in the memo.
    EXPECT_TRUE(failed.MemoClips->toPlainText().contains(QStringLiteral("فهرست کلیپها دریافت نشد")));
}

// The memory figure reads "7168 Mb" (number, then unit) whatever the application's
// direction: the right-to-left console once drew "Mb 7168".
TEST(MemoryBarText, TheFigureReadsTheSameInBothDirections) {
    TForm_SInf window;
    MemoryBar& bar = *window.BarMemory;
    bar.setMaximum(16384);
    bar.setPosition(7168);
    EXPECT_EQ(bar.valueText(), QStringLiteral("7168 Mb"));
    const auto drawn = [&](Qt::LayoutDirection direction) {
        // The direction is applied to the whole application before each grab.
        qApp->setLayoutDirection(direction);
        return bar.grab().toImage();
    };
    const QImage leftToRight = drawn(Qt::LeftToRight);
    const QImage rightToLeft = drawn(Qt::RightToLeft);
    // Reset before the compare so a failing check does not leave later tests right-to-left.
    qApp->setLayoutDirection(Qt::LeftToRight);
    // The two drawings must match pixel for pixel.
    EXPECT_EQ(rightToLeft, leftToRight);
}

// The viewer's caption (the file's name) stays clear of the close button at the right
// end of the strip, in the right-to-left console where a caption starts at the right.
TEST_F(ServerWindows, TheViewersCaptionIsNotCutUnderTheCloseButton) {
    // Right-to-left is set before the viewer is built.
    qApp->setLayoutDirection(Qt::RightToLeft);
    QFile f(run.folder.reportDir() + "report.csv");
    QDir().mkpath(run.folder.reportDir());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sim::WriteGeneratedReport(f, 3));
    f.close();
    TForm_Vcsv viewer(main);
    ASSERT_TRUE(viewer.OpenFile(f.fileName(), nullptr));
    viewer.setTitle(QString::fromUtf8("سابقه ورود کاربران :: 3ردیف"));
    viewer.show();
    vsc::ui::ToolPanel* panel = viewer.panel();
    // Only the caption strip along the panel's top is compared.
    const QRect strip(0, 0, panel->width(), panel->captionHeight());
    const QImage with = panel->grab(strip).toImage();
    panel->setCaption(QString());
    const QImage without = panel->grab(strip).toImage();
    // Reset before the checks so a failure does not carry the direction into later tests.
    qApp->setLayoutDirection(Qt::LeftToRight);
    int rightmost = -1;  // the caption's right end: the last column it changes
    for (int x = 0; x < with.width(); ++x)
        for (int y = 0; y < with.height(); ++y)
            if (with.pixel(x, y) != without.pixel(x, y)) rightmost = std::max(rightmost, x);
    ASSERT_GE(rightmost, 0) << "no caption drawn";
    // The caption must end more than 2 pixels left of the close button's left edge.
    EXPECT_LT(rightmost, viewer.closeButton()->x() - 2);
}
