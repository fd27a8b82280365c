// Where the flag hint goes and how its text wraps (no display needed).

#include <QFontMetrics>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "foundation/ui/flaghint.h"

using namespace vsc::ui;

namespace {
const QRect kScreen(0, 0, 1024, 768);
const QSize kText(100, 20);  // body 108 x 26; window 112 x 30, plus 12 with a stick
}  // namespace

TEST(FlagHintLayout, PlacesTheBalloonByItsTarget) {
    struct Case {
        const char* name;
        std::optional<QRect> target;
        QRect window;
        bool above;
        QRect body;
        int stickX, stickTop, stickBottom;
    };
    const Case cases[] = {
        // Near the top of the screen: below the target, the stick rising above the body.
        {"top", QRect(200, 10, 80, 30), QRect(200, 38, 112, 42), false, QRect(0, 12, 108, 26), 4, 0, 12},
        // Lower down: above the target, the stick hanging below the body to the window's edge.
        {"lower", QRect(200, 400, 80, 30), QRect(200, 358, 112, 42), true, QRect(0, 0, 108, 26), 4, 26, 42},
        // At the right edge: moved left, the stick still at the target.
        {"right", QRect(1000, 400, 24, 30), QRect(912, 358, 112, 42), true, QRect(0, 0, 108, 26), 92, 26, 42},
        // Left of the screen: left 0, the stick 4 pixels in.
        {"left", QRect(-50, 400, 80, 30), QRect(0, 358, 112, 42), true, QRect(0, 0, 108, 26), 4, 26, 42},
        // A tall target reaching the bottom: moved up onto the screen.
        {"bottom", QRect(10, 20, 50, 760), QRect(10, 726, 112, 42), false, QRect(0, 12, 108, 26), 4, 0, 12},
        // No target: at (5, 5), no stick and no room for one.
        {"none", std::nullopt, QRect(5, 5, 112, 30), false, QRect(0, 0, 108, 26), 0, 0, 0},
    };
    for (const Case& c : cases) {
        const FlagHintGeometry g = FlagHintLayout(kText, kScreen, c.target, 4, 12);
        EXPECT_EQ(g.window, c.window) << c.name;
        EXPECT_EQ(g.above, c.above) << c.name;
        EXPECT_EQ(g.body, c.body) << c.name;
        EXPECT_EQ(g.hasStick, c.target.has_value()) << c.name;
        if (c.target) {
            EXPECT_EQ(g.stickX, c.stickX) << c.name;
            EXPECT_EQ(g.stickTop, c.stickTop) << c.name;
            EXPECT_EQ(g.stickBottom, c.stickBottom) << c.name;
        }
    }
    // Shadow and stick sizes are the properties'.
    const FlagHintGeometry g = FlagHintLayout(kText, kScreen, QRect(200, 400, 80, 30), 8, 20);
    EXPECT_EQ(g.window.size(), QSize(116, 54));
}

TEST(FlagHintLayout, ACaptionWiderThanTheScreenWrapsAtHalfItsWidth) {
    const QFontMetrics fm(QGuiApplication::font());
    const QString word = QStringLiteral("دوربین ");
    const QString longText = word.repeated(200);
    ASSERT_GT(fm.horizontalAdvance(longText), 600);
    const QSize wrapped = FlagHintTextSize(fm, longText, 600);
    EXPECT_LE(wrapped.width(), 300);
    EXPECT_GT(wrapped.width(), 200);
    EXPECT_GT(wrapped.height(), fm.height() * 5);
    // A short caption keeps its one line; line breaks give lines.
    EXPECT_EQ(FlagHintTextSize(fm, "cam1", 600).height(), fm.height());
    EXPECT_GE(FlagHintTextSize(fm, "cam1\n10.0.0.1\n320 x 240", 600).height(), fm.height() * 3);
}
