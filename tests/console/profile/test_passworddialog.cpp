// The password dialog's logic: modes, strength meter, server rules and the submit.

#include <cmath>
#include <iomanip>
#include <limits>

#include "console/profile/passworddialoglogic.h"
#include "console/profile/profilelogin.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "tests/support/scriptedmessages.h"

#include <gtest/gtest.h>

using namespace vsc;
using namespace vsc::console;
using Action = PasswordDialogLogic::Action;

namespace {

struct StrengthCase {
    double seconds;
    int score;
    PasswordStrength::Mark mark;
};

// Google Test finds this PrintTo by argument-dependent lookup and uses it to name each parameter
// in failure output. The precision of 10 keeps rows apart: at the default 6 significant digits,
// 99999999 would print as 1e+08, the same as the 100000000 row.
void PrintTo(const StrengthCase& c, std::ostream* os) { *os << std::setprecision(10) << c.seconds << "s"; }

// Parameterised over StrengthCase; each instance runs CountsTheDigitsOfTheRoundedEstimate with one
// row of the table below.
class StrengthScore : public ::testing::TestWithParam<StrengthCase> {};

// Gives each test a fresh data module whose CDSServerInfo table holds the server rules. It also
// provides scripted messages that record codes and supply the next answer, and captures every
// password change request in sent.
class PasswordDialog : public ::testing::Test {
protected:
    Tdmvsc dm;
    test::ScriptedMessages msgs;
    // Holds one captured request, with its fields in the order the sender callback receives them.
    struct Sent {
        QString ip, user, current, password;
    };
    QList<Sent> sent;

    // Resetting shared state first means mainState().lgnPASS starts empty, which several checks
    // below rely on when they expect it to stay empty.
    void SetUp() override {
        resetSharedState();
        // Replaces the real sender, so Submit in server mode only appends to sent.
        setUserPassChangeSender([this](const QString& ip, const QString& user, const QString& cur, const QString& pw) {
            sent.append({ip, user, cur, pw});
        });
    }
    void TearDown() override {
        // The lambda captures this, so the sender is cleared before the fixture dies and later
        // code cannot call into a dead object.
        setUserPassChangeSender({});
        resetSharedState();
    }
    // Appends and posts one CDSServerInfo row. Each named rule field is set to true, and cmpx_minl
    // holds the minimum length that shows up as the TxtPassLen rule line.
    void addServer(const QString& ip, std::initializer_list<const char*> rules, int minl) {
        ClientDataSet& t = dm.CDSServerInfo;
        t.append();
        t.fieldByName("srvr_ip").setValue(ip);
        for (const char* r : rules) t.fieldByName(r).setValue(true);
        t.fieldByName("cmpx_minl").setValue(minl);
        t.post();
    }
    // Returns the logic after FormShow has read the server rules. onuser picks the mode as the
    // tests use it: kPassModeNewProfile gives NewProfile, an empty string gives Profile,
    // kPassModeIdle gives IdleUnlock, and a user name with an IP gives ServerUser.
    PasswordDialogLogic shown(const QString& onuser, const QString& ip = {}, bool pin = false) {
        PasswordDialogLogic d;
        d.onuser = onuser;
        d.sIP = ip;
        d.pin = pin;
        d.FormShow(dm.CDSServerInfo);
        return d;
    }
};

}  // namespace

// The score is the number of digits of the rounded estimate minus one, and estimates that round
// below 10 score 0. For example, 9999.4 rounds to 9999 (four digits), giving a score of 3.
TEST_P(StrengthScore, CountsTheDigitsOfTheRoundedEstimate) {
    const PasswordStrength s = StrengthFromSeconds(GetParam().seconds);
    EXPECT_EQ(s.score, GetParam().score);
    EXPECT_EQ(s.mark, GetParam().mark);
}

// The marks run as follows: below 10000 is Red, 10000 up to 99999999 is Yellow, and 1e8 or more is
// Green. Estimates of 1e19 and above, infinity included, score 20 rather than 19.
INSTANTIATE_TEST_SUITE_P(
    Table, StrengthScore,
    ::testing::Values(StrengthCase{0.008788, 0, PasswordStrength::Red}, StrengthCase{0.5, 0, PasswordStrength::Red},
                      StrengthCase{9.5, 1, PasswordStrength::Red},  // rounds to 10 (half to even)
                      StrengthCase{8.5, 0, PasswordStrength::Red},  // rounds to 8
                      StrengthCase{9999.4, 3, PasswordStrength::Red},
                      StrengthCase{10000, 4, PasswordStrength::Yellow},
                      StrengthCase{99999999, 7, PasswordStrength::Yellow},
                      StrengthCase{100000000, 8, PasswordStrength::Green},
                      StrengthCase{9.2e18, 18, PasswordStrength::Green},
                      StrengthCase{1e19, 20, PasswordStrength::Green},
                      StrengthCase{std::numeric_limits<double>::infinity(), 20, PasswordStrength::Green}));

// The 83-character password sets the overflow flag and gets the top score of 20.
TEST(PasswordStrengthOf, ThreeLowerCaseLettersAndAVeryLongPassword) {
    EXPECT_EQ(MeasurePassword("abc").score, 0);
    EXPECT_EQ(MeasurePassword("abc").mark, PasswordStrength::Red);
    const PasswordStrength longOne = MeasurePassword(QString(80, 'a') + "B1!");
    EXPECT_TRUE(longOne.overflow);
    EXPECT_EQ(longOne.score, 20);
    EXPECT_EQ(longOne.mark, PasswordStrength::Green);
}

TEST(PasswordRulesCheck, EachShownRuleRefusesInOrder) {
    PasswordRules none;
    none.cmpx_latn = true;  // non-Latin allowed: nothing is checked
    EXPECT_TRUE(PasswordFollowsRules(QStringLiteral("汉字"), none));

    PasswordRules latin;  // non-Latin not allowed: the 8-bit code page must hold it
    EXPECT_TRUE(PasswordFollowsRules(QStringLiteral("رمز-abc"), latin));
    EXPECT_FALSE(PasswordFollowsRules(QStringLiteral("汉字abc"), latin));

    // Each row switches on exactly one rule. Under sufx, a trailing digit is refused ("abc1") and
    // a leading one passes. Under sign, space, comma, period, brackets and the quote are not
    // signs, but tilde and backslash are.
    const struct {
        const char* rule;
        const char* pass;
        bool ok;
    } cases[] = {
        {"sufx", "abc1", false}, {"sufx", "1abc", true},  {"alfa", "1234!", false}, {"alfa", "12a", true},
        {"case", "abc", false},  {"case", "ABC", false},  {"case", "aBc", true},    {"numb", "abc", false},
        {"numb", "ab3", true},   {"sign", "ab c,.<>[]{}'", false}, {"sign", "ab~", true}, {"sign", "a\\b", true},
    };
    // cmpx_latn stays true so the non-Latin check is skipped, which leaves only the rule under
    // test to decide each row.
    for (const auto& c : cases) {
        PasswordRules r;
        r.cmpx_latn = true;
        const QString rule = c.rule;
        r.cmpx_sufx = rule == "sufx";
        r.cmpx_alfa = rule == "alfa";
        r.cmpx_case = rule == "case";
        r.cmpx_numb = rule == "numb";
        r.cmpx_sign = rule == "sign";
        EXPECT_EQ(PasswordFollowsRules(c.pass, r), c.ok) << c.rule << " " << c.pass;
    }

    // Scans printable ASCII from 0x20 to 0x7E and keeps the characters IsPasswordSign accepts, so
    // the expected string lists every sign in code order.
    QString signs;
    for (char16_t u = 0x20; u < 0x7F; ++u)
        if (IsPasswordSign(QChar(u))) signs.append(QChar(u));
    EXPECT_EQ(signs, "!\"#$%&()*+-/:;=?@\\^_`|~");
    EXPECT_EQ(signs.size(), 23);
}

TEST_F(PasswordDialog, NewProfileModeHasNoCurrentPasswordAndNoRules) {
    addServer("10.0.0.1", {"cmpx_numb"}, 8);
    PasswordDialogLogic d = shown(kPassModeNewProfile);
    EXPECT_EQ(d.mode(), PassMode::NewProfile);
    EXPECT_TRUE(d.onuser.isEmpty());
    EXPECT_FALSE(d.cpassVisible());
    EXPECT_TRUE(d.cpassReadOnly());
    EXPECT_FALSE(d.rulesView());
    EXPECT_TRUE(d.ruleLines().isEmpty());
    EXPECT_EQ(d.firstFocus(), "EditP1");
    EXPECT_FALSE(d.escCloses());

    // A weak password asks 12113; No keeps the dialog.
    msgs.answer(kAnswerNo);
    // With the No answer, the dialog stays open and lgnPASS is unchanged. The same entry answered
    // Yes is accepted and stored as lgnPASS.
    EXPECT_EQ(d.Submit({}, "abc", "abc", false), Action::None);
    EXPECT_EQ(msgs.codes(), QList<int>({12113}));
    EXPECT_TRUE(mainState().lgnPASS.isEmpty());
    msgs.answer(kAnswerYes);
    EXPECT_EQ(d.Submit({}, "abc", "abc", false), Action::Accept);
    EXPECT_EQ(mainState().lgnPASS, "abc");
}

TEST_F(PasswordDialog, RepeatAndEmptyEntries) {
    PasswordDialogLogic d = shown(kPassModeNewProfile);
    // An empty entry returns None without any message. A repeat that differs returns ClearRepeat,
    // which empties only the repeat box.
    EXPECT_EQ(d.Submit({}, "", "", false), Action::None);
    EXPECT_EQ(d.Submit({}, "Good-Pass-123", "Good-Pass-12", false), Action::ClearRepeat);
    // With the passwords shown the repeat is disabled and not compared.
    EXPECT_EQ(d.Submit({}, "Good-Pass-123", "anything", true), Action::Accept);
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(PasswordDialog, ProfileModeDemandsTheCurrentPassword) {
    mainState().lgnPASS = "Old-Pass-1";
    addServer("10.0.0.1", {"cmpx_numb", "cmpx_sign"}, 12);
    // An empty onuser selects Profile mode. Here the current password is asked for first and Esc
    // may close the dialog.
    PasswordDialogLogic d = shown(QString());
    EXPECT_EQ(d.mode(), PassMode::Profile);
    EXPECT_TRUE(d.cpassVisible());
    EXPECT_TRUE(d.escCloses());
    EXPECT_EQ(d.firstFocus(), "EditCPass");
    // The current server row's rules are shown ...
    ASSERT_EQ(d.ruleLines().size(), 3);
    EXPECT_EQ(d.ruleLines()[0].name, "TxtPassLen");
    EXPECT_EQ(d.ruleLines()[0].text, QStringLiteral("12: حداقل طول رمز"));
    EXPECT_EQ(d.ruleLines()[1].name, "cmpx_numb");
    EXPECT_EQ(d.ruleLines()[2].name, "cmpx_sign");

    // A wrong current password returns ClearCurrent with message 12105 and leaves the stored
    // password as it was.
    EXPECT_EQ(d.Submit("not it", "New-Pass-2024", "New-Pass-2024", false), Action::ClearCurrent);
    EXPECT_EQ(msgs.codes(), QList<int>({12105}));
    EXPECT_EQ(mainState().lgnPASS, "Old-Pass-1");
    // ... but not enforced on the profile password.
    EXPECT_EQ(d.Submit("Old-Pass-1", "NewPassOnlyLetters", "NewPassOnlyLetters", false), Action::Accept);
    EXPECT_EQ(mainState().lgnPASS, "NewPassOnlyLetters");
    // Changing the profile password sends nothing to any server.
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(PasswordDialog, ProfilePasswordsTakeOnlyCharactersUpTo127) {
    // The profile's key hashes every character above 127 as "?": such a password is
    // refused when a profile is created and when its password is changed.
    const struct {
        const char* password;
        bool accepted;
    } cases[] = {
        {"رمز-Pass-2024", false},      // Persian letters
        {"Pass-۲۰۲۴-word", false},     // Persian digits
        {"Passé-Word-2024", false},    // a Latin letter above 127
        {"Pass word~2024!", true},     // the space and the last sign, 126
    };
    // Runs every case in both new-profile mode and profile mode. lgnPASS and the messages are
    // reset on each pass, because an accepted case overwrites the password.
    for (const char* mode : {kPassModeNewProfile, ""}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(mode) + " " + c.password);
            mainState().lgnPASS = "Old-Pass-1";
            msgs.clear();
            PasswordDialogLogic d = shown(QString::fromLatin1(mode));
            const QString p = QString::fromUtf8(c.password);
            if (c.accepted) {
                EXPECT_EQ(d.Submit("Old-Pass-1", p, p, false), Action::Accept);
                EXPECT_EQ(mainState().lgnPASS, p);
                EXPECT_TRUE(msgs.shown.isEmpty());
            } else {
                // A refused password returns ClearNew and shows exactly one text dialog that
                // carries the refusal line.
                EXPECT_EQ(d.Submit("Old-Pass-1", p, p, false), Action::ClearNew);
                EXPECT_EQ(mainState().lgnPASS, "Old-Pass-1");
                ASSERT_EQ(msgs.shown.size(), 1);
                EXPECT_EQ(msgs.shown[0].form, test::ScriptedMessages::Shown::TextDialog);
                EXPECT_EQ(msgs.shown[0].extra, ProfilePasswordRefusedText());
            }
        }
    }
    // The line says which characters are taken and why.
    EXPECT_TRUE(ProfilePasswordRefusedText().contains(QStringLiteral("حروف لاتین")));
    EXPECT_TRUE(ProfilePasswordRefusedText().contains(QStringLiteral("زیرا")));
}

TEST_F(PasswordDialog, IdleUnlockLeavesTheComparisonToTheCaller) {
    PasswordDialogLogic d = shown(kPassModeIdle);
    EXPECT_EQ(d.mode(), PassMode::IdleUnlock);
    EXPECT_TRUE(d.cpassVisible());
    EXPECT_FALSE(d.newPasswordVisible());
    EXPECT_FALSE(d.escCloses());
    // An empty current password returns None. Any non-empty one is accepted without being compared
    // with lgnPASS, and nothing is stored.
    EXPECT_EQ(d.Submit("", "", "", false), Action::None);
    EXPECT_EQ(d.Submit("@CoralDusk", "", "", false), Action::Accept);
    EXPECT_TRUE(mainState().lgnPASS.isEmpty());
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(PasswordDialog, ServerModeChecksTheServerRulesAndSendsTheRequest) {
    addServer("10.0.0.1", {"cmpx_sufx", "cmpx_case"}, 6);
    addServer("10.0.0.2", {}, 0);
    dm.CDSServerInfo.findKey({"10.0.0.2"});  // another row is current
    PasswordDialogLogic d = shown("operator", "10.0.0.1");
    EXPECT_EQ(d.mode(), PassMode::ServerUser);
    EXPECT_EQ(d.ruleLines().size(), 3);

    // "aB1" is shorter than the minimum of 6, so message 12146 is shown with the minimum as its
    // extra text and the dialog stays open.
    EXPECT_EQ(d.Submit("cur", "aB1", "aB1", false), Action::None);
    EXPECT_EQ(msgs.dialogs().last().code, 12146);
    EXPECT_EQ(msgs.dialogs().last().extra, "6");
    EXPECT_EQ(d.Submit("cur", "abcdefg", "abcdefg", false), Action::ClearNew);  // one case only
    EXPECT_EQ(d.Submit("cur", "abcDEF1", "abcDEF1", false), Action::ClearNew);  // ends with a digit
    EXPECT_EQ(msgs.codes().mid(1), QList<int>({12111, 12111}));
    // Non-Latin is not allowed (its rule line is hidden).
    EXPECT_EQ(d.Submit("cur", QStringLiteral("1abcDEF汉"), QStringLiteral("1abcDEF汉"), false), Action::ClearNew);
    EXPECT_TRUE(sent.isEmpty());

    msgs.clear();
    // A password that passes every rule closes the dialog with message 12213 and sends exactly one
    // request carrying the current password. The profile password is left empty.
    EXPECT_EQ(d.Submit("cur", "1abcDEF", "1abcDEF", false), Action::Close);
    EXPECT_EQ(msgs.codes(), QList<int>({12213}));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].ip, "10.0.0.1");
    EXPECT_EQ(sent[0].user, "operator");
    EXPECT_EQ(sent[0].current, "cur");
    EXPECT_EQ(sent[0].password, "1abcDEF");
    EXPECT_TRUE(mainState().lgnPASS.isEmpty());
}

TEST_F(PasswordDialog, ServerModeAfterAPinLoginCannotBeLeftAndSendsNoCurrentPassword) {
    addServer("10.0.0.1", {}, 0);
    // After a PIN login, the current password is hidden and neither the close button nor Esc
    // leaves the dialog.
    PasswordDialogLogic d = shown("operator", "10.0.0.1", true);
    EXPECT_FALSE(d.cpassVisible());
    EXPECT_FALSE(d.closeButtonCloses());
    EXPECT_FALSE(d.escCloses());
    EXPECT_EQ(d.firstFocus(), "EditP1");
    // Whatever was typed as the current password, the request carries an empty one.
    EXPECT_EQ(d.Submit("left over", "Fresh-Pass", "Fresh-Pass", false), Action::Close);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].current.isEmpty());
}
