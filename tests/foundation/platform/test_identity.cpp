// The machine identity: which interface gives the IPv4 address and the adapter
// address, and how they are written.

#include <QRegularExpression>

#include <gtest/gtest.h>

#include "foundation/platform/identity.h"
#include "foundation/platform/platform.h"

using namespace vsc;

namespace {

// Builds an AdapterInfo from the five fields these cases vary; every other field keeps its
// default.
AdapterInfo adapter(const char* name, bool up, bool loopback, QByteArray hw, QList<QString> ipv4) {
    AdapterInfo a;
    a.name = name;
    a.up = up;
    a.loopback = loopback;
    a.hardware = hw;
    a.ipv4 = ipv4;
    return a;
}

// A six-byte hardware address of zeros, which SelectMacAddress skips whenever a later adapter has
// a non-zero six-byte address.
const QByteArray kZero(6, '\0');
// Shared loopback adapter: flagged loopback, with a zero hardware address, so neither selection
// picks it in any case below.
const AdapterInfo kLo = adapter("lo", true, true, kZero, {"127.0.0.1"});

}  // namespace

TEST(Identity, MacAddressIsUpperCaseHexWithLeadingZeros) {
    // Every byte becomes exactly two upper-case digits and the bytes are joined by colons, so 0x0a
    // prints as "0A" and never as "A".
    EXPECT_EQ(FormatMacAddress(QByteArray::fromHex("001a2b3c4d5e")), "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(FormatMacAddress(QByteArray::fromHex("0a0b0c0d0e0f")), "0A:0B:0C:0D:0E:0F");
}

TEST(Identity, MacAddressComesFromTheFirstAdapterWithANonZeroAddress) {
    struct Case {
        const char* what;
        QList<AdapterInfo> adapters;
        QString expected;
    } cases[] = {
        {"loopback only", {kLo}, ""},
        {"none", {}, ""},
        {"first non-zero wins",
         {kLo, adapter("eth0", true, false, QByteArray::fromHex("020000000001"), {}),
          adapter("eth1", true, false, QByteArray::fromHex("020000000002"), {})},
         "02:00:00:00:00:01"},
        {"an all-zero adapter is passed over",
         {adapter("dummy0", true, false, kZero, {}), adapter("eth0", false, false, QByteArray::fromHex("aabbccddeeff"), {})},
         "AA:BB:CC:DD:EE:FF"},
        {"all zero", {kLo, adapter("d0", true, false, kZero, {}), adapter("d1", true, false, kZero, {})},
         "00:00:00:00:00:00"},
        {"addresses that are not six bytes are not adapter addresses",
         {adapter("tun0", true, false, {}, {"10.8.0.1"}), adapter("ib0", true, false, QByteArray(20, '\x11'), {})},
         ""},
    };
    // No six-byte address at all gives an empty string, but six-byte addresses that are all zero
    // give the zero address written out. The up flag is not consulted here: eth0 is down in the
    // second non-zero case and still wins.
    for (const Case& c : cases) EXPECT_EQ(SelectMacAddress(c.adapters), c.expected) << c.what;
}

TEST(Identity, LocalIPv4IsTheFirstAddressOfAnActiveInterfaceBesidesLoopback) {
    struct Case {
        const char* what;
        QList<AdapterInfo> adapters;
        QString expected;
    } cases[] = {
        {"loopback only", {kLo}, "Unknown!"},
        {"down interfaces do not count",
         {kLo, adapter("eth0", false, false, {}, {"192.0.2.7"}), adapter("eth1", true, false, {}, {"198.51.100.3", "198.51.100.4"})},
         "198.51.100.3"},
        {"interface without IPv4", {kLo, adapter("eth0", true, false, {}, {})}, "Unknown!"},
    };
    // Loopback and down interfaces are skipped, the first IPv4 of the first remaining adapter is
    // taken, and "Unknown!" is the answer when none is left.
    for (const Case& c : cases) EXPECT_EQ(SelectLocalIPv4(c.adapters), c.expected) << c.what;
}

TEST(Identity, VersionTextHasFourParts) {
    // The build's own version, never the "no version" answer.
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.\\d+$").match(GetFileVersionText()).hasMatch());
    EXPECT_NE(GetFileVersionText(), "0.0.0.0");
    // Starting every part at 9 shows that parsing "2.5" sets the parts it was not given to 0,
    // instead of leaving them untouched.
    int v[4] = {9, 9, 9, 9};
    EXPECT_TRUE(ParseVersionText("2.5", v));
    EXPECT_EQ((std::vector<int>{v[0], v[1], v[2], v[3]}), (std::vector<int>{2, 5, 0, 0}));
    // The empty text, a part that is not a number, a fifth part, a part of 70000 and a minus sign
    // are all refused.
    for (const char* bad : {"", "1.x", "1.2.3.4.5", "70000", "-1"}) EXPECT_FALSE(ParseVersionText(bad, v)) << bad;
    // Starting at 7 makes a part that GetFileVersionParts never wrote show up, since the four
    // parts must join into the same text that GetFileVersionText gives.
    int major = 7, minor = 7, release = 7, build = 7;
    GetFileVersionParts(major, minor, release, build);
    EXPECT_EQ(QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build), GetFileVersionText());
}
