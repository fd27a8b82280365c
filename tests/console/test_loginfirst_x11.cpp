// Before a profile is opened the main window shows nothing and takes no input: real
// pointer and key events (XTest, through xdotool) at its buttons, its menu button and
// its page settings reach nothing of it; after the login the same events act.

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "console/ui/profilepart.h"
#include "console/ui/sidepanelpart.h"
#include "console/ui/tform_lgin.h"
#include "console/ui/tform_main.h"
#include "console/ui/tform_pass.h"
#include "console/ui/wallpart.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/uifont.h"
#include "tests/console/mainwindowfixture.h"
#include "tests/support/testsupport.h"

using namespace vsc;
using namespace vsc::console;

namespace {

QString shot(const QString& name) { return vsc::test::artifactsDir() + "/" + name; }

// Runs xdotool on the test display (its pointer and key events go through XTest,
// as a person's would).
bool xdotool(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", qEnvironmentVariable("VSC_TEST_DISPLAY"));
    p.setProcessEnvironment(env);
    p.start("xdotool", args);
    const bool ok = p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    QTest::qWait(150);  // the X server delivers, the event loop dispatches
    return ok;
}

bool clickAt(const QWidget* w, int button = 1) {
    const QPoint c = w->mapToGlobal(w->rect().center());
    // No --sync: it waits for a move that never comes when the pointer is there already.
    return xdotool({"mousemove", QString::number(c.x()), QString::number(c.y())}) &&
           xdotool({"click", QString::number(button)});
}

// The X server's word on whether the window is mapped and viewable.
bool viewable(const QWidget* w) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", qEnvironmentVariable("VSC_TEST_DISPLAY"));
    p.setProcessEnvironment(env);
    p.start("xwininfo", {"-id", "0x" + QString::number(w->winId(), 16)});
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).contains("IsViewable");
}

bool haveTools() {
    return QProcess::execute("sh", {"-c", "command -v xdotool >/dev/null && command -v xwininfo >/dev/null"}) == 0;
}

}  // namespace

TEST(LoginFirstX11, TheMainWindowTakesNoInputBeforeTheProfileLoginAndDoesAfterIt) {
    VSC_REQUIRE_X11();
    if (!haveTools()) GTEST_SKIP() << "xdotool or xwininfo missing";
    ASSERT_TRUE(vsc::ui::registerUiFontFromResources());
    vsc::test::MainWindowRun run;
    run.seedDatabase();
    TForm_Main& main = run.createMain<SidePanelPart, WallPart>();
    auto* side = main.part<SidePanelPart>();
    auto* wall = main.part<WallPart>();
    main.show();
    auto* login = qobject_cast<TForm_Lgin*>(main.Form_Lgin.data());
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(login));
    QTest::qWait(1200);  // the login's focus timer has run

    // Nothing of the main window is on the screen.
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(viewable(&main));
    // Clicks on the stream-kind switch and the main-menu button, a right click on the
    // server list, a click into the page's column count and keys typed: nothing acts.
    const int streamKind = mainState().StreamTP;
    ASSERT_TRUE(clickAt(streamKind == 0 ? side->BtnH264 : side->BtnJpeg));
    ASSERT_TRUE(clickAt(side->ListBoxServers, 3));
    ASSERT_TRUE(clickAt(side->BtnMainMenu));
    ASSERT_TRUE(clickAt(wall->SpinCol));
    ASSERT_TRUE(xdotool({"type", "7"}));
    ASSERT_TRUE(xdotool({"key", "Insert", "F11"}));
    EXPECT_EQ(mainState().StreamTP, streamKind);
    EXPECT_FALSE(side->BtnMainMenu->isChecked());
    EXPECT_FALSE(side->MenuMainSys->isVisible());
    EXPECT_FALSE(side->MenuServers->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(wall->SpinCol->value(), 2);
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(main.isActiveWindow());
    EXPECT_FALSE(main.terminateRequested());
    EXPECT_EQ(main.Form_Lgin.data(), login);  // still waiting for the profile

    // The login of a new profile.
    run.messages.answer(kAnswerYes);  // 12107: create it
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TForm_Pass*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->EditP1->setText("Quite-Long-Passw0rd");
        d->EditP2->setText("Quite-Long-Passw0rd");
        d->BtnPassClick();
    });
    login->EditUser->setText("sara");
    login->EditPass->setText("x");
    ASSERT_EQ(login->BtnOkClick(), ProfileLogin::Outcome::Succeeded);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    EXPECT_TRUE(viewable(&main));
    EXPECT_DOUBLE_EQ(main.windowOpacity(), 1.0);

    // Now the same events act (raised first: other tests' windows may share the display).
    const auto acted = [&](const std::function<bool()>& done, const std::function<bool()>& act) {
        for (int attempt = 0; attempt < 5 && !done(); ++attempt) {
            main.raise();
            QTest::qWait(100);
            act();
        }
        return done();
    };
    EXPECT_TRUE(acted([&] { return mainState().StreamTP != streamKind; },
                      [&] { return clickAt(streamKind == 0 ? side->BtnH264 : side->BtnJpeg); }));
    EXPECT_TRUE(acted([&] { return wall->SpinCol->value() == 3; },
                      [&] {
                          main.activateWindow();
                          return clickAt(wall->SpinCol) && xdotool({"key", "ctrl+a"}) && xdotool({"type", "3"});
                      }));
    EXPECT_TRUE(acted([&] { return side->MenuMainSys->isVisible(); }, [&] { return clickAt(side->BtnMainMenu); }));
    EXPECT_TRUE(main.grab().save(shot("main-window-after-login.png")));
    side->MenuMainSys->close();
}
