// The message rows as the catalogue editor edits them: shown decoded, stored as
// Base64 lines, new codes per language, refused keys and languages, and what the
// start-up rule leaves of the edits.

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "foundation/db/localdatabase.h"
#include "foundation/db/messagecatalogue.h"
#include "foundation/report/listreport.h"
#include "foundation/text/textcodec.h"
#include "langedit/languages.h"
#include "langedit/messagetable.h"
#include "tests/support/testsupport.h"
#include "tests/support/xlsxreader.h"

#include <QJsonObject>

using namespace vsc;
using namespace vsc::langedit;

namespace {

// Fixture that gives each test its own database file in a fresh temporary directory, plus a
// MessageTable already loaded from it.
class MessageRows : public ::testing::Test {
protected:
    // The file is opened twice because the first open only creates the tables and the second seeds
    // the built-in catalogue. Without the second open the table would have none of the 115 Persian
    // rows the tests count on.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("uclient.db"));
        ASSERT_EQ(db.OpenLocalDatabase(file), OpenOutcome::CreatedTables);
        ASSERT_EQ(db.OpenLocalDatabase(file), OpenOutcome::Seeded);
        ASSERT_TRUE(table.reload());
    }
    // Runs one query and returns its first column of the first row. A failed query or an empty
    // result both give a null QVariant, so a count read from it with toInt() comes out as 0.
    QVariant scalar(const QString& sql) {
        QSqlQuery q(db.ADConnection());
        if (!q.exec(sql) || !q.next()) return {};
        return q.value(0);
    }
    // Maps each Persian code to its text exactly as stored, still Base64, so a test can compare
    // the stored rows before and after editing other languages.
    QMap<int, QString> storedPersian() {
        QMap<int, QString> out;
        QSqlQuery q(db.ADConnection());
        q.exec(QStringLiteral("select err_code, err_text from uts_errs where err_lang = 'per'"));
        while (q.next()) out.insert(q.value(0).toInt(), q.value(1).toString());
        return out;
    }
    // Code 12101 is already a Persian row, yet this post succeeds. The uniqueness that refuses
    // 12101 for a second Persian row therefore covers the language as well as the code.
    void addEnglishRow() {
        const int row = table.appendMessage(QStringLiteral("eng"));
        ASSERT_TRUE(typeInto(row, MessageTable::ColCode, QStringLiteral("12101")));
        ASSERT_TRUE(typeInto(row, MessageTable::ColText, QStringLiteral("Exit the program?")));
        ASSERT_TRUE(table.post());
    }
    // Goes through the model's setData, as a view's editor would. The result is false when the
    // column refuses the text, as with a non-numeric kind.
    bool typeInto(int row, MessageTable::Column column, const QString& text) {
        return table.setData(table.index(row, column), text);
    }

    QTemporaryDir dir;
    QString file;
    LocalDatabase db;
    // Declared after db so that db is constructed before the table that takes it.
    MessageTable table{db};
};

// The 16 picker entries are strictly ascending by code. The right-to-left check is case-sensitive,
// so "PER" counts as left-to-right. A language code is trimmed before it is accepted, and a blank
// one is refused.
TEST(Languages, PickerListAndDirection) {
    const QList<PickerLanguage>& list = pickerLanguages();
    ASSERT_EQ(list.size(), 16);
    for (int i = 1; i < list.size(); ++i) EXPECT_LT(list[i - 1].code, list[i].code);
    EXPECT_EQ(list[7].name, QStringLiteral("Nederlands"));
    EXPECT_EQ(list[7].code, QStringLiteral("nno"));
    EXPECT_EQ(list[kPersianPickerIndex].code, QStringLiteral("per"));
    EXPECT_EQ(pickerIndexOf(QStringLiteral("urd")), 15);
    EXPECT_EQ(pickerIndexOf(QStringLiteral("xx")), -1);

    const struct {
        const char* code;
        bool rtl;
    } cases[] = {{"per", true}, {"ara", true}, {"heb", true}, {"urd", true},
                 {"eng", false}, {"PER", false}, {"", false}, {"fre", false}};
    for (const auto& c : cases) EXPECT_EQ(isRightToLeftLanguage(QString::fromLatin1(c.code)), c.rtl) << c.code;
    EXPECT_FALSE(acceptedLanguageCode(QStringLiteral("   ")));
    EXPECT_EQ(acceptedLanguageCode(QStringLiteral(" eng ")), QStringLiteral("eng"));
}

// The seeded rows are all Persian with consecutive codes, so row r holds code 12101 + r, from
// 12101 up to 12215.
TEST_F(MessageRows, ShowsTheCatalogueDecodedInLanguageAndCodeOrder) {
    ASSERT_EQ(table.rowCount(), 115);
    const QList<CatalogueEntry>& entries = builtinCatalogue();
    for (int r = 0; r < table.rowCount(); ++r) {
        EXPECT_EQ(table.code(r), 12101 + r);
        EXPECT_EQ(table.lang(r), QStringLiteral("per"));
    }
    for (const CatalogueEntry& e : entries) EXPECT_EQ(table.text(table.rowOf(e.code, "per")), e.text) << e.code;
}

TEST_F(MessageRows, NewCodesPerLanguage) {
    EXPECT_EQ(NextMessageCode(db, QStringLiteral("per")), 12216);
    EXPECT_EQ(NextMessageCode(db, QStringLiteral("eng")), kFirstNewMessageCode);

    // The first message of a language without rows, stored at once with empty text and kind.
    const int first = table.appendMessage(QStringLiteral("eng"));
    ASSERT_GE(first, 0);
    EXPECT_EQ(table.code(first), 15001);
    EXPECT_TRUE(scalar(QStringLiteral("select err_text from uts_errs where err_code = 15001")).isNull());
    EXPECT_TRUE(scalar(QStringLiteral("select err_pidx from uts_errs where err_code = 15001")).isNull());

    // The single English row is moved to 15003. The next codes are then 15004 and 15005, so a gap
    // below the highest code is never filled.
    QSqlQuery(db.ADConnection()).exec(QStringLiteral("update uts_errs set err_code = 15003 where err_lang = 'eng'"));
    ASSERT_TRUE(table.reload());
    EXPECT_EQ(table.code(table.appendMessage(QStringLiteral("eng"))), 15004);
    EXPECT_EQ(table.code(table.appendMessage(QStringLiteral("eng"))), 15005);
    // A code given as text keeps out of the statement: the quote is a language like any other.
    EXPECT_EQ(table.code(table.appendMessage(QStringLiteral("e'g"))), 15001);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from uts_errs where err_lang = 'e''g'")).toInt(), 1);

    // Without a language nothing is written: the row waits in editing for one, and
    // goes when cancelled or deleted.
    for (bool viaDelete : {false, true}) {
        const int pending = table.appendMessage(QStringLiteral("  "));
        ASSERT_GE(pending, 0);
        EXPECT_EQ(table.code(pending), kFirstNewMessageCode);
        EXPECT_TRUE(table.isEditing());
        EXPECT_FALSE(table.post());
        EXPECT_EQ(table.lastError(), emptyLanguageCodeText());
        // The count is 119: 115 seeded rows, 3 English rows and 1 e'g row. The pending row without
        // a language adds none.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from uts_errs")).toInt(), 119);
        if (viaDelete) EXPECT_TRUE(table.deleteRow(pending));
        else table.cancel();
        EXPECT_FALSE(table.isEditing());
        EXPECT_EQ(table.rowCount(), 119);
    }
    const int typed = table.appendMessage(QString());
    ASSERT_TRUE(typeInto(typed, MessageTable::ColLang, QStringLiteral("fre")));
    ASSERT_TRUE(table.post()) << table.lastError().toStdString();
    // A row appended without a language keeps its starting code of 15001 once a language is typed
    // in. That code is free for French, so the post stores it.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from uts_errs where err_lang = 'fre' and err_code = 15001")).toInt(),
              1);
}

TEST_F(MessageRows, ALanguageAtTheHighestCodeHasNoNextCode) {
    // "uclient.db" is the operator's file: a code can be as high as SQLite holds.
    QSqlQuery q(db.ADConnection());
    ASSERT_TRUE(q.exec(QStringLiteral("insert into uts_errs (err_code, err_lang) values (2147483647, 'top')")));
    ASSERT_TRUE(q.exec(QStringLiteral("insert into uts_errs (err_code, err_lang) values (9223372036854775807, 'big')")));
    ASSERT_TRUE(q.exec(QStringLiteral("insert into uts_errs (err_code, err_lang) values (2147483646, 'end')")));
    ASSERT_TRUE(q.exec(QStringLiteral("insert into uts_errs (err_code, err_lang) values (2147483646.75, 'near')")));
    // A language whose highest code is already the largest int has no next code. A code beyond the
    // int range gives none either.
    EXPECT_EQ(NextMessageCode(db, QStringLiteral("top")), std::nullopt);
    EXPECT_EQ(NextMessageCode(db, QStringLiteral("near")), std::nullopt);  // it reads as the last int
    EXPECT_EQ(NextMessageCode(db, QStringLiteral("big")), std::nullopt);
    // 2147483646 + 1 = 2147483647 still fits in an int, so "end" gets one more code.
    EXPECT_EQ(NextMessageCode(db, QStringLiteral("end")), 2147483647);
    ASSERT_TRUE(table.reload());
    // With no code available, appendMessage adds no row, returns -1 and leaves a message in
    // lastError.
    EXPECT_EQ(table.appendMessage(QStringLiteral("top")), -1);
    EXPECT_FALSE(table.lastError().isEmpty());
}

// The typed text is changed before storage: each keheh (U+06A9) becomes kaf (U+0643). The result
// is Base64 split into CRLF-separated lines of at most 76 characters. The long sentence needs more
// than one line, and decoding gives the changed text back.
TEST_F(MessageRows, TypedTextIsStoredAsBase64LinesAndKehehBecomesKaf) {
    const int row = table.rowOf(12106, QStringLiteral("per"));
    const QString typed = QStringLiteral("رمز عبور بیش از سه بار اشتباه وارد شد. پروفایل حذف شود؟ کد ۱۲");
    ASSERT_TRUE(typeInto(row, MessageTable::ColText, typed));
    EXPECT_TRUE(table.isEditing());
    ASSERT_TRUE(table.post());
    EXPECT_FALSE(table.isEditing());

    QString expected = typed;
    expected.replace(QChar(0x06A9), QChar(0x0643));
    const QString stored = scalar(QStringLiteral("select err_text from uts_errs where err_code = 12106")).toString();
    EXPECT_EQ(stored, Base64EncodeText(expected));
    const QStringList lines = stored.split(QStringLiteral("\r\n"));
    EXPECT_GT(lines.size(), 1);
    for (const QString& line : lines) EXPECT_LE(line.size(), 76);
    EXPECT_EQ(Base64DecodeText(stored), expected);
    EXPECT_EQ(table.text(table.rowOf(12106, QStringLiteral("per"))), expected);
}

// A refused post leaves the row in editing, and cancel brings back the stored values, here code
// 12102.
TEST_F(MessageRows, RefusedPostsKeepTheRowInEditing) {
    const int row = table.rowOf(12102, QStringLiteral("per"));
    // A key another row has: the database's unique key refuses it.
    ASSERT_TRUE(typeInto(row, MessageTable::ColCode, QStringLiteral("12101")));
    EXPECT_FALSE(table.post());
    EXPECT_FALSE(table.lastError().isEmpty());
    EXPECT_TRUE(table.isEditing());
    table.cancel();
    EXPECT_FALSE(table.isEditing());
    EXPECT_EQ(table.code(row), 12102);

    ASSERT_TRUE(typeInto(row, MessageTable::ColLang, QString()));
    EXPECT_FALSE(table.post());
    EXPECT_EQ(table.lastError(), emptyLanguageCodeText());
    table.cancel();

    // Text that is not a number is refused at setData itself. cancel still runs so that the next
    // edit starts on a clean row.
    EXPECT_FALSE(typeInto(row, MessageTable::ColKind, QStringLiteral("x")));
    table.cancel();
    // The kind column is stored in err_pidx.
    ASSERT_TRUE(typeInto(row, MessageTable::ColKind, QStringLiteral("3")));
    ASSERT_TRUE(table.post());
    EXPECT_EQ(scalar(QStringLiteral("select err_pidx from uts_errs where err_code = 12102")).toInt(), 3);
}

TEST_F(MessageRows, APostTheDiskCannotTakeNamesTheFileAndWhyAndKeepsTheRow) {
    const int row = table.rowOf(12102, QStringLiteral("per"));
    const QString before = table.text(row);
    ASSERT_TRUE(typeInto(row, MessageTable::ColText, QStringLiteral("متن تازه")));
    {
        // The limit lasts only for this block, so the cancel and reload after it run with the disk
        // free again.
        test::FileSizeLimit full(100);  // not even the journal fits
        EXPECT_FALSE(table.post());
    }
    // The error message begins with the local-database wording and includes the database file's
    // path.
    EXPECT_TRUE(table.lastError().startsWith(QStringLiteral("کار با پایگاه داده محلی"))) << table.lastError().toStdString();
    EXPECT_TRUE(table.lastError().contains(file));
    EXPECT_TRUE(table.isEditing());
    table.cancel();
    ASSERT_TRUE(table.reload());
    // After the reload the old text is back, so the refused post wrote nothing to the file.
    EXPECT_EQ(table.text(table.rowOf(12102, QStringLiteral("per"))), before);
}

TEST_F(MessageRows, DeleteRemovesOneRow) {
    // An appended row is already in the database with a language. Deleting it removes it from both
    // the file and the model, leaving the 115 seeded rows.
    const int row = table.appendMessage(QStringLiteral("eng"));
    ASSERT_TRUE(table.deleteRow(row));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from uts_errs")).toInt(), 115);
    EXPECT_EQ(table.rowCount(), 115);
}

TEST_F(MessageRows, TranslationsSurviveARestartAndPersianStaysWhole) {
    const QMap<int, QString> before = storedPersian();
    const int row = table.appendMessage(QStringLiteral("eng"));
    ASSERT_TRUE(typeInto(row, MessageTable::ColCode, QStringLiteral("12101")));
    ASSERT_TRUE(typeInto(row, MessageTable::ColText, QStringLiteral("Exit the program?")));
    ASSERT_TRUE(table.post());
    const int added = table.appendMessage(QStringLiteral("eng"));
    ASSERT_TRUE(typeInto(added, MessageTable::ColText, QStringLiteral("Second")));
    ASSERT_TRUE(table.post());

    EXPECT_EQ(storedPersian(), before);
    // The next start finds the built-in rows complete: nothing is rewritten.
    LocalDatabase next;
    // A third open of the same file neither creates tables nor seeds rows, and the Persian rows
    // are left as they were.
    EXPECT_EQ(next.OpenLocalDatabase(file), OpenOutcome::Ready);
    MessageTable again(next);
    ASSERT_TRUE(again.reload());
    EXPECT_EQ(again.text(again.rowOf(12101, QStringLiteral("eng"))), QStringLiteral("Exit the program?"));
    EXPECT_EQ(again.text(again.rowOf(12102, QStringLiteral("eng"))), QStringLiteral("Second"));
    // The table has 117 rows: 115 Persian and 2 English.
    EXPECT_EQ(again.rowCount(), 117);
}

TEST_F(MessageRows, PrintListsTheDecodedTexts) {
    addEnglishRow();
    ListReportJob job;
    job.templateFile = vsc::test::builtAppDir() + QStringLiteral("/rpts/c_errs.xls");
    job.dictionary[QStringLiteral("brcTITLE")] = QStringLiteral("eng");
    job.outputFile = dir.filePath(QStringLiteral("errs.xlsx"));
    QString error;
    ASSERT_TRUE(ListReport::write(job, table.reportTable(), &error)) << error.toStdString();
    const QJsonObject cells = vsc::test::readXlsx(job.outputFile)[QStringLiteral("List")].toObject()["cells"].toObject();
    // Headers in row 4, the English row first, then the Persian catalogue decoded.
    EXPECT_EQ(cells["C4"].toString(), QStringLiteral("متن"));
    // The rows are ordered by language, so "eng" comes before "per" and the English row takes row
    // 5. The 115 Persian rows fill rows 6 to 120, which puts 12101 + 114 = 12215 in B120.
    EXPECT_EQ(cells["A5"].toString(), QStringLiteral("eng"));
    EXPECT_EQ(cells["C5"].toString(), QStringLiteral("Exit the program?"));
    EXPECT_EQ(cells["C6"].toString(), QStringLiteral("از برنامه خارج می شوید؟"));
    EXPECT_EQ(cells["B120"].toInt(), 12215);
}

}  // namespace
