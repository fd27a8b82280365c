#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"
#include "session/transport/logindigest.h"

using namespace vsc;

namespace {
QString u(const char16_t* s) { return QString::fromUtf16(s); }
}  // namespace

TEST(PackedContent, EmptyTextIsLengthZeroAndAnEmptyZlibStream) {
    const QByteArray raw = QByteArray::fromHex("00000000789c030000000001");
    EXPECT_EQ(Base64DecodeLenient(PackContent(QString())), raw);
    EXPECT_EQ(PackContent(QString()), raw.toBase64());
}

TEST(PackedContent, FullLinesEndInCrLf) {
    // Incompressible bytes so the block grows past one line: every full 76-character
    // line is followed by CR LF, the last partial line is not.
    QByteArray text;
    for (int i = 0; i < 300; ++i) text.append(static_cast<char>((i * 97 + 13) % 251));
    const QByteArray packed = PackContent(text);
    const QList<QByteArray> lines = packed.split('\n');
    ASSERT_GT(lines.size(), 2);
    for (int i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), 77) << i;
        EXPECT_TRUE(lines[i].endsWith('\r'));
    }
    EXPECT_LE(lines.last().size(), 76);
    EXPECT_EQ(UnpackContent(packed), text);
}

TEST(PackedContent, BlockOfExactly57BytesIsOneLineWithItsCrLf) {
    // Search a text whose length field plus zlib stream is exactly 57 bytes.
    for (int n = 1; n < 200; ++n) {
        QByteArray text;
        for (int i = 0; i < n; ++i) text.append(static_cast<char>('A' + (i * 7919) % 53));
        if (4 + ZCompressBytes(text).size() != 57) continue;
        const QByteArray packed = PackContent(text);
        EXPECT_EQ(packed.size(), 78);
        EXPECT_TRUE(packed.endsWith("\r\n"));
        return;
    }
    FAIL() << "no 57-byte block found";
}

TEST(PackedContent, UnpackIgnoresTheLengthFieldAndLineBreaks) {
    const QByteArray text = R"({"username":"ali","p_admn":true})";
    QByteArray block = QByteArray::fromHex("000003e7") + ZCompressBytes(text);  // wrong length 999
    QByteArray b64 = block.toBase64();
    b64.insert(10, "\r\n");
    b64.insert(30, " \n");
    EXPECT_EQ(UnpackContent(b64), text);
}

TEST(PackedContent, PersianBytesTravelUnchanged) {
    const QByteArray name = ToUtf8Text(u(u"\u0639\u0644\u06CC"));
    EXPECT_EQ(UnpackContent(PackContent(name)), name);
    // The same bytes as a byte text (one character per byte) pack identically.
    EXPECT_EQ(PackContent(codepage::toUnicode(name)), PackContent(name));
}

TEST(PackedContent, GarbageRaisesTheDecompressionError) {
    EXPECT_THROW(UnpackContent("AAAAAAAAAAAA"), DecompressError);
    EXPECT_THROW(UnpackContent(""), DecompressError);
    QByteArray truncated = BigEndianLength(5) + ZCompressBytes("hello world hello world");
    truncated.chop(6);
    EXPECT_THROW(UnpackContent(truncated.toBase64()), DecompressError);
}

TEST(PackedContent, InflatingStopsAtTheLimit) {
    const QByteArray text(100000, 'a');
    const QByteArray packed = PackContent(text);
    const QByteArray stream = ZCompressBytes(text);
    EXPECT_EQ(ZDecompressText(stream, 100000), text);  // exactly the limit
    EXPECT_THROW(ZDecompressText(stream, 99999), DecompressLimitError);
    EXPECT_THROW(ZDecompressText(stream, 0), DecompressLimitError);
    // The process-wide limit (a setting) bounds UnpackContent; past it the content is
    // one that does not unpack.
    ASSERT_EQ(UnpackLimit(), kDefaultUnpackLimit);
    EXPECT_EQ(kDefaultUnpackLimit, 64 * 1024 * 1024);
    SetUnpackLimit(50000);
    EXPECT_THROW(UnpackContent(packed), DecompressError);
    SetUnpackLimit(0);  // the default again
    EXPECT_EQ(UnpackLimit(), kDefaultUnpackLimit);
    EXPECT_EQ(UnpackContent(packed), text);
}

TEST(PackedContent, TheLengthFieldSizesTheOutputButIsNotTrusted) {
    QByteArray text;
    for (int i = 0; i < 30000; ++i) text += char('a' + (i * 7) % 26);
    const QByteArray stream = ZCompressBytes(text);
    for (const quint32 length : {0u, 1u, 29999u, 30000u, 30001u, 1000000u, 0xFFFFFFFFu}) {
        const QByteArray packed = Base64Lines(BigEndianLength(qsizetype(length)) + stream);
        EXPECT_EQ(UnpackContent(packed), text) << length;
        // The limit holds whatever the field says.
        SetUnpackLimit(30000);
        EXPECT_EQ(UnpackContent(packed), text) << length;
        SetUnpackLimit(29999);
        EXPECT_THROW(UnpackContent(packed), DecompressLimitError) << length;
        SetUnpackLimit(0);
    }
    // A stream cut anywhere does not unpack, whatever the field says.
    for (const qsizetype cut : {qsizetype(1), qsizetype(4), stream.size() / 2, stream.size() - 1}) {
        EXPECT_THROW(UnpackContent(Base64Lines(BigEndianLength(30000) + stream.left(cut))), DecompressError) << cut;
        EXPECT_THROW(ZDecompressText(stream.left(cut)), DecompressError) << cut;
    }
    // Bytes after the end of the stream are ignored.
    EXPECT_EQ(UnpackContent(Base64Lines(BigEndianLength(30000) + stream + "tail")), text);
}

TEST(PackedContent, LenientBase64SkipsEveryCharacterOutsideTheAlphabet) {
    // The reading it must match: drop every character outside the alphabet ('='
    // included), then decode what is left as one run.
    const auto reference = [](const QByteArray& in) {
        QByteArray clean;
        for (const char c : in)
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/')
                clean += c;
        return QByteArray::fromBase64(clean);
    };
    const QByteArray noise = QByteArrayLiteral("\r\n =-_.*\x80\xff\t");
    quint32 seed = 12345;
    const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes;
        const int size = int(next() % 200);
        for (int i = 0; i < size; ++i) bytes += char(next());
        QByteArray text = round % 2 ? Base64Lines(bytes) : bytes.toBase64();
        // Noise anywhere, and now and then a cut that leaves a partial group.
        for (int k = int(next() % 6); k > 0 && !text.isEmpty(); --k)
            text.insert(qsizetype(next()) % text.size(), noise.at(qsizetype(next()) % noise.size()));
        if (round % 5 == 0 && !text.isEmpty()) text.chop(qsizetype(next()) % 4);
        ASSERT_EQ(Base64DecodeLenient(text), reference(text)) << text.toStdString();
    }
    EXPECT_EQ(Base64DecodeLenient(""), QByteArray());
    EXPECT_EQ(Base64DecodeLenient("QQ"), "A");
    EXPECT_EQ(Base64DecodeLenient("Q=U=J="), "AB");
}

TEST(Digests, Md5HashesNonAsciiAsQuestionMarks) {
    EXPECT_EQ(Md5HexLower("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Md5HexLower(""), "d41d8cd98f00b204e9800998ecf8427e");
    // Two Persian names of one length hash the same: both are "???".
    EXPECT_EQ(Md5HexLower(u(u"\u0639\u0644\u06CC")), Md5HexLower(u(u"\u0631\u0636\u0627")));
    EXPECT_EQ(Md5HexLower(u(u"\u0639\u0644\u06CC")), Md5HexLower("???"));
    // A character outside the basic plane counts twice.
    EXPECT_EQ(Md5HexLower(u(u"\U0001F600")), Md5HexLower("??"));
}

TEST(Digests, Sha1KnownAnswers) {
    EXPECT_EQ(Sha1Digest("abc").toHex(), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Sha1Digest("").toHex(), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

TEST(Digests, LoginDigestHashesTheServerTextOfTheUser) {
    const QString nonce = "8f2c1e";
    const QString user = u(u"\u0639\u0644\u064A");  // ends in Arabic Yeh: normalised first
    const QByteArray passDigest = QCryptographicHash::hash("p@ss", QCryptographicHash::Sha1).toBase64();
    EXPECT_EQ(session::PassToBase64("p@ss"), passDigest);
    EXPECT_EQ(passDigest.size(), 28);
    const QByteArray expected =
        QCryptographicHash::hash("8f2c1e:" + u(u"\u0639\u0644\u06CC").toUtf8() + ":" + passDigest,
                                 QCryptographicHash::Sha1)
            .toBase64();
    EXPECT_EQ(session::MakeSessnStr(nonce, user, "p@ss"), expected);
}

TEST(Base64Text, RoundTripsAndBreaksLines) {
    const QString text = u(u"\u0631\u0645\u0632 \u0639\u0628\u0648\u0631 \u0628\u06CC\u0634 \u0627\u0632 3 "
                           u"\u0628\u0627\u0631 \u0627\u0634\u062A\u0628\u0627\u0647 \u0648\u0627\u0631\u062F");
    const QString b64 = Base64EncodeText(text);
    ASSERT_GT(text.toUtf8().size(), 57);
    EXPECT_EQ(b64.indexOf("\r\n"), 76);
    EXPECT_EQ(Base64DecodeText(b64), text);
    EXPECT_EQ(Base64DecodeText(b64 + "\r\n  "), text);
    EXPECT_EQ(Base64EncodeText(""), "");
}

TEST(ServerText, NormalisesAndCarriesUtf8Bytes) {
    EXPECT_EQ(NormalizePersian(u(u"\u0639\u0644\u064A")), u(u"\u0639\u0644\u06CC"));
    EXPECT_EQ(NormalizePersian(u(u"\u0643\u0627\u0631")), u(u"\u06A9\u0627\u0631"));
    EXPECT_EQ(NormalizePersian("plain"), "plain");
    EXPECT_EQ(ToUtf8Text(u(u"\u0639\u0644\u06CC")).size(), 6);
    EXPECT_EQ(ToUtf8Text("root"), "root");
    // 254 bytes whole; 255 drops the last character; longer gives nothing.
    EXPECT_EQ(ToUtf8Text(QString(254, 'a')).size(), 254);
    EXPECT_EQ(ToUtf8Text(QString(255, 'a')).size(), 254);
    EXPECT_EQ(ToUtf8Text(QString(127, QChar(0x0628)) + "a").size(), 254);
    EXPECT_EQ(ToUtf8Text(QString(256, 'a')), QByteArray());
}

TEST(TextHelpers, JoinDigitsAndPadding) {
    EXPECT_EQ(JoinLines({}), "");
    EXPECT_EQ(JoinLines({"a", "b", "c"}), "abc");
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_TRUE(IsAllDigits("0123456789"));
    EXPECT_FALSE(IsAllDigits("12a"));
    EXPECT_FALSE(IsAllDigits(u(u"\u06F1\u06F2")));  // Persian digits are not 0-9
    struct Case { int width; double value; const char* expected; };
    for (const Case& c : {Case{2, 7, "07"}, Case{2, 7.9, "07"}, Case{2, 123, "123"}, Case{2, 0, "00"},
                          Case{2, -5, "00"}, Case{0, 0, ""}, Case{4, 12, "0012"}, Case{2, 0.9, "00"}})
        EXPECT_EQ(PadNumber(c.width, c.value), c.expected) << c.width << " " << c.value;
}

TEST(TextHelpers, PasswordCrackSeconds) {
    EXPECT_DOUBLE_EQ(PasswordCrackSeconds("", 1000000), 0.5 / 1000000);
    EXPECT_NEAR(PasswordCrackSeconds("abc", 1), 26.0 * 26 * 26 * 0.5, 1e-3);
    // Upper, lower, digit and symbol: 95 characters.
    EXPECT_NEAR(PasswordCrackSeconds("aB3$", 2), std::pow(95.0, 4) / 2 * 0.5, 1.0);
    // Other characters add nothing to the alphabet (but count in the length).
    EXPECT_NEAR(PasswordCrackSeconds(u(u"a\u0628"), 1), 26.0 * 26 * 0.5, 1e-3);
    // Beyond single precision: infinity.
    EXPECT_TRUE(std::isinf(PasswordCrackSeconds(QString(21, 'a') + "A1!", 1000000)));
}

TEST(TextHelpers, IPv4Validation) {
    for (const char* ok : {"192.168.1.1", "1.2.3.-4", "0.0.0.0", "255.255.255.255", "+1.2.3.4"})
        EXPECT_FALSE(IsInvalidIPv4(ok)) << ok;
    for (const char* bad : {"1.2.3", "1.2.3.4.5", "1.2.3.256", "1.2..4", "", "a.b.c.d", "1.2.3.4 ", "1.2.3.",
                            "99999999999.1.1.1"})
        EXPECT_TRUE(IsInvalidIPv4(bad)) << bad;
    // Only ten characters after the third dot are read.
    EXPECT_FALSE(IsInvalidIPv4("1.2.3.0000000004xyz"));
    EXPECT_FALSE(IsInvalidMac("anything"));
}

TEST(TextHelpers, UnixSecondsRoundHalfToEven) {
    EXPECT_EQ(DateTimeToUnixSeconds(25569.5), 43200);
    EXPECT_EQ(DateTimeToUnixSeconds(25569.0), 0);
    EXPECT_EQ(DateTimeToUnixSeconds(25568.0), -86400);
    // Nearest second (an exact half cannot arise from a day fraction in binary).
    EXPECT_EQ(DateTimeToUnixSeconds(25569.0 + 0.4 / 86400), 0);
    EXPECT_EQ(DateTimeToUnixSeconds(25569.0 + 1.6 / 86400), 2);
}
