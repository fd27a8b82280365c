// Security policy: the content objects byte for byte, the fills, list entries.

#include <gtest/gtest.h>

#include "admin/policy/policylogic.h"
#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"

using namespace vsc;
using namespace vsc::admin;

namespace {

// Content text is compared as code-page bytes, so each expected literal must match the encoded
// form exactly, including the non-Latin letters of names and users.
QByteArray bytes(const QString& text) { return codepage::fromUnicode(text); }
// Wraps a JSON literal the way a server reply carries it; the Read functions below take only this
// packed form and refuse raw text, as the "not packed" case shows.
QByteArray packed(const char* json) { return PackContent(QByteArray(json)); }

TEST(PolicyContent, BuildersByteForByte) {
    Complexity c;
    c.enabled = true;
    c.useNumeral = true;
    c.checkSuffix = true;
    c.minLength = 8;
    c.pinLength = 6;
    c.defaultExpireDays = 90;
    // The row with a blank type and the row with the unknown type "XX" are expected to be dropped;
    // the two IP rows end up together in one "addresses" array, in list order, and with no MAC row
    // "macs" stays an empty array.
    QList<ListRow> list = {{"IP", "10.0.0.1"}, {"USER", "مدیر"}, {"", "skipped"}, {"IP", "10.0.0.2"},
                           {"HOST", "pc1"},     {"XX", "no"}};
    // Each case pairs a builder's text with the exact bytes expected; keys come out in
    // alphabetical order everywhere except the camera name object, whose order is fixed as
    // shortName, longName, displayName.
    const struct {
        const char* name;
        QString text;
        const char* expected;
    } cases[] = {
        {"complexity", ComplexityContentText(c),
         R"({"allowNonLatin":false,"checkSuffix":true,"defaultExpireDays":90,"enabled":true,"minLength":8,)"
         R"("pinLength":6,"useAlphabet":false,"useBothCases":false,"useNumeral":true,"useSigns":false})"},
        {"ban limits, not wrapped", BanLimitContentText({10, 9, 8, 4}), R"({"address":10,"hostname":9,"mac":8,"user":4})"},
        {"block durations, wrapped", TimeLimitContentText({1440, 60, 30, 5}),
         R"({"current":{"address":1440,"hostname":60,"mac":30,"user":5}})"},
        {"user limits, 0 is off", UserLimitContentText({"2880", "0", "240", "10080"}),
         R"({"current":{"cookie":{"enabled":true,"value":2880},"expiration":{"enabled":false,"value":0},)"
         R"("idleTime":{"enabled":true,"value":240},"signIns":{"enabled":true,"value":10080}}})"},
        {"black list", ListContentText(list),
         R"({"addresses":["10.0.0.1","10.0.0.2"],"hostnames":["pc1"],"macs":[],"users":["مدیر"]})"},
        {"empty list", ListContentText({}), R"({"addresses":[],"hostnames":[],"macs":[],"users":[]})"},
        {"unblock a user", UnblockContentText("USER", QByteArray("مدیر")), R"({"users":["مدیر"]})"},
        {"unblock an address", UnblockContentText("IP", "10.0.0.7"), R"({"addresses":["10.0.0.7"]})"},
        {"unblock the blank row", UnblockContentText("", "x"), ""},
        {"server name", ServerNameContentText("127.0.0.1", "سرور يك"),
         R"({"address":"127.0.0.1","displayName":"سرور یک"})"},
        {"camera name", CameraNameContentText("cam1", "درب"),
         R"({"shortName":"cam1","longName":"درب","displayName":"درب"})"},
    };
    // The case name is streamed so a failure says which builder broke.
    for (const auto& k : cases) EXPECT_EQ(bytes(k.text), QByteArray(k.expected)) << k.name;
}

TEST(PolicyFills, RepliesIntoValues) {
    Complexity c;
    // Keys absent from the reply leave their fields at the default, false or 0, as the checks
    // below rely on.
    ASSERT_TRUE(ReadComplexity(packed(R"({"enabled":true,"useSigns":true,"minLength":7,"pinLength":5})"), &c));
    EXPECT_TRUE(c.enabled && c.useSigns && !c.useAlphabet);
    EXPECT_EQ(c.minLength, 7);
    EXPECT_EQ(c.defaultExpireDays, 0);  // missing: 0
    // A top-level array is refused even when it is packed properly.
    EXPECT_FALSE(ReadComplexity(packed("[1]"), &c));
    EXPECT_FALSE(ReadComplexity("not packed", &c));

    FourLimits l;
    ASSERT_TRUE(ReadFourLimits(packed(R"({"address":3,"hostname":4,"mac":5,"user":2})"), &l));
    EXPECT_EQ((QList<int>{l.address, l.hostname, l.mac, l.user}), (QList<int>{3, 4, 5, 2}));

    UserLimits u;
    ASSERT_TRUE(ReadUserLimits(
        packed(R"({"current":{"cookie":{"enabled":true,"value":2880},"expiration":{"enabled":false,"value":0},"idleTime":{"value":240}}})"),
        &u));
    // idleTime without an "enabled" key still reads its value, and the missing signIns reads as
    // "0", the same text a disabled limit carries.
    EXPECT_EQ((QStringList{u.cookie, u.expiration, u.idleTime, u.signIns}), (QStringList{"2880", "0", "240", "0"}));

    QList<ListRow> rows;
    // Rows come out grouped by kind, addresses first, then macs, then users, not in the reply's
    // key order; the absent hostnames key adds no rows.
    ASSERT_TRUE(ReadList(packed(R"({"users":["مدیر"],"addresses":["1.2.3.4","5.6.7.8"],"macs":["AA"]})"), &rows));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].type, "IP");
    EXPECT_EQ(rows[1].value, "5.6.7.8");
    EXPECT_EQ(rows[2].type, "MAC");
    EXPECT_EQ(rows[3].type, "USER");
    EXPECT_EQ(rows[3].value, QStringLiteral("مدیر"));

    QList<FailedRow> failed;
    ASSERT_TRUE(ReadFailedList(
        packed(R"({"addresses":{"10.0.0.9":3},"users":{"مدیر":12345678901234,"bob":2},"hostnames":{"pc":"x"}})"), &failed));
    ASSERT_EQ(failed.size(), 4);
    EXPECT_EQ(failed[0].type, "IP");
    // data holds the name in quotes, the way it is shown; name holds it bare.
    EXPECT_EQ(failed[0].data, "\"10.0.0.9\"");
    EXPECT_EQ(failed[0].value, "3");
    EXPECT_EQ(failed[1].type, "HOST");
    EXPECT_EQ(failed[2].type, "USER");
    EXPECT_EQ(failed[2].data, "\"bob\"");
    EXPECT_EQ(failed[3].data, QStringLiteral("\"مدیر\""));
    // The 14-digit count is cut to its first 10 characters rather than read as a number.
    EXPECT_EQ(failed[3].value, "1234567890");  // at most 10 characters
    // Unblock sends the name without the quotes it is shown with, in its own bytes.
    EXPECT_EQ(bytes(UnblockContentText(failed[3].type, failed[3].name)), QByteArray(R"({"users":["مدیر"]})"));
}

TEST(PolicyLists, EntryChecks) {
    const struct {
        const char* type;
        const char* text;
        int code;
    } cases[] = {
        {"IP", "10.0.0.1", 0},   {"IP", "10.0.1", 12108}, {"IP", "10.0.0.256", 12108}, {"IP", "a.b.c.d", 12108},
        {"HOST", "any", 0},      {"USER", "مدیر", 0},     {"MAC", "AA:BB:CC:DD:EE:FF", 0},
    };
    // Of these cases only the malformed IP entries get the code 12108: three parts, an octet of
    // 256, and letters; the HOST, USER and MAC entries all return 0.
    for (const auto& c : cases) EXPECT_EQ(CheckListEntry(c.type, QString::fromUtf8(c.text)), c.code) << c.text;
}

}  // namespace
