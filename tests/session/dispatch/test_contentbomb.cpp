// A server whose packed content inflates far beyond the limit (a few megabytes that
// would become gigabytes): only its connection ends, with the reason on the toast;
// the other connections go on and the memory stays bounded.

#include <cstdio>

#include <sys/resource.h>
#include <zlib.h>

#include "tests/session/dispatch/dispatchfixture.h"

using namespace vsc;
using namespace vsc::test;

namespace {

// The zlib stream of chunks x 64 MiB of zero bytes, built without inflating or
// deflating gigabytes: one piece of 64 MiB deflated from a fresh state and ended on a
// byte boundary (full flush) refers to nothing before it, so copies of it follow each
// other; a final empty block and the Adler-32 of the zeros end the stream.
QByteArray zerosStream(int chunks) {
    constexpr qint64 kPiece = 64LL * 1024 * 1024;
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    const QByteArray zeros(1024 * 1024, '\0');
    QByteArray piece;
    char out[65536];
    const auto run = [&](int flush) {
        do {
            zs.next_out = reinterpret_cast<Bytef*>(out);
            zs.avail_out = sizeof out;
            deflate(&zs, flush);
            piece.append(out, static_cast<qsizetype>(sizeof out - zs.avail_out));
        } while (zs.avail_out == 0);
    };
    for (qint64 done = 0; done < kPiece; done += zeros.size()) {
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        zs.avail_in = static_cast<uInt>(zeros.size());
        run(Z_NO_FLUSH);
    }
    run(Z_FULL_FLUSH);
    deflateEnd(&zs);

    QByteArray stream("\x78\x9C", 2);
    for (int i = 0; i < chunks; ++i) stream += piece;
    stream += QByteArray("\x03\x00", 2);  // the last block: fixed codes, nothing in it
    const quint64 total = static_cast<quint64>(chunks) * kPiece;
    const quint32 adler = (static_cast<quint32>(total % 65521) << 16) | 1u;  // a = 1, b = n mod 65521
    for (int shift = 24; shift >= 0; shift -= 8) stream += static_cast<char>((adler >> shift) & 0xFF);
    return stream;
}

long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

TEST(ContentBomb, TheStreamIsValidZlib) {
    // Two pieces: 128 MiB of zeros, checked with zlib itself.
    const QByteArray stream = zerosStream(2);
    z_stream zs{};
    ASSERT_EQ(inflateInit(&zs), Z_OK);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    zs.avail_in = static_cast<uInt>(stream.size());
    std::vector<char> out(1 << 20);
    qint64 total = 0;
    bool zerosOnly = true;
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = static_cast<uInt>(out.size());
        rc = inflate(&zs, Z_NO_FLUSH);
        const qint64 n = static_cast<qint64>(out.size() - zs.avail_out);
        for (qint64 i = 0; i < n && zerosOnly; ++i) zerosOnly = out[static_cast<size_t>(i)] == 0;
        total += n;
    }
    inflateEnd(&zs);
    EXPECT_EQ(rc, Z_STREAM_END);
    EXPECT_EQ(total, 128LL * 1024 * 1024);
    EXPECT_TRUE(zerosOnly);
}

TEST_F(DispatchFixture, ContentBombEndsOnlyItsConnectionAndMemoryStaysBounded) {
    // About 5.6 MB on the wire that would inflate to 4 GiB.
    const QByteArray content = (BigEndianLength(0) + zerosStream(64)).toBase64();
    ASSERT_LT(content.size(), 6 * 1024 * 1024);
    const QByteArray bomb = R"({"cmd":"cameras","type":1,"status":0,"content":")" + content + R"("})";

    startServers({server("127.0.0.1"), server("127.0.0.2")});
    login(0);
    login(1);
    messages.clear();
    const long before = peakRssKb();

    push(bomb, 0);
    ASSERT_TRUE(waitForClosed(1, 60000));
    ASSERT_TRUE(waitFor([&] { return !messages.toasts().isEmpty(); }));
    EXPECT_EQ(messages.toasts().last().code, 12200);
    EXPECT_EQ(messages.toasts().last().extra, QString::fromUtf8("\r\n127.0.0.1\r\nمحتوای پاسخ سرور باز نمی شود"));
    const QStringList states = statesOf("127.0.0.1");
    ASSERT_GE(states.size(), 2);
    EXPECT_TRUE(states[states.size() - 2].contains("more than 67108864 bytes")) << states.join('|').toStdString();

    // The other connection goes on.
    EXPECT_TRUE(oics->isConnected(2));
    ASSERT_TRUE(oics->SendUsersInfoMsg("127.0.0.2"));
    ASSERT_TRUE(waitForKey(2, "users#1"));

    // The bomb's content is masked in the traffic log rather than inflated again.
    EXPECT_FALSE(oics->MemoLog.join("").contains(QString::fromLatin1(content.left(1000))));

    const long growthMb = (peakRssKb() - before) / 1024;
    std::printf("peak memory growth: %ld MB\n", growthMb);
    EXPECT_LT(growthMb, 300) << "peak memory grew by " << growthMb << " MB";
}
