// The profile login: submit step and login step, driven without a display.

#include <QCryptographicHash>
#include <QFileInfo>

#include <sys/stat.h>

#include <tuple>

#include "console/profile/passworddialoglogic.h"
#include "console/profile/profilecipher.h"
#include "console/profile/profilelogin.h"
#include "foundation/core/programsettings.h"
#include "foundation/core/savefile.h"
#include "foundation/text/textcodec.h"
#include "tests/console/profile/profiletestsupport.h"
#include "tests/support/childrun.h"

using namespace vsc;
using namespace vsc::console;
using Outcome = ProfileLogin::Outcome;

namespace {

// The main window as the login sees it. The new-profile password goes through the
// password dialog's logic with the password set here (empty: the dialog is left).
class RecordingLoginHost : public LoginHost {
public:
    QStringList calls;
    QString newPassword;
    int terminations = 0;

    int NewProfilePassword() override {
        calls << "NewProfilePassword";
        PasswordDialogLogic dialog;
        dialog.onuser = QString::fromLatin1(kPassModeNewProfile);
        dialog.FormShow(dmvsc().CDSServerInfo);
        if (newPassword.isEmpty()) return kAnswerCancel;
        return dialog.Submit({}, newPassword, newPassword, false) == PasswordDialogLogic::Action::Accept
                   ? kAnswerYes
                   : kAnswerCancel;
    }
    void TerminateProgram() override {
        calls << "TerminateProgram";
        ++terminations;
    }
    void CloseLoginForm() override { calls << "CloseLoginForm"; }
    void ApplyMainSkin() override { calls << "ApplyMainSkin"; }
    void FadeIn() override { calls << "FadeIn"; }
    void LoadPages() override { calls << "LoadPages"; }
    void ShowProfileStatus(const QString& text) override { calls << "ShowProfileStatus " + text; }
    void FitToWorkArea() override { calls << "FitToWorkArea"; }
    void RestartIdleTimer() override { calls << "RestartIdleTimer"; }
    void BtnLoginAllClick() override { calls << "BtnLoginAllClick"; }
    void StartCpuMeter() override { calls << "StartCpuMeter"; }
};

class LoginTest : public test::ProfileFolder {
protected:
    RecordingLoginHost host;
    std::unique_ptr<ProfileLogin> login;

    void SetUp() override {
        test::ProfileFolder::SetUp();
        newLoginForm();
    }
    void TearDown() override {
        login.reset();
        test::ProfileFolder::TearDown();
    }
    void newLoginForm() {
        login = std::make_unique<ProfileLogin>(*store, host, ProgramSettings(mainState().folder).rootPassPhrase());
    }
    void newRun() {
        login.reset();
        startRun();
        host = RecordingLoginHost{};
        msgs.clear();
        newLoginForm();
    }
    // Creates profile user with password through the login, and closes normally.
    void createProfile(const QString& user, const QString& pass) {
        msgs.answer(kAnswerYes);  // 12107: create it
        host.newPassword = pass;
        ASSERT_EQ(login->BtnOkClick(user, "ignored", true), Outcome::Succeeded);
        ASSERT_TRUE(store->SaveUserConfig(mainState().lgnPASS));
        msgs.clear();
    }
};

}  // namespace

TEST_F(LoginTest, NewProfileIsCreatedThroughThePasswordDialogAndOpensAgain) {
    msgs.answer(kAnswerYes);
    host.newPassword = "Str0ng-Passw0rd!";
    EXPECT_EQ(login->BtnOkClick("ali", "typed before", true), Outcome::Succeeded);
    EXPECT_EQ(msgs.codes(), QList<int>({12107}));
    EXPECT_TRUE(mainState().newUSER);
    EXPECT_EQ(mainState().lgnPASS, "Str0ng-Passw0rd!");
    EXPECT_EQ(mainState().lgnUSER, "ali");
    EXPECT_EQ(uiGlobals().UiTheme, 6);  // the defaults
    EXPECT_EQ(host.calls, QStringList({"NewProfilePassword", "CloseLoginForm", "ApplyMainSkin", "FadeIn", "LoadPages",
                                       "ShowProfileStatus Profile : ali", "FitToWorkArea", "RestartIdleTimer"}));
    // Nothing is written before the first normal close.
    EXPECT_TRUE(folderContents().isEmpty());

    // The operator changes settings and servers; the close saves them.
    mainState().AutoLogin = true;
    mainState().ShowUsage = true;
    mainState().IdleTime = 42;
    uiGlobals().UiTheme = 2;
    addServer("192.168.1.20", 9096, "op", "op-pass", true, "gate");
    ASSERT_TRUE(store->SaveUserConfig(mainState().lgnPASS));

    newRun();
    EXPECT_EQ(login->BtnOkClick("ali", "Str0ng-Passw0rd!", true), Outcome::Succeeded);
    EXPECT_FALSE(mainState().newUSER);
    EXPECT_EQ(mainState().IdleTime, 42);
    EXPECT_EQ(uiGlobals().UiTheme, 2);
    EXPECT_EQ(serverRows(), QStringList({"192.168.1.20|9096|op|op-pass|True|gate"}));
    EXPECT_EQ(host.calls.mid(host.calls.size() - 2), QStringList({"BtnLoginAllClick", "StartCpuMeter"}));
    EXPECT_TRUE(msgs.codes().isEmpty());
}

TEST_F(LoginTest, NewProfileLeftOrDeclined) {
    // 12107 No: the form stays for another name; nothing is set.
    msgs.answer(kAnswerNo);
    EXPECT_EQ(login->BtnOkClick("ali", "pw", true), Outcome::StayOpen);
    EXPECT_FALSE(mainState().newUSER);
    EXPECT_TRUE(mainState().lgnUSER.isEmpty());
    EXPECT_EQ(host.terminations, 0);

    // The password dialog left: the program ends.
    msgs.answer(kAnswerYes);
    host.newPassword.clear();
    EXPECT_EQ(login->BtnOkClick("ali", "pw", true), Outcome::Ended);
    EXPECT_EQ(host.terminations, 1);
    EXPECT_TRUE(folderContents().isEmpty());
}

TEST_F(LoginTest, EmptyUserNameEndsTheProgram) {
    EXPECT_EQ(login->BtnOkClick("", "pw", true), Outcome::Ended);
    EXPECT_EQ(host.calls, QStringList({"TerminateProgram"}));
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(LoginTest, WrongPasswordsAreCountedAndTheFourthAttemptEnds) {
    createProfile("ali", "Right-Pass-1");
    newRun();
    const auto files = folderContents();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        EXPECT_EQ(login->BtnOkClick("ali", "wrong", true), Outcome::Failed) << attempt;
        EXPECT_EQ(mainState().pTry, attempt + 1);
    }
    EXPECT_EQ(msgs.codes(), QList<int>({12105, 12105, 12105}));
    EXPECT_EQ(folderContents(), files);
    EXPECT_EQ(host.terminations, 0);

    // The fourth attempt opens nothing, even with the right password. No: the files stay.
    msgs.clear();
    msgs.answer(kAnswerNo);
    EXPECT_EQ(login->BtnOkClick("ali", "Right-Pass-1", true), Outcome::Ended);
    EXPECT_EQ(msgs.codes(), QList<int>({12106}));
    EXPECT_EQ(host.terminations, 1);
    EXPECT_EQ(folderContents(), files);
}

TEST_F(LoginTest, GivingTheProfileUpKeepsTheSettingsOnlyAsOld) {
    createProfile("ali", "Right-Pass-1");
    const QString stem = mainState().logUSRi;
    newRun();
    mainState().pTry = 4;
    msgs.answer(kAnswerYes);
    EXPECT_EQ(login->BtnOkClick("ali", "Right-Pass-1", true), Outcome::Ended);
    EXPECT_FALSE(QFile::exists(stem + ".ini"));
    EXPECT_TRUE(QFile::exists(stem + ".old"));
    for (const char* ext : {".usr", ".pgs", ".pnl", ".tur"}) EXPECT_TRUE(QFile::exists(stem + ext)) << ext;

    // An existing .old is never overwritten.
    QFile old(stem + ".old");
    const QByteArray oldBytes = [&] {
        EXPECT_TRUE(old.open(QIODevice::ReadOnly));
        return old.readAll();
    }();
    old.close();
    newRun();
    msgs.clear();
    msgs.answer(kAnswerYes);  // 12107: the name has no settings file any more
    host.newPassword = "Another-Pass-2";
    ASSERT_EQ(login->BtnOkClick("ali", "", true), Outcome::Succeeded);
    ASSERT_TRUE(store->SaveUserConfig(mainState().lgnPASS));
    newRun();
    mainState().pTry = 4;
    msgs.answer(kAnswerYes);
    EXPECT_EQ(login->BtnOkClick("ali", "x", true), Outcome::Ended);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), oldBytes);
}

TEST_F(LoginTest, ASettingsFileThatIsALinkNeitherCallsARightPasswordWrongNorIsGivenUp) {
    createProfile("ali", "Right-Pass-1");
    const QString stem = mainState().logUSRi;
    QTemporaryDir outside;
    const QString target = outside.filePath("settings");
    ASSERT_TRUE(QFile::rename(stem + ".ini", target));
    ASSERT_TRUE(QFile::link(target, stem + ".ini"));

    // The server list shows the password right: the profile opens (its settings file is
    // told at the login's report, not as a wrong password).
    newRun();
    EXPECT_EQ(login->BtnOkClick("ali", "Right-Pass-1", true), Outcome::Succeeded);
    EXPECT_TRUE(msgs.codes().isEmpty());

    // Giving the profile up copies and removes only its own regular settings file.
    newRun();
    mainState().pTry = 4;
    msgs.answer(kAnswerYes);
    EXPECT_EQ(login->BtnOkClick("ali", "x", true), Outcome::Ended);
    EXPECT_TRUE(QFileInfo(stem + ".ini").isSymLink());
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_FALSE(QFile::exists(stem + ".old"));
}

TEST_F(LoginTest, TheCounterIsPerRunAndANewNameAsksFirst) {
    createProfile("ali", "Right-Pass-1");
    createProfile("reza", "Right-Pass-2");
    newRun();
    EXPECT_EQ(login->BtnOkClick("ali", "bad", true), Outcome::Failed);
    EXPECT_EQ(login->BtnOkClick("ali", "bad", true), Outcome::Failed);
    EXPECT_EQ(login->BtnOkClick("reza", "bad", true), Outcome::Failed);
    msgs.clear();
    // The fourth attempt names a profile that does not exist: 12107 first, then 12106.
    msgs.answer(kAnswerYes);
    msgs.answer(kAnswerNo);
    EXPECT_EQ(login->BtnOkClick("sara", "x", true), Outcome::Ended);
    EXPECT_EQ(msgs.codes(), QList<int>({12107, 12106}));
}

TEST_F(LoginTest, RootOpensWithTheMasterPassPhraseFromTheProgramSettings) {
    {
        ProgramSettings settings(mainState().folder);
        settings.setValue(ProgramSettings::kRootPassPhrase, "Master-Phrase");
        settings.sync();
    }
    newLoginForm();
    // A wrong phrase is refused and not counted.
    EXPECT_EQ(login->BtnOkClick("root", "@QuillHarbinger", true), Outcome::RootRefused);
    EXPECT_EQ(msgs.codes(), QList<int>({12173}));
    EXPECT_EQ(mainState().pTry, 1);

    // An attempt with another name first does not change root's stem.
    msgs.answer(kAnswerNo);
    EXPECT_EQ(login->BtnOkClick("ali", "pw", true), Outcome::StayOpen);
    mainState().logUSRi = "/elsewhere/__abc";
    EXPECT_EQ(login->BtnOkClick("root", "Master-Phrase", false), Outcome::Succeeded);
    EXPECT_EQ(mainState().logUSRi, mainState().folder.root());
    EXPECT_EQ(mainState().lgnUSER, "root");
    // Nothing read, no defaults: the start values stay.
    EXPECT_EQ(uiGlobals().UiTheme, 0);
    EXPECT_EQ(mainState().IdleTime, 0);
    EXPECT_EQ(uiGlobals().UiFontName, "VantorFont");
    EXPECT_EQ(uiGlobals().UiFontSize, 8);
    EXPECT_TRUE(host.calls.contains("ShowProfileStatus Profile : root"));
}

TEST_F(LoginTest, ANewPersianNameIsRefusedButAnExistingPersianProfileStillOpens) {
    // Two Persian names of one length share one stem: a new one is refused, with why.
    EXPECT_EQ(login->BtnOkClick(QStringLiteral("علی"), "pw", true), Outcome::NameRefused);
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].form, test::ScriptedMessages::Shown::TextDialog);
    EXPECT_EQ(msgs.shown[0].extra, ProfileNameRefusedText());
    EXPECT_TRUE(ProfileNameRefusedText().contains(QStringLiteral("حروف لاتین")));
    EXPECT_FALSE(mainState().newUSER);
    EXPECT_TRUE(mainState().lgnUSER.isEmpty());
    EXPECT_EQ(host.terminations, 0);
    EXPECT_EQ(mainState().pTry, 1);
    EXPECT_TRUE(folderContents().isEmpty());

    // A profile made before the rule, Persian name and password, opens as before.
    nameProfile(QStringLiteral("رضا"), QStringLiteral("رمز-عبور"));
    mainState().IdleTime = 33;
    ASSERT_TRUE(store->SaveUserConfig(mainState().lgnPASS));
    newRun();
    EXPECT_EQ(login->BtnOkClick(QStringLiteral("رضا"), QStringLiteral("رمز-عبور"), true), Outcome::Succeeded);
    EXPECT_EQ(mainState().IdleTime, 33);
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(LoginTest, ALongRememberedNameOpensItsOwnProfileAtTheNextStart) {
    const QString name = QStringLiteral("night-shift-operator-building-two");
    createProfile(name, "Night-Shift-2024!");
    newRun();
    const QString prefilled = RememberedUserName(mainState().folder);
    EXPECT_EQ(prefilled, name);
    EXPECT_EQ(login->BtnOkClick(prefilled, "Night-Shift-2024!", true), Outcome::Succeeded);
    EXPECT_TRUE(msgs.shown.isEmpty());  // no "create it?"
    EXPECT_EQ(mainState().lgnUSER, name);
}

TEST_F(LoginTest, OnlyEnterRunsTheLoginStep) {
    nameProfile("ali", "pw");
    EXPECT_EQ(login->EditPassKeyPress(QChar(u'a')), Outcome::StayOpen);
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_TRUE(msgs.shown.isEmpty());
}

namespace {

// The states a settings or server-list file can be in at the login.
enum class FileState {
    Absent,        // A: no such file
    Good,          // G: as saved under the password typed
    OtherKey,      // W: whole, but saved under another password
    ZeroFilled,    // Z: its bytes all zeros, at its own length
    NoPermission,  // N: mode 000 (only its owner is kept out; root is not)
    Link,          // L: a link to a copy of it elsewhere
    Folder,        // F: a folder in its place
    PastBound,     // B: longer than a profile file may be
};
constexpr FileState kFileStates[] = {FileState::Absent,       FileState::Good, FileState::OtherKey,
                                     FileState::ZeroFilled,   FileState::NoPermission,
                                     FileState::Link,         FileState::Folder, FileState::PastBound};

// How the operator hears of a file once the profile opens.
enum class Told { Nothing, DamagedKeptAside, UnreadLeftAsIs };
Told toldOf(FileState state) {
    switch (state) {
        case FileState::Absent:
        case FileState::Good: return Told::Nothing;
        case FileState::OtherKey:
        case FileState::ZeroFilled:
        case FileState::PastBound: return Told::DamagedKeptAside;
        default: return Told::UnreadLeftAsIs;
    }
}

// What lstat() says of a path, and a digest of what it reads to (a file past the bound
// of a profile file is sparse zeros: its size tells it).
struct Snapshot {
    mode_t mode = 0;
    qint64 size = -1;
    QString linkTarget;
    QByteArray digest;
    bool operator==(const Snapshot&) const = default;
};
Snapshot snapshotOf(const QString& path) {
    Snapshot e;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return e;
    e.mode = st.st_mode;
    e.size = st.st_size;
    e.linkTarget = QFileInfo(path).symLinkTarget();
    QFile f(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (e.size <= kProfileFileMaxBytes && f.open(QIODevice::ReadOnly) && hash.addData(&f)) e.digest = hash.result();
    return e;
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Why the console could not read a profile file (as it tells the operator).
QString readProfileFileReason(const QString& path) { return ReadRegularFile(path, kProfileFileMaxBytes).reason(); }

// The files kept aside from path (its name + ".damaged-" + date).
QStringList asideOf(const QString& path) {
    const QFileInfo info(path);
    return QDir(info.path()).entryList({info.fileName() + ".damaged-*"}, QDir::Files | QDir::Hidden);
}

}  // namespace

TEST_F(LoginTest, APasswordIsWrongOnlyWhenAFileThatCanTellSaysSo) {
    // Rows: the settings file; columns: the server list, in the order of kFileStates
    // (A G W Z N L F B). 'o' opens with the saved settings, 'd' opens with the defaults,
    // 'x' is a wrong password (12105, counted), 'n' offers to create the profile, 'p':
    // no file can check the password and each is damaged or absent, so the operator is
    // told and chooses it (leaving that choice first changes nothing), and the profile
    // opens with the defaults; 'u': no file can check it and one that could not be read
    // stays in place under the profile's own password, so whatever is typed the profile
    // does not open (told, nothing written, nothing counted).
    const char* const kOutcomes[] = {
        "nnnnnnnn",  // A
        "oooooooo",  // G: the settings file shows the password right
        "xdxxxxxx",  // W: only a server list that shows it right opens the profile
        "pdxpuuup",  // Z: tells nothing; only a whole server list tells
        "udxuuuuu",  // N
        "udxuuuuu",  // L
        "udxuuuuu",  // F
        "pdxpuuup",  // B
    };
    constexpr const char* kPass = "Right-Pass1";
    // What the operator chooses where no file can check the password.
    constexpr const char* kChosen = "Chosen-Pass2";
    const QString folder = dir.path();
    const QString outside = QDir(folder).filePath("outside");

    // The console runs as the folder's owner, who is kept out of a file of mode 000.
    test::GiveTree(folder, test::kOtherUser);
    const int child = test::RunInChild(
        [&] {
            // One combination; a fatal failure ends only its own.
            const auto check = [&](int i, int u) {
                const FileState iniState = kFileStates[i], usrState = kFileStates[u];
                const char outcome = kOutcomes[i][u];
                SCOPED_TRACE(QStringLiteral(".ini %1, .usr %2, outcome %3")
                                 .arg("AGWZNLFB"[i])
                                 .arg("AGWZNLFB"[u])
                                 .arg(outcome)
                                 .toStdString());
                // A saved profile "ali" with its own settings and two servers.
                for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                                  QDir::NoDotAndDotDot)) {
                    const QString p = QDir(folder).filePath(name);
                    if (QFileInfo(p).isDir() && !QFileInfo(p).isSymLink())
                        QDir(p).removeRecursively();
                    else
                        QFile::remove(p);
                }
                ASSERT_TRUE(QDir().mkdir(outside));
                newRun();
                nameProfile("ali", kPass);
                store->ApplyProfileDefaults();
                mainState().MsgTime = 7;
                addServer("10.0.0.1", 9096, "op", "secret", false, "one");
                addServer("10.0.0.2", 9096, "op", "secret", false, "two");
                ASSERT_TRUE(store->SaveUserConfig(kPass));
                const QString stem = mainState().logUSRi;
                newRun();

                const auto put = [&](const QString& path, FileState state) {
                    const QByteArray saved = bytesOf(path);
                    QFile f(path);
                    switch (state) {
                        case FileState::Absent: ASSERT_TRUE(QFile::remove(path)); break;
                        case FileState::Good: break;
                        case FileState::OtherKey:
                            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                            f.write(EncryptProfileBytes(*DecryptProfileBytes(saved, Md5HexLower(kPass)),
                                                        Md5HexLower("Other-Pass1")));
                            break;
                        case FileState::ZeroFilled:
                            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                            f.write(QByteArray(saved.size(), '\0'));
                            break;
                        case FileState::NoPermission: ASSERT_TRUE(QFile::setPermissions(path, {})); break;
                        case FileState::Link: {
                            const QString copy = QDir(outside).filePath(QFileInfo(path).fileName());
                            ASSERT_TRUE(QFile::rename(path, copy));
                            ASSERT_TRUE(QFile::link(copy, path));
                            break;
                        }
                        case FileState::Folder:
                            ASSERT_TRUE(QFile::remove(path));
                            ASSERT_TRUE(QDir().mkdir(path));
                            break;
                        case FileState::PastBound:
                            ASSERT_TRUE(QFile::resize(path, kProfileFileMaxBytes + 1));
                            break;
                    }
                };
                const QString ini = stem + ".ini", usr = stem + ".usr";
                put(ini, iniState);
                put(usr, usrState);
                const Snapshot iniBefore = snapshotOf(ini), usrBefore = snapshotOf(usr);
                // A login that does not open the profile: nothing counted, read, written
                // or kept aside.
                const auto nothingDone = [&] {
                    EXPECT_EQ(mainState().pTry, 1);
                    EXPECT_TRUE(store->takeLoadReport().isEmpty());
                    EXPECT_EQ(snapshotOf(ini), iniBefore);
                    EXPECT_EQ(snapshotOf(usr), usrBefore);
                    EXPECT_TRUE(asideOf(ini).isEmpty());
                    EXPECT_TRUE(asideOf(usr).isEmpty());
                    EXPECT_EQ(mainState().MsgTime, 0);  // nothing loaded
                };

                if (outcome == 'p') {
                    // Told which files cannot check it; leaving the choice of a password
                    // writes nothing, counts nothing and keeps the login open.
                    host.newPassword.clear();
                    EXPECT_EQ(login->BtnOkClick("ali", "a-typo", true), Outcome::PasswordNotChosen);
                    ASSERT_EQ(msgs.shown.size(), 1);
                    EXPECT_EQ(msgs.shown[0].form, test::ScriptedMessages::Shown::TextDialog);
                    const QString told = msgs.shown[0].extra;
                    for (const QString& path : {ini, usr})
                        EXPECT_TRUE(told.contains(IsolatedPath(path))) << told.toStdString();
                    EXPECT_TRUE(told.contains(QStringLiteral("تنظیمات پیش فرض"))) << told.toStdString();
                    EXPECT_EQ(host.calls, QStringList({"NewProfilePassword"}));
                    nothingDone();
                    msgs.clear();
                    host.calls.clear();
                    host.newPassword = kChosen;
                }
                if (outcome == 'u') {
                    // Neither a typo nor the profile's own password opens it, and neither
                    // is counted: the file that could not be read is named with why.
                    host.newPassword = kChosen;
                    for (const char* typed : {"a-typo", kPass}) {
                        SCOPED_TRACE(typed);
                        EXPECT_EQ(login->BtnOkClick("ali", typed, true), Outcome::FileUnread);
                        ASSERT_EQ(msgs.shown.size(), 1);
                        EXPECT_EQ(msgs.shown[0].form, test::ScriptedMessages::Shown::TextDialog);
                        const QString told = msgs.shown[0].extra;
                        for (const auto& [path, state] : {std::pair{ini, iniState}, std::pair{usr, usrState}}) {
                            EXPECT_TRUE(told.contains(IsolatedPath(path))) << told.toStdString();
                            if (toldOf(state) == Told::UnreadLeftAsIs)
                                EXPECT_TRUE(told.contains(readProfileFileReason(path))) << told.toStdString();
                        }
                        EXPECT_TRUE(told.contains(QStringLiteral("باز نمی شود"))) << told.toStdString();
                        EXPECT_TRUE(host.calls.isEmpty()) << host.calls.join(' ').toStdString();
                        nothingDone();
                        msgs.clear();
                    }
                    return;
                }
                if (outcome == 'n') msgs.answer(kAnswerNo);
                // Where the password cannot be checked, a typo is never taken for it.
                const Outcome result = login->BtnOkClick("ali", outcome == 'p' ? "a-typo" : kPass, true);
                const QStringList report = store->takeLoadReport();
                if (outcome == 'n' || outcome == 'x') {
                    EXPECT_EQ(result, outcome == 'n' ? Outcome::StayOpen : Outcome::Failed);
                    EXPECT_EQ(msgs.codes(), QList<int>({outcome == 'n' ? 12107 : 12105}));
                    EXPECT_EQ(mainState().pTry, outcome == 'n' ? 1 : 2);
                    EXPECT_TRUE(report.isEmpty()) << report.join('\n').toStdString();
                    EXPECT_EQ(snapshotOf(ini), iniBefore);
                    EXPECT_EQ(snapshotOf(usr), usrBefore);
                    EXPECT_TRUE(asideOf(ini).isEmpty());
                    EXPECT_TRUE(asideOf(usr).isEmpty());
                    return;
                }

                ASSERT_EQ(result, Outcome::Succeeded);
                if (outcome == 'p') {
                    EXPECT_EQ(msgs.codes(), QList<int>({0}));  // the notice, as above
                    EXPECT_EQ(host.calls.value(0), "NewProfilePassword");
                    EXPECT_EQ(mainState().lgnPASS, kChosen);
                } else {
                    EXPECT_TRUE(msgs.codes().isEmpty());
                    EXPECT_FALSE(host.calls.contains("NewProfilePassword"));
                }
                EXPECT_EQ(mainState().pTry, 1);
                EXPECT_EQ(mainState().MsgTime, outcome == 'o' ? 7 : 3);
                EXPECT_EQ(dm->CDSSvList.recordCount(), usrState == FileState::Good ? 2 : 0);

                // Each file that does not open is told by name, in the order .ini, .usr.
                QStringList told;
                QStringList leftAsIs;
                for (const auto& [path, state, before] :
                     {std::tuple{ini, iniState, iniBefore}, std::tuple{usr, usrState, usrBefore}}) {
                    const Told how = toldOf(state);
                    if (how == Told::Nothing) {
                        EXPECT_TRUE(asideOf(path).isEmpty()) << path.toStdString();
                        continue;
                    }
                    told << path;
                    const QString line = report.value(told.size() - 1);
                    EXPECT_TRUE(line.contains(IsolatedPath(path))) << line.toStdString();
                    if (how == Told::DamagedKeptAside) {
                        EXPECT_TRUE(line.contains(QStringLiteral("آسیب دیده است"))) << line.toStdString();
                        EXPECT_FALSE(QFileInfo::exists(path));
                        const QStringList aside = asideOf(path);
                        ASSERT_EQ(aside.size(), 1) << path.toStdString();
                        EXPECT_EQ(snapshotOf(QDir(folder).filePath(aside[0])).digest, before.digest);
                    } else {
                        EXPECT_TRUE(line.contains(QStringLiteral("همان گونه که هست می ماند")))
                            << line.toStdString();
                        EXPECT_EQ(snapshotOf(path), before);
                        EXPECT_TRUE(asideOf(path).isEmpty());
                        leftAsIs << path;
                    }
                }
                EXPECT_EQ(report.size(), told.size()) << report.join('\n').toStdString();

                // The close writes every other file and names those left as they are.
                EXPECT_EQ(store->SaveUserConfig(mainState().lgnPASS), leftAsIs.isEmpty());
                const QStringList failures = store->saveFailures();
                ASSERT_EQ(failures.size(), leftAsIs.size()) << failures.join('\n').toStdString();
                for (int f = 0; f < leftAsIs.size(); ++f) {
                    EXPECT_TRUE(failures[f].contains(IsolatedPath(leftAsIs[f])));
                    EXPECT_EQ(snapshotOf(leftAsIs[f]), leftAsIs[f] == ini ? iniBefore : usrBefore);
                }
            };
            for (int i = 0; i < 8; ++i)
                for (int u = 0; u < 8; ++u) check(i, u);
        },
        {.uid = test::kOtherUser, .timeoutMs = 300000});
    EXPECT_EQ(child, 0);
}

TEST(SecretsEqual, ComparesWholeTexts) {
    EXPECT_TRUE(SecretsEqual("@QuillHarbinger", "@QuillHarbinger"));
    EXPECT_FALSE(SecretsEqual("@QuillHarbinger", "@quillharbinger"));
    EXPECT_FALSE(SecretsEqual("@QuillHarbinger", "@QuillHarbinger "));
    EXPECT_FALSE(SecretsEqual("", "x"));
}
