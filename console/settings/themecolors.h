#pragma once
// The colour themes of the console: theme 0 to 12 selects the main window's
// form-styler style and the two skin colours ClrD (dark) and ClrM (main) that every
// window is skinned with. Colours are Windows colour values ($00BBGGRR); two themes
// use system colours (0x80000000 | index), which the skin resolves.

#include <QStringList>

#include <optional>

#include "foundation/skin/skinrules.h"

namespace vsc::console {

struct ThemeColors {
    StylerStyle style = StylerStyle::tsCustom;
    unsigned ClrD = 0;
    unsigned ClrM = 0;
};

// The style and colours of theme 0 to 12; nothing for any other number.
std::optional<ThemeColors> ThemeColorsOf(int theme);

// The items of the theme list, in order: item i is theme i + 1 (theme 0 has none).
QStringList ThemeItemCaptions();
// The theme list item of a theme (-1: none, for theme 0 or an unknown number).
int ThemeItemOf(int theme);

}  // namespace vsc::console
