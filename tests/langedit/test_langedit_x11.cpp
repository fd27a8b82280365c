// Screenshots under X11: the catalogue editor with Persian and English rows, and the
// main window of a console whose profile language is a left-to-right one with
// records stored for the main window (saved, translated and flipped in the editor).

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTest>

#include "console/ui/profilepart.h"
#include "console/ui/sidepanelpart.h"
#include "foundation/skin/skinrules.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/pager.h"
#include "langedit/layoutrecords.h"
#include "langedit/messagetable.h"
#include "langedit/ui/formdescription.h"
#include "langedit/ui/langpart.h"
#include "langedit/ui/tform_lang.h"
#include "langedit/ui/tform_langsl.h"
#include "foundation/ui/groups.h"
#include "tests/console/mainwindowfixture.h"
#include "tests/support/testsupport.h"

using namespace vsc;
using namespace vsc::console;
using namespace vsc::langedit;

namespace {

// Each test seeds the database first. TearDown releases the main window, then the data module,
// then the shared state, so nothing carries into the next test.
class LangScreens : public ::testing::Test {
protected:
    void SetUp() override {
        VSC_REQUIRE_X11();
        run.seedDatabase();
    }
    void TearDown() override {
        run.main.reset();
        run.data.reset();
        resetSharedState();
    }
    // A fresh data module is created before the main window is shown with the side panel and
    // language parts at 1100×700. The short wait lets the window settle before the test reads it.
    TForm_Main& startMain() {
        run.data = std::make_unique<Tdmvsc>();
        TForm_Main& main = run.showMain<SidePanelPart, langedit::ui::LangPart>({QSize(1100, 700), false});
        QTest::qWait(50);
        return main;
    }
    // Runs a statement on the local database connection and fails the test with the statement text
    // if it does not succeed. The ASSERT returns only from this helper, not from the calling test.
    void exec(const QString& sql) {
        QSqlQuery q(run.data->LocalDb.ADConnection());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }

    vsc::test::MainWindowRun run;
};

TEST_F(LangScreens, EditorWithPersianAndEnglishRows) {
    startMain();
    // The editor lists the messages for root; for other users its grid stays empty.
    mainState().lgnUSER = QStringLiteral("root");
    LocalDatabase& db = run.data->LocalDb;
    MessageTable t(db);
    t.reload();
    const QStringList english{"Exit the program?", "Log off the computer?", "Restart the computer?",
                              "Power off the computer?"};
    // Four English messages coded 12101 to 12104 are posted one at a time, so the next new English
    // code is 12105.
    for (int i = 0; i < english.size(); ++i) {
        const int row = t.appendMessage(QStringLiteral("eng"));
        ASSERT_TRUE(t.setData(t.index(row, MessageTable::ColCode), 12101 + i));
        ASSERT_TRUE(t.setData(t.index(row, MessageTable::ColText), english[i]));
        ASSERT_TRUE(t.post());
    }
    langedit::ui::TForm_Lang editor(db);
    editor.show();
    QTest::qWait(100);
    // The 119 rows include the four English rows posted above.
    EXPECT_EQ(editor.DBPGridErrors->model()->rowCount(), 119);
    // The English rows first (languages in order), then the Persian ones.
    EXPECT_EQ(editor.DBPGridErrors->model()->index(0, 1).data().toString(), QStringLiteral("eng"));
    // Index 4 is the first Persian row, right after the four English ones.
    EXPECT_EQ(editor.DBPGridErrors->model()->index(4, 1).data().toString(), QStringLiteral("per"));
    EXPECT_TRUE(editor.grab().save(vsc::test::artifactsDir() + "/langedit-messages.png"));

    // The editor's keys: Ctrl+Insert adds a message of the current row's language,
    // Ctrl+F10 saves the editor's records through the picker.
    editor.activateWindow();
    // Key clicks reach the active window, so the editor must be active before the shortcuts are
    // sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    editor.DBPGridErrors->setFocus();
    // Row 1 is an English row, so Ctrl+Insert gives the new message the language eng and the code
    // after 12104.
    editor.DBPGridErrors->setCurrentIndex(editor.DBPGridErrors->model()->index(1, 1));
    QTest::keyClick(editor.DBPGridErrors, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(editor.DBPGridErrors->model()->rowCount(), 120);
    EXPECT_EQ(editor.TableMessage().code(editor.DBPGridErrors->currentSourceRow()), 12105);
    // Neither Ctrl+Shift+Insert nor a plain F10 adds a row, so the count stays at 120.
    QTest::keyClick(editor.DBPGridErrors, Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(editor.DBPGridErrors, Qt::Key_F10);
    EXPECT_EQ(editor.DBPGridErrors->model()->rowCount(), 120);
    // The hook stands in for the picker's modal run. It shows the picker, tries the third button,
    // saves a screenshot and confirms, then returns the dialog's result as a real run would.
    langedit::ui::TForm_LangSl::setRunHook([](langedit::ui::TForm_LangSl& p) {
        p.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&p));
        QTest::mouseClick(p.RadioGroupLang->button(2), Qt::LeftButton);  // disabled: Persian stays chosen
        QTest::qWait(100);
        EXPECT_TRUE(p.grab().save(vsc::test::artifactsDir() + "/language-picker.png"));
        p.BtnYesClick();
        return p.result();
    });
    QTest::keyClick(editor.DBPGridErrors, Qt::Key_F10, Qt::ControlModifier);
    // The hook is cleared at once so later pickers run normally.
    langedit::ui::TForm_LangSl::setRunHook({});
    // The picker answers Persian, so the editor's records are stored under per and none under fre.
    EXPECT_TRUE(hasFormRecords(db, "per", kProjectCode, "Form_Lang"));
    EXPECT_FALSE(hasFormRecords(db, "fre", kProjectCode, "Form_Lang"));
    // Esc leaves the editor open after the save.
    QTest::keyClick(editor.DBPGridErrors, Qt::Key_Escape);
    EXPECT_TRUE(editor.isVisible());

    // The test switches to the layout page and then the samples page, waiting briefly before each
    // screenshot so the page is repainted.
    editor.PagerLang->setActivePage(editor.pg_lng);
    QTest::qWait(50);
    EXPECT_GT(editor.DBPGrid_2->model()->rowCount(), 40);
    EXPECT_TRUE(editor.grab().save(vsc::test::artifactsDir() + "/langedit-layout.png"));
    editor.PagerLang->setActivePage(editor.pg_cmp);
    QTest::qWait(50);
    EXPECT_TRUE(editor.grab().save(vsc::test::artifactsDir() + "/langedit-samples.png"));
    editor.close();
}

// The inner scope plays a first run. It saves the main window's records under eng, rewrites three
// captions and the title in English, mirrors the form with Auto Flip, then destroys the window and
// the data so the second run sees only the database.
TEST_F(LangScreens, MainWindowAfterSwitchingToLeftToRight) {
    {
        TForm_Main& main = startMain();
        LocalDatabase& db = run.data->LocalDb;
        QString error;
        // The live main window's records are saved in eng; on failure the error text is printed.
        ASSERT_TRUE(langedit::ui::SaveFormObjects(db, "eng", kProjectCode, &main, &error)) << error.toStdString();
        // The save must leave the local database open for the updates that follow.
        EXPECT_TRUE(run.data->LocalDb.isOpen());
        // The editor's work: English captions, then Auto Flip over the form's rows.
        const auto rows = selectFormRecords(db, "eng", kProjectCode, "Form_Main");
        ASSERT_TRUE(rows && !rows->isEmpty());
        const QList<QPair<QString, QString>> english{{"سرورهای متصل", "Connected servers"},
                                                     {"دوربینهای فعال", "Active cameras"},
                                                     {"پنل کنترل", "Control panel"}};
        // Each English text replaces a Persian caption in the eng rows only, matched by the
        // caption's current text.
        for (const auto& [fa, en] : english) {
            QSqlQuery q(db.ADConnection());
            q.prepare(QStringLiteral("update uts_lngs set lng_text = ? where lng_code = 'eng' and lng_text = ?"));
            q.addBindValue(en);
            q.addBindValue(fa);
            ASSERT_TRUE(q.exec());
        }
        // The title row is matched by control name, and the result of this update is not checked.
        QSqlQuery(db.ADConnection())
            .exec(QStringLiteral("update uts_lngs set lng_text = 'Video surveillance console' "
                                 "where lng_code = 'eng' and lng_name = 'LabelTitle'"));
        // Auto Flip starts at the first eng row that was read back and mirrors Form_Main's rows.
        ASSERT_TRUE(AutoFlip(db, keyOf(rows->first()), "Form_Main", &error)) << error.toStdString();
        // The window is released before the data module, in the same order as TearDown.
        run.main.reset();
        run.data.reset();
    }
    // The next run: the profile's language is "eng".
    resetSharedState();
    TForm_Main& main = startMain();
    // The profile language becomes eng, and the font and direction are derived again with the same
    // argument the other tests use.
    uiGlobals().UiLangCode = QStringLiteral("eng");
    ClampFontAndSetRtl(96);
    main.ApplyThemeColors(uiGlobals().UiTheme);  // before a profile is open: nothing
    // Before a login the side pager keeps its tabs on the right.
    EXPECT_EQ(main.PagerSide->tabPosition(), vsc::ui::Pager::tpRight);
    // Once a user is set, ApplyThemeColors loads the eng records. The layout turns left to right,
    // the tabs move left and the English captions and title appear.
    mainState().lgnUSER = QStringLiteral("operator");
    main.ApplyThemeColors(uiGlobals().UiTheme);  // as the login does
    QTest::qWait(100);
    EXPECT_EQ(main.layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(main.PagerSide->tabPosition(), vsc::ui::Pager::tpLeft);
    EXPECT_EQ(main.PagerSide->page(0)->caption(), QStringLiteral("Control panel"));
    EXPECT_EQ(main.LabelTitle->text(), QStringLiteral("Video surveillance console"));
    EXPECT_TRUE(main.grab().save(vsc::test::artifactsDir() + "/langedit-main-ltr.png"));
}

}  // namespace
