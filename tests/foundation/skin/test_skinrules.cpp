// The display-free rules of the interface look: font cap, reading direction, theme
// styles, character sets and the alignment words.

#include <gtest/gtest.h>

#include "foundation/core/sharedstate.h"
#include "foundation/skin/skinrules.h"

using namespace vsc;

namespace {
// A case holds the screen dpi, the font size set before the call, the language code, and the size
// and reading direction expected after.
struct ClampCase {
    int dpi;
    int sizeBefore;
    const char* lang;
    int sizeAfter;
    bool rtl;
};
// gtest uses this to print a failing case readably instead of as raw bytes.
void PrintTo(const ClampCase& c, std::ostream* os) {
    *os << c.dpi << "dpi size " << c.sizeBefore << " lang '" << c.lang << "'";
}

class ClampFontAndSetRtlTest : public ::testing::TestWithParam<ClampCase> {};
}  // namespace

TEST_P(ClampFontAndSetRtlTest, CapsTheFontAndDerivesTheDirection) {
    const ClampCase c = GetParam();
    // The shared globals are cleared so that values left by earlier tests do not leak in.
    resetSharedState();
    uiGlobals().UiFontSize = c.sizeBefore;
    uiGlobals().UiLangCode = QString::fromLatin1(c.lang);
    uiGlobals().UiRightToLeft = !c.rtl;  // the call must set it either way
    ClampFontAndSetRtl(c.dpi);
    EXPECT_EQ(uiGlobals().UiFontSize, c.sizeAfter);
    EXPECT_EQ(uiGlobals().UiRightToLeft, c.rtl);
}

// At 96 and 100 dpi the cap is 14, and above 100 it is 12 (13 becomes 12 at 101). Smaller sizes
// are unchanged. Right to left applies only to the exact lower-case codes per, ara, heb and urd,
// so "PER", "pers", "" and "eng" stay left to right.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClampFontAndSetRtlTest,
    ::testing::Values(ClampCase{96, 16, "per", 14, true}, ClampCase{96, 14, "ara", 14, true},
                      ClampCase{100, 15, "heb", 14, true}, ClampCase{101, 13, "urd", 12, true},
                      ClampCase{120, 14, "per", 12, true}, ClampCase{120, 12, "per", 12, true},
                      ClampCase{96, 8, "eng", 8, false}, ClampCase{96, 8, "PER", 8, false},
                      ClampCase{96, 8, "", 8, false}, ClampCase{96, 8, "pers", 8, false}));

// Indexes 0 to 12 map to the thirteen style names in this order. Anything outside that range has
// no style.
TEST(SkinRules, ThemesZeroToTwelveSelectTheStylerStylesInOrder) {
    const char* expected[] = {"tsCustom",          "tsOffice2003Blue",  "tsOffice2003Classic",  "tsOffice2003Olive",
                              "tsOffice2003Silver", "tsOffice2007Luna", "tsOffice2007Obsidian", "tsOffice2007Silver",
                              "tsTerminal",        "tsWhidbey",         "tsWindows7",           "tsWindowsVista",
                              "tsWindowsXP"};
    for (int theme = 0; theme < 13; ++theme) {
        const auto style = themeStyle(theme);
        ASSERT_TRUE(style.has_value()) << theme;
        EXPECT_EQ(stylerStyleName(*style), QString::fromLatin1(expected[theme]));
    }
    EXPECT_FALSE(themeStyle(13).has_value());
    EXPECT_FALSE(themeStyle(-1).has_value());
}

// Only 0, 1 and 2 are valid settings. 3 has no character set.
TEST(SkinRules, CharsetsOfTheUiSetting) {
    EXPECT_EQ(charsetOf(0), DEFAULT_CHARSET);
    EXPECT_EQ(charsetOf(1), ANSI_CHARSET);
    EXPECT_EQ(charsetOf(2), ARABIC_CHARSET);
    EXPECT_FALSE(charsetOf(3).has_value());
}

TEST(SkinRules, AlignmentWordsAreExactAndCaseSensitive) {
    EXPECT_EQ(AlignmentToText(Qt::AlignLeft), "LEFT");
    // The vertical alignment bits are ignored when the word is chosen.
    EXPECT_EQ(AlignmentToText(Qt::AlignRight | Qt::AlignVCenter), "RIGHT");
    EXPECT_EQ(AlignmentToText(Qt::AlignHCenter), "CENTER");
    EXPECT_EQ(TextToAlignment("LEFT"), Qt::AlignLeft);
    EXPECT_EQ(TextToAlignment("RIGHT"), Qt::AlignRight);
    EXPECT_EQ(TextToAlignment("CENTER"), Qt::AlignHCenter);
    // Any word that is not an exact upper-case match, including a misspelling or an empty string,
    // falls back to left.
    EXPECT_EQ(TextToAlignment("center"), Qt::AlignLeft);
    EXPECT_EQ(TextToAlignment("CENTRE"), Qt::AlignLeft);
    EXPECT_EQ(TextToAlignment(""), Qt::AlignLeft);
    for (auto a : {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter})
        EXPECT_EQ(TextToAlignment(AlignmentToText(a)), a);
}

// After a reset, the first call fills in the default name and size 9. The second call keeps the
// values already set.
TEST(SkinRules, TheFirstSkinFillsInTahomaNineOnlyWhenNoFontIsSet) {
    resetSharedState();
    ensureUiFont();
    EXPECT_EQ(uiGlobals().UiFontName, "Tahoma");
    EXPECT_EQ(uiGlobals().UiFontSize, 9);
    uiGlobals().UiFontName = "VantorFont";
    uiGlobals().UiFontSize = 8;
    ensureUiFont();
    EXPECT_EQ(uiGlobals().UiFontName, "VantorFont");
    EXPECT_EQ(uiGlobals().UiFontSize, 8);
}
