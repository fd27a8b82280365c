// The CSV pager over a report file: quoting, pages, unreadable files, Persian dates,
// and the export of a page to .xlsx read back.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

#include "admin/reports/csvexport.h"
#include "admin/reports/csvpager.h"
#include "foundation/calendar/datetexts.h"
#include "foundation/core/savefile.h"
#include "tests/support/testsupport.h"
#include "tests/support/xlsxreader.h"
#include "tools/sim-server/simreports.h"

using namespace vsc;
using namespace vsc::admin;

namespace {

// Each test gets its own temporary folder; write puts the given bytes in a file there, by default
// report.csv, and returns the path even when opening failed, leaving the failure to the EXPECT.
class CsvPagerTest : public ::testing::Test {
protected:
    QString write(const QByteArray& bytes, const QString& name = "report.csv") {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(CsvPagerTest, QuotedCommaAndLineBreakAreOneCell) {
    // Covers a quoted comma with a CRLF inside, doubled quotes, unquoted spaces and two empty
    // fields; the trailing empty line is not a row, so three rows remain.
    const QByteArray csv = "time,note,user\r\n"
                           "20160320-070000,\"one, two\r\nthree\",\xD8\xB9\xD9\x84\xDB\x8C\r\n"
                           "20160321-070000,\"say \"\"hi\"\"\",  padded  \r\n"
                           "20160322-070000,,\r\n"
                           "\r\n";  // the line end the session adds
    CsvPager pager;
    QString error;
    ASSERT_TRUE(pager.open(write(csv), &error)) << error.toStdString();
    EXPECT_EQ(pager.header(), (QStringList{"time", "note", "user"}));
    EXPECT_EQ(pager.rowCount(), 3);
    ASSERT_EQ(pager.rows().size(), 3);
    // The UTF-8 bytes of the last cell are read back as the Persian text given here.
    EXPECT_EQ(pager.rows()[0], (QStringList{"20160320-070000", "one, two\r\nthree", QStringLiteral("علی")}));
    EXPECT_EQ(pager.rows()[1][1], "say \"hi\"");
    EXPECT_EQ(pager.rows()[1][2], "  padded  ");
    EXPECT_EQ(pager.rows()[2], (QStringList{"20160322-070000", "", ""}));
    // gridCell counts the header as row 0, so data row 0 is grid row 1.
    EXPECT_EQ(pager.gridCell(0, 1), "note");
    EXPECT_EQ(pager.gridCell(1, 1), "one, two\r\nthree");
    EXPECT_EQ(pager.columnCount(), 3);
}

TEST_F(CsvPagerTest, PagesOfAHundredAndTheirNavigation) {
    QFile f(dir.filePath("big.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 250 rows at a hundred per page make pages 0, 1 and 2, the last holding rows 200 to 249.
    ASSERT_TRUE(sim::WriteGeneratedReport(f, 250));  // every tenth note has a quote and a line break
    f.close();
    CsvPager pager;
    ASSERT_TRUE(pager.open(f.fileName()));
    EXPECT_EQ(pager.rowCount(), 250);
    EXPECT_EQ(pager.pageCount(), 3);
    const auto firstRow = [&] { return pager.rows().value(0); };
    EXPECT_EQ(firstRow(), sim::GeneratedReportRow(0));
    EXPECT_EQ(pager.rows().size(), 100);
    ASSERT_TRUE(pager.next());
    EXPECT_EQ(pager.page(), 1);
    EXPECT_EQ(firstRow(), sim::GeneratedReportRow(100));
    ASSERT_TRUE(pager.last());
    EXPECT_EQ(pager.page(), 2);
    EXPECT_EQ(pager.rows().size(), 50);
    EXPECT_EQ(pager.rows().last(), sim::GeneratedReportRow(249));
    ASSERT_TRUE(pager.next());  // stays on the last page
    EXPECT_EQ(pager.page(), 2);
    // From page 2 back to page 1, whose row 10 is report row 110.
    ASSERT_TRUE(pager.prior());
    EXPECT_EQ(pager.rows()[10], sim::GeneratedReportRow(110));
    ASSERT_TRUE(pager.first());
    EXPECT_EQ(pager.page(), 0);
    // On the first page prior still returns true and the page stays 0.
    ASSERT_TRUE(pager.prior());
    EXPECT_EQ(pager.page(), 0);
}

TEST_F(CsvPagerTest, EmptyAndHeaderOnlyFiles) {
    CsvPager pager;
    // An empty file opens with no rows but still one page.
    ASSERT_TRUE(pager.open(write("", "empty.csv")));
    EXPECT_EQ(pager.rowCount(), 0);
    EXPECT_EQ(pager.pageCount(), 1);
    ASSERT_TRUE(pager.open(write("a,b", "head.csv")));  // no line end
    EXPECT_EQ(pager.header(), (QStringList{"a", "b"}));
    EXPECT_TRUE(pager.rows().isEmpty());
    // A UTF-8 byte order mark at the start is not part of the first header name.
    ASSERT_TRUE(pager.open(write("\xEF\xBB\xBFh\nx\n", "bom.csv")));
    EXPECT_EQ(pager.header(), QStringList{"h"});
    EXPECT_EQ(pager.rows().value(0), QStringList{"x"});
}

TEST_F(CsvPagerTest, UnreadableFileNamesItsLine) {
    struct Case {
        QByteArray csv;
        int line;
    };
    const QList<Case> cases = {
        {"a,b\r\n1,2\r\n3,x\"y\r\n", 3},           // a quote inside an unquoted field
        {"a,b\n1,\"two\"x\n", 2},                   // text after a closing quote
        {"a,b\r\n1,2\r\n3,\"open\r\nstill open\r\n", 3},  // a quote never closed: where it began
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv.toStdString());
        CsvPager pager;
        QString error;
        EXPECT_FALSE(pager.open(write(c.csv, "bad.csv"), &error));
        EXPECT_FALSE(pager.isOpen());
        EXPECT_TRUE(error.contains(QStringLiteral("سطر %1 ").arg(c.line))) << error.toUtf8().toStdString();
    }
    CsvPager pager;
    QString error;
    // A file that does not exist fails with a message too.
    EXPECT_FALSE(pager.open(dir.filePath("missing.csv"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(CsvPagerTest, ARecordWiderThanAReportMayBeIsRefusedWithItsLine) {
    const auto line = [](int fields) {
        QByteArrayList cells;
        for (int i = 0; i < fields; ++i) cells << QByteArray::number(i);
        return cells.join(',');
    };
    struct Case {
        QByteArray csv;
        int line;  // 0: opens
    };
    const QList<Case> cases = {
        {line(3) + "\r\n" + line(256) + "\r\n" + line(2) + "\r\n", 0},
        {line(3) + "\r\n1,2,3\r\n" + line(257) + "\r\n4,5,6\r\n", 3},
        {line(257) + "\n", 1},                                       // the header too
        {"a,b\n\"x\ny\"," + line(256) + "\n", 3},                   // after a quoted line break
        {"a\n" + line(4 * 1024 * 1024 + 1), 2},                      // one line of 4,194,305 fields
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv.left(40).toStdString());
        CsvPager pager;
        QString error;
        const bool opened = pager.open(write(c.csv, "wide.csv"), &error);
        if (c.line == 0) {
            EXPECT_TRUE(opened) << error.toStdString();
            EXPECT_EQ(pager.columnCount(), 256);
            continue;
        }
        EXPECT_FALSE(opened);
        EXPECT_FALSE(pager.isOpen());
        EXPECT_EQ(error, QStringLiteral("فایل گزارش در سطر %1 قابل خواندن نیست: بیش از 256 ستون دارد").arg(c.line));
    }
}

TEST(PersianDates, CasesAcrossYearEnds) {
    struct Case {
        const char* gregorian;
        int tz;
        const char* persian;
    };
    // tz is in minutes and added to the time before converting: 07:00 with -210 gives 03:30 the
    // same day, and 20:30 on 2017-03-20 with 210 reaches midnight of 03-21, day 1 of 1396; 1395
    // and 1403 end on day 30 of month 12, 1394 on day 29.
    const QList<Case> cases = {
        {"20160320-070000", -210, "1395/01/01-03:30:00"},
        {"20160320-003000", 0, "1395/01/01-00:30:00"},
        {"20160319-235959", 0, "1394/12/29-23:59:59"},
        {"20170320-203000", 210, "1396/01/01-00:00:00"},
        {"20170320-202959", 210, "1395/12/30-23:59:59"},
        {"20161231-233000", 210, "1395/10/12-03:00:00"},
        {"20170101-000000", 0, "1395/10/12-00:00:00"},
        {"20250320-120000", 0, "1403/12/30-12:00:00"},
        {"20250321-000000", 0, "1404/01/01-00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gregorian);
        EXPECT_TRUE(IsGregorianDateText(c.gregorian));
        EXPECT_EQ(PersianDateCell(c.gregorian, c.tz), c.persian);
    }
    // Only the form yyyyMMdd-hhmmss is taken; a dashed form with a space, or extra characters, is
    // not.
    EXPECT_FALSE(IsGregorianDateText("2016-03-20 07:00"));
    EXPECT_FALSE(IsGregorianDateText("20160320070000x"));
    EXPECT_EQ(PersianDateCell("", 0), "");
    // Text that is not a real date (month 13) and the empty string come back unchanged.
    EXPECT_EQ(PersianDateCell("20161332-000000", 0), "20161332-000000");  // stays as it is
}

TEST_F(CsvPagerTest, PersianColumnOnlyFromADateCellAndOnEveryPage) {
    QFile f(dir.filePath("big.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sim::WriteGeneratedReport(f, 150));
    f.close();
    CsvPager pager;
    ASSERT_TRUE(pager.open(f.fileName()));
    // convertColumn checks the sample cell it is given: a user name is refused and the column is
    // left alone.
    EXPECT_FALSE(pager.convertColumn(1, pager.cell(0, 1), 0));  // a user name
    EXPECT_EQ(pager.cell(0, 0), "20160319-000000");
    // Any date cell of the column will do as sample; the conversion then holds for the whole
    // column, here with tz 0.
    ASSERT_TRUE(pager.convertColumn(0, pager.cell(5, 0), 0));
    EXPECT_EQ(pager.cell(0, 0), "1394/12/29-00:00:00");
    EXPECT_EQ(pager.gridCell(0, 0), "time");  // the header stays
    EXPECT_EQ(pager.rows()[0][0], "20160319-000000");  // as read
    // The conversion is kept when the page changes: the first row of the next page is converted
    // too.
    ASSERT_TRUE(pager.next());
    EXPECT_EQ(pager.cell(0, 0), "1394/12/29-01:40:00");
    // The converted text is no longer a Gregorian date: a second press does nothing.
    EXPECT_FALSE(pager.convertColumn(0, pager.cell(0, 0), 0));
}

TEST_F(CsvPagerTest, ExportReadBackFromTheWorkbook) {
    const QList<QStringList> rows = {{"time", "note"},
                                     {QStringLiteral("1395/01/01-10:30:00"), "one, two\nthree"},
                                     {"", QStringLiteral("علی")}};
    // The name ends in .xlsx and, once that file exists, the next call gives another name.
    const QString file = NewExportFileName(dir.path());
    EXPECT_TRUE(file.endsWith(".xlsx"));
    QString error;
    ASSERT_TRUE(WriteRowsToXlsx(file, rows, &error)) << error.toStdString();
    // The workbook must not be readable by group or others.
    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    QProcess py;
    // openpyxl reads the workbook back in a separate Python process and prints each row as JSON,
    // empty cells as empty strings; this needs python3 with openpyxl at /usr/bin.
    py.start("/usr/bin/python3",
             {"-c",
              "import sys, json, openpyxl\n"
              "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
              "print(json.dumps([[c if c is not None else '' for c in r] for r in ws.iter_rows(values_only=True)]))\n",
              file});
    ASSERT_TRUE(py.waitForFinished(30000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const QJsonArray back = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
    ASSERT_EQ(back.size(), 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(back[r].toArray()[c].toString(), rows[r][c]) << r << "," << c;
    EXPECT_NE(NewExportFileName(dir.path()), file);
}

// A cell longer than a workbook cell holds (32,767 characters) is cut with "…" at its
// end, never inside a character (a Persian letter is two UTF-8 bytes, an emoji two
// UTF-16 units); the cells around it are written as they are.
TEST_F(CsvPagerTest, ExportCutsTooLongCellsWithAMark) {
    QString persian;
    while (persian.size() < 40000) persian += QStringLiteral("گزارش بلند سرور ");
    // 40,000 characters of repeated Persian text, over the 32,767 a cell holds.
    persian.truncate(40000);
    // The cut would fall between the two halves of the emoji: the whole emoji goes.
    const QString straddling = QString(32765, QLatin1Char('a')) + QStringLiteral("😀") + QString(10, QLatin1Char('b'));
    // 32,767 copies of one letter: exactly the limit.
    const QString exact = QString(32767, QChar(0x0628));  // fits: stays whole
    const QList<QStringList> rows = {{"time", "note"},
                                     {QStringLiteral("1395/01/01-10:30:00"), persian},
                                     {straddling, QStringLiteral("کوتاه")},
                                     {exact, ""}};
    const QString file = dir.filePath("long.xlsx");
    QString error;
    ASSERT_TRUE(WriteRowsToXlsx(file, rows, &error)) << error.toStdString();
    const QJsonObject book = test::readXlsx(file);
    ASSERT_FALSE(book.contains("error")) << book["error"].toString().toStdString();
    const QJsonObject c = book[book["sheets"].toArray()[0].toString()].toObject()["cells"].toObject();
    const QString mark(QChar(0x2026));
    // Cut to 32,766 characters so that with the mark it is 32,767.
    EXPECT_TRUE(c["B2"].toString() == persian.left(32766) + mark);
    EXPECT_EQ(c["B2"].toString().size(), 32767);
    // The emoji sits at positions 32,765 and 32,766, so keeping 32,766 characters would split it;
    // both halves go and the cell is 32,765 letters and the mark.
    EXPECT_TRUE(c["A3"].toString() == QString(32765, QLatin1Char('a')) + mark);
    EXPECT_TRUE(c["A4"].toString() == exact);
    EXPECT_EQ(c["A1"].toString(), "time");
    EXPECT_EQ(c["A2"].toString(), QStringLiteral("1395/01/01-10:30:00"));
    EXPECT_EQ(c["B3"].toString(), QStringLiteral("کوتاه"));
    // An empty string writes no cell at all.
    EXPECT_FALSE(c.contains("B4"));
}

// An export the disk does not take in full (a file-size limit) answers false with the
// file and the reason in Persian, and leaves nothing: a file already at that name keeps
// its bytes, no temporary file stays beside it.
TEST_F(CsvPagerTest, AnExportThatCannotBeWrittenLeavesNoFile) {
    QList<QStringList> rows = {{"time", "note"}};
    // 3,000 rows make a workbook larger than the 4,000-byte limit below.
    for (int i = 0; i < 3000; ++i) rows << QStringList{QString::number(20160320070000LL + i * 7919), QStringLiteral("یادداشت %1").arg(i)};
    // A file already at the target name, to show its bytes survive the failed write.
    const QString kept = write("an earlier workbook", "kept.xlsx");
    const QString fresh = dir.filePath("fresh.xlsx");
    for (const QString& file : {kept, fresh}) {
        SCOPED_TRACE(file.toStdString());
        QString error;
        bool written = true;
        {
            // The limit lives only for this scope, so later file work in the test runs without it.
            test::FileSizeLimit limit(4000);
            written = WriteRowsToXlsx(file, rows, &error);
        }
        EXPECT_FALSE(written);
        EXPECT_TRUE(error.contains(file)) << error.toStdString();
        // The reason is the system's text for EFBIG, a file too large.
        EXPECT_TRUE(error.contains(SystemErrorText(EFBIG))) << error.toStdString();
    }
    QFile k(kept);
    ASSERT_TRUE(k.open(QIODevice::ReadOnly));
    EXPECT_EQ(k.readAll(), "an earlier workbook");
    EXPECT_FALSE(QFile::exists(fresh));
    // Hidden files are listed too, so a hidden leftover temporary file would also show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.xlsx"});
}
