/*
 * Finds which XKB group holds the US or the Persian layout, first from the keymap's symbols name
 * and, when that does not show both, from the group names.
 */
#include "foundation/platform/keyboardlayout.h"

#include <array>

namespace vsc {

namespace {

// Group index (0-based) of each layout in a symbols name, -1 when absent.
std::array<int, 2> groupsFromSymbols(const QString& symbols) {
    std::array<int, 2> g{-1, -1};  // us, ir
    bool firstSeen = false;
    // Example: "pc+us+ir:2+inet(evdev)" skips pc, gives us group 0 as the first token without a
    // group number, gives ir group 1 from ":2", and skips inet(evdev) as a later token without
    // one; the result is {0, 1}.
    for (const QString& token : symbols.split('+', Qt::SkipEmptyParts)) {
        QString t = token;
        int group = -1;
        const qsizetype colon = t.indexOf(':');
        if (colon >= 0) {
            bool ok = false;
            group = t.mid(colon + 1).toInt(&ok) - 1;
            // Only group numbers 1 to 4 are taken; a token with any other number is skipped.
            if (!ok || group < 0 || group > 3) continue;
            t = t.left(colon);
        }
        // A variant in brackets is dropped, so "us(intl)" counts as us. Without a bracket indexOf
        // gives -1 and left keeps the whole text.
        const QString layout = t.left(t.indexOf('('));
        if (layout == QStringLiteral("pc")) continue;
        if (group < 0) {
            if (firstSeen) continue;  // options such as inet(evdev)
            firstSeen = true;
            group = 0;
        }
        // The first group found for each layout is kept.
        if (layout == QStringLiteral("us") && g[0] < 0) g[0] = group;
        if (layout == QStringLiteral("ir") && g[1] < 0) g[1] = group;
    }
    return g;
}

std::array<int, 2> groupsFromNames(const QStringList& names) {
    std::array<int, 2> g{-1, -1};
    // Only the first four names are looked at, and a name matches by its start.
    for (int i = 0; i < names.size() && i < 4; ++i) {
        const QString& n = names[i];
        if (g[0] < 0 && n.startsWith(QStringLiteral("English (US)"))) g[0] = i;
        if (g[1] < 0 && n.startsWith(QStringLiteral("Persian"))) g[1] = i;
    }
    return g;
}

}  // namespace

int KeyboardGroupFor(const QString& layoutId, const QString& symbolsName, const QStringList& groupNames) {
    int which = -1;
    if (layoutId == QStringLiteral("00000409")) which = 0;
    if (layoutId == QStringLiteral("00000429")) which = 1;
    if (which < 0) return -1;
    std::array<int, 2> g = groupsFromSymbols(symbolsName);
    // The symbols decide only when they show both layouts; otherwise the names decide, and both
    // must be found there too.
    if (g[0] < 0 || g[1] < 0) g = groupsFromNames(groupNames);
    if (g[0] < 0 || g[1] < 0) return -1;
    return g[which];
}

}  // namespace vsc
