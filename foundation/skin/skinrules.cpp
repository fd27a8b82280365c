/*
 * Display-free lookups over the interface settings: theme numbers to styler styles and their
 * names, UiCharset codes to font character sets, language codes to reading direction, and
 * alignment flags to and from words. ClampFontAndSetRtl and ensureUiFont are the only functions
 * here that write uiGlobals().
 */
#include "foundation/skin/skinrules.h"

#include <array>

#include "foundation/core/sharedstate.h"

namespace vsc {

std::optional<StylerStyle> themeStyle(int theme) {
    // Theme numbers follow the enum's order, so the cast is direct: 10 gives tsWindows7.
    if (theme < 0 || theme >= kThemeCount) return std::nullopt;
    return static_cast<StylerStyle>(theme);
}

QString stylerStyleName(StylerStyle style) {
    // Kept in enum order, since the style's value is the index.
    static const std::array<const char*, kThemeCount> names = {
        "tsCustom",          "tsOffice2003Blue",     "tsOffice2003Classic", "tsOffice2003Olive",
        "tsOffice2003Silver", "tsOffice2007Luna",    "tsOffice2007Obsidian", "tsOffice2007Silver",
        "tsTerminal",        "tsWhidbey",            "tsWindows7",          "tsWindowsVista",
        "tsWindowsXP"};
    return QString::fromLatin1(names[static_cast<std::size_t>(style)]);
}

std::optional<int> charsetOf(int uiCharset) {
    switch (uiCharset) {
    // UiCharset 0 gives DEFAULT_CHARSET (1) and 1 gives ANSI_CHARSET (0), so the numbers cross
    // over.
    case 0: return DEFAULT_CHARSET;
    case 1: return ANSI_CHARSET;
    case 2: return ARABIC_CHARSET;
    default: return std::nullopt;
    }
}

bool isRightToLeftLanguage(const QString& langCode) {
    return langCode == QLatin1String("per") || langCode == QLatin1String("ara") ||
           langCode == QLatin1String("heb") || langCode == QLatin1String("urd");
}

void ClampFontAndSetRtl(int screenDpi) {
    UiGlobals& g = uiGlobals();
    // At 96 dpi a size of 16 becomes 14, at 120 dpi 12; smaller sizes stay.
    const int cap = screenDpi <= 100 ? 14 : 12;
    if (g.UiFontSize > cap) g.UiFontSize = cap;
    g.UiRightToLeft = isRightToLeftLanguage(g.UiLangCode);
}

QString AlignmentToText(Qt::Alignment alignment) {
    const Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
    // Centre wins over right; left, leading or no horizontal flag gives LEFT.
    if (h & Qt::AlignHCenter) return QStringLiteral("CENTER");
    if (h & (Qt::AlignRight | Qt::AlignTrailing)) return QStringLiteral("RIGHT");
    return QStringLiteral("LEFT");
}

Qt::Alignment TextToAlignment(const QString& text) {
    if (text == QLatin1String("CENTER")) return Qt::AlignHCenter;
    if (text == QLatin1String("RIGHT")) return Qt::AlignRight;
    return Qt::AlignLeft;
}

void ensureUiFont() {
    UiGlobals& g = uiGlobals();
    // The size is reset to 9 only together with a missing name; a set name keeps its size.
    if (g.UiFontName.isEmpty()) {
        g.UiFontName = QStringLiteral("Tahoma");
        g.UiFontSize = 9;
    }
}

}  // namespace vsc
