// The side panel and the server list in the main window, against simulated servers in
// this process: the connect-all run on its clock, the items, pictures and menus by the
// operator's role, the end of a connection, exact captions, the pad, the editor, the
// toolbar and the status figures, and camera lists that come back to back.

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QTableView>
#include <QTreeWidget>
#include <QTimer>

#include <time.h>

#include "console/profile/profilecipher.h"
#include "console/profile/profilestore.h"
#include "console/sidepanel/sidepanellogic.h"
#include "console/ui/busystate.h"
#include "console/ui/sidedrag.h"
#include "console/ui/tform_camf.h"
#include "console/ui/tform_ledt.h"
#include "console/ui/tform_list.h"
#include "foundation/data/datasetmodel.h"
#include "foundation/text/textcodec.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/misc.h"
#include "foundation/ui/panels.h"
#include "session/transport/tform_oics.h"
#include "tests/console/offscreenscreen.h"
#include "tests/console/sidepanel/consolefixture.h"
#include "tests/support/modalsteps.h"

using namespace vsc;
using namespace vsc::console;

namespace {

const vsc::test::OffscreenScreen g_screen(1600, 1000);

using ConsoleTest = vsc::test::ConsoleFixture;

bool onTop(const QWidget* w) { return w->windowFlags() & Qt::WindowStaysOnTopHint; }

// A camera-list reply of `cameras` cameras (the display names tell the list apart),
// with its NUL.
QByteArray cameraListFrame(int cameras, int list) {
    QByteArray json = "[";
    for (int n = 1; n <= cameras; ++n) {
        if (n > 1) json += ',';
        json += R"({"shortName":"cam)" + QByteArray::number(n) + R"(","displayName":")" +
                QStringLiteral("دوربین %1 فهرست %2").arg(n).arg(list).toUtf8() +
                R"(","address":"10.1.)" + QByteArray::number(n / 250) + '.' + QByteArray::number(n % 250 + 1) +
                R"(","username":"admin","password":"cam-secret","enabled":true,"active":1,"cameraType":4,)"
                R"("urlPath":"/Streaming/Channels/101","ptz":{"enabled":)" + (n % 7 ? "false" : "true") + "}}";
    }
    json += ']';
    return R"({"cmd":"cameras","type":1,"status":0,"content":")" + PackContent(json) + R"("})" + QByteArray(1, '\0');
}

// The processor time this thread has used, in milliseconds: what the event loop was
// kept from, whatever else the machine is doing.
qint64 threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

TEST_F(ConsoleTest, ConnectAllConnectsTheAutomaticRowAtThreeSecondsAndEndsAtNine) {
    startServers({vsc::test::simServer("127.0.0.1", "سرور یک"), vsc::test::simServer("127.0.0.2", "سرور دو"),
                  vsc::test::simServer("127.0.0.3", "سرور سه")});
    addRow(0, "root", "pw", false);
    addRow(1, "admin1", "a1-pass", true);
    addRow(2, "viewer", "v1-pass", false);

    part->BtnLoginAllClick();  // the toolbar's connect-all button
    // Busy: on top, turning, the label shown, the side lists disabled.
    EXPECT_TRUE(IsBusy(*main));
    EXPECT_TRUE(onTop(main));
    EXPECT_FALSE(part->ListBoxServers->isEnabled());
    EXPECT_FALSE(part->ListBoxCameras->isEnabled());
    EXPECT_FALSE(part->BtnLoginAll->isEnabled());
    auto* label = main->findChild<QLabel*>("LabelWait");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QString::fromUtf8("در حال بارگذاری . . ."));
    EXPECT_TRUE(main->findChild<QWidget*>("ProgressC")->isVisible());
    EXPECT_EQ(clock->interval(), 3000);
    EXPECT_TRUE(mainState().cStablished.isEmpty());  // the first row is not automatic

    clock->fire();  // 3 s: the second row
    EXPECT_EQ(clock->now(), 3000);
    EXPECT_EQ(mainState().cStablished, "127.0.0.2");
    ASSERT_TRUE(waitForCameras("127.0.0.2"));
    EXPECT_TRUE(IsBusy(*main));

    clock->fire();  // 6 s: the third row, skipped
    EXPECT_TRUE(part->serverList()->AutoCon);
    clock->fire();  // 9 s: the end
    EXPECT_EQ(clock->now(), 9000);
    EXPECT_FALSE(part->serverList()->AutoCon);
    EXPECT_FALSE(clock->isActive());
    EXPECT_FALSE(IsBusy(*main));
    EXPECT_FALSE(onTop(main));
    EXPECT_TRUE(part->ListBoxServers->isEnabled());
    EXPECT_TRUE(part->BtnLoginAll->isEnabled());
    EXPECT_FALSE(main->findChild<QWidget*>("ProgressC")->isVisible());

    EXPECT_TRUE(host.server(0)->connections().isEmpty());
    EXPECT_EQ(host.server(1)->connections().size(), 1);
    EXPECT_TRUE(host.server(2)->connections().isEmpty());
    EXPECT_EQ(mainState().ListBoxServers, QStringList{"127.0.0.2"});
}

TEST_F(ConsoleTest, ConnectAllConnectsAnAddressListedTwiceOncePerRowThroughItsSlot) {
    startServers({vsc::test::simServer("127.0.0.1", "سرور یک"), vsc::test::simServer("127.0.0.2", "سرور دو")});
    addRow(1, "admin1", "a1-pass", true);
    addRow(0, "viewer", "v1-pass", true);
    addRow(1, "root", "pw", true);  // 127.0.0.2 again, after its first row
    ClientDataSet& servers = run.data->CDSServerInfo;
    const auto loginUser = [&](const char* ip) {
        return servers.findKey({QString::fromLatin1(ip)}) ? servers.fieldByName("srvr_user").asString() : QString();
    };

    part->BtnLoginAllClick();  // now: 127.0.0.1
    ASSERT_TRUE(waitForCameras("127.0.0.1"));
    clock->fire();  // 3 s: 127.0.0.2 as admin1
    ASSERT_TRUE(waitForCameras("127.0.0.2"));
    ASSERT_EQ(loginUser("127.0.0.2"), "admin1");
    const int slot = main->Form_Oics->slotOfAddress("127.0.0.2");
    ASSERT_GT(slot, 0);

    clock->fire();  // 6 s: 127.0.0.2 again as root, without a question
    ASSERT_TRUE(QTest::qWaitFor([&] { return loginUser("127.0.0.2") == "root"; }, 10000));
    ASSERT_TRUE(waitForCameras("127.0.0.2"));
    EXPECT_EQ(servers.fieldByName("srvr_id").asInteger(), slot);  // the same slot
    EXPECT_EQ(main->Form_Oics->slotOfAddress("127.0.0.2"), slot);
    EXPECT_EQ(servers.recordCount(), 2);
    EXPECT_FALSE(run.messages.codes().contains(12175));
    EXPECT_TRUE(part->serverList()->AutoCon);

    clock->fire();  // 9 s: every row taken, the end
    EXPECT_EQ(clock->now(), 9000);
    EXPECT_FALSE(part->serverList()->AutoCon);
    EXPECT_FALSE(IsBusy(*main));
    QStringList users;
    for (const auto& login : host.server(1)->logins())
        if (login.accepted) users << login.username;
    EXPECT_EQ(users, QStringList({"admin1", "root"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.server(1)->connections().size() == 1; }, 5000));
    // The side list shows the server once.
    EXPECT_EQ(mainState().ListBoxServers, QStringList({"127.0.0.1", "127.0.0.2"}));
    EXPECT_EQ(part->ListBoxServers->count(), 2);

    // From the dialog, the second row of a connected address asks first; No leaves it.
    ClientDataSet& list = run.data->CDSSvList;
    list.last();
    ASSERT_EQ(list.fieldByName("sv_user").asString(), "root");
    run.messages.clear();
    run.messages.answer(kAnswerNo);
    part->Form_List->BtnLoginClick();
    EXPECT_EQ(run.messages.codes(), QList<int>{12175});
    EXPECT_EQ(run.messages.dialogs().first().extra, "127.0.0.2");
    QTest::qWait(200);
    EXPECT_EQ(host.server(1)->logins().size(), 2);
    EXPECT_EQ(part->ListBoxServers->count(), 2);
}

TEST_F(ConsoleTest, ItemsPicturesAndMenusFollowTheRoleAndTheConnectionsEnd) {
    startServers({vsc::test::simServer("127.0.0.1", "سرور مرکزی"), vsc::test::simServer("127.0.0.2", "ساختمان دوم"),
                  vsc::test::simServer("127.0.0.3", "انبار")});
    ASSERT_TRUE(connectServer(0, "root", "pw"));
    ASSERT_TRUE(connectServer(1, "admin1", "a1-pass"));
    ASSERT_TRUE(connectServer(2, "viewer", "v1-pass"));
    // Items in the order of their logins, each selected as it came.
    ASSERT_EQ(part->ListBoxServers->count(), 3);
    EXPECT_EQ(part->ListBoxServers->caption(0), "127.0.0.1");
    EXPECT_EQ(part->ListBoxServers->info(0), QString::fromUtf8("سرور مرکزی"));
    EXPECT_EQ(part->ListBoxServers->selectedIndex(), 2);

    struct Case {
        const char* ip;
        int picture;
        bool rootGroup, adminGroup;
    };
    const Case cases[] = {{"127.0.0.1", kPicRoot, true, true},
                          {"127.0.0.2", kPicAdmin, false, true},
                          {"127.0.0.3", kPicUser, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ip);
        const int index = part->serverItem(c.ip);
        ASSERT_GE(index, 0);
        part->ListBoxServers->setCurrentRow(index);
        part->ListBoxServersItemClick(index);
        EXPECT_EQ(mainState().selectedServerIP, c.ip);
        EXPECT_EQ(part->ListBoxServers->pictureIndex(index), c.picture);
        EXPECT_TRUE(part->BtnSrvInfo->isEnabled() && part->BtnSrvPass->isEnabled() && part->BtnDisconnect->isEnabled());
        EXPECT_EQ(part->BtnSrvName->isEnabled(), c.rootGroup);
        EXPECT_EQ(part->BtnSrvPolicy->isEnabled(), c.rootGroup);
        EXPECT_EQ(part->BtnSrvUsers->isEnabled(), c.adminGroup);
        EXPECT_EQ(part->BtnSrvCams->isEnabled(), c.adminGroup);
        EXPECT_EQ(part->BtnSrvReports->isEnabled(), c.adminGroup);
        EXPECT_EQ(part->BtnCamName->isEnabled(), c.adminGroup);
        EXPECT_FALSE(part->BtnRecClips->isVisible());
        // The enabled and active cameras, with their pictures and info lines.
        ASSERT_EQ(part->ListBoxCameras->count(), 2);
        EXPECT_EQ(part->ListBoxCameras->caption(0), "cam1");
        EXPECT_EQ(part->ListBoxCameras->info(0), QString::fromUtf8("±درب ورودی"));
        EXPECT_EQ(part->ListBoxCameras->pictureIndex(0), kPicPtzc);
        EXPECT_EQ(part->ListBoxCameras->caption(1), "cam2");
        EXPECT_EQ(part->ListBoxCameras->pictureIndex(1), kPicCams);
    }

    // The policy entries refuse a login other than "root".
    run.messages.clear();
    part->BtnSrvPolicyClick(false);
    EXPECT_EQ(run.messages.codes(), QList<int>{12159});
    EXPECT_FALSE(mainState().PrivacyShow);

    // The pad: a pan-tilt-zoom camera opens and closes it in turn, another closes it;
    // its buttons step the camera through the server's HTTP port.
    const int root = part->serverItem("127.0.0.1");
    part->ListBoxServers->setCurrentRow(root);
    part->ListBoxServersItemClick(root);
    EXPECT_FALSE(part->sidexpnd_ptzs->isExpanded());
    for (int i = 0; i < 3; ++i) {
        part->ListBoxCameras->setCurrentRow(0);
        part->ListBoxCamerasItemClick(0);
    }
    EXPECT_TRUE(part->sidexpnd_ptzs->isExpanded());
    EXPECT_EQ(mainState().selectedCamName, "cam1");
    part->btnz_i->click();
    part->btnz_l->click();
    const QList<sim::SimPtzStep> steps = host.server(0)->http()->ptzSteps();
    ASSERT_EQ(steps.size(), 2);
    EXPECT_EQ(steps[0].camera, "cam1");
    EXPECT_EQ(steps[0].pos, 5);
    EXPECT_EQ(steps[1].pos, 0);
    part->ListBoxCameras->setCurrentRow(1);
    part->ListBoxCamerasItemClick(1);
    EXPECT_FALSE(part->sidexpnd_ptzs->isExpanded());

    // Dragging a camera carries its server and short name.
    std::unique_ptr<QMimeData> drag(part->ListBoxCameras->dragData(0));
    QString ip, cam;
    ASSERT_TRUE(ReadCameraDrag(drag.get(), &ip, &cam));
    EXPECT_EQ(ip, "127.0.0.1");
    EXPECT_EQ(cam, "cam1");

    // The end of a connection removes its item and empties the camera list.
    host.server(2)->stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return part->serverItem("127.0.0.3") < 0; }, 10000));
    EXPECT_EQ(part->ListBoxCameras->count(), 0);
    EXPECT_EQ(mainState().ListBoxServers, QStringList({"127.0.0.1", "127.0.0.2"}));
    EXPECT_TRUE(part->CheckServerIsConnected("127.0.0.1"));
    EXPECT_FALSE(part->CheckServerIsConnected("127.0.0.3"));
}

// A server sends camera lists of 10,000 cameras back to back while a grid over the
// cameras' table is open and another server's keep-alives come every second: each list
// as soon as the session has stored the one before, or all of them in one burst.
class CameraListFlood : public ConsoleTest, public ::testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(Arrivals, CameraListFlood, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "InOneBurst" : "OneAfterAnother"); });

TEST_P(CameraListFlood, ListsAreShownAsOneAndKeepTheLoopTurning) {
    const bool burst = GetParam();
    mainState().PacketTm = 1;
    startServers({vsc::test::simServer("127.0.0.1", "سیل"), vsc::test::simServer("127.0.0.2", "آرام")});
    ASSERT_TRUE(connectServer(1, "admin1", "a1-pass"));
    ASSERT_TRUE(connectServer(0, "admin1", "a1-pass"));
    DataSetModel gridModel(&run.data->CDSCamsInfo, {});
    QTableView grid;
    grid.setModel(&gridModel);
    grid.resize(600, 400);
    grid.show();

    constexpr int kLists = 30;
    const QByteArray list = cameraListFrame(10000, 1);
    const QByteArray last = cameraListFrame(10000, kLists);
    session::TForm_Oics& oics = *main->Form_Oics;
    const int flood = oics.slotOfAddress("127.0.0.1");
    const int calm = oics.slotOfAddress("127.0.0.2");
    int sent = 0;
    const auto sendNext = [&] {
        if (sent < kLists) host.server(0)->connections().first()->sendRaw(++sent < kLists ? list : last);
    };
    int fills = 0;
    QObject::connect(part->ListBoxCameras->model(), &QAbstractItemModel::modelReset, [&] { ++fills; });
    QList<qint64> keepAlives;  // when the other server's answers came
    QElapsedTimer since;
    since.start();
    QObject::connect(&oics, &session::TForm_Oics::replyReceived, [&](int slot, const QString& key) {
        if (slot == calm && key == "status#1") keepAlives << since.elapsed();
        if (slot == flood && key == "cameras#1" && !burst) sendNext();
    });
    qint64 longestPauseMs = 0;
    qint64 lastMs = threadMs();
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = threadMs();
        longestPauseMs = std::max(longestPauseMs, now - lastMs);
        lastMs = now;
    });
    heartbeat.start();

    do sendNext();
    while (burst && sent < kLists);
    const qint64 started = since.elapsed();
    // The last list is the one the side list ends with.
    const QString lastName = QString::fromUtf8("±دوربین 7 فهرست %1").arg(kLists);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return part->ListBoxCameras->count() == 10000 &&
                   part->ListBoxCameras->info(part->ListBoxCameras->findCaption("cam7")) == lastName;
        },
        120000));
    const qint64 ended = since.elapsed();
    heartbeat.stop();
    EXPECT_EQ(sent, kLists);
    EXPECT_EQ(mainState().selectedServerIP, "127.0.0.1");

    EXPECT_LT(longestPauseMs, 1000) << "the event loop stalled for " << longestPauseMs << " ms";
    // Lists that came while the side list rested after a fill replaced one another there.
    EXPECT_LE(fills, kLists / 2) << fills << " fills for " << kLists << " lists";
    // The other server's keep-alives went on through the flood.
    QList<qint64> during;
    for (qint64 t : keepAlives)
        if (t >= started && t <= ended) during << t;
    EXPECT_GE(during.size(), 2) << "in " << ended - started << " ms";
    qint64 longestGap = 0;
    for (int i = 1; i < during.size(); ++i) longestGap = std::max(longestGap, during[i] - during[i - 1]);
    EXPECT_LT(longestGap, 3000) << "keep-alive answers " << longestGap << " ms apart";
    EXPECT_TRUE(oics.isConnected(calm));
    std::printf("%d lists in %lld ms: %d fills, longest pause %lld ms, %lld keep-alives answered\n", kLists,
                static_cast<long long>(ended - started), fills, static_cast<long long>(longestPauseMs),
                static_cast<long long>(during.size()));
}

TEST_F(ConsoleTest, AServerMenuOpenedAsTheLastOneClosesHasTheRightsOfItsServer) {
    startServers({vsc::test::simServer("127.0.0.1", "سرور مرکزی"), vsc::test::simServer("127.0.0.2", "انبار")});
    ASSERT_TRUE(connectServer(0, "root", "pw"));
    ASSERT_TRUE(connectServer(1, "viewer", "v1-pass"));
    const auto at = [&](const char* ip) {
        return part->ListBoxServers->visualRect(part->ListBoxServers->model()->index(part->serverItem(ip), 0)).center();
    };
    part->ServerMenuRequested(at("127.0.0.1"));
    ASSERT_TRUE(part->MenuServers->isVisible());
    EXPECT_TRUE(part->BtnSrvUsers->isEnabled());
    // A right click on the other server closes this menu and opens its own before the
    // closing has been handled (as a press replayed under a popup is).
    part->MenuServers->hide();
    part->ServerMenuRequested(at("127.0.0.2"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(part->MenuServers->isVisible());
    EXPECT_EQ(part->menuServer().toStdString(), "127.0.0.2");
    EXPECT_FALSE(part->BtnSrvUsers->isEnabled());
    part->MenuServers->hide();
}

TEST_F(ConsoleTest, ItemsAreFoundByTheirExactCaption) {
    // Callbacks for servers without a row do the visible part only.
    part->AddServerToSidePanel("10.0.0.12", "root", "{}");
    part->AddServerToSidePanel("10.0.0.1", "root", "{}");
    part->AddServerToSidePanel("10.0.0.5", "root", "not json");  // stops before the item
    ASSERT_EQ(part->ListBoxServers->count(), 2);
    EXPECT_EQ(part->ListBoxServers->pictureIndex(1), kPicUser);

    part->UpdateServerSidePanel("10.0.0.1", "B");
    EXPECT_EQ(part->ListBoxServers->info(0), "");
    EXPECT_EQ(part->ListBoxServers->info(1), "B");
    EXPECT_TRUE(part->CheckServerIsConnected("10.0.0.1"));
    EXPECT_FALSE(part->CheckServerIsConnected("10.0.0."));
    EXPECT_FALSE(part->CheckServerIsConnected("10.0.0.123"));

    main->DispalySignout("10.0.0.1");  // the session's call, through the main window
    ASSERT_EQ(part->ListBoxServers->count(), 1);
    EXPECT_EQ(part->ListBoxServers->caption(0), "10.0.0.12");
    main->DispalySignout("10.0.0.1");
    EXPECT_EQ(part->ListBoxServers->count(), 1);
    EXPECT_EQ(mainState().ListBoxServers, QStringList{"10.0.0.12"});
}

TEST_F(ConsoleTest, TheEditorStoresARowByItsRules) {
    ClientDataSet& t = run.data->CDSSvList;
    // Fills the editor as the operator would and saves it.
    const auto edit = [&](const char* address, const char* password, bool automatic, bool save) {
        QTimer::singleShot(0, [=] {
            auto* e = qobject_cast<TForm_Ledt*>(QApplication::activeModalWidget());
            if (!e) return;
            e->EditAdrs->setFocus();
            QTest::keyClicks(e->EditAdrs, QString::fromLatin1(address));
            QTest::keyClicks(e->EditUser, "op");
            QTest::keyClicks(e->EditPass, QString::fromLatin1(password));
            e->ChkActv->setChecked(automatic);
            if (save) e->BtnSave->click();
            else e->closeButton()->click();
        });
    };
    edit("10.2.0.7", "2468", true, true);
    part->Form_List->BtnAddClick();
    ASSERT_EQ(t.recordCount(), 1);
    ASSERT_TRUE(t.findKey({QStringLiteral("10.2.0.7")}));
    EXPECT_EQ(t.fieldByName("sv_port").asInteger(), 9096);
    EXPECT_EQ(t.fieldByName("sv_user").asString(), "op");
    EXPECT_EQ(t.fieldByName("sv_pass").asString(), "2468");
    EXPECT_FALSE(t.fieldByName("sv_actv").asBoolean());  // digits only
    EXPECT_EQ(run.messages.codes(), QList<int>{12212});

    // Closed with an empty address: the new row goes.
    edit("", "x", false, false);
    part->Form_List->BtnAddClick();
    EXPECT_EQ(t.recordCount(), 1);

    // The grid shows the row; its password column shows "****".
    const QAbstractItemModel* grid = part->Form_List->GridServers->model();
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->index(0, 1).data().toString(), "10.2.0.7");
    EXPECT_EQ(grid->index(0, 4).data().toString(), "****");
    // Rows coming and going keep the columns' widths.
    EXPECT_EQ(part->Form_List->GridServers->columnWidth(1), 140);
    EXPECT_EQ(part->Form_List->GridServers->columnWidth(0), 14);
}

TEST_F(ConsoleTest, TheEditorListsAnAddressTwiceAndDeletesTheRowChosen) {
    ClientDataSet& t = run.data->CDSSvList;
    MainState& s = mainState();
    s.lgnUSER = "sara";
    s.lgnPASS = "pw";
    s.logUSRi = ProfileFileStem(s.folder, "sara");
    // The rows of the saved list, "address user password" in its order, loaded again.
    const auto saved = [&] {
        QStringList rows;
        const auto plain = DecryptProfileFile(s.logUSRi + ".usr", Md5HexLower("pw"));
        if (!plain) return std::string("(not saved)");
        run.data->InitSvListDataset();
        t.loadFromBytes(*plain);
        for (t.first(); !t.eof(); t.next())
            rows << t.fieldByName("sv_adrs").asString() + " " + t.fieldByName("sv_user").asString() + " " +
                        t.fieldByName("sv_pass").asString();
        return rows.join("; ").toStdString();
    };
    // Adds a row through the editor as the operator would.
    const auto add = [&](TForm_List& list, const char* address, const char* user) {
        QTimer::singleShot(0, [address, user, &t] {
            auto* e = qobject_cast<TForm_Ledt*>(QApplication::activeModalWidget());
            if (!e) return;
            e->EditAdrs->setFocus();
            QTest::keyClicks(e->EditAdrs, QString::fromLatin1(address));
            QTest::keyClicks(e->EditUser, QString::fromLatin1(user));
            QTest::keyClicks(e->EditPass, "pw-x");
            e->BtnSave->click();
            if (e->isVisible()) {  // refused: the row goes and the test goes on
                t.cancel();
                e->QDialog::done(QDialog::Rejected);
            }
        });
        list.BtnAddClick();
    };

    // The same address twice, and another: no complaint, every row kept and saved.
    vsc::test::whenModalOf<TForm_List>([&](TForm_List& list) {
        const auto closeList = qScopeGuard([&] { list.done(QDialog::Accepted); });
        add(list, "10.2.0.7", "first");
        add(list, "10.2.0.3", "other");
        add(list, "10.2.0.7", "second");
    });
    part->ActLoginClick();  // saves the list when the dialog closes
    EXPECT_TRUE(run.messages.codes().isEmpty());
    EXPECT_EQ(saved(), "10.2.0.3 other pw-x; 10.2.0.7 first pw-x; 10.2.0.7 second pw-x");

    // The second row of the address chosen in the grid and deleted in the editor.
    vsc::test::whenModalOf<TForm_List>([&](TForm_List& list) {
        const auto closeList = qScopeGuard([&] { list.done(QDialog::Accepted); });
        QAbstractItemView* grid = list.GridServers;
        ASSERT_EQ(grid->model()->rowCount(), 3);
        EXPECT_EQ(grid->model()->index(2, 1).data().toString(), "10.2.0.7");
        grid->setCurrentIndex(grid->model()->index(0, 1));
        grid->setCurrentIndex(grid->model()->index(2, 1));
        ASSERT_EQ(t.fieldByName("sv_user").asString(), "second");
        run.messages.answer(kAnswerYes);
        QTimer::singleShot(0, [] {
            if (auto* e = qobject_cast<TForm_Ledt*>(QApplication::activeModalWidget())) e->BtnDelete->click();
        });
        list.BtnEditClick();
    });
    part->ActLoginClick();
    EXPECT_EQ(run.messages.codes(), QList<int>{12214});
    EXPECT_EQ(saved(), "10.2.0.3 other pw-x; 10.2.0.7 first pw-x");
}

TEST_F(ConsoleTest, ToolbarSwitchesAndStatusFigures) {
    run.fake.memoryInUse = 1500000000;
    run.fake.cpuUsage = 7.25;
    part->startCpuMeter(*main);
    EXPECT_TRUE(part->TimerMemCpu->isActive());
    EXPECT_EQ(part->TimerMemCpu->interval(), 5000);
    part->TimerMemCpuTimer();
    EXPECT_EQ(main->statusPanel(6), "CPU: 7.25 %");
    EXPECT_EQ(main->statusPanel(7), "RAM: 1430 Mb");
    EXPECT_EQ(main->statusPanel(3), QDate::currentDate().toString("yyyy/MM/dd"));

    part->BtnH264->click();
    EXPECT_EQ(mainState().StreamTP, 1);
    EXPECT_EQ(main->statusPanel(2), "H264");
    part->BtnJpeg->click();
    EXPECT_EQ(mainState().StreamTP, 0);
    EXPECT_EQ(main->statusPanel(2), "JPEG");

    // The panels' bars, by their names.
    auto* caption = new QWidget(main->AdvPagerView);
    caption->setObjectName("cp_vp_10101");
    auto* bar = new QWidget(main->AdvPagerView);
    bar->setObjectName("tp_vp_10101");
    part->BtnVHeader->click();
    EXPECT_TRUE(mainState().CaptionBtns);
    EXPECT_FALSE(caption->isHidden());
    EXPECT_TRUE(bar->isHidden());
    part->BtnVHeader->click();
    part->BtnVFooter->click();
    EXPECT_TRUE(caption->isHidden());
    EXPECT_FALSE(bar->isHidden());

    part->stopTimers(*main);
    EXPECT_FALSE(part->TimerMemCpu->isActive());
}

}  // namespace

TEST_F(ConsoleTest, MenusAreMirroredAndARightClickOnTheCameraListLeavesTheSelection) {
    ASSERT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);  // the direction must not come from there
    for (const QMenu* m : {part->MenuServers, part->MenuCameras, part->MenuMainSys, part->MenuTools})
        EXPECT_EQ(m->layoutDirection(), Qt::RightToLeft) << m->objectName().toStdString();
    // The tools submenu opens to the left of the main menu.
    part->MenuMainSys->popup(QPoint(900, 300));
    QTest::qWait(50);
    part->MenuMainSys->setActiveAction(part->MenuTools->menuAction());
    QTest::keyClick(part->MenuMainSys, Qt::Key_Left);  // in a right-to-left menu, Left opens a submenu
    ASSERT_TRUE(QTest::qWaitFor([&] { return part->MenuTools->isVisible(); }, 2000));
    EXPECT_LE(part->MenuTools->geometry().right(), part->MenuMainSys->geometry().left() + 4)
        << part->MenuTools->geometry().right() << " " << part->MenuMainSys->geometry().left();
    part->MenuTools->close();
    part->MenuMainSys->close();

    // A right click on the camera list opens its menu and leaves the selected camera
    // (the one the pad acts on) as it was.
    part->ListBoxCameras->addItem("cam1", "a");
    part->ListBoxCameras->addItem("cam2", "b");
    part->ListBoxCameras->setCurrentRow(0);
    const QRect second = part->ListBoxCameras->visualRect(part->ListBoxCameras->model()->index(1, 0));
    QTest::mouseClick(part->ListBoxCameras->viewport(), Qt::RightButton, {}, second.center());
    EXPECT_EQ(part->ListBoxCameras->currentRow(), 0);
    ASSERT_EQ(part->ListBoxCameras->selectedItems().size(), 1);
    EXPECT_EQ(part->ListBoxCameras->selectedItems().first()->text(), "cam1");
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

TEST_F(ConsoleTest, TheCameraFinderKeepsEscAndAFailedSearchLeavesNothingSelected) {
    ClientDataSet& cams = run.data->CDSCamsInfo;
    for (const auto& [name, display] : {std::pair{"cam1", "درب ورودی"}, std::pair{"cam2", "پارکینگ"}}) {
        cams.append();
        cams.fieldByName("srvr_ip").setValue("10.0.0.5");
        cams.fieldByName("shortName").setValue(QString::fromUtf8(name));
        cams.fieldByName("displayName").setValue(QString::fromUtf8(display));
        cams.post();
    }
    TForm_CamF finder(main);
    finder.show();
    finder.EditSearch->setText(QString::fromUtf8("پارکینگ"));
    ASSERT_TRUE(finder.Search());
    finder.TreeClick(finder.TreeCams->currentItem());
    EXPECT_EQ(finder.cn, "cam2");
    finder.EditSearch->setText("no such camera");
    EXPECT_FALSE(finder.Search());
    EXPECT_TRUE(finder.TreeCams->selectedItems().isEmpty());
    EXPECT_EQ(finder.TreeCams->currentItem(), nullptr);
    EXPECT_TRUE(finder.cn.isEmpty());
    EXPECT_TRUE(finder.ip.isEmpty());

    // Esc leaves it open; its close button closes it.
    finder.EditSearch->setFocus();
    QTest::keyClick(finder.EditSearch, Qt::Key_Escape);
    EXPECT_TRUE(finder.isVisible());
    finder.closeButton()->click();
    EXPECT_FALSE(finder.isVisible());
    EXPECT_EQ(finder.result(), kAnswerCancel);
}
