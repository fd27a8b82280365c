#pragma once
// Display-free rules of the interface look: the font cap and reading direction
// derived from the interface globals, the theme numbers and the form-styler styles
// they select, the character-set numbers, and the alignment words of the language
// data. The widgets that apply them live in foundation/ui.

#include <QString>
#include <Qt>

#include <optional>

namespace vsc {

// Styles of the form styler, selected by the theme number (UiTheme).
enum class StylerStyle {
    tsCustom,
    tsOffice2003Blue,
    tsOffice2003Classic,
    tsOffice2003Olive,
    tsOffice2003Silver,
    tsOffice2007Luna,
    tsOffice2007Obsidian,
    tsOffice2007Silver,
    tsTerminal,
    tsWhidbey,
    tsWindows7,
    tsWindowsVista,
    tsWindowsXP,
};

inline constexpr int kThemeCount = 13;  // themes 0 to 12

// The style of theme 0 to 12; nothing for any other number (the style stays).
std::optional<StylerStyle> themeStyle(int theme);
// "tsWindows7", ...
QString stylerStyleName(StylerStyle style);

// Font character sets (the numbers the operating system gives them).
enum FontCharset : int { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, ARABIC_CHARSET = 178 };
// The character set of UiCharset 0, 1 or 2; nothing for another value (left as it is).
std::optional<int> charsetOf(int uiCharset);

// True for the languages that read right to left: exactly "per", "ara", "heb", "urd".
bool isRightToLeftLanguage(const QString& langCode);

// Caps UiFontSize by the screen's resolution (14 up to 100 dpi, 12 above) and sets
// UiRightToLeft from UiLangCode.
void ClampFontAndSetRtl(int screenDpi);

// Alignment words of the language data: "LEFT", "RIGHT", "CENTER".
QString AlignmentToText(Qt::Alignment alignment);
// The exact (case-sensitive) words back; any other text is left.
Qt::Alignment TextToAlignment(const QString& text);

// The UI font as ApplyFormSkin fills it in: "Tahoma" at 9 when no name is set yet.
void ensureUiFont();

}  // namespace vsc
