// Message lookup by code and language, and the message-log row of a toast.

#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "foundation/db/localdatabase.h"
#include "foundation/db/messagecatalogue.h"
#include "foundation/db/messagestore.h"
#include "foundation/text/textcodec.h"
#include "foundation/core/savefile.h"
#include "tests/foundation/db/dbtesthelpers.h"
#include "tests/support/testsupport.h"

namespace vsc {
namespace {

using test::SqlReader;

// Tests lookupMessageText and insertMessageLog against a real SQLite file in a temporary
// directory. The fixture builds the file, and each test reads its rows back through SqlReader on a
// separate connection. Lookups are checked for status and decoded text by code and language. Log
// writes are checked for how the source is split into address and number, how every value is
// stored, which rows are dropped, and how a refused write is reported with the file path and a
// Persian reason.
class MessageStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = dir.filePath(QStringLiteral("uclient.db"));
        // Three opens in this order are needed: the first creates the tables and the second seeds
        // them. Only the third, on the fixture's own db, finds a ready database for the tests to
        // use.
        ASSERT_EQ(LocalDatabase().OpenLocalDatabase(file), OpenOutcome::CreatedTables);
        ASSERT_EQ(LocalDatabase().OpenLocalDatabase(file), OpenOutcome::Seeded);
        ASSERT_EQ(db.OpenLocalDatabase(file), OpenOutcome::Ready);
    }

    QTemporaryDir dir;
    QString file;
    LocalDatabase db;
};

TEST_F(MessageStoreTest, LookupDecodesTheRowOfCodeAndLanguage) {
    {
        SqlReader reader(file);
        // 0xFF 0xFE is not UTF-8; a NULL text (a new row of the language editor) is empty.
        ASSERT_TRUE(reader.exec("insert into uts_errs (err_code, err_lang, err_text) values (12300, 'per', '//4=')"));
        // No err_text is given, so the column is NULL.
        ASSERT_TRUE(reader.exec("insert into uts_errs (err_code, err_lang) values (12301, 'per')"));
        ASSERT_TRUE(reader.exec("insert into uts_errs (err_code, err_lang, err_text) values (12101, 'eng', ?)",
                                {Base64EncodeText("Quit?")}));
    }
    struct Case {
        int code;
        const char* lang;
        MessageLookup::Status status;
        QString text;
    };
    // The catalogue is indexed by code minus 12101, so code 12187 is entry 86. A missing code or
    // language gives NoRow with empty text, not another language's text. The quote in "pe'" must
    // match no row rather than break the query.
    const Case cases[] = {
        {12101, "per", MessageLookup::Found, QString::fromUtf8("از برنامه خارج می شوید؟")},
        {12106, "per", MessageLookup::Found,  // stored on two Base64 lines
         QString::fromUtf8("رمز عبور بیش از 3 بار اشتباه وارد گردید. پروفایل حذف شود؟")},
        {12187, "per", MessageLookup::Found, builtinCatalogue()[12187 - 12101].text},
        {12101, "eng", MessageLookup::Found, "Quit?"},
        {12102, "eng", MessageLookup::NoRow, ""},
        {12216, "per", MessageLookup::NoRow, ""},
        {12101, "pe'", MessageLookup::NoRow, ""},
        {12300, "per", MessageLookup::Unreadable, ""},
        {12301, "per", MessageLookup::Found, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.lang);
        const MessageLookup found = lookupMessageText(db, c.code, QString::fromUtf8(c.lang));
        EXPECT_EQ(found.status, c.status);
        EXPECT_EQ(found.text, c.text);
    }
    // The zero-width non-joiner in this entry makes the 12187 case compare more than plain
    // letters.
    EXPECT_TRUE(builtinCatalogue()[12187 - 12101].text.contains(QChar(0x200C)));

    db.close();
    // On a closed database a lookup reports Unreadable, the same status as an undecodable row.
    EXPECT_EQ(lookupMessageText(db, 12101, "per").status, MessageLookup::Unreadable);
}

TEST_F(MessageStoreTest, LogRowSplitsTheSourceAndBindsEveryValue) {
    using W = MessageLogWrite;
    struct Case {
        QString src;
        const char* time;
        W::Status status;
        const char* svip;
        int sidx;
    };
    // Each case has its own log_time, so the query at the loop's end finds only that case's row.
    // Digits after the '#' become log_sidx, and a source without '#' stores 0.
    const Case cases[] = {
        {"10.0.0.5#403", "1403/01/02-10:11:12", W::Written, "10.0.0.5", 403},
        {"10.0.0.5", "1403/01/02-10:11:13", W::Written, "10.0.0.5", 0},
        {"10.0.0.5#x", "1403/01/02-10:11:14", W::NotANumber, nullptr, 0},
        {"10.0.0.5#", "1403/01/02-10:11:15", W::NotANumber, nullptr, 0},
        {"10.0.0.6#12345678901", "1403/01/02-10:11:16", W::Written, "10.0.0.6", 1234567890},  // 10 characters read
        {"10.0.0.6#99999999999", "1403/01/02-10:11:17", W::NotANumber, nullptr, 0},         // beyond an integer
        {"a'b#1#2", "1403/01/02-10:11:18", W::NotANumber, nullptr, 0},                       // status "1#2"
        {"x'); drop table uts_mlog; --", "1403/01/02-10:11:19", W::Written, "x'); drop table uts_mlog; --", 0},
        {QString(), "1403/01/02-10:11:20", W::Written, "", 0},  // a toast about no server
    };
    // The CR LF and the trailing LF are dropped in the stored text, as the expected log_text
    // shows.
    const QString text = QString::fromUtf8("ارتباط با سرور\r\nمقدور نیست!\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src.toStdString());
        const MessageLogWrite w = insertMessageLog(db, c.src, 12198, text, c.time, "ali");
        EXPECT_EQ(w.status, c.status) << w.error.toStdString();
        EXPECT_TRUE(w.failure.isEmpty());
        SqlReader reader(file);
        const auto rows = reader.rows("select log_svip, log_midx, log_sidx, log_user, log_text"
                                      " from uts_mlog where log_time = ?",
                                      {c.time});
        // A case that is not Written leaves no row at all, not a partial one.
        ASSERT_EQ(rows.size(), c.status == W::Written ? 1 : 0);
        if (c.status != W::Written) continue;
        EXPECT_EQ(rows[0][0].toString(), QString::fromUtf8(c.svip));
        EXPECT_EQ(rows[0][1].toInt(), 12198);
        EXPECT_EQ(rows[0][2].toInt(), c.sidx);
        EXPECT_EQ(rows[0][3].toString(), "ali");
        EXPECT_EQ(rows[0][4].toString(), QString::fromUtf8("ارتباط با سرورمقدور نیست!"));
    }
}

// A second row with the same address and time is skipped with SameSecond and no failure. The same
// time from another address is still written.
TEST_F(MessageStoreTest, SecondLogRowOfTheSameAddressAndSecondIsDropped) {
    EXPECT_EQ(insertMessageLog(db, "10.0.0.5#1", 12110, "first", "1403/05/06-07:08:09", "ali").status,
              MessageLogWrite::Written);
    const MessageLogWrite second = insertMessageLog(db, "10.0.0.5#2", 12122, "second", "1403/05/06-07:08:09", "ali");
    EXPECT_EQ(second.status, MessageLogWrite::SameSecond);
    EXPECT_TRUE(second.failure.isEmpty());
    EXPECT_EQ(insertMessageLog(db, "10.0.0.7#2", 12122, "other server", "1403/05/06-07:08:09", "ali").status,
              MessageLogWrite::Written);

    SqlReader reader(file);
    EXPECT_EQ(reader.scalar("select log_text from uts_mlog where log_svip = '10.0.0.5'").toString(), "first");
    EXPECT_EQ(reader.scalar("select count(*) from uts_mlog").toInt(), 2);

    // The general query is left empty and usable for the next user.
    EXPECT_TRUE(db.QueryGeneral().text().isEmpty());
    EXPECT_EQ(lookupMessageText(db, 12110, "per").status, MessageLookup::Found);
}

// A row the database does not take is a failure, told with the file and a Persian
// reason: no log table, a write that fails for a file-size limit (as on a full disk),
// a refusal of the database, a closed database.
TEST_F(MessageStoreTest, ALogRowTheDatabaseRefusesIsAFailureNamingTheFile) {
    // The after hook is empty in every case. before breaks the database in a different way each
    // time.
    const struct {
        const char* what;
        std::function<void()> before;
        std::function<void()> after;
        QString reason;
    } cases[] = {
        {"no log table", [&] { ASSERT_TRUE(SqlReader(file).exec("drop table uts_mlog")); }, [] {},
         QStringLiteral("جدول سوابق پیامها در آن نیست")},
        {"a refusal of the database",
         [&] {
             ASSERT_TRUE(SqlReader(file).exec("create trigger refuse before insert on uts_mlog"
                                              " begin select raise(abort, 'refused'); end"));
         },
         [] {}, DatabaseErrorText(19)},
        {"a closed database", [&] { db.close(); }, [] {}, DatabaseErrorText(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the file the previous case rebuilt, so this open must find it
        // ready.
        ASSERT_EQ(db.OpenLocalDatabase(file), OpenOutcome::Ready);
        c.before();
        const MessageLogWrite w = insertMessageLog(db, "10.0.0.5", 12110, "lost", "1403/05/06-07:08:09", "ali");
        c.after();
        EXPECT_EQ(w.status, MessageLogWrite::Failed);
        EXPECT_FALSE(w.error.isEmpty());
        const QString lead = QStringLiteral("کار با پایگاه داده محلی %1 انجام نشد: ").arg(IsolatedPath(file));
        EXPECT_TRUE(w.failure.startsWith(lead + c.reason)) << w.failure.toStdString();
        // Put the database back for the next case.
        db.close();
        // The file is deleted and rebuilt with throwaway LocalDatabase objects, so that earlier
        // damage such as a dropped table or a trigger cannot reach the next case.
        QFile::remove(file);
        ASSERT_EQ(LocalDatabase().OpenLocalDatabase(file), OpenOutcome::CreatedTables);
        ASSERT_EQ(LocalDatabase().OpenLocalDatabase(file), OpenOutcome::Seeded);
    }

    // A write that fails part-way: the journal cannot grow past a few hundred bytes.
    ASSERT_EQ(db.OpenLocalDatabase(file), OpenOutcome::Ready);
    MessageLogWrite w;
    {
        // The limit applies only inside this block and is lifted before the checks below.
        test::FileSizeLimit limit(700);
        w = insertMessageLog(db, "10.0.0.5", 12110, "lost", "1403/05/06-07:08:09", "ali");
    }
    EXPECT_EQ(w.status, MessageLogWrite::Failed) << w.error.toStdString();
    EXPECT_TRUE(w.failure.contains(IsolatedPath(file))) << w.failure.toStdString();
    // Either I/O error or full-disk text is accepted, depending on how the limit shows up.
    EXPECT_TRUE(w.failure.contains(DatabaseErrorText(SQLITE_IOERR)) || w.failure.contains(DatabaseErrorText(SQLITE_FULL)))
        << w.failure.toStdString();
    db.close();
    // The failed write must leave no row behind once the database is closed.
    EXPECT_EQ(SqlReader(file).scalar("select count(*) from uts_mlog").toInt(), 0);
}

}  // namespace
}  // namespace vsc
