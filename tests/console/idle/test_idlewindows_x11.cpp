// The idle lock holds every window of the console, not only the main window: on a
// display without a window manager, with keys and clicks as a keyboard and a pointer
// give them (XTest), the server list, an administration window, a window with
// shortcuts, a pop-up menu and an undocked page with its players take no input while
// locked; a key in any of them opens the unlock dialog and does nothing else; after
// the unlock each window is as it was and works again.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>

#include "console/ui/idlepart.h"
#include "console/ui/pagedocking.h"
#include "console/ui/tform_ledt.h"
#include "console/ui/tform_list.h"
#include "console/ui/tform_pass.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/messagewindows.h"
#include "foundation/ui/secondarywindow.h"
#include "foundation/platform/windowmanager.h"
#include "tests/admin/windowsfixture.h"
#include "tests/console/wall/realplayersfixture.h"
#include "tests/support/xinput.h"

using namespace vsc;
using namespace vsc::test;
using vsc::console::IdlePart;
using vsc::console::TForm_Main;

namespace {

const QString kProfilePassword = QStringLiteral("Secret-1");

// Answers the unlock dialogs as they open and closes the server editors, counting both.
class DialogWatch {
public:
    DialogWatch() {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start();
    }
    int unlockDialogs = 0;
    int serverEditors = 0;
    QStringList answers;  // typed into the next unlock dialogs; none left: closed unanswered
    std::function<void(console::TForm_Pass&)> onUnlockDialog;  // runs before the answer

private:
    void look() {
        m_timer.stop();  // an observer that waits must not see the same dialog again
        const auto again = qScopeGuard([this] { m_timer.start(); });
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* d = qobject_cast<console::TForm_Pass*>(modal); d && d->isVisible()) {
            ++unlockDialogs;
            if (onUnlockDialog) onUnlockDialog(*d);
            if (!answers.isEmpty()) {
                d->EditCPass->setText(answers.takeFirst());
                d->BtnPassClick();
            }
            if (d->isVisible()) d->reject();
        }
        if (auto* e = qobject_cast<console::TForm_Ledt*>(modal); e && e->isVisible()) {
            ++serverEditors;
            e->done(2);
        }
    }
    QTimer m_timer;
};

void setProfile() {
    MainState& st = mainState();
    st.lgnUSER = QStringLiteral("operator");
    st.lgnPASS = kProfilePassword;
    st.defPass = QStringLiteral("@CoralDusk");
    st.IdleTime = 15;
}

// Lets the idle timer run out (a minute of idle time lasts 300 ms), then puts the
// minutes back so that the count after the unlock does not lock again.
bool lockByTimer(TForm_Main& main, IdlePart& idle) {
    mainState().IdleTime = 1;
    idle.lock().setMsPerMinute(300);
    main.RestartIdleTimer();
    const bool locked = QTest::qWaitFor([&] { return idle.lock().locked(); }, 5000);
    idle.lock().setMsPerMinute(60000);
    mainState().IdleTime = 15;
    return locked;
}

QImage saveScreen(const QString& name) {
    QTest::qWait(200);
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    EXPECT_TRUE(screen.save(artifactsDir() + "/" + name));
    return screen;
}

// Whether the X server stacks upper's window over lower's (asked on a connection of the
// test's own: the root window's children come from the bottom up).
bool stackedOver(const QWidget* upper, const QWidget* lower) {
    xcb_connection_t* c = xcb_connect(qgetenv("VSC_TEST_DISPLAY").constData(), nullptr);
    const auto disconnect = qScopeGuard([c] { xcb_disconnect(c); });
    if (xcb_connection_has_error(c)) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree) return false;
    const xcb_window_t* kids = xcb_query_tree_children(tree);
    int upperAt = -1, lowerAt = -1;
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        if (kids[i] == xcb_window_t(upper->winId())) upperAt = i;
        if (kids[i] == xcb_window_t(lower->winId())) lowerAt = i;
    }
    std::free(tree);
    return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}

class IdleWindowsX11 : public WindowsFixture {
protected:
    void addParts(console::MainWindowOptions& options) override {
        WindowsFixture::addParts(options);
        options.parts.push_back(std::make_unique<IdlePart>());
    }
    void SetUp() override {
        if (!haveX11()) GTEST_SKIP() << "no X display";
        if (!haveXInputTools()) GTEST_SKIP() << "xdotool or xwininfo missing";
        WindowsFixture::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        ASSERT_TRUE(waitForXInputFocus(main));
        idle = main->part<IdlePart>();
        setProfile();
        // The pointer in a corner that no window of the console covers.
        ASSERT_TRUE(parkPointerOff(nullptr));
    }
    void TearDown() override {
        if (part && part->Form_List && part->Form_List->isVisible()) part->Form_List->done(2);
        WindowsFixture::TearDown();
    }

    IdlePart* idle = nullptr;
};

TEST_F(IdleWindowsX11, TheServerListTakesNoKeyNorClickWhileLockedAndIsAsItWasAfterTheUnlock) {
    DialogWatch watch;
    console::TForm_List* list = part->Form_List;
    ClientDataSet& rows = run.data->CDSSvList;
    const int rowCount = rows.recordCount();
    list->show();  // modal, as the main menu opens it
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    ASSERT_TRUE(waitForXInputFocus(list));
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->focusWidget() != nullptr; }, 3000));
    QWidget* focus = list->focusWidget();

    ASSERT_TRUE(lockByTimer(*main, *idle));
    saveScreen("idle-locked-with-server-list.png");

    // Insert would add a server: locked, it opens the unlock dialog (left unanswered)
    // and nothing else.
    ASSERT_TRUE(xdotool({"key", "Insert"}));
    EXPECT_EQ(watch.serverEditors, 0);
    EXPECT_EQ(watch.unlockDialogs, 1);
    EXPECT_EQ(rows.recordCount(), rowCount);
    EXPECT_TRUE(idle->lock().locked());
    // Esc would close the list, a click on its add button would add a server.
    ASSERT_TRUE(waitForXInputFocus(list));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_EQ(watch.unlockDialogs, 2);
    EXPECT_TRUE(list->isVisible());
    ASSERT_TRUE(clickAt(list->BtnAdd));
    EXPECT_EQ(watch.serverEditors, 0);
    EXPECT_EQ(watch.unlockDialogs, 2);  // a click is no key
    EXPECT_EQ(rows.recordCount(), rowCount);

    // A key with the profile password: the list is as it was, modal, with the keys.
    ASSERT_TRUE(parkPointerOff(nullptr));
    watch.answers = {kProfilePassword};
    ASSERT_TRUE(xdotool({"key", "a"}));
    EXPECT_EQ(watch.unlockDialogs, 3);
    ASSERT_FALSE(idle->lock().locked());
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(QApplication::activeModalWidget(), list);
    EXPECT_TRUE(waitForXInputFocus(list));
    EXPECT_EQ(list->focusWidget(), focus);
    ASSERT_TRUE(xdotool({"key", "Insert"}));
    EXPECT_EQ(watch.serverEditors, 1);
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }, 3000));
    EXPECT_EQ(watch.unlockDialogs, 3);
}

TEST_F(IdleWindowsX11, AnAdministrationWindowAWindowWithShortcutsAndAPopUpMenuAreHeldToo) {
    DialogWatch watch;
    startServers({simServer("127.0.0.1", "سرور مرکزی")});
    ASSERT_TRUE(connectServer(0, "root", "pw"));
    part->BtnSrvInfoClick();
    ASSERT_TRUE(QTest::qWaitFor([] { return infoWindows().size() == 1; }, 10000));
    QPointer<admin::ui::TForm_SInf> info = infoWindows().first();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(info));
    // A window with shortcuts of its own (as the language editor has) and a box.
    ui::SecondaryWindow shortcuts(QSize(300, 160), main);
    int activations = 0;
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F10), &shortcuts);
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++activations; });
    auto* box = new QLineEdit(&shortcuts);
    box->setGeometry(40, 60, 220, 30);
    shortcuts.move(main->geometry().topLeft() + QPoint(500, 420));
    shortcuts.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shortcuts));
    ASSERT_TRUE(waitForXInputFocus(&shortcuts));
    ASSERT_TRUE(xdotool({"key", "ctrl+F10"}));
    ASSERT_EQ(activations, 1);

    // The lock comes on while the box's menu (a right click) is open: the menu closes.
    bool menuOpenAtLock = false;
    QTimer lockWhenMenuOpens;
    lockWhenMenuOpens.setInterval(20);
    QObject::connect(&lockWhenMenuOpens, &QTimer::timeout, [&] {
        if (!(menuOpenAtLock = QApplication::activePopupWidget() != nullptr)) return;
        lockWhenMenuOpens.stop();
        idle->lock().TimerIdleTimer();  // the idle timer's end
    });
    lockWhenMenuOpens.start();
    ASSERT_TRUE(clickAt(box, 3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle->lock().locked(); }, 5000));
    ASSERT_TRUE(menuOpenAtLock);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    ASSERT_TRUE(parkPointerOff(nullptr));
    saveScreen("idle-locked-with-administration-window.png");

    // The shortcut and typing do nothing but open the unlock dialog.
    ASSERT_TRUE(waitForXInputFocus(&shortcuts));
    ASSERT_TRUE(xdotool({"key", "ctrl+F10"}));
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(watch.unlockDialogs, 1);
    ASSERT_TRUE(xdotool({"key", "x"}));
    EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(watch.unlockDialogs, 2);
    // The information window: neither Esc nor its close button closes it.
    info->activateWindow();
    ASSERT_TRUE(waitForXInputFocus(info));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_EQ(watch.unlockDialogs, 3);
    ASSERT_TRUE(info && info->isVisible());
    ASSERT_TRUE(clickAt(info->closeButton()));
    ASSERT_TRUE(info && info->isVisible());
    // Nor does the main menu's button open the menu.
    ASSERT_TRUE(clickAt(part->BtnMainMenu));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(watch.unlockDialogs, 3);

    // Unlocked by a key in the main window (the click gave it the keys): they go back to
    // the window that had them when the lock came on, where the shortcut works again.
    ASSERT_TRUE(parkPointerOff(nullptr));
    ASSERT_TRUE(waitForXInputFocus(main));
    watch.answers = {kProfilePassword};
    ASSERT_TRUE(xdotool({"key", "space"}));
    ASSERT_FALSE(idle->lock().locked());
    EXPECT_TRUE(waitForXInputFocus(&shortcuts));
    ASSERT_TRUE(xdotool({"key", "ctrl+F10"}));
    EXPECT_EQ(activations, 2);
    ASSERT_TRUE(clickAt(info->closeButton()));
    EXPECT_TRUE(QTest::qWaitFor([] { return infoWindows().isEmpty(); }, 3000));
    EXPECT_EQ(watch.unlockDialogs, 4);
}

TEST_F(IdleWindowsX11, TheCloseQuestionOfCtrlQIsTheLocksOwnAndAToastTakesNoClick) {
    // The program's own message dialog and toast instead of the scripted answers.
    ui::TForm_Dlog dialog;
    ui::TForm_Msgs toast;
    int logViewers = 0;
    toast.setLogViewerOpener([&] { ++logViewers; });
    ui::WindowMessages windows(&dialog, &toast);
    setMessages(&windows);
    DialogWatch watch;
    // The close question is answered with Esc from the keyboard, once it has the keys.
    int questions = 0;
    QTimer answerQuestion;
    answerQuestion.setInterval(20);
    QObject::connect(&answerQuestion, &QTimer::timeout, [&] {
        if (!dialog.isVisible() || QApplication::activeModalWidget() != &dialog) return;
        answerQuestion.stop();
        ++questions;
        EXPECT_TRUE(waitForXInputFocus(&dialog));
        EXPECT_TRUE(xdotool({"key", "Escape"}));
        if (!QTest::qWaitFor([&] { return !dialog.isVisible(); }, 3000)) {
            ADD_FAILURE() << "the close question took no key";
            dialog.done(kAnswerCancel);
        }
    });
    answerQuestion.start();

    ASSERT_TRUE(lockByTimer(*main, *idle));
    messages().DispalyMessage(12195, QString(), QStringLiteral("پیام آزمایشی"), 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&toast));
    // The toast stays on top of the locked main window (it is told as it happens), but
    // a click on it is held.
    QTest::qWait(100);
    const std::optional<QList<WId>> order = StackingOrder();
    ASSERT_TRUE(order.has_value());
    EXPECT_GT(order->indexOf(toast.winId()), order->indexOf(main->winId()));
    ASSERT_TRUE(clickAt(toast.LabelTitle));
    EXPECT_EQ(logViewers, 0);

    // Ctrl+Q in the (modal) server list is the main window's: it asks the close
    // question, which takes the keys (Esc: the window stays); then the unlock dialog
    // opens for the same key.
    ASSERT_TRUE(parkPointerOff(nullptr));
    console::TForm_List* list = part->Form_List;
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    ASSERT_TRUE(waitForXInputFocus(list));
    ASSERT_TRUE(xdotool({"key", "ctrl+q"}));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(dialog.result(), kAnswerCancel);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(watch.unlockDialogs, 1);
    EXPECT_TRUE(idle->lock().locked());

    watch.answers = {kProfilePassword};
    ASSERT_TRUE(xdotool({"key", "a"}));
    ASSERT_FALSE(idle->lock().locked());
    EXPECT_TRUE(waitForXInputFocus(list));
    list->done(2);
    if (!toast.isVisible()) messages().DispalyMessage(12195, QString(), QStringLiteral("پیام آزمایشی"), 1);
    ASSERT_TRUE(clickAt(toast.LabelTitle));
    EXPECT_EQ(logViewers, 1);
    setMessages(&run.messages);
}

// An undocked page with real players, on the whole screen: while locked the main window
// stands over it with its lock caption in view (and over a window that opens while
// locked), the unlock dialog over both; the pointer and the keys reach neither the
// page's cells nor its frame, and its players play on. After the unlock the page is over
// the main window again and works.
class IdleUndockedX11 : public RealPlayersTest {};

TEST_F(IdleUndockedX11, TheLockedMainWindowStandsOverTheUndockedPageWhosePlayersPlayOn) {
    VSC_REQUIRE_X11();
    if (!haveXInputTools()) GTEST_SKIP() << "xdotool or xwininfo missing";
    ASSERT_TRUE(m_grabber.isOpen() && m_x.isOpen());
    startPlayersAndServers({simServer("127.0.0.1", {"u1", "u2"}, {simUser("op", "op-pw")})});
    if (HasFatalFailure()) return;
    TForm_Main& main =
        run.startWallWith<console::SidePanelPart, console::WallPart, console::WallToolsPart, IdlePart>(
            {QSize(1280, 800), true, QPoint(0, 0)});
    run.wall->pauseHook = nullptr;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    IdlePart* idle = main.part<IdlePart>();
    setProfile();
    loginAs(0, "op", "op-pw");
    run.setMatrix(4);
    run.dropServer(10101, "127.0.0.1");
    const QList<int> tags = {10101, 10102};
    waitForPictures(tags);
    QHash<int, qint64> pids;
    for (const int t : tags) pids[t] = run.wall->players().player(t).pid;
    QWidget* frame = run.find<QWidget>("vp_101");

    QPointer<console::WallWindow> window = run.tools->docking().BtnPageOutClick();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(waitForXInputFocus(window));
    const WId windowId = window->winId();
    // The page on the whole screen, over the main window.
    ASSERT_TRUE(xdotool({"key", "F11"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->geometry() == window->screen()->geometry(); }, 3000));
    m_grabber.redirect(static_cast<quint32>(windowId));
    waitForPictures(tags);
    ASSERT_TRUE(stackedOver(window, &main));
    DialogWatch watch;
    bool dialogOverAll = false, dialogHadKeys = false;
    watch.onUnlockDialog = [&](console::TForm_Pass& d) {
        dialogOverAll = QTest::qWaitFor([&] { return stackedOver(&d, &main) && stackedOver(&d, window); }, 3000);
        dialogHadKeys = waitForXInputFocus(&d);
    };

    ASSERT_TRUE(lockByTimer(main, *idle));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stackedOver(&main, window); }, 3000));
    // The lock caption's strip across the top of the screen.
    const QImage screen = saveScreen("idle-locked-with-undocked-page.png");
    EXPECT_GT(shareNear(screen.copy(0, 2, screen.width(), 20), qRgb(0xFF, 0xA4, 0xA4), 12), 0.5);

    // The page's window kept the keys; they are the main window's: F11 switches the main
    // window's full screen (not the page's) and the unlock dialog opens over everything.
    ASSERT_TRUE(waitForXInputFocus(window));
    ASSERT_TRUE(main.BtnMax->isChecked());
    ASSERT_TRUE(xdotool({"key", "F11"}));
    EXPECT_EQ(watch.unlockDialogs, 1);
    EXPECT_TRUE(dialogOverAll);
    EXPECT_TRUE(dialogHadKeys);
    EXPECT_TRUE(window->fullScreen());
    EXPECT_FALSE(main.BtnMax->isChecked());  // the main window's F11
    EXPECT_TRUE(stackedOver(&main, window));
    // A window that opens while locked goes under the main window too.
    ui::SecondaryWindow later(QSize(300, 160), &main);
    later.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return stackedOver(&main, &later); }, 3000));
    QTest::qWait(300);
    EXPECT_TRUE(stackedOver(&main, &later));
    // Whichever window the pointer finds, the main window or the page's: a right click on a
    // cell opens no camera menu, a click on the page's close button docks nothing.
    ASSERT_TRUE(clickAt(run.wall->videoPanel(10101), 3));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    ASSERT_TRUE(clickAt(window->BtnClose));
    ASSERT_EQ(run.tools->docking().wallWindow(101), window);
    EXPECT_EQ(frame->window(), window);
    EXPECT_EQ(window->winId(), windowId);  // the same native window throughout
    for (const int t : tags) {
        expectEmbedded(t);
        expectPlaying(t);
        EXPECT_EQ(run.wall->players().player(t).pid, pids[t]) << t;
    }

    // Unlocked: the page is over the main window again, the window that opened while
    // locked over it; the keys are back in the page's window and its close button docks it.
    ASSERT_TRUE(parkPointerOff(nullptr));
    watch.onUnlockDialog = nullptr;
    watch.answers = {kProfilePassword};
    ASSERT_TRUE(xdotool({"key", "a"}));
    ASSERT_FALSE(idle->lock().locked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return stackedOver(window, &main) && stackedOver(&later, window); }, 3000));
    later.hide();
    EXPECT_TRUE(waitForXInputFocus(window));
    ASSERT_TRUE(clickAt(window->BtnClose));
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->window() == &main; }, 5000));
    m_grabber.redirect(static_cast<quint32>(main.winId()));
    for (const int t : tags) EXPECT_EQ(run.wall->players().player(t).pid, pids[t]) << t;
    waitForPictures(tags);
    expectPlaying(10101);
}

}  // namespace
