// 128 connections at once, a few of them to servers that misbehave in every way a
// server can: garbage, a frame over the cap, a content that inflates without end, a
// connection closed in the middle of a frame, a server that stays silent, a server that
// answers every request with an error status. Each of those ends (or keeps) only its own
// connection: every other connection goes on with its keep-alives, and the event loop
// never stalls.

#include <QElapsedTimer>
#include <QTimer>

#include <zlib.h>

#include "tests/session/dispatch/dispatchfixture.h"

using namespace vsc;
using namespace vsc::test;

namespace {

constexpr int kServers = 128;

// A zlib stream of `megabytes` MiB of zeros (about a thousandth of that on the wire).
QByteArray zeros(int megabytes) {
    const QByteArray block(1024 * 1024, '\0');
    z_stream zs{};
    deflateInit(&zs, Z_BEST_COMPRESSION);
    QByteArray out;
    char buf[65536];
    for (int i = 0; i < megabytes; ++i) {
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.constData()));
        zs.avail_in = static_cast<uInt>(block.size());
        const int flush = i + 1 == megabytes ? Z_FINISH : Z_NO_FLUSH;
        do {
            zs.next_out = reinterpret_cast<Bytef*>(buf);
            zs.avail_out = sizeof buf;
            deflate(&zs, flush);
            out.append(buf, static_cast<qsizetype>(sizeof buf - zs.avail_out));
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    return out;
}

sim::SimAction bytes(const QByteArray& b) {
    sim::SimAction a;
    a.kind = sim::SimAction::Kind::Bytes;
    a.bytes = b;
    return a;
}

sim::SimAction closeAction() {
    sim::SimAction a;
    a.kind = sim::SimAction::Kind::Close;
    return a;
}

sim::SimAction frameOfSize(qint64 size) {
    sim::SimAction a;
    a.kind = sim::SimAction::Kind::FrameOfSize;
    a.size = size;
    return a;
}

enum class Fault { Garbage, OverCap, Bomb, ClosedMidFrame, Silent, ErrorStatus };

struct Faulty {
    int index;
    Fault fault;
    const char* what;
};

// Spread over the address range, so their slots sit among the good ones.
const Faulty kFaulty[] = {
    {3, Fault::Garbage, "garbage"},
    {17, Fault::OverCap, "frame over the cap"},
    {40, Fault::Bomb, "content bomb"},
    {64, Fault::ClosedMidFrame, "closed mid-frame"},
    {90, Fault::Silent, "silent"},
    {127, Fault::ErrorStatus, "error status for every request"},
};

}  // namespace

TEST_F(DispatchFixture, OneServerOfEachFaultAmong128EndsOnlyItself) {
    mainState().PacketTm = 1;  // a keep-alive every second
    host.setKeepFrames(true);
    const QByteArray bomb = R"({"cmd":"cameras","type":1,"status":0,"content":")" +
                            (BigEndianLength(0) + zeros(256)).toBase64() + R"("})";
    QList<sim::SimServerSpec> specs;
    for (int i = 0; i < kServers; ++i) specs << server(QStringLiteral("127.0.0.%1").arg(i + 1));
    for (const Faulty& f : kFaulty) {
        sim::SimFaults& faults = specs[f.index].faults;
        switch (f.fault) {
        case Fault::Garbage:
            faults.afterLogin = {bytes(QByteArray("\x01\x02{not json at all\xff", 20) + QByteArray(1, '\0'))};
            break;
        case Fault::OverCap:
            faults.afterLogin = {frameOfSize(session::kMaxFrameBytes + 64)};
            break;
        case Fault::Bomb:
            faults.afterLogin = {bytes(bomb + QByteArray(1, '\0'))};
            break;
        case Fault::ClosedMidFrame:
            faults.afterLogin = {bytes(R"({"cmd":"cameras","type":1,"status":0,"content":"eJzT)"), closeAction()};
            break;
        case Fault::Silent:
            faults.silent = true;
            break;
        case Fault::ErrorStatus:
            for (const char* key : {"status#0", "serverInfo#0", "cameras#0", "users#0", "report#0"})
                faults.statusFor.insert(QString::fromLatin1(key), 500);
            break;
        }
    }
    startServers(specs);

    // The event loop's longest pause while all of it happens.
    QElapsedTimer beat;
    qint64 longestPauseMs = 0;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longestPauseMs = std::max(longestPauseMs, beat.restart());
    });
    beat.start();
    heartbeat.start();

    for (int i = 0; i < kServers; ++i) ASSERT_TRUE(open(i)) << i;
    const auto isFaulty = [](int index) {
        for (const Faulty& f : kFaulty)
            if (f.index == index) return true;
        return false;
    };
    // Every good server logs in; the faulty ones meet their end.
    for (int i = 0; i < kServers; ++i) {
        if (isFaulty(i)) continue;
        ASSERT_TRUE(waitForKey(i + 1, "authenticate#1", 1, 30000)) << "server " << i;
    }
    for (const Faulty& f : kFaulty) {
        if (f.fault == Fault::Silent || f.fault == Fault::ErrorStatus) continue;
        EXPECT_TRUE(waitForClosed(f.index + 1, 60000)) << f.what;
    }

    // Every good connection goes on: two more keep-alives go out and are answered.
    QList<int> before(kServers);
    const auto keepAlives = [&](int index) { return countKey(index + 1, QStringLiteral("status#1")); };
    for (int i = 0; i < kServers; ++i) before[i] = keepAlives(i);
    ASSERT_TRUE(waitFor(
        [&] {
            for (int i = 0; i < kServers; ++i) {
                if (!isFaulty(i) && keepAlives(i) < before[i] + 2) return false;
            }
            return true;
        },
        30000));
    for (int i = 0; i < kServers; ++i) {
        if (isFaulty(i)) continue;
        EXPECT_TRUE(oics->isConnected(i + 1)) << "server " << i;
    }

    // The server that answers everything with an error is still asked (its keep-alives
    // reach it); the silent one, which sent no hello, was never asked to log in.
    const auto statusRequests = [&](int index) {
        int n = 0;
        for (const QByteArray& frame : host.framesOf(index))
            if (frame.contains(R"("cmd":"status")")) ++n;
        return n;
    };
    EXPECT_GE(statusRequests(kFaulty[5].index), 1);
    for (const QByteArray& frame : host.framesOf(kFaulty[4].index)) {
        EXPECT_FALSE(frame.contains("authenticate")) << "a login without a hello";
    }

    heartbeat.stop();
    // A hang, not a speed goal: no single handler may hold the loop for seconds.
    EXPECT_LT(longestPauseMs, 3000) << "the event loop stalled for " << longestPauseMs << " ms";
}
