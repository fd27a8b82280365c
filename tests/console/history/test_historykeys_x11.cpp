// The history window worked by keys as a keyboard gives them (XTest), on a display of
// its own: arrows move in the file list and Return or Enter opens the file there, as a
// click does; in the text Left and Right scroll a long line sideways.

#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "console/history/logtextmodel.h"
#include "console/ui/tform_hist.h"
#include "foundation/ui/lists.h"
#include "tests/console/mainwindowfixture.h"
#include "tests/support/testsupport.h"
#include "tests/support/xinput.h"

using namespace vsc;
using namespace vsc::console;
using namespace vsc::test;

namespace {

// Presses key until the file list's current item is name (at most max times).
bool moveTo(TForm_Hist& w, const QString& name, const char* key, int max = 8) {
    for (int i = 0; i < max; ++i) {
        const QListWidgetItem* item = w.FileListBoxLog->currentItem();
        if (item && item->text() == name) return true;
        if (!xdotool({"key", key})) return false;
    }
    const QListWidgetItem* item = w.FileListBoxLog->currentItem();
    return item && item->text() == name;
}

TEST(HistoryKeysX11, ReturnOpensTheFileChosenAndLeftAndRightScrollItsText) {
    VSC_REQUIRE_X11();
    if (!haveXInputTools()) GTEST_SKIP() << "xdotool or xwininfo missing";
    MainWindowRun run;
    mainState().folder = run.folder;
    QDir().mkpath(run.folder.logDir());
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(run.folder.logDir() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("a-short.log", "first\r\nsecond\r\nthird\r\n");
    QByteArray longLine = "{\"cmd\":\"camList\",\"list\":[";
    for (int i = 1; i <= 60; ++i) longLine += "{\"shortName\":\"cam" + QByteArray::number(i) + "\"},";
    longLine += "{\"shortName\":\"last\"}]}";
    write("b-long.log", "header\r\n" + longLine + "\r\n");
    write("c-other.log", "x\r\n");

    TForm_Hist w(run.folder.logDir(), [] { return QStringList{QStringLiteral("10.0.0.1  \u00BB  متصل")}; });
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    ASSERT_TRUE(waitForXInputFocus(&w));
    ASSERT_TRUE(parkPointerOff(&w));
    ASSERT_EQ(w.focusWidget(), w.FileListBoxLog);
    ASSERT_EQ(w.memoText()->rowCount(), 1);  // the state list

    // Down to the long file and Return: its two lines show, from their start.
    ASSERT_TRUE(moveTo(w, "b-long.log", "Down"));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_EQ(w.memoText()->rowCount(), 2);
    EXPECT_EQ(w.memoText()->index(1).data().toString(), QString::fromLatin1(longLine));
    EXPECT_TRUE(w.isVisible());  // Return closes nothing
    // Up to the short one and the keypad's Enter.
    ASSERT_TRUE(moveTo(w, "a-short.log", "Up"));
    ASSERT_TRUE(xdotool({"key", "KP_Enter"}));
    ASSERT_EQ(w.memoText()->rowCount(), 3);
    EXPECT_EQ(w.memoText()->index(0).data().toString(), "first");
    ASSERT_TRUE(moveTo(w, "b-long.log", "Down"));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_EQ(w.memoText()->rowCount(), 2);

    // Into the text: Right scrolls the long line onwards, Left back to its start.
    ASSERT_TRUE(xdotool({"key", "Tab"}));
    ASSERT_EQ(w.focusWidget(), w.MemoLog);
    QScrollBar* sideways = w.MemoLog->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0);
    ASSERT_EQ(sideways->value(), 0);
    QList<int> values;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(xdotool({"key", "Right"}));
        values << sideways->value();
    }
    EXPECT_GT(values[0], 0);
    EXPECT_GT(values[1], values[0]);
    EXPECT_GT(values[2], values[1]);
    EXPECT_TRUE(w.grab().save(artifactsDir() + "/history-window-scrolled-by-keys.png"));
    const int row = w.MemoLog->currentIndex().row();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(xdotool({"key", "Left"}));
    EXPECT_EQ(sideways->value(), 0);
    EXPECT_EQ(w.MemoLog->currentIndex().row(), row);  // sideways only
    w.close();
}

}  // namespace
