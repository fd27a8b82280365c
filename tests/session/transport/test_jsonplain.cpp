// The plain reader of messages against Qt's parser: for generated messages, plain and
// not, every getter of every member (and of members that are missing) answers the
// same, raw() included, and a text that does not parse gives the same reason.

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "session/transport/jsonreader.h"

using vsc::session::JsonArrayIn;
using vsc::session::JsonIn;

namespace {

// Deterministic text source: the same seed always yields the same sequence, so a failing text can
// be reproduced from the printed message.
class Generator {
public:
    explicit Generator(quint32 seed) : m_seed(seed) {}
    quint32 next(quint32 n) {
        // Linear congruential step modulo 2^32 through unsigned wraparound; the low 8 bits are
        // dropped because they repeat with short periods; n must be above zero.
        m_seed = m_seed * 1664525u + 1013904223u;
        return (m_seed >> 8) % n;
    }
    QByteArray space() {
        // The empty string takes three of the seven entries, so no whitespace is the most common
        // choice.
        static const char* spaces[] = {"", "", "", " ", "\t", "\r\n", "  "};
        return spaces[next(7)];
    }
    QByteArray key() {
        // The empty key, a key with a space, and "Key" against the "KEY" that expectSame also asks
        // for test exact key matching.
        static const char* keys[] = {"cmd", "type", "status", "address", "cpuinfo", "load", "a", "", "Key", "x y"};
        return keys[next(10)];
    }
    QByteArray string() {
        static const char* strings[] = {
            "status", "127.0.0.1", "", "a b c", "s\\\"q", "tab\\tx", "\\u0041", "\xD9\x85\xD8\xAF", "\x7F", "\x01",
            "true", "12", " 7 ", "TRUE",
            // UTF-8: Persian, C1 control, no-break space, BOM, U+2028, U+FFFD, a noncharacter,
            // four bytes, and broken forms (overlong, surrogate, cut, stray continuation).
            "\xD9\x85\xDB\x8C", "\xC2\x85", "\xC2\xA0", "\xEF\xBB\xBF", "\xE2\x80\xA8", "\xEF\xBF\xBD",
            "\xEF\xB7\x90", "\xF0\x9F\x98\x80", "\xC0\xAF", "\xED\xA0\x80", "\xD9", "\x85x", "\xF4\x90\x80\x80",
            "\xEF\xBF\xBE"};
        // Runs of plain characters around it put each kind of byte at every place of
        // the eight-byte words the reader skips through.
        const QByteArray s = strings[next(28)];
        if (next(2)) return s;
        // Half the time the string is padded with 0 to 17 'p' and 0 to 9 'q'.
        return QByteArray(int(next(18)), 'p') + s + QByteArray(int(next(10)), 'q');
    }
    QByteArray number() {
        static const char* numbers[] = {"0",   "-0",  "7",     "-12",  "007",  "1.5",  "-2.50", "1e3", "2E-2",
                                        "123456789012345678", "-123456789012345678", "1234567890123456789",
                                        "9007199254740993", "4294967296", "2147483648", "-2147483649", "0.0",
                                        "-", "1.", "+1"};
        // Some entries are not valid JSON numbers ("-", "1.", "+1", "007"), and others pass 2^53
        // or the 32-bit range, testing integer and double conversions.
        return numbers[next(20)];
    }
    QByteArray value(int depth) {
        // Above depth 2 only cases 0 to 4 are drawn, so nothing nests further and recursion always
        // ends.
        switch (next(depth > 2 ? 5 : 7)) {
        case 0: return '"' + string() + '"';
        case 1: return number();
        case 2: return next(2) ? "true" : "false";
        // One time in four this writes "nul", which makes the whole text fail to parse.
        case 3: return next(4) ? "null" : "nul";
        case 4: return '"' + string() + '"';
        case 5: return object(depth + 1);
        // Case 6 gives an object two times in three, otherwise a two-element array.
        default: return next(3) ? object(depth + 1) : "[1," + value(depth + 1) + "]";
        }
    }
    QByteArray object(int depth) {
        QByteArray o = "{" + space();
        // Zero to five members; keys are drawn at random, so a key can repeat within an object.
        const int n = int(next(6));
        for (int i = 0; i < n; ++i) {
            if (i) o += space() + "," + space();
            o += '"' + key() + '"' + space() + ":" + space() + value(depth);
        }
        return o + space() + "}";
    }

private:
    quint32 m_seed;
};

void expectSameDouble(double a, double b, const std::string& where) {
    if (std::isnan(a) && std::isnan(b)) return;
    // Bit patterns are compared, so 0.0 and -0.0 differ while any two NaNs count as equal.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << where << ": " << a << " vs " << b;
}

void expectSame(const JsonIn& fast, const JsonIn& qt, const std::string& where, int depth = 0) {
    // Depth cap against runaway recursion; the ASSERT ends only this call.
    ASSERT_LT(depth, 40);
    EXPECT_EQ(fast.raw(), qt.raw()) << where;
    EXPECT_EQ(fast.isEmpty(), qt.isEmpty()) << where;
    QStringList keys = qt.raw().keys();
    // Besides the keys Qt found, each object is asked about keys that are absent, empty, or differ
    // in case or by a trailing space.
    keys << QStringLiteral("missing") << QString() << QStringLiteral("KEY") << QStringLiteral("load ");
    for (const QString& k : keys) {
        const std::string at = where + "/" + k.toStdString();
        EXPECT_EQ(fast.has(k), qt.has(k)) << at;
        EXPECT_EQ(fast.text(k), qt.text(k)) << at;
        EXPECT_EQ(fast.bytes(k), qt.bytes(k)) << at;
        EXPECT_EQ(fast.decoded(k), qt.decoded(k)) << at;
        EXPECT_EQ(fast.integer(k), qt.integer(k)) << at;
        EXPECT_EQ(fast.int64(k), qt.int64(k)) << at;
        expectSameDouble(fast.number(k), qt.number(k), at);
        EXPECT_EQ(fast.boolean(k), qt.boolean(k)) << at;
        EXPECT_EQ(fast.array(k).raw(), qt.array(k).raw()) << at;
        if (qt.raw().value(k).isObject()) {
            expectSame(fast.object(k), qt.object(k), at, depth + 1);
        } else {
            // For a member that is not an object, the fast reader must answer an empty object, as
            // Qt's side does.
            EXPECT_TRUE(fast.object(k).isEmpty()) << at;
            EXPECT_EQ(fast.object(k).raw(), QJsonObject()) << at;
        }
    }
}

TEST(PlainReader, AnswersAsQtsParserDoes) {
    Generator g(20261212);
    int plain = 0;
    int total = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray text = g.space() + g.object(0) + g.space();
        // About one text in 20 gets a stray character appended, and one in 30 loses 1 to 3 bytes
        // at the end.
        if (g.next(20) == 0) text += g.next(2) ? "x" : "}";  // garbage after the object
        if (g.next(30) == 0) text.chop(1 + g.next(3));      // cut short
        JsonIn fast, qt;
        QString fastError, qtError;
        const bool fastOk = JsonIn::parseUtf8(text, &fast, &fastError);
        const bool qtOk = JsonIn::parseWithQtOnly(text, &qt, &qtError);
        ASSERT_EQ(fastOk, qtOk) << text.toStdString();
        // Failures must agree on the error text too, not only on the outcome.
        EXPECT_EQ(fastError, qtError) << text.toStdString();
        if (!fastOk) continue;
        ++total;
        if (fast.readInPlace()) ++plain;
        expectSame(fast, qt, text.toStdString());
        // A copy answers the same, and so does one whose raw() was asked first.
        JsonIn copy = fast;
        expectSame(copy, qt, "copy of " + text.toStdString());
    }
    // Both kinds occur often.
    EXPECT_GT(plain, total / 10) << plain << " of " << total;
    EXPECT_LT(plain, total - total / 10) << plain << " of " << total;
}

TEST(PlainReader, ArraysOfObjectsAnswerAsQtsParserDoes) {
    // Camera and users lists: arrays whose elements are objects, plain or not.
    Generator g(20261213);
    int plain = 0;
    int total = 0;
    for (int round = 0; round < 1500; ++round) {
        QByteArray text = g.space() + "[" + g.space();
        const int n = int(g.next(5));
        for (int i = 0; i < n; ++i) {
            if (i) text += g.space() + "," + g.space();
            // About one element in 25 comes from value(1) instead, so it may be a string, number,
            // literal or array.
            text += g.next(25) ? g.object(1) : g.value(1);  // now and then an element that is no object
        }
        text += g.space() + "]" + g.space();
        if (g.next(30) == 0) text.chop(1 + g.next(3));  // cut short
        JsonArrayIn fast, qt;
        QString fastError, qtError;
        const bool fastOk = JsonArrayIn::parseUtf8(text, &fast, &fastError);
        const bool qtOk = JsonArrayIn::parseWithQtOnly(text, &qt, &qtError);
        ASSERT_EQ(fastOk, qtOk) << text.toStdString();
        EXPECT_EQ(fastError, qtError) << text.toStdString();
        if (!fastOk) continue;
        ++total;
        if (fast.readInPlace()) ++plain;
        ASSERT_EQ(fast.size(), qt.size()) << text.toStdString();
        // Indices -1 and size() lie outside the array, so out-of-range answers must match as well.
        for (qsizetype i = -1; i <= qt.size(); ++i) {
            const std::string at = text.toStdString() + " [" + std::to_string(i) + "]";
            EXPECT_EQ(fast.text(i), qt.text(i)) << at;
            expectSame(fast.object(i), qt.object(i), at);
        }
        EXPECT_EQ(fast.raw(), qt.raw()) << text.toStdString();
    }
    EXPECT_GT(plain, total / 10) << plain << " of " << total;
    EXPECT_LT(plain, total - total / 10) << plain << " of " << total;
}

TEST(PlainReader, TypicalRepliesAreReadInPlace) {
    for (const char* text : {
             R"({"cmd":"status","type":1,"status":0,"address":"127.0.0.1","cpuinfo":{"cores":8,"load":12},"meminfo":{"total":16384,"free":9000}})",
             R"({ "cmd" : "signout" , "type" : 2 , "status" : 0 })",
             R"({"cmd":"acknowledge","type":2,"status":0,"nonce":"6b1f","time":1700000000999,"timezone":-210})",
             "{\"cmd\":\"userDelete\",\"type\":1,\"status\":0,\"on\":\"\xD8\xB9\xD9\x84\xDB\x8C\"}",
         }) {
        JsonIn in;
        ASSERT_TRUE(JsonIn::parseUtf8(text, &in)) << text;
        EXPECT_TRUE(in.readInPlace()) << text;
    }
    JsonArrayIn list;
    ASSERT_TRUE(JsonArrayIn::parseUtf8(R"([{"shortName":"cam1","enabled":true,"ptz":{"enabled":false}},{}])", &list));
    EXPECT_TRUE(list.readInPlace());
    // Objects of many members, a key twice among them or not.
    QByteArray many = "{";
    // Builds {"k0":1,...,"k39":1} without the closing brace, so a duplicate member can still be
    // appended.
    for (int i = 0; i < 40; ++i) many += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":1";
    JsonIn wide;
    ASSERT_TRUE(JsonIn::parseUtf8(many + "}", &wide));
    EXPECT_TRUE(wide.readInPlace());
    ASSERT_TRUE(JsonIn::parseUtf8(many + ",\"k17\":2}", &wide));
    EXPECT_FALSE(wide.readInPlace());
    // With k17 given twice, the later value 2 is the one read.
    EXPECT_EQ(wide.integer("k17"), 2);
    // Not plain: Qt's parser reads them.
    for (const char* text : {R"({"a":[1]})", R"({"a":"\u0041"})", R"({"a":1.5})", R"({"a":1,"a":2})",
                             "{\"\xD9\x85\":1}"}) {
        JsonIn in;
        ASSERT_TRUE(JsonIn::parseUtf8(text, &in)) << text;
        EXPECT_FALSE(in.readInPlace()) << text;
    }
}

}  // namespace
