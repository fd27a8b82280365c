// The local database: schema, the start-up rule (create, seed, restart), the
// seeding's encoding, the built-in catalogue, the batch splitter and concat().

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "foundation/core/savefile.h"
#include "foundation/db/localdatabase.h"
#include "foundation/db/messagecatalogue.h"
#include "foundation/db/messagelog.h"
#include "foundation/text/textcodec.h"
#include "tests/foundation/db/dbtesthelpers.h"

namespace vsc {
namespace {

using test::SqlReader;

// The 115 built-in Persian rows in code order; tests index the result as code minus 12101.
constexpr const char* kPerRows =
    "select err_code, err_text, err_pidx from uts_errs"
    " where err_lang = 'per' and err_code between 12101 and 12215 order by err_code";

// Each test gets a new temporary folder; file() is the database path inside it, and lastError
// holds the text of the latest start().
class LocalDatabaseTest : public ::testing::Test {
protected:
    QString file() const { return dir.filePath(QStringLiteral("uclient.db")); }

    // A new LocalDatabase for each start, as a restarted program would have.
    OpenOutcome start() {
        LocalDatabase db;
        // lastError is copied before db is destroyed, since the outcome alone carries no reason.
        const OpenOutcome outcome = db.OpenLocalDatabase(file());
        lastError = db.lastError();
        return outcome;
    }
    // The database as the third start leaves it: tables and the 115 rows.
    void seeded() {
        // Two starts from an empty file: the first only creates tables and the second writes the
        // catalogue. An ASSERT failing here ends only this helper, and the calling test goes on.
        ASSERT_EQ(start(), OpenOutcome::CreatedTables) << lastError.toStdString();
        ASSERT_EQ(start(), OpenOutcome::Seeded) << lastError.toStdString();
    }

    // A plain file of someone else's beside the database, mode 0644.
    static void writeOther(const QString& other) {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not the console's");
        f.close();
        // The mode is set explicitly so the umask does not decide it, and any later mode change by
        // the code under test shows in describe().
        ASSERT_EQ(::chmod(QFile::encodeName(other).constData(), 0644), 0);
    }
    // A character device with the numbers of /dev/null (writes would vanish, a mode
    // change would show), mode 0666.
    static void makeDevice(const QString& path) {
        // Making a character device needs the privilege to create device nodes; the numbers make
        // it a second /dev/null.
        ASSERT_EQ(::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)), 0) << strerror(errno);
        // chmod after mknod because the mode given to mknod is reduced by the umask.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    }

    // QTemporaryDir removes the folder and everything in it when the fixture ends.
    QTemporaryDir dir;
    QString lastError;
};

struct Column {
    const char* name;
    const char* type;
    int notNull;
    const char* defaultValue;  // nullptr: none
    int pk;
};

// table_info rows are cid, name, type, notnull, dflt_value, pk, hence indexes 1 to 5; columns are
// compared in declaration order, and the count must match first.
void expectColumns(SqlReader& reader, const char* table, const std::vector<Column>& expected) {
    SCOPED_TRACE(table);
    const auto info = reader.rows(QStringLiteral("pragma table_info(%1)").arg(QLatin1String(table)));
    ASSERT_EQ(info.size(), static_cast<qsizetype>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const QVariantList& row = info[static_cast<qsizetype>(i)];
        const Column& col = expected[i];
        SCOPED_TRACE(col.name);
        EXPECT_EQ(row[1].toString(), QLatin1String(col.name));
        EXPECT_EQ(row[2].toString().toLower(), QLatin1String(col.type));  // SQLite capitalises some names
        EXPECT_EQ(row[3].toInt(), col.notNull);
        // dflt_value is the default's SQL text, so a string default reads with its quotes, as
        // 'vsc' does.
        if (col.defaultValue) {
            EXPECT_EQ(row[4].toString(), QLatin1String(col.defaultValue));
        } else {
            EXPECT_TRUE(row[4].isNull());
        }
        EXPECT_EQ(row[5].toInt(), col.pk);
    }
}

// The first start only creates tables, the second seeds them, and later starts report Ready and
// leave the 115 rows as they are.
TEST_F(LocalDatabaseTest, FreshFileCreatesTheTablesThenSeedsThenIsReady) {
    ASSERT_EQ(start(), OpenOutcome::CreatedTables) << lastError.toStdString();
    {
        SqlReader reader(file());
        // Composite keys: uts_errs by code then language, uts_mlog by server then time, and
        // uts_lngs over its first five columns.
        expectColumns(reader, "uts_errs",
                      {{"err_code", "smallint", 1, nullptr, 1},
                       {"err_lang", "char(3)", 1, nullptr, 2},
                       {"err_pidx", "smallint", 0, nullptr, 0},
                       {"err_text", "text", 0, nullptr, 0}});
        expectColumns(reader, "uts_mlog",
                      {{"log_svip", "varchar(20)", 1, nullptr, 1},
                       {"log_time", "varchar(20)", 1, nullptr, 2},
                       {"log_midx", "integer", 0, nullptr, 0},
                       {"log_sidx", "integer", 0, nullptr, 0},
                       {"log_user", "varchar(20)", 0, nullptr, 0},
                       {"log_text", "text", 0, nullptr, 0}});
        expectColumns(reader, "uts_lngs",
                      {{"lng_code", "char(3)", 1, nullptr, 1},
                       {"lng_proj", "char(3)", 1, "'vsc'", 2},
                       {"lng_form", "varchar(50)", 1, nullptr, 3},
                       {"lng_name", "varchar(50)", 1, nullptr, 4},
                       {"lng_scmp", "varchar(50)", 1, nullptr, 5},
                       {"lng_type", "varchar(50)", 0, nullptr, 0},
                       {"lng_text", "varchar(50)", 0, nullptr, 0},
                       {"lng_hint", "varchar(99)", 0, nullptr, 0},
                       {"lng_alin", "varchar(10)", 0, nullptr, 0},
                       {"lng_size", "smallint", 0, nullptr, 0},
                       {"lng_itop", "smallint", 0, nullptr, 0},
                       {"lng_left", "smallint", 0, nullptr, 0},
                       {"lng_heit", "smallint", 0, nullptr, 0},
                       {"lng_with", "smallint", 0, nullptr, 0},
                       {"lng_pwith", "smallint", 0, nullptr, 0}});
        // The catalogue is not written in the run that creates the tables.
        EXPECT_EQ(reader.scalar("select count(*) from uts_errs").toInt(), 0);
        EXPECT_EQ(reader.scalar("select encoding from pragma_encoding").toString(), "UTF-8");
        // The default of lng_proj applies.
        ASSERT_TRUE(reader.exec("insert into uts_lngs (lng_code, lng_form, lng_name, lng_scmp)"
                                " values ('per', 'f', 'n', 's')"));
        EXPECT_EQ(reader.scalar("select lng_proj from uts_lngs").toString(), "vsc");
    }

    ASSERT_EQ(start(), OpenOutcome::Seeded) << lastError.toStdString();
    // A temporary SqlReader closes and removes its connection at the end of the full expression,
    // before the next start opens the file.
    EXPECT_EQ(SqlReader(file()).rows(kPerRows).size(), 115);
    EXPECT_EQ(start(), OpenOutcome::Ready);
    EXPECT_EQ(start(), OpenOutcome::Ready);
    EXPECT_EQ(SqlReader(file()).scalar("select count(*) from uts_errs").toInt(), 115);
}

TEST_F(LocalDatabaseTest, SeededRowsHoldTheCatalogueAsBase64Lines) {
    seeded();
    SqlReader reader(file());
    // Each stored err_text is the catalogue text as UTF-8, Base64 encoded and split into lines.
    const auto rows = reader.rows(kPerRows);
    const auto& catalogue = builtinCatalogue();
    ASSERT_EQ(rows.size(), catalogue.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const int code = rows[i][0].toInt();
        const QString stored = rows[i][1].toString();
        SCOPED_TRACE(code);
        EXPECT_EQ(code, catalogue[i].code);
        EXPECT_TRUE(rows[i][2].isNull()) << "err_pidx stays null";
        // CR LF after every full line of 76 characters; nothing else breaks the text.
        const QStringList lines = stored.split(QStringLiteral("\r\n"));
        for (qsizetype l = 0; l < lines.size(); ++l) {
            EXPECT_FALSE(lines[l].contains('\r') || lines[l].contains('\n'));
            if (l + 1 < lines.size()) {
                EXPECT_EQ(lines[l].size(), 76);
            } else {
                EXPECT_LE(lines[l].size(), 76);  // empty after a last full line
            }
        }
        // Joining the lines and decoding must give back the exact UTF-8 bytes, so the line breaks
        // are the only thing added.
        EXPECT_EQ(QByteArray::fromBase64(lines.join(QString()).toLatin1()), catalogue[i].text.toUtf8());
    }
    // Codes are stored as numbers.
    EXPECT_EQ(reader.scalar("select count(*) from uts_errs where typeof(err_code) <> 'integer'").toInt(), 0);

    // 12106 has more than 57 UTF-8 bytes: two lines; 12187 keeps its zero-width non-joiner.
    const QString t12106 = reader.scalar("select err_text from uts_errs where err_code = 12106").toString();
    // 57 bytes encode to exactly 76 Base64 characters, so a text of more than 57 UTF-8 bytes
    // spills onto a second line: one CR LF in all.
    EXPECT_EQ(t12106.count(QStringLiteral("\r\n")), 1);
    EXPECT_EQ(Base64DecodeText(t12106),
              QString::fromUtf8("رمز عبور بیش از 3 بار اشتباه وارد گردید. پروفایل حذف شود؟"));
    const QString t12187 = reader.scalar("select err_text from uts_errs where err_code = 12187").toString();
    EXPECT_TRUE(Base64DecodeText(t12187).contains(QChar(0x200C)));
}

// The start-up rule counts only the built-in rows ("per", 12101-12215). Each case
// changes a seeded database, starts once, and checks the rows afterwards.
TEST_F(LocalDatabaseTest, StartCountsOnlyTheBuiltInRows) {
    // The edited text is stored Base64 encoded like the seeded rows, so the kept-edit case can
    // compare the stored strings directly.
    const QString edited = Base64EncodeText(QStringLiteral("edited"));
    struct Case {
        const char* name;
        QStringList changes;
        OpenOutcome outcome;
        int expectAllRows;
        bool expectEditedKept;  // the text of 'per' 12150 set to "edited" by a change stays
        QList<std::pair<int, QString>> survivors;  // (code, language) rows that must remain
    };
    // Code 12150 is the fiftieth built-in row; any rewrite of the built-in rows replaces this
    // edit.
    const QString editSql = QStringLiteral("update uts_errs set err_text = '%1' where err_code = 12150").arg(edited);
    // The count of 'per' rows with codes 12101 to 12215 decides: exactly 115 leaves the file
    // untouched, while fewer rewrites all 115, dropping edits and keeping rows of other languages
    // and codes.
    const Case cases[] = {
        {"115 built-in rows plus one eng row: kept, nothing written",
         {"insert into uts_errs (err_code, err_lang, err_text) values (12101, 'eng', 'ZW5n')"},
         OpenOutcome::Ready, 116, false, {{12101, "eng"}}},
        {"edited texts are kept while the count is 115", {editSql}, OpenOutcome::Ready, 115, true, {}},
        {"a per row outside the built-in codes does not count",
         {"insert into uts_errs (err_code, err_lang, err_text) values (12216, 'per', 'eA==')"},
         OpenOutcome::Ready, 116, false, {{12216, "per"}}},
        {"one built-in row missing: the 115 are rewritten, other rows survive",
         {editSql, "delete from uts_errs where err_code = 12101 and err_lang = 'per'",
          "insert into uts_errs (err_code, err_lang, err_text) values (12101, 'eng', 'ZW5n')",
          "insert into uts_errs (err_code, err_lang, err_text) values (13000, 'per', 'eA==')"},
         OpenOutcome::Seeded, 117, false, {{12101, "eng"}, {13000, "per"}}},
        {"no rows at all", {"delete from uts_errs"}, OpenOutcome::Seeded, 115, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new file so the changes of earlier cases do not carry over.
        QFile::remove(file());
        seeded();
        {
            SqlReader reader(file());
            for (const QString& sql : c.changes) ASSERT_TRUE(reader.exec(sql)) << reader.error().toStdString();
        }
        // The bytes before the start, so a Ready start can be shown to leave the file byte for
        // byte as it was.
        const QByteArray before = [&] {
            QFile f(file());
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        EXPECT_EQ(start(), c.outcome);

        SqlReader reader(file());
        EXPECT_EQ(reader.scalar("select count(*) from uts_errs").toInt(), c.expectAllRows);
        const auto perRows = reader.rows(kPerRows);
        ASSERT_EQ(perRows.size(), 115);
        // The built-in rows are complete and in code order, so code 12150 sits at index 12150 -
        // 12101 = 49.
        const QString text12150 = perRows[12150 - 12101][1].toString();
        if (c.expectEditedKept) {
            EXPECT_EQ(text12150, edited);
        } else {
            // When the rows were rewritten the edit is gone, and the text decodes to the
            // catalogue's.
            EXPECT_EQ(Base64DecodeText(text12150), builtinCatalogue()[12150 - 12101].text);
        }
        if (c.outcome == OpenOutcome::Ready) {
            QFile f(file());
            f.open(QIODevice::ReadOnly);
            EXPECT_EQ(f.readAll(), before) << "a ready start writes nothing";
        }
        // Rows of other languages and other codes survive.
        for (const auto& [code, lang] : c.survivors) {
            EXPECT_EQ(reader.scalar("select count(*) from uts_errs where err_code = ? and err_lang = ?",
                                    {code, lang})
                          .toInt(),
                      1)
                << code << " " << lang.toStdString();
        }
    }
}

// A table missing from the database (dropped, or never made by a first start that
// ended part-way) is created at the next start with its indexes, as the first start
// creates all three; the rows of the tables that were there stay. The start after it
// counts, and seeds a message table that was made anew.
TEST_F(LocalDatabaseTest, EveryStartCreatesTheTablesThatAreMissingAndKeepsTheOthersRows) {
    // The six entries of dropped are every non-empty proper subset of these three tables.
    const QStringList all = {"uts_errs", "uts_mlog", "uts_lngs"};
    const QList<QStringList> dropped = {{"uts_errs"}, {"uts_mlog"}, {"uts_lngs"},
                                        {"uts_errs", "uts_mlog"}, {"uts_mlog", "uts_lngs"}, {"uts_errs", "uts_lngs"}};
    // One marker row per table, inserted before the drop: a kept table must still hold its marker,
    // and one made anew must be empty.
    const QMap<QString, QString> kept = {
        {"uts_errs", "select count(*) from uts_errs where err_lang = 'eng'"},
        {"uts_mlog", "select count(*) from uts_mlog where log_svip = '10.0.0.1'"},
        {"uts_lngs", "select count(*) from uts_lngs where lng_form = 'Form_Logs'"},
    };
    // The column counts confirm that a table made anew has its full definition.
    const QMap<QString, int> columns = {{"uts_errs", 4}, {"uts_mlog", 6}, {"uts_lngs", 15}};
    const auto tables = [&] {
        QStringList names;
        // Ordering by name gives uts_errs, uts_lngs, uts_mlog, the order compared below.
        for (const QVariantList& row : SqlReader(file()).rows("select name from sqlite_master where type = 'table'"
                                                              " order by name"))
            names << row[0].toString();
        return names;
    };
    for (const QStringList& drop : dropped) {
        SCOPED_TRACE(drop.join(' ').toStdString());
        QFile::remove(file());
        seeded();
        {
            SqlReader reader(file());
            ASSERT_TRUE(reader.exec("insert into uts_errs (err_code, err_lang, err_text) values (12101, 'eng', 'ZW5n')"));
            ASSERT_TRUE(reader.exec("insert into uts_mlog (log_svip, log_time) values ('10.0.0.1', '1403/01/01')"));
            ASSERT_TRUE(reader.exec("insert into uts_lngs (lng_code, lng_form, lng_name, lng_scmp)"
                                    " values ('eng', 'Form_Logs', 'LabelTitle', 'Caption')"));
            for (const QString& table : drop) ASSERT_TRUE(reader.exec("drop table " + table));
        }
        // A single missing table makes the start report CreatedTables, even when the message table
        // survived with its rows.
        EXPECT_EQ(start(), OpenOutcome::CreatedTables) << lastError.toStdString();
        EXPECT_EQ(tables(), (QStringList{"uts_errs", "uts_lngs", "uts_mlog"}));
        {
            SqlReader reader(file());
            for (const QString& table : all) {
                EXPECT_EQ(reader.scalar(kept[table]).toInt(), drop.contains(table) ? 0 : 1) << table.toStdString();
                EXPECT_EQ(reader.rows("pragma table_info(" + table + ")").size(), columns[table]);
            }
            // uts_mlog carries six indexes named ix_mlog_..., present whether the log table was
            // kept or made anew.
            EXPECT_EQ(reader.scalar("select count(*) from sqlite_master where type = 'index' and tbl_name = 'uts_mlog'"
                                    " and name like 'ix_mlog_%'")
                          .toInt(),
                      6);
        }
        // A message table made anew is empty, so one start seeds it before the next is Ready; a
        // kept one still has its 115 rows and goes straight to Ready.
        if (drop.contains("uts_errs")) {
            EXPECT_EQ(start(), OpenOutcome::Seeded);
        }
        EXPECT_EQ(start(), OpenOutcome::Ready);
        EXPECT_EQ(SqlReader(file()).rows(kPerRows).size(), 115);
    }
}

// The tables are made in one transaction: when one of the statements fails, none of
// the missing tables is left behind, and a start after the cause is gone makes them all.
TEST_F(LocalDatabaseTest, TablesThatCannotAllBeCreatedAreNoneOfThemCreated) {
    {
        SqlReader reader(file());
        // An index of that name elsewhere: the last index of the log table is refused.
        ASSERT_TRUE(reader.exec("create table other (x)"));
        ASSERT_TRUE(reader.exec("create index ix_mlog_log_text on other(x)"));
    }
    // The clash fails the start and leaves no uts_ table at all, and the error names the clashing
    // index.
    EXPECT_EQ(start(), OpenOutcome::Failed);
    EXPECT_TRUE(lastError.contains("ix_mlog_log_text")) << lastError.toStdString();
    EXPECT_EQ(SqlReader(file()).scalar("select count(*) from sqlite_master where name like 'uts_%'").toInt(), 0);
    // With the clash removed, the usual three starts follow: create, seed, ready.
    ASSERT_TRUE(SqlReader(file()).exec("drop table other"));
    EXPECT_EQ(start(), OpenOutcome::CreatedTables) << lastError.toStdString();
    EXPECT_EQ(start(), OpenOutcome::Seeded);
    EXPECT_EQ(start(), OpenOutcome::Ready);
}

TEST_F(LocalDatabaseTest, ReseedRewritesTheBuiltInRowsOnly) {
    seeded();
    {
        SqlReader reader(file());
        // Every built-in row gets a placeholder text, and an 'eng' row plus a 'per' row outside
        // 12101 to 12215 are added; the re-seed must restore only the built-in ones.
        ASSERT_TRUE(reader.exec("update uts_errs set err_text = 'eA==' where err_lang = 'per'"));
        ASSERT_TRUE(reader.exec("insert into uts_errs (err_code, err_lang, err_text) values (12101, 'eng', 'ZW5n')"));
        ASSERT_TRUE(reader.exec("insert into uts_errs (err_code, err_lang, err_text) values (12300, 'per', 'eA==')"));
    }
    LocalDatabase db;
    // open only connects; FillTableOfMsgs is called directly, without the counting rule of
    // OpenLocalDatabase.
    ASSERT_TRUE(db.open(file()));
    ASSERT_TRUE(db.FillTableOfMsgs()) << db.lastError().toStdString();
    ASSERT_TRUE(db.FillTableOfMsgs()) << "a second re-seed works as well";
    db.close();

    SqlReader reader(file());
    const auto rows = reader.rows(kPerRows);
    ASSERT_EQ(rows.size(), 115);
    for (qsizetype i = 0; i < rows.size(); ++i)
        EXPECT_EQ(Base64DecodeText(rows[i][1].toString()), builtinCatalogue()[i].text);
    EXPECT_EQ(reader.scalar("select err_text from uts_errs where err_lang = 'eng'").toString(), "ZW5n");
    EXPECT_EQ(reader.scalar("select err_text from uts_errs where err_code = 12300").toString(), "eA==");
}

TEST_F(LocalDatabaseTest, ADamagedFileIsNeverWrittenAndANewOneStartsBesideItKeptAside) {
    // A file of garbage, and a real database whose pages after the first (the schema)
    // hold garbage: its tables are there but do not read.
    const auto garbageFile = [&] { return QByteArray(8192, 'x'); };
    const auto garbagePages = [&] {
        seeded();
        QFile f(file());
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // The file must be longer than 8192 bytes, so that the garbage covers more than the first
        // page.
        EXPECT_GT(bytes.size(), 8192);
        // Every byte from offset 4096 on is replaced by a value computed from its offset, so the
        // schema page stays while the pages after it no longer read.
        for (qsizetype i = 4096; i < bytes.size(); ++i) bytes[i] = char(i * 7 % 251);
        f.seek(0);
        f.write(bytes);
        return bytes;
    };
    for (const auto& damage : {std::function<QByteArray()>(garbageFile), std::function<QByteArray()>(garbagePages)}) {
        QFile::remove(file());
        // damage() may itself call seeded(), so the file is removed first and the returned bytes
        // are written afterwards.
        const QByteArray damaged = damage();
        {
            QFile f(file());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(damaged);
        }
        // Damaged is reported, and the byte comparison below shows that nothing was written to the
        // file.
        EXPECT_EQ(start(), OpenOutcome::Damaged) << lastError.toStdString();
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), damaged);  // nothing written to it
        f.close();

        LocalDatabase db;
        ASSERT_EQ(db.OpenLocalDatabase(file()), OpenOutcome::Damaged);
        // StartAfresh renames the damaged file to a name beginning file.damaged- and builds a new
        // seeded database at the original path.
        ASSERT_TRUE(db.StartAfresh()) << db.lastError().toStdString();
        QFile aside(db.damagedAside());
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly)) << db.damagedAside().toStdString();
        EXPECT_EQ(aside.readAll(), damaged);
        EXPECT_TRUE(db.damagedAside().startsWith(file() + ".damaged-"));
        EXPECT_EQ(db.countBuiltinMessages(), kCatalogueSize);
        db.close();
        EXPECT_EQ(start(), OpenOutcome::Ready);
        // The aside file is removed so the second damage case starts with only its own file in the
        // folder.
        QFile::remove(db.damagedAside());
    }
}

TEST_F(LocalDatabaseTest, AnUnreachableFileFails) {
    LocalDatabase db;
    // The folder does not exist, so the file cannot be made: Failed with a reason, and
    // FillTableOfMsgs has no database to work on.
    EXPECT_EQ(db.OpenLocalDatabase(dir.filePath("missing-folder/uclient.db")), OpenOutcome::Failed);
    EXPECT_FALSE(db.lastError().isEmpty());
    EXPECT_FALSE(db.FillTableOfMsgs()) << "no database open";
}

// What a path holds, looked at without following a link: the kind and mode, the node,
// a device's number, a link's target and a regular file's bytes.
QString describe(const QString& path) {
    // lstat looks at the path itself, so a link is described rather than its target; any change to
    // mode, inode, device number, link target or bytes changes the string.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return QStringLiteral("missing");
    QString d = QStringLiteral("mode %1 inode %2 device %3")
                    .arg(st.st_mode, 0, 8)
                    .arg(st.st_ino)
                    .arg(st.st_rdev);
    if (S_ISLNK(st.st_mode)) d += QStringLiteral(" -> ") + QFile::symLinkTarget(path);
    if (S_ISREG(st.st_mode)) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) d += QStringLiteral(" bytes ") + QString::fromLatin1(f.readAll().toHex());
    }
    return d;
}

// The operator's text of a database failure: the file, a Persian reason (no Latin
// letter outside the isolated path), the database's own text only below. Its lines.
QStringList expectOperatorText(const QString& text, const QString& file) {
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const QString lead = QStringLiteral("کار با پایگاه داده محلی %1 انجام نشد: ").arg(IsolatedPath(file));
    EXPECT_TRUE(lines.first().startsWith(lead)) << text.toStdString();
    // The path is removed before the search for Latin letters, since the file's own name
    // (uclient.db) contains them.
    EXPECT_FALSE(QString(lines.first()).remove(IsolatedPath(file)).contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
        << text.toStdString();
    // At most two lines: the reason, and then, when present, the database's own text.
    EXPECT_LE(lines.size(), 2) << text.toStdString();
    return lines;
}

// Only a regular file of its own is the database: anything else in its place is never
// opened, written or changed in mode, and is renamed aside as it stands.
TEST_F(LocalDatabaseTest, WhatStandsInPlaceOfTheFileIsNeverOpenedAndIsRenamedAsideAsItIs) {
    // A second path outside the database's, used as a link target or as the other name of a hard
    // link; describe(other) shows it stays untouched.
    const QString other = dir.filePath(QStringLiteral("other"));
    // Makes file() a symbolic link to target; symlink does not need the target to exist, which the
    // link-to-nothing case relies on.
    const auto link = [&](const QString& target) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(file()).constData()), 0);
    };
    const struct {
        const char* what;
        const char* kind;
        std::function<void()> make;
    } cases[] = {
        {"a link to a character device", "یک پیوند نمادین", [&] { makeDevice(other); link(other); }},
        {"a link to a file elsewhere", "یک پیوند نمادین", [&] { writeOther(other); link(other); }},
        {"a link to nothing", "یک پیوند نمادین", [&] { link(dir.filePath(QStringLiteral("nowhere/x.db"))); }},
        {"a second name of a file elsewhere", "پیوند سخت",
         [&] {
             writeOther(other);
             ASSERT_EQ(::link(QFile::encodeName(other).constData(), QFile::encodeName(file()).constData()), 0);
         }},
        {"a folder", "یک پوشه",
         [&] {
             ASSERT_TRUE(QDir().mkpath(file()));
             QFile inside(file() + QStringLiteral("/kept"));
             ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
         }},
        {"a device", "یک دستگاه", [&] { makeDevice(file()); }},
        {"a fifo", "یک لوله نامدار", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(file()).constData(), 0644), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole folder is rebuilt for each case, since cases leave links, devices, fifos and
        // folders at file().
        ASSERT_TRUE(QDir(dir.path()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        c.make();
        // Snapshots taken before the open; the same strings afterwards show that no open, write or
        // mode change reached the node or the link's target.
        const QString node = describe(file());
        const QString target = describe(other);

        LocalDatabase db;
        EXPECT_EQ(db.OpenLocalDatabase(file()), OpenOutcome::NotAFile) << db.lastError().toStdString();
        EXPECT_FALSE(db.isOpen());
        EXPECT_TRUE(db.nodeKind().contains(QString::fromUtf8(c.kind))) << db.nodeKind().toStdString();
        const QStringList lines = expectOperatorText(db.failureText(), file());
        EXPECT_TRUE(lines.first().contains(db.nodeKind()));
        EXPECT_EQ(describe(file()), node);
        EXPECT_EQ(describe(other), target);
        // A link into nowhere/ must not be followed far enough to create the missing folder.
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("nowhere"))));

        ASSERT_TRUE(db.StartAfresh()) << db.lastError().toStdString();
        EXPECT_TRUE(db.damagedAside().startsWith(file() + QStringLiteral(".damaged-")));
        EXPECT_EQ(describe(db.damagedAside()), node);  // the same node, only its name changed
        EXPECT_EQ(describe(other), target);
        // A regular file, not a link, now stands at the path, and it holds the seeded catalogue.
        EXPECT_TRUE(QFileInfo(file()).isFile() && !QFileInfo(file()).isSymLink());
        EXPECT_EQ(db.countBuiltinMessages(), kCatalogueSize);
        db.close();
        // A later start with a new LocalDatabase finds that file Ready.
        EXPECT_EQ(start(), OpenOutcome::Ready);
    }
}

// The same for the files SQLite keeps beside the database (its journal, the write-ahead
// log and its index): what stands in place of one is never opened, followed or changed
// in mode, the operator reads that file's name and what it is, and it is renamed aside
// as it stands while the database keeps its rows.
TEST_F(LocalDatabaseTest, WhatStandsInPlaceOfASideFileIsNeverOpenedAndIsRenamedAsideAsItIs) {
    const QString other = dir.filePath(QStringLiteral("other"));
    const auto link = [&](const QString& target, const QString& at) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
    };
    const struct {
        const char* suffix;
        const char* what;
        const char* kind;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"-journal", "a link to a character device", "یک پیوند نمادین", [&](const QString& at) { makeDevice(other); link(other, at); }},
        {"-journal", "a link to a file elsewhere", "یک پیوند نمادین", [&](const QString& at) { writeOther(other); link(other, at); }},
        {"-journal", "a second name of a file elsewhere", "پیوند سخت",
         [&](const QString& at) {
             writeOther(other);
             ASSERT_EQ(::link(QFile::encodeName(other).constData(), QFile::encodeName(at).constData()), 0);
         }},
        {"-journal", "a folder", "یک پوشه",
         [&](const QString& at) {
             ASSERT_TRUE(QDir().mkpath(at));
             QFile inside(at + QStringLiteral("/kept"));
             ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
         }},
        {"-journal", "a fifo", "یک لوله نامدار",
         [&](const QString& at) { ASSERT_EQ(::mkfifo(QFile::encodeName(at).constData(), 0644), 0); }},
        {"-wal", "a link to a file elsewhere", "یک پیوند نمادین", [&](const QString& at) { writeOther(other); link(other, at); }},
        {"-shm", "a device", "یک دستگاه", [&](const QString& at) { makeDevice(at); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.suffix) + " " + c.what);
        ASSERT_TRUE(QDir(dir.path()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        // Here the database itself is seeded and holds one log row, so the test can show that it
        // survives while the side file is moved.
        seeded();
        ASSERT_TRUE(SqlReader(file()).exec("insert into uts_mlog (log_svip, log_time) values ('10.0.0.1', '1403/01/01')"));
        // SQLite names its side files by adding -journal, -wal or -shm to the database path.
        const QString side = file() + QLatin1String(c.suffix);
        c.make(side);
        const QString database = describe(file());
        const QString node = describe(side);
        const QString target = describe(other);

        LocalDatabase db;
        EXPECT_EQ(db.OpenLocalDatabase(file()), OpenOutcome::NotAFile) << db.lastError().toStdString();
        EXPECT_FALSE(db.isOpen());
        // The outcome is the same NotAFile as for the database file; nodeIsSideFile and nodePath
        // tell which path was wrong.
        EXPECT_TRUE(db.nodeIsSideFile());
        EXPECT_EQ(db.nodePath(), side);
        EXPECT_TRUE(db.nodeKind().contains(QString::fromUtf8(c.kind))) << db.nodeKind().toStdString();
        const QStringList lines = expectOperatorText(db.failureText(), side);
        EXPECT_TRUE(lines.first().contains(db.nodeKind()));
        // The question put to the operator about the side file must name its path.
        EXPECT_TRUE(NotAFileSideFileQuestion(side, db.nodeKind()).contains(IsolatedPath(side)));
        EXPECT_EQ(describe(side), node);
        EXPECT_EQ(describe(other), target);
        EXPECT_EQ(describe(file()), database);

        // Only the side file is renamed; the database keeps its node and bytes, and a new open is
        // Ready with the log row intact.
        ASSERT_TRUE(db.KeepSideFileAside()) << db.lastError().toStdString();
        EXPECT_TRUE(db.damagedAside().startsWith(side + QStringLiteral(".damaged-"))) << db.damagedAside().toStdString();
        EXPECT_EQ(describe(db.damagedAside()), node);  // the same node, only its name changed
        EXPECT_EQ(describe(other), target);
        EXPECT_EQ(describe(file()), database);
        EXPECT_EQ(db.OpenLocalDatabase(file()), OpenOutcome::Ready) << db.lastError().toStdString();
        db.close();
        EXPECT_EQ(SqlReader(file()).scalar("select count(*) from uts_mlog").toInt(), 1);
    }
}

// As another user, whom the folder does not let rename: what stands in the file's
// place stays as it is, and the operator reads the file and why.
TEST_F(LocalDatabaseTest, WhatCannotBeRenamedAsideIsToldAndLeftAsItIs) {
    // Changing to another user is possible only as root, so the test is skipped otherwise.
    if (::getuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    // A folder stands at the database path; the parent gets mode 0755, so another user can read it
    // but cannot rename entries inside it.
    ASSERT_TRUE(QDir().mkpath(file()));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString before = describe(file());
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // The attempt runs in a child process, because after setuid the process cannot return to root,
    // and the parent still needs root to check and clean up.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        // setgid comes before setuid, since without root the process could no longer change its
        // group; exit code 3 marks a failed switch.
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        LocalDatabase db;
        const bool notAFile = db.OpenLocalDatabase(file()) == OpenOutcome::NotAFile;
        const bool started = db.StartAfresh();
        // The child reports through its exit code and sends failureText over the pipe, because
        // gtest failures in the child would not reach the parent.
        const QByteArray text = db.failureText().toUtf8();
        (void)!::write(pipeEnds[1], text.constData(), size_t(text.size()));
        ::_exit(notAFile && !started ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    QByteArray text;
    char buffer[512];
    // Reads until end of file, which arrives when the child exits; the parent closed its own write
    // end above, or the read would never see the end.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Exit 0 means NotAFile and a refused StartAfresh; on any other code the child's text is
    // printed with the failure.
    ASSERT_EQ(WEXITSTATUS(status), 0) << text.toStdString();
    const QStringList lines = expectOperatorText(QString::fromUtf8(text), file());
    EXPECT_TRUE(lines.first().contains(QStringLiteral("یک پوشه")));
    EXPECT_TRUE(lines.first().contains(QStringLiteral("کنار گذاشته نشد")));
    ASSERT_EQ(lines.size(), 2);
    // The second line is the system's text for EACCES, the error a rename gives without write
    // permission on the folder.
    EXPECT_EQ(lines[1], SystemErrorText(EACCES));
    EXPECT_EQ(describe(file()), before);
    // Nothing was added beside the folder: no renamed copy and no new database; System also lists
    // special files such as fifos.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList{QStringLiteral("uclient.db")});
}

// Every failure the operator reads names the file and gives a Persian reason, also
// for codes without a reason of their own; the database's text is the line below.
TEST_F(LocalDatabaseTest, EveryFailureTheOperatorReadsNamesTheFileWithAPersianReason) {
    // Each case yields an operator text, the Persian reason its first line must end with, and a
    // fragment expected on the database's line (nullptr: no second line is checked).
    const struct {
        const char* what;
        std::function<QString()> failure;  // the operator's text
        QString reason;
        const char* detail;
    } cases[] = {
        {"a re-seed the database refuses",
         [&] {
             seeded();
             // The trigger aborts the insert of code 12120, so the re-seed fails with SQLite's
             // constraint code 19 and the trigger's message as detail.
             SqlReader(file()).exec("create trigger refuse before insert on uts_errs when new.err_code = 12120"
                                    " begin select raise(abort, 'refused'); end");
             LocalDatabase db;
             EXPECT_TRUE(db.open(file()));
             EXPECT_FALSE(db.FillTableOfMsgs());
             EXPECT_EQ(db.lastErrorCode(), 19);
             return db.failureText();
         },
         DatabaseErrorText(19), "refused"},
        {"a message table of another shape",
         [&] {
             // A uts_errs without err_lang is not replaced: the first start makes the other two
             // tables, the second fails when counting by language, with code 1 and a detail naming
             // err_lang.
             SqlReader(file()).exec("create table uts_errs (code integer)");
             // The two other tables are made; the messages are not counted in that table.
             EXPECT_EQ(LocalDatabase().OpenLocalDatabase(file()), OpenOutcome::CreatedTables);
             LocalDatabase db;
             EXPECT_EQ(db.OpenLocalDatabase(file()), OpenOutcome::Failed);
             return db.failureText();
         },
         QStringLiteral("پایگاه داده کار خواسته شده را انجام نداد (کد خطای 1)"), "err_lang"},
        {"a message log that is not emptied",
         [&] {
             seeded();
             SqlReader reader(file());
             reader.exec("insert into uts_mlog (log_svip, log_time) values ('10.0.0.1', '1403/01/01')");
             // A trigger refusing deletes makes EmptyLog fail; it hands back its text through the
             // pointer rather than through the database object.
             reader.exec("create trigger keep before delete on uts_mlog begin select raise(abort, 'kept'); end");
             LocalDatabase db;
             EXPECT_TRUE(db.open(file()));
             QString error;
             EXPECT_FALSE(MessageLog::EmptyLog(db.ADConnection(), &error));
             return error;
         },
         DatabaseErrorText(19), "kept"},
        {"a query on a database that is not open",
         [&] {
             // Once the connection is closed, open() fails, and DatabaseFailureText builds the
             // operator text from the database and the query; only the code 0 reason is checked.
             LocalDatabase db;
             db.open(file());
             db.close();
             db.QueryGeneral().setText(QStringLiteral("select 1"));
             EXPECT_FALSE(db.QueryGeneral().open());
             return DatabaseFailureText(db, db.QueryGeneral());
         },
         DatabaseErrorText(0), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no file, and its lambda builds whatever state it needs.
        QFile::remove(file());
        const QStringList lines = expectOperatorText(c.failure(), file());
        EXPECT_TRUE(lines.first().endsWith(c.reason)) << lines.first().toStdString();
        if (c.detail) {
            ASSERT_EQ(lines.size(), 2);
            EXPECT_TRUE(lines[1].contains(QLatin1String(c.detail))) << lines[1].toStdString();
        }
    }
    // Each code has a Persian reason: its own, or the general one that gives the code.
    for (const int code : {SQLITE_FULL, SQLITE_IOERR, SQLITE_READONLY, SQLITE_PERM, SQLITE_CANTOPEN, SQLITE_BUSY,
                           SQLITE_LOCKED, SQLITE_CORRUPT, SQLITE_NOTADB, SQLITE_CONSTRAINT, SQLITE_NOMEM,
                           SQLITE_MISMATCH, SQLITE_ERROR}) {
        SCOPED_TRACE(code);
        // Each code, whether it has a reason of its own or falls back to the general one, must
        // give a non-empty text with no Latin letter.
        const QString reason = DatabaseErrorText(code);
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_FALSE(reason.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))));
    }
    // SQLITE_MISMATCH (20) is one of the codes that fall back to the general text, which ends with
    // the code in parentheses.
    EXPECT_TRUE(DatabaseErrorText(SQLITE_MISMATCH).endsWith(QStringLiteral("(کد خطای 20)")));
}

TEST_F(LocalDatabaseTest, ASeedingThatFailsPartWayLeavesTheMessagesAsTheyWere) {
    seeded();
    {
        SqlReader reader(file());
        // The edit to 12101 is the marker: had the failed seeding kept its earlier work, this row
        // would hold the catalogue text or be gone.
        ASSERT_TRUE(reader.exec("update uts_errs set err_text = 'edited' where err_code = 12101"));
        // The fiftieth insert of the seeding is refused.
        ASSERT_TRUE(reader.exec("create trigger refuse before insert on uts_errs when new.err_code = 12150"
                                " begin select raise(abort, 'refused'); end"));
    }
    LocalDatabase db;
    ASSERT_TRUE(db.open(file()));
    // The failed seeding leaves all 115 rows and the edit in place, so nothing of the rewrite
    // remains, and the error names the refused code.
    EXPECT_FALSE(db.FillTableOfMsgs());
    EXPECT_TRUE(db.lastError().contains("12150")) << db.lastError().toStdString();
    db.close();
    SqlReader reader(file());
    EXPECT_EQ(reader.scalar("select count(*) from uts_errs").toInt(), kCatalogueSize);
    EXPECT_EQ(reader.scalar("select err_text from uts_errs where err_code = 12101").toString(), "edited");
}

TEST_F(LocalDatabaseTest, ConcatIsAvailableAfterEveryOpen) {
    LocalDatabase db;
    // Two rounds on the same object, so concat is checked again on a connection that was closed
    // and reopened.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(db.open(file())) << db.lastError().toStdString();
        GeneralQuery& q = db.QueryGeneral();
        // concat skips nulls, turns numbers into text, gives an empty string rather than null when
        // every argument is null, and returns text; with no arguments the statement fails.
        q.setText(QStringLiteral("select concat('a', null, 12, :p), concat(null, null), typeof(concat(1))"));
        q.bindValue(QStringLiteral(":p"), QString::fromUtf8("پیام"));
        ASSERT_TRUE(q.open()) << q.errorText().toStdString();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QString::fromUtf8("a12پیام"));
        EXPECT_EQ(q.value(1).toString(), QString());
        EXPECT_FALSE(q.value(1).isNull());
        EXPECT_EQ(q.value(2).toString(), "text");
        q.setText(QStringLiteral("select concat()"));
        EXPECT_FALSE(q.open());
        db.close();
    }
}

TEST(GeneralQuery, BatchStopsAtTheFirstFailingStatement) {
    QTemporaryDir dir;
    LocalDatabase db;
    ASSERT_TRUE(db.open(dir.filePath("b.db")));
    GeneralQuery& q = db.QueryGeneral();
    // The second statement has a semicolon inside quotes, which must not split it; the third
    // fails, so the fourth never runs.
    q.setText(QStringLiteral("create table a (x text);\ninsert into a values ('1;2');\n"
                             "insert into nowhere values (1);\ncreate table b (y);"));
    EXPECT_FALSE(q.executeBatch());
    EXPECT_FALSE(q.errorText().isEmpty());
    // Statements before the failure stay applied: table a and its row exist, while table b does
    // not.
    q.setText(QStringLiteral("select x from a"));
    ASSERT_TRUE(q.open());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "1;2");
    q.setText(QStringLiteral("select count(*) from sqlite_master where name = 'b'"));
    ASSERT_TRUE(q.open() && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);

    db.close();
    q.setText(QStringLiteral("select 1"));
    EXPECT_FALSE(q.open()) << "a closed database runs nothing";
}

TEST(SplitSqlStatements, SplitsWhereSqliteEndsAStatement) {
    struct Case {
        const char* text;
        QStringList expected;
    };
    // Semicolons inside strings, quoted names, comments and trigger bodies do not end a statement.
    // A comment joins the statement after it, a last statement without a semicolon is kept, and
    // text of only blanks gives no statements.
    const Case cases[] = {
        {"create table a (x);\n\ncreate table b (y);\n", {"create table a (x);", "create table b (y);"}},
        {"insert into a values ('x;y'); select \"c;d\" from a;",
         {"insert into a values ('x;y');", "select \"c;d\" from a;"}},
        {"select 1; -- a comment; with semicolons\nselect 2;",
         {"select 1;", "-- a comment; with semicolons\nselect 2;"}},
        {"create trigger t after insert on a begin delete from b; end;\nselect 3",
         {"create trigger t after insert on a begin delete from b; end;", "select 3"}},
        {"  \n ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitSqlStatements(QString::fromUtf8(c.text)), c.expected);
    }
}

// The catalogue is exactly the codes 12101 to 12215 with no gaps, and no text is empty or carries
// outer spaces.
TEST(MessageCatalogue, Holds115TextsInCodeOrder) {
    const auto& catalogue = builtinCatalogue();
    ASSERT_EQ(catalogue.size(), 115);
    qsizetype longest = 0;
    for (qsizetype i = 0; i < catalogue.size(); ++i) {
        EXPECT_EQ(catalogue[i].code, 12101 + i);
        EXPECT_FALSE(catalogue[i].text.isEmpty());
        EXPECT_EQ(catalogue[i].text, catalogue[i].text.trimmed());
        longest = std::max(longest, catalogue[i].text.size());
    }
    // 72 is the length in UTF-16 units, not in UTF-8 bytes.
    EXPECT_EQ(longest, 72);
    EXPECT_EQ(catalogueLanguage(), "per");
}

TEST(MessageCatalogue, TextsAreExactToTheByte) {
    // Copied from the design's table. 12109 writes شبكه with the Arabic Kaf (U+0643)
    // and کتابخانه with the Persian Keheh (U+06A9); 12161 has only the Keheh;
    // 12187 holds U+200C inside ذخیره‌سازی.
    const std::pair<int, QByteArray> expected[] = {
        {12101, "از برنامه خارج می شوید؟"},
        {12106, "رمز عبور بیش از 3 بار اشتباه وارد گردید. پروفایل حذف شود؟"},
        {12109, "فایلهای کتابخانه ارتباطی شبكه موجود نیستند!"},
        {12157, "خطای نامشخص. كد خطا:"},
        {12161, "برای تهیه گزارش یا خروجی به نصب نرم افزار اکسل نیاز دارید"},
        {12187, "ذخیره\u200cسازی پیغام در سوابق مقدور نیست"},
        {12206, "دوربین انتخابی بطور کامل از سرور حذف میگردد.اطمینان دارید؟"},
        {12215, "فرمت تمامی پنجره ها به نوع انتخابی تغییر یابد؟"},
    };
    const auto& catalogue = builtinCatalogue();
    ASSERT_EQ(catalogue.size(), 115);
    for (const auto& [code, bytes] : expected) {
        SCOPED_TRACE(code);
        // code - 12101 indexes the catalogue because it is in code order with no gaps; comparing
        // UTF-8 bytes tells apart letters that look alike but differ in code point.
        EXPECT_EQ(catalogue[code - 12101].text.toUtf8(), bytes);
    }
    EXPECT_EQ(catalogue[12109 - 12101].text.count(QChar(0x0643)), 1);
    EXPECT_EQ(catalogue[12109 - 12101].text.count(QChar(0x06A9)), 1);
    EXPECT_TRUE(catalogue[12161 - 12101].text.contains(QChar(0x06A9)));
    EXPECT_FALSE(catalogue[12161 - 12101].text.contains(QChar(0x0643)));
    // indexOf counts UTF-16 units: the non-joiner is the sixth character of that text.
    EXPECT_EQ(catalogue[12187 - 12101].text.indexOf(QChar(0x200C)), 5);
}

}  // namespace
}  // namespace vsc
