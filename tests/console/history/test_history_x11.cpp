// The history window on a real X display in the Persian interface: a screenshot for
// review (a log file shown, the servers grid brought up by its code, masked).

#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "console/history/logtextmodel.h"
#include "console/ui/tform_hist.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/lists.h"
#include "foundation/ui/uifont.h"
#include "tests/console/mainwindowfixture.h"
#include "tests/support/testsupport.h"

using namespace vsc;
using namespace vsc::console;

// Builds the history window in a right-to-left Persian interface over a log folder written here,
// and saves screenshots of it for review. Three server rows go into the data module before the
// window is built, so they are there for the servers grid. The window starts on the state list
// from its callback, then opens a log, receives typed text that must bring up the servers grid,
// and then opens a log with a very long line scrolled to its end. Row counts and the long row's
// geometry are checked alongside the pictures.
TEST(HistoryWindowX11, Screenshot) {
    VSC_REQUIRE_X11();
    ASSERT_TRUE(vsc::ui::registerUiFontFromResources());
    test::MainWindowRun run;
    // The language, direction, font and theme are set before the window exists, so it is built
    // with them.
    uiGlobals().UiLangCode = "per";
    uiGlobals().UiRightToLeft = true;
    uiGlobals().UiFontName = "VantorFont";
    uiGlobals().UiFontSize = 10;
    uiGlobals().UiTheme = 6;
    mainState().ClrM = 0xF1F0E6;
    mainState().folder = run.folder;
    run.data = std::make_unique<Tdmvsc>();
    QDir().mkpath(run.folder.logDir());
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(run.folder.logDir() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    QByteArray log;
    // Each entry adds two rows, a separator and a JSON line, so 40 entries give the 80 rows
    // expected after log1 opens.
    for (int i = 1; i <= 40; ++i)
        log += "---------------------------\r\n{\"cmd\":\"keepAlive\",\"type\":1,\"session\":\"***\",\"address\":\"10.0.0." +
               QByteArray::number(i) + "\"}\r\n";
    write("log1.log", log);
    write("log2.log", "x\r\n");
    // A camera list of several thousand characters on one line, scrolled to its end.
    QByteArray list = "{\"cmd\":\"camList\",\"type\":1,\"list\":[";
    for (int i = 1; i <= 60; ++i)
        list += "{\"shortName\":\"cam" + QByteArray::number(i) + "\",\"address\":\"10.0.1." + QByteArray::number(i) + "\"},";
    list += "{\"shortName\":\"last-camera\"}]}";
    // The long list is the second line, so it becomes row 1, and 80 short rows follow it.
    write("log3.log", "---------------------------\r\n" + list + "\r\n" + log);
    write("__zmsg.log", "{}");

    ClientDataSet& servers = run.data->CDSServerInfo;
    for (int i = 1; i <= 3; ++i) {
        servers.append();
        servers.fieldByName("srvr_ip").setValue(QStringLiteral("10.0.0.%1").arg(i));
        servers.fieldByName("srvr_port").setValue(9096);
        servers.fieldByName("srvr_user").setValue("admin");
        servers.fieldByName("srvr_pass").setValue("demo-admin");
        servers.fieldByName("srvr_udnm").setValue(QStringLiteral("مدیر"));
        servers.fieldByName("srvr_sess").setValue("A1B2C3D4");
        servers.post();
    }

    // The callback supplies the connection-state lines that the window shows before any file is
    // chosen.
    TForm_Hist w(run.folder.logDir(), [] {
        return QStringList{QStringLiteral("10.0.0.1  \u00BB  در حال اتصال"), QStringLiteral("10.0.0.1  \u00BB  متصل")};
    });
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(150);
    EXPECT_TRUE(w.grab().save(test::artifactsDir() + "/history-window-states.png"));
    ASSERT_TRUE(w.FileListBoxLogClick("log1.log"));
    // The list selection is set to match the opened file, so the screenshot shows the file that is
    // displayed.
    w.FileListBoxLog->setCurrentItem(w.FileListBoxLog->findItems("log1.log", Qt::MatchExactly).value(0));
    // The keys go to whichever widget has focus, or to the window if none does.
    QTest::keyClicks(w.focusWidget() ? w.focusWidget() : &w, "@Vintore");
    ASSERT_TRUE(w.GridServers->isVisible());
    QTest::qWait(200);
    EXPECT_TRUE(w.grab().save(test::artifactsDir() + "/history-window.png"));
    EXPECT_EQ(w.memoText()->rowCount(), 80);

    ASSERT_TRUE(w.FileListBoxLogClick("log3.log"));
    w.FileListBoxLog->setCurrentItem(w.FileListBoxLog->findItems("log3.log", Qt::MatchExactly).value(0));
    QTest::qWait(100);
    QScrollBar* sideways = w.MemoLog->horizontalScrollBar();
    sideways->setValue(sideways->maximum());
    QTest::qWait(200);
    EXPECT_TRUE(w.grab().save(test::artifactsDir() + "/history-window-long-line-end.png"));
    const QRect row = w.MemoLog->visualRect(w.memoText()->index(1));
    // The row must be at least as wide as the whole line, so the line is laid out in full and not
    // cut short.
    EXPECT_GE(row.width(), w.MemoLog->fontMetrics().horizontalAdvance(QString::fromLatin1(list)));
    // After scrolling fully sideways, the row's right edge lies within the viewport, so the end of
    // the line is reachable.
    EXPECT_LE(row.right(), w.MemoLog->viewport()->width());
}
