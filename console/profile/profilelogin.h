#pragma once
// The profile login: the login form's submit step and the main window's login step.
//
// The form asks for a profile name and password. "root" is the built-in profile,
// opened with the master pass phrase (program settings) and reading no files; a
// name without a settings file may be created (its password comes from the password
// dialog); any other name loads its profile. Three wrong passwords are allowed in a
// run: the fourth attempt offers to give the profile up and ends the program. A
// profile none of whose files can check a password gets its password chosen in the
// password dialog, as a new profile does, when those files are damaged, too short or
// missing; when one of them could not be read, it does not open until it can be.
// Every way out of the login other than a success ends the program at once,
// without saving.

#include <QString>

namespace vsc::console {

class ProfileStore;

// What the login needs of the main window and the program.
class LoginHost {
public:
    virtual ~LoginHost() = default;

    // Opens the password dialog modally in its new-profile mode; answers its modal
    // result (6 when the new password is in lgnPASS). Also where the password of a
    // profile whose files cannot check it is chosen.
    virtual int NewProfilePassword() = 0;
    // Ends the program at once: no close sequence, nothing saved.
    virtual void TerminateProgram() = 0;

    // The steps of a success, called in this order.
    virtual void CloseLoginForm() = 0;
    // ApplyThemeColors with UiTheme, ApplyFormSkin of the main window, the title
    // label's colour from the tool panel's focused caption.
    virtual void ApplyMainSkin() = 0;
    // Fades the main window in (alpha 5, 10, ... 255, 10 ms apart), then opaque.
    virtual void FadeIn() = 0;
    virtual void LoadPages() = 0;
    // Status panel 1.
    virtual void ShowProfileStatus(const QString& text) = 0;
    virtual void FitToWorkArea() = 0;
    virtual void RestartIdleTimer() = 0;
    // The connect-all action (only when the profile connects automatically).
    virtual void BtnLoginAllClick() = 0;
    // Starts the CPU and memory meter TimerMemCpu (only when the profile shows it).
    virtual void StartCpuMeter() = 0;
};

class ProfileLogin {
public:
    enum class Outcome {
        Ended,        // the program was terminated
        RootRefused,  // "root" with a wrong pass phrase: empty both edits, focus the user edit
        NameRefused,  // a new profile's name with characters above 127: said; the form stays
        StayOpen,     // creation declined: the form stays for another name
        Failed,       // wrong password: counted, the form stays
        PasswordNotChosen,  // no file could check the password and the operator left the
                            // choice of one: nothing written, the form stays
        FileUnread,   // no file could check the password and one could not be read: said,
                      // nothing written or counted, the form stays
        Succeeded,    // the profile is open and the login form closed
    };

    // The login form's creation: interface font and size for the form, newUSER off.
    ProfileLogin(ProfileStore& store, LoginHost& host, const QString& rootPassPhrase);

    // The submit step (Enter in the password edit).
    Outcome BtnOkClick(const QString& user, const QString& pass, bool remember);
    // The main window's login step; acts only on Enter (#13).
    Outcome EditPassKeyPress(QChar key);

private:
    Outcome succeed();
    Outcome end();

    ProfileStore& m_store;
    LoginHost& m_host;
    QString m_rootPassPhrase;
};

// Gives a profile up after too many wrong passwords: its settings file is copied to
// ".old" (an existing ".old" stays as it is) and removed. A settings file that is not
// the profile's own regular file, or cannot be read or copied, is left as it is.
void GiveProfileUp(const QString& stem);

// New profile names and profile passwords take only the characters 0 to 127 (Latin
// letters, digits, signs and the space). The file names and the key of a profile hash
// every other character as "?": two Persian names of one length would share one
// profile's files, and any Persian password would open every profile whose password
// has as many Persian letters. Existing profiles keep opening as they are.
bool IsProfileText(const QString& text);
// What the operator is told when a new name or a new password is refused.
QString ProfileNameRefusedText();
QString ProfilePasswordRefusedText();

// Compares two secrets in constant time (their digests, so the length leaks nothing).
bool SecretsEqual(const QString& a, const QString& b);

}  // namespace vsc::console
