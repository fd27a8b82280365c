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

TEST(CodePage, ArabicLettersAreHeldPersianOnesOutsideAreLost) {
    // Arabic Yeh (U+064A) and Kaf (U+0643) are in Windows-1256; the Persian Yeh (U+06CC)
    // is not, while Keheh (U+06A9) and Peh (U+067E) are.
    EXPECT_EQ(codepage::fromUnicode(u"\u064A\u0643\u06A9\u067E"), QByteArray("\xED\xDF\x98\x81"));
    EXPECT_EQ(codepage::fromUnicode(u"a\u06CCb"), QByteArray("a?b"));
    EXPECT_EQ(codepage::narrow(u"\u0639\u06CC"), QString::fromUtf16(u"\u0639?"));
    EXPECT_FALSE(codepage::canEncode(QChar(0x06CC)));
}
