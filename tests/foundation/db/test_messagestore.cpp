// Message lookup by code and language, and the message-log row of a toast.

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "foundation/db/localdatabase.h"
#include "foundation/db/messagecatalogue.h"
#include "foundation/db/messagestore.h"
#include "foundation/text/textcodec.h"
#include "tests/foundation/db/dbtesthelpers.h"

namespace vsc {
namespace {

using test::SqlReader;

class MessageStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = dir.filePath(QStringLiteral("uclient.db"));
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
    EXPECT_TRUE(builtinCatalogue()[12187 - 12101].text.contains(QChar(0x200C)));

    db.close();
    EXPECT_EQ(lookupMessageText(db, 12101, "per").status, MessageLookup::Unreadable);
}

TEST_F(MessageStoreTest, LogRowSplitsTheSourceAndBindsEveryValue) {
    struct Case {
        const char* src;
        const char* time;
        bool written;
        const char* svip;
        int sidx;
    };
    const Case cases[] = {
        {"10.0.0.5#403", "1403/01/02-10:11:12", true, "10.0.0.5", 403},
        {"10.0.0.5", "1403/01/02-10:11:13", true, "10.0.0.5", 0},
        {"10.0.0.5#x", "1403/01/02-10:11:14", false, nullptr, 0},
        {"10.0.0.5#", "1403/01/02-10:11:15", false, nullptr, 0},
        {"10.0.0.6#12345678901", "1403/01/02-10:11:16", true, "10.0.0.6", 1234567890},  // 10 characters read
        {"10.0.0.6#99999999999", "1403/01/02-10:11:17", false, nullptr, 0},              // beyond an integer
        {"a'b#1#2", "1403/01/02-10:11:18", false, nullptr, 0},                            // status "1#2"
        {"x'); drop table uts_mlog; --", "1403/01/02-10:11:19", true, "x'); drop table uts_mlog; --", 0},
    };
    const QString text = QString::fromUtf8("ارتباط با سرور\r\nمقدور نیست!\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        EXPECT_EQ(insertMessageLog(db, QString::fromUtf8(c.src), 12198, text, c.time, "ali"), c.written);
        SqlReader reader(file);
        const auto rows = reader.rows("select log_svip, log_midx, log_sidx, log_user, log_text"
                                      " from uts_mlog where log_time = ?",
                                      {c.time});
        ASSERT_EQ(rows.size(), c.written ? 1 : 0);
        if (!c.written) continue;
        EXPECT_EQ(rows[0][0].toString(), QString::fromUtf8(c.svip));
        EXPECT_EQ(rows[0][1].toInt(), 12198);
        EXPECT_EQ(rows[0][2].toInt(), c.sidx);
        EXPECT_EQ(rows[0][3].toString(), "ali");
        EXPECT_EQ(rows[0][4].toString(), QString::fromUtf8("ارتباط با سرورمقدور نیست!"));
    }
}

TEST_F(MessageStoreTest, SecondLogRowOfTheSameAddressAndSecondIsDropped) {
    EXPECT_TRUE(insertMessageLog(db, "10.0.0.5#1", 12110, "first", "1403/05/06-07:08:09", "ali"));
    EXPECT_FALSE(insertMessageLog(db, "10.0.0.5#2", 12122, "second", "1403/05/06-07:08:09", "ali"));
    EXPECT_TRUE(insertMessageLog(db, "10.0.0.7#2", 12122, "other server", "1403/05/06-07:08:09", "ali"));

    SqlReader reader(file);
    EXPECT_EQ(reader.scalar("select log_text from uts_mlog where log_svip = '10.0.0.5'").toString(), "first");
    EXPECT_EQ(reader.scalar("select count(*) from uts_mlog").toInt(), 2);

    // The general query is left empty and usable for the next user.
    EXPECT_TRUE(db.QueryGeneral().text().isEmpty());
    EXPECT_EQ(lookupMessageText(db, 12110, "per").status, MessageLookup::Found);

    db.close();
    EXPECT_FALSE(insertMessageLog(db, "10.0.0.8", 12110, "closed", "1403/05/06-07:08:10", "ali"));
}

}  // namespace
}  // namespace vsc
