#pragma once
// The logic of the password dialog TForm_Pass: its modes, the strength meter, the
// server's password rules and the submit step.
//
// The caller sets onuser (the mode), and for a server user sIP and pin:
//   "!#new#!"   the password of a new profile (acts as the profile mode once shown)
//   "!#idle#!"  the idle unlock: the typed text is left for the caller to compare
//   empty       a change of the profile password
//   other       the name of a server user whose password is changed on server sIP

#include <QString>
#include <QStringList>

#include <functional>

namespace vsc {
class ClientDataSet;
}

namespace vsc::console {

inline constexpr char kPassModeNewProfile[] = "!#new#!";
inline constexpr char kPassModeIdle[] = "!#idle#!";

enum class PassMode { NewProfile, Profile, IdleUnlock, ServerUser };

// The server's password rules (fields cmpx_* of CDSServerInfo).
struct PasswordRules {
    bool cmpx_latn = false;  // non-Latin characters allowed
    bool cmpx_sufx = false;  // must not end with a digit
    bool cmpx_alfa = false;  // a Latin letter
    bool cmpx_case = false;  // both letter cases
    bool cmpx_numb = false;  // a digit
    bool cmpx_sign = false;  // a sign
    int cmpx_minl = 0;       // minimum length

    // The rules of the table's current row; none when the table has no row.
    static PasswordRules FromCurrentRow(const ClientDataSet& servers);
    // The rules of server ip's row; none when the table has no such row.
    static PasswordRules FromServer(ClientDataSet& servers, const QString& ip);
};

// One of the 23 signs the sign rule asks for.
bool IsPasswordSign(QChar c);
// The rule check of a new password against the rules shown: true when it passes.
// The non-Latin test (every character in the 8-bit code page) applies when
// cmpx_latn is off.
bool PasswordFollowsRules(const QString& password, const PasswordRules& rules);

// The strength meter.
struct PasswordStrength {
    enum Mark { Red, Yellow, Green };
    double seconds = 0;   // PasswordCrackSeconds at 1,000,000 guesses per second
    qint64 whole = 0;     // rounded half to even (valid unless overflow)
    bool overflow = false;  // too large for a 64-bit whole number (infinity included)
    int score = 0;        // digits of the whole number minus 1; 20 on overflow
    Mark mark = Red;      // score 0-3 red, 4-7 yellow, 8 and more green
};
PasswordStrength StrengthFromSeconds(double seconds);
PasswordStrength MeasurePassword(const QString& password);

// The server's password change request: server, user, current and new password.
// The session installs it; without it the server mode sends nothing.
using UserPassChangeSender =
    std::function<void(const QString& sIP, const QString& user, const QString& current, const QString& password)>;
void setUserPassChangeSender(UserPassChangeSender sender);

class PasswordDialogLogic {
public:
    // Set by the caller before the show.
    QString onuser;
    QString sIP;
    bool pin = false;

    // The rule lines a rules view shows, in their order on the form, with their texts.
    struct RuleLine {
        QString name;  // "TxtPassLen", "cmpx_latn", ...
        QString text;
    };

    // The show: fixes the mode (a new profile's onuser is emptied) and what is shown.
    // The rules come from CDSServerInfo: the server's row, or the current row in the
    // profile mode.
    void FormShow(ClientDataSet& servers);

    PassMode mode() const { return m_mode; }
    bool cpassVisible() const { return m_cpassVisible; }
    bool cpassReadOnly() const { return m_mode == PassMode::NewProfile; }
    bool newPasswordVisible() const { return m_mode != PassMode::IdleUnlock; }  // EditP1, EditP2, AdvProgress
    bool rulesView() const { return m_mode == PassMode::Profile || m_mode == PassMode::ServerUser; }
    const PasswordRules& rules() const { return m_rules; }
    const QList<RuleLine>& ruleLines() const { return m_lines; }
    // Which edit has the focus after the show: "EditCPass" or "EditP1".
    QString firstFocus() const;

    // The close button and Esc.
    bool closeButtonCloses() const { return !pin; }
    bool escCloses() const { return rulesView() && !pin; }

    enum class Action {
        None,             // nothing happens
        Accept,           // close with modal result 6
        Close,            // close without result 6 (server request sent)
        ClearRepeat,      // empty and focus EditP2
        ClearCurrent,     // empty and focus EditCPass
        ClearNew,         // focus EditP1, empty it unless the passwords are shown
    };
    // The submit step. passShown: the "show" box is checked (EditP2 disabled).
    Action Submit(const QString& cpass, const QString& p1, const QString& p2, bool passShown);

private:
    PassMode m_mode = PassMode::Profile;
    bool m_cpassVisible = false;
    PasswordRules m_rules;
    QList<RuleLine> m_lines;
};

}  // namespace vsc::console
