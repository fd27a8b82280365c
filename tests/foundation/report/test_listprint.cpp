// Printing a list from a window: the spreadsheet check, the hand-off to the desktop,
// a bad template, texts too long for a cell, a workbook that cannot be written, and
// the print button's right press.

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cerrno>

#include "foundation/core/savefile.h"
#include "foundation/core/sharedstate.h"
#include "foundation/platform/fakeplatform.h"
#include "foundation/report/listreport.h"
#include "foundation/report/workbookwriter.h"
#include "foundation/ui/listprint.h"
#include "tests/support/scriptedmessages.h"
#include "tests/support/testsupport.h"
#include "tests/support/xlsxreader.h"

using namespace vsc;

namespace {

class ListPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetSharedState();
        ASSERT_TRUE(dir.isValid());
        mainState().folder = ProgramFolder(dir.path());
        ASSERT_TRUE(mainState().folder.ensureFolders());
        QFile f(mainState().folder.reportDir() + QStringLiteral("r_x.xls"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("title = {brcTITLE} / {dteTITLE}\ncolumn = name | نام | 20 | count\n");
        f.close();
        table.fields = {QStringLiteral("name")};
        table.rows = {{QStringLiteral("الف")}, {QStringLiteral("ب")}};
        mainState().CurDate = QStringLiteral("1405/09/21");
    }
    void TearDown() override { resetSharedState(); }

    QTemporaryDir dir;
    FakePlatform platform;
    test::ScriptedMessages msgs;
    ReportTable table;
};

TEST_F(ListPrintTest, WithoutASpreadsheetHandlerShows12161AndWritesNothing) {
    mainState().ExcelInstalled = false;
    ui::ListPrintJob job;
    job.templateName = QStringLiteral("r_x.xls");
    job.label = QStringLiteral("127.0.0.1");
    EXPECT_TRUE(ui::PrintList(nullptr, job, table).isEmpty());
    EXPECT_EQ(msgs.codes(), QList<int>{12161});
    EXPECT_TRUE(platform.opened.isEmpty());
    EXPECT_TRUE(QDir(mainState().folder.tmpDir()).isEmpty());
}

TEST_F(ListPrintTest, WritesIntoTheTemporaryFolderAndOpensTheWorkbook) {
    mainState().ExcelInstalled = true;
    mainState().RptRowH = 24;
    // A long list shows progress; the result is the same.
    for (int i = 0; i < ui::kListPrintProgressRows; ++i) table.rows << QVariantList{QString::number(i)};
    ui::ListPrintJob job;
    job.templateName = QStringLiteral("r_x.xls");
    job.label = QStringLiteral("127.0.0.1");
    const QString file = ui::PrintList(nullptr, job, table);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(file.startsWith(mainState().folder.tmpDir() + QStringLiteral("r_x-")));
    EXPECT_TRUE(file.endsWith(QStringLiteral(".xlsx")));
    EXPECT_EQ(platform.opened, QStringList{file});
    EXPECT_TRUE(msgs.shown.isEmpty());
    const QJsonObject s = test::readXlsx(file)[QStringLiteral("List")].toObject();
    EXPECT_EQ(s[QStringLiteral("cells")].toObject()[QStringLiteral("A1")].toString(),
              QStringLiteral("127.0.0.1 / 1405/09/21"));
    EXPECT_EQ(s[QStringLiteral("heights")].toObject()[QStringLiteral("5")].toDouble(), 24);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ListPrintTest, ABadTemplateIsNamedInAMessageAndNothingOpens) {
    mainState().ExcelInstalled = true;
    ui::ListPrintJob job;
    job.templateName = QStringLiteral("r_missing.xls");
    job.label = QStringLiteral("x");
    EXPECT_TRUE(ui::PrintList(nullptr, job, table).isEmpty());
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].form, test::ScriptedMessages::Shown::TextDialog);
    EXPECT_TRUE(msgs.shown[0].extra.contains(QStringLiteral("r_missing.xls")));
    EXPECT_TRUE(platform.opened.isEmpty());
    EXPECT_TRUE(QDir(mainState().folder.tmpDir()).isEmpty());
}

// A Persian text of `size` characters (two UTF-8 bytes each, spaces aside).
QString persianText(int size) {
    QString text;
    while (text.size() < size) text += QStringLiteral("گزارش بلند سرور ");
    return text.left(size);
}

// A field longer than a cell holds (32,767 characters) is cut with "…" at its end
// instead of leaving the cell empty or the list unprinted; the operator is told once,
// whatever the count.
TEST_F(ListPrintTest, LongTextsAreCutWithAMarkAndToldOnce) {
    mainState().ExcelInstalled = true;
    QFile f(mainState().folder.reportDir() + QStringLiteral("r_long.xls"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("column = name | نام | 20\ncolumn = note | شرح | 40\n").toUtf8());
    f.close();
    const QString longText = persianText(40000);
    const QString cutText = longText.left(kCellTextMax - 1) + kCutMark;
    for (const int longCells : {1, 2}) {
        SCOPED_TRACE(longCells);
        msgs.clear();
        platform.opened.clear();
        ReportTable t;
        t.fields = {QStringLiteral("name"), QStringLiteral("note")};
        t.rows = {{QStringLiteral("الف"), longText},
                  {QStringLiteral("ب"), longCells == 2 ? longText : QStringLiteral("کوتاه")}};
        ui::ListPrintJob job;
        job.templateName = QStringLiteral("r_long.xls");
        job.label = QStringLiteral("127.0.0.1");
        const QString file = ui::PrintList(nullptr, job, t);
        ASSERT_FALSE(file.isEmpty());
        EXPECT_EQ(platform.opened, QStringList{file});
        ASSERT_EQ(msgs.shown.size(), 1);
        EXPECT_EQ(msgs.shown[0].form, test::ScriptedMessages::Shown::TextDialog);
        EXPECT_EQ(msgs.shown[0].extra, CutCellsNotice(longCells));
        const QJsonObject book = test::readXlsx(file);
        ASSERT_FALSE(book.contains(QStringLiteral("error"))) << book[QStringLiteral("error")].toString().toStdString();
        const QJsonObject c = book[QStringLiteral("List")].toObject()[QStringLiteral("cells")].toObject();
        EXPECT_EQ(c[QStringLiteral("B5")].toString().size(), kCellTextMax);
        EXPECT_TRUE(c[QStringLiteral("B5")].toString() == cutText);
        EXPECT_TRUE(c[QStringLiteral("B6")].toString() == (longCells == 2 ? cutText : QStringLiteral("کوتاه")));
        EXPECT_EQ(c[QStringLiteral("A4")].toString(), QStringLiteral("نام"));
        EXPECT_EQ(c[QStringLiteral("B4")].toString(), QStringLiteral("شرح"));
        EXPECT_EQ(c[QStringLiteral("A5")].toString(), QStringLiteral("الف"));
        EXPECT_EQ(c[QStringLiteral("A6")].toString(), QStringLiteral("ب"));
    }
}

// A workbook the disk does not take in full (here a file-size limit) is told with its
// file and the reason; no part of it is left behind and nothing is opened.
TEST_F(ListPrintTest, AWorkbookThatCannotBeWrittenIsToldAndNothingOpens) {
    mainState().ExcelInstalled = true;
    for (int i = 0; i < 3000; ++i) table.rows << QVariantList{QStringLiteral("ردیف %1 از فهرست").arg(i * 7919)};
    ui::ListPrintJob job;
    job.templateName = QStringLiteral("r_x.xls");
    job.label = QStringLiteral("127.0.0.1");
    QString file;
    {
        test::FileSizeLimit limit(4000);
        file = ui::PrintList(nullptr, job, table);
    }
    EXPECT_TRUE(file.isEmpty());
    EXPECT_TRUE(platform.opened.isEmpty());
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].form, test::ScriptedMessages::Shown::TextDialog);
    const QString text = msgs.shown[0].extra;
    EXPECT_TRUE(text.contains(mainState().folder.tmpDir() + QStringLiteral("r_x-"))) << text.toStdString();
    EXPECT_TRUE(text.contains(SystemErrorText(EFBIG))) << text.toStdString();
    EXPECT_TRUE(QDir(mainState().folder.tmpDir()).isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ListPrintTest, RightPressOnThePrintButtonOpensTheTemplate) {
    QToolButton button;
    int clicks = 0;
    QObject::connect(&button, &QToolButton::clicked, [&] { ++clicks; });
    ui::OpenTemplateOnRightPress(&button, QStringLiteral("r_x.xls"));
    button.resize(40, 40);
    QTest::mousePress(&button, Qt::RightButton);
    QTest::mouseRelease(&button, Qt::RightButton);
    EXPECT_EQ(platform.opened, QStringList{mainState().folder.reportDir() + QStringLiteral("r_x.xls")});
    EXPECT_EQ(clicks, 0);
}

}  // namespace
