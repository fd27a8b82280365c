// The message dialog and the toast on a real X display, in the Persian interface with
// the UI font: screenshots for review.

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "console/ui/idlepart.h"
#include "foundation/core/savefile.h"
#include "foundation/messages/messageforms.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/messagewindows.h"
#include "foundation/ui/uifont.h"
#include "tests/foundation/ui/messagetesthelpers.h"
#include "tests/support/testsupport.h"

using namespace vsc;
using namespace vsc::ui;

namespace {
QString shot(const QString& name) { return vsc::test::artifactsDir() + "/" + name; }
}  // namespace

TEST(MessageWindowsX11, DialogAndToastRenderPersianRightToLeft) {
    VSC_REQUIRE_X11();
    ASSERT_TRUE(registerUiFontFromResources());
    vsc::test::persianInterface();
    mainState().ClrM = 0xF1F0E6;
    uiGlobals().UiTheme = 6;
    vsc::test::SeededDatabase data;

    TForm_Dlog dialog;
    dialog.setDatabase(&data.db);
    QImage dialogImage;
    vsc::test::whenModal([&](QWidget* w) {
        QTest::qWait(200);
        dialogImage = w->grab().toImage();
        QTest::keyClick(w, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.dbPrsDlg(12101), kAnswerYes);
    ASSERT_FALSE(dialogImage.isNull());
    EXPECT_EQ(dialogImage.size(), dialog.size() * dialog.devicePixelRatio());
    EXPECT_TRUE(dialogImage.save(shot("message-dialog-question.png")));
    EXPECT_EQ(dialog.LabelTitle->font().family(), "VantorFont");

    // The language editor's own English question in the Persian interface: the text
    // reads left to right, the check still stands on the right.
    vsc::test::whenModal([&](QWidget* w) {
        QTest::qWait(200);
        dialogImage = w->grab().toImage();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    dialog.PrsDlg("Delete current message?", 2, kDialogQuestion);
    EXPECT_TRUE(dialogImage.save(shot("message-dialog-english-question.png")));
    EXPECT_GT(dialog.Btn_1->x(), dialog.Btn_2->x());

    TForm_Msgs toast;
    toast.setDatabase(&data.db);
    mainState().MsgTime = 30;
    toast.DispalyMessage(12109, "10.0.0.5", QString(), kToastWarning);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&toast));
    QTest::qWait(200);
    EXPECT_TRUE(toast.grab().save(shot("message-toast-warning.png")));
    const QRect s = toast.screen()->geometry();
    EXPECT_EQ(toast.frameGeometry().bottomRight(), s.bottomRight() - QPoint(40, 40));
    toast.DispalyMessage(12208, "10.0.0.5", "4", kToastStop);
    QTest::qWait(200);
    EXPECT_TRUE(toast.grab().save(shot("message-toast-stop.png")));
    // The end of a connection: the address, then why it ended, each on its own line.
    toast.DispalyMessage(12200, "192.168.100.200",
                         QString::fromUtf8("\r\n192.168.100.200\r\nاتصال پذیرفته نشد: سرویسی روی این درگاه پاسخ نمی دهد"),
                         kToastInfo);
    QTest::qWait(200);
    EXPECT_TRUE(toast.grab().save(shot("message-toast-end-of-connection.png")));
    EXPECT_EQ(toast.titleText().count("\r\n"), 4) << toast.titleText().toStdString();  // nothing cut off
    toast.closeToast();
}

// A report the disk did not take, under a file-size limit that also keeps the message
// log from being written: the report's toast is seen first, and the notice that the
// log was not written comes once it has gone, each whole (taller at 14 pt).
TEST(MessageWindowsX11, TheReportThatWasNotWrittenIsSeenBeforeTheNoticeAboutTheLog) {
    VSC_REQUIRE_X11();
    ASSERT_TRUE(registerUiFontFromResources());
    for (const int size : {10, 14}) {
        SCOPED_TRACE(size);
        vsc::test::persianInterface();
        uiGlobals().UiFontSize = size;
        mainState().ClrM = 0xF1F0E6;
        uiGlobals().UiTheme = 6;
        mainState().MsgTime = 30;
        mainState().SaveUserLog = true;
        vsc::test::SeededDatabase data;
        TForm_Msgs toast;
        toast.setDatabase(&data.db);
        const QString report = data.dir.filePath("report.csv");
        {
            vsc::test::FileSizeLimit limit(700);
            QString error;
            ASSERT_FALSE(SaveFileAtomically(report, QByteArray(4096, 'r'), &error));
            toast.DispalyMessage(kMsgLogNotSaved, QString(), "\r\n" + SaveFailureText(report, error), kToastWarning);
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&toast));
        QTest::qWait(200);
        EXPECT_TRUE(toast.titleText().remove("\r\n").contains(IsolatedPath(report).remove("\r\n")));
        const QImage reportShown = toast.grab().toImage();
        toast.closeButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return toast.isVisible() && !toast.titleText().contains("report.csv"); }, 5000));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&toast));
        QTest::qWait(200);
        EXPECT_TRUE(toast.titleText().contains("uclient.db"));
        EXPECT_EQ(toast.frameGeometry().bottomRight(), toast.screen()->geometry().bottomRight() - QPoint(40, 40));
        const QString suffix = size == 10 ? QString() : QStringLiteral("-%1pt").arg(size);
        EXPECT_TRUE(reportShown.save(shot("toast-report-not-written" + suffix + ".png")));
        EXPECT_TRUE(toast.grab().save(shot("toast-log-not-written" + suffix + ".png")));
        toast.closeToast();
    }
}

// What the operator is told when no task manager starts, as the main menu shows it:
// the commands whole on their lines, the text clear of the window's sides.
TEST(MessageWindowsX11, TheTaskManagerMessageKeepsItsCommandsWholeWithinTheMargins) {
    VSC_REQUIRE_X11();
    ASSERT_TRUE(registerUiFontFromResources());
    vsc::test::persianInterface();
    mainState().ClrM = 0xF1F0E6;
    uiGlobals().UiTheme = 6;
    TForm_Dlog dialog;
    QImage image;
    QStringList lines;
    QRect box;
    vsc::test::whenModal([&](QWidget* w) {
        QTest::qWait(200);
        image = w->grab().toImage();
        lines = dialog.LabelTitle->shownLines();
        box = QRect(dialog.LabelTitle->mapTo(&dialog, dialog.LabelTitle->contentsRect().topLeft()),
                    dialog.LabelTitle->contentsRect().size());
        QTest::keyClick(w, Qt::Key_Return);
    });
    const QString text = vsc::console::IdlePart::TaskManagerFailedText();
    dialog.PrsDlg(text, 1, kDialogWarning);
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(shot("message-dialog-task-manager.png")));
    EXPECT_EQ(lines.join(QString()), text);
    for (const char* command : {"gnome-system-monitor", "xterm -e top", "[platform]", "taskManagerCommand"})
        EXPECT_EQ(lines.filter(IsolatedPath(QString::fromLatin1(command))).size(), 1)
            << command << ": " << lines.join(" | ").toStdString();
    EXPECT_GE(box.left(), 16);
    EXPECT_LE(box.right(), dialog.width() - 1 - 16);
}
