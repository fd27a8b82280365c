// The ICMP echo of the Linux platform layer: one request to the loopback, where the
// system lets this process open an ICMP socket (datagram or raw).

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "foundation/core/programfolder.h"
#include "foundation/platform/icmpecho.h"
#include "foundation/platform/linuxplatform.h"

using namespace vsc;

namespace {

bool icmpAllowed() {
    for (int type : {SOCK_DGRAM, SOCK_RAW}) {
        const int fd = ::socket(AF_INET, type, IPPROTO_ICMP);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
    }
    return false;
}

TEST(IcmpEcho, ChecksumOfAnEchoRequest) {
    // An echo request checks out: the sum over it, checksum included, is 0.
    const QByteArray p = IcmpEcho::echoRequest(0x1234, 7, QByteArray("Pinging from VSC\0\0\0", 19));
    EXPECT_EQ(p.size(), 8 + 19);
    EXPECT_EQ(quint8(p[0]), 8);
    EXPECT_EQ(IcmpEcho::checksum(p), 0);
    // RFC 1071's example bytes.
    EXPECT_EQ(IcmpEcho::checksum(QByteArray::fromHex("0001f203f4f5f6f7")), quint16(~0xddf2 & 0xFFFF));
}

TEST(IcmpEcho, LoopbackAnswers) {
    if (!icmpAllowed()) GTEST_SKIP() << "this process may open no ICMP socket";
    QTemporaryDir dir;
    LinuxPlatform os{ProgramFolder(dir.path())};
    PingReply reply;
    bool done = false;
    os.pingIPv4("127.0.0.1", QByteArray(56, 'x'), 3000, 32, [&](const PingReply& r) {
        reply = r;
        done = true;
    });
    EXPECT_FALSE(done);  // never within the call
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    EXPECT_TRUE(reply.ok()) << reply.error.toStdString();
    EXPECT_EQ(reply.address, "127.0.0.1");
    EXPECT_EQ(reply.size, 56);
    EXPECT_GE(reply.timeMs, 0);
}

TEST(IcmpEcho, BadAddressFailsLater) {
    QTemporaryDir dir;
    LinuxPlatform os{ProgramFolder(dir.path())};
    PingReply reply;
    bool done = false;
    os.pingIPv4("not-an-address", QByteArray(8, 'x'), 1000, 32, [&](const PingReply& r) {
        reply = r;
        done = true;
    });
    EXPECT_FALSE(done);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    EXPECT_EQ(reply.status, kPingGeneralFailure);
    EXPECT_FALSE(reply.error.isEmpty());
}

}  // namespace
