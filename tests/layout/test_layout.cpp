// Every window the menus reach lays out whole at the default interface font and at
// the largest the font cap allows: no text of a label, button, check box, box or
// list item is cut or elided, and no two controls lie over each other.

#include "tests/console/offscreenscreen.h"
#include "tests/layout/windowtable.h"
#include "tests/support/layoutcheck.h"

using namespace vsc;
using namespace vsc::test;

namespace {

const OffscreenScreen kScreen(1600, 1000);

class WindowLayout : public LayoutRun, public ::testing::WithParamInterface<LayoutCase> {
protected:
    void SetUp() override { start(GetParam().fontSize, GetParam().window.rowsMadeAt); }
    void TearDown() override { stop(); }
};

TEST_P(WindowLayout, LaysOutWhole) {
    if (HasFatalFailure()) return;
    int views = 0;
    GetParam().window.open(*this, [&](QWidget& window, const QString& view) {
        ++views;
        EXPECT_EQ(uiGlobals().UiFontSize, GetParam().window.followsFontSize ? GetParam().fontSize : 8);
        const QList<LayoutFinding> findings = CheckLayout(&window);
        EXPECT_TRUE(findings.isEmpty()) << (view.isEmpty() ? std::string() : view.toStdString() + ":\n")
                                        << describeFindings(findings);
    });
    EXPECT_GT(views, 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowLayout, ::testing::ValuesIn(layoutCases()), caseName);

}  // namespace
