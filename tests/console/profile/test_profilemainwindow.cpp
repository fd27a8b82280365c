// The profile inside the main window: the login window of the first show, a new
// profile through the password dialog, the success steps, the save at close, and the
// next run opening the profile again.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDirIterator>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include "console/profile/profilecipher.h"
#include "console/profile/profilestore.h"
#include "console/ui/profilepart.h"
#include "console/ui/tform_lgin.h"
#include "console/ui/tform_pass.h"
#include "foundation/core/savefile.h"
#include "foundation/text/textcodec.h"
#include "foundation/ui/edits.h"
#include "tests/console/mainwindowfixture.h"
#include "tests/support/childrun.h"
#include "tests/support/testsupport.h"

using namespace vsc;
using namespace vsc::console;

namespace {

// Records the login's steps that other parts carry out.
class LoginStepsPart : public MainWindowPart {
public:
    explicit LoginStepsPart(QStringList* calls) : m_calls(calls) {}
    void applyThemeColors(TForm_Main&, int theme) override { *m_calls << "applyThemeColors " + QString::number(theme); }
    void loadPages(TForm_Main&) override { *m_calls << "loadPages"; }
    void restartIdleTimer(TForm_Main&) override { *m_calls << "restartIdleTimer"; }
    void connectAll(TForm_Main&) override { *m_calls << "connectAll"; }
    void startCpuMeter(TForm_Main&) override { *m_calls << "startCpuMeter"; }

private:
    QStringList* m_calls;
};

class ProfileInMainWindow : public ::testing::Test {
protected:
    std::unique_ptr<test::MainWindowRun> run = std::make_unique<test::MainWindowRun>();
    QStringList steps;

    TForm_Main& start() {
        run->data = std::make_unique<Tdmvsc>();
        MainWindowOptions options;
        options.folder = run->folder;
        options.programFile = run->programFile;
        options.splash = false;
        options.showPlainMessage = [](const QString&) {};
        options.parts.push_back(std::make_unique<LoginStepsPart>(&steps));
        run->main = std::make_unique<TForm_Main>(std::move(options));
        run->main->show();
        return *run->main;
    }

    // A new run of the program on the same folder.
    void restart() {
        auto next = std::make_unique<test::MainWindowRun>();
        next->folder = run->folder;
        run->main.reset();
        run->data.reset();
        keep.push_back(std::move(run));  // its folder lives on
        run = std::move(next);
        resetSharedState();
        steps.clear();
    }

    TForm_Lgin* login() { return qobject_cast<TForm_Lgin*>(run->main->Form_Lgin.data()); }

    // A profile "sara" with one server, created, closed (saved) and opened again in a
    // new run; the profile's files as the close left them.
    QMap<QString, QByteArray> createdProfileOpenedAgain();
    // Every file of the profile "sara" with its bytes.
    QMap<QString, QByteArray> profileFiles() const {
        QMap<QString, QByteArray> out;
        const QString stem = ProfileFileStem(run->folder, "sara");
        for (const char* ext : {".ini", ".usr", ".pgs", ".pnl", ".tur"}) {
            QFile f(stem + ext);
            if (f.open(QIODevice::ReadOnly)) out.insert(ext, f.readAll());
        }
        return out;
    }

    std::vector<std::unique_ptr<test::MainWindowRun>> keep;
};

// Answers the next modal password dialog with a password.
void answerPasswordDialog(const QString& password) {
    QTimer::singleShot(0, [password] {
        auto* d = qobject_cast<TForm_Pass*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->EditP1->setText(password);
        d->EditP2->setText(password);
        d->BtnPassClick();
    });
}

// Leaves the next modal password dialog by its close button.
void leavePasswordDialog() {
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TForm_Pass*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        auto* close = d->findChild<QAbstractButton*>("BtnClose");
        ASSERT_NE(close, nullptr);
        close->click();
    });
}

}  // namespace

TEST_F(ProfileInMainWindow, NewProfileOpensClosesAndOpensAgain) {
    run->seedDatabase();
    TForm_Main& main = start();
    ASSERT_NE(login(), nullptr);
    EXPECT_TRUE(login()->isVisible());
    EXPECT_EQ(main.windowOpacity(), 0.0);

    run->messages.answer(kAnswerYes);  // 12107: create it
    answerPasswordDialog("Quite-Long-Passw0rd");
    login()->EditUser->setText("sara");
    login()->EditPass->setText("whatever");
    EXPECT_EQ(login()->BtnOkClick(), ProfileLogin::Outcome::Succeeded);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(login(), nullptr);  // released
    EXPECT_EQ(main.windowOpacity(), 1.0);
    EXPECT_EQ(main.statusPanel(1), "Profile : sara");
    EXPECT_EQ(main.statusPanel(2), "JPEG");
    EXPECT_EQ(steps, QStringList({"applyThemeColors 6", "loadPages", "restartIdleTimer"}));
    EXPECT_EQ(mainState().lgnPASS, "Quite-Long-Passw0rd");

    // The operator's settings; the normal close saves them.
    mainState().AutoLogin = true;
    mainState().ShowUsage = true;
    mainState().zFactor = 17;
    ClientDataSet& servers = run->data->CDSSvList;
    servers.append();
    servers.fieldByName("sv_adrs").setValue("10.1.1.1");
    servers.fieldByName("sv_user").setValue("op");
    servers.fieldByName("sv_pass").setValue("op-secret");
    servers.post();
    run->messages.answer(kAnswerYes);  // 12101
    main.BtnCloseClick();
    const QString stem = ProfileFileStem(run->folder, "sara");
    ASSERT_TRUE(QFile::exists(stem + ".ini"));
    ASSERT_TRUE(QFile::exists(stem + ".usr"));

    restart();
    TForm_Main& again = start();
    ASSERT_NE(login(), nullptr);
    EXPECT_EQ(login()->EditUser->text(), "sara");  // remembered
    login()->EditPass->setText("Quite-Long-Passw0rd");
    EXPECT_EQ(login()->BtnOkClick(), ProfileLogin::Outcome::Succeeded);
    EXPECT_EQ(mainState().zFactor, 17);
    EXPECT_TRUE(run->data->CDSSvList.findKey({"10.1.1.1"}));
    EXPECT_EQ(run->data->CDSSvList.fieldByName("sv_pass").asString(), "op-secret");
    EXPECT_EQ(steps, QStringList({"applyThemeColors 6", "loadPages", "restartIdleTimer", "connectAll",
                                  "startCpuMeter"}));
    EXPECT_EQ(again.windowOpacity(), 1.0);
}

TEST_F(ProfileInMainWindow, EverythingALoginAndSaveRunWritesIsTheOwnersAlone) {
    const mode_t savedMask = ::umask(022);  // a desktop session's usual mask
    const auto entries = [&] {
        QStringList out;
        QDirIterator it(run->folder.root(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) out << it.next();
        return out;
    };
    const QStringList before = entries();  // the fixture's certificates and players
    run->seedDatabase();
    TForm_Main& main = start();
    run->messages.answer(kAnswerYes);  // 12107: create it
    answerPasswordDialog("Quite-Long-Passw0rd");
    login()->EditUser->setText("sara");
    login()->EditPass->setText("whatever");
    ASSERT_EQ(login()->BtnOkClick(), ProfileLogin::Outcome::Succeeded);
    mainState().ListBoxMsgLog << QString::fromUtf8("پایان اتصال");
    run->messages.answer(kAnswerYes);  // 12101
    main.BtnCloseClick();
    ::umask(savedMask);

    const QString stem = ProfileFileStem(run->folder, "sara");
    QStringList written;
    for (const QString& path : entries()) {
        if (before.contains(path)) continue;
        written << path;
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        const int mode = static_cast<int>(st.st_mode & 0777);
        EXPECT_EQ(mode, S_ISDIR(st.st_mode) ? 0700 : 0600) << path.toStdString();
    }
    for (const QString& f : {stem + ".ini", stem + ".usr", stem + ".pgs", stem + ".pnl", stem + ".tur",
                             run->folder.filePath("__user.log"), run->folder.databaseFile(),
                             run->folder.logDir() + "__allmsg.log", run->folder.tmpDir()})
        EXPECT_TRUE(written.contains(QDir::cleanPath(f)))
            << f.toStdString() << " in " << written.join(' ').toStdString();
}

QMap<QString, QByteArray> ProfileInMainWindow::createdProfileOpenedAgain() {
    run->seedDatabase();
    start();
    run->messages.answer(kAnswerYes);  // 12107: create it
    answerPasswordDialog("Quite-Long-Passw0rd");
    login()->EditUser->setText("sara");
    login()->EditPass->setText("whatever");
    EXPECT_EQ(login()->BtnOkClick(), ProfileLogin::Outcome::Succeeded);
    ClientDataSet& servers = run->data->CDSSvList;
    servers.append();
    servers.fieldByName("sv_adrs").setValue("10.1.1.1");
    servers.post();
    run->messages.answer(kAnswerYes);  // 12101
    run->main->BtnCloseClick();
    const QMap<QString, QByteArray> files = profileFiles();
    EXPECT_EQ(files.size(), 5);

    restart();
    start();
    login()->EditPass->setText("Quite-Long-Passw0rd");
    EXPECT_EQ(login()->BtnOkClick(), ProfileLogin::Outcome::Succeeded);
    run->messages.clear();
    return files;
}

TEST_F(ProfileInMainWindow, ACloseWhoseSaveCannotWriteKeepsTheFilesAndAsksBeforeEnding) {
    const QMap<QString, QByteArray> saved = createdProfileOpenedAgain();
    TForm_Main& main = *run->main;
    mainState().zFactor = 23;
    const QString pages = ProfileFileStem(run->folder, "sara") + ".pgs";
    {
        test::FileSizeLimit full(64);  // the disk takes no file past 64 bytes
        run->messages.answer(kAnswerYes);  // 12101
        run->messages.answer(kAnswerNo);   // close anyway? No: stay
        main.BtnCloseClick();
        EXPECT_TRUE(main.isVisible());
        EXPECT_EQ(profileFiles(), saved);
        ASSERT_EQ(run->messages.shown.size(), 2);
        const QString told = run->messages.shown[1].extra;
        EXPECT_EQ(run->messages.shown[1].form, test::ScriptedMessages::Shown::TextDialog);
        EXPECT_TRUE(told.contains(SaveFailureText(pages, SystemErrorText(EFBIG)))) << told.toStdString();

        // Yes: the program ends; the files are still the last good ones.
        run->messages.clear();
        run->messages.answerAll(kAnswerYes);
        main.BtnCloseClick();
        EXPECT_FALSE(main.isVisible());
    }
    EXPECT_EQ(profileFiles(), saved);
}

// The close under a file-size limit in a process whose signals are set up as the
// program's main() sets them up (SIGXFSZ at its default until then), as when the
// program runs under `prlimit --fsize`: the writes past the limit fail instead of
// ending the process part-way through the save. Every profile file and log that could
// not be written is named, the old files stay, no temporary file is left, and the
// program ends only when the operator says so.
TEST_F(ProfileInMainWindow, ACloseUnderAFileSizeLimitNamesEveryFileNotWrittenAndLeavesNothingBehind) {
    const QMap<QString, QByteArray> saved = createdProfileOpenedAgain();
    TForm_Main& main = *run->main;
    mainState().zFactor = 23;
    mainState().ListBoxMsgLog = QStringList(8, QString::fromUtf8("پیام پیام پیام پیام"));
    const QString stem = ProfileFileStem(run->folder, "sara");
    const int status = test::RunInChild([&] {
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        ::sigaction(SIGXFSZ, &byDefault, nullptr);
        IgnoreFileSizeSignal();  // first thing in the program's main()
        const rlimit limit{64, 64};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);

        run->messages.answer(kAnswerYes);  // 12101
        run->messages.answer(kAnswerNo);   // close anyway? No: stay
        main.BtnCloseClick();
        EXPECT_TRUE(main.isVisible());
        ASSERT_EQ(run->messages.shown.size(), 2);
        const QString told = run->messages.shown[1].extra;
        for (const char* ext : {".ini", ".usr", ".pgs", ".pnl", ".tur"})
            EXPECT_TRUE(told.contains(SaveFailureText(stem + ext, SystemErrorText(EFBIG)))) << ext << "\n"
                                                                                            << told.toStdString();

        // Yes: the logs that could not be written are told before the end.
        run->messages.clear();
        run->messages.answerAll(kAnswerYes);
        main.BtnCloseClick();
        EXPECT_FALSE(main.isVisible());
        ASSERT_EQ(run->messages.shown.size(), 3);
        const QString logs = run->messages.shown[2].extra;
        EXPECT_TRUE(logs.contains(SaveFailureText(run->folder.logDir() + "__allmsg.log", SystemErrorText(EFBIG))))
            << logs.toStdString();

        EXPECT_EQ(profileFiles(), saved);
        QDirIterator it(run->folder.root(), {"*.vsctmp-*"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        EXPECT_FALSE(it.hasNext()) << it.next().toStdString();
    });
    EXPECT_EQ(status, 0) << "-1: the child ended by a signal";
}

TEST_F(ProfileInMainWindow, ADamagedSettingsFileIsToldAtTheLoginWhichStillOpens) {
    createdProfileOpenedAgain();
    run->messages.answer(kAnswerYes);  // 12101
    run->main->BtnCloseClick();
    const QString ini = ProfileFileStem(run->folder, "sara") + ".ini";
    QFile::resize(ini, QFileInfo(ini).size() - 16);

    restart();
    start();
    login()->EditPass->setText("Quite-Long-Passw0rd");
    EXPECT_EQ(login()->BtnOkClick(), ProfileLogin::Outcome::Succeeded);
    ASSERT_EQ(run->messages.shown.size(), 1);  // no 12105
    EXPECT_EQ(run->messages.shown[0].form, test::ScriptedMessages::Shown::TextDialog);
    EXPECT_TRUE(run->messages.shown[0].extra.contains(IsolatedPath(ini)));
    EXPECT_TRUE(run->data->CDSSvList.findKey({"10.1.1.1"}));  // the server list still opens
}

TEST_F(ProfileInMainWindow, FilesThatCannotBeReadAreToldAtTheLoginAndNamedAtTheClose) {
    createdProfileOpenedAgain();
    run->messages.answer(kAnswerYes);  // 12101
    run->main->BtnCloseClick();
    const QString stem = ProfileFileStem(run->folder, "sara");
    // The settings file replaced by a folder; the pages file a link to a file elsewhere.
    ASSERT_TRUE(QFile::remove(stem + ".ini"));
    ASSERT_TRUE(QDir().mkdir(stem + ".ini"));
    QTemporaryDir outside;
    ASSERT_TRUE(QFile::rename(stem + ".pgs", outside.filePath("pages")));
    ASSERT_TRUE(QFile::link(outside.filePath("pages"), stem + ".pgs"));

    restart();
    start();
    login()->EditPass->setText("Quite-Long-Passw0rd");
    EXPECT_EQ(login()->BtnOkClick(), ProfileLogin::Outcome::Succeeded);  // the server list shows it right
    ASSERT_EQ(run->messages.shown.size(), 1);                             // no 12105: the report
    const QString told = run->messages.shown[0].extra;
    EXPECT_TRUE(told.contains(IsolatedPath(stem + ".ini"))) << told.toStdString();
    EXPECT_TRUE(told.contains(IsolatedPath(stem + ".pgs"))) << told.toStdString();
    EXPECT_TRUE(run->data->CDSSvList.findKey({"10.1.1.1"}));

    // The close names both among the files it leaves; closing anyway leaves them as they are.
    run->messages.clear();
    run->messages.answerAll(kAnswerYes);
    run->main->BtnCloseClick();
    ASSERT_EQ(run->messages.shown.size(), 2);
    const QString question = run->messages.shown[1].extra;
    EXPECT_TRUE(question.contains(IsolatedPath(stem + ".ini"))) << question.toStdString();
    EXPECT_TRUE(question.contains(IsolatedPath(stem + ".pgs"))) << question.toStdString();
    EXPECT_FALSE(run->main->isVisible());
    EXPECT_TRUE(QFileInfo(stem + ".ini").isDir());
    EXPECT_EQ(QFileInfo(stem + ".pgs").symLinkTarget(), outside.filePath("pages"));
}

// What lstat() says of a path and the bytes it reads to.
struct Entry {
    mode_t mode = 0;
    QByteArray bytes;
    bool operator==(const Entry&) const = default;
};
Entry entryOf(const QString& path) {
    Entry e;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) e.mode = st.st_mode;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) e.bytes = f.readAll();
    return e;
}

TForm_Lgin* loginOf(test::MainWindowRun& run) { return qobject_cast<TForm_Lgin*>(run.main->Form_Lgin.data()); }

// Zero-filled settings and server list cannot tell any password: what was typed is
// never taken for it. The operator is told which files, may leave (nothing changes and
// the login stays), and otherwise chooses the password the profile is saved under.
TEST_F(ProfileInMainWindow, ZeroFilledSettingsAndServerListAreToldAndThePasswordIsChosenNotTaken) {
    createdProfileOpenedAgain();
    run->messages.answer(kAnswerYes);  // 12101
    run->main->BtnCloseClick();
    const QString stem = ProfileFileStem(run->folder, "sara");
    const QString ini = stem + ".ini", usr = stem + ".usr";
    for (const QString& path : {ini, usr}) {
        QFile f(path);
        const qint64 size = f.size();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(size, '\0'));
    }
    const QByteArray zeros = entryOf(ini).bytes;
    const QMap<QString, QByteArray> before = profileFiles();

    restart();
    start();
    run->messages.answerAll(kAnswerYes);
    leavePasswordDialog();
    loginOf(*run)->EditPass->setText("a-typo");
    EXPECT_EQ(loginOf(*run)->BtnOkClick(), ProfileLogin::Outcome::PasswordNotChosen);
    ASSERT_EQ(run->messages.shown.size(), 1);  // the notice; no 12105
    EXPECT_EQ(run->messages.shown[0].form, test::ScriptedMessages::Shown::TextDialog);
    const QString told = run->messages.shown[0].extra;
    EXPECT_TRUE(told.contains(IsolatedPath(ini))) << told.toStdString();
    EXPECT_TRUE(told.contains(IsolatedPath(usr))) << told.toStdString();
    EXPECT_TRUE(loginOf(*run)->isVisible());
    EXPECT_TRUE(loginOf(*run)->EditPass->text().isEmpty());
    EXPECT_EQ(mainState().pTry, 1);
    EXPECT_EQ(profileFiles(), before);  // nothing written, nothing kept aside
    EXPECT_TRUE(steps.isEmpty());

    // Again, and this time a password is chosen: the profile opens with the defaults
    // under it, and the report says where the damaged files were kept.
    run->messages.clear();
    answerPasswordDialog("Chosen-Passw0rd-2");
    loginOf(*run)->EditPass->setText("a-typo");
    EXPECT_EQ(loginOf(*run)->BtnOkClick(), ProfileLogin::Outcome::Succeeded);
    EXPECT_EQ(run->messages.codes(), QList<int>({0, 0}));  // the notice, the report
    EXPECT_EQ(mainState().lgnPASS, "Chosen-Passw0rd-2");
    EXPECT_EQ(mainState().pTry, 1);
    EXPECT_EQ(mainState().MsgTime, 3);  // the defaults
    EXPECT_TRUE(run->data->CDSSvList.isEmpty());

    // The settings file was kept aside as it was, not given up.
    EXPECT_FALSE(QFile::exists(stem + ".old"));
    const QStringList aside =
        QDir(run->folder.root()).entryList({QFileInfo(ini).fileName() + ".damaged-*"}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(entryOf(run->folder.filePath(aside[0])).bytes, zeros);
}

// A settings file that cannot be read, beside a server list that cannot check a password
// either. Under a chosen password the close would save the server list under it while
// the settings file stayed under the profile's own: the two files under two passwords.
struct UnreadSettingsCase {
    const char* name;
    bool linkNotMode000;  // the settings file a link to a copy elsewhere, else mode 000
    bool listZeroFilled;  // the server list zero-filled, else missing
};
void PrintTo(const UnreadSettingsCase& c, std::ostream* os) { *os << c.name; }

class UnreadSettingsFile : public ProfileInMainWindow, public ::testing::WithParamInterface<UnreadSettingsCase> {};

// As an operator met it: a typo at the login, then a password chosen. The profile does
// not open while the settings file cannot be read: the operator is told which file and
// why; nothing is written, kept aside or counted, and no password is asked for. Once the
// file can be read, the profile's own password opens it, and what the close saves opens
// again under that password alone.
TEST_P(UnreadSettingsFile, TheProfileOpensOnlyOnceItCanBeReadAndItsFilesStayUnderOnePassword) {
    const UnreadSettingsCase c = GetParam();
    createdProfileOpenedAgain();
    mainState().zFactor = 19;
    run->messages.answer(kAnswerYes);  // 12101
    run->main->BtnCloseClick();
    const QString stem = ProfileFileStem(run->folder, "sara");
    const QString ini = stem + ".ini", usr = stem + ".usr";
    QTemporaryDir outside;
    const QString iniCopy = outside.filePath("settings");
    if (c.listZeroFilled) {
        QFile f(usr);
        const qint64 size = f.size();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(size, '\0'));
    } else {
        ASSERT_TRUE(QFile::remove(usr));
    }
    if (c.linkNotMode000) {
        ASSERT_TRUE(QFile::rename(ini, iniCopy));
        ASSERT_TRUE(QFile::link(iniCopy, ini));
    } else {
        ASSERT_TRUE(QFile::setPermissions(ini, {}));
    }
    const Entry iniBefore = entryOf(ini), usrBefore = entryOf(usr);
    const auto filesOf = [&] {
        return QDir(run->folder.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System).join(' ').toStdString();
    };
    const std::string filesBefore = filesOf();
    restart();

    // The console runs as the folder's owner, who is kept out of a file of mode 000.
    test::GiveTree(run->folder.root(), test::kOtherUser);
    const int child = test::RunInChild(
        [&] {
            start();
            run->messages.answerAll(kAnswerYes);
            const QString why = ReadRegularFile(ini, kProfileFileMaxBytes).reason();
            for (const char* typed : {"Quite-Long-Passw0rx", "Quite-Long-Passw0rd"}) {  // a typo, the password
                SCOPED_TRACE(typed);
                // A password dialog, were one opened, is answered with another password.
                bool passwordAsked = false;
                QTimer::singleShot(0, [&] {
                    auto* d = qobject_cast<TForm_Pass*>(QApplication::activeModalWidget());
                    if (!d) return;
                    passwordAsked = true;
                    d->EditP1->setText("Chosen-Passw0rd-2");
                    d->EditP2->setText("Chosen-Passw0rd-2");
                    d->BtnPassClick();
                });
                loginOf(*run)->EditPass->setText(typed);
                EXPECT_EQ(loginOf(*run)->BtnOkClick(), ProfileLogin::Outcome::FileUnread);
                QCoreApplication::processEvents();
                EXPECT_FALSE(passwordAsked);
                ASSERT_EQ(run->messages.shown.size(), 1);  // the notice; no 12105
                EXPECT_EQ(run->messages.shown[0].form, test::ScriptedMessages::Shown::TextDialog);
                const QString told = run->messages.shown[0].extra;
                EXPECT_TRUE(told.contains(IsolatedPath(ini))) << told.toStdString();
                EXPECT_TRUE(told.contains(why)) << told.toStdString();
                EXPECT_TRUE(told.contains(IsolatedPath(usr))) << told.toStdString();
                EXPECT_TRUE(loginOf(*run)->isVisible());
                EXPECT_TRUE(loginOf(*run)->EditPass->text().isEmpty());
                EXPECT_EQ(mainState().pTry, 1);
                EXPECT_TRUE(steps.isEmpty());
                EXPECT_EQ(filesOf(), filesBefore);
                run->messages.clear();
            }
        },
        {.uid = test::kOtherUser});
    ASSERT_EQ(child, 0);
    // Nothing written, kept aside or changed in mode (read here as root).
    EXPECT_EQ(entryOf(ini), iniBefore);
    EXPECT_EQ(entryOf(usr), usrBefore);

    // The settings file readable again: the profile's password opens it (the server
    // list that told nothing is set aside when damaged), and the close saves both
    // files under that password, which opens them again with neither called damaged.
    if (c.linkNotMode000) {
        ASSERT_TRUE(QFile::remove(ini));
        ASSERT_TRUE(QFile::rename(iniCopy, ini));
    } else {
        ASSERT_TRUE(QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner));
    }
    restart();
    start();
    run->messages.answerAll(kAnswerYes);
    loginOf(*run)->EditPass->setText("Quite-Long-Passw0rd");
    ASSERT_EQ(loginOf(*run)->BtnOkClick(), ProfileLogin::Outcome::Succeeded);
    EXPECT_EQ(run->messages.shown.size(), c.listZeroFilled ? 1 : 0);  // the zero-filled list, set aside
    EXPECT_EQ(mainState().zFactor, 19);
    ClientDataSet& servers = run->data->CDSSvList;
    servers.append();
    servers.fieldByName("sv_adrs").setValue("10.2.2.2");
    servers.post();
    run->messages.clear();
    run->main->BtnCloseClick();
    ASSERT_EQ(run->messages.shown.size(), 1);  // 12101 alone: everything was written
    const QString key = Md5HexLower("Quite-Long-Passw0rd");
    EXPECT_TRUE(DecryptProfileFile(ini, key).value_or(QByteArray()).contains("\"zoomFc\":19"));
    EXPECT_TRUE(DecryptProfileFile(usr, key).value_or(QByteArray()).startsWith("VSCTABLE"));

    restart();
    start();
    loginOf(*run)->EditPass->setText("Quite-Long-Passw0rd");
    EXPECT_EQ(loginOf(*run)->BtnOkClick(), ProfileLogin::Outcome::Succeeded);
    EXPECT_TRUE(run->messages.shown.isEmpty()) << run->messages.shown.value(0).extra.toStdString();
    EXPECT_EQ(mainState().zFactor, 19);
    EXPECT_TRUE(run->data->CDSSvList.findKey({"10.2.2.2"}));
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, UnreadSettingsFile,
    ::testing::Values(UnreadSettingsCase{"Mode000SettingsZeroFilledServerList", false, true},
                      UnreadSettingsCase{"LinkedSettingsNoServerList", true, false}),
    [](const ::testing::TestParamInfo<UnreadSettingsCase>& info) { return std::string(info.param.name); });

TEST_F(ProfileInMainWindow, LeavingTheLoginEndsTheProgramWithoutSaving) {
    run->seedDatabase();
    TForm_Main& main = start();
    ASSERT_NE(login(), nullptr);
    QTest::keyClick(login()->EditUser, Qt::Key_Escape);
    EXPECT_TRUE(main.terminateRequested());
    EXPECT_TRUE(run->messages.shown.isEmpty());
}
