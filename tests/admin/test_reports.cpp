// The report filter object and the report hand-off against a simulated server.

#include <QFile>
#include <QSignalSpy>

#include "admin/reports/csvpager.h"
#include "admin/reports/reportwait.h"
#include "foundation/calendar/datetexts.h"
#include "tests/admin/requestfixture.h"

using namespace vsc;
using namespace vsc::admin;
using namespace vsc::test;

namespace {

// Enables exactly the filters ReportFilters allows for the kind, so each case builds from the same
// filter set the report window would offer.
ReportFilterSettings forReport(int report) {
    ReportFilterSettings s;
    s.enabled = ReportFilters(report);
    return s;
}

}  // namespace

TEST(ReportFilter, Cases) {
    struct Case {
        const char* name;
        int report;
        std::function<void(ReportFilterSettings&)> change;
        QString expected;
    };
    // The expected strings fix the key order: limit, format, username, sortOrder, from, to,
    // address, hostname, mac, client, actor, change; a key whose filter is off or empty is left
    // out, not sent blank.
    const QList<Case> cases = {
        {"defaults", 3, [](ReportFilterSettings&) {}, R"({"limit":100,"format":"csv","sortOrder":"desc"})"},
        {"limit 0", 3, [](ReportFilterSettings& s) { s.limit = "0"; }, R"({"format":"csv","sortOrder":"desc"})"},
        {"limit empty, ascending", 3,
         [](ReportFilterSettings& s) {
             // An empty limit drops the key just as "0" does; ascending switches sortOrder from
             // "desc" to "asc".
             s.limit = "";
             s.ascending = true;
         },
         R"({"format":"csv","sortOrder":"asc"})"},
        {"os logins take only the user", 5,
         [](ReportFilterSettings& s) {
             // Report 5 allows only the user filter, so the address, host and change set here are
             // never sent.
             s.user = "ali";
             s.address = "192.168.*";
             s.host = "h";
             s.change = 3;
         },
         R"({"limit":100,"format":"csv","username":"ali","sortOrder":"desc"})"},
        {"dates", 3,
         [](ReportFilterSettings& s) {
             // With a bias of -210 minutes, the local 03:30 becomes 07:00 in the "from" stamp: the
             // bias is subtracted, adding three and a half hours.
             s.date1 = "1395/01/01";
             s.time1 = "03:30:00";
         },
         R"({"limit":100,"format":"csv","sortOrder":"desc","from":"20160320-070000"})"},
        {"every filter of the user history, in order", 2,
         [](ReportFilterSettings& s) {
             // With no times set, the start at 00:00:00 becomes 03:30:00, and the end, taken at
             // its last second 23:59:59, becomes 03:29:59 of the following day after the same
             // 210-minute shift.
             s.limit = "5";
             s.user = QStringLiteral("علی");
             s.date1 = "1395/12/30";
             s.date2 = "1396/01/01";
             s.address = "10.*";
             s.host = "client*";
             s.mac = "00:11";
             s.client = "vsc";
             s.actor = "root";
             // Change item 8 is sent by its name, "DecayAuth", not by its index.
             s.change = 8;
         },
         QStringLiteral(R"({"limit":5,"format":"csv","username":"علی","sortOrder":"desc",)"
                        R"("from":"20170320-033000","to":"20170322-032959","address":"10.*","hostname":"client*",)"
                        R"("mac":"00:11","client":"vsc","actor":"root","change":"DecayAuth"})")},
        {"first change item sends nothing", 2, [](ReportFilterSettings& s) { s.change = 0; },
         R"({"limit":100,"format":"csv","sortOrder":"desc"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportFilterSettings s = forReport(c.report);
        c.change(s);
        // Every case uses the same bias of -210 minutes.
        EXPECT_EQ(BuildReportFilter(s, -210), c.expected);
    }
    ReportFilterSettings bad = forReport(3);
    bad.date1 = "1395/13/01";
    // A thirteenth month cannot convert, so BuildReportFilter throws instead of returning partial
    // text.
    EXPECT_THROW(BuildReportFilter(bad, -210), DateConvertError);
}

TEST(ReportFilter, KindsAndFilters) {
    // Seven report kinds, indexed 0 to 6; 5 and 6 are used below as the user-only kind and the
    // kind with no filters.
    ASSERT_EQ(ReportKinds().size(), 7);
    EXPECT_EQ(ReportKinds()[3].action, "localHistory");
    // The first kind's caption holds a no-break space.
    EXPECT_TRUE(ReportKinds()[0].caption.contains(QChar(0x00A0)));
    EXPECT_EQ(ReportFilters(5), unsigned(kFilterUser));
    EXPECT_EQ(ReportFilters(6), 0u);
    // An index out of range gives no filters instead of failing.
    EXPECT_EQ(ReportFilters(-1), 0u);
    EXPECT_EQ(ChangeFilterValues().size(), 9);
    // The viewer title is the caption, " :: ", the row count and a suffix with no space before it.
    EXPECT_EQ(ReportViewerTitle(3, 12), ReportKinds()[3].caption + QStringLiteral(" :: 12ردیف"));
}

namespace {

class ReportWaitTest : public RequestFixture {
protected:
    // Each test starts with one simulated server, logged in at slot 0.
    void SetUp() override {
        RequestFixture::SetUp();
        startServers({server()});
        login(0);
    }
    // Every answered request is read back from this one file in the report folder.
    QString reportFile() const { return mainState().folder.reportDir() + "report.csv"; }
};

}  // namespace

TEST_F(ReportWaitTest, EveryReportArrivesAndReadsInThePager) {
    ReportWait wait(*oics);
    for (int report = 0; report < ReportKinds().size(); ++report) {
        SCOPED_TRACE(ReportKinds()[report].action.toStdString());
        QSignalSpy answered(&wait, &ReportWait::answered);
        ReportFilterSettings s = forReport(report);
        // "0" leaves the limit out, so each report returns every row the server has.
        s.limit = "0";
        ASSERT_TRUE(wait.request("127.0.0.1", report, s, -210));
        // ReportGetStatus reads -1 while a reply is pending, already when request returns.
        EXPECT_EQ(oics->ReportGetStatus, -1);
        EXPECT_TRUE(wait.waiting());
        ASSERT_TRUE(answered.wait(10000));
        // The first argument of answered is the row count of the written file.
        const int rows = answered.at(0).at(0).toInt();
        EXPECT_FALSE(wait.waiting());
        ASSERT_GT(rows, 0);
        CsvPager pager;
        QString error;
        ASSERT_TRUE(pager.open(reportFile(), &error)) << error.toStdString();
        // The pager's count leaves the header out and must match the count the wait announced.
        EXPECT_EQ(pager.rowCount(), rows);
        EXPECT_EQ(pager.header().value(0), "time");
    }
}

TEST_F(ReportWaitTest, FiltersReachTheServerAndAnEmptyRangeOpensNothing) {
    ReportWait wait(*oics);
    QSignalSpy answered(&wait, &ReportWait::answered);
    QSignalSpy waiting(&wait, &ReportWait::waitingChanged);
    // Persian year end to Persian year end: only the rows between them.
    ReportFilterSettings s = forReport(6);
    s.ascending = true;
    s.date1 = "1395/12/30";
    s.time1 = "00:00:00";
    s.date2 = "1396/01/01";
    s.time2 = "23:59:59";
    ASSERT_TRUE(wait.request("127.0.0.1", 6, s, -210));
    ASSERT_TRUE(answered.wait(10000));
    // Only the two rows inside the range come back, read in ascending order.
    EXPECT_EQ(answered.at(0).at(0).toInt(), 2);
    CsvPager pager;
    ASSERT_TRUE(pager.open(reportFile()));
    ASSERT_EQ(pager.rows().size(), 2);
    EXPECT_EQ(pager.rows()[0][0], "20170320-203000");
    EXPECT_EQ(pager.rows()[1][0], "20170321-001500");

    // A range with no rows: the count 0, the session's toast, no file read.
    s.date1 = "1399/01/01";
    // The same report with a later range for which the server has no rows.
    s.date2 = "1399/01/02";
    ASSERT_TRUE(wait.request("127.0.0.1", 6, s, -210));
    ASSERT_TRUE(answered.wait(10000));
    // A count of 0 shows message 12178 and leaves the file unread, and the last waitingChanged
    // turns waiting off.
    EXPECT_EQ(answered.at(1).at(0).toInt(), 0);
    EXPECT_TRUE(messages.codes().contains(12178));
    EXPECT_EQ(waiting.last().at(0).toBool(), false);
}

TEST_F(ReportWaitTest, NothingSentHidesTheProgressAgain) {
    ReportWait wait(*oics);
    QSignalSpy waiting(&wait, &ReportWait::waitingChanged);
    // With no report chosen the request fails before waiting starts, so no waitingChanged is
    // raised at all.
    EXPECT_FALSE(wait.request("127.0.0.1", -1, forReport(0), 0));  // no report chosen
    EXPECT_TRUE(waiting.isEmpty());
    ReportFilterSettings bad = forReport(0);
    bad.date2 = "1395/02/31x";
    QString error;
    // A malformed end date fails with a reason in error instead of throwing out of request.
    EXPECT_FALSE(wait.request("127.0.0.1", 0, bad, 0, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(wait.request("127.0.0.9", 0, forReport(0), 0));  // not connected
    // Four signals: the bad-date request and the not-connected request each turned waiting on and
    // then off again, 2 × 2.
    ASSERT_EQ(waiting.size(), 4);
    EXPECT_EQ(waiting.last().at(0).toBool(), false);
    EXPECT_FALSE(wait.waiting());
    // Nothing is left pending from any of the three failures.
    EXPECT_NE(oics->ReportGetStatus, -1);
}

TEST_F(ReportWaitTest, StoppedWaitShowsNothingLater) {
    ReportWait wait(*oics);
    QSignalSpy answered(&wait, &ReportWait::answered);
    ASSERT_TRUE(wait.request("127.0.0.1", 3, forReport(3), 0));
    // stop detaches the wait while the server keeps working on the request.
    wait.stop();  // the window closed
    ASSERT_TRUE(waitFor([&] { return oics->ReportGetStatus > 0; }));
    // Leaves time for a late answer to arrive, so its absence means something.
    QTest::qWait(1200);
    EXPECT_TRUE(answered.isEmpty());
    EXPECT_TRUE(QFile::exists(reportFile()));  // still written
}
