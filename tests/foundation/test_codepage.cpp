#include <gtest/gtest.h>

#include "foundation/text/codepage.h"

using namespace vsc;

TEST(CodePage, EveryByteSurvivesTheTripToTextAndBack) {
    QByteArray all;
    for (int i = 0; i < 256; ++i) all.append(static_cast<char>(i));
    const QString text = codepage::toUnicode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(codepage::fromUnicode(text), all);
}

TEST(CodePage, BytesGoStraightToTheUtf8OfTheirCharacters) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all += char(b);
    for (const QByteArray& bytes : {all, QByteArray("plain ascii {\"a\":1}\r\n"), QByteArray(), QByteArray("\xC1\xED x")})
        EXPECT_EQ(codepage::toUtf8(bytes), codepage::toUnicode(bytes).toUtf8()) << bytes.toHex().toStdString();
    // One letter at every place of a mostly ASCII text (texts are looked at eight
    // bytes, or four characters, at a time).
    for (int at = 0; at < 20; ++at) {
        QByteArray bytes(20, 'a');
        bytes[at] = '\xC7';  // Alef
        const QString text = codepage::toUnicode(bytes);
        EXPECT_EQ(text.indexOf(QChar(0x0627)), at);
        EXPECT_EQ(codepage::fromUnicode(text), bytes) << at;
        EXPECT_EQ(codepage::toUtf8(bytes), text.toUtf8()) << at;
    }
    const QByteArray ascii("{\"cmd\":\"status\"}");
    EXPECT_EQ(codepage::toUtf8(ascii).constData(), ascii.constData());  // not copied
}

TEST(CodePage, CharactersOutsideTheCodePageTakeTheirBestFit) {
    struct Case {
        char16_t in;
        unsigned char out;
    };
    const Case cases[] = {
        {0x064A, 0xED},  // Arabic Yeh: its own byte
        {0x0643, 0xDF},  // Arabic Kaf: its own byte
        {0x06A9, 0x98},  // Keheh (the Persian Kaf): its own byte
        {0x067E, 0x81},  // Peh: its own byte
        {0x200C, 0x9D},  // zero-width non-joiner: its own byte
        {0x06CC, 0xED},  // Farsi Yeh -> Arabic Yeh
        {0x06F0, '0'},   // Persian digits -> ASCII digits
        {0x06F4, '4'},
        {0x06F9, '9'},
        {0x0663, '3'},   // Arabic-Indic digit
        {0x066A, '%'},
        {0xFBFD, 0xED},  // Farsi Yeh, final form
        {0xFB90, 0x98},  // Keheh, initial form
        {0xFEDB, 0xDF},  // Kaf, initial form
        {0xFE8E, 0xC7},  // Alef, final form
        {0xFEF4, 0xED},  // Yeh, medial form
        {0x00C9, 'E'},   // Latin letters outside the code page -> their base letter
        {0x00F1, 'n'},
        {0x0161, 's'},
        {0xFF21, 'A'},   // full-width Latin
        {0x2212, '-'},
        {0x4E2D, '?'},   // no best fit
        {0x0394, '?'},
    };
    for (const Case& c : cases) {
        const QString text(QChar(c.in));
        EXPECT_EQ(codepage::fromUnicode(text), QByteArray(1, static_cast<char>(c.out)))
            << "U+" << QString::number(c.in, 16).toStdString();
    }
    // Only the exact characters count as held.
    EXPECT_FALSE(codepage::canEncode(QChar(0x06CC)));
    EXPECT_TRUE(codepage::canEncode(QChar(0x064A)));
    // A character beyond the basic plane has no best fit: one '?' per UTF-16 unit.
    EXPECT_EQ(codepage::fromUnicode(u"a\U0001F600b"), QByteArray("a??b"));
}

TEST(CodePage, PersianTextKeepsItsLettersThroughAnEightBitField) {
    // The end-of-connection message, as the message log writes it.
    const QString endOfConnection = QString::fromUtf8("پایان اتصال");
    const QByteArray bytes = codepage::fromUnicode(endOfConnection);
    EXPECT_FALSE(bytes.contains('?'));
    EXPECT_EQ(bytes, QByteArray("\x81\xC7\xED\xC7\xE4 \xC7\xCA\xD5\xC7\xE1"));
    // Read back it is the same text with the Arabic Yeh in place of the Persian one.
    EXPECT_EQ(codepage::toUnicode(bytes), QString::fromUtf8("پايان اتصال"));
    EXPECT_EQ(codepage::narrow(QString::fromUtf8("علی ۱۲۳")), QString::fromUtf8("علي 123"));
}
