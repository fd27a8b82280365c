// Window operations on a real X display with a foreign window of our own
// (vsc-test-window): find it by a part of its title, embed it into a Qt widget, resize
// it, close it politely and see its process end. The keyboard test runs a private
// Xvfb of its own, so changing the keyboard layout never disturbs other tests.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "foundation/platform/linuxplatform.h"
#include "foundation/platform/x11display.h"
#include "tests/console/wall/xgrab.h"
#include "tests/support/testsupport.h"

using namespace vsc;

namespace {

template <typename Pred>
bool waitFor(Pred pred, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!pred()) {
        if (deadline.hasExpired()) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// A desktop panel: a window of type dock, made on a connection of its own (as a
// panel program would), alive as long as this object.
class DockWindow {
public:
    DockWindow(int x, int y, int width, int height) {
        m_conn = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_conn)) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data;
        m_window = xcb_generate_id(m_conn);
        xcb_create_window(m_conn, XCB_COPY_FROM_PARENT, m_window, screen->root, static_cast<int16_t>(x),
                          static_cast<int16_t>(y), static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const xcb_atom_t dock = intern("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, m_window, intern("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM,
                            32, 1, &dock);
        xcb_map_window(m_conn, m_window);
        xcb_flush(m_conn);
    }
    ~DockWindow() { xcb_disconnect(m_conn); }

private:
    xcb_atom_t intern(const char* name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
            m_conn, xcb_intern_atom(m_conn, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }
    xcb_connection_t* m_conn = nullptr;
    xcb_window_t m_window = 0;
};

QString windowProgram() { return QDir(test::builtToolsDir()).filePath("vsc-test-window"); }

// A stream address as the players get it: longer than the 50 characters that count.
QString uniqueAddress() {
    return QStringLiteral("http://cam:secret@127.0.0.1:8080/h264/%1/temp.h264?stream=0&extend=1")
        .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
}

class X11WindowTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    LinuxPlatform platform{ProgramFolder(folder.path())};
    QList<qint64> started;

    qint64 startWindow(const QString& title) {
        const qint64 pid = platform.startProcess(windowProgram(), {title});
        if (pid > 0) started.append(pid);
        return pid;
    }
    WindowId waitForWindow(const QString& text, qint64 pid) {
        WindowId w = 0;
        waitFor([&] { return (w = platform.FindWindowByTitlePart(text, pid)) != 0; });
        return w;
    }
    void TearDown() override {
        for (const qint64 pid : started)
            if (platform.isProcessRunning(pid)) platform.TerminateProcessById(pid);
    }
};

}  // namespace

TEST_F(X11WindowTest, PlayerWindowIsFoundEmbeddedResizedAndClosed) {
    VSC_REQUIRE_X11();
    ASSERT_TRUE(QFileInfo::exists(windowProgram())) << windowProgram().toStdString();
    const QString address = uniqueAddress();
    ASSERT_GT(address.size(), 60);
    const qint64 pid = startWindow(address);
    ASSERT_GT(pid, 0);

    // Only the first 50 characters of the text count: a different tail still finds it.
    const WindowId w = waitForWindow(address.left(50) + "-another-tail", pid);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(platform.windowTitle(w), address);
    EXPECT_EQ(platform.display()->pid(w), pid);
    EXPECT_TRUE(platform.isWindow(w));

    QWidget host;
    host.setWindowTitle("vsc panel host");
    host.resize(400, 300);
    host.setStyleSheet("background: #303030;");
    host.show();
    ASSERT_TRUE(waitFor([&] { return host.isVisible() && platform.display()->viewable(host.winId()); }));
    const WindowId panel = host.winId();

    ASSERT_TRUE(platform.setParentWindow(w, panel));
    EXPECT_TRUE(platform.showWindow(w, true));
    EXPECT_TRUE(platform.removeWindowFrame(w));
    EXPECT_TRUE(platform.setWindowPosBottom(w, 0, 0, 400, 300));
    platform.display()->sync();
    EXPECT_EQ(platform.display()->parentOf(w), panel);
    EXPECT_TRUE(waitFor([&] { return platform.display()->geometry(w) == QRect(0, 0, 400, 300); }));
    // Embedded, it is no longer a top-level window.
    EXPECT_EQ(platform.FindWindowByTitlePart(address, pid), 0u);

    EXPECT_TRUE(platform.setWindowPosBottom(w, 0, 0, 200, 150));
    EXPECT_TRUE(waitFor([&] { return platform.display()->geometry(w) == QRect(0, 0, 200, 150); }));
    EXPECT_TRUE(waitFor([&] { return platform.display()->viewable(w); }));

    // A picture for review: the foreign window's green inside the host's grey, drawn
    // off the screen so that windows of tests running beside this one cannot cover it.
    test::WindowGrabber grabber(qgetenv("VSC_TEST_DISPLAY"));
    ASSERT_TRUE(grabber.isOpen());
    grabber.redirect(static_cast<quint32>(panel));
    waitFor([] { return false; }, 300);
    const QImage shot = grabber.grab(static_cast<quint32>(panel), QRect(0, 0, 400, 300));
    shot.save(QDir(test::artifactsDir()).filePath("platform-embedded-window.png"));
    EXPECT_EQ(shot.pixelColor(100, 75).green(), 0x80);
    EXPECT_NE(shot.pixelColor(300, 250).green(), 0x80);

    EXPECT_TRUE(platform.closeWindow(w));
    EXPECT_TRUE(waitFor([&] { return !platform.isProcessRunning(pid); })) << "the player did not end";
    EXPECT_TRUE(waitFor([&] { return !platform.isWindow(w); }));
    EXPECT_FALSE(platform.closeWindow(w));
}

TEST_F(X11WindowTest, WindowOfTheStartedProcessIsPreferred) {
    VSC_REQUIRE_X11();
    const QString title = uniqueAddress();
    const qint64 first = startWindow(title);
    const qint64 second = startWindow(title);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    // Once both windows are up, each process's own window is the one found for it.
    WindowId w1 = 0, w2 = 0;
    EXPECT_TRUE(waitFor([&] {
        w1 = platform.FindWindowByTitlePart(title, first);
        w2 = platform.FindWindowByTitlePart(title, second);
        return w1 && w2 && w1 != w2 && platform.display()->pid(w1) == first && platform.display()->pid(w2) == second;
    }));
}

TEST_F(X11WindowTest, NothingIsFoundForEmptyOrUnknownTexts) {
    VSC_REQUIRE_X11();
    ASSERT_NE(platform.display(), nullptr);
    EXPECT_EQ(platform.FindWindowByTitlePart(QString()), 0u);
    EXPECT_EQ(platform.FindWindowByTitlePart(uniqueAddress()), 0u);
    EXPECT_FALSE(platform.isWindow(0));
    EXPECT_FALSE(platform.isWindow(0x7ffffff0));
    EXPECT_FALSE(platform.setParentWindow(0x7ffffff0, 0x7ffffff1));
    EXPECT_FALSE(platform.setWindowPosBottom(0x7ffffff0, 0, 0, 10, 10));
    EXPECT_FALSE(platform.closeWindow(0x7ffffff0));
    EXPECT_EQ(platform.windowTitle(0x7ffffff0), "");
}

TEST_F(X11WindowTest, ForegroundWindowGetsTheFocus) {
    VSC_REQUIRE_X11();
    QWidget a, b;
    a.setWindowTitle("vsc focus a");
    b.setWindowTitle("vsc focus b");
    a.show();
    b.show();
    ASSERT_TRUE(waitFor([&] { return platform.display()->viewable(a.winId()) && platform.display()->viewable(b.winId()); }));
    EXPECT_TRUE(platform.ForceForegroundWindow(a.winId()));
    EXPECT_TRUE(platform.ForceForegroundWindow(b.winId()));
    // A hidden window is shown first.
    a.hide();
    ASSERT_TRUE(waitFor([&] { return !platform.display()->viewable(a.winId()); }));
    EXPECT_TRUE(platform.ForceForegroundWindow(a.winId()));
    EXPECT_FALSE(platform.ForceForegroundWindow(0x7ffffff0));
}

TEST_F(X11WindowTest, DockWindowIsTheTaskbar) {
    VSC_REQUIRE_X11();
    QRect r(1, 1, 1, 1);
    EXPECT_FALSE(platform.GetTaskbarRect(r));  // a bare X server has no panel
    EXPECT_EQ(r, QRect(1, 1, 1, 1));
    DockWindow dock(0, 700, 800, 40);
    EXPECT_TRUE(waitFor([&] { return platform.GetTaskbarRect(r); }));
    EXPECT_EQ(r, QRect(0, 700, 800, 40));
}

TEST(X11Keyboard, GroupIsLockedOnlyWhenUsAndPersianAreConfigured) {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString setxkbmap = QStandardPaths::findExecutable("setxkbmap");
    if (xvfb.isEmpty() || setxkbmap.isEmpty()) GTEST_SKIP() << "Xvfb or setxkbmap missing";

    // A private server: it prints its display number on standard output.
    QProcess server;
    server.start(xvfb, {"-displayfd", "1", "-screen", "0", "320x240x24", "-nolisten", "tcp"});
    ASSERT_TRUE(server.waitForStarted(5000));
    QByteArray number;
    ASSERT_TRUE(waitFor([&] {
        number += server.readAllStandardOutput();
        return number.contains('\n');
    })) << "Xvfb gave no display";
    const QByteArray display = ":" + number.trimmed();
    auto layouts = [&](const QString& list) {
        return QProcess::execute(setxkbmap, {"-display", QString::fromLatin1(display), "-layout", list}) == 0;
    };

    {
        QTemporaryDir folder;
        LinuxPlatform p(ProgramFolder(folder.path()), display);
        ASSERT_NE(p.display(), nullptr);
        ASSERT_TRUE(layouts("us"));
        EXPECT_FALSE(p.switchKeyboardLayout("00000429"));  // Persian not configured: nothing
        ASSERT_TRUE(layouts("us,ir"));
        EXPECT_TRUE(p.switchKeyboardLayout("00000429"));
        EXPECT_EQ(p.display()->keyboardGroup(), 1);
        EXPECT_TRUE(p.switchKeyboardLayout("00000409"));
        EXPECT_EQ(p.display()->keyboardGroup(), 0);
        EXPECT_FALSE(p.switchKeyboardLayout("00000407"));  // not one of the two
        ASSERT_TRUE(layouts("ir,us"));
        EXPECT_TRUE(p.switchKeyboardLayout("00000409"));
        EXPECT_EQ(p.display()->keyboardGroup(), 1);
    }
    server.terminate();
    EXPECT_TRUE(server.waitForFinished(5000));
}

TEST(Fonts, FontFileIsRegisteredWithTheApplication) {
    const QString font = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
    if (!QFileInfo::exists(font)) GTEST_SKIP() << "no Noto font";
    QTemporaryDir folder;
    LinuxPlatform p{ProgramFolder(folder.path())};
    EXPECT_TRUE(p.registerFont(font));
    EXPECT_FALSE(p.registerFont(folder.filePath("missing.ttf")));
}
