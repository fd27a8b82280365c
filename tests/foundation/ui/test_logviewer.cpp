// The message log viewer over a log of its own database: the rows in each column's
// order, blocks of a long log read from both ends, the root-only emptying, printing
// through "c_mlog.xls" read back from the workbook, and its own query.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include "foundation/core/savefile.h"
#include "foundation/core/sharedstate.h"
#include "foundation/db/localdatabase.h"
#include "foundation/db/messagelog.h"
#include "foundation/platform/fakeplatform.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/tform_logs.h"
#include "tests/support/scriptedmessages.h"
#include "tests/support/testsupport.h"
#include "tests/support/xlsxreader.h"

using namespace vsc;

namespace {

// One message-log row as the test inserts it. value maps a log field name to its member, and any
// other name falls through to the text. midx and sidx are ints, so expected compares them as
// numbers and every other field as text.
struct LogRow {
    QString svip, time;
    int midx, sidx;
    QString user, text;
    QVariant value(const QString& field) const {
        if (field == "log_svip") return svip;
        if (field == "log_time") return time;
        if (field == "log_midx") return midx;
        if (field == "log_sidx") return sidx;
        if (field == "log_user") return user;
        return text;
    }
};

// Rows in insertion order; equal values in several columns, two times that differ in
// the seconds only, Persian texts, a text that looks like a number.
const QList<LogRow> kRows = {
    {"10.0.0.5", "1403/01/02-10:11:19", 12109, 403, "operator", QString::fromUtf8("کاربر وارد شد")},
    {"10.0.0.12", "1403/01/02-10:11:09", 12110, 0, "root", "12110"},
    {"10.0.0.5", "1402/12/29-23:59:59", 12101, 12, "ali", QString::fromUtf8("اتصال قطع شد")},
    {"192.168.1.1", "1403/01/02-10:11:20", 12109, 403, "operator", QString::fromUtf8("بی پاسخ")},
    {"10.0.0.7", "1403/02/01-00:00:00", 12215, 7, "zahra", "a"},
};

// Each test gets a fresh program folder in a temporary directory holding the print template copied
// from the built program and a local database seeded with kRows. CurDate is fixed because the
// printed sheet shows it.
class LogViewer : public ::testing::Test {
protected:
    void SetUp() override {
        resetSharedState();
        ASSERT_TRUE(dir.isValid());
        mainState().folder = ProgramFolder(dir.path());
        ASSERT_TRUE(mainState().folder.ensureFolders());
        ASSERT_TRUE(QFile::copy(QDir(test::builtAppDir()).filePath("rpts/c_mlog.xls"),
                                mainState().folder.reportDir() + "c_mlog.xls"));
        mainState().CurDate = "1403/02/01";
        db.OpenLocalDatabase(mainState().folder);
        ASSERT_TRUE(db.open(mainState().folder.databaseFile()));
        // Either the tables are created now, or they already exist and must hold no rows, so the
        // seeded five are the only rows.
        ASSERT_TRUE(db.createTables() || count() == 0);
        insert(kRows);
    }
    void TearDown() override { resetSharedState(); }

    // All rows go in one transaction through one prepared statement, bound by position in the
    // table's column order: server, time, message number, status, user, text.
    void insert(const QList<LogRow>& rows) {
        QSqlQuery q(db.ADConnection());
        db.ADConnection().transaction();
        q.prepare("insert into uts_mlog values (?, ?, ?, ?, ?, ?)");
        for (const LogRow& r : rows) {
            q.addBindValue(r.svip);
            q.addBindValue(r.time);
            q.addBindValue(r.midx);
            q.addBindValue(r.sidx);
            q.addBindValue(r.user);
            q.addBindValue(r.text);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        db.ADConnection().commit();
    }
    // Returns -1 if the count query fails, so a missing table never reads as an empty one.
    int count() {
        QSqlQuery q(db.ADConnection());
        return q.exec("select count(*) from uts_mlog") && q.next() ? q.value(0).toInt() : -1;
    }
    // What the grid shows, row by row, in one column (by field).
    QStringList shown(ui::TForm_Logs& v, const QString& field) {
        QStringList out;
        // Grid column 0 is a marker with no field, so field i is shown at column 1 + i: log_midx,
        // third in fieldNames, is column 3.
        const int column = 1 + int(MessageLog::fieldNames().indexOf(field));
        QAbstractItemModel* m = v.DBGridLogs->model();
        for (int r = 0; r < m->rowCount(); ++r) out << m->data(m->index(r, column)).toString();
        return out;
    }
    // The rows sorted as the viewer must: by the field, equal values in insertion order
    // (reversed as a whole for descending).
    static QStringList expected(const QList<LogRow>& rows, const QString& sortField, bool descending,
                                const QString& field) {
        QList<int> order;
        for (int i = 0; i < rows.size(); ++i) order << i;
        // stable_sort keeps insertion order among equal keys. Reversing the whole list for
        // descending therefore lists ties newest-inserted first. By log_midx ascending the rows
        // come as 2, 0, 3, 1, 4 (12101, 12109, 12109, 12110, 12215); descending they come as 4, 1,
        // 3, 0, 2.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const QVariant x = rows[a].value(sortField), y = rows[b].value(sortField);
            return x.typeId() == QMetaType::Int ? x.toInt() < y.toInt() : x.toString() < y.toString();
        });
        if (descending) std::reverse(order.begin(), order.end());
        QStringList out;
        for (const int i : order) out << rows[i].value(field).toString();
        return out;
    }

    QTemporaryDir dir;
    FakePlatform platform;
    test::ScriptedMessages msgs;
    LocalDatabase db;
};

// The viewer opens sorted by time, descending. Times compare as text, so 1403/02/01-00:00:00 comes
// first. Each header click must change the model's order field and give the same order as expected
// for three sample columns, ties included.
TEST_F(LogViewer, OpensNewestFirstAndSortsByEachColumnBothWays) {
    ui::TForm_Logs v(db.ADConnection());
    ASSERT_EQ(v.DBGridLogs->columnCount(), 7);
    EXPECT_EQ(v.DBGridLogs->column(0)->fieldName(), QString());
    EXPECT_EQ(v.DBGridLogs->column(3)->fieldName(), "log_midx");
    EXPECT_EQ(v.DBGridLogs->column(3)->header(), QString::fromUtf8("شماره پیام"));
    EXPECT_TRUE(v.LabelWhyEmpty->isHidden());
    EXPECT_EQ(shown(v, "log_time"), expected(kRows, "log_time", true, "log_time"));
    EXPECT_EQ(shown(v, "log_time").first(), "1403/02/01-00:00:00");
    QHeaderView* header = v.DBGridLogs->horizontalHeader();
    for (const QString& field : MessageLog::fieldNames()) {
        for (const bool descending : {false, true}) {
            header->setSortIndicator(1 + int(MessageLog::fieldNames().indexOf(field)),
                                     descending ? Qt::DescendingOrder : Qt::AscendingOrder);
            EXPECT_EQ(v.model().orderField(), field);
            for (const QString& f : {QStringLiteral("log_svip"), QStringLiteral("log_time"), QStringLiteral("log_text")})
                EXPECT_EQ(shown(v, f), expected(kRows, field, descending, f))
                    << field.toStdString() << (descending ? " desc, " : " asc, ") << f.toStdString();
        }
    }
    // By message number: the text column is the text as stored.
    header->setSortIndicator(3, Qt::AscendingOrder);
    EXPECT_EQ(shown(v, "log_midx"), (QStringList{"12101", "12109", "12109", "12110", "12215"}));
    EXPECT_EQ(shown(v, "log_text")[3], "12110");
    // The marker column has no field: the order stays, and so does the indicator.
    header->setSortIndicator(0, Qt::AscendingOrder);
    EXPECT_EQ(v.model().orderField(), "log_midx");
    EXPECT_EQ(header->sortIndicatorSection(), 3);
    // Only the log's own column names reach the statement.
    EXPECT_FALSE(v.model().setOrder("log_time; drop table uts_mlog", false));
    EXPECT_EQ(count(), 5);
}

// The 1500 added times are zero-padded to six digits so that text order matches i. Sorting by
// fields with many ties checks the order across blocks read from the start and the end of the 1505
// rows.
TEST_F(LogViewer, ALongLogReadsInBlocksFromBothEndsAndHomeEndMove) {
    QList<LogRow> many;
    for (int i = 0; i < 1500; ++i)
        many << LogRow{QStringLiteral("10.1.%1.%2").arg(i % 7).arg(i % 13), QStringLiteral("1404/01/01-%1").arg(i, 6, 10, QChar('0')),
                       12100 + i % 9, i % 4, "u", QString::number(i)};
    insert(many);
    const QList<LogRow> all = kRows + many;
    ui::TForm_Logs v(db.ADConnection());
    for (const QString& field : {QStringLiteral("log_midx"), QStringLiteral("log_svip")}) {
        v.model().setOrder(field, true);
        EXPECT_EQ(shown(v, "log_text"), expected(all, field, true, "log_text")) << field.toStdString();
    }
    // End must reach row 1504, the last of all 1505 rows, not just the end of the rows read so
    // far.
    v.DBGridLogsKeyDown(Qt::Key_End);
    EXPECT_EQ(v.DBGridLogs->currentIndex().row(), 1504);
    v.DBGridLogsKeyDown(Qt::Key_Home);
    EXPECT_EQ(v.DBGridLogs->currentIndex().row(), 0);
}

// For a user other than root the button is hidden and its handler asks nothing and deletes
// nothing.
TEST_F(LogViewer, OnlyRootEmptiesTheWholeLogAfterItsQuestion) {
    mainState().lgnUSER = "operator";
    {
        ui::TForm_Logs v(db.ADConnection());
        EXPECT_TRUE(v.BtnEmptyLogs->isHidden());
        v.BtnEmptyLogsClick();
        EXPECT_TRUE(msgs.codes().isEmpty());
        EXPECT_EQ(count(), 5);
    }
    mainState().lgnUSER = "root";
    ui::TForm_Logs v(db.ADConnection());
    EXPECT_FALSE(v.BtnEmptyLogs->isHidden());
    v.show();
    // The scripted answer is set before the click, since the question with code 12133 is answered
    // while the handler runs. No leaves the rows and the window; Yes deletes every row and hides
    // the viewer.
    msgs.answer(kAnswerNo);
    v.BtnEmptyLogsClick();
    EXPECT_EQ(msgs.codes(), QList<int>{12133});
    EXPECT_EQ(count(), 5);
    EXPECT_TRUE(v.isVisible());
    msgs.answer(kAnswerYes);
    v.BtnEmptyLogsClick();
    EXPECT_EQ(count(), 0);  // every server and user
    EXPECT_FALSE(v.isVisible());
    ui::TForm_Logs again(db.ADConnection());
    EXPECT_EQ(again.DBGridLogs->model()->rowCount(), 0);
}

// Without Excel, printing returns an empty path, shows message 12161 and leaves the grid's rows in
// place.
TEST_F(LogViewer, PrintsTheRowsInTheirCurrentOrderThroughTheTemplate) {
    mainState().lgnUSER = "root";  // the picture shows both buttons
    ui::TForm_Logs v(db.ADConnection());
    mainState().ExcelInstalled = false;
    EXPECT_TRUE(v.AdvGlowButton5Click().isEmpty());
    EXPECT_EQ(msgs.codes(), QList<int>{12161});
    EXPECT_EQ(v.DBGridLogs->model()->rowCount(), 5);

    mainState().ExcelInstalled = true;
    // Column 5 is log_user. The workbook's rows from 5 down must follow this order: ali, operator,
    // operator, root, zahra.
    v.DBGridLogs->horizontalHeader()->setSortIndicator(5, Qt::AscendingOrder);  // log_user
    const QString file = v.AdvGlowButton5Click();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(platform.opened, QStringList{file});
    const QJsonObject s = test::readXlsx(file)["List"].toObject();
    const QJsonObject cells = s["cells"].toObject();
    EXPECT_TRUE(cells["A2"].toString().contains("1403/02/01")) << cells["A2"].toString().toStdString();
    const QStringList users = expected(kRows, "log_user", false, "log_user");
    const QStringList texts = expected(kRows, "log_user", false, "log_text");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cells[QStringLiteral("E%1").arg(5 + i)].toString(), users[i]) << i;
        EXPECT_EQ(cells[QStringLiteral("F%1").arg(5 + i)].toVariant().toString(), texts[i]) << i;
    }
    // ali's row comes first, so C5 holds its message number 12101, written as a number rather than
    // text.
    EXPECT_EQ(cells["C5"].toInt(), 12101);  // ali's message number, a number
    // The grid is back at its first row.
    EXPECT_EQ(v.DBGridLogs->currentIndex().row(), 0);

    v.resize(ui::TForm_Logs::kWidth, ui::TForm_Logs::kHeight);
    v.show();
    QTest::qWait(50);
    EXPECT_TRUE(v.grab().save(test::artifactsDir() + "/log-viewer.png"));
}

// Without its table the log cannot be read: the grid keeps its Persian headers, shows
// no rows, and says over them why, naming the file; sorting changes none of it.
TEST_F(LogViewer, WithoutItsTableTheViewerKeepsPersianHeadersAndSaysWhyItIsEmpty) {
    // Dropping the table makes every read fail. The viewer still shows its six headers, and the
    // model also reports them by field (column i, without the marker) with the field name under
    // UserRole.
    QSqlQuery(db.ADConnection()).exec("drop table uts_mlog");
    ui::TForm_Logs v(db.ADConnection());
    v.resize(ui::TForm_Logs::kWidth, ui::TForm_Logs::kHeight);
    v.show();
    QTest::qWait(50);
    EXPECT_EQ(v.DBGridLogs->model()->rowCount(), 0);
    const QStringList headers = {"سرور", "زمان", "شماره پیام", "وضعیت", "کاربر", "متن"};
    QAbstractItemModel* shownModel = v.DBGridLogs->model();
    for (int i = 0; i < headers.size(); ++i) {
        EXPECT_EQ(v.DBGridLogs->column(i + 1)->header(), headers[i]);
        EXPECT_EQ(shownModel->headerData(i + 1, Qt::Horizontal).toString(), headers[i]);
        EXPECT_EQ(v.model().headerData(i, Qt::Horizontal).toString(), headers[i]);
        EXPECT_EQ(v.model().headerData(i, Qt::Horizontal, Qt::UserRole).toString(), MessageLog::fieldNames()[i]);
    }
    ASSERT_TRUE(v.LabelWhyEmpty->isVisible());
    const QString why = v.LabelWhyEmpty->text();
    EXPECT_TRUE(why.startsWith(QStringLiteral("کار با پایگاه داده محلی %1 انجام نشد: جدول سوابق پیامها در آن نیست")
                                   .arg(IsolatedPath(mainState().folder.databaseFile()))))
        << why.toStdString();
    // The explanation label must lie inside the grid's viewport, over the empty rows.
    EXPECT_TRUE(v.DBGridLogs->viewport()->rect().contains(v.LabelWhyEmpty->geometry()));
    v.DBGridLogs->horizontalHeader()->setSortIndicator(3, Qt::AscendingOrder);
    EXPECT_TRUE(v.LabelWhyEmpty->isVisible());
    EXPECT_EQ(v.LabelWhyEmpty->text(), why);
    EXPECT_TRUE(v.grab().save(test::artifactsDir() + "/log-viewer-without-its-table.png"));
}

// The viewer reads through its own query, so reusing the database's general query for a message
// lookup must not change the rows it shows.
TEST_F(LogViewer, AMessageLookupWhileOpenLeavesItsRows) {
    ui::TForm_Logs v(db.ADConnection());
    const QStringList before = shown(v, "log_text");
    GeneralQuery& general = db.QueryGeneral();
    general.setText("select err_text from uts_errs where err_code = :c");
    general.bindValue(":c", 12101);
    general.open();
    EXPECT_EQ(shown(v, "log_text"), before);
}

}  // namespace
