// The main window in this process on a 1600 x 1000 offscreen screen: creation, the
// first show with its checks and restarts, the frame, the close sequence and the
// restarts of the console.

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QLabel>

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>

#include "console/startup/startup.h"
#include "foundation/calendar/datetexts.h"
#include "foundation/core/savefile.h"
#include "foundation/skin/skinrules.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/formstyler.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/misc.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/panels.h"
#include "session/transport/tform_oics.h"
#include "tests/console/mainwindowfixture.h"
#include "tests/console/offscreenscreen.h"
#include "tests/support/testsupport.h"

using namespace vsc;
using namespace vsc::console;

namespace {

const vsc::test::OffscreenScreen g_screen(1600, 1000);

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class MainWindow : public ::testing::Test {
protected:
    vsc::test::MainWindowRun run;
};

}  // namespace

TEST_F(MainWindow, AFreshFolderGetsItsTablesAndTheProgramRestartsAfterShowingTheLogin) {
    TForm_Main& main = run.start();
    EXPECT_EQ(run.fake.detached, (QStringList{run.programFile}));
    EXPECT_TRUE(main.terminateRequested());
    ASSERT_NE(main.Form_Lgin, nullptr);
    EXPECT_TRUE(main.Form_Lgin->isVisible());  // the rest of the first show still ran
    EXPECT_TRUE(run.plainMessages.isEmpty());
    EXPECT_TRUE(QFile::exists(run.folder.databaseFile()));
    for (const char* sub : {"log", "rpts", "tmp"}) EXPECT_TRUE(QDir(run.folder.filePath(sub)).exists()) << sub;
    EXPECT_FALSE(QDir(run.folder.filePath("help")).exists());
    // The UI font is written beside the program and registered.
    const QString font = run.folder.filePath("VantorFont.ttf");
    EXPECT_GT(QFileInfo(font).size(), 10000);
    EXPECT_EQ(run.fake.registeredFonts, (QStringList{font}));
    EXPECT_EQ(run.fake.copiedFonts, (QStringList{font}));
    EXPECT_EQ(run.calls, (QStringList{"formCreate", "createSessionForms"}));
    EXPECT_TRUE(run.messages.shown.isEmpty());
}

TEST_F(MainWindow, ASeededDatabaseReachesTheLoginWithoutARestart) {
    run.seedDatabase();
    run.fake.excelInstalled = true;
    QWidget* shownLogin = nullptr;
    TForm_Main& main = run.start(false);
    QObject::connect(&main, &TForm_Main::loginShown, [&](QWidget* w) { shownLogin = w; });
    main.show();
    EXPECT_TRUE(run.fake.detached.isEmpty());
    EXPECT_FALSE(main.terminateRequested());
    EXPECT_TRUE(run.plainMessages.isEmpty());
    ASSERT_NE(shownLogin, nullptr);
    EXPECT_EQ(shownLogin, main.Form_Lgin.data());
    EXPECT_TRUE(shownLogin->isVisible());
    EXPECT_TRUE(run.fake.windowOps.contains("foreground 0x" + QString::number(shownLogin->winId(), 16)));

    const MainState& state = mainState();
    EXPECT_EQ(state.gmynm, "VSC-TEST");
    EXPECT_EQ(state.gmyip, "192.0.2.10");
    EXPECT_EQ(state.gmcad, "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(state.gappn, "Halvek SarnelClient");
    EXPECT_TRUE(state.ExcelInstalled);
    EXPECT_TRUE(uiGlobals().RegistryWow64);
    EXPECT_EQ(main.statusPanel(0), " nm: VSC-TEST ,ip: 192.0.2.10 ,mc: 00:1A:2B:3C:4D:5E");
    EXPECT_TRUE(QRegularExpression(R"(^1[34]\d\d/\d\d/\d\d$)").match(state.CurDate).hasMatch()) << state.CurDate.toStdString();
    EXPECT_EQ(main.statusPanel(4), state.CurDate);
    EXPECT_EQ(state.clzone, GetTimeZone());
    EXPECT_EQ(state.TopMrgn, main.PanelMainHint->height() + 56);
    EXPECT_EQ(main.exc_Path, run.folder.root());
    EXPECT_EQ(main.log_Path, run.folder.logDir());
    EXPECT_EQ(state.exc_Name, run.programFile);
    // A version follows the title text.
    EXPECT_TRUE(main.LabelTitle->text().startsWith(titleLabelText()));
    EXPECT_GT(main.LabelTitle->text().size(), titleLabelText().size());
}

TEST_F(MainWindow, CreationSetsTheStartValues) {
    TForm_Main& main = run.start(false);
    const QScreen* s = QGuiApplication::primaryScreen();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Morvane Quorin client") +
                                      monitorText(0, 120, s->size()));  // the recorded 120 dpi
    EXPECT_EQ(main.OrigTitle, main.windowTitle());
    EXPECT_EQ(main.pTry, 1);
    EXPECT_EQ(main.defPass, "@CoralDusk");
    EXPECT_EQ(main.DefaultFont, "VantorFont");
    EXPECT_EQ(main.clientIniVer, 1951);
    EXPECT_FALSE(main.ForceClose);
    EXPECT_EQ(mainState().ClrD, 0xFFFFFFu);
    EXPECT_EQ(mainState().ClrM, 0xFFFFFFu);
    EXPECT_EQ(uiGlobals().UiLangCode, "per");
    EXPECT_TRUE(uiGlobals().UiRightToLeft);
    EXPECT_DOUBLE_EQ(main.windowOpacity(), 0.0);
    EXPECT_EQ(main.AdvFormStyler->style(), StylerStyle::tsWindows7);
    EXPECT_EQ(main.size(), TForm_Main::kDesignClient);
    // Leftover players of this program folder are ended.
    EXPECT_TRUE(run.fake.killedNames.contains(run.folder.filePath("Korvex")));
    EXPECT_TRUE(run.fake.killedNames.contains(run.folder.filePath("Lumbra")));
    run.fake.killedNames.clear();
    run.main.reset();  // destruction kills them again
    EXPECT_TRUE(run.fake.killedNames.contains(run.folder.filePath("Korvex")));
    EXPECT_EQ(run.calls.last(), "formDestroy");
}

TEST_F(MainWindow, AMissingRequiredFileEndsTheProgramWithoutTouchingTheDatabase) {
    QFile::remove(run.folder.filePath("Lumbra"));
    QFile::remove(run.folder.filePath("pem/certified-key.pem"));
    TForm_Main& main = run.start();
    EXPECT_EQ(run.plainMessages, (QStringList{"Required Files :\r\n\\pem/certified-key.pem\r\n\\Lumbra"}));
    EXPECT_TRUE(main.terminateRequested());
    EXPECT_FALSE(QFile::exists(run.folder.databaseFile()));
    EXPECT_TRUE(run.fake.detached.isEmpty());
    EXPECT_FALSE(mainState().ExcelInstalled);
}

TEST_F(MainWindow, TheFirstShowEmptiesTheLogFolderOfLogFiles) {
    run.seedDatabase();
    QDir().mkpath(run.folder.logDir());
    for (const char* f : {"old.log", "notes.txt"}) {
        QFile file(run.folder.logDir() + f);
        file.open(QIODevice::WriteOnly);
    }
    run.start();
    EXPECT_FALSE(QFile::exists(run.folder.logDir() + "old.log"));
    EXPECT_TRUE(QFile::exists(run.folder.logDir() + "notes.txt"));
}

TEST_F(MainWindow, TheFirstShowRemovesLeftoversOfUnfinishedSaves) {
    run.seedDatabase();
    const QString leftover = run.folder.filePath("__0123456789abcdef0123456789abcdef.pgs.vsctmp-Ab12Cd");
    const QString other = run.folder.filePath("notes.Ab12Cd");
    for (const QString& f : {leftover, other}) {
        QFile file(f);
        file.open(QIODevice::WriteOnly);
    }
    run.start();
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(QFile::exists(other));
}

TEST_F(MainWindow, ADamagedDatabaseIsToldAndANewOneStartsOnlyWhenTheOperatorAgrees) {
    const QByteArray garbage(16384, 'g');
    {
        QFile f(run.folder.databaseFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    // No: the program ends with the file as it was.
    run.messages.answer(kAnswerNo);
    TForm_Main& first = run.start();
    EXPECT_TRUE(first.terminateRequested());
    EXPECT_EQ(first.Form_Lgin, nullptr);  // start-up went no further
    ASSERT_EQ(run.messages.shown.size(), 1);
    const test::ScriptedMessages::Shown question = run.messages.shown[0];
    EXPECT_EQ(question.form, test::ScriptedMessages::Shown::TextDialog);
    EXPECT_EQ(question.kind, 22);  // a question with both buttons
    EXPECT_TRUE(question.extra.contains(run.folder.databaseFile()));
    for (const char* lost : {"پیامهای زبانهای دیگر", "چیدمان فرمها", "سوابق پیامها"})
        EXPECT_TRUE(question.extra.contains(QString::fromUtf8(lost))) << lost;
    EXPECT_EQ(readAll(run.folder.databaseFile()), garbage);
    EXPECT_TRUE(run.plainMessages.isEmpty());

    // Yes: the file is kept aside and a new database with the built-in messages serves.
    run.main.reset();
    run.data.reset();
    run.messages.clear();
    run.messages.answer(kAnswerYes);
    TForm_Main& second = run.start();
    EXPECT_FALSE(second.terminateRequested());
    EXPECT_TRUE(run.fake.detached.isEmpty());
    ASSERT_NE(second.Form_Lgin, nullptr);
    EXPECT_TRUE(run.plainMessages.isEmpty());
    EXPECT_EQ(run.data->LocalDb.countBuiltinMessages(), 115);
    const QStringList aside =
        QDir(run.folder.root()).entryList({"uclient.db.damaged-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readAll(run.folder.filePath(aside[0])), garbage);
}

// What a path holds, without following a link: kind and mode, node, device number,
// a link's target.
QString nodeAt(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return QStringLiteral("missing");
    return QStringLiteral("mode %1 inode %2 device %3 -> %4")
        .arg(st.st_mode, 0, 8)
        .arg(st.st_ino)
        .arg(st.st_rdev)
        .arg(S_ISLNK(st.st_mode) ? QFile::symLinkTarget(path) : QString());
}

// Answers No to the question about what stands at path: the program ends at once, that
// question the only thing it showed, and the node (and a device it links to) stays as
// it stood.
void expectAskedAboutAndEnded(vsc::test::MainWindowRun& run, const QString& path, const char* kind,
                              const QString& device) {
    const QString node = nodeAt(path);
    const QString deviceBefore = nodeAt(device);
    run.messages.clear();
    run.messages.answer(kAnswerNo);
    TForm_Main& first = run.start();
    EXPECT_TRUE(first.terminateRequested());
    EXPECT_EQ(first.Form_Lgin, nullptr);
    EXPECT_TRUE(run.plainMessages.isEmpty()) << run.plainMessages.join("\n").toStdString();
    ASSERT_EQ(run.messages.shown.size(), 1);
    const test::ScriptedMessages::Shown question = run.messages.shown[0];
    EXPECT_EQ(question.form, test::ScriptedMessages::Shown::TextDialog);
    EXPECT_EQ(question.kind, 22);
    EXPECT_TRUE(question.extra.contains(IsolatedPath(path))) << question.extra.toStdString();
    EXPECT_TRUE(question.extra.contains(QString::fromUtf8(kind)));
    EXPECT_EQ(nodeAt(path), node);
    EXPECT_EQ(nodeAt(device), deviceBefore);
}

// What may stand where a file of the database belongs: a folder, or a link to a
// character device of the test's own (made at device).
struct NodeCase {
    const char* what;
    const char* kind;  // as the question names it
    std::function<void()> make;
};
std::vector<NodeCase> nodeCases(const QString& path, const QString& device) {
    return {
        {"a folder", "یک پوشه", [path] { ASSERT_TRUE(QDir().mkpath(path + "/inside")); }},
        {"a link to a character device", "یک پیوند نمادین",
         [path, device] {
             ASSERT_EQ(::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)), 0)
                 << strerror(errno);
             ASSERT_EQ(::chmod(QFile::encodeName(device).constData(), 0666), 0);
             ASSERT_TRUE(QFile::link(device, path));
         }},
    };
}

// Removes what a case kept aside (a folder, a link or a file), ready for the next case.
void removeKeptAside(const QString& kept) {
    if (QFileInfo(kept).isDir() && !QFileInfo(kept).isSymLink()) QDir(kept).removeRecursively();
    else QFile::remove(kept);
}

// A folder, or a link to a device, where "uclient.db" should be: never opened,
// written or changed in mode; the operator is asked, and on Yes it is renamed aside
// as it stands and a new database serves.
TEST_F(MainWindow, SomethingOtherThanAFileInTheDatabasesPlaceIsAskedAboutAndKeptAsItIs) {
    const QString db = run.folder.databaseFile();
    const QString device = run.folder.filePath("null-device");
    for (const NodeCase& c : nodeCases(db, device)) {
        SCOPED_TRACE(c.what);
        run.main.reset();
        run.data.reset();
        c.make();
        const QString node = nodeAt(db);
        const QString deviceBefore = nodeAt(device);

        // No: the program ends and leaves it as it is.
        expectAskedAboutAndEnded(run, db, c.kind, device);

        // Yes: renamed aside, the same node; a new database serves.
        run.main.reset();
        run.data.reset();
        run.messages.clear();
        run.messages.answer(kAnswerYes);
        TForm_Main& second = run.start();
        EXPECT_FALSE(second.terminateRequested());
        EXPECT_NE(second.Form_Lgin, nullptr);
        EXPECT_TRUE(run.plainMessages.isEmpty()) << run.plainMessages.join("\n").toStdString();
        EXPECT_EQ(run.data->LocalDb.countBuiltinMessages(), 115);
        EXPECT_TRUE(QFileInfo(db).isFile() && !QFileInfo(db).isSymLink());
        const QStringList aside = QDir(run.folder.root())
                                      .entryList({"uclient.db.damaged-*"}, QDir::AllEntries | QDir::System | QDir::Hidden);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(nodeAt(run.folder.filePath(aside[0])), node);
        EXPECT_EQ(nodeAt(device), deviceBefore);

        // Clear the way for the next case.
        run.main.reset();
        run.data.reset();
        QFile::remove(db);
        QFile::remove(device);
        removeKeptAside(run.folder.filePath(aside[0]));
    }
}

// The same beside the database: a folder, or a link to a device, where its journal
// would be. The operator reads the journal's name and what stands there; on Yes only
// that is renamed aside as it stands, and the database serves with its rows.
TEST_F(MainWindow, SomethingOtherThanAFileInTheJournalsPlaceIsAskedAboutAndKeptAsItIs) {
    const QString db = run.folder.databaseFile();
    const QString journal = db + "-journal";
    const QString device = run.folder.filePath("null-device");
    const auto logRows = [&] {
        int n = -1;
        {
            QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "rows");
            c.setDatabaseName(db);
            QSqlQuery q(c);
            if (c.open() && q.exec("select count(*) from uts_mlog") && q.next()) n = q.value(0).toInt();
        }
        QSqlDatabase::removeDatabase("rows");
        return n;
    };
    for (const NodeCase& c : nodeCases(journal, device)) {
        SCOPED_TRACE(c.what);
        run.main.reset();
        run.data.reset();
        QFile::remove(db);
        run.seedDatabase();
        {
            QSqlDatabase w = QSqlDatabase::addDatabase("QSQLITE", "write");
            w.setDatabaseName(db);
            ASSERT_TRUE(w.open());
            ASSERT_TRUE(QSqlQuery(w).exec("insert into uts_mlog (log_svip, log_time) values ('10.0.0.1', '1403/01/01')"));
            w.close();
        }
        QSqlDatabase::removeDatabase("write");
        c.make();
        const QString node = nodeAt(journal);
        const QString deviceBefore = nodeAt(device);
        const QByteArray database = readAll(db);

        // No: the program ends and leaves both as they are.
        expectAskedAboutAndEnded(run, journal, c.kind, device);
        EXPECT_EQ(readAll(db), database);

        // Yes: the journal's node is renamed aside; the database serves as it was.
        run.main.reset();
        run.data.reset();
        run.messages.clear();
        run.messages.answer(kAnswerYes);
        TForm_Main& second = run.start();
        EXPECT_FALSE(second.terminateRequested());
        EXPECT_TRUE(run.fake.detached.isEmpty());  // no restart
        EXPECT_NE(second.Form_Lgin, nullptr);
        EXPECT_TRUE(run.plainMessages.isEmpty()) << run.plainMessages.join("\n").toStdString();
        EXPECT_EQ(run.messages.shown.size(), 1);
        EXPECT_EQ(run.data->LocalDb.countBuiltinMessages(), 115);
        EXPECT_EQ(logRows(), 1);
        EXPECT_EQ(nodeAt(journal), "missing");
        const QStringList aside = QDir(run.folder.root())
                                      .entryList({"uclient.db*.damaged-*"}, QDir::AllEntries | QDir::System | QDir::Hidden);
        ASSERT_EQ(aside.size(), 1);  // the journal's node alone: the database stays
        EXPECT_TRUE(aside[0].startsWith("uclient.db-journal.damaged-")) << aside[0].toStdString();
        EXPECT_EQ(nodeAt(run.folder.filePath(aside[0])), node);
        EXPECT_EQ(nodeAt(device), deviceBefore);

        run.main.reset();
        run.data.reset();
        QFile::remove(device);
        removeKeptAside(run.folder.filePath(aside[0]));
    }
}

// A database whose messages cannot be counted (a message table of another shape): the
// operator reads the file, a Persian reason and SQLite's own text on the line below.
TEST_F(MainWindow, ADatabaseThatCannotBeSetUpIsToldInPersianNamingTheFile) {
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "shape");
        c.setDatabaseName(run.folder.databaseFile());
        ASSERT_TRUE(c.open());
        for (const char* table : {"uts_errs (code integer)", "uts_mlog (x)", "uts_lngs (x)"})
            ASSERT_TRUE(QSqlQuery(c).exec(QStringLiteral("create table ") + table));
        c.close();
    }
    QSqlDatabase::removeDatabase("shape");
    TForm_Main& main = run.start();
    EXPECT_TRUE(main.terminateRequested());
    EXPECT_EQ(main.Form_Lgin, nullptr);
    ASSERT_EQ(run.plainMessages.size(), 1);
    const QStringList lines = run.plainMessages[0].split("\r\n");
    ASSERT_EQ(lines.size(), 2) << run.plainMessages[0].toStdString();
    EXPECT_TRUE(lines[0].startsWith(
        QStringLiteral("کار با پایگاه داده محلی %1 انجام نشد: ").arg(IsolatedPath(run.folder.databaseFile()))))
        << lines[0].toStdString();
    EXPECT_FALSE(QString(lines[0]).remove(IsolatedPath(run.folder.databaseFile())).contains(QRegularExpression("[A-Za-z]")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("err_lang")) << lines[1].toStdString();
}

// A fresh folder on a disk that takes no file past 300 bytes: the tables cannot be
// written. The operator reads the database's file and a Persian reason; no restart, no
// login, and nothing is left beside the empty database (no journal).
TEST_F(MainWindow, ADatabaseThatCannotGrowPastAFileSizeLimitIsToldInPersianAndLeavesNoJournal) {
    {
        vsc::test::FileSizeLimit full(300);
        run.start();
    }
    TForm_Main& main = *run.main;
    EXPECT_TRUE(main.terminateRequested());
    EXPECT_EQ(main.Form_Lgin, nullptr);
    EXPECT_TRUE(run.fake.detached.isEmpty());
    ASSERT_EQ(run.plainMessages.size(), 1);
    const QString first = run.plainMessages[0].split("\r\n").value(0);
    EXPECT_EQ(first, QStringLiteral("کار با پایگاه داده محلی %1 انجام نشد: %2")
                         .arg(IsolatedPath(run.folder.databaseFile()), SystemErrorText(EIO)))
        << first.toStdString();
    EXPECT_EQ(QFileInfo(run.folder.databaseFile()).size(), 0);
    EXPECT_FALSE(QFile::exists(run.folder.databaseFile() + "-journal"));
}

TEST_F(MainWindow, ClosingAsksFirstAndNoChangesNothing) {
    run.seedDatabase();
    TForm_Main& main = run.startAsAfterLogin();
    mainState().ListBoxMsgLog = {"@stamp", QString::fromUtf8("سرور")};
    bool closed = false;
    QObject::connect(&main, &TForm_Main::closed, [&] { closed = true; });
    run.calls.clear();

    run.messages.answer(kAnswerNo);
    main.Form_Oics->MemoLog << "traffic line";
    main.BtnCloseClick();
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(closed);
    EXPECT_TRUE(run.calls.isEmpty());
    EXPECT_FALSE(QFile::exists(main.log_Path + "__allmsg.log"));
    EXPECT_TRUE(QDir(main.log_Path).entryList(QDir::Files).isEmpty());

    run.messages.answer(kAnswerYes);
    mainState().lgnUSER = "operator";
    mainState().lgnPASS = "p4ss";
    ASSERT_NE(main.Form_Oics, nullptr);
    main.Form_Oics->MemoLog << "traffic line";
    main.BtnCloseClick();
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(closed);
    EXPECT_EQ(run.messages.codes(), (QList<int>{12101, 12101}));
    EXPECT_EQ(run.calls, (QStringList{"stopTimers", "saveUserConfig p4ss"}));
    EXPECT_EQ(readAll(main.log_Path + "log10001.log"), QByteArray("traffic line\r\ntraffic line\r\n"));  // the traffic log flushed
    EXPECT_EQ(readAll(main.log_Path + "__allmsg.log"), QByteArray("@stamp\r\n\xd3\xd1\xe6\xd1\r\n"));
    EXPECT_TRUE(run.fake.powerActions.isEmpty());
}

TEST_F(MainWindow, ClosingInKioskModePowersOff) {
    run.seedDatabase();
    TForm_Main& main = run.startAsAfterLogin();
    run.fake.SetShellValue(QString::fromLatin1(kWinlogonKey), run.programFile);
    run.messages.answer(kAnswerYes);
    main.BtnCloseClick();
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(run.fake.powerActions, (QList<int>{kExitPowerOff}));
}

TEST_F(MainWindow, TheFrameKeepsItsButtonsTitleAndMinimumSize) {
    run.seedDatabase();
    TForm_Main& main = run.startAsAfterLogin();
    main.resize(1200, 500);
    QTest::qWait(50);
    EXPECT_EQ(main.size(), QSize(960, 600));
    main.resize(1300, 800);
    QTest::qWait(50);
    EXPECT_EQ(main.size(), QSize(1300, 800));
    EXPECT_EQ(main.BtnClose->x(), 1300 - 27);
    EXPECT_EQ(main.BtnMax->x(), 1300 - 27 - 21);
    EXPECT_EQ(main.BtnMin->x(), 1300 - 27 - 42);
    EXPECT_EQ(main.LabelTitle->geometry().left(), 20);
    EXPECT_EQ(main.LabelTitle->width(), 1260);
    EXPECT_EQ(main.ImageLogo->x(), (main.PanelMainHint->width() - main.ImageLogo->width()) / 2);
    EXPECT_EQ(mainState().RgtMrgn, 0);  // every resize resets it
    // The side pager and the pages share the client area below the strips.
    EXPECT_EQ(main.PagerSide->geometry().right(), 1299);
    EXPECT_EQ(main.AdvPagerView->geometry().left(), 0);
    EXPECT_EQ(main.AdvPagerView->geometry().right() + 1, main.PagerSide->geometry().left());
}

TEST_F(MainWindow, TheMaximiseButtonHidesTheSidePagerAndTheHintStrip) {
    run.seedDatabase();
    TForm_Main& main = run.startAsAfterLogin();
    EXPECT_FALSE(main.HintShow);
    main.BtnMax->click();
    EXPECT_TRUE(main.BtnMax->isChecked());
    EXPECT_TRUE(main.isMaximized());
    EXPECT_FALSE(main.PagerSide->isVisible());
    EXPECT_FALSE(main.PanelMainHint->isVisible());
    EXPECT_TRUE(main.HintShow);
    EXPECT_TRUE(main.applicationHints());
    QTest::mouseDClick(main.LabelTitle, Qt::LeftButton);  // the title toggles it back
    EXPECT_FALSE(main.BtnMax->isChecked());
    EXPECT_FALSE(main.isMaximized());
    EXPECT_TRUE(main.PagerSide->isVisible());
    EXPECT_TRUE(main.PanelMainHint->isVisible());
}

TEST_F(MainWindow, TheSessionFormIsCreatedAtTheFirstShowAndCallsBackThroughTheParts) {
    run.seedDatabase();
    TForm_Main& main = run.start();
    ASSERT_NE(main.Form_Oics, nullptr);
    run.calls.clear();
    main.ShutdownVideoProcessSrvr("10.0.0.5");
    main.DispalySignout("10.0.0.5");
    EXPECT_EQ(run.calls, (QStringList{"ShutdownVideoProcessSrvr 10.0.0.5", "DispalySignout 10.0.0.5"}));
}

TEST_F(MainWindow, PagesAreLaidOutAgainOnlyWhenThereAreAny) {
    run.seedDatabase();
    TForm_Main& main = run.start();
    run.calls.clear();
    main.FormResize(&main);
    EXPECT_FALSE(run.calls.contains("relayoutPages"));
    main.AdvPagerView->addPage(new vsc::ui::PagerPage("1"));
    main.FormResize(&main);
    EXPECT_TRUE(run.calls.contains("relayoutPages"));
}

TEST_F(MainWindow, HintsGoToTheHintStripWhileHintShowIsOff) {
    run.seedDatabase();
    TForm_Main& main = run.start();
    auto* button = new vsc::ui::GlowButton(main.AdvPagerView);
    button->setToolTip(QString::fromUtf8("منوی اصلی"));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_EQ(main.LabelHint->text(), QString::fromUtf8("منوی اصلی"));
    main.HintShow = true;
    button->setToolTip("other");
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_EQ(main.LabelHint->text(), QString::fromUtf8("منوی اصلی"));
}

TEST_F(MainWindow, AHintShowsOnceInTheStripOrAsAPopUp) {
    run.seedDatabase();
    TForm_Main& main = run.startAsAfterLogin();
    auto* button = new vsc::ui::GlowButton(main.AdvPagerView);
    button->setToolTip(QString::fromUtf8("منوی اصلی"));
    button->setGeometry(10, 10, 30, 30);
    button->show();
    const auto popUpShown = [&] {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(button, &help);
        const bool shown = QToolTip::isVisible() && QToolTip::text() == button->toolTip();
        QToolTip::hideText();
        return shown;
    };
    // Pop-up hints off: the strip shows the hint, no pop-up opens.
    main.HintShow = false;
    ASSERT_TRUE(main.LabelHint->isVisible());
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_EQ(main.LabelHint->text(), QString::fromUtf8("منوی اصلی"));
    EXPECT_FALSE(popUpShown());
    // Pop-up hints on: the pop-up alone.
    main.HintShow = true;
    main.LabelHint->setVisible(false);  // as the profile's hint switch leaves it
    EXPECT_TRUE(popUpShown());
}

TEST_F(MainWindow, ALongProfileNameIsShortenedInTheMiddleAndKeepsItsLabel) {
    run.seedDatabase();
    TForm_Main& main = run.startAsAfterLogin();
    main.StatusBar1->setPanelWidths({330, 170, 70});
    // Longer than the whole bar: the panel grows as far as the bar has room, no further.
    const QString name = QString("operator-of-the-northern-gate-with-a-very-long-profile-name-").repeated(8) + "name";
    main.setStatusPanel(1, "Profile : " + name);
    EXPECT_EQ(main.statusPanel(1), "Profile : " + name);  // the text itself stays whole
    const QString shown = main.StatusBar1->shownText(1);
    EXPECT_TRUE(shown.startsWith("Profile : oper")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("name")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    const QLabel* panel = main.StatusBar1->panel(1);
    EXPECT_LE(panel->fontMetrics().horizontalAdvance(shown), panel->contentsRect().width());
    main.setStatusPanel(1, "Profile : sara");
    EXPECT_EQ(main.StatusBar1->shownText(1), "Profile : sara");
}

TEST_F(MainWindow, AfterALoginTheWindowFillsTheWorkArea) {
    run.seedDatabase();
    TForm_Main& main = run.start();
    run.fake.taskbar = true;
    run.fake.taskbarRect = QRect(0, 960, 1600, 40);
    main.FitToWorkArea();
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(main.geometry(), QRect(work.left() + 10, work.top() + 10, work.width() - 30, work.height() - 60));
}

TEST_F(MainWindow, AResolutionChangeRescalesAndShowsTheMonitorTextAlone) {
    run.seedDatabase();
    TForm_Main& main = run.start();
    const QSize before = main.size();
    QScreen* s = QGuiApplication::primaryScreen();
    main.dpiChanged(144, s);
    EXPECT_EQ(main.windowTitle(), monitorText(0, 144, s->size()));
    EXPECT_EQ(main.PixelsPerInch, 144);
    EXPECT_EQ(main.size(), QSize(qRound(before.width() * 1.5), qRound(before.height() * 1.5)));
    main.dpiChanged(144, s);  // no change: nothing happens
    EXPECT_EQ(main.size(), QSize(qRound(before.width() * 1.5), qRound(before.height() * 1.5)));
}

TEST_F(MainWindow, AForcedRestartSkipsTheCloseSequence) {
    run.seedDatabase();
    TForm_Main& main = run.startAsAfterLogin();
    main.RestartForced();
    EXPECT_TRUE(run.messages.shown.isEmpty());
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(run.fake.detached, (QStringList{run.programFile}));
    EXPECT_TRUE(main.terminateRequested());
    EXPECT_FALSE(QFile::exists(main.log_Path + "__allmsg.log"));
}

TEST_F(MainWindow, ARestartAfterThePageEditorNeedsTheCloseConfirmed) {
    run.seedDatabase();
    TForm_Main& main = run.startAsAfterLogin();
    run.messages.answer(kAnswerNo);
    EXPECT_FALSE(main.RestartWithClose());
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(run.fake.detached.isEmpty());
    EXPECT_FALSE(main.terminateRequested());
    run.messages.answer(kAnswerYes);
    EXPECT_TRUE(main.RestartWithClose());
    EXPECT_EQ(run.fake.detached, (QStringList{run.programFile}));
    EXPECT_TRUE(QFile::exists(main.log_Path + "__allmsg.log"));
}
