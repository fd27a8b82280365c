/*
 * Maps theme numbers to a styler style and the dark and main skin colours through one table whose
 * row index is the theme number, and builds the theme list's captions from the same table.
 */
#include "console/settings/themecolors.h"

#include <array>

namespace vsc::console {

namespace {
constexpr unsigned kInactiveCaption = 0x80000003u;  // system colour of inactive captions
constexpr unsigned kBtnFace = 0x8000000Fu;          // system colour of button faces

struct Row {
    StylerStyle style;
    unsigned dark, main;
    const char16_t* caption;
};

// Built once on first use; row 0 is the custom theme and has no caption, so it never shows in the
// list.
const std::array<Row, kThemeCount>& rows() {
    static const std::array<Row, kThemeCount> table = {{
        {StylerStyle::tsCustom, 0x808080, 0xC0C0C0, u""},
        {StylerStyle::tsOffice2003Blue, 0xC67B52, 0xFFE7D6, u"آبی"},
        {StylerStyle::tsOffice2003Classic, 0xC6CECE, 0xE7E7EF, u"کلاسیک"},
        {StylerStyle::tsOffice2003Olive, 0x84ADA5, 0xDEEFEF, u"زیتونی"},
        {StylerStyle::tsOffice2003Silver, 0xB5A5A5, 0xF7E7E7, u"کروم"},
        {StylerStyle::tsOffice2007Luna, 0xEDD9C8, 0xFFF4E3, u"مهتابی"},
        {StylerStyle::tsOffice2007Obsidian, 0xC6BCB5, 0xF1F0E6, u"دودی"},
        {StylerStyle::tsOffice2007Silver, 0xDEDDDE, 0xF7F3F3, u"نقرهای"},
        {StylerStyle::tsTerminal, 0x808080, kBtnFace, u"ترمینال"},
        {StylerStyle::tsWhidbey, 0x7E9898, 0xEBEEEF, u"متالیک"},
        {StylerStyle::tsWindows7, 0xFDF3EB, 0xFDFBFA, u"ویندوز هفت"},
        {StylerStyle::tsWindowsVista, 0xFCEFD5, 0xFDF8F1, u"ویندوز ویستا"},
        {StylerStyle::tsWindowsXP, kInactiveCaption, kBtnFace, u"ویندوز ایکسپی"},
    }};
    return table;
}
}  // namespace

std::optional<ThemeColors> ThemeColorsOf(int theme) {
    // Negative or too large numbers give nothing rather than indexing past the table.
    if (theme < 0 || theme >= kThemeCount) return std::nullopt;
    const Row& r = rows()[std::size_t(theme)];
    return ThemeColors{r.style, r.dark, r.main};
}

QStringList ThemeItemCaptions() {
    QStringList out;
    for (int t = 1; t < kThemeCount; ++t) out << QString::fromUtf16(rows()[std::size_t(t)].caption);
    return out;
}

// Inverse of the caption list's offset: theme 5 is item 4, while theme 0 and unknown numbers give
// -1.
int ThemeItemOf(int theme) { return theme >= 1 && theme < kThemeCount ? theme - 1 : -1; }

}  // namespace vsc::console
