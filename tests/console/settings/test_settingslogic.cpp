// The settings dialog's logic without windows: the theme table, reading the
// controls back (all or nothing), the font's character-set item and the kiosk switch
// on the recording platform.

#include <gtest/gtest.h>

#include "console/settings/kioskswitch.h"
#include "console/settings/settingsform.h"
#include "console/settings/themecolors.h"
#include "foundation/core/sharedstate.h"
#include "foundation/platform/fakeplatform.h"
#include "foundation/platform/keystore.h"
#include "tests/support/scriptedmessages.h"

using namespace vsc;
using namespace vsc::console;

namespace {

struct ThemeCase {
    int theme;
    StylerStyle style;
    // The expected dark and main colours of the theme.
    unsigned dark, main;
};

TEST(Themes, EachThemeHasItsStyleAndColoursAndItsListItem) {
    const ThemeCase cases[] = {
        {0, StylerStyle::tsCustom, 8421504, 12632256},
        {1, StylerStyle::tsOffice2003Blue, 13007698, 16771030},
        {6, StylerStyle::tsOffice2007Obsidian, 13024437, 15855846},
        {8, StylerStyle::tsTerminal, 8421504, 0x8000000F},
        {10, StylerStyle::tsWindows7, 16643051, 16645114},
        {12, StylerStyle::tsWindowsXP, 0x80000003, 0x8000000F},
    };
    for (const ThemeCase& c : cases) {
        const auto t = ThemeColorsOf(c.theme);
        ASSERT_TRUE(t) << c.theme;
        EXPECT_EQ(t->style, c.style) << c.theme;
        EXPECT_EQ(t->ClrD, c.dark) << c.theme;
        EXPECT_EQ(t->ClrM, c.main) << c.theme;
    }
    // Numbers outside 0 to 12 have no theme.
    EXPECT_FALSE(ThemeColorsOf(13));
    EXPECT_FALSE(ThemeColorsOf(-1));
    const QStringList items = ThemeItemCaptions();
    // Twelve captions for thirteen themes: theme 0 has no item (-1), and theme n is item n - 1, so
    // theme 12 is item 11.
    ASSERT_EQ(items.size(), 12);
    EXPECT_EQ(items.first(), QStringLiteral("آبی"));
    EXPECT_EQ(items.last(), QStringLiteral("ویندوز ایکسپی"));
    EXPECT_EQ(ThemeItemOf(0), -1);
    EXPECT_EQ(ThemeItemOf(1), 0);
    EXPECT_EQ(ThemeItemOf(12), 11);
}

class SettingsFormTest : public ::testing::Test {
protected:
    // Known values, so a test can see whether a refused read changed any of them.
    void SetUp() override {
        resetSharedState();
        MainState& s = mainState();
        s.MsgTime = 3;
        s.IdleTime = 15;
        s.PacketTm = 10;
        s.zFactor = 10;
        uiGlobals().UiLangCode = QStringLiteral("per");
        uiGlobals().UiTheme = 6;
        uiGlobals().UiFontName = QStringLiteral("VantorFont");
        uiGlobals().UiFontSize = 10;
    }
    // Resets again, so later tests never see these values.
    void TearDown() override { resetSharedState(); }
};

TEST_F(SettingsFormTest, AnEditThatIsNotANumberRefusesTheWholeReadAndNamesItsLabel) {
    struct Case {
        // A pointer to a member, so one loop can put bad text into whichever edit a case names.
        QString SettingsForm::*edit;
        QString text;
        const char* field;
    };
    // Refused: empty, letters, a negative number, and values too large for the field, such as 256
    // for the byte-sized font size.
    const Case cases[] = {
        {&SettingsForm::msgTime, "", "edt_msgt"},
        {&SettingsForm::videoWait, "", "EditVideoWait"},  // the last one read
        {&SettingsForm::idleTime, "1a", "EditIdleTime"},
        {&SettingsForm::packetTm, "-5", "EditPacket"},
        {&SettingsForm::lCPU, "99999999999", "EditCPU"},
        {&SettingsForm::fontSize, "256", "edt_fnts"},  // a byte
        {&SettingsForm::dMargin, "40000", "edt_dmar"},  // 16 bits
    };
    for (const Case& c : cases) {
        SettingsForm f = FillSettingsForm(mainState(), uiGlobals());
        // A theme item and a font name that differ from the state, so the test can check that they
        // were not applied.
        f.themeItem = 0;  // would be theme 1
        f.fontName = QStringLiteral("Other");
        f.*c.edit = c.text;
        const auto error = ApplySettingsForm(f, mainState(), uiGlobals(), 96);
        ASSERT_TRUE(error) << c.field;
        EXPECT_EQ(error->kind, SettingsError::NotANumber);
        EXPECT_EQ(error->field, QString::fromLatin1(c.field));
        // The error text contains the caption of the control that failed.
        EXPECT_TRUE(SettingsErrorText(*error).contains(error->caption)) << c.field;
        // Nothing applied, not even what comes before the bad edit.
        EXPECT_EQ(uiGlobals().UiTheme, 6) << c.field;
        EXPECT_EQ(uiGlobals().UiFontName, QStringLiteral("VantorFont")) << c.field;
    }
}

TEST_F(SettingsFormTest, AnEmptiedLanguageIsRefusedAndTheCodeStays) {
    SettingsForm f = FillSettingsForm(mainState(), uiGlobals());
    // Text made only of spaces counts as an empty language and is refused; the valid msgTime of 7
    // is not applied either.
    f.langCode = QStringLiteral("  ");
    f.msgTime = QStringLiteral("7");
    const auto error = ApplySettingsForm(f, mainState(), uiGlobals(), 96);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, SettingsError::EmptyLanguage);
    EXPECT_EQ(uiGlobals().UiLangCode, QStringLiteral("per"));
    EXPECT_EQ(mainState().MsgTime, 3);
}

TEST_F(SettingsFormTest, NoThemeItemGivesThemeZeroAndTheFontIsCapped) {
    SettingsForm f = FillSettingsForm(mainState(), uiGlobals());
    // Filling the form from theme 6 gives item 5.
    EXPECT_EQ(f.themeItem, 5);
    f.themeItem = -1;
    f.fontSize = QStringLiteral("20");
    f.langCode = QStringLiteral("eng");
    ASSERT_FALSE(ApplySettingsForm(f, mainState(), uiGlobals(), 96));
    EXPECT_EQ(uiGlobals().UiTheme, 0);
    // A font size of 20 is stored as 14.
    EXPECT_EQ(uiGlobals().UiFontSize, 14);
    // Switching the language to "eng" turns right-to-left off.
    EXPECT_FALSE(uiGlobals().UiRightToLeft);
}

TEST(FontCharset, ArabicFontsGiveTheArabicItemLatinOnesAnsiOthersKeepIt) {
    // From the test's name: Arabic fonts give item 2, Latin fonts give item 1, and other fonts
    // keep the item passed in, here 2.
    EXPECT_EQ(CharsetItemForFont(0, true, true), 2);
    EXPECT_EQ(CharsetItemForFont(0, false, true), 1);
    EXPECT_EQ(CharsetItemForFont(2, false, false), 2);
    // Tells which controls, by object name, need a restart to take effect.
    EXPECT_TRUE(NeedsRestart("chkDisplayCPU"));
    EXPECT_TRUE(NeedsRestart("rdoStream"));
    EXPECT_FALSE(NeedsRestart("ChkShowHint"));
}

class KioskTest : public ::testing::Test {
protected:
    FakePlatform os;
    vsc::test::ScriptedMessages msgs;
    const QString program = QStringLiteral("/opt/vsc/vsc");
    // Reads the shell value under the Winlogon key from the fake platform's key store.
    QString shell() { return os.GetShellValue(QString::fromLatin1(kWinlogonKey)); }
};

TEST_F(KioskTest, YesWritesTheShellValueAndRestartsTheMachine) {
    EXPECT_EQ(ReadKioskBox(os).checked, false);
    EXPECT_TRUE(ReadKioskBox(os).enabled);
    msgs.answer(kAnswerYes);
    // Answering Yes to 12184 writes the program path as the shell, asks for one reboot, and the
    // box then reads as checked.
    EXPECT_EQ(SwitchKiosk(true, program, os, msgs), KioskOutcome::Restarting);
    EXPECT_EQ(msgs.codes(), QList<int>{12184});
    EXPECT_EQ(shell(), program);
    EXPECT_EQ(os.powerActions, QList<int>{kExitReboot});
    EXPECT_TRUE(ReadKioskBox(os).checked);

    // And back to the desktop.
    msgs.clear();
    os.powerActions.clear();
    msgs.answer(kAnswerYes);
    EXPECT_EQ(SwitchKiosk(false, program, os, msgs), KioskOutcome::Restarting);
    EXPECT_EQ(msgs.codes(), QList<int>{12185});
    // Switching back asks 12185 and writes explorer.exe as the shell again.
    EXPECT_EQ(shell(), QStringLiteral("explorer.exe"));
    EXPECT_EQ(os.powerActions, QList<int>{kExitReboot});
}

TEST_F(KioskTest, NoLeavesTheKeyStoreAndTheMachineAlone) {
    for (const bool checked : {true, false}) {
        msgs.answer(kAnswerNo);
        EXPECT_EQ(SwitchKiosk(checked, program, os, msgs), KioskOutcome::Declined);
    }
    // Declining in either direction writes no key and asks for no power action.
    EXPECT_TRUE(os.registryWrites.isEmpty());
    EXPECT_TRUE(os.powerActions.isEmpty());
    EXPECT_EQ(shell(), QStringLiteral("explorer.exe"));
}

TEST_F(KioskTest, AKeyThatCannotBeWrittenSays12182AndDoesNotRestart) {
    os.keys.removeKey(QString::fromLatin1(KeyStore::kLocalMachine), QString::fromLatin1(kWinlogonKey));
    EXPECT_FALSE(ReadKioskBox(os).enabled);  // unreadable: the box is disabled
    // Every question is answered Yes, so the only thing that can stop the switch is the missing
    // key.
    msgs.answerAll(kAnswerYes);
    EXPECT_EQ(SwitchKiosk(true, program, os, msgs), KioskOutcome::NotWritten);
    // The run ends with 12182 and asks for no reboot.
    EXPECT_TRUE(msgs.codes().endsWith(12182));
    EXPECT_TRUE(os.powerActions.isEmpty());
}

}  // namespace
