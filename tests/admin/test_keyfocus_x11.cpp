// Keys as a keyboard gives them (XTest) on a display without a window manager, the
// pointer away from every window of the console (so X gives the keys to nobody by
// pointer position): a window that opens takes the keys, and when it closes the window
// under it takes them back, with no click anywhere.

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

#include "admin/ui/tform_cams.h"
#include "admin/ui/tform_cedt.h"
#include "admin/ui/tform_sinf.h"
#include "console/ui/idlepart.h"
#include "console/ui/tform_pass.h"
#include "foundation/platform/windowmanager.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/calendar/tform_calendar.h"
#include "foundation/ui/messagewindows.h"
#include "tests/admin/windowsfixture.h"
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
        ASSERT_TRUE(xdotool({"mousemove", "1595", "995"}));
        ASSERT_FALSE(main->frameGeometry().contains(QPoint(1595, 995)));
    }

    // Waits until the X server gives the keys to w's window.
    static bool focusedOn(const QWidget* w) {
        return QTest::qWaitFor([w] { return hasXInputFocus(w); }, 5000);
    }
};

TEST_F(KeyFocusX11, TheCalendarTakesTheKeysEscClosesItAndTheMainWindowTakesThemBack) {
    part->ActCalendarClick();
    ui::TForm_Calendar* calendar = main->Form_Calendar;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar));
    EXPECT_TRUE(focusedOn(calendar));
    // Skinned with the main window's theme, over the main window.
    QTest::qWait(100);
    EXPECT_TRUE(calendar->grab().save(artifactsDir() + "/calendar-from-main-menu.png"));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(QTest::qWaitFor([calendar] { return !calendar->isVisible(); }, 3000));
    EXPECT_TRUE(focusedOn(main));
}

TEST_F(KeyFocusX11, TheServerInformationTakesTheKeysAndEscClosesIt) {
    startServers({simServer("127.0.0.1", "سرور مرکزی")});
    ASSERT_TRUE(connectServer(0, "root", "pw"));
    part->BtnSrvInfoClick();
    ASSERT_TRUE(QTest::qWaitFor([] { return infoWindows().size() == 1; }, 10000));
    admin::ui::TForm_SInf* info = infoWindows().first();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(info));
    EXPECT_TRUE(focusedOn(info));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(QTest::qWaitFor([] { return infoWindows().isEmpty(); }, 3000));
    EXPECT_TRUE(focusedOn(main));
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
        EXPECT_TRUE(focusedOn(list));
        list->GridCams->selectRow(0);
        ASSERT_TRUE(clickAt(list->BtnEdit));
        ASSERT_TRUE(xdotool({"mousemove", "1595", "995"}));  // the pointer decides nothing
        QPointer<admin::ui::TForm_Cedt> editor = list->findChild<admin::ui::TForm_Cedt*>();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
        EXPECT_TRUE(focusedOn(editor));
        // What is typed lands in the editor's box, not in the list's search.
        editor->edtDisplayName->setFocus();
        const QString before = editor->edtDisplayName->text();
        ASSERT_TRUE(xdotool({"type", "x2"}));
        EXPECT_EQ(editor->edtDisplayName->text(), before + "x2");
        EXPECT_TRUE(list->edtCamIP->text().isEmpty());

        // A question asked from the editor (the message dialog belongs to the main
        // window): once it is answered the keys are back on the editor, not on the list.
        ui::TForm_Dlog question(main);
        QTimer::singleShot(0, [&] {
            if (QTest::qWaitForWindowExposed(&question) && focusedOn(&question)) xdotool({"key", "Escape"});
            if (question.isVisible()) question.reject();
        });
        EXPECT_EQ(question.PrsDlg(QStringLiteral("تغییرات ذخیره شود؟"), 2, 2), 2);
        EXPECT_TRUE(focusedOn(editor));

        ASSERT_TRUE(xdotool({"key", "Escape"}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !editor; }, 3000));
        EXPECT_TRUE(list->isVisible());
        EXPECT_TRUE(focusedOn(list));
        reached = true;
        ASSERT_TRUE(xdotool({"key", "Escape"}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, 3000));
    });
    part->BtnSrvCamsClick();  // the list runs modally until it closes
    EXPECT_TRUE(reached);
    EXPECT_TRUE(focusedOn(main));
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
        EXPECT_TRUE(focusedOn(main)) << key;
    }
    EXPECT_TRUE(idle->lock().locked());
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
