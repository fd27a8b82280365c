// The message dialog and the toast, driven through the operator-message interface
// on the offscreen platform: answers, forms, placement, the message list and the
// message log.

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTest>
#include <QThread>

#include <optional>

#include <gtest/gtest.h>

#include "foundation/core/savefile.h"
#include "tests/support/testsupport.h"
#include "foundation/messages/messageforms.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/messagewindows.h"
#include "foundation/ui/uifont.h"
#include "tests/foundation/ui/messagetesthelpers.h"
#include "tests/support/layoutcheck.h"

using namespace vsc;
using namespace vsc::ui;
using vsc::test::whenModal;

namespace {

QString u(const char16_t* s) { return QString::fromUtf16(s); }

void pressKey(QWidget* w, int key) { QTest::keyClick(w, Qt::Key(key)); }

class MessageWindows : public ::testing::Test {
protected:
    void SetUp() override {
        vsc::test::persianInterface();
        dialog.setDatabase(&data.db);
        toast.setDatabase(&data.db);
    }
    void TearDown() override { setMessages(nullptr); }

    // Asks dbPrsDlg through the interface and answers it with action.
    int ask(int code, const QString& extra, std::function<void(TForm_Dlog*)> action) {
        whenModal([action](QWidget* w) { action(static_cast<TForm_Dlog*>(w)); });
        return messages().dbPrsDlg(code, extra);
    }
    static QRect screen() { return QGuiApplication::primaryScreen()->geometry(); }

    vsc::test::SeededDatabase data;
    TForm_Dlog dialog;
    TForm_Msgs toast;
    WindowMessages windows{&dialog, &toast};
    bool installed = (setMessages(&windows), true);
};

}  // namespace

TEST_F(MessageWindows, TheExitQuestionIsAnsweredByKeysAndButtons) {
    struct Case {
        const char* how;
        std::function<void(TForm_Dlog*)> act;
        int answer;
    };
    const Case cases[] = {
        {"Enter", [](TForm_Dlog* d) { pressKey(d, Qt::Key_Return); }, kAnswerYes},
        {"Space", [](TForm_Dlog* d) { pressKey(d, Qt::Key_Space); }, kAnswerYes},
        {"Esc", [](TForm_Dlog* d) { pressKey(d, Qt::Key_Escape); }, kAnswerCancel},
        {"check", [](TForm_Dlog* d) { d->Btn_1->click(); }, kAnswerYes},
        {"cross", [](TForm_Dlog* d) { d->Btn_2->click(); }, kAnswerNo},
        {"close", [](TForm_Dlog* d) { d->closeButton()->click(); }, kAnswerNo},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ask(12101, QString(), c.act), c.answer) << c.how;
        EXPECT_EQ(dialog.result(), c.answer) << c.how;
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(dialog.LabelTitle->text(), u(u"از برنامه خارج می شوید؟"));
    EXPECT_EQ(dialog.LabelECD->text(), "#12101");
    EXPECT_TRUE(dialog.Btn_2->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.Image2->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.Image1->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.Image3->isVisibleTo(&dialog));
    // Right to left: the check on the right, the cross on the left.
    EXPECT_EQ(dialog.Btn_1->x(), 245);
    EXPECT_EQ(dialog.Btn_2->x(), 175);
    EXPECT_EQ(dialog.LabelTitle->layoutDirection(), Qt::RightToLeft);
}

TEST_F(MessageWindows, TheDialogTakesItsFormFromTheText) {
    struct Case {
        int code;
        QString extra;
        QString lang;
        QString text;  // empty: only the form is checked
        bool twoButtons;
        Image* TForm_Dlog::*icon;
    };
    const Case cases[] = {
        {12109, {}, "per", {}, false, &TForm_Dlog::Image1},
        {12208, "12", "per", u(u"ابعاد ماتریس نمایش برای تعداد دوربینهای انتخابی کافی نیست:") + "12", false,
         &TForm_Dlog::Image3},
        {12208, " ?", "per", {}, true, &TForm_Dlog::Image2},
        {12208, u(u" ؟"), "per", {}, true, &TForm_Dlog::Image2},
        {9999, "!", "per", "!", false, &TForm_Dlog::Image1},  // no such code: the extra alone
    };
    for (const Case& c : cases) {
        uiGlobals().UiLangCode = c.lang;
        ask(c.code, c.extra, [](TForm_Dlog* d) { pressKey(d, Qt::Key_Escape); });
        const std::string what = std::to_string(c.code) + " " + c.extra.toStdString() + " " + c.lang.toStdString();
        if (!c.text.isNull()) {
            EXPECT_EQ(dialog.LabelTitle->text(), c.text) << what;
        }
        EXPECT_EQ(dialog.Btn_2->isVisibleTo(&dialog), c.twoButtons) << what;
        EXPECT_EQ(dialog.Btn_1->x(), c.twoButtons ? 245 : 210) << what;
        for (Image* TForm_Dlog::*icon : {&TForm_Dlog::Image1, &TForm_Dlog::Image2, &TForm_Dlog::Image3})
            EXPECT_EQ((dialog.*icon)->isVisibleTo(&dialog), icon == c.icon) << what;
    }
}

// A language without rows (the picker offers 16) must not empty the messages nor let
// a question answer itself with a lone check button.
TEST_F(MessageWindows, ALanguageWithoutRowsShowsThePersianTextsAndQuestionsKeepBothButtons) {
    uiGlobals().UiLangCode = "eng";
    uiGlobals().UiRightToLeft = false;
    const QString exitQuestion = u(u"از برنامه خارج می شوید؟");
    struct Case {
        int code;
        QString extra;
        QString text;
        bool twoButtons;
    };
    const Case cases[] = {
        {12101, {}, exitQuestion, true},
        {12201, {}, u(u"آیا مایل به درج و ایجاد صفحه جدید هستید؟"), true},
        {12208, "12", u(u"ابعاد ماتریس نمایش برای تعداد دوربینهای انتخابی کافی نیست:") + "12", false},
        {9999, "only", "only", false},  // no Persian row either: the extra alone
    };
    for (const Case& c : cases) {
        QString shown;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        ask(c.code, c.extra, [&](TForm_Dlog* d) {
            shown = d->LabelTitle->text();
            direction = d->LabelTitle->layoutDirection();
            pressKey(d, Qt::Key_Escape);
        });
        EXPECT_EQ(shown, c.text) << c.code;
        EXPECT_EQ(dialog.Btn_2->isVisibleTo(&dialog), c.twoButtons) << c.code;
        EXPECT_EQ(dialog.Image2->isVisibleTo(&dialog), c.twoButtons) << c.code;
        // A Persian text reads right to left in a left-to-right interface too; the
        // buttons keep the interface's places (the check on the left).
        EXPECT_EQ(direction, c.code == 9999 ? Qt::LeftToRight : Qt::RightToLeft) << c.code;
        if (c.twoButtons) {
            EXPECT_EQ(dialog.Btn_1->x(), 175) << c.code;
            EXPECT_EQ(dialog.Btn_2->x(), 245) << c.code;
        }
    }

    messages().DispalyMessage(12110, "10.0.0.5", " 10.0.0.5", kToastInfo);
    EXPECT_EQ(toast.titleText().remove("\r\n"), u(u"ارتباط از سرور قطع گردید") + " 10.0.0.5");
    EXPECT_EQ(toast.LabelTitle->layoutDirection(), Qt::RightToLeft);

    // A translation that is there is shown; an empty one counts as none.
    ASSERT_TRUE(data.exec("insert into uts_errs (err_code, err_lang, err_text) values (12110, 'eng', ?)",
                          {QByteArray("Disconnected from the server").toBase64()}));
    ASSERT_TRUE(data.exec("insert into uts_errs (err_code, err_lang, err_text) values (12122, 'eng', '')"));
    messages().DispalyMessage(12110, "10.0.0.5", QString(), kToastInfo);
    EXPECT_EQ(toast.titleText(), "Disconnected from the server\r\n");
    // An English question reads left to right with the check on the left.
    ASSERT_TRUE(data.exec("insert into uts_errs (err_code, err_lang, err_text) values (12101, 'eng', ?)",
                          {QByteArray("Exit the program?").toBase64()}));
    ask(12101, {}, [](TForm_Dlog* d) { pressKey(d, Qt::Key_Escape); });
    EXPECT_EQ(dialog.LabelTitle->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(dialog.Btn_1->x(), 175);
    EXPECT_EQ(dialog.Btn_2->x(), 245);
    EXPECT_EQ(toast.LabelTitle->layoutDirection(), Qt::LeftToRight);
    messages().DispalyMessage(12122, "10.0.0.5", QString(), kToastInfo);
    EXPECT_EQ(toast.titleText(), u(u"اتصال با سرور برقرار گردید") + "\r\n");
}

// The catalogue decides which messages are questions: a translation or an edited text
// without a question mark still asks, and the check is still the only Yes.
TEST_F(MessageWindows, AQuestionKeepsBothButtonsWhateverItsStoredTextSays) {
    ASSERT_TRUE(data.exec("insert into uts_errs (err_code, err_lang, err_text) values (12201, 'eng', ?)",
                          {QByteArray("Add a new page").toBase64()}));
    ASSERT_TRUE(data.exec("update uts_errs set err_text = ? where err_code = 12214 and err_lang = 'per'",
                          {u(u"حذف سرور").toUtf8().toBase64()}));
    struct Case {
        const char* lang;
        int code;
    };
    for (const Case& c : {Case{"eng", 12201}, Case{"per", 12214}}) {
        uiGlobals().UiLangCode = c.lang;
        EXPECT_EQ(ask(c.code, {}, [](TForm_Dlog* d) { d->Btn_2->click(); }), kAnswerNo) << c.code;
        EXPECT_TRUE(dialog.Btn_2->isVisibleTo(&dialog)) << c.code;
        EXPECT_TRUE(dialog.Image2->isVisibleTo(&dialog)) << c.code;
        EXPECT_EQ(ask(c.code, {}, [](TForm_Dlog* d) { pressKey(d, Qt::Key_Escape); }), kAnswerCancel) << c.code;
    }
    EXPECT_EQ(dialog.LabelTitle->text(), u(u"حذف سرور"));
}

// A given text has no number: the dialog does not keep the previous message's.
TEST_F(MessageWindows, AGivenTextShowsNoMessageNumber) {
    ask(12107, {}, [](TForm_Dlog* d) { pressKey(d, Qt::Key_Escape); });
    EXPECT_EQ(dialog.LabelECD->text(), "#12107");
    QString number = "unset";
    whenModal([&](QWidget* w) {
        number = static_cast<TForm_Dlog*>(w)->LabelECD->text();
        pressKey(w, Qt::Key_Return);
    });
    messages().PrsDlg(u(u"درگاه باید عددی از 1 تا 65535 باشد"), 1, kDialogWarning);
    EXPECT_EQ(number, "");
    ask(12129, {}, [&](TForm_Dlog* d) {
        number = d->LabelECD->text();
        pressKey(d, Qt::Key_Escape);
    });
    EXPECT_EQ(number, "#12129");
}

// The buttons stand by the interface's direction whatever the text reads in: a given
// English question in the Persian interface (the language editor's "Delete current
// message?") has its check on the right, a Persian one in a left-to-right interface
// on the left.
TEST_F(MessageWindows, TheButtonsFollowTheInterfacesDirectionNotTheTexts) {
    struct Case {
        bool interfaceRightToLeft;
        QString text;
        int btn1Left;
        int btn2Left;
        Qt::LayoutDirection textDirection;
    };
    const Case cases[] = {
        {true, "Delete current message?", 245, 175, Qt::LeftToRight},
        {true, u(u"آیا پیغام حذف شود؟"), 245, 175, Qt::RightToLeft},
        {false, "Delete current message?", 175, 245, Qt::LeftToRight},
        {false, u(u"آیا پیغام حذف شود؟"), 175, 245, Qt::RightToLeft},
    };
    for (const Case& c : cases) {
        uiGlobals().UiRightToLeft = c.interfaceRightToLeft;
        const std::string what = (c.interfaceRightToLeft ? "rtl " : "ltr ") + c.text.toStdString();
        whenModal([](QWidget* w) { pressKey(w, Qt::Key_Escape); });
        messages().PrsDlg(c.text, 2, kDialogQuestion);
        EXPECT_EQ(dialog.Btn_1->x(), c.btn1Left) << what;
        EXPECT_EQ(dialog.Btn_2->x(), c.btn2Left) << what;
        EXPECT_EQ(dialog.LabelTitle->layoutDirection(), c.textDirection) << what;
    }
}

TEST_F(MessageWindows, LeftToRightSwapsTheButtons) {
    uiGlobals().UiRightToLeft = false;
    ask(12101, {}, [](TForm_Dlog* d) { pressKey(d, Qt::Key_Escape); });
    EXPECT_EQ(dialog.Btn_1->x(), 175);
    EXPECT_EQ(dialog.Btn_2->x(), 245);
    EXPECT_EQ(dialog.LabelTitle->layoutDirection(), Qt::LeftToRight);
}

TEST_F(MessageWindows, TheDialogIsCentredOnTheScreenAndGivenTextsAreShownAsTheyAre) {
    whenModal([](QWidget* w) {
        EXPECT_EQ(w->frameGeometry().center(), screen().center());
        pressKey(w, Qt::Key_Return);
    });
    EXPECT_EQ(messages().PrsDlg("Contact administrator?", 1, kDialogWarning), kAnswerYes);
    EXPECT_EQ(dialog.LabelTitle->text(), "Contact administrator?");
    EXPECT_FALSE(dialog.Btn_2->isVisibleTo(&dialog));  // PrsDlg takes the form it is given
    EXPECT_TRUE(dialog.Image1->isVisibleTo(&dialog));
}

TEST_F(MessageWindows, ALongTextGrowsTheDialogAndEveryLineShowsAboveTheButtons) {
    const QSize design = dialog.size();
    // What a damaged profile file says: the file, what happened, where it is kept.
    const QString path = QStringLiteral("/home/operator/vsc/__50cde5227e587f1a38c8a9c4d413476b.usr");
    const QString longText = u(u"پرونده ") + path + u(u" آسیب دیده است و خوانده نشد.\n") +
                             u(u"این پرونده دست نخورده با نام ") + path +
                             QStringLiteral(".damaged-20261213-035425") + u(u" کنار گذاشته شد.\n") +
                             u(u"فهرست سرورها خالی باز می شود.");
    QRect label, button;
    QSize shown;
    whenModal([&](QWidget* w) {
        auto* d = static_cast<TForm_Dlog*>(w);
        label = d->LabelTitle->geometry();
        button = d->Btn_1->geometry();
        shown = d->size();
        EXPECT_GE(label.height(), d->LabelTitle->heightForWidth(label.width()));
        EXPECT_EQ(w->frameGeometry().center(), screen().center());
        pressKey(w, Qt::Key_Return);
    });
    messages().PrsDlg(longText, 1, kDialogWarning);
    EXPECT_GT(shown.height(), design.height());
    EXPECT_EQ(shown.width(), design.width());
    EXPECT_GE(button.top(), label.bottom());
    EXPECT_LE(button.bottom(), shown.height());
    // A short text afterwards: the design size again.
    ask(12101, {}, [&](TForm_Dlog* d) {
        shown = d->size();
        pressKey(d, Qt::Key_Escape);
    });
    EXPECT_EQ(shown, design);
}

// A command or a file name inside a Persian text (a left-to-right isolate) is never
// broken across lines, at its hyphen or its spaces, when it fits on one; one longer
// than a line still breaks. The text keeps clear of the window's sides.
TEST_F(MessageWindows, IsolatedCommandsStayWholeAndTheTextKeepsItsMargins) {
    const QString command = IsolatedPath("gnome-system-monitor");
    const QString withSpaces = IsolatedPath("xterm -e top");
    const QString longPath = IsolatedPath("/home/operator/vsc/log/" + QString(90, 'a') + "-" + QString(60, 'b') + ".log");
    whenModal([&](QWidget* w) {
        auto* d = static_cast<TForm_Dlog*>(w);
        const QRect box(d->LabelTitle->mapTo(d, d->LabelTitle->contentsRect().topLeft()),
                        d->LabelTitle->contentsRect().size());
        EXPECT_GE(box.left(), 16);
        EXPECT_LE(box.right(), d->width() - 1 - 16);
        const QFontMetricsF metrics(d->LabelTitle->font());
        // The commands at every place along the lines: one more word in front each time.
        QString words;
        for (int n = 0; n < 30; ++n, words += u(u"کلمه ")) {
            const QString text = words + u(u"پیش فرض آن ") + command + u(u" و اگر نصب نباشد ") + withSpaces + u(u" است.");
            d->prepare(text, 1, kDialogWarning, true);
            const QStringList lines = d->LabelTitle->shownLines();
            EXPECT_EQ(lines.join(QString()), text) << n;
            EXPECT_EQ(lines.filter(command).size(), 1) << n << " " << lines.join(" | ").toStdString();
            EXPECT_EQ(lines.filter(withSpaces).size(), 1) << n << " " << lines.join(" | ").toStdString();
            for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), box.width() + 1) << n;
        }
        // Longer than a line: broken, nothing lost.
        const QString text = u(u"پرونده ") + longPath + u(u" خوانده نشد.");
        d->prepare(text, 1, kDialogWarning, true);
        EXPECT_GT(d->LabelTitle->shownLines().size(), 1);
        EXPECT_EQ(d->LabelTitle->shownLines().join(QString()), text);
        pressKey(w, Qt::Key_Return);
    });
    messages().PrsDlg(u(u"پیش فرض آن ") + command, 1, kDialogWarning);
}

TEST_F(MessageWindows, AQuestionAskedWhileTheDialogIsOpenGetsAWindowOfItsOwn) {
    int inner = 0;
    whenModal([&](QWidget* outer) {
        whenModal([outer](QWidget* w) {
            EXPECT_NE(w, outer);
            pressKey(w, Qt::Key_Return);
        });
        inner = messages().dbPrsDlg(12109, QString());
        EXPECT_TRUE(outer->isVisible());
        pressKey(outer, Qt::Key_Escape);
    });
    EXPECT_EQ(messages().dbPrsDlg(12101, QString()), kAnswerCancel);
    EXPECT_EQ(inner, kAnswerYes);
    EXPECT_EQ(dialog.LabelECD->text(), "#12101");
}

TEST_F(MessageWindows, AnUnreadableStoredTextShowsQuestionMarks) {
    ASSERT_TRUE(data.exec("insert into uts_errs (err_code, err_lang, err_text) values (12300, 'per', ?)",
                          {QByteArray("\xff\xfe\xfd").toBase64()}));
    messages().DispalyMessage(12300, "10.0.0.5", "extra", kToastWarning);
    EXPECT_EQ(toast.titleText(), "????\r\n");
    EXPECT_EQ(mainState().ListBoxMsgLog.last(), "????");
    ask(12300, "extra", [](TForm_Dlog* d) { pressKey(d, Qt::Key_Escape); });
    EXPECT_EQ(dialog.LabelTitle->text(), "????");
}

TEST_F(MessageWindows, AToastGoesToTheBottomRightCornerAndAStopToastToTheCentre) {
    messages().DispalyMessage(12109, "10.0.0.5", QString(), kToastInfo);
    ASSERT_TRUE(toast.isVisible());
    const QRect s = screen();
    EXPECT_EQ(toast.geometry().right(), s.right() - 40);
    EXPECT_EQ(toast.geometry().bottom(), s.bottom() - 40);
    EXPECT_TRUE(toast.Image_i1->isVisibleTo(&toast));
    EXPECT_FALSE(toast.Image_i2->isVisibleTo(&toast));
    EXPECT_EQ(toast.LabelECD->text(), "#12109");
    EXPECT_TRUE(toast.windowFlags() & Qt::WindowStaysOnTopHint);

    messages().DispalyMessage(12110, "10.0.0.5", QString(), kToastStop);  // also while visible
    EXPECT_EQ(toast.geometry().center(), s.center());
    EXPECT_TRUE(toast.Image_i3->isVisibleTo(&toast));
    EXPECT_EQ(toast.LabelECD->text(), "#12110");

    messages().DispalyMessage(12111, "10.0.0.5", QString(), kToastWarning);  // stays where it is
    EXPECT_EQ(toast.geometry().center(), s.center());
    EXPECT_TRUE(toast.Image_i2->isVisibleTo(&toast));

    toast.closeToast();
    EXPECT_FALSE(toast.isVisible());
    messages().DispalyMessage(12110, "x", QString(), kToastStop);  // centred from hidden too
    EXPECT_EQ(toast.geometry().center(), s.center());
    messages().DispalyMessage(12110, "x", QString(), 7);  // another kind: no icon
    for (Image* i : {toast.Image_i1, toast.Image_i2, toast.Image_i3}) EXPECT_FALSE(i->isVisibleTo(&toast));
}

TEST_F(MessageWindows, EveryToastAddsTwoEntriesToTheMessageList) {
    messages().DispalyMessage(12109, "10.0.0.5", QString(), kToastInfo);
    messages().DispalyMessage(12208, "10.0.0.5", "7", kToastInfo);
    const QStringList& list = mainState().ListBoxMsgLog;
    ASSERT_EQ(list.size(), 4);
    EXPECT_TRUE(list[0].startsWith('@'));
    EXPECT_GT(list[0].size(), 5);
    EXPECT_EQ(list[1], u(u"فایلهای کتابخانه ارتباطی شبكه موجود نیستند!"));
    EXPECT_TRUE(list[2].startsWith('@'));
    EXPECT_TRUE(list[3].endsWith(u(u"کافی نیست:7")));
}

TEST_F(MessageWindows, TheDisplayTimeIsMsgTimeSecondsAndAHalfThenItFadesOut) {
    EXPECT_EQ(toastIntervalMs(3), 3500);
    // 0 seconds (before any profile, and the profile "root") is the default 3.
    EXPECT_EQ(toastIntervalMs(0), 3500);
    EXPECT_EQ(toastIntervalMs(-2), 3500);
    messages().DispalyMessage(12109, "a", QString(), kToastInfo);
    EXPECT_EQ(toast.TimerMessage->interval(), 3500);
    EXPECT_TRUE(toast.TimerMessage->isActive());
    mainState().MsgTime = 3;
    messages().DispalyMessage(12109, "a", QString(), kToastInfo);
    EXPECT_EQ(toast.TimerMessage->interval(), 3500);
    mainState().MsgTime = 1;
    messages().DispalyMessage(12109, "a", QString(), kToastInfo);
    EXPECT_EQ(toast.TimerMessage->interval(), 1500);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !toast.isVisible(); }, 5000));
    EXPECT_FALSE(toast.TimerMessage->isActive());
    EXPECT_DOUBLE_EQ(toast.windowOpacity(), 1.0);
}

TEST_F(MessageWindows, LongTextsAreBrokenIntoLinesThatJoinBackToTheText) {
    const QString extra = u(u" سرور شماره یک در ساختمان مرکزی با نشانی طولانی که در یک خط جا نمی شود");
    messages().DispalyMessage(12109, "10.0.0.5", extra, kToastInfo);
    const QString shown = toast.titleText();
    EXPECT_GT(shown.count("\r\n"), 1);
    EXPECT_TRUE(shown.endsWith("\r\n"));
    QString joined = shown;
    joined.remove('\r').remove('\n');
    EXPECT_EQ(joined, u(u"فایلهای کتابخانه ارتباطی شبكه موجود نیستند!") + extra);
}

TEST_F(MessageWindows, ToastsAreLoggedWithTheirAddressAndStatusWhenTheLogIsOn) {
    mainState().lgnUSER = "operator";
    messages().DispalyMessage(12109, "10.0.0.9#403", QString(), kToastInfo);  // log off: no row
    EXPECT_EQ(data.count("select count(*) from uts_mlog"), 0);

    mainState().SaveUserLog = true;
    messages().DispalyMessage(12109, "10.0.0.5#403", QString(), kToastInfo);
    messages().DispalyMessage(12110, "10.0.0.6", QString(), kToastInfo);
    messages().DispalyMessage(12111, "10.0.0.7#x", QString(), kToastInfo);
    messages().DispalyMessage(12111, "10.0.0.8#12345678901", QString(), kToastInfo);  // 10 characters read
    EXPECT_TRUE(toast.isVisible());
    EXPECT_EQ(mainState().ListBoxMsgLog.size(), 10);
    EXPECT_EQ(data.count("select count(*) from uts_mlog"), 3);
    EXPECT_EQ(data.count("select log_sidx from uts_mlog where log_svip = '10.0.0.5'"), 403);
    EXPECT_EQ(data.count("select log_midx from uts_mlog where log_svip = '10.0.0.5'"), 12109);
    EXPECT_EQ(data.count("select count(*) from uts_mlog where log_svip = '10.0.0.5' and log_user = 'operator'"
                         " and log_text = ?",
                         {u(u"فایلهای کتابخانه ارتباطی شبكه موجود نیستند!")}),
              1);
    EXPECT_EQ(data.count("select log_sidx from uts_mlog where log_svip = '10.0.0.6'"), 0);
    EXPECT_EQ(data.count("select count(*) from uts_mlog where log_svip = '10.0.0.6' and log_sidx = 0"), 1);
    EXPECT_EQ(data.count("select log_sidx from uts_mlog where log_svip = '10.0.0.8'"), 1234567890);
    EXPECT_EQ(data.count("select count(*) from uts_mlog where log_svip = '10.0.0.7'"), 0);
}

TEST_F(MessageWindows, TwoToastsForOneAddressInOneSecondAreLoggedOnce) {
    mainState().SaveUserLog = true;
    // Start early in a second, so both toasts fall into it.
    while (QTime::currentTime().msec() > 500) QThread::msleep(20);
    const QDateTime before = QDateTime::currentDateTime();
    messages().DispalyMessage(12109, "10.0.0.5", QString(), kToastInfo);
    messages().DispalyMessage(12110, "10.0.0.5", QString(), kToastWarning);
    if (QDateTime::currentDateTime().toSecsSinceEpoch() != before.toSecsSinceEpoch())
        GTEST_SKIP() << "the two toasts fell into different seconds";
    EXPECT_EQ(data.count("select count(*) from uts_mlog where log_svip = '10.0.0.5'"), 1);
    EXPECT_EQ(data.count("select log_midx from uts_mlog where log_svip = '10.0.0.5'"), 12109);
    EXPECT_EQ(mainState().ListBoxMsgLog.size(), 4);
    EXPECT_EQ(toast.LabelECD->text(), "#12110");
}

// A log the database does not write (its table gone, or a write that fails for a
// file-size limit) is told once in the run by a toast 12187 with the file and the
// Persian reason, itself not logged. The toast whose row failed is not hidden by it:
// that toast (and any that comes while it is in view) is read first, and the notice
// comes once the toast window has gone (its timer, its close button or Esc). Under a
// file-size limit the first such toast may say itself that a report was not written.
// Both read whole at the smallest and the largest interface font; later toasts bring
// no further notice.
TEST_F(MessageWindows, AMessageLogThatCannotBeWrittenIsToldOnceTheToastHasGone) {
    enum class Close { Timer, Button, Esc };
    const QString connected = u(u"اتصال با سرور برقرار گردید");
    const QString notSaved = u(u"ذخیره\u200cسازی پیغام در سوابق مقدور نیست");
    const struct {
        const char* what;
        bool underLimit;  // else the log table is dropped
        int fontSize;
        Close close;
    } cases[] = {
        {"no log table, 10 pt, its timer", false, 10, Close::Timer},
        {"no log table, 14 pt, Esc", false, 14, Close::Esc},
        {"a report not written under a file-size limit, 10 pt, the close button", true, 10, Close::Button},
        {"a report not written under a file-size limit, 14 pt, Esc", true, 14, Close::Esc},
    };
    ASSERT_TRUE(registerUiFontFromResources());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vsc::test::persianInterface();
        uiGlobals().UiFontSize = c.fontSize;
        mainState().SaveUserLog = true;
        mainState().MsgTime = c.close == Close::Timer ? 1 : 30;
        vsc::test::SeededDatabase d;
        if (!c.underLimit) {
            ASSERT_TRUE(d.exec("drop table uts_mlog"));
        }
        TForm_Msgs own;
        own.setDatabase(&d.db);
        const QSize design = own.size();
        const auto inTheCorner = [&own] { return TForm_Msgs::cornerPosition(own.screen()->geometry(), own.size()); };
        const QString file = d.db.fileName();
        const QStringList& list = mainState().ListBoxMsgLog;
        const auto readsWhole = [&own](const char* shown) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&own)) << shown;
            EXPECT_EQ(vsc::test::describeFindings(vsc::test::CheckLayout(&own)), "") << shown;
        };
        {
            std::optional<vsc::test::FileSizeLimit> limit;
            if (c.underLimit) limit.emplace(700);
            // The toast, as its sender shows it: a connection, or the report the disk
            // did not take (what the session shows then).
            int code = 12122;
            QString src = "10.0.0.5", extra, text = connected;
            const QString report = d.dir.filePath("report.csv");
            if (c.underLimit) {
                QString error;
                ASSERT_FALSE(SaveFileAtomically(report, QByteArray(4096, 'r'), &error));
                code = kMsgLogNotSaved;
                src.clear();
                extra = "\r\n" + SaveFailureText(report, error);
                text = notSaved + extra;
            }
            own.DispalyMessage(code, src, extra, c.underLimit ? kToastWarning : kToastInfo);
            QTest::qWait(50);
            EXPECT_TRUE(own.isVisible());
            EXPECT_EQ(own.LabelECD->text(), "#" + QString::number(code));
            EXPECT_EQ(own.titleText().remove("\r\n"), QString(text).remove("\r\n"));
            readsWhole("the toast");
            ASSERT_EQ(list.size(), 2);
            EXPECT_EQ(list[1], text);
            if (c.underLimit) {
                EXPECT_TRUE(list[1].contains(IsolatedPath(report))) << list[1].toStdString();
            }

            // Another toast while it is in view: shown as usual (in the design size, its
            // bottom edge where it was); the notice still waits.
            own.DispalyMessage(12110, "10.0.0.6", QString(), kToastInfo);
            QTest::qWait(50);
            EXPECT_EQ(own.LabelECD->text(), "#12110");
            EXPECT_EQ(list.size(), 4);
            EXPECT_EQ(own.size(), design);
            EXPECT_EQ(own.pos(), inTheCorner());

            switch (c.close) {
            case Close::Timer: break;
            case Close::Button: own.closeButton()->click(); break;
            case Close::Esc: QTest::keyClick(&own, Qt::Key_Escape); break;
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return own.isVisible() && own.LabelECD->text() == "#12187" && list.size() == 6; }, 5000));
            // The notice: the catalogue text, the file and why, in the corner.
            EXPECT_TRUE(own.Image_i2->isVisibleTo(&own));
            const QString notice = list[5];
            EXPECT_TRUE(notice.startsWith(notSaved + "\r\n")) << notice.toStdString();
            EXPECT_TRUE(notice.contains(QStringLiteral("کار با پایگاه داده محلی %1 انجام نشد: ").arg(IsolatedPath(file))))
                << notice.toStdString();
            if (!c.underLimit) {
                EXPECT_TRUE(notice.contains(u(u"جدول سوابق پیامها در آن نیست"))) << notice.toStdString();
            }
            EXPECT_FALSE(notice.contains("report.csv"));
            EXPECT_EQ(own.titleText().remove("\r\n"), QString(notice).remove("\r\n"));
            EXPECT_EQ(own.pos(), inTheCorner());
            readsWhole("the notice");

            // A flood of toasts later in the run: each shown and listed, no notice again,
            // neither meanwhile nor once they have gone.
            own.closeToast();
            for (int i = 0; i < 20; ++i) own.DispalyMessage(12122, QStringLiteral("10.0.1.%1").arg(i), QString(), kToastInfo);
            EXPECT_EQ(own.LabelECD->text(), "#12122");
            EXPECT_EQ(own.size(), design);
            own.closeToast();
            QTest::qWait(50);
            EXPECT_FALSE(own.isVisible());
            EXPECT_EQ(list.size(), 46);
            EXPECT_EQ(list.filter(IsolatedPath(file)).size(), 1);
        }
        // Nothing of it reached the log, the notice included.
        EXPECT_LE(d.count("select count(*) from uts_mlog"), 0);
    }
}

TEST_F(MessageWindows, TheLogTimeIsTheLocalTimeThroughThePersianCalendar) {
    mainState().SaveUserLog = true;
    mainState().clzone = -210;
    messages().DispalyMessage(12109, "10.0.0.5", QString(), kToastInfo);
    QSqlQuery q(data.db.ADConnection());
    ASSERT_TRUE(q.exec("select log_time from uts_mlog"));
    ASSERT_TRUE(q.next());
    // year/MM/DD-HH:MM:SS
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}/\d{2}/\d{2}-\d{2}:\d{2}:\d{2}$)").match(q.value(0).toString()).hasMatch())
        << q.value(0).toString().toStdString();
}

TEST_F(MessageWindows, AClickOnTheToastTextOpensTheMessageLog) {
    int opened = 0;
    toast.setLogViewerOpener([&] { ++opened; });
    messages().DispalyMessage(12109, "a", QString(), kToastInfo);
    QTest::mouseClick(toast.LabelTitle, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(toast.isVisible());
}

TEST(MessageForms, ChoiceAndPlacementWithoutAWindow) {
    EXPECT_EQ(chooseDialogForm("a?b").btns, 2);
    EXPECT_EQ(chooseDialogForm(QString::fromUtf16(u"آیا؟")).kind, kDialogQuestion);
    EXPECT_EQ(chooseDialogForm("ok!").kind, kDialogWarning);
    EXPECT_EQ(chooseDialogForm("ok!?").kind, kDialogQuestion);
    EXPECT_EQ(chooseDialogForm("").kind, kDialogInformation);
    const DialogButtons one = placeDialogButtons(1, true);
    EXPECT_EQ(one.btn1Left, 210);
    EXPECT_FALSE(one.btn2Visible);
    EXPECT_EQ(TForm_Msgs::cornerPosition(QRect(0, 0, 1024, 600), QSize(280, 180)), QPoint(704, 380));
}
