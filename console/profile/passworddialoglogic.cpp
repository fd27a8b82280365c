/*
 * Drives the password dialog. FormShow picks the mode from onuser and loads the server's rules and
 * rule lines. Submit then checks the typed passwords for that mode: profile modes store the new
 * password in shared state, and the server-user mode checks it and hands it to the installed
 * sender. The strength meter turns estimated crack seconds into a digit-count score. FormShow must
 * run before Submit, which reads the mode and rules it stored.
 */
#include "console/profile/passworddialoglogic.h"

#include <cmath>

#include "console/profile/profilelogin.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/clientdataset.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"

namespace vsc::console {

namespace {

constexpr int kMsgRuleBroken = 12111;
constexpr int kMsgWeakPassword = 12113;
constexpr int kMsgTooShort = 12146;
constexpr int kMsgDisconnect = 12213;
constexpr int kMsgWrongPassword = 12105;
constexpr int kGuessesPerSecond = 1000000;

// One process-wide sender held in a function-local static; it starts empty, and Submit sends
// nothing while it stays empty.
UserPassChangeSender& sender() {
    static UserPassChangeSender s;
    return s;
}

// Reads the seven cmpx_* fields from whatever row the dataset is on, so callers position it first.
PasswordRules rulesOf(const ClientDataSet& t) {
    PasswordRules r;
    r.cmpx_latn = t.fieldByName(QStringLiteral("cmpx_latn")).asBoolean();
    r.cmpx_sufx = t.fieldByName(QStringLiteral("cmpx_sufx")).asBoolean();
    r.cmpx_alfa = t.fieldByName(QStringLiteral("cmpx_alfa")).asBoolean();
    r.cmpx_case = t.fieldByName(QStringLiteral("cmpx_case")).asBoolean();
    r.cmpx_numb = t.fieldByName(QStringLiteral("cmpx_numb")).asBoolean();
    r.cmpx_sign = t.fieldByName(QStringLiteral("cmpx_sign")).asBoolean();
    r.cmpx_minl = t.fieldByName(QStringLiteral("cmpx_minl")).asInteger();
    return r;
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isAsciiLower(QChar c) { return c >= u'a' && c <= u'z'; }
bool isAsciiUpper(QChar c) { return c >= u'A' && c <= u'Z'; }

template <class Pred>
bool any(const QString& text, Pred pred) {
    for (const QChar c : text)
        if (pred(c)) return true;
    return false;
}

}  // namespace

PasswordRules PasswordRules::FromCurrentRow(const ClientDataSet& servers) {
    // An empty table yields all-off rules with minimum length 0, so no rule lines are shown and
    // every non-empty password passes the checks.
    if (servers.isEmpty()) return {};
    return rulesOf(servers);
}

PasswordRules PasswordRules::FromServer(ClientDataSet& servers, const QString& ip) {
    if (!servers.findKey({ip})) return {};
    return rulesOf(servers);
}

bool IsPasswordSign(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x21 && u <= 0x26) || (u >= 0x28 && u <= 0x2B) || u == 0x2D || u == 0x2F || u == 0x3A ||
           u == 0x3B || u == 0x3D || u == 0x3F || u == 0x40 || u == 0x5C || (u >= 0x5E && u <= 0x60) ||
           u == 0x7C || u == 0x7E;
}

// Fails on the first enabled rule that is broken; cmpx_minl is not tested here, because Submit
// checks it before this call.
bool PasswordFollowsRules(const QString& password, const PasswordRules& rules) {
    if (!rules.cmpx_latn && codepage::narrow(password) != password) return false;
    // An empty password passes the suffix rule; "abc1" fails it and "1abc" passes.
    if (rules.cmpx_sufx && !password.isEmpty() && isAsciiDigit(password.back())) return false;
    if (rules.cmpx_alfa && !any(password, [](QChar c) { return isAsciiLower(c) || isAsciiUpper(c); })) return false;
    if (rules.cmpx_case && !(any(password, isAsciiLower) && any(password, isAsciiUpper))) return false;
    if (rules.cmpx_numb && !any(password, isAsciiDigit)) return false;
    if (rules.cmpx_sign && !any(password, IsPasswordSign)) return false;
    return true;
}

PasswordStrength StrengthFromSeconds(double seconds) {
    PasswordStrength s;
    s.seconds = seconds;
    const double rounded = std::nearbyint(seconds);  // the default mode: halves to even
    // NaN, infinities and values that round outside the qint64 range are marked overflow with
    // score 20, which lands in Green.
    if (!std::isfinite(rounded) || rounded >= 9223372036854775808.0 || rounded < -9223372036854775808.0) {
        s.overflow = true;
        s.score = 20;
    } else {
        s.whole = static_cast<qint64>(rounded);
        // The score is the decimal digit count of the magnitude minus one: 12345.6 seconds rounds
        // to 12346, which has five digits, so the score is 4 and the mark Yellow; anything under
        // 0.5 seconds rounds to 0, giving score 0 and Red.
        s.score = static_cast<int>(QString::number(s.whole < 0 ? -s.whole : s.whole).size()) - 1;
    }
    s.mark = s.score <= 3 ? PasswordStrength::Red : s.score <= 7 ? PasswordStrength::Yellow : PasswordStrength::Green;
    return s;
}

PasswordStrength MeasurePassword(const QString& password) {
    return StrengthFromSeconds(PasswordCrackSeconds(password, kGuessesPerSecond));
}

void setUserPassChangeSender(UserPassChangeSender s) { sender() = std::move(s); }

void PasswordDialogLogic::FormShow(ClientDataSet& servers) {
    // Clears earlier lines and rules first, so the idle and new-profile modes show none and a
    // repeated show starts fresh.
    m_lines.clear();
    m_rules = {};
    if (onuser == QLatin1String(kPassModeNewProfile)) {
        // With onuser emptied, a later FormShow on the same object treats it as a profile password
        // change.
        onuser.clear();
        m_mode = PassMode::NewProfile;
        m_cpassVisible = false;
        return;
    }
    if (onuser == QLatin1String(kPassModeIdle)) {
        m_mode = PassMode::IdleUnlock;
        m_cpassVisible = true;
        return;
    }
    if (onuser.isEmpty()) {
        m_mode = PassMode::Profile;
        m_rules = PasswordRules::FromCurrentRow(servers);
    } else {
        m_mode = PassMode::ServerUser;
        m_rules = PasswordRules::FromServer(servers, sIP);
    }
    // A pin session hides the current-password edit, so firstFocus picks EditP1, and Submit
    // neither asks for nor sends the current password.
    m_cpassVisible = !pin;
    if (m_rules.cmpx_minl > 0)
        m_lines.append({QStringLiteral("TxtPassLen"), QString::number(m_rules.cmpx_minl) + QStringLiteral(": حداقل طول رمز")});
    if (m_rules.cmpx_latn) m_lines.append({QStringLiteral("cmpx_latn"), QStringLiteral("حروف غیر لاتین مجاز است")});
    if (m_rules.cmpx_sufx) m_lines.append({QStringLiteral("cmpx_sufx"), QStringLiteral("با اعداد شروع شود")});
    if (m_rules.cmpx_alfa) m_lines.append({QStringLiteral("cmpx_alfa"), QStringLiteral("حاوی حروف لاتین باشد")});
    if (m_rules.cmpx_case)
        m_lines.append({QStringLiteral("cmpx_case"), QStringLiteral("هم حروف بزرگ و هم کوچک بکار رود")});
    if (m_rules.cmpx_numb) m_lines.append({QStringLiteral("cmpx_numb"), QStringLiteral("حاوی اعداد باشد")});
    if (m_rules.cmpx_sign) m_lines.append({QStringLiteral("cmpx_sign"), QStringLiteral("حاوی نماد و علائم باشد")});
}

QString PasswordDialogLogic::firstFocus() const {
    return m_cpassVisible ? QStringLiteral("EditCPass") : QStringLiteral("EditP1");
}

PasswordDialogLogic::Action PasswordDialogLogic::Submit(const QString& cpass, const QString& p1, const QString& p2,
                                                        bool passShown) {
    // The idle unlock only needs some typed text; comparing it is left to the caller.
    if (m_mode == PassMode::IdleUnlock) return cpass.isEmpty() ? Action::None : Action::Accept;
    if (p1.isEmpty()) return Action::None;
    // With the passwords shown the repeat edit is disabled, so the match check is skipped.
    if (!passShown && p2 != p1) return Action::ClearRepeat;

    if (m_mode == PassMode::Profile || m_mode == PassMode::NewProfile) {
        // A change of an open profile's password demands the current one.
        if (m_mode == PassMode::Profile && !pin && !SecretsEqual(cpass, mainState().lgnPASS)) {
            messages().dbPrsDlg(kMsgWrongPassword);
            return Action::ClearCurrent;
        }
        if (!IsProfileText(p1)) {
            messages().PrsDlg(ProfilePasswordRefusedText(), 1, 1);
            return Action::ClearNew;
        }
        // A Red mark (score 3 or less) asks the operator; any answer but kAnswerYes keeps the
        // dialog open and stores nothing.
        if (MeasurePassword(p1).mark == PasswordStrength::Red && messages().dbPrsDlg(kMsgWeakPassword) != kAnswerYes)
            return Action::None;
        mainState().lgnPASS = p1;
        return Action::Accept;
    }

    // Server user.
    if (p1.size() < m_rules.cmpx_minl) {
        // Length counts UTF-16 code units; with no rules the minimum is 0 and always passes.
        messages().dbPrsDlg(kMsgTooShort, QString::number(m_rules.cmpx_minl));
        return Action::None;
    }
    // The rule lines shown are exactly the rules that are on.
    if (!PasswordFollowsRules(p1, m_rules)) {
        messages().dbPrsDlg(kMsgRuleBroken);
        return Action::ClearNew;
    }
    // Without an installed sender nothing is sent, yet the disconnect message still shows and the
    // dialog closes.
    if (sender()) sender()(sIP, onuser, pin ? QString() : cpass, p1);
    messages().dbPrsDlg(kMsgDisconnect);
    return Action::Close;
}

}  // namespace vsc::console
