// List reports: templates, the workbook they make (read back with openpyxl).

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "foundation/data/clientdataset.h"
#include "foundation/report/listreport.h"
#include "tests/support/testsupport.h"
#include "tests/support/xlsxreader.h"

using namespace vsc;

namespace {

// Writes the text as UTF-8 and truncates any earlier content. A failed open only returns from this
// helper, not from the calling test, which then fails on the missing or stale template.
void writeText(const QString& file, const QString& text) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// A small users table: three fields out of the template's order.
void makeUsers(ClientDataSet& t) {
    // The order fields are added here is the order the report's columns follow. srvr_ip is not
    // named by the template, so it has no column.
    t.addField(QStringLiteral("srvr_ip"), FieldKind::AnsiText, 50);
    t.addField(QStringLiteral("username"), FieldKind::WideText, 50);
    t.addField(QStringLiteral("displayName"), FieldKind::WideText, 50);
    t.addField(QStringLiteral("p_admn"), FieldKind::Boolean);
    t.addField(QStringLiteral("b_qual"), FieldKind::Integer);
    // The key is the server value first and the user name second. After filtering on one server,
    // rows come out ordered by user name, which gives the A5 to A7 order checked below.
    t.setIndexFieldNames(QStringLiteral("srvr_ip;username"));
    // Fields and the index must be declared before the data set is created and rows are appended.
    t.createDataSet();
    const struct {
        const char* ip;
        const char* user;
        const char* name;
        bool admin;
        int qual;
    } rows[] = {{"127.0.0.1", "zahra", "زهرا", false, 50},
                {"127.0.0.1", "ali", "علی رضایی", true, 20},
                {"127.0.0.2", "other", "x", false, 1},
                {"127.0.0.1", "مدیر", "", false, 7}};
    for (const auto& r : rows) {
        t.append();
        t.fieldByName(QStringLiteral("srvr_ip")).setValue(r.ip);
        t.fieldByName(QStringLiteral("username")).setValue(QString::fromUtf8(r.user));
        // An empty name leaves displayName unset, so the fourth row's title cell is absent from
        // the workbook (the B7 check).
        if (*r.name) t.fieldByName(QStringLiteral("displayName")).setValue(QString::fromUtf8(r.name));
        t.fieldByName(QStringLiteral("p_admn")).setValue(r.admin);
        t.fieldByName(QStringLiteral("b_qual")).setValue(r.qual);
        t.post();
    }
}

// Each line is "key = value", with '|' separating the parts of a value. A column gives field,
// header, width and an optional total: "true" counts true cells, "count" counts filled cells,
// "sum" adds. A value line sets a dictionary entry, title lines fill {name} placeholders, and
// totals gives the caption.
const char* kTemplate =
    "# users\n"
    "sheet = List\n"
    "value = rptTITLE | فهرست کاربران\n"
    "title = {rptTITLE} {dscTITLE}\n"
    "title = سرور: {brcTITLE}\n"
    "title = {dteTITLE}\n"
    "column = p_admn | ارشد | 8 | true\n"
    "column = username | نام کاربری | 22 | count\n"
    "column = b_qual | کیفیت | 9 | sum\n"
    "column = displayName | عنوان | 30\n"
    "totals = جمع\n";

// Each test gets a fresh temporary folder with the template saved as r_test.xls and the four-row
// users table filled.
class ListReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The template's file name is what the error messages must contain in the bad-template
        // test.
        tpl = dir.filePath(QStringLiteral("r_test.xls"));
        writeText(tpl, QString::fromUtf8(kTemplate));
        makeUsers(users);
    }
    QTemporaryDir dir;
    QString tpl;
    ClientDataSet users{QStringLiteral("users")};
};

TEST_F(ListReportTest, WritesTitlesHeadersRowsInTableOrderTotalsAndRowHeight) {
    // Three of the four rows share this server, so the report has three data rows.
    users.setFilter({{QStringLiteral("srvr_ip"), QStringLiteral("127.0.0.1")}});
    ListReportJob job;
    job.templateFile = tpl;
    job.dictionary[QStringLiteral("brcTITLE")] = QStringLiteral("127.0.0.1");
    // dscTITLE is never given, so the first title is the rptTITLE value plus a space. The expected
    // A1 shows that the trailing space is dropped.
    job.dictionary[QStringLiteral("dteTITLE")] = QStringLiteral("1405/09/21");
    // The height applies only to data and totals rows, 5 to 8 here.
    job.rowHeight = 30;
    // The "out" folder does not exist yet, so the write must create it.
    job.outputFile = dir.filePath(QStringLiteral("out/list.xlsx"));
    QList<int> progress;
    // The callback records rows done. Its last value must equal the three data rows.
    job.progress = [&](int done, int) { progress << done; };
    QString error;
    ASSERT_TRUE(ListReport::write(job, ReportTable::fromDataSet(users), &error)) << error.toStdString();
    EXPECT_EQ(progress.last(), 3);
    // No file with the ".part" suffix may remain beside the output once the write succeeds.
    EXPECT_FALSE(QFile::exists(job.outputFile + QStringLiteral(".part")));
    // The workbook must not be readable by group or others.
    EXPECT_EQ(QFile::permissions(job.outputFile) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // The reader returns an "error" key when it cannot open the file. Otherwise it returns the
    // sheet names and, per sheet, its cells, direction, last row, heights and widths.
    const QJsonObject book = test::readXlsx(job.outputFile);
    ASSERT_FALSE(book.contains(QStringLiteral("error"))) << book[QStringLiteral("error")].toString().toStdString();
    EXPECT_EQ(book[QStringLiteral("sheets")].toArray(), QJsonArray({QStringLiteral("List")}));
    const QJsonObject s = book[QStringLiteral("List")].toObject();
    const QJsonObject c = s[QStringLiteral("cells")].toObject();
    EXPECT_TRUE(s[QStringLiteral("rtl")].toBool());
    // Titles with the dictionary; the template value of rptTITLE; dscTITLE empty.
    EXPECT_EQ(c[QStringLiteral("A1")].toString(), QStringLiteral("فهرست کاربران"));
    EXPECT_EQ(c[QStringLiteral("A2")].toString(), QStringLiteral("سرور: 127.0.0.1"));
    EXPECT_EQ(c[QStringLiteral("A3")].toString(), QStringLiteral("1405/09/21"));
    // Columns in the table's field order: username, displayName, p_admn, b_qual.
    const QStringList heads = {QStringLiteral("نام کاربری"), QStringLiteral("عنوان"), QStringLiteral("ارشد"),
                               QStringLiteral("کیفیت")};
    // Three title rows come first, so the headers are on row 4. 'A' + i gives the letters A to D.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c[QString(QChar('A' + i)) + QStringLiteral("4")].toString(), heads[i]);
    // Rows in key order of the filtered table; Persian as text, numbers, booleans.
    EXPECT_EQ(c[QStringLiteral("A5")].toString(), QStringLiteral("ali"));
    EXPECT_EQ(c[QStringLiteral("B5")].toString(), QStringLiteral("علی رضایی"));
    // Booleans and numbers are stored as typed cells, not as text.
    EXPECT_EQ(c[QStringLiteral("C5")], QJsonValue(true));
    EXPECT_EQ(c[QStringLiteral("D5")].toDouble(), 20);
    EXPECT_EQ(c[QStringLiteral("A6")].toString(), QStringLiteral("zahra"));
    EXPECT_EQ(c[QStringLiteral("A7")].toString(), QStringLiteral("مدیر"));
    // The unset displayName gives no cell at all, not an empty string.
    EXPECT_FALSE(c.contains(QStringLiteral("B7")));
    // Totals: real formulas over the data rows; the caption in the first column only
    // when that column has no total.
    EXPECT_EQ(c[QStringLiteral("A8")].toString(), QStringLiteral("=COUNTA(A5:A7)"));
    // The data rows are 5 to 7. The totals row is 3 titles + 1 header + 3 data + 1 = 8.
    EXPECT_EQ(c[QStringLiteral("C8")].toString(), QStringLiteral("=COUNTIF(C5:C7,TRUE)"));
    EXPECT_EQ(c[QStringLiteral("D8")].toString(), QStringLiteral("=SUM(D5:D7)"));
    // displayName has no total. The caption is not written because the first column (username)
    // already carries a count.
    EXPECT_FALSE(c.contains(QStringLiteral("B8")));
    EXPECT_EQ(s[QStringLiteral("maxRow")].toInt(), 8);
    // Row height on the rows after 4 only.
    const QJsonObject h = s[QStringLiteral("heights")].toObject();
    for (const char* r : {"5", "6", "7", "8"}) EXPECT_EQ(h[QLatin1String(r)].toDouble(), 30) << r;
    for (const char* r : {"1", "2", "3", "4"}) EXPECT_FALSE(h.contains(QLatin1String(r))) << r;
    // Column A is username, width 22, even though p_admn (width 8) comes first in the template.
    // The tolerance of 1 allows for how stored widths round.
    EXPECT_NEAR(s[QStringLiteral("widths")].toObject()[QStringLiteral("A")].toDouble(), 22, 1);
}

TEST_F(ListReportTest, EmptyListAndNoRowHeight) {
    // No row has this server, so the report has headers and totals but no data.
    users.setFilter({{QStringLiteral("srvr_ip"), QStringLiteral("10.9.9.9")}});
    ListReportJob job;
    job.templateFile = tpl;
    // There is no dictionary and no row height.
    job.outputFile = dir.filePath(QStringLiteral("empty.xlsx"));
    QString error;
    ASSERT_TRUE(ListReport::write(job, ReportTable::fromDataSet(users), &error)) << error.toStdString();
    const QJsonObject s = test::readXlsx(job.outputFile)[QStringLiteral("List")].toObject();
    const QJsonObject c = s[QStringLiteral("cells")].toObject();
    EXPECT_EQ(c[QStringLiteral("A2")].toString(), QStringLiteral("سرور: Company"));  // design value
    // With no data rows, the totals row is row 5 and the count is the constant "=0" rather than a
    // formula over an empty range.
    EXPECT_EQ(c[QStringLiteral("A5")].toString(), QStringLiteral("=0"));
    // With no row height set, no row gets a custom height.
    EXPECT_TRUE(s[QStringLiteral("heights")].toObject().isEmpty());
}

// reasonPart is a substring the error message must contain for that case.
struct BadTemplate {
    const char* name;
    const char* text;
    const char* reasonPart;  // part of the Persian reason
};

TEST_F(ListReportTest, BadTemplatesNameTheFileAndWriteNothing) {
    const BadTemplate cases[] = {
        {"no columns", "sheet = List\n", "هیچ ستونی"},
        {"unknown key", "column = username | u | 10\ncolour = red\n", "سطر 2"},
        {"no equals", "column username\n", "سطر 1"},
        {"bad width", "column = username | u | wide\n", "پهنای ستون"},
        {"bad total", "column = username | u | 10 | avg\n", "جمع ستون"},
        {"unknown dictionary entry", "value = fooTITLE | x\ncolumn = username | u | 10\n", "سطر 1"},
        {"four titles", "title=a\ntitle=b\ntitle=c\ntitle=d\ncolumn = username | u | 10\n", "سطر 4"},
        {"field not in the list", "column = nosuch | u | 10\n", "nosuch"},
        {"repeated column", "column = username | u | 10\ncolumn = USERNAME | v | 10\n", "تکراری"},
    };
    for (const BadTemplate& k : cases) {
        SCOPED_TRACE(k.name);
        // Every case overwrites the same template file before writing.
        writeText(tpl, QString::fromUtf8(k.text));
        ListReportJob job;
        job.templateFile = tpl;
        job.outputFile = dir.filePath(QStringLiteral("bad.xlsx"));
        QString error;
        EXPECT_FALSE(ListReport::write(job, ReportTable::fromDataSet(users), &error));
        EXPECT_TRUE(error.contains(QStringLiteral("r_test.xls"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(k.reasonPart))) << error.toStdString();
        // A refused template leaves nothing at the output name.
        EXPECT_FALSE(QFile::exists(job.outputFile));
    }
    // A template that does not exist is refused too, with its own file named.
    ListReportJob missing;
    missing.templateFile = dir.filePath(QStringLiteral("gone.xls"));
    missing.outputFile = dir.filePath(QStringLiteral("bad.xlsx"));
    QString error;
    EXPECT_FALSE(ListReport::write(missing, ReportTable::fromDataSet(users), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("gone.xls")));
}

// The library writes every part of the workbook into a temporary file of its own
// first and does not notice when that file is cut short (a full disk, a file-size
// limit): the package it then closes "without error" is damaged. Such a workbook is
// refused with its file named, and nothing is left at its name.
TEST_F(ListReportTest, AWorkbookWhosePartsWereCutShortIsRefused) {
    writeText(tpl, QStringLiteral("column = username | نام کاربری | 20\ncolumn = b_qual | کیفیت | 9\n"));
    ReportTable table;
    table.fields = {QStringLiteral("username"), QStringLiteral("b_qual")};
    // 40000 rows make the worksheet part larger than the 500,000-byte limit below.
    for (int i = 0; i < 40000; ++i) table.rows << QVariantList{QStringLiteral("کاربر"), i};
    ListReportJob job;
    job.templateFile = tpl;
    job.outputFile = dir.filePath(QStringLiteral("cut.xlsx"));
    QString error;
    // The flag starts true, so a false result can only come from the call.
    bool written = true;
    {
        // More than the package itself takes, less than the worksheet's part.
        test::FileSizeLimit limit(500 * 1000);
        // The limit lasts only for this block, so the retry below runs without it.
        written = ListReport::write(job, table, &error);
    }
    EXPECT_FALSE(written);
    // Here the error names the output file, not the template.
    EXPECT_TRUE(error.contains(job.outputFile)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(job.outputFile));
    // Only the template is left in the folder: no partial workbook and no temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("r_test.xls")});
    // Without the limit the same list is written whole.
    ASSERT_TRUE(ListReport::write(job, table, &error)) << error.toStdString();
    // Three title rows are kept even though the template has none, so the header is row 4 and the
    // data fills rows 5 to 40004. There is no totals line, so no totals row.
    EXPECT_EQ(test::readXlsx(job.outputFile)[QStringLiteral("List")].toObject()[QStringLiteral("maxRow")].toInt(),
              40004);
}

// Each template from the built application's rpts folder must parse, name these fields in this
// order, and use the "List" sheet.
TEST(ListReportTemplates, TheProgramTemplatesParseAndNameKnownFields) {
    const struct {
        const char* file;
        QStringList fields;
    } shipped[] = {
        {"r_usrs.xls", {"username", "displayName", "status", "enabled", "p_admn", "c_runs"}},
        {"r_ucam.xls", {"shortName", "displayName", "u_clip", "u_move", "u_view"}},
        {"r_cams.xls", {"shortName", "address", "displayName", "enabled", "hidden", "w_enabled"}},
        {"c_mlog.xls", {"log_svip", "log_time", "log_midx", "log_sidx", "log_user", "log_text"}},
    };
    for (const auto& s : shipped) {
        SCOPED_TRACE(s.file);
        ReportTemplate t;
        QString error;
        // The template is loaded without a table, so only its syntax is checked here, not whether
        // its fields exist.
        ASSERT_TRUE(ReportTemplate::load(test::builtAppDir() + QStringLiteral("/rpts/") + QLatin1String(s.file), &t,
                                         &error))
            << error.toStdString();
        QStringList fields;
        for (const ReportColumn& c : t.columns) fields << c.field;
        EXPECT_EQ(fields, s.fields);
        EXPECT_EQ(t.sheet, QStringLiteral("List"));
    }
}

}  // namespace
