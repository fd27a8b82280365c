// Keys as a keyboard gives them (XTest) on a display without a window manager, the
// pointer away from every window of the console (so X gives the keys to nobody by
// pointer position): a window that opens takes the keys, and when it closes the window
// under it takes them back, with no click anywhere.

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>

#include "admin/ui/tform_cams.h"
#include "admin/ui/tform_cedt.h"
#include "admin/ui/tform_clip.h"
#include "admin/ui/tform_sinf.h"
#include "admin/ui/tform_srvp.h"
#include "admin/ui/tform_uedt.h"
#include "admin/ui/tform_usrs.h"
#include "admin/ui/tform_vcsv.h"
#include "console/ui/idlepart.h"
#include "console/ui/tform_pass.h"
#include "foundation/text/textcodec.h"
#include "foundation/ui/lists.h"
#include "foundation/ui/pager.h"
#include "langedit/ui/tform_lang.h"
#include "foundation/platform/windowmanager.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/calendar/tform_calendar.h"
#include "foundation/ui/messagewindows.h"
#include "tests/admin/windowsfixture.h"
#include "tests/support/modalsteps.h"
#include "tests/support/requestframes.h"
#include "tests/support/xinput.h"

using namespace vsc;
using namespace vsc::test;

namespace {

class KeyFocusX11 : public WindowsFixture {
protected:
    void addParts(console::MainWindowOptions& options) override {
        WindowsFixture::addParts(options);
        options.parts.push_back(std::make_unique<console::IdlePart>());
    }
    void SetUp() override {
        if (!haveX11()) GTEST_SKIP() << "no X display";
        if (!haveXInputTools()) GTEST_SKIP() << "xdotool or xwininfo missing";
        WindowsFixture::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        ASSERT_TRUE(QTest::qWaitFor([this] { return hasXInputFocus(main); }, 5000));
        // The pointer in a corner of the screen that no window of the console covers.
        ASSERT_TRUE(parkPointerOff(main));
    }

    // Presses key (Tab) until target has the focus in w, at most max times; the names of
    // the controls the focus went through.
    static QStringList tabTo(QWidget& w, const QWidget* target, const char* key = "Tab", int max = 16) {
        QStringList visited;
        for (int i = 0; i < max && w.focusWidget() != target; ++i) {
            if (!xdotool({"key", key})) break;
            visited << (w.focusWidget() ? w.focusWidget()->objectName() : QStringLiteral("-"));
        }
        return visited;
    }

    // The requests server n received with this "cmd" and "action".
    QList<QJsonObject> requests(int n, const QString& cmd, const QString& action = QString()) {
        return requestsIn(host.framesOf(n), cmd, action);
    }
    // The code of the last question asked (0 when none was).
    int lastQuestion() const {
        const auto d = run.messages.dialogs();
        return d.isEmpty() ? 0 : d.last().code;
    }
    static QJsonObject contentOf(const QJsonObject& request) {
        return QJsonDocument::fromJson(UnpackContent(request.value("content").toString().toLatin1())).object();
    }
};

TEST_F(KeyFocusX11, TheCalendarTakesTheKeysEscClosesItAndTheMainWindowTakesThemBack) {
    part->ActCalendarClick();
    ui::TForm_Calendar* calendar = main->Form_Calendar;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar));
    EXPECT_TRUE(waitForXInputFocus(calendar));
    // Skinned with the main window's theme, over the main window.
    QTest::qWait(100);
    EXPECT_TRUE(calendar->grab().save(artifactsDir() + "/calendar-from-main-menu.png"));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(QTest::qWaitFor([calendar] { return !calendar->isVisible(); }, 3000));
    EXPECT_TRUE(waitForXInputFocus(main));
}

TEST_F(KeyFocusX11, TheServerInformationTakesTheKeysAndEscClosesIt) {
    startServers({simServer("127.0.0.1", "سرور مرکزی")});
    ASSERT_TRUE(connectServer(0, "root", "pw"));
    part->BtnSrvInfoClick();
    ASSERT_TRUE(QTest::qWaitFor([] { return infoWindows().size() == 1; }, 10000));
    admin::ui::TForm_SInf* info = infoWindows().first();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(info));
    EXPECT_TRUE(waitForXInputFocus(info));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(QTest::qWaitFor([] { return infoWindows().isEmpty(); }, 3000));
    EXPECT_TRUE(waitForXInputFocus(main));
}

// Server menu › cameras › edit: the editor opens beside the modal list (it is not
// modal itself) and takes the keys; Esc closes the editor alone and the list has the
// keys again; a second Esc closes the list.
TEST_F(KeyFocusX11, TheCameraEditorOverItsModalListTakesTheKeysAndEscClosesOnlyIt) {
    startServers({simServer("127.0.0.1", "سرور مرکزی")});
    ASSERT_TRUE(connectServer(0, "root", "pw"));
    bool reached = false;
    QTimer::singleShot(0, [&] {
        QPointer<admin::ui::TForm_Cams> list = qobject_cast<admin::ui::TForm_Cams*>(QApplication::activeModalWidget());
        ASSERT_NE(list, nullptr);
        const auto closeList = qScopeGuard([&] {
            if (list && list->isVisible()) list->reject();
        });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
        EXPECT_TRUE(waitForXInputFocus(list));
        list->GridCams->selectRow(0);
        ASSERT_TRUE(clickAt(list->BtnEdit));
        ASSERT_TRUE(parkPointerOff(nullptr));  // the pointer decides nothing
        QPointer<admin::ui::TForm_Cedt> editor = list->findChild<admin::ui::TForm_Cedt*>();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
        EXPECT_TRUE(waitForXInputFocus(editor));
        // What is typed lands in the editor's box (the description, where the keys start
        // with its text selected), not in the list's search.
        ASSERT_EQ(editor->focusWidget(), editor->edtDisplayName);
        ASSERT_TRUE(xdotool({"type", "x2"}));
        EXPECT_EQ(editor->edtDisplayName->text(), "x2");
        EXPECT_TRUE(list->edtCamIP->text().isEmpty());

        // A question asked from the editor (the message dialog belongs to the main
        // window): once it is answered the keys are back on the editor, not on the list.
        ui::TForm_Dlog question(main);
        QTimer::singleShot(0, [&] {
            if (QTest::qWaitForWindowExposed(&question) && waitForXInputFocus(&question)) xdotool({"key", "Escape"});
            if (question.isVisible()) question.reject();
        });
        EXPECT_EQ(question.PrsDlg(QStringLiteral("تغییرات ذخیره شود؟"), 2, 2), 2);
        EXPECT_TRUE(waitForXInputFocus(editor));

        ASSERT_TRUE(xdotool({"key", "Escape"}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !editor; }, 3000));
        EXPECT_TRUE(list->isVisible());
        EXPECT_TRUE(waitForXInputFocus(list));
        reached = true;
        ASSERT_TRUE(xdotool({"key", "Escape"}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, 3000));
    });
    part->BtnSrvCamsClick();  // the list runs modally until it closes
    EXPECT_TRUE(reached);
    EXPECT_TRUE(waitForXInputFocus(main));
}

// The camera editor by keys alone: the keys start in its first box that takes typing
// (the description of a camera opened for editing, the address of a new one), Tab
// leads to Save and Return saves; for a new camera Tab leads on to × and Return
// leaves it with nothing sent.
TEST_F(KeyFocusX11, TheCameraEditorIsSavedAndLeftByKeys) {
    startServers({simServer("127.0.0.1", "سرور مرکزی")});
    ASSERT_TRUE(connectServer(0, "root", "pw"));
    ClientDataSet& cams = run.data->CDSCamsInfo;
    ASSERT_TRUE(QTest::qWaitFor([&] { return cams.findKey({"127.0.0.1", "cam1"}); }, 10000));
    int rowsBeforeNew = -1, rowsAfterNew = -2;
    QString startedIn, newStartedIn;
    QStringList toSave, toClose;
    bool saved = false, left = false;
    whenModalOf<admin::ui::TForm_Cams>([&](admin::ui::TForm_Cams& list) {
        const auto closeList = qScopeGuard([&] {
            if (list.isVisible()) list.reject();
        });
        ASSERT_TRUE(waitForXInputFocus(&list));
        list.GridCams->selectRow(0);
        ASSERT_TRUE(clickAt(list.BtnEdit));
        ASSERT_TRUE(parkPointerOff(nullptr));  // the pointer decides nothing
        QPointer<admin::ui::TForm_Cedt> editor = list.findChild<admin::ui::TForm_Cedt*>();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(waitForXInputFocus(editor));
        startedIn = editor->focusWidget() ? editor->focusWidget()->objectName() : QString();
        // The description typed over, the URL path and number (starred) filled in.
        ASSERT_TRUE(xdotool({"type", "Gate 7"}));
        ASSERT_TRUE(xdotool({"key", "Tab"}));
        ASSERT_EQ(editor->focusWidget(), editor->edtUrlPath);
        ASSERT_TRUE(xdotool({"type", "/live"}));
        toSave = tabTo(*editor, editor->edtUrlCamNo);
        ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
        ASSERT_TRUE(xdotool({"type", "2"}));
        toSave += tabTo(*editor, editor->BtnSave);
        ASSERT_EQ(editor->focusWidget(), editor->BtnSave) << toSave.join(' ').toStdString();
        EXPECT_TRUE(editor->grab().save(artifactsDir() + "/camera-editor-save-has-the-keys.png"));
        run.messages.answer(kAnswerYes);  // 12204: store the changed camera
        ASSERT_TRUE(xdotool({"key", "Return"}));
        saved = QTest::qWaitFor([&] { return !editor; }, 3000);
        EXPECT_TRUE(waitForXInputFocus(&list));

        rowsBeforeNew = cams.recordCount();
        ASSERT_TRUE(clickAt(list.BtnAdd));
        ASSERT_TRUE(parkPointerOff(nullptr));
        editor = list.findChild<admin::ui::TForm_Cedt*>();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(waitForXInputFocus(editor));
        newStartedIn = editor->focusWidget() ? editor->focusWidget()->objectName() : QString();
        toClose = tabTo(*editor, editor->closeButton(), "Tab", 24);
        ASSERT_EQ(editor->focusWidget(), editor->closeButton()) << toClose.join(' ').toStdString();
        ASSERT_TRUE(xdotool({"key", "Return"}));
        left = QTest::qWaitFor([&] { return !editor; }, 3000);
        rowsAfterNew = cams.recordCount();
        EXPECT_TRUE(waitForXInputFocus(&list));
    });
    part->BtnSrvCamsClick();  // the list runs modally until it closes
    EXPECT_EQ(startedIn.toStdString(), "edtDisplayName");
    // (The camera type's checked button, between the number and Save, has no name.)
    EXPECT_EQ(toSave.join(' ').toStdString(), "edtUsername edtPassword edtUrlCamNo  BtnSave");
    EXPECT_TRUE(saved);
    EXPECT_EQ(lastQuestion(), 12204);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !requests(0, "cameraModify").isEmpty(); }, 10000));
    EXPECT_EQ(requests(0, "cameraModify").last().value("on").toString(), "cam1");
    const QJsonObject camera = contentOf(requests(0, "cameraModify").last());
    EXPECT_EQ(camera.value("displayName").toString(), "Gate 7");
    EXPECT_EQ(camera.value("urlPath").toString(), "/live");
    EXPECT_EQ(camera.value("urlCamNo").toString(), "2");

    EXPECT_EQ(newStartedIn.toStdString(), "edtAddress");
    EXPECT_EQ(toClose.join(' ').toStdString(),
              "edtShortName edtDisplayName edtUrlPath edtUsername edtPassword edtUrlCamNo  BtnSave BtnClose");
    EXPECT_TRUE(left);
    EXPECT_EQ(rowsAfterNew, rowsBeforeNew);  // the new camera's row went with the editor
    EXPECT_TRUE(requests(0, "cameraAdd").isEmpty());
    EXPECT_TRUE(waitForXInputFocus(main));
}

TEST_F(KeyFocusX11, AToastThatComesAndGoesLeavesTheKeysWhereTheyAre) {
    ui::TForm_Msgs toast(main);
    toast.DispalyMessage(12195, QString(), QString(), 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&toast));
    QTest::qWait(200);
    EXPECT_TRUE(hasXInputFocus(main));
    toast.hide();
    QTest::qWait(200);
    EXPECT_TRUE(hasXInputFocus(main));
}

TEST_F(KeyFocusX11, WhileLockedEveryKeyOpensTheUnlockDialogAgain) {
    mainState().lgnPASS = QStringLiteral("Secret-1");
    mainState().defPass = QStringLiteral("@CoralDusk");
    auto* idle = main->part<console::IdlePart>();
    // Each unlock dialog is answered with a wrong password (it closes, the lock stays).
    int dialogs = 0;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* d = qobject_cast<console::TForm_Pass*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        ++dialogs;
        d->EditCPass->setText(QStringLiteral("wrong"));
        d->BtnPassClick();
        if (d->isVisible()) d->reject();
    });
    watch.start();
    idle->BtnGoIdleClick();
    ASSERT_TRUE(idle->lock().locked());
    for (const char* key : {"space", "Return", "a"}) {
        const int before = dialogs;
        ASSERT_TRUE(xdotool({"key", key}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs == before + 1; }, 3000)) << key;
        EXPECT_TRUE(waitForXInputFocus(main)) << key;
    }
    EXPECT_TRUE(idle->lock().locked());
}

// The windows that Esc does not close are worked and left by keys alone: Tab reaches
// their buttons and their close button, Return or Space presses the one that has the
// focus, Ctrl+Tab turns their pages.

// Server menu › users, a user opened: Ctrl+Tab turns the editor's pages, Tab leads from
// the display name to ✓, Return saves; opened again for a new user, Tab leads on to ×
// (Shift+Tab from the user name too) and Space leaves it with nothing sent.
TEST_F(KeyFocusX11, TheUserEditorIsSavedAndLeftByKeys) {
    startServers({simServer("127.0.0.1", "سرور مرکزی")});
    ASSERT_TRUE(connectServer(0, "root", "pw"));
    bool reached = false;
    whenModalOf<admin::ui::TForm_Usrs>([&](admin::ui::TForm_Usrs& list) {
        const auto closeList = qScopeGuard([&] {
            if (list.isVisible()) list.reject();
        });
        ASSERT_TRUE(waitForXInputFocus(&list));
        ClientDataSet& users = run.data->CDSUsersInfo;
        // The edit button acts on the current row.
        ASSERT_TRUE(QTest::qWaitFor([&] { return users.findKey({"127.0.0.1", "viewer"}); }, 10000));

        QStringList pages, toSave;
        whenModalOf<admin::ui::TForm_Uedt>([&](admin::ui::TForm_Uedt& e) {
            const auto closeEditor = qScopeGuard([&] {
                if (e.isVisible()) e.QDialog::done(2);
            });
            ASSERT_TRUE(parkPointerOff(nullptr));
            ASSERT_TRUE(waitForXInputFocus(&e));
            for (const char* key : {"ctrl+Tab", "ctrl+Tab", "ctrl+shift+Tab", "ctrl+shift+Tab"}) {
                ASSERT_TRUE(xdotool({"key", key}));
                pages << e.PagerUser->activePage()->objectName();
            }
            EXPECT_FALSE(e.BtnSave->isEnabled());  // back from the rights page
            const QStringList toDisplay = tabTo(e, e.EditDisplay);
            ASSERT_EQ(e.focusWidget(), e.EditDisplay) << toDisplay.join(' ').toStdString();
            ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
            ASSERT_TRUE(xdotool({"type", "Watcher 2"}));
            toSave = tabTo(e, e.BtnSave);
            ASSERT_EQ(e.focusWidget(), e.BtnSave);
            EXPECT_TRUE(e.grab().save(artifactsDir() + "/user-editor-save-has-the-keys.png"));
            run.messages.answer(kAnswerYes);  // 12129: change the user
            ASSERT_TRUE(xdotool({"key", "Return"}));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !e.isVisible(); }, 3000));
        });
        ASSERT_TRUE(clickAt(list.BtnEdit));
        EXPECT_EQ(pages.join(' ').toStdString(), "PageSettings PageCams PageSettings PageUser");
        EXPECT_EQ(toSave.join(' ').toStdString(), "ChkAdmin BtnSave");
        EXPECT_EQ(lastQuestion(), 12129);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !requests(0, "userModify").isEmpty(); }, 10000));
        EXPECT_EQ(requests(0, "userModify").last().value("on").toString(), "viewer");
        EXPECT_EQ(contentOf(requests(0, "userModify").last()).value("displayName").toString(), "Watcher 2");
        EXPECT_TRUE(waitForXInputFocus(&list));

        QStringList toClose;
        whenModalOf<admin::ui::TForm_Uedt>([&](admin::ui::TForm_Uedt& e) {
            const auto closeEditor = qScopeGuard([&] {
                if (e.isVisible()) e.QDialog::done(2);
            });
            ASSERT_TRUE(waitForXInputFocus(&e));
            ASSERT_EQ(e.focusWidget(), e.EditUser);
            ASSERT_TRUE(xdotool({"type", "guest"}));
            toClose = tabTo(e, e.closeButton());
            // Round to the user name, which hands the keys on to the display name, but not
            // when they go back to ×.
            ASSERT_TRUE(xdotool({"key", "Tab"}));
            ASSERT_EQ(e.focusWidget(), e.EditUser);
            ASSERT_TRUE(xdotool({"key", "shift+Tab"}));
            ASSERT_EQ(e.focusWidget(), e.closeButton());
            // The button that has the keys is framed.
            EXPECT_TRUE(e.grab().save(artifactsDir() + "/user-editor-close-has-the-keys.png"));
            ASSERT_TRUE(xdotool({"key", "space"}));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !e.isVisible(); }, 3000));
        });
        ASSERT_TRUE(xdotool({"key", "ctrl+Insert"}));
        EXPECT_EQ(toClose.join(' ').toStdString(), "EditDisplay ChkAdmin BtnSave BtnClose");
        EXPECT_FALSE(users.findKey({"127.0.0.1", "guest"}));
        EXPECT_TRUE(requests(0, "userAdd").isEmpty());
        EXPECT_TRUE(waitForXInputFocus(&list));
        reached = true;
    });
    part->BtnSrvUsersClick();  // the list runs modally until it closes
    EXPECT_TRUE(reached);
    EXPECT_TRUE(waitForXInputFocus(main));
}

// The policy window: Ctrl+Tab turns its pages (round the end), Tab leads through the
// page and the buttons to × and Space closes it. Its camera-name mode: Return in the name box does nothing, Tab
// leads to Save and Return saves; Ctrl+Tab finds no other page there.
TEST_F(KeyFocusX11, ThePolicyWindowAndItsCameraNameModeAreWorkedByKeys) {
    startServers({simServer("127.0.0.1", "سرور مرکزی")});
    ASSERT_TRUE(connectServer(0, "root", "pw"));
    part->BtnSrvPolicyClick(false);
    QPointer<admin::ui::TForm_Srvp> w = main->findChild<admin::ui::TForm_Srvp*>();
    ASSERT_NE(w, nullptr);
    const auto closeWindow = qScopeGuard([&] {
        if (w) w->close();
    });
    ASSERT_TRUE(waitForXInputFocus(w));
    // Each page asks the server again and works once its reply is in.
    const auto filled = [&] {
        return QTest::qWaitFor([&] { return w->PagerPolicy->activePage()->isEnabled(); }, 10000);
    };
    ASSERT_TRUE(filled());
    QList<admin::PolicyPage> pages;
    for (const char* key : {"ctrl+Tab", "ctrl+shift+Tab", "ctrl+shift+Tab"}) {
        ASSERT_TRUE(xdotool({"key", key}));
        pages << w->activePage();
        ASSERT_TRUE(filled());
    }
    EXPECT_EQ(pages, (QList<admin::PolicyPage>{admin::PolicyPage::BanLimit, admin::PolicyPage::Complex,
                                               admin::PolicyPage::FailedLog}));  // round the end
    // Once round the page and the buttons (the failed logins' page has no Save).
    const QStringList first = tabTo(*w, w->closeButton(), "Tab", 30);
    ASSERT_EQ(w->focusWidget(), w->closeButton()) << first.join(' ').toStdString();
    ASSERT_TRUE(xdotool({"key", "Tab"}));
    QStringList round{w->focusWidget()->objectName()};
    round += tabTo(*w, w->closeButton());
    EXPECT_EQ(round.join(' ').toStdString(), "GridFailed BtnRefresh BtnUnblock BtnClose");
    ASSERT_TRUE(xdotool({"key", "space"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w; }, 3000));
    EXPECT_TRUE(waitForXInputFocus(main));

    part->ListBoxCameras->setCurrentRow(part->ListBoxCameras->findCaption("cam1"));
    mainState().selectedCamName = "cam1";
    part->BtnCamNameClick();
    w = main->findChild<admin::ui::TForm_Srvp*>();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitForXInputFocus(w));
    ASSERT_EQ(w->focusWidget(), w->EditCamName);
    const qsizetype questions = run.messages.dialogs().size();
    ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(xdotool({"type", "Gate-2"}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(xdotool({"key", "ctrl+Tab"}));
    QTest::qWait(200);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->activePage(), admin::PolicyPage::CmName);
    EXPECT_EQ(run.messages.dialogs().size(), questions);
    EXPECT_EQ(tabTo(*w, w->BtnSave).join(' ').toStdString(), "BtnSave");
    run.messages.answer(kAnswerYes);  // 12167: save
    ASSERT_TRUE(xdotool({"key", "Return"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w; }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !requests(0, "cameraInfo", "update").isEmpty(); }, 10000));
    const QJsonObject named = contentOf(requests(0, "cameraInfo", "update").last());
    EXPECT_EQ(named.value("shortName").toString(), "cam1");
    EXPECT_EQ(named.value("displayName").toString(), "Gate-2");
    EXPECT_EQ(lastQuestion(), 12167);
    EXPECT_TRUE(waitForXInputFocus(main));
}

// The camera finder, the CSV viewer, the language editor and the clip list: Esc leaves
// each open; Tab leads from where the keys start to × and Space, Return or the keypad's
// Enter closes it.
TEST_F(KeyFocusX11, TheWindowsThatKeepEscAreLeftByTabAndSpace) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString csv = dir.filePath("report.csv");
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("username,address,time\r\nviewer,10.0.0.9,20160320-070000\r\n");
    }
    mainState().lgnUSER = QStringLiteral("root");  // the language editor shows its pages to root
    struct Row {
        const char* window;
        std::function<void()> open;  // runs the window modally
        const char* startsIn;
        const char* toClose;
        const char* closeKey;
    };
    const Row rows[] = {
        {"camera finder", [&] { part->BtnCamFindClick(); }, "EditSearch", "TreeCams BtnClose", "space"},
        {"CSV viewer",
         [&] {
             admin::ui::TForm_Vcsv viewer(main);
             QString error;
             ASSERT_TRUE(viewer.OpenFile(csv, &error)) << error.toStdString();
             viewer.exec();
         },
         "GridCsv", "BtnPersianDate BtnExcel BtnClose", "Return"},
        {"language editor", [&] { langedit::ui::runLanguageEditor(main); }, "DBPGridErrors",
         "BtnIns BtnPrint BtnClose", "space"},
        {"clip list",
         [&] {
             admin::ui::TForm_Clip clips(QStringLiteral("127.0.0.1"), main);
             clips.exec();
         },
         "MemoClips", "BtnClose", "KP_Enter"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.window);
        QString startedIn;
        QStringList toClose;
        bool keptEsc = false, closed = false;
        whenModalOf<ui::SecondaryWindow>([&](ui::SecondaryWindow& w) {
            const auto closeWindow = qScopeGuard([&] {
                if (w.isVisible()) w.QDialog::done(2);
            });
            ASSERT_TRUE(waitForXInputFocus(&w));
            startedIn = w.focusWidget() ? w.focusWidget()->objectName() : QString();
            ASSERT_TRUE(xdotool({"key", "Escape"}));
            QTest::qWait(200);
            keptEsc = w.isVisible();
            toClose = tabTo(w, w.closeButton());
            ASSERT_TRUE(xdotool({"key", row.closeKey}));
            closed = QTest::qWaitFor([&] { return !w.isVisible(); }, 3000);
        });
        row.open();
        EXPECT_EQ(startedIn.toStdString(), row.startsIn);
        EXPECT_TRUE(keptEsc);
        EXPECT_EQ(toClose.join(' ').toStdString(), row.toClose);
        EXPECT_TRUE(closed);
        EXPECT_TRUE(waitForXInputFocus(main));
    }
}

// A window manager announces itself on the root window; the keeper then leaves the
// focus to it.
TEST(WindowManagerCheck, TheRootWindowsAnnouncementOfALiveManagerCounts) {
    VSC_REQUIRE_X11();
    EXPECT_FALSE(WindowManagerRunning());  // the bare server of this test
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_intern_atom_reply_t* a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 24, "_NET_SUPPORTING_WM_CHECK"), nullptr);
    ASSERT_NE(a, nullptr);
    const xcb_atom_t check = a->atom;
    std::free(a);
    const auto announce = [&](xcb_window_t on, xcb_window_t manager) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, on, check, XCB_ATOM_WINDOW, 32, 1, &manager);
        xcb_flush(c);
    };
    QWidget manager;
    const auto id = static_cast<xcb_window_t>(manager.winId());
    announce(root, id);
    EXPECT_FALSE(WindowManagerRunning());  // the window named does not name itself
    announce(id, id);
    EXPECT_TRUE(WindowManagerRunning());
    xcb_delete_property(c, root, check);
    xcb_flush(c);
    EXPECT_FALSE(WindowManagerRunning());
}

}  // namespace
