// The protocol's text pieces without a network: the JSON writer and reader, the
// message splitter and the masking of the traffic log.

#include <QJsonDocument>

#include <gtest/gtest.h>

#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"
#include "session/transport/framesplitter.h"
#include "session/transport/jsonmask.h"
#include "session/transport/jsonreader.h"
#include "session/transport/jsonwriter.h"

using namespace vsc;
using namespace vsc::session;

namespace {

QByteArray bytes(const char* s, qsizetype n) { return QByteArray(s, n); }

}  // namespace

TEST(JsonWriter, KeepsMemberOrderAndWritesCompactValues) {
    JsonOut inner;
    inner.add("z", 1).add("a", false);
    JsonArrayOut arr;
    arr.append(1).append("x").append(true);
    JsonOut o;
    o.add("type", "0").add("cmd", "status").add("status", 0).add("big", qint64(1765000000123)).add("ratio", 0.5)
        .add("on", true).add("inner", inner).add("list", arr).addNull("none");
    EXPECT_EQ(o.toJson(),
              R"({"type":"0","cmd":"status","status":0,"big":1765000000123,"ratio":0.5,"on":true,)"
              R"("inner":{"z":1,"a":false},"list":[1,"x",true],"none":null})");
    EXPECT_EQ(JsonOut().toJson(), "{}");
}

TEST(JsonWriter, EscapesQuotesBackslashesAndControlsDropsCrLf) {
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {QStringLiteral("say \"hi\""), QStringLiteral(R"("say \"hi\"")")},
        {QStringLiteral("C:\\pem\\x"), QStringLiteral(R"("C:\\pem\\x")")},
        {QStringLiteral("line1\r\nline2\nend\r"), QStringLiteral(R"("line1line2end")")},
        {QStringLiteral("tab\there"), QStringLiteral(R"("tab\there")")},
        {QString(QChar(0x01)) + QChar(0x1F) + QChar(0x08) + QChar(0x0C),
         QStringLiteral(R"("\u0001\u001f\b\f")")},
        {QStringLiteral("a/b <x> & \u007F"), QStringLiteral("\"a/b <x> & \u007F\"")},
        {QStringLiteral("\u0633\u0644\u0627\u0645 \u06CC"), QStringLiteral("\"\u0633\u0644\u0627\u0645 \u06CC\"")},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonQuote(c.in), c.out) << c.in.toStdString();
    // Keys are written the same way.
    EXPECT_EQ(JsonOut().add("a\"b", 1).toJson(), R"({"a\"b":1})");
}

TEST(JsonWriter, ServerTextBytesReachTheWireUnchanged) {
    // "علی کاظمی" with Arabic Yeh and Kaf: server text is its normalised UTF-8 bytes.
    const QString name = QString::fromUtf16(u"\u0639\u0644\u064A \u0643\u0627\u0638\u0645\u064A");
    const QByteArray utf8 = ToUtf8Text(name);
    ASSERT_EQ(utf8, QString::fromUtf16(u"\u0639\u0644\u06CC \u06A9\u0627\u0638\u0645\u06CC").toUtf8());
    JsonOut o;
    o.addBytes("username", utf8).addBytes("content", PackContent(QStringLiteral("x")));
    const QByteArray wire = codepage::fromUnicode(o.toJson());
    EXPECT_EQ(wire, "{\"username\":\"" + utf8 + "\",\"content\":\"" + PackContent(QStringLiteral("x")) + "\"}");
    // Every byte value survives, control bytes escaped.
    QByteArray all;
    for (int b = 0x20; b < 0x100; ++b) all.append(static_cast<char>(b));
    const QByteArray allWire = codepage::fromUnicode(JsonOut().addBytes("b", all).toJson());
    QByteArray expected = all;
    expected.replace("\\", "\\\\").replace("\"", "\\\"");
    EXPECT_EQ(allWire, "{\"b\":\"" + expected + "\"}");
}

TEST(JsonReader, MissingOrOtherKindsReadAsEmptyZeroFalse) {
    JsonIn in;
    QString error;
    ASSERT_TRUE(JsonIn::parse(QStringLiteral(
                                  R"({"cmd":"acknowledge","type":2,"time":1765000000999.0,"neg":-7.9,)"
                                  R"("flag":true,"s":"80","o":{"x":{"y":"deep"}},"a":[{"k":1}],"n":null})"),
                              &in, &error))
        << error.toStdString();
    EXPECT_EQ(in.text("type"), "2");  // a numeric type reads as its decimal text
    EXPECT_EQ(in.text("time"), "1765000000999");
    EXPECT_EQ(in.text("neg"), "-7.9");
    EXPECT_EQ(in.text("flag"), "true");
    EXPECT_EQ(in.text("missing"), "");
    EXPECT_EQ(in.text("o"), "");
    EXPECT_EQ(in.integer("s"), 80);
    EXPECT_EQ(in.integer("neg"), -7);
    EXPECT_EQ(in.integer("cmd"), 0);
    EXPECT_EQ(in.integer("missing"), 0);
    EXPECT_EQ(in.int64("time"), 1765000000999LL);
    EXPECT_TRUE(in.boolean("flag"));
    EXPECT_FALSE(in.boolean("missing"));
    EXPECT_FALSE(in.boolean("cmd"));
    EXPECT_EQ(in.object("o").object("x").text("y"), "deep");
    EXPECT_TRUE(in.object("missing").object("x").isEmpty());
    EXPECT_EQ(in.object("missing").integer("y"), 0);
    EXPECT_EQ(in.array("a").size(), 1);
    EXPECT_EQ(in.array("a").object(0).integer("k"), 1);
    EXPECT_TRUE(in.array("a").object(5).isEmpty());
    EXPECT_TRUE(in.array("missing").isEmpty());
    EXPECT_EQ(in.text("n"), "");
}

TEST(JsonReader, ByteTextsDecodeAsUtf8) {
    const QString name = QString::fromUtf16(u"\u0645\u062F\u06CC\u0631");
    const QString received = codepage::toUnicode("{\"displayName\":\"" + name.toUtf8() + "\"}");
    JsonIn in;
    ASSERT_TRUE(JsonIn::parse(received, &in));
    EXPECT_EQ(in.bytes("displayName"), name.toUtf8());
    EXPECT_EQ(in.decoded("displayName"), name);
}

TEST(JsonReader, RefusesWhatIsNotAnObject) {
    for (const char* text : {"", "garbage", "[1,2]", "{\"a\":", "\"text\"", "{} {}"}) {
        JsonIn in;
        QString error;
        EXPECT_FALSE(JsonIn::parse(QString::fromLatin1(text), &in, &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

// ---- Splitting the byte stream -----------------------------------------------------

namespace {

struct SplitRun {
    QList<QByteArray> frames;
    FrameSplitter::Result last = FrameSplitter::Result::NeedMore;
};

SplitRun split(const QList<QByteArray>& pieces, qsizetype cap = kMaxFrameBytes, bool helloRule = true) {
    FrameSplitter s(cap);
    s.setFirstMessageUnterminated(helloRule);
    SplitRun run;
    for (const QByteArray& p : pieces) {
        s.append(p);
        QByteArray f;
        while ((run.last = s.next(&f)) == FrameSplitter::Result::Frame) run.frames.append(f);
        if (run.last == FrameSplitter::Result::TooLong) break;
    }
    return run;
}

}  // namespace

TEST(FrameSplitter, SplitsAtNulAcrossAnyPieces) {
    const QByteArray stream = bytes("{\"a\":1}\0{\"b\":2}\0\0{\"c\":3}\0", 25);
    // Every way of cutting the stream in two gives the same frames.
    for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
        const SplitRun r = split({stream.left(cut), stream.mid(cut)});
        ASSERT_EQ(r.frames.size(), 4) << cut;
        EXPECT_EQ(r.frames[0], "{\"a\":1}");
        EXPECT_EQ(r.frames[1], "{\"b\":2}");
        EXPECT_EQ(r.frames[2], "");  // a NUL alone
        EXPECT_EQ(r.frames[3], "{\"c\":3}");
    }
    // One byte at a time.
    QList<QByteArray> singles;
    for (char c : stream) singles.append(QByteArray(1, c));
    EXPECT_EQ(split(singles).frames.size(), 4);
}

TEST(FrameSplitter, FirstMessageMayEndAtItsClosingBrace) {
    const QByteArray hello = R"({"cmd":"acknowledge","nonce":"a}b{\"c","o":{"x":[1,{}]},"type":2})";
    for (qsizetype cut = 1; cut < hello.size(); ++cut) {
        const SplitRun r = split({hello.left(cut), hello.mid(cut)});
        ASSERT_EQ(r.frames.size(), 1) << cut;
        EXPECT_EQ(r.frames[0], hello);
    }
    // With a NUL after it, the NUL belongs to it; later messages end at NUL only.
    const SplitRun r = split({hello + QByteArray(1, '\0') + "{\"x\":1}", bytes("\0", 1)});
    ASSERT_EQ(r.frames.size(), 2);
    EXPECT_EQ(r.frames[1], "{\"x\":1}");
    const SplitRun noNul = split({hello + "{\"x\":1}"});
    ASSERT_EQ(noNul.frames.size(), 1);
    EXPECT_EQ(noNul.last, FrameSplitter::Result::NeedMore);
    // Garbage as the first message is handed over as it came (it then fails to parse).
    EXPECT_EQ(split({"garbage"}).frames, QList<QByteArray>{"garbage"});
    // Without the rule, an unterminated object waits.
    EXPECT_TRUE(split({hello}, kMaxFrameBytes, false).frames.isEmpty());
}

TEST(FrameSplitter, CapsTheMessageLength) {
    const qsizetype cap = 100;
    EXPECT_EQ(split({QByteArray(cap, 'x') + QByteArray(1, '\0')}, cap, false).frames.size(), 1);
    EXPECT_EQ(split({QByteArray(cap + 1, 'x') + QByteArray(1, '\0')}, cap, false).last,
              FrameSplitter::Result::TooLong);
    // The cap is seen before the NUL arrives, whatever the pieces.
    EXPECT_EQ(split({QByteArray(60, 'x'), QByteArray(60, 'x')}, cap, false).last, FrameSplitter::Result::TooLong);
    EXPECT_EQ(split({"{" + QByteArray(cap + 5, ' ')}, cap, true).last, FrameSplitter::Result::TooLong);
    // The first message arriving whole in one read is capped too, whichever way it ends:
    // at its closing brace, at a NUL after the brace, or as bytes that are no object.
    const QByteArray bigHello = "{\"a\":\"" + QByteArray(cap, 'x') + "\"}";
    for (const QByteArray& first : {bigHello, bigHello + QByteArray(1, '\0'), QByteArray(cap + 1, 'g')}) {
        const SplitRun r = split({first}, cap, true);
        EXPECT_TRUE(r.frames.isEmpty()) << first.size();
        EXPECT_EQ(r.last, FrameSplitter::Result::TooLong) << first.size();
    }
}

// ---- Masking the traffic log ------------------------------------------------------

TEST(MaskSecrets, HidesSessionsPasswordsAndTheirContents) {
    const QByteArray userRecord = R"({"username":"u","password":"streamPw","perms":{"admin":true}})";
    const QString packedSecret = codepage::toUnicode(PackContent(userRecord));
    const QString packedPlain = codepage::toUnicode(PackContent(QStringLiteral(R"({"hostname":"h"})")));
    // Contents are looked into as their bytes: keys with escapes or beyond ASCII are
    // read as characters, quotes escaped inside a value are no key.
    const auto packed = [](const QByteArray& bytes) { return codepage::toUnicode(PackContent(bytes)); };
    const QString packedEscapedKey = packed(R"({"a":1,"pass":"x"})");
    const QString packedCodePageKey = packed("{\"\xC9PASS\":\"x\"}");
    const QString packedQuotedValue = packed(R"({"name":"a\"pass\":1","n":2})");
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {R"({"cmd":"status","session":"abc=","username":"root"})",
         R"({"cmd":"status","session":"***","username":"root"})"},
        {R"({"password":{"creation":"2024","type":"pin","key":"8812"},"pin":1234})",
         R"({"password":{"creation":"2024","type":"pin","key":"***"},"pin":"***"})"},
        {R"({"newPassword" : "x\"y", "a":1})", R"({"newPassword" : "***", "a":1})"},
        {"{\"content\":\"" + packedSecret + "\",\"n\":1}", R"({"content":"***","n":1})"},
        {"{\"content\":\"" + packedPlain + "\"}", "{\"content\":\"" + packedPlain + "\"}"},
        {"{\"action\":\"setPassword\",\"content\":\"" + packedPlain + "\"}",
         R"({"action":"setPassword","content":"***"})"},
        {R"({"content":"not packed at all"})", R"({"content":"not packed at all"})"},
        {"{\"content\":\"" + packedEscapedKey + "\"}", R"({"content":"***"})"},
        {"{\"content\":\"" + packedCodePageKey + "\"}", R"({"content":"***"})"},
        {"{\"content\":\"" + packedQuotedValue + "\"}", "{\"content\":\"" + packedQuotedValue + "\"}"},
        {"garbage \"session\":\"s3cret\" more", "garbage \"session\":\"***\" more"},
        {"cut \"session\":\"s3cret and no end", "cut \"session\":\"***\""},
        {"no json here", "no json here"},
        // Names compare in lower case, escapes resolved, beyond ASCII too (the Kelvin
        // sign lowers to "k").
        {R"({"SESSION":"a","PassCode":"b","Pinned":"c","pin":true})", R"({"SESSION":"***","PassCode":"***","Pinned":"c","pin":"***"})"},
        {R"({"token":"a","key" : 5, "tok":"b"})", R"({"token":"***","key" : "***", "tok":"b"})"},
        {QString::fromUtf16(u"{\"\u212Aey\":\"a\",\"\u00DFpass\":\"b\",\"\u0130n\":\"c\"}"),
         QString::fromUtf16(u"{\"\u212Aey\":\"***\",\"\u00DFpass\":\"***\",\"\u0130n\":\"c\"}")},
        {R"({"action":"setPassword","content":"x"})", R"({"action":"setPassword","content":"***"})"},
    };
    for (const Case& c : cases) EXPECT_EQ(MaskSecrets(c.in), c.out) << c.in.toStdString();
}

TEST(MaskSecrets, KeepsLineBreaksOfReceivedContent) {
    // Received content keeps the CR LF of its Base64 lines; the masked log keeps the
    // lines around the masked value.
    const QString text = QStringLiteral("{\"cmd\":\"x\",\r\n\"session\":\"ab\r\ncd\",\r\n\"n\":1}");
    EXPECT_EQ(MaskSecrets(text), QStringLiteral("{\"cmd\":\"x\",\r\n\"session\":\"***\",\r\n\"n\":1}"));
}
