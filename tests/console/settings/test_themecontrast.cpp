// Every text of every theme keeps a contrast of at least 4.5:1 (WCAG AA) with what it
// is drawn on: the style's own texts on its strips, panels, buttons and selection,
// and the application's texts on the panels and on the theme's edit colour ClrM.
// (ClrD is stored and handed to the skin but no text is drawn on it.)

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include "console/settings/themecolors.h"
#include "foundation/ui/formstyler.h"
#include "tests/support/contrast.h"

using namespace vsc;
using namespace vsc::console;
using vsc::ui::StyleColors;

TEST(ThemeContrast, EveryTextOfEveryThemeReadsAtLeastFourAndAHalfToOne) {
    const QPalette app = QApplication::palette();
    for (int theme = 0; theme <= 12; ++theme) {
        const ThemeColors t = *ThemeColorsOf(theme);
        const StyleColors& c = vsc::ui::styleColors(t.style);
        struct Pair {
            const char* text;
            QColor colour;
            QList<std::pair<const char*, QColor>> on;
        };
        const Pair pairs[] = {
            // Tool-panel captions, inactive page tabs, smooth-panel captions.
            {"caption", c.captionText,
             {{"caption strip top", c.captionFrom}, {"caption strip bottom", c.captionTo},
              {"panel top", c.panelFrom}, {"panel bottom", c.panelTo}}},
            // Window titles in the caption strip, the message dialog's text on its panel.
            {"title", c.focusCaptionText,
             {{"caption strip top", c.captionFrom}, {"caption strip bottom", c.captionTo},
              {"panel top", c.panelFrom}, {"panel bottom", c.panelTo}}},
            {"button", c.buttonText,
             {{"button top", c.buttonFrom}, {"button bottom", c.buttonTo}, {"hot top", c.buttonHotFrom},
              {"hot bottom", c.buttonHotTo}, {"pressed top", c.buttonDownFrom}, {"pressed bottom", c.buttonDownTo}}},
            // The active tab runs from selection.lighter(120) down to the selection.
            {"selection", c.selectionText,
             {{"selection", c.selection}, {"active tab top", c.selection.lighter(120)}}},
            {"label", app.color(QPalette::WindowText), {{"panel top", c.panelFrom}, {"panel bottom", c.panelTo}}},
            {"edit", app.color(QPalette::Text), {{"ClrM", vsc::ui::colorFromTColor(t.ClrM)}}},
        };
        for (const Pair& p : pairs)
            for (const auto& [where, back] : p.on)
                EXPECT_GE(vsc::test::contrastRatio(p.colour, back), 4.5)
                    << "theme " << theme << ": " << p.text << " on " << where << " " << back.name().toStdString();
    }
}
