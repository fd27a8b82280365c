// The flag hint on a real X display: its place by its target, and what hides it (a
// click, a key, another window of the program, the program losing the activation)
// and what does not (moving the mouse). A screenshot for review.

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "foundation/ui/flaghint.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/uifont.h"
#include "tests/foundation/ui/messagetesthelpers.h"
#include "tests/support/testsupport.h"

using namespace vsc;
using namespace vsc::ui;

namespace {

// A window of the program at a given place with a target button and another button.
struct Host {
    QWidget window;
    QPushButton* target;
    QPushButton* other;
    explicit Host(const QPoint& at, const QPoint& targetAt = QPoint(40, 150)) {
        window.setWindowFlags(Qt::FramelessWindowHint);
        window.setGeometry(QRect(at, QSize(420, 260)));
        window.setLayoutDirection(Qt::RightToLeft);
        target = new QPushButton(QStringLiteral("پنل ۱"), &window);
        target->setGeometry(QRect(targetAt, QSize(120, 36)));
        other = new QPushButton(QStringLiteral("دیگر"), &window);
        other->setGeometry(280, 200, 100, 36);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QTest::qWait(50);
    }
    QRect targetOnScreen() const { return QRect(target->mapToGlobal(QPoint(0, 0)), target->size()); }
};

const QString kCaption = QStringLiteral("درب ورودی\n10.0.0.1 (سرور مرکزی)\n640 x 480");

}  // namespace

TEST(FlagHintX11, SitsAboveOrBelowItsTargetAndTakesNoActivation) {
    VSC_REQUIRE_X11();
    TMCFlagHint hint;
    {
        Host low(QPoint(60, 260));
        hint.Activate(kCaption, low.target);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&hint));
        EXPECT_TRUE(hint.isShown());
        const QRect t = low.targetOnScreen();
        EXPECT_TRUE(hint.geometryParts().above);
        EXPECT_EQ(hint.geometry().bottom() + 1, t.top());
        EXPECT_EQ(hint.geometry().left(), t.left());
        EXPECT_EQ(hint.geometry(), hint.geometryParts().window);
        // Not activated; the target has the focus.
        EXPECT_FALSE(hint.isActiveWindow());
        EXPECT_TRUE(low.target->hasFocus());
        hint.Hide();
        EXPECT_FALSE(hint.isVisible());
    }
    {
        // A target near the top of the screen: the balloon below it.
        Host high(QPoint(60, 0), QPoint(40, 4));
        hint.Activate(kCaption, high.target);
        const QRect t = high.targetOnScreen();
        EXPECT_FALSE(hint.geometryParts().above);
        EXPECT_EQ(hint.geometry().top(), t.top() + t.height() - 2);
        hint.Hide();
    }
    // Without a target: at (5, 5) of the screen, no stick.
    hint.Activate(QStringLiteral("بدون هدف"), nullptr);
    EXPECT_EQ(hint.geometry().topLeft(), hint.screen()->geometry().topLeft() + QPoint(5, 5));
    EXPECT_FALSE(hint.geometryParts().hasStick);
    hint.setVisible(false);
    EXPECT_FALSE(hint.isShown());
}

TEST(FlagHintX11, HidesOnTheNextClickKeyOrOtherWindowButNotOnMouseMoves) {
    VSC_REQUIRE_X11();
    Host host(QPoint(80, 300));
    QWidget second;
    second.setWindowFlags(Qt::FramelessWindowHint);
    second.setGeometry(600, 300, 200, 120);
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    host.window.activateWindow();

    TMCFlagHint hint;
    struct Step {
        const char* name;
        std::function<void()> act;
        bool hides;
    };
    const Step steps[] = {
        {"mouse move", [&] { QTest::mouseMove(host.other, QPoint(5, 5)); }, false},
        {"mouse move over the hint's place",
         [&] { QTest::mouseMove(&host.window, host.window.mapFromGlobal(hint.geometry().center())); }, false},
        {"click", [&] { QTest::mouseClick(host.other, Qt::LeftButton); }, true},
        {"right click", [&] { QTest::mouseClick(&host.window, Qt::RightButton, {}, QPoint(300, 20)); }, true},
        {"double click", [&] { QTest::mouseDClick(&host.window, Qt::LeftButton, {}, QPoint(300, 20)); }, true},
        {"key", [&] { QTest::keyClick(host.target, Qt::Key_A); }, true},
        {"Alt key", [&] { QTest::keyClick(host.target, Qt::Key_F, Qt::AltModifier); }, true},
        {"click in another window", [&] { QTest::mouseClick(&second, Qt::LeftButton, {}, QPoint(20, 20)); }, true},
        {"the program loses the activation",
         [&] {
             QEvent e(QEvent::ApplicationDeactivate);
             QCoreApplication::sendEvent(qApp, &e);
         },
         true},
    };
    for (const Step& s : steps) {
        hint.Activate(kCaption, host.target);
        ASSERT_TRUE(hint.isVisible()) << s.name;
        s.act();
        EXPECT_EQ(hint.isVisible(), !s.hides) << s.name;
        EXPECT_EQ(hint.isShown(), !s.hides) << s.name;
    }
    // Once hidden, later clicks and keys pass by (the filter is gone).
    hint.Hide();
    QTest::mouseClick(host.other, Qt::LeftButton);
    EXPECT_FALSE(hint.isVisible());
}

TEST(FlagHintX11, ChangesWhileShownAndATargetThatGoes) {
    VSC_REQUIRE_X11();
    Host host(QPoint(80, 300));
    TMCFlagHint hint;
    hint.Activate(QStringLiteral("کوتاه"), host.target);
    const QSize small = hint.size();
    hint.setCaption(kCaption);  // shown again with the new text
    EXPECT_TRUE(hint.isVisible());
    EXPECT_GT(hint.height(), small.height());
    hint.setTarget(host.other);  // and at the new target
    EXPECT_TRUE(hint.isVisible());
    EXPECT_EQ(hint.geometry().left(), QRect(host.other->mapToGlobal(QPoint(0, 0)), host.other->size()).left());
    delete host.other;
    EXPECT_EQ(hint.Target(), nullptr);
    hint.Hide();

    // The single instance of the program.
    ShowFlagHint(QStringLiteral("یک"), host.target);
    TMCFlagHint* one = &FlagHint();
    EXPECT_TRUE(one->isVisible());
    ShowFlagHint(QStringLiteral("دو"), host.target);
    EXPECT_EQ(&FlagHint(), one);
    EXPECT_EQ(one->Caption(), QStringLiteral("دو"));
    one->Hide();
}

TEST(FlagHintX11, Screenshot) {
    VSC_REQUIRE_X11();
    ASSERT_TRUE(registerUiFontFromResources());
    vsc::test::persianInterface();
    Host host(QPoint(100, 200), QPoint(150, 170));
    QPalette pal = host.window.palette();
    pal.setColor(QPalette::Window, QColor(0xE6, 0xF0, 0xF1));
    host.window.setPalette(pal);
    host.window.setAutoFillBackground(true);
    auto* title = new Label(QStringLiteral("دیوار تصاویر"), &host.window);
    title->setGeometry(20, 10, 380, 30);
    title->setAlignment(Qt::AlignCenter);
    title->show();
    QTest::qWait(200);
    ShowFlagHint(QStringLiteral("دوربین: درب ورودی\nسرور: 10.0.0.1 (سرور مرکزی)\nاندازه: 640 x 480"), host.target);
    TMCFlagHint& hint = FlagHint();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hint));
    QTest::qWait(200);
    // The host window with the hint drawn where it stands (other tests' windows may
    // cover the screen, so the picture is put together from the two windows).
    const QRect area = host.window.geometry().united(hint.geometry());
    QImage shot(area.size(), QImage::Format_RGB32);
    shot.fill(Qt::white);
    QPainter p(&shot);
    p.drawPixmap(host.window.geometry().topLeft() - area.topLeft(), host.window.grab());
    p.drawPixmap(hint.geometry().topLeft() - area.topLeft(), hint.grab());
    p.end();
    EXPECT_TRUE(shot.save(vsc::test::artifactsDir() + "/flag-hint.png"));
    // The stick is drawn in its colour, the body in the tooltip colour.
    const QImage own = hint.grab().toImage();
    const FlagHintGeometry& g = hint.geometryParts();
    EXPECT_EQ(QColor(own.pixel(g.stickX, (g.stickTop + g.stickBottom) / 2)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(own.pixel(g.body.topLeft() + QPoint(2, 2))), hint.palette().color(QPalette::ToolTipBase));
    hint.Hide();
}
