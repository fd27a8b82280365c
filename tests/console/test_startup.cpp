// The start-up and shutdown rules without windows: required files, the log folder,
// the size rules, the message-list file, the kiosk check, the players and the close
// sequence.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "console/startup/closesequence.h"
#include "console/startup/startup.h"
#include "foundation/core/savefile.h"
#include "foundation/core/sharedstate.h"
#include "foundation/platform/fakeplatform.h"
#include "tests/support/scriptedmessages.h"

using namespace vsc;
using namespace vsc::console;

namespace {

// Creates an empty file at the path, making its parent folders first; opening for writing creates
// the file, or empties one that exists, and the file is closed when f goes out of scope.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
}

// A file that cannot be opened reads as an empty array, so a missing file and an empty one compare
// the same in the tests.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// CheckReqDlls adds one "\r\n\\name" piece for each missing file, in list order. With all four
// missing the text starts with a line break. With only "Lumbra" missing it is "\r\n\\Lumbra",
// which requiredFilesMessage puts after "Required Files :". With none missing it is empty.
TEST(RequiredFiles, EachMissingFileIsALineWithABackslash) {
    QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    const QStringList files = {"pem/clients-cert.pem", "pem/certified-key.pem", "Korvex", "Lumbra"};
    EXPECT_EQ(CheckReqDlls(folder, files),
              "\r\n\\pem/clients-cert.pem\r\n\\pem/certified-key.pem\r\n\\Korvex\r\n\\Lumbra");
    // mid(0, 3) takes the two certificates and "Korvex", so only "Lumbra" is still missing.
    for (const QString& f : files.mid(0, 3)) touch(folder.filePath(f));
    EXPECT_EQ(requiredFilesMessage(CheckReqDlls(folder, files)), "Required Files :\r\n\\Lumbra");
    touch(folder.filePath("Lumbra"));
    EXPECT_EQ(CheckReqDlls(folder, files), "");
    // The program's own list: the certificates and the players.
    EXPECT_EQ(requiredFiles(), (QStringList{"pem/clients-cert.pem", "pem/certified-key.pem", "pem/server-ca.pem",
                                            "Korvex", "Lumbra"}));
}

// Only ".log" files lying directly in the log folder are deleted: "keep.txt" stays, and so does
// "inner.log" in a subfolder, so the clearing does not go into subfolders.
TEST(Startup, ClearingTheLogFolderDeletesOnlyLogFiles) {
    QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    touch(folder.logDir() + "a.log");
    touch(folder.logDir() + "__allmsg.log");
    touch(folder.logDir() + "keep.txt");
    touch(folder.logDir() + "sub/inner.log");
    ClearLogFolder(folder);
    EXPECT_FALSE(QFile::exists(folder.logDir() + "a.log"));
    EXPECT_FALSE(QFile::exists(folder.logDir() + "__allmsg.log"));
    EXPECT_TRUE(QFile::exists(folder.logDir() + "keep.txt"));
    EXPECT_TRUE(QFile::exists(folder.logDir() + "sub/inner.log"));
}

TEST(Startup, MonitorTextAndSizeRules) {
    EXPECT_EQ(monitorText(1, 120, QSize(1920, 1080)), QString::fromUtf8(" » Monitor #1 (120 dpi, 1920 x 1080)"));
    // Each side is checked on its own against 1024 x 600: 1023 x 768 fails on width alone, and
    // 1280 x 599 fails on height alone.
    EXPECT_TRUE(screenLargeEnough(QSize(1024, 600)));
    EXPECT_FALSE(screenLargeEnough(QSize(1023, 768)));
    EXPECT_FALSE(screenLargeEnough(QSize(1280, 599)));
    EXPECT_EQ(screenTooSmallMessage(), "Minimun display resulution required:\r\n1024 x 600");
    // The client minimum works the same way per side: 500 high or 959 wide is below it, while 960
    // x 600 is not.
    EXPECT_TRUE(belowMinimumClient(QSize(1200, 500)));
    EXPECT_TRUE(belowMinimumClient(QSize(959, 800)));
    EXPECT_FALSE(belowMinimumClient(QSize(960, 600)));
    // The rectangle moves in by 10 at left and top, its width shrinks by 30, and its height
    // shrinks by 20 plus the second argument. For example, 1600 x 1000 with 40 becomes 1570 x
    // (1000 - 20 - 40) = 940, and with 0 a height of 800 becomes 780.
    EXPECT_EQ(fitToWorkArea(QRect(0, 0, 1600, 1000), 40), QRect(10, 10, 1570, 940));
    EXPECT_EQ(fitToWorkArea(QRect(100, 50, 1280, 800), 0), QRect(110, 60, 1250, 780));
    EXPECT_EQ(identityText("ws1", "10.0.0.2", "AA:BB:CC:DD:EE:FF"), " nm: ws1 ,ip: 10.0.0.2 ,mc: AA:BB:CC:DD:EE:FF");
}

// An empty value counts as the desktop shell, a full path counts when its file name is
// explorer.exe, and the name is compared without case. "explore.exe" is rejected, so a shorter
// name that is a prefix does not match.
TEST(Startup, TheDesktopShellIsEmptyOrExplorerInAnyCase) {
    EXPECT_TRUE(isDesktopShell(""));
    EXPECT_TRUE(isDesktopShell("explorer.exe"));
    EXPECT_TRUE(isDesktopShell("C:\\Windows\\EXPLORER.EXE"));
    EXPECT_FALSE(isDesktopShell("/opt/vsc/vsc"));
    EXPECT_FALSE(isDesktopShell("explore.exe"));
}

// Each string is written followed by "\r\n", so an empty last string still adds its own line
// break; the expected bytes are compared exactly.
TEST(Startup, TheMessageListIsWrittenWithCrLfInTheEightBitCodePage) {
    QTemporaryDir dir;
    const QString file = dir.filePath("__allmsg.log");
    touch(file);
    ASSERT_TRUE(saveMessageList(file, {"@1/2/26 10:00", QString::fromUtf8("سرور"), ""}));
    EXPECT_EQ(readAll(file), QByteArray("@1/2/26 10:00\r\n\xd3\xd1\xe6\xd1\r\n\r\n"));
    // The Persian Yeh, outside the code page, is written as the Arabic Yeh, not "?".
    ASSERT_TRUE(saveMessageList(file, {QString::fromUtf8("پایان اتصال")}));
    EXPECT_EQ(readAll(file), QByteArray("\x81\xc7\xed\xc7\xe4 \xc7\xca\xd5\xc7\xe1\r\n"));
    // An empty list truncates the file to nothing instead of leaving the earlier contents.
    ASSERT_TRUE(saveMessageList(file, {}));
    EXPECT_EQ(readAll(file), QByteArray());
}

// playerPrograms gives the full paths of the two players in the program folder. Only processes
// running one of those paths are killed: two Korvex and one Lumbra make three kills, and the other
// program is left alone.
TEST(Startup, LeftoverPlayersOfTheProgramFolderAreKilledUntilNoneIsLeft) {
    FakePlatform fake;
    const ProgramFolder folder("/opt/vsc");
    const QStringList programs = playerPrograms(folder);
    EXPECT_EQ(programs, (QStringList{"/opt/vsc/Korvex", "/opt/vsc/Lumbra"}));
    fake.addProcess("/opt/vsc/Korvex");
    fake.addProcess("/opt/vsc/Korvex");
    fake.addProcess("/opt/vsc/Lumbra");
    const qint64 other = fake.addProcess("/usr/bin/other");
    killLeftoverPlayers(fake, programs);
    EXPECT_EQ(fake.killed.size(), 3);
    EXPECT_FALSE(fake.killed.contains(other));
    // Each name is asked again until it finds nothing.
    EXPECT_EQ(fake.killedNames.count("/opt/vsc/Korvex"), 2);
    EXPECT_EQ(fake.killedNames.count("/opt/vsc/Lumbra"), 2);
}

namespace {
// Each hook appends its step to calls, so a test sees which close steps ran and in what order.
// saveFailure and flushFailure, when not empty, make their hook fail and hand that text back
// through the failure pointer. SetUp resets the shared state and puts two lines in the message
// log, which a completed close writes to listFile.
class CloseSequence : public ::testing::Test {
protected:
    void SetUp() override {
        resetSharedState();
        mainState().ListBoxMsgLog = {"@stamp", "text"};
        hooks.stopTimers = [this] { calls << "timers"; };
        hooks.saveProfile = [this](const QString& password, QString* failure) {
            calls << "save " + password;
            if (!saveFailure.isEmpty()) *failure = saveFailure;
            return saveFailure.isEmpty();
        };
        hooks.resumeTimers = [this] { calls << "resume"; };
        hooks.flushTrafficLog = [this](QString* failure) {
            calls << "flush";
            if (!flushFailure.isEmpty()) *failure = flushFailure;
            return flushFailure.isEmpty();
        };
    }
    QString listFile() const { return dir.filePath("__allmsg.log"); }
    // Every run passes the password "secret", which the save hook records as "save secret", and
    // writes the message list in the temporary folder.
    CloseOutcome run(bool force = false) { return runCloseSequence(force, "secret", hooks, listFile()); }

    QTemporaryDir dir;
    FakePlatform fake;
    test::ScriptedMessages messages;
    CloseHooks hooks;
    QStringList calls;
    QString saveFailure, flushFailure;  // what the hooks answer when they cannot write
};
}  // namespace

// A forced close returns at once, with no question shown, no hook called and no message list
// written.
TEST_F(CloseSequence, AForcedCloseRunsNoStep) {
    EXPECT_EQ(run(true), CloseOutcome::Forced);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(QFile::exists(listFile()));
}

// No and Cancel both follow the same question, code 12101, and both return Cancelled without
// stopping timers, writing files or asking the platform to power off.
TEST_F(CloseSequence, AnyAnswerButYesChangesNothing) {
    for (int answer : {kAnswerNo, kAnswerCancel}) {
        messages.answer(answer);
        EXPECT_EQ(run(), CloseOutcome::Cancelled);
    }
    EXPECT_EQ(messages.codes(), (QList<int>{12101, 12101}));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(QFile::exists(listFile()));
    EXPECT_TRUE(fake.powerActions.isEmpty());
}

// After the reset no user is logged in, so the save hook is skipped, and each message line is
// written with "\r\n". The second run saves because lgnUSER is set, and still ends without a power
// action with "Explorer.EXE" as the shell.
TEST_F(CloseSequence, YesFlushesTheLogsAndEndsOnTheDesktopShell) {
    messages.answerAll(kAnswerYes);
    EXPECT_EQ(run(), CloseOutcome::Ended);
    EXPECT_EQ(calls, (QStringList{"timers", "flush"}));  // no profile open: no save
    EXPECT_EQ(readAll(listFile()), QByteArray("@stamp\r\ntext\r\n"));
    EXPECT_TRUE(fake.powerActions.isEmpty());

    calls.clear();
    mainState().lgnUSER = "operator";
    fake.SetShellValue(QString::fromLatin1(kWinlogonKey), "Explorer.EXE");
    EXPECT_EQ(run(), CloseOutcome::Ended);
    EXPECT_EQ(calls, (QStringList{"timers", "save secret", "flush"}));
    EXPECT_TRUE(fake.powerActions.isEmpty());
}

// A shell that is not the desktop shell marks kiosk mode: after the same three steps the platform
// gets exactly one kExitPowerOff request and the outcome is PoweredOff.
TEST_F(CloseSequence, KioskModePowersTheMachineOff) {
    messages.answerAll(kAnswerYes);
    mainState().lgnUSER = "operator";
    fake.SetShellValue(QString::fromLatin1(kWinlogonKey), "/opt/vsc/vsc");
    EXPECT_EQ(run(), CloseOutcome::PoweredOff);
    EXPECT_EQ(fake.powerActions, (QList<int>{kExitPowerOff}));
    EXPECT_EQ(calls, (QStringList{"timers", "save secret", "flush"}));
    EXPECT_TRUE(QFile::exists(listFile()));
}

// The answers are queued in order: first for question 12101, then for the follow-up about the
// failed save. That follow-up is a text dialog whose text starts with the failure.
TEST_F(CloseSequence, AProfileThatCouldNotBeSavedIsToldAndTheOperatorMayStay) {
    mainState().lgnUSER = "operator";
    saveFailure = "the profile was not saved: disk full";

    // No: the program stays, its timers running again; nothing more is written.
    messages.answer(kAnswerYes);  // 12101
    messages.answer(kAnswerNo);   // close anyway?
    EXPECT_EQ(run(), CloseOutcome::Cancelled);
    // Answering No undoes the timer stop through resume and returns before the flush, so no
    // message list is written.
    EXPECT_EQ(calls, (QStringList{"timers", "save secret", "resume"}));
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[1].form, test::ScriptedMessages::Shown::TextDialog);
    EXPECT_EQ(messages.shown[1].extra, closeAfterFailedSaveQuestion(saveFailure));
    EXPECT_TRUE(messages.shown[1].extra.startsWith(saveFailure));
    EXPECT_EQ(messages.shown[1].kind, 22);  // a question with two buttons
    EXPECT_FALSE(QFile::exists(listFile()));

    // Yes: the close goes on.
    calls.clear();
    messages.clear();
    messages.answerAll(kAnswerYes);
    EXPECT_EQ(run(), CloseOutcome::Ended);
    EXPECT_EQ(calls, (QStringList{"timers", "save secret", "flush"}));
    EXPECT_TRUE(QFile::exists(listFile()));
}

// Both write failures are gathered into one warning: the flush failure first, then the message
// list's failure, joined by "\r\n". The message list fails with EISDIR because a folder takes its
// path. The outcome is still Ended.
TEST_F(CloseSequence, LogsThatCouldNotBeWrittenAreToldBeforeTheEnd) {
    messages.answerAll(kAnswerYes);
    flushFailure = "log10001.log: disk full";
    QDir().mkdir(listFile());  // a folder where the message list belongs
    EXPECT_EQ(run(), CloseOutcome::Ended);
    ASSERT_EQ(messages.shown.size(), 2);
    const QStringList lines = messages.shown[1].extra.split("\r\n");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], flushFailure);
    EXPECT_EQ(lines[1], SaveFailureText(listFile(), SystemErrorText(EISDIR)));
    EXPECT_EQ(messages.shown[1].kind, 11);  // a warning with one button
}

// Only names with ".vsctmp-" and six letters or digits after a console file's name are removed,
// here in the folder and its log, rpts and tmp subfolders. The same six-character ending without
// that marker, as in stem + ".pgs.Ab12Cd", is kept.
TEST(Startup, OnlyLeftoversOfTheSaveHelperAreRemovedAtStart) {
    QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    const QString stem = "__0123456789abcdef0123456789abcdef";
    const QStringList gone = {stem + ".ini.vsctmp-Qq1234", "__user.log.vsctmp-a1b2c3", "log/__zmsg.log.vsctmp-000000",
                              "rpts/report.csv.vsctmp-Zz00Zz", "tmp/r_usrs-20261213-101010000.xlsx.vsctmp-x1Y2z3"};
    // An operator's own copies beside the console's files: a console file's name, a dot
    // and six letters or digits, as saves of earlier versions named theirs too.
    const QStringList kept = {"__user.log.backup", ".ini.backup", "rpts/report.csv.backup", stem + ".pgs.Ab12Cd",
                              "log/log10003.log.k9K9k9", stem + ".pgs", stem + ".ini.damaged-20250101-101010",
                              "notes.Ab12Cd", "rpts/r_usrs.xls", "tmp/book.xlsx.Ab12Cd"};
    for (const QString& name : gone + kept) touch(folder.filePath(name));
    // The returned count is the number of files removed: five here.
    EXPECT_EQ(RemoveSaveLeftovers(folder), gone.size());
    for (const QString& name : gone) EXPECT_FALSE(QFile::exists(folder.filePath(name))) << name.toStdString();
    for (const QString& name : kept) EXPECT_TRUE(QFile::exists(folder.filePath(name))) << name.toStdString();
}
