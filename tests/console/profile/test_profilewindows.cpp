// The login, password and backup windows on the offscreen platform.

#include <QApplication>
#include <QTest>

#include "console/profile/profilecipher.h"
#include "console/ui/tform_copy.h"
#include "console/ui/tform_lgin.h"
#include "console/ui/tform_pass.h"
#include "foundation/text/textcodec.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/lists.h"
#include "tests/console/profile/profiletestsupport.h"
#include "tests/support/testsupport.h"

using namespace vsc;
using namespace vsc::console;

namespace {

// A LoginHost fake that records the calls it gets; NewProfilePassword runs the real password
// dialog in new-profile mode and types newPassword into both edits.
class WindowLoginHost : public LoginHost {
public:
    QStringList calls;
    QString newPassword;
    int NewProfilePassword() override {
        calls << "NewProfilePassword";
        // The real dialog, answered from the keyboard once it is up.
        TForm_Pass dialog;
        dialog.onuser = QString::fromLatin1(kPassModeNewProfile);
        // A zero-delay timer runs once exec() has started its event loop, so the keys reach the
        // shown modal dialog; it must be queued first because exec() blocks.
        QTimer::singleShot(0, &dialog, [&] {
            QTest::keyClicks(dialog.EditP1, newPassword);
            QTest::keyClicks(dialog.EditP2, newPassword);
            QTest::keyClick(dialog.EditP2, Qt::Key_Return);
        });
        // The dialog's result code goes back to the login logic as the answer.
        return dialog.exec();
    }
    void TerminateProgram() override { calls << "TerminateProgram"; }
    void CloseLoginForm() override { calls << "CloseLoginForm"; }
    void ApplyMainSkin() override {}
    void FadeIn() override {}
    void LoadPages() override {}
    void ShowProfileStatus(const QString&) override {}
    void FitToWorkArea() override {}
    void RestartIdleTimer() override {}
    void BtnLoginAllClick() override {}
    void StartCpuMeter() override {}
};

// Saves a PNG of the widget under the given name into the artifacts folder.
void saveShot(QWidget* w, const QString& name) { w->grab().save(test::artifactsDir() + "/" + name + ".png"); }

using ProfileWindows = test::ProfileFolder;

}  // namespace

TEST_F(ProfileWindows, LoginWindowPrefillsLowersAndSubmits) {
    nameProfile("operator", "x", true);
    // The last-login line lets the form fill in the name and check remember.
    ASSERT_TRUE(store->writeLastLoginLine());
    WindowLoginHost host;
    TForm_Lgin form(*store, host, "@QuillHarbinger");
    EXPECT_EQ(uiGlobals().UiFontSize, 8);
    form.show();
    EXPECT_EQ(form.EditUser->text(), "operator");
    EXPECT_TRUE(form.ChkRemember->isChecked());
    EXPECT_EQ(form.EditPass->echoMode(), QLineEdit::Password);
    // Neither the close button nor the OK button shows on the login form.
    EXPECT_FALSE(form.closeButton()->isVisible());
    EXPECT_FALSE(form.BtnOk->isVisible());
    saveShot(&form, "login");

    // Typed capitals arrive in lower case; the password keeps its case.
    form.EditUser->clear();
    QTest::keyClicks(form.EditUser, "NewUser");
    // The user edit lowers typed capitals as they arrive.
    EXPECT_EQ(form.EditUser->text(), "newuser");
    QTest::keyClick(form.EditUser, Qt::Key_Return);
    QTest::keyClicks(form.EditPass, "Typed");
    EXPECT_EQ(form.EditPass->text(), "Typed");

    // Enter in the password edit: the name has no profile, 12107 Yes, the password
    // dialog, success.
    msgs.answer(kAnswerYes);
    // The fake dialog types this password, long and mixed enough to be accepted.
    host.newPassword = "Long-Enough-Passw0rd";
    QTest::keyClick(form.EditPass, Qt::Key_Return);
    EXPECT_EQ(msgs.codes(), QList<int>({12107}));
    // The host closes the login form only after the password dialog succeeds; the user is the
    // lowered name.
    EXPECT_EQ(host.calls, QStringList({"NewProfilePassword", "CloseLoginForm"}));
    EXPECT_EQ(mainState().lgnUSER, "newuser");
    EXPECT_EQ(mainState().lgnPASS, "Long-Enough-Passw0rd");
}

TEST_F(ProfileWindows, LoginWindowKeys) {
    WindowLoginHost host;
    TForm_Lgin form(*store, host, "@QuillHarbinger");
    form.show();
    // Alt+Space in the password edit fills in "administrator" as the user.
    QTest::keyClick(form.EditPass, Qt::Key_Space, Qt::AltModifier);
    EXPECT_EQ(form.EditUser->text(), "administrator");

    // "root" with a wrong phrase: both edits emptied, the user edit focused.
    form.EditUser->setText("root");
    form.EditPass->setText("guess");
    // With "root" and a wrong phrase the click is refused, and the host gets no call.
    EXPECT_EQ(form.BtnOkClick(), ProfileLogin::Outcome::RootRefused);
    EXPECT_TRUE(form.EditUser->text().isEmpty());
    EXPECT_TRUE(form.EditPass->text().isEmpty());
    EXPECT_TRUE(host.calls.isEmpty());

    // Ctrl+Q asks the host to end the program.
    QTest::keyClick(form.EditUser, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(host.calls, QStringList({"TerminateProgram"}));
    form.show();
    // Esc in the password edit makes one more host call.
    QTest::keyClick(form.EditPass, Qt::Key_Escape);
    EXPECT_EQ(host.calls.size(), 2);
}

TEST_F(ProfileWindows, PasswordDialogModesShapeTheWindow) {
    {
        TForm_Pass d;
        d.onuser = kPassModeNewProfile;
        d.show();
        // show() consumes the mode: onuser is empty afterwards.
        EXPECT_TRUE(d.onuser.isEmpty());
        EXPECT_FALSE(d.EditCPass->isVisible());
        EXPECT_TRUE(d.EditP1->isVisible());
        EXPECT_EQ(d.EditP1->echoMode(), QLineEdit::Password);
        // The strength marks follow the typed password.
        QTest::keyClicks(d.EditP1, "abc");
        EXPECT_TRUE(d.flg_r->isVisible());
        EXPECT_EQ(d.AdvProgress1->value(), 0);
        d.EditP1->setText("Very-Long-And-Strong-Passw0rd!");
        EXPECT_TRUE(d.flg_g->isVisible());
        EXPECT_FALSE(d.flg_r->isVisible());
        EXPECT_GE(d.AdvProgress1->value(), 8);
        saveShot(&d, "password-new");
        // Showing the passwords disables the repeat.
        d.ChkPassShow->setChecked(true);
        EXPECT_FALSE(d.EditP2->isEnabled());
        EXPECT_EQ(d.EditP1->echoMode(), QLineEdit::Normal);
        d.ChkPassShow->setChecked(false);
        EXPECT_TRUE(d.EditP2->isEnabled());
    }
    {
        TForm_Pass d;
        d.onuser = kPassModeIdle;
        d.setTitle(QStringLiteral("ورود رمز پروفایل"));
        d.EditCPass->setText("@CoralDusk");
        d.show();
        // In idle mode only the current-password edit shows; the button moves up to EditP1's row,
        // and the height is kIdleHeight scaled by the screen factor.
        EXPECT_FALSE(d.EditP1->isVisible());
        EXPECT_FALSE(d.AdvProgress1->isVisible());
        EXPECT_EQ(d.BtnPass->y(), d.EditP1->y());
        EXPECT_EQ(d.height(), qRound(TForm_Pass::kIdleHeight * ui::SecondaryWindow::screenScale()));
        EXPECT_EQ(d.EditCPass->echoMode(), QLineEdit::Password);
        saveShot(&d, "password-idle");
        d.BtnPassClick();
        // The click answers yes and leaves the typed password in the edit.
        EXPECT_EQ(d.result(), kAnswerYes);
        EXPECT_EQ(d.EditCPass->text(), "@CoralDusk");
    }
}

TEST_F(ProfileWindows, PasswordDialogServerRulesAndPin) {
    ClientDataSet& t = dm->CDSServerInfo;
    t.append();
    t.fieldByName("srvr_ip").setValue("10.0.0.1");
    t.fieldByName("cmpx_numb").setValue(true);
    t.fieldByName("cmpx_case").setValue(true);
    t.fieldByName("cmpx_minl").setValue(8);
    t.post();
    QStringList sent;
    // Password changes go to this capture instead of a server; the empty sender set at the end
    // restores the default.
    setUserPassChangeSender([&](const QString& ip, const QString& user, const QString& cur, const QString& pw) {
        sent << ip << user << cur << pw;
    });

    TForm_Pass d;
    d.onuser = "operator";
    d.sIP = "10.0.0.1";
    d.pin = true;
    d.show();
    const double f = ui::SecondaryWindow::screenScale();
    // The height grows by one rule line for each of the 3 rules, plus the bottom room, all scaled.
    EXPECT_EQ(d.height(),
              qRound((TForm_Pass::kDesignHeight + 3 * TForm_Pass::kRuleLineHeight + TForm_Pass::kRulesBottomRoom) * f));
    QStringList shown;
    for (ui::Label* line : d.ruleLines)
        if (line->isVisible()) shown << line->objectName();
    // The visible rule lines, in order: length, case, number.
    EXPECT_EQ(shown, QStringList({"TxtPassLen", "cmpx_case", "cmpx_numb"}));
    EXPECT_FALSE(d.EditCPass->isVisible());
    saveShot(&d, "password-server");

    // With a PIN login neither the close button nor Esc leaves.
    d.closeButton()->click();
    QTest::keyClick(d.EditP1, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());

    // An all-lower-case password breaks the case rule: message 12111, the edit is cleared, and the
    // dialog stays open.
    QTest::keyClicks(d.EditP1, "lowercase1");
    QTest::keyClicks(d.EditP2, "lowercase1");
    QTest::keyClick(d.EditP2, Qt::Key_Return);
    EXPECT_EQ(msgs.codes(), QList<int>({12111}));
    EXPECT_TRUE(d.EditP1->text().isEmpty());
    EXPECT_TRUE(d.isVisible());

    d.EditP1->setText("Mixed-Case-1");
    d.EditP2->setText("Mixed-Case-1");
    // A password that meets the rules closes the dialog with a result other than yes. The sender
    // gets the IP, the user, an empty current password and the new password.
    d.BtnPassClick();
    EXPECT_FALSE(d.isVisible());
    EXPECT_NE(d.result(), kAnswerYes);
    EXPECT_EQ(sent, QStringList({"10.0.0.1", "operator", "", "Mixed-Case-1"}));
    setUserPassChangeSender({});
}

TEST_F(ProfileWindows, BackupWindowListsAndCopies) {
    nameProfile("ali", "pw");
    store->ApplyProfileDefaults();
    ASSERT_TRUE(store->SaveUserConfig("pw"));
    QTemporaryDir target;
    TForm_Copy form(mainState().logUSRi, dir.path(), store.get());
    // This replaces the file dialog and gives a path inside the temporary target.
    form.pickSaveTarget = [&] { return QDir(target.path()).filePath("profile"); };
    form.show();
    // The list shows the profile's five files.
    EXPECT_EQ(form.FileListBoxCopy->count(), 5);
    EXPECT_TRUE(form.BtnSave->isEnabled());
    saveShot(&form, "profile-backup");
    form.BtnSave->click();
    // Message 12195 follows the copy, and the target holds the five files.
    EXPECT_EQ(msgs.codes(), QList<int>({12195}));
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files).size(), 5);

    // Restore picks a folder without the profile: nothing happens.
    QTemporaryDir empty;
    // Restoring from a folder without the profile shows no message and disables Save.
    form.pickRestoreFile = [&] { return QDir(empty.path()).filePath("x.ini"); };
    form.BtnLoad->click();
    EXPECT_EQ(msgs.codes().size(), 1);
    EXPECT_FALSE(form.BtnSave->isEnabled());
}
