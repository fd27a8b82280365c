// The message dialog and the toast on a real X display, in the Persian interface with
// the UI font: screenshots for review.

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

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
