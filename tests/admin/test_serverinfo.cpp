// What the server-information window shows: lines, drives, title and gauges.

#include <gtest/gtest.h>

#include <limits>

#include "admin/serverinfo/serverinfo.h"
#include "foundation/data/tdmvsc.h"

using namespace vsc;
using namespace vsc::admin;

namespace {

class ServerInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One server row keyed by srvr_ip, with load 37, total 8000 and free 3000; every test
        // looks it up by this address.
        ClientDataSet& t = dm.CDSServerInfo;
        t.append();
        t.fieldByName("srvr_ip").setValue(QStringLiteral("10.0.0.1"));
        t.fieldByName("host_load").setValue(37);
        t.fieldByName("host_totl").setValue(8000);
        t.fieldByName("host_free").setValue(3000);
        t.post();
    }
    Tdmvsc dm;
};

}  // namespace

TEST_F(ServerInfoTest, FourteenLinesInOrderTitleAndDrives) {
    // Values arrive as text or numbers alike: "autoIp" as text, "httpEnabled" as a boolean, drive
    // sizes both quoted and bare.
    const QByteArray json = QStringLiteral(
        R"({"displayName":"سرور مرکزی","hostname":"h1","cpuinfo":{"cores":8},"uptime":123456,"status":1,)"
        R"("autoIp":"false","ipext":"1.2.3.4","httpEnabled":true,"httpPort":8080,"listDir":"true",)"
        R"("secureOnly":"false","limitClips":"true","sarnelVersion":"4.1","appVersion":"4.0.2",)"
        R"("drives":[{"path":"C:","total":"476940","free":"102400"},{"path":"/d","total":2048,"free":1023}]})")
                                .toUtf8();
    const ServerInfoContent c = ParsServerInfo(dm.CDSServerInfo, "10.0.0.1", json, QStringLiteral("مشخصات سرور"));
    EXPECT_TRUE(c.error.isEmpty());
    // Fourteen lines in fixed order, each a label and the value as given; booleans and quoted text
    // read the same.
    EXPECT_EQ(c.lines, (QStringList{QStringLiteral("name: سرور مرکزی"), "host name: h1", "cpu cores : 8",
                                    "uptime: 123456", "status: 1", "auto ip : false", "ip ext : 1.2.3.4",
                                    "http enabled: true", "http port: 8080", "list dir: true", "secure only: false",
                                    "limit clips: true", "sarnelVersion : 4.1", "appVersion : 4.0.2"}));
    // The title is the address, " : ", and the caption passed in.
    EXPECT_EQ(c.title, QStringLiteral("10.0.0.1 : مشخصات سرور"));
    ASSERT_EQ(c.drives.size(), 2);
    EXPECT_EQ(c.drives[0].path, "C:");
    // Sizes are divided by 1024 and truncated: 476940 / 1024 is about 465.8, giving 465, and
    // 102400 gives 100.
    EXPECT_EQ(c.drives[0].totalGb, "465");
    EXPECT_EQ(c.drives[0].freeGb, "100");
    EXPECT_EQ(c.drives[1].totalGb, "2");
    // 1023 / 1024 truncates to 0.
    EXPECT_EQ(c.drives[1].freeGb, "0");
}

TEST_F(ServerInfoTest, MissingKeysMalformedContentAndUnknownServer) {
    // Missing keys read as empty text or 0; no drives.
    ServerInfoContent c = ParsServerInfo(dm.CDSServerInfo, "10.0.0.1", "{}", "t");
    // All 14 labels stay, each with an empty value or 0, even when every key is missing.
    EXPECT_EQ(c.lines.size(), 14);
    EXPECT_EQ(c.lines[3], "uptime: 0");
    EXPECT_EQ(c.lines[0], "name: ");
    EXPECT_TRUE(c.drives.isEmpty());
    EXPECT_TRUE(c.error.isEmpty());

    // Not a JSON object: nothing filled, a reason to show.
    c = ParsServerInfo(dm.CDSServerInfo, "10.0.0.1", "[1,2", "t");
    EXPECT_TRUE(c.lines.isEmpty());
    EXPECT_FALSE(c.error.isEmpty());
    // hasServer stays true because the row exists; only the content failed.
    EXPECT_TRUE(c.hasServer);

    // A drive size that is not a whole number ends the filling there.
    c = ParsServerInfo(dm.CDSServerInfo, "10.0.0.1",
                       R"({"drives":[{"path":"a","total":"2048","free":"1024"},{"path":"b","total":"x","free":"1"},)"
                       R"({"path":"c","total":"1","free":"1"}]})",
                       "t");
    EXPECT_EQ(c.lines.size(), 14);
    // Drive "a" is kept, drive "b" ends the filling, and drive "c" after it is never read, though
    // the lines are all filled.
    ASSERT_EQ(c.drives.size(), 1);
    EXPECT_EQ(c.drives[0].path, "a");
    EXPECT_TRUE(c.error.contains("2"));

    // A server without a row: the window stays empty.
    c = ParsServerInfo(dm.CDSServerInfo, "10.0.0.9", "{}", "t");
    // With no row for the address, hasServer is false and nothing is filled, not even the title.
    EXPECT_FALSE(c.hasServer);
    EXPECT_TRUE(c.lines.isEmpty());
    EXPECT_TRUE(c.title.isEmpty());
}

TEST_F(ServerInfoTest, GaugesFollowTheRowUntilItIsGone) {
    GaugeFigures g = ServerGauges(dm.CDSServerInfo, "10.0.0.1");
    ASSERT_TRUE(g.valid);
    EXPECT_EQ(g.cpuLoad, 37);
    EXPECT_EQ(g.memMax, 8000);
    // memUsed is total minus free: 8000 - 3000 = 5000.
    EXPECT_EQ(g.memUsed, 5000);
    ASSERT_TRUE(dm.CDSServerInfo.findKey({QStringLiteral("10.0.0.1")}));
    dm.CDSServerInfo.deleteRecord();
    // Once the row is deleted the figures are marked invalid instead of keeping the last ones.
    EXPECT_FALSE(ServerGauges(dm.CDSServerInfo, "10.0.0.1").valid);
}

TEST_F(ServerInfoTest, MemoryFiguresAtTheEndsOfTheRangeGiveTheNearestUsedFigure) {
    // What a keep-alive reply stored: total and free of any sign and size.
    const struct {
        // used is the expected total minus free, held to the int range.
        int total, free, used;
    } cases[] = {
        {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), std::numeric_limits<int>::min()},
        {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()},
        {100, 300, -200},
    };
    for (const auto& c : cases) {
        // The row is found again before each edit, so edit and post apply to it.
        ASSERT_TRUE(dm.CDSServerInfo.findKey({QStringLiteral("10.0.0.1")}));
        dm.CDSServerInfo.edit();
        dm.CDSServerInfo.fieldByName("host_totl").setValue(c.total);
        dm.CDSServerInfo.fieldByName("host_free").setValue(c.free);
        dm.CDSServerInfo.post();
        const GaugeFigures g = ServerGauges(dm.CDSServerInfo, "10.0.0.1");
        EXPECT_EQ(g.memMax, c.total);
        EXPECT_EQ(g.memUsed, c.used) << c.total << " " << c.free;
    }
}
