/*
 * Builds the table of windows the layout tests open: each WindowCase opens one window the way its
 * menu or opener does and passes each view of it to an Inspect callback while it is shown, and
 * layoutCases pairs each case with the font sizes it runs at. LayoutRun is the fixture every case
 * drives. start builds the main window with all its parts, connects two simulated servers and puts
 * the interface at the case's font size, and stop undoes this. A case's open lambda runs between
 * the two calls and uses the shared helpers showModal, eachPage, playCell, inspectUserEditor and
 * inspectServerInformation.
 */
#pragma once
// The windows the menus reach, each opened as its opener opens it, at an interface
// font size: the main window with its side panel and status bar after two servers
// have connected, the dialogs of the main menu, the server menu's windows on the
// first server, and the windows those open. A case hands each view of its window
// (each page of a pager) to an inspection while the window is shown.

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QPointer>
#include <QTest>

#include <functional>
#include <ostream>

#include "admin/ui/adminpart.h"
#include "admin/ui/modalrun.h"
#include "admin/ui/serverwindowspart.h"
#include "admin/ui/tform_cams.h"
#include "admin/ui/tform_cedt.h"
#include "admin/ui/tform_rpts.h"
#include "admin/ui/tform_sinf.h"
#include "admin/ui/tform_srvp.h"
#include "admin/ui/tform_uedt.h"
#include "admin/ui/tform_usrs.h"
#include "admin/ui/tform_vcsv.h"
#include "console/profile/passworddialoglogic.h"
#include "console/profile/profilestore.h"
#include "console/ui/historypart.h"
#include "console/ui/idlepart.h"
#include "console/ui/messagelogpart.h"
#include "console/ui/profilepart.h"
#include "console/ui/settingspart.h"
#include "console/ui/tform_camf.h"
#include "console/ui/tform_copy.h"
#include "console/ui/tform_curl.h"
#include "console/ui/tform_hist.h"
#include "console/ui/tform_ledt.h"
#include "console/ui/tform_lgin.h"
#include "console/ui/tform_list.h"
#include "console/ui/tform_pass.h"
#include "console/ui/tform_sets.h"
#include "console/ui/tform_wedt.h"
#include "console/ui/wallpart.h"
#include "console/wall/walltables.h"
#include "console/wall/wallgrid.h"
#include "console/ui/walltoolspart.h"
#include "foundation/calendar/datetexts.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/db/messagestore.h"
#include "foundation/messages/messageforms.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/calendar/tform_calendar.h"
#include "foundation/ui/component.h"
#include "foundation/ui/formskin.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/lists.h"
#include "foundation/ui/messagewindows.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/panels.h"
#include "foundation/ui/tform_logs.h"
#include "foundation/ui/uifont.h"
#include "langedit/ui/langpart.h"
#include "langedit/ui/tform_lang.h"
#include "langedit/ui/tform_langsl.h"
#include "session/transport/tform_oics.h"
#include "tests/console/sidepanel/consolefixture.h"
#include "tests/support/modalsteps.h"
#include "tools/sim-server/simreports.h"

namespace vsc::test {

// The interface font a case runs at: a new profile's size on a 96-dpi screen, and
// the largest the font cap allows there.
inline constexpr int kDefaultFontSize = 10;
// A window that follows the font size gets a second case at this size, besides the one at
// kDefaultFontSize (see layoutCases).
inline constexpr int kLargestFontSize = 14;

// Shown windows are handed over with the name of what is shown ("" for the window
// as it opens, else the page).
using Inspect = std::function<void(QWidget& window, const QString& view)>;

// Declared ahead because WindowCase::open takes a LayoutRun& before the class is defined below.
class LayoutRun;

// One window to open: name labels the test, and open drives a started LayoutRun to show the window
// and hand each of its views to the Inspect it is given.
struct WindowCase {
    // Becomes the test's parameter name through caseName, so it must hold only letters, digits and
    // underscores, as gtest requires of such names.
    const char* name;
    // An ASSERT inside open only returns from the lambda; the window it made on the stack is
    // destroyed on that return.
    std::function<void(LayoutRun&, const Inspect&)> open;
    // Sizes the window can be seen at (the login opens before any profile, always at
    // the size it sets itself).
    bool followsFontSize = true;
    // The size the main window's rows were made at before the font became the case's
    // (the operator changing the font in the settings while servers are connected);
    // 0: made at the case's size.
    int rowsMadeAt = 0;
};

// The test parameter: one window at one font size, printed by PrintTo and named by caseName.
struct LayoutCase {
    WindowCase window;
    // The point size start leaves in the interface font before the window opens.
    int fontSize;
};

// gtest finds this by argument-dependent lookup and prints the parameter with it in failure
// messages, e.g. "Settings at 14 pt".
inline void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.window.name << " at " << c.fontSize << " pt"; }

// Example: Settings at 14 becomes "Settings_14pt"; a case that does not follow the font size keeps
// its bare name, which stays unique because layoutCases gives it only one size.
inline std::string caseName(const ::testing::TestParamInfo<LayoutCase>& info) {
    if (!info.param.window.followsFontSize) return info.param.window.name;
    return std::string(info.param.window.name) + "_" + std::to_string(info.param.fontSize) + "pt";
}

// Waits until w is on the screen and its layouts have run.
inline void settle(QWidget& w) {
    (void)QTest::qWaitForWindowExposed(&w);
    // The exposure result above is discarded, so settle never fails a case; pending layout and
    // resize events are delivered here, and the short wait lets timers and deferred layouts run.
    QApplication::processEvents();
    QTest::qWait(30);
}

// The main window with every part the program gives it, against two simulated
// servers, in the right-to-left interface at the font size of the case; the
// operator is the "root" profile (who sees every entry), logged in as "root" on the
// first server and as an administrator on the second.
class LayoutRun : public ConsoleFixture {
public:
    using ConsoleFixture::host;
    using ConsoleFixture::main;
    using ConsoleFixture::part;
    using ConsoleFixture::run;

    // Order matters: the layout direction and the font are set before ConsoleFixture::SetUp builds
    // the main window, and with rowsMadeAt > 0 the rows are built at that size before the font is
    // switched to fontSize at the end.
    void start(int fontSize, int rowsMadeAt = 0) {
        // Set before SetUp so the main window and everything it creates are laid out
        // right-to-left.
        qApp->setLayoutDirection(Qt::RightToLeft);
        vsc::ui::registerUiFontFromResources();
        ConsoleFixture::SetUp();
        // SetUp failed through an ASSERT; what follows needs what it builds, so nothing more is
        // done.
        if (::testing::Test::HasFatalFailure()) return;
        UiGlobals& ui = uiGlobals();
        ui.UiFontName = QString::fromLatin1(vsc::ui::kUiFontFamily);
        // Example: SideListsAfterFontChange at 14 has rowsMadeAt 10, so the rows are made at 10
        // and the switch at the end moves to 14; at 10 both sizes match and no switch happens.
        ui.UiFontSize = rowsMadeAt > 0 ? rowsMadeAt : fontSize;
        // The same theme number is passed to ApplyThemeColors and ApplyFormSkin below.
        ui.UiTheme = 6;
        MainState& s = mainState();
        s.lgnUSER = QStringLiteral("root");
        s.CurDate = QStringLiteral("1403/05/12");
        s.MsgTime = 30;
        main->ApplyThemeColors(ui.UiTheme);
        vsc::ui::ApplyFormSkin(main, s.ClrD, s.ClrM, ui.UiTheme);
        // A fixed size, so each case lays out the main window in the same space.
        main->resize(1280, 800);
        // Null if the main window has no WallPart; the cases that need the wall assert on it.
        wall = main->part<console::WallPart>();
        if (wall) wall->LoadPages();

        // Only the first server gets the extra data below (the password rules, a second user, a
        // camera and drives), as the cases inspect its windows.
        sim::SimServerSpec a = simServer("127.0.0.1", "سرور مرکزی شعبه");
        // Every rule of the password's structure, so that each rule line shows.
        a.complexity = QJsonObject{{"enabled", true},     {"allowNonLatin", true}, {"checkSuffix", true},
                                   {"useAlphabet", true}, {"useBothCases", true},  {"useNumeral", true},
                                   {"useSigns", true},    {"defaultExpireDays", 90}, {"minLength", 8},
                                   {"pinLength", 6}};
        // The first server's user lists are awaited at four rows and the second's at three; this
        // user is added to the first only.
        a.users.append(simUser("مدیر", "m-pass", true, "مدیر شعبه"));
        a.cameras.append(simCamera("cam5", "لابی", false));
        // Two drives with total and free sizes given as strings, as the information window shows
        // them.
        a.info.insert("drives", QJsonArray{QJsonObject{{"path", "/"}, {"total", "476940"}, {"free", "102400"}},
                                           QJsonObject{{"path", "/rec"}, {"total", "2097152"}, {"free", "1048576"}}});
        sim::SimServerSpec b = simServer("127.0.0.2", "سرور انبار");
        // Both simulated servers are started together; a fatal failure there leaves nothing to
        // connect to.
        startServers({a, b});
        if (::testing::Test::HasFatalFailure()) return;
        // Server list rows for both servers with the credentials connectServer uses below.
        addRow(0, "root", "pw", true);
        addRow(1, "admin1", "a1-pass", false);
        // On the second server the operator is one of its administrators.
        ASSERT_TRUE(connectServer(1, "admin1", "a1-pass"));
        ASSERT_TRUE(connectServer(0, "root", "pw"));
        // From here on ip is "the first server" for every case and helper.
        ip = host.server(0)->address();
        // The names arrive with the servers' information.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Polls up to 10 s until both servers' list items carry their information text.
                return !part->ListBoxServers->info(part->serverItem(ip)).isEmpty() &&
                       !part->ListBoxServers->info(part->serverItem(host.server(1)->address())).isEmpty();
            },
            10000));
        // Messages gathered while connecting are dropped, so the case starts with none.
        run.messages.clear();
        if (ui.UiFontSize != fontSize) {
            // As the settings dialog leaves the main window when it saves another size.
            ui.UiFontSize = fontSize;
            // Reapplying the skin restyles the existing main window at the new size without
            // rebuilding its rows, as the settings dialog does.
            vsc::ui::ApplyFormSkin(main, s.ClrD, s.ClrM, ui.UiTheme);
            settle(*main);
        }
    }

    // Clears the modal runner and report viewer hooks that cases install, so none reaches the next
    // case, then deletes leftover server information windows before the fixture tears down.
    void stop() {
        admin::ui::setModalRunner({});
        admin::ui::TForm_Rpts::runViewer = nullptr;
        // QPointer turns null if an earlier deletion has already destroyed one of them, and
        // deleting null does nothing.
        QList<QPointer<QWidget>> infos;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<admin::ui::TForm_SInf*>(w)) infos << w;
        for (const QPointer<QWidget>& w : infos) delete w.data();
        ConsoleFixture::TearDown();
        // Restores the default direction for whatever runs after this case.
        qApp->setLayoutDirection(Qt::LeftToRight);
    }

    // Called by ConsoleFixture while it builds the main window; these parts give it its menus, and
    // WallPart must be among them for start to find the wall.
    void addParts(console::MainWindowOptions& options) override {
        options.parts.push_back(std::make_unique<console::WallPart>());
        options.parts.push_back(std::make_unique<console::HistoryPart>());
        options.parts.push_back(std::make_unique<console::SettingsPart>());
        options.parts.push_back(std::make_unique<console::IdlePart>());
        options.parts.push_back(std::make_unique<console::WallToolsPart>());
        options.parts.push_back(std::make_unique<console::MessageLogPart>());
        options.parts.push_back(std::make_unique<admin::ui::AdminPart>());
        options.parts.push_back(std::make_unique<admin::ui::ServerWindowsPart>());
        options.parts.push_back(std::make_unique<langedit::ui::LangPart>());
    }

    // Shows a window that its opener shows modally, hands it over and closes it.
    void showModal(QDialog& d, const Inspect& inspect, const QString& view = QString()) {
        // show rather than exec, so the call returns and the window can be inspected; the caller
        // owns the dialog, so it is only hidden afterwards.
        d.show();
        settle(d);
        inspect(d, view);
        d.hide();
    }

    // Each page of pager whose tab is shown, in turn.
    static void eachPage(QWidget& window, vsc::ui::Pager* pager, const Inspect& inspect) {
        // Pages whose tab is hidden are skipped. Example: three pages with the second tab hidden
        // give two inspections, named after pages 0 and 2; the pager is left on the last one
        // shown.
        for (int i = 0; i < pager->pageCount(); ++i) {
            vsc::ui::PagerPage* page = pager->page(i);
            if (!page->tabVisible()) continue;
            pager->setActivePageIndex(i);
            settle(window);
            inspect(window, page->objectName());
        }
    }

    // Plays camera of the first server in the first cell of the page, its caption
    // strip shown: the player starts and shows its window at once.
    void playCell(const QString& camera) {
        // Caption buttons on, so the cell's caption strip shows while it plays.
        mainState().CaptionBtns = true;
        MainState& s = mainState();
        s.VideoWait = 10;
        s.Videofps = 14;
        // The fake platform gives each started player a window right away, titled by its last
        // argument for a program ending in "Korvex", else by its first.
        run.fake.onStart = [this](const FakePlatform::Process& p) {
            run.fake.addWindow(p.program.endsWith("Korvex") ? p.args.last() : p.args.first(), p.pid);
        };
        // Processing events inside the pause hook keeps the event loop running while the wall
        // waits.
        wall->pauseHook = [](int, bool) { QCoreApplication::processEvents(); };
        // Clicks the layout button tagged 4 before the camera starts.
        for (vsc::ui::GlowButton* b : wall->btnCamW)
            if (vsc::ui::tagOf(b) == 4) wall->btnCamW4Click(b);
        // The tag of the first cell on the active page, which StartCameraInPanel plays into as a
        // JPEG stream.
        const int tag = console::CellTagOf(wall->activePage(), 1);
        wall->StartCameraInPanel(ip, camera, QString(), tag, console::kStreamJpeg, false);
    }

    // Opens the users of server ip (once it has sent at least rows of them) and the
    // editor on user, whose pages are inspected; connected: its connection group shows.
    void inspectUserEditor(const QString& server, const QString& user, int rows, const Inspect& inspect,
                           bool connected = false) {
        // On the stack, so the users window is destroyed when this returns; the users are
        // requested and awaited for up to 10 s.
        vsc::admin::ui::TForm_Usrs window(main->Form_Oics, server, main);
        main->Form_Oics->SendUsersInfoMsg(server);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.GridUsers->model()->rowCount() >= rows; }, 10000));
        // The user's record must have arrived in the users data set, keyed by server and name,
        // before the editor is opened.
        ASSERT_TRUE(dmvsc().CDSUsersInfo.findKey({server, user}));
        bool shown = false;
        // Replaces the modal run: the user editor is shown without blocking and its pages
        // inspected; every dialog, the editor included, is answered with 2, and any other dialog
        // is never shown. stop clears this runner.
        vsc::admin::ui::setModalRunner([&](QDialog& d) {
            if (auto* e = qobject_cast<vsc::admin::ui::TForm_Uedt*>(&d)) {
                d.show();
                settle(d);
                if (connected) EXPECT_TRUE(e->GroupConn->isVisible());
                LayoutRun::eachPage(d, e->PagerUser, inspect);
                shown = true;
                d.hide();
            }
            return 2;
        });
        window.BtnEditClick();
        // Fails if no user editor came through the runner.
        EXPECT_TRUE(shown);
    }

    // Opens the first server's information from its menu and inspects it once filled.
    void inspectServerInformation(const Inspect& inspect) {
        // The window opens on its own; the poll picks up a visible TForm_SInf among the top-level
        // windows within 10 s, the last found if there are several.
        part->BtnSrvInfoClick();
        vsc::admin::ui::TForm_SInf* info = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* s = qobject_cast<vsc::admin::ui::TForm_SInf*>(w); s && s->isVisible()) info = s;
                return info != nullptr;
            },
            10000));
        settle(*info);
        inspect(*info, QString());
        // Closed, not deleted; stop deletes any left.
        info->close();
    }

    // The first server's address, set by start.
    QString ip;
    // Null until start finds the part.
    console::WallPart* wall = nullptr;
};

// The windows, as the menus open them.
inline QList<WindowCase> windowCases() {
    using namespace vsc::console;
    using namespace vsc::admin::ui;
    // Builds one case per password mode. With server set, the dialog is aimed at the first server
    // and its user comes from the srvr_user field of that server's record; otherwise mode becomes
    // the user. A null title keeps the dialog's own.
    const auto passDialog = [](const char* mode, bool server, bool pin, const char* title) {
        return [=](LayoutRun& r, const Inspect& inspect) {
            TForm_Pass dialog(r.main);
            if (server) {
                ClientDataSet& servers = dmvsc().CDSServerInfo;
                ASSERT_TRUE(servers.findKey({r.ip}));
                dialog.sIP = r.ip;
                dialog.onuser = servers.fieldByName(QStringLiteral("srvr_user")).asString();
                dialog.pin = pin;
            } else {
                dialog.onuser = QString::fromLatin1(mode);
            }
            if (title) dialog.setTitle(QString::fromUtf8(title));
            r.showModal(dialog, inspect);
        };
    };
    // The cases run in this order.
    return {
        {"MainWindow",
         [](LayoutRun& r, const Inspect& inspect) {
             // Nothing to open: the main window is inspected as start left it.
             settle(*r.main);
             inspect(*r.main, QString());
         }},
        {"Settings",
         [](LayoutRun& r, const Inspect& inspect) {
             TForm_Sets dialog(r.main);
             dialog.show();
             settle(dialog);
             // The settings dialog is inspected page by page.
             LayoutRun::eachPage(dialog, dialog.Pager, inspect);
             dialog.hide();
         }},
        {"ServerList",
         [](LayoutRun& r, const Inspect& inspect) {
             // The list window belongs to the part and outlives the case, so it is only hidden.
             TForm_List* list = r.part->Form_List;
             list->show();
             settle(*list);
             inspect(*list, QString());
             list->hide();
         }},
        {"ServerListEntry",
         [](LayoutRun& r, const Inspect& inspect) {
             // The server list data set is moved to its first record before the entry editor is
             // built over the list.
             dmvsc().CDSSvList.first();
             TForm_Ledt editor(r.part->Form_List->list(), r.part->Form_List);
             r.showModal(editor, inspect);
         }},
        {"PasswordNewProfile", passDialog(kPassModeNewProfile, false, false, nullptr)},
        {"PasswordProfile", passDialog("", false, false, "تغییر رمز عبور پروفایل")},
        {"PasswordIdleUnlock", passDialog(kPassModeIdle, false, false, "ورود رمز پروفایل")},
        {"PasswordServerUser", passDialog("", true, false, "تغییر رمز عبور در سرور")},
        {"PasswordServerPin", passDialog("", true, true, "تغییر رمز عبور در سرور")},
        {"Login",
         [](LayoutRun& r, const Inspect& inspect) {
             // The caller owns the login window, so it is deleted here.
             QWidget* login = r.main->part<ProfilePart>()->createLoginWindow(*r.main);
             login->show();
             settle(*login);
             inspect(*login, QString());
             login->hide();
             delete login;
         },
         false},
        {"MessageDialog",
         [](LayoutRun& r, const Inspect& inspect) {
             vsc::ui::TForm_Dlog dialog(r.main);
             // One dialog is prepared four times with different texts and arguments, each shown
             // under its own view name, so one case covers four layouts.
             dialog.prepare(messageText(&dmvsc().LocalDb, 12194, QString()).text, 2, 2, true);
             r.showModal(dialog, inspect, QStringLiteral("question"));
             dialog.prepare(
                 messageText(&dmvsc().LocalDb, 12200, QStringLiteral("\r\n127.0.0.1\r\nاتصال پذیرفته نشد")).text, 1,
                 1, true);
             r.showModal(dialog, inspect, QStringLiteral("warning"));
             // The login's two notices where no file of a profile can check its password,
             // with the file names and reasons an operator sees.
             const QString stem = QStringLiteral("/home/operator/vsc/__87f8771a8903d75e9b24f65cf02baf3c");
             const QString ini = vsc::IsolatedPath(stem + ".ini"), usr = vsc::IsolatedPath(stem + ".usr");
             dialog.prepare(PasswordFileUnreadText(
                                {QStringLiteral("پرونده %1 خوانده نشد: %2.").arg(ini, vsc::ReadErrorText(EACCES)),
                                 QStringLiteral("پرونده %1 آسیب دیده است.").arg(usr)}),
                            1, 1, true);
             r.showModal(dialog, inspect, QStringLiteral("profile-file-unread"));
             dialog.prepare(PasswordNotCheckedText({QStringLiteral("پرونده %1 آسیب دیده است.").arg(ini),
                                                    QStringLiteral("پرونده %1 وجود ندارد.").arg(usr)}),
                            1, 1, true);
             r.showModal(dialog, inspect, QStringLiteral("profile-password-not-checked"));
         }},
        {"Toast",
         [](LayoutRun& r, const Inspect& inspect) {
             // No show call here: the toast is settled right after DispalyMessage and closed with
             // closeToast.
             vsc::ui::TForm_Msgs toast(r.main);
             toast.setDatabase(&dmvsc().LocalDb);
             toast.DispalyMessage(12109, r.ip, QString(), vsc::kToastWarning);
             settle(toast);
             inspect(toast, QString());
             toast.closeToast();
         }},
        {"Users",
         [](LayoutRun& r, const Inspect& inspect) {
             // Shown before the wait, so the grid fills while the window is on screen.
             TForm_Usrs window(r.main->Form_Oics, r.ip, r.main);
             r.main->Form_Oics->SendUsersInfoMsg(r.ip);
             window.show();
             ASSERT_TRUE(QTest::qWaitFor([&] { return window.GridUsers->model()->rowCount() >= 4; }, 10000));
             settle(window);
             inspect(window, QString());
             window.hide();
         }},
        {"UserEditor",
         [](LayoutRun& r, const Inspect& inspect) {
             r.inspectUserEditor(r.ip, QStringLiteral("مدیر"), 4, inspect);
         }},
        {"Policy",
         [](LayoutRun& r, const Inspect& inspect) {
             // Called with false in this case and with true in ServerName; the window is found as
             // a child of the main window and awaited until its Complex page is enabled.
             r.part->BtnSrvPolicyClick(false);
             auto* window = r.main->findChild<TForm_Srvp*>();
             ASSERT_NE(window, nullptr);
             ASSERT_TRUE(QTest::qWaitFor(
                 [&] { return window->page(admin::PolicyPage::Complex)->isEnabled(); }, 10000));
             settle(*window);
             LayoutRun::eachPage(*window, window->PagerPolicy, inspect);
             window->close();
         }},
        {"ServerName",
         [](LayoutRun& r, const Inspect& inspect) {
             r.part->BtnSrvPolicyClick(true);
             auto* window = r.main->findChild<TForm_Srvp*>();
             ASSERT_NE(window, nullptr);
             settle(*window);
             inspect(*window, QString());
             window->close();
         }},
        {"CameraName",
         [](LayoutRun& r, const Inspect& inspect) {
             // Made on the heap with the main window as parent, which deletes it when the main
             // window is destroyed; it is only closed here.
             auto* window = new TForm_Srvp(r.main->Form_Oics, r.ip, r.main, TForm_Srvp::OpenFor::Name);
             window->setCamera(QStringLiteral("cam1"), QStringLiteral("درب ورودی"));
             window->show();
             // The camera name edit mode is entered after the window is shown.
             window->GoEditCamnMode();
             settle(*window);
             inspect(*window, QString());
             window->close();
         }},
        {"Cameras",
         [](LayoutRun& r, const Inspect& inspect) {
             TForm_Cams list(r.ip, r.main);
             list.edtCamIPChange();
             r.showModal(list, inspect);
         }},
        {"CameraEditor",
         [](LayoutRun& r, const Inspect& inspect) {
             TForm_Cams list(r.ip, r.main);
             list.edtCamIPChange();
             list.show();
             settle(list);
             // The first row is made current before the edit click; a null result fails the case.
             list.GridCams->setCurrentIndex(list.GridCams->model()->index(0, 0));
             TForm_Cedt* editor = list.BtnEditClick();
             ASSERT_NE(editor, nullptr);
             settle(*editor);
             inspect(*editor, QString());
             editor->close();
             list.hide();
         }},
        {"ServerInformation",
         [](LayoutRun& r, const Inspect& inspect) {
             r.inspectServerInformation(inspect);
         }},
        {"Reports",
         [](LayoutRun& r, const Inspect& inspect) {
             // One inspection per report, named "report0", "report1" and so on by index.
             TForm_Rpts reports(r.ip, r.main);
             reports.show();
             settle(reports);
             // Each report enables its own filters; the widest set first.
             for (int i = 0; i < reports.rdoReport->count(); ++i) {
                 reports.rdoReport->setItemIndex(i);
                 reports.rdoReportClick();
                 settle(reports);
                 inspect(reports, QStringLiteral("report%1").arg(i));
             }
             reports.hide();
         }},
        {"CsvViewer",
         [](LayoutRun& r, const Inspect& inspect) {
             mainState().clzone = -210;
             // The report folder may not exist yet; a generated report of 60 rows is written
             // there, which the title's count matches.
             QDir().mkpath(r.run.folder.reportDir());
             QFile f(r.run.folder.reportDir() + QStringLiteral("report.csv"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             ASSERT_TRUE(sim::WriteGeneratedReport(f, 60));
             f.close();
             TForm_Vcsv viewer(r.main);
             // The non-breaking spaces keep the title's words from being broken across lines.
             viewer.setTitle(QStringLiteral("سابقه\u00A0ورود\u00A0کاربران :: 60ردیف"));
             QString error;
             // The viewer's error text is added to the failure message.
             ASSERT_TRUE(viewer.OpenFile(f.fileName(), &error)) << error.toStdString();
             r.showModal(viewer, inspect);
         }},
        {"MessageLog",
         [](LayoutRun& r, const Inspect& inspect) {
             // Five rows are written straight into uts_mlog; the six binds follow the table's
             // column order, and the %1 in the minute takes 0 to 4 so each row's time differs.
             QSqlQuery q(dmvsc().ADConnection());
             q.prepare(QStringLiteral("insert into uts_mlog values (?, ?, ?, ?, ?, ?)"));
             for (int i = 0; i < 5; ++i) {
                 q.addBindValue(r.ip);
                 q.addBindValue(QStringLiteral("1403/05/12-10:2%1:00").arg(i));
                 q.addBindValue(12109);
                 q.addBindValue(2);
                 q.addBindValue(QStringLiteral("root"));
                 q.addBindValue(messageText(&dmvsc().LocalDb, 12109, QString()).text);
                 ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
             }
             vsc::ui::TForm_Logs viewer(dmvsc().ADConnection(), r.main);
             r.showModal(viewer, inspect);
         }},
        {"History",
         [](LayoutRun& r, const Inspect& inspect) {
             // A one-line log file with a CRLF ending is written to the log folder before the
             // history window opens over it.
             QFile f(r.main->log_Path + QStringLiteral("__zmsg.log"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("{\"cmd\":\"info\"}\r\n");
             f.close();
             TForm_Hist window(r.main->log_Path, [] { return QStringList{QStringLiteral("127.0.0.1 : login")}; },
                               r.main);
             r.showModal(window, inspect);
         }},
        {"PageEditor",
         [](LayoutRun& r, const Inspect& inspect) {
             // The page editor works on the wall, so the case cannot run without it.
             ASSERT_NE(r.wall, nullptr);
             TForm_Wedt editor(*r.wall, r.main);
             r.showModal(editor, inspect);
         }},
        {"CameraFinder",
         [](LayoutRun& r, const Inspect& inspect) {
             TForm_CamF finder(r.main);
             r.showModal(finder, inspect);
         }},
        {"Calendar",
         [](LayoutRun& r, const Inspect& inspect) {
             // The calendar opens from its action and is held by the main window, so it is hidden,
             // not destroyed.
             r.part->ActCalendarClick();
             QWidget* calendar = r.main->Form_Calendar;
             ASSERT_NE(calendar, nullptr);
             settle(*calendar);
             inspect(*calendar, QString());
             calendar->hide();
         }},
        {"LanguageEditor",
         [](LayoutRun& r, const Inspect& inspect) {
             // The language editor is inspected page by page.
             langedit::ui::TForm_Lang editor(dmvsc().LocalDb, r.main);
             editor.show();
             settle(editor);
             LayoutRun::eachPage(editor, editor.PagerLang, inspect);
             editor.hide();
         }},
        {"LanguagePicker",
         [](LayoutRun& r, const Inspect& inspect) {
             langedit::ui::TForm_LangSl picker(r.main);
             r.showModal(picker, inspect);
         }},
        {"ProfileBackup",
         [](LayoutRun& r, const Inspect& inspect) {
             const MainState& s = mainState();
             // The backup dialog is opened on the current profile.
             TForm_Copy dialog(s.logUSRi, s.folder.root(), nullptr, r.main);
             r.showModal(dialog, inspect);
         }},
        {"StreamAddress",
         [](LayoutRun& r, const Inspect& inspect) {
             TForm_Curl prompt(r.main);
             r.showModal(prompt, inspect);
         }},

        // Windows with an operator's data in them.
        {"SideListsAfterFontChange",
         [](LayoutRun& r, const Inspect& inspect) {
             // At kDefaultFontSize this matches MainWindow; at 14 it shows rows made at 10 after
             // the font changed.
             settle(*r.main);
             inspect(*r.main, QString());
         },
         true, kDefaultFontSize},
        {"PlayingCell",
         [](LayoutRun& r, const Inspect& inspect) {
             ASSERT_NE(r.wall, nullptr);
             r.playCell(QStringLiteral("cam2"));  // "پارکینگ": letters deep below the line
             settle(*r.main);
             inspect(*r.main, QString());
         }},
        {"MessageLogFilled",
         [](LayoutRun& r, const Inspect& inspect) {
             // Rows as the toasts write them: the login of each server with its
             // password's expiry, a refused and an ended connection.
             struct Toast {
                 int code;
                 const char* src;
                 const char* extra;
             };
             // Each row is written as a toast writes it, 67 s after the one before: 10:20:00,
             // 10:21:07, 10:22:14, 10:23:21, 10:24:28.
             const Toast toasts[] = {
                 {12122, "127.0.0.1", "\r\n127.0.0.1\r\n Expiry:1408/10/11-20:30:00"},
                 {12122, "127.0.0.2", "\r\n127.0.0.2\r\n Expiry:1404/01/15-08:00:00"},
                 {12122, "127.0.0.3", "\r\n127.0.0.3\r\n Expiry:1403/12/29-23:59:59"},
                 {12200, "127.0.0.2", "\r\n127.0.0.2\r\nاتصال پذیرفته نشد"},
                 {12200, "127.0.0.3#2", "\r\n127.0.0.3"},
             };
             QDateTime at(QDate(2024, 8, 2), QTime(10, 20));
             for (const Toast& t : toasts) {
                 const QString text =
                     messageText(&dmvsc().LocalDb, t.code, QString::fromUtf8(t.extra)).text;
                 const MessageLogWrite w = writeToastLog(dmvsc().LocalDb, QString::fromUtf8(t.src), t.code, text,
                                                         at, -210, QStringLiteral("root"));
                 // Each write must report Written, else the case stops with its error.
                 ASSERT_EQ(w.status, MessageLogWrite::Written) << w.error.toStdString();
                 at = at.addSecs(67);
             }
             vsc::ui::TForm_Logs viewer(dmvsc().ADConnection(), r.main);
             r.showModal(viewer, inspect);
         }},
        {"ProfileBackupOfAProfile",
         [](LayoutRun& r, const Inspect& inspect) {
             // A profile's six files beside the program.
             const QString root = mainState().folder.root();
             // The stem is "__" followed by the hex MD5 of the profile name, 32 characters; the
             // six empty files are closed as each QFile leaves scope.
             const QString stem =
                 QStringLiteral("__") +
                 QString::fromLatin1(QCryptographicHash::hash("operator", QCryptographicHash::Md5).toHex());
             for (const char* ext : {".ini", ".usr", ".pgs", ".pnl", ".tur", ".old"}) {
                 QFile f(QDir(root).filePath(stem + QString::fromLatin1(ext)));
                 ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             }
             // The dialog is given the profile's path without an extension.
             TForm_Copy dialog(QDir(root).filePath(stem), root, nullptr, r.main);
             // The case's inspect is wrapped with an extra check that runs while the dialog is
             // shown.
             r.showModal(dialog, [&](QWidget& w, const QString& view) {
                 inspect(w, view);
                 // Every file in view, none scrolled away below the others.
                 const QListWidget* list = dialog.FileListBoxCopy;
                 for (int i = 0; i < list->count(); ++i)
                     EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(i))))
                         << list->item(i)->text().toStdString();
             });
             // One list entry per file created above.
             EXPECT_EQ(dialog.FileListBoxCopy->count(), 6);
         }},
        {"ServerInformationLongHostName",
         [](LayoutRun& r, const Inspect& inspect) {
             // The simulated server's host name is changed before the window opens, so the
             // information it sends carries the long name.
             r.host.server(0)->spec().hostname = QStringLiteral("recorder07.central.example.org");
             r.inspectServerInformation(inspect);
         }},
        {"UserEditorOwnAccount",
         [](LayoutRun& r, const Inspect& inspect) {
             // The administrator's own account on the second server: connected, so its
             // connection shows.
             r.inspectUserEditor(r.host.server(1)->address(), QStringLiteral("admin1"), 3, inspect, true);
         }},
        {"ReportsDatePicker",
         [](LayoutRun& r, const Inspect& inspect) {
             // whenModalOf intercepts the calendar pickDate opens modally; rejecting it lets
             // pickDate return, and shown checks it came.
             TForm_Rpts reports(r.ip, r.main);
             reports.show();
             settle(reports);
             bool shown = false;
             whenModalOf<vsc::ui::TForm_Calendar>([&](vsc::ui::TForm_Calendar& calendar) {
                 settle(calendar);
                 inspect(calendar, QString());
                 shown = true;
                 calendar.reject();
             });
             reports.pickDate(reports.edtDate1);
             EXPECT_TRUE(shown);
             reports.hide();
         }},
    };
}

// Every window at both sizes (the login at its own).
inline QList<LayoutCase> layoutCases() {
    // Example: Settings gives Settings at 10 and at 14; Login gives only Login at 10.
    QList<LayoutCase> out;
    for (const WindowCase& w : windowCases()) {
        out.append({w, kDefaultFontSize});
        if (w.followsFontSize) out.append({w, kLargestFontSize});
    }
    return out;
}

}  // namespace vsc::test
