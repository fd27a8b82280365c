// The server list and its entry editor worked by keys alone, as a keyboard gives them
// (XTest), on a display without a window manager, the pointer away from every window.

#include <QApplication>
#include <QScopeGuard>
#include <QTimer>

#include <functional>

#include "console/ui/tform_ledt.h"
#include "console/ui/tform_list.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/groups.h"
#include "tests/console/sidepanel/consolefixture.h"
#include "tests/support/modalsteps.h"
#include "tests/support/xinput.h"

using namespace vsc;
using namespace vsc::console;
using namespace vsc::test;

namespace {

class ServerListKeysX11 : public ConsoleFixture {
protected:
    void SetUp() override {
        if (!haveX11()) GTEST_SKIP() << "no X display";
        if (!haveXInputTools()) GTEST_SKIP() << "xdotool or xwininfo missing";
        ConsoleFixture::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        ASSERT_TRUE(waitForXInputFocus(main));
        ASSERT_TRUE(parkPointerOff(main));
    }
};

TEST_F(ServerListKeysX11, TheEntryEditorIsFilledSavedAndLeftWithKeysAlone) {
    ClientDataSet& rows = run.data->CDSSvList;
    bool listDone = false;
    whenModalOf<TForm_List>([&](TForm_List& list) {
        const auto closeList = qScopeGuard([&] {
            if (list.isVisible()) list.reject();
        });
        ASSERT_TRUE(waitForXInputFocus(&list));

        // Insert: a new row; the boxes by Tab and Enter, the tick box by Space, then on
        // to the save button and the close button and back; Esc leaves the editor
        // open; Return on the save button saves.
        QStringList visited;
        whenModalOf<TForm_Ledt>([&](TForm_Ledt& e) {
            const auto closeEditor = qScopeGuard([&] {
                if (e.isVisible()) e.QDialog::done(2);
            });
            ASSERT_TRUE(waitForXInputFocus(&e));
            ASSERT_EQ(e.focusWidget(), e.EditAdrs);
            const auto press = [&](const char* key) {
                ASSERT_TRUE(xdotool({"key", key}));
                visited << (e.focusWidget() ? e.focusWidget()->objectName() : QString());
            };
            ASSERT_TRUE(xdotool({"type", "10.2.0.7"}));
            press("Tab");
            ASSERT_TRUE(xdotool({"type", "9100"}));
            press("Return");
            ASSERT_TRUE(xdotool({"type", "op"}));
            press("Tab");
            ASSERT_TRUE(xdotool({"type", "pw-1"}));
            press("Return");
            ASSERT_TRUE(xdotool({"key", "space"}));
            press("Return");
            press("Tab");
            press("shift+Tab");
            ASSERT_TRUE(xdotool({"key", "Escape"}));
            QTest::qWait(200);
            EXPECT_TRUE(e.isVisible());
            ASSERT_TRUE(xdotool({"key", "Return"}));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !e.isVisible(); }, 3000));
        });
        ASSERT_TRUE(xdotool({"key", "Insert"}));
        EXPECT_EQ(visited.join(' ').toStdString(), "EditPort EditUser EditPass ChkActv BtnSave BtnClose BtnSave");
        ASSERT_EQ(rows.recordCount(), 1);
        EXPECT_EQ(rows.fieldByName("sv_adrs").asString(), "10.2.0.7");
        EXPECT_EQ(rows.fieldByName("sv_port").asInteger(), 9100);
        EXPECT_EQ(rows.fieldByName("sv_user").asString(), "op");
        EXPECT_EQ(rows.fieldByName("sv_pass").asString(), "pw-1");
        EXPECT_TRUE(rows.fieldByName("sv_actv").asBoolean());
        EXPECT_TRUE(waitForXInputFocus(&list));

        // Insert again and out at once: from the empty address back to the close button
        // (no complaint about the address on the way out), Space closes, the new row goes.
        whenModalOf<TForm_Ledt>([&](TForm_Ledt& e) {
            const auto closeEditor = qScopeGuard([&] {
                if (e.isVisible()) e.QDialog::done(2);
            });
            ASSERT_TRUE(waitForXInputFocus(&e));
            ASSERT_TRUE(xdotool({"key", "shift+Tab"}));
            EXPECT_EQ(e.focusWidget(), e.closeButton());
            ASSERT_TRUE(xdotool({"key", "space"}));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !e.isVisible(); }, 3000));
        });
        ASSERT_TRUE(xdotool({"key", "Insert"}));
        EXPECT_EQ(rows.recordCount(), 1);
        EXPECT_TRUE(run.messages.codes().isEmpty());  // no 12108 on the way
        EXPECT_TRUE(waitForXInputFocus(&list));

        ASSERT_TRUE(xdotool({"key", "Escape"}));
        listDone = QTest::qWaitFor([&] { return !list.isVisible(); }, 3000);
    });
    part->ActLoginClick();
    EXPECT_TRUE(listDone);
    EXPECT_TRUE(waitForXInputFocus(main));
}

}  // namespace
