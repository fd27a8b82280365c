// The language editor's windows offscreen: the catalogue editor for "root" and for
// others, new and deleted messages, the picker, the editor's records saved through
// the picker and loaded in a left-to-right language, the dialog and the toast in a
// translated language, and the settings dialog's two language buttons.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTableView>
#include <QTimer>

#include "console/ui/tform_sets.h"
#include "foundation/core/savefile.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/db/messagestore.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/skin/skinrules.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/messagewindows.h"
#include "foundation/ui/pager.h"
#include "langedit/languages.h"
#include "langedit/messagetable.h"
#include "langedit/ui/formdescription.h"
#include "langedit/ui/langpart.h"
#include "langedit/ui/tform_lang.h"
#include "langedit/ui/tform_langsl.h"
#include "tests/support/scriptedmessages.h"

using namespace vsc;
using namespace vsc::langedit;
using namespace vsc::langedit::ui;

namespace {

class LangWindows : public ::testing::Test {
protected:
    void SetUp() override {
        resetSharedState();
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("uclient.db"));
        data.LocalDb.OpenLocalDatabase(file);
        data.LocalDb.OpenLocalDatabase(file);
        ASSERT_EQ(data.LocalDb.OpenLocalDatabase(file), OpenOutcome::Ready);
        uiGlobals().UiLangCode = QStringLiteral("per");
        ClampFontAndSetRtl(96);
        mainState().lgnUSER = QStringLiteral("root");
        setMessages(&scripted);
    }
    void TearDown() override {
        setMessages(nullptr);
        removeLanguageHooks();
        TForm_LangSl::setRunHook({});
        resetSharedState();
    }
    int count(const QString& sql) {
        QSqlQuery q(data.LocalDb.ADConnection());
        q.exec(sql);
        return q.next() ? q.value(0).toInt() : -1;
    }
    void addEnglish(int code, const QString& text) {
        MessageTable t(data.LocalDb);
        t.reload();
        const int row = t.appendMessage(QStringLiteral("eng"));
        ASSERT_TRUE(t.setData(t.index(row, MessageTable::ColCode), code));
        ASSERT_TRUE(t.setData(t.index(row, MessageTable::ColText), text));
        ASSERT_TRUE(t.post()) << t.lastError().toStdString();
    }

    QTemporaryDir dir;
    Tdmvsc data;
    vsc::test::ScriptedMessages scripted;
};

TEST_F(LangWindows, EditorPagesForRootAndForOthers) {
    {
        TForm_Lang editor(data.LocalDb);
        EXPECT_TRUE(editor.pg_lng->tabVisible());
        EXPECT_TRUE(editor.pg_cmp->tabVisible());
        EXPECT_FALSE(editor.closesOnEsc());
        ASSERT_EQ(editor.DBPGridErrors->model()->rowCount(), 115);
        // The grid shows the texts decoded, its columns in the designed order.
        EXPECT_EQ(editor.DBPGridErrors->model()->index(0, 3).data(Qt::EditRole).toString(),
                  QStringLiteral("از برنامه خارج می شوید؟"));
        EXPECT_EQ(editor.DBPGridErrors->column(1)->fieldName(), QStringLiteral("err_lang"));
        EXPECT_FALSE(editor.BtnPost->isEnabled());
        // Delete waits until a row is chosen: by moving to it, or by a click on the
        // row the window opened on.
        editor.show();
        EXPECT_FALSE(editor.BtnDel->isEnabled());
        QTest::keyClick(editor.DBPGridErrors, Qt::Key_Down);
        EXPECT_TRUE(editor.BtnDel->isEnabled());
        editor.close();
    }
    {
        TForm_Lang editor(data.LocalDb);
        editor.show();
        QTableView* grid = editor.DBPGridErrors;
        const QModelIndex first = grid->model()->index(0, 3);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(first).center());
        EXPECT_EQ(grid->currentIndex().row(), 0);
        EXPECT_TRUE(editor.BtnDel->isEnabled());
        editor.close();
    }
    mainState().lgnUSER = QStringLiteral("operator");
    TForm_Lang editor(data.LocalDb);
    EXPECT_FALSE(editor.pg_lng->tabVisible());
    EXPECT_FALSE(editor.pg_cmp->tabVisible());
    EXPECT_EQ(editor.DBPGridErrors->model()->rowCount(), 0);
}

TEST_F(LangWindows, NewPostAndDeleteFromTheButtons) {
    TForm_Lang editor(data.LocalDb);
    editor.show();
    editor.DBPGridErrors->setCurrentIndex(editor.DBPGridErrors->model()->index(3, 3));
    editor.BtnInsClick();
    EXPECT_EQ(count(QStringLiteral("select count(*) from uts_errs where err_code = 12216 and err_lang = 'per'")), 1);
    const int row = editor.DBPGridErrors->currentSourceRow();
    EXPECT_EQ(editor.TableMessage().code(row), 12216);

    // Typed into the grid: the post button comes alive and writes the text encoded.
    ASSERT_TRUE(editor.DBPGridErrors->model()->setData(editor.DBPGridErrors->model()->index(row, 3),
                                                       QStringLiteral("پیام کوتاه")));
    EXPECT_TRUE(editor.BtnPost->isEnabled());
    EXPECT_FALSE(editor.BtnDel->isEnabled());
    editor.BtnPostClick();
    EXPECT_FALSE(editor.BtnPost->isEnabled());
    EXPECT_EQ(editor.TableMessage().text(editor.TableMessage().rowOf(12216, QStringLiteral("per"))),
              QStringLiteral("پیام كوتاه"));

    // Esc does not close the editor.
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_TRUE(editor.isVisible());

    scripted.answer(7);
    editor.BtnDelClick();
    EXPECT_EQ(count(QStringLiteral("select count(*) from uts_errs")), 116);
    scripted.answer(6);
    editor.BtnDelClick();
    EXPECT_EQ(count(QStringLiteral("select count(*) from uts_errs")), 115);
    ASSERT_FALSE(scripted.shown.isEmpty());
    EXPECT_EQ(scripted.shown.last().extra, QStringLiteral("Delete current message?"));
    editor.close();
}

// With no rows the new message has no language to take: its language code is left
// for the operator to type, and it is stored once one is typed.
TEST_F(LangWindows, ANewMessageInAnEmptyTableWaitsForItsLanguage) {
    QSqlQuery(data.LocalDb.ADConnection()).exec(QStringLiteral("delete from uts_errs"));
    TForm_Lang editor(data.LocalDb);
    editor.show();
    EXPECT_FALSE(editor.BtnDel->isEnabled());
    editor.BtnInsClick();
    MessageTable& table = editor.TableMessage();
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.lang(0), QString());
    EXPECT_EQ(table.code(0), kFirstNewMessageCode);
    EXPECT_TRUE(table.isEditing());
    EXPECT_TRUE(editor.BtnPost->isEnabled());
    EXPECT_EQ(count(QStringLiteral("select count(*) from uts_errs")), 0);
    EXPECT_EQ(editor.DBPGridErrors->currentIndex().column(), 1);  // the language cell, to type into

    editor.BtnPostClick();  // no language yet: refused, the row stays
    ASSERT_FALSE(scripted.shown.isEmpty());
    EXPECT_EQ(scripted.shown.last().extra, emptyLanguageCodeText());
    EXPECT_TRUE(table.isEditing());

    QAbstractItemModel* m = editor.DBPGridErrors->model();
    ASSERT_TRUE(m->setData(m->index(0, 1), QStringLiteral("eng")));
    ASSERT_TRUE(m->setData(m->index(0, 3), QStringLiteral("Exit?")));
    editor.BtnPostClick();
    EXPECT_FALSE(table.isEditing());
    EXPECT_EQ(count(QStringLiteral("select count(*) from uts_errs where err_lang = 'eng' and err_code = 15001")), 1);
    EXPECT_EQ(lookupMessageText(data.LocalDb, 15001, QStringLiteral("eng")).text, QStringLiteral("Exit?"));
    editor.close();
}

// The picker shows the 16 names with Persian chosen and its group disabled: a click on
// another name changes nothing, only the confirm button takes the keys, and a
// confirmation answers "per", whatever language the profile holds.
TEST_F(LangWindows, PickerAlwaysAnswersPersianOrNothing) {
    for (const char* profileLanguage : {"per", "eng", "ger"}) {
        uiGlobals().UiLangCode = QString::fromLatin1(profileLanguage);
        TForm_LangSl::setRunHook([profileLanguage](TForm_LangSl& p) {
            p.show();
            EXPECT_EQ(p.RadioGroupLang->count(), 16);
            EXPECT_EQ(p.RadioGroupLang->itemIndex(), kPersianPickerIndex) << profileLanguage;
            EXPECT_FALSE(p.RadioGroupLang->isEnabled());
            p.RadioGroupLang->button(1)->click();
            QTest::mouseClick(p.RadioGroupLang->button(3), Qt::LeftButton);
            EXPECT_EQ(p.RadioGroupLang->itemIndex(), kPersianPickerIndex) << profileLanguage;
            EXPECT_EQ(p.focusWidget(), p.BtnYes);
            QTest::keyClick(&p, Qt::Key_Return);
            return p.result();
        });
        EXPECT_EQ(TForm_LangSl::pick(nullptr), QStringLiteral("per")) << profileLanguage;
    }

    TForm_LangSl::setRunHook([](TForm_LangSl& p) {
        p.show();
        QTest::keyClick(&p, Qt::Key_Escape);
        EXPECT_TRUE(p.lng.isEmpty());
        return p.result();
    });
    EXPECT_FALSE(TForm_LangSl::pick(nullptr));
}

TEST_F(LangWindows, EditorRecordsSavedThroughThePickerAndLoadedLeftToRight) {
    installLanguageHooks();
    TForm_LangSl::setRunHook([](TForm_LangSl& p) {
        p.BtnYesClick();
        return p.result();
    });
    {
        TForm_Lang editor(data.LocalDb);
        editor.show();
        editor.SaveThroughPicker();
        editor.close();
    }
    const int rows = count(QStringLiteral("select count(*) from uts_lngs where lng_code = 'per' and lng_proj = 'erp' "
                                          "and lng_form = 'Form_Lang'"));
    EXPECT_GT(rows, 40);
    EXPECT_EQ(count(QStringLiteral("select count(*) from uts_lngs where lng_code <> 'per'")), 0);
    // The picker answers Persian alone; an English set of records stands in the database
    // as another copy of the program would have left it.
    QSqlQuery q(data.LocalDb.ADConnection());
    ASSERT_TRUE(q.exec(QStringLiteral("update uts_lngs set lng_code = 'eng'")));
    q.exec(QStringLiteral("update uts_lngs set lng_text = 'Language settings' where lng_name = 'LabelTitle'"));
    q.exec(QStringLiteral("update uts_lngs set lng_text = 'Messages' where lng_name = 'pg_msg'"));
    q.exec(QStringLiteral("update uts_lngs set lng_text = 'Text' where lng_name = 'DBPGridErrors' "
                          "and lng_scmp = 'err_text'"));

    // Not yet the interface language: a new editor stays as designed.
    {
        TForm_Lang editor(data.LocalDb);
        editor.show();
        EXPECT_EQ(editor.LabelTitle->text(), QStringLiteral("تنظیمات نمایش زبان"));
        EXPECT_EQ(editor.layoutDirection(), Qt::RightToLeft);
        editor.close();
    }
    uiGlobals().UiLangCode = QStringLiteral("eng");
    ClampFontAndSetRtl(96);
    TForm_Lang editor(data.LocalDb);
    editor.show();
    EXPECT_EQ(editor.LabelTitle->text(), QStringLiteral("Language settings"));
    EXPECT_EQ(editor.pg_msg->caption(), QStringLiteral("Messages"));
    EXPECT_EQ(editor.layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(editor.PagerLang->tabPosition(), vsc::ui::Pager::tpLeft);
    EXPECT_EQ(editor.EditCode->editLabel().position(), vsc::ui::AttachedLabel::lpRightCenter);
    // The grid's columns come in mirrored order, the unbound first column included.
    QStringList fields;
    for (int i = 0; i < editor.DBPGridErrors->columnCount(); ++i)
        fields << editor.DBPGridErrors->column(i)->fieldName();
    EXPECT_EQ(fields, QStringList({"err_pidx", "err_text", "err_code", "err_lang", ""}));
    EXPECT_EQ(editor.DBPGridErrors->column(1)->header(), QStringLiteral("Text"));
    editor.close();

    // The plain message when a form has no records in a language.
    editor.EditCode->setText(QStringLiteral("fre"));
    editor.BtnLoadClick();
    ASSERT_FALSE(scripted.shown.isEmpty());
    EXPECT_EQ(scripted.shown.last().extra, QStringLiteral("Contact administrator for language data"));
}

TEST_F(LangWindows, ALayoutLoadThatFailsNamesTheFileAndWhy) {
    QSqlQuery(data.LocalDb.ADConnection()).exec(QStringLiteral("drop table uts_lngs"));
    TForm_Lang editor(data.LocalDb);
    editor.EditCode->setText(QStringLiteral("eng"));
    scripted.clear();
    editor.BtnLoadClick();
    ASSERT_EQ(scripted.shown.size(), 1);
    const QStringList lines = scripted.shown[0].extra.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2) << scripted.shown[0].extra.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("کار با پایگاه داده محلی %1 انجام نشد: %2")
                            .arg(IsolatedPath(data.LocalDb.fileName()), DatabaseErrorText(1)));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("no such table"))) << lines[1].toStdString();
}

TEST_F(LangWindows, DialogAndToastShowATranslation) {
    addEnglish(12101, QStringLiteral("Exit the program?"));
    uiGlobals().UiLangCode = QStringLiteral("eng");
    ClampFontAndSetRtl(96);

    vsc::ui::TForm_Dlog dialog;
    dialog.setDatabase(&data.LocalDb);
    QString shown;
    Qt::LayoutDirection direction = Qt::RightToLeft;
    QTimer::singleShot(0, &dialog, [&] {
        shown = dialog.LabelTitle->text();
        direction = dialog.LabelTitle->layoutDirection();
        dialog.done(6);
    });
    EXPECT_EQ(dialog.dbPrsDlg(12101), 6);
    EXPECT_EQ(shown, QStringLiteral("Exit the program?"));
    EXPECT_EQ(direction, Qt::LeftToRight);

    vsc::ui::TForm_Msgs toast;
    toast.setDatabase(&data.LocalDb);
    toast.DispalyMessage(12101, QStringLiteral("10.0.0.5"), QString(), 1);
    EXPECT_TRUE(toast.LabelTitle->text().contains(QStringLiteral("Exit the program?")));
    toast.hide();

    // Persian is untouched by the translation.
    uiGlobals().UiLangCode = QStringLiteral("per");
    EXPECT_EQ(lookupMessageText(data.LocalDb, 12101, QStringLiteral("per")).text,
              QStringLiteral("از برنامه خارج می شوید؟"));
}

// A language with neither messages nor layout records: the windows stay as designed,
// Persian and right to left, and nothing asks for language data.
TEST_F(LangWindows, ALanguageWithoutRecordsLeavesTheWindowsPersian) {
    installLanguageHooks();
    uiGlobals().UiLangCode = QStringLiteral("eng");
    ClampFontAndSetRtl(96);
    console::TForm_Sets sets;
    sets.show();
    EXPECT_EQ(sets.LabelTitle->text(), QStringLiteral("رنگبندی و تنظیمات شخصی"));
    EXPECT_EQ(sets.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(sets.edt_lang->labelCaption(), QStringLiteral("زبان برنامه"));
    sets.hide();
    TForm_Lang editor(data.LocalDb);
    editor.show();
    EXPECT_EQ(editor.LabelTitle->text(), QStringLiteral("تنظیمات نمایش زبان"));
    EXPECT_EQ(editor.layoutDirection(), Qt::RightToLeft);
    editor.close();
    EXPECT_TRUE(scripted.shown.isEmpty());
}

TEST_F(LangWindows, SettingsDialogButtonsOpenThePickerAndTheEditor) {
    installLanguageHooks();
    TForm_LangSl::setRunHook([](TForm_LangSl& p) {
        p.RadioGroupLang->button(pickerIndexOf(QStringLiteral("ger")))->click();
        p.BtnYesClick();
        return p.result();
    });
    int editors = 0;
    setLanguageEditorRunHook([&](TForm_Lang& e) {
        ++editors;
        EXPECT_TRUE(e.pg_lng->tabVisible());
    });
    console::TForm_Sets sets;
    EXPECT_FALSE(sets.BtnLanguages->isHidden());
    EXPECT_TRUE(sets.BtnLanguages->isEnabled());
    EXPECT_TRUE(sets.edt_lang->button()->isEnabled());
    sets.edt_lang->setText(QStringLiteral("eng"));
    sets.btnLangClick();
    EXPECT_EQ(sets.edt_lang->text(), QStringLiteral("per"));  // a click on another name changes nothing
    sets.BtnLanguagesClick();
    EXPECT_EQ(editors, 1);
    setLanguageEditorRunHook({});
}

}  // namespace
