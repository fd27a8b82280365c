// The console program itself, started from an empty copy of the program folder:
// three starts reach the login window with the database seeded, on the offscreen
// platform and on the X display; under a file-size limit the database that cannot be
// written is told and the program ends by itself.

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include "foundation/platform/x11display.h"
#include "tests/console/programrun.h"
#include "tests/support/testsupport.h"

using namespace vsc::test;

namespace {

struct ProgramFolderRun {
    AppFolderCopy app;
    QTemporaryDir scratch;  // home, fonts and output of the runs
    int runs = 0;

    ProgramFolderRun() {
        QFile conf(app.file("vsc.conf"));
        conf.open(QIODevice::WriteOnly);
        conf.write("[startup]\nsplash=false\nquitAtLogin=true\n");
    }

    QMap<QByteArray, QByteArray> environment(bool x11) const {
        QMap<QByteArray, QByteArray> env;
        env["HOME"] = QFile::encodeName(scratch.filePath("home"));
        env["XDG_DATA_HOME"] = QFile::encodeName(scratch.filePath("share"));
        env["VSC_NO_SPLASH"] = "1";
        if (x11) {
            env["QT_QPA_PLATFORM"] = "xcb";
            env["DISPLAY"] = qgetenv("VSC_TEST_DISPLAY");
        } else {
            const QString screens = scratch.filePath("screens.json");
            QFile f(screens);
            f.open(QIODevice::WriteOnly);
            f.write(R"({"screens": [{"name": "s", "x": 0, "y": 0, "width": 1280, "height": 800,)"
                    R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            env["QT_QPA_PLATFORM"] = "offscreen:configfile=" + QFile::encodeName(screens);
            env["DISPLAY"] = "";
        }
        return env;
    }

    ProgramChain start(bool x11, const ProgramRunOptions& options = {}) {
        return runProgramChain(app.file("vsc"), environment(x11), scratch.filePath(QStringLiteral("run%1.txt").arg(++runs)),
                               60000, options);
    }
    // The program started by strace, which injects `inject` (its -e inject=... value)
    // into the calls of the program's first copy (not of the copies it starts).
    ProgramChain startUnderStrace(const QString& inject) {
        return runProgramChain(QStandardPaths::findExecutable(QStringLiteral("strace")), environment(false),
                               scratch.filePath(QStringLiteral("run%1.txt").arg(++runs)), 60000,
                               {.arguments = {QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-e"),
                                              QStringLiteral("inject=") + inject, app.file("vsc")}});
    }

    // The tables of the database, by name, read from a copy of it and its journal (a
    // journal left behind is rolled back in the copy: the program's own file keeps it
    // for the program to find).
    QStringList tables() {
        QStringList names;
        const QString copy = scratch.filePath(QStringLiteral("copy%1.db").arg(++runs));
        QFile::copy(app.file("uclient.db"), copy);
        QFile::copy(app.file("uclient.db-journal"), copy + "-journal");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "program-test");
            db.setDatabaseName(copy);
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec("select name from sqlite_master where type = 'table' order by name"))
                    while (q.next()) names << q.value(0).toString();
            }
        }
        QSqlDatabase::removeDatabase("program-test");
        return names;
    }

    int builtinMessages() {
        int n = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "program-test");
            db.setDatabaseName(app.file("uclient.db"));
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec("select count(*) from uts_errs where err_lang = 'per' and err_code between 12101 and 12215") &&
                    q.next())
                    n = q.value(0).toInt();
            }
        }
        QSqlDatabase::removeDatabase("program-test");
        return n;
    }
};

void threeStartsReachTheLogin(bool x11) {
    ProgramFolderRun run;
    ASSERT_TRUE(run.app.isValid());
    ASSERT_FALSE(QFile::exists(run.app.file("uclient.db")));

    const ProgramChain first = run.start(x11);
    ASSERT_FALSE(first.timedOut) << first.output.toStdString();
    EXPECT_EQ(first.exitCodes, (QList<int>{0, 0, 0})) << first.output.toStdString();
    EXPECT_EQ(first.output.count("database tables created; restarting"), 1) << first.output.toStdString();
    EXPECT_EQ(first.output.count("message catalogue written; restarting"), 1) << first.output.toStdString();
    EXPECT_EQ(first.output.count("login window shown"), 3) << first.output.toStdString();
    EXPECT_EQ(run.builtinMessages(), 115);
    EXPECT_TRUE(QFile::exists(run.app.file("VantorFont.ttf")));
    for (const char* sub : {"log", "rpts", "tmp"}) EXPECT_TRUE(QDir(run.app.file(sub)).exists()) << sub;
    // What the program made is its owner's alone.
    const auto mode = [&](const char* name) { return static_cast<int>(QFileInfo(run.app.file(name)).permissions()); };
    const int ownerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    const int ownerFolder = ownerFile | QFileDevice::ExeOwner | QFileDevice::ExeUser;
    for (const char* f : {"uclient.db", "VantorFont.ttf"}) EXPECT_EQ(mode(f), ownerFile) << f;
    for (const char* d : {"log", "rpts", "tmp"}) EXPECT_EQ(mode(d), ownerFolder) << d;

    // A fourth start finds everything in place and writes nothing to the database.
    QFile dbFile(run.app.file("uclient.db"));
    ASSERT_TRUE(dbFile.open(QIODevice::ReadOnly));
    const QByteArray before = dbFile.readAll();
    dbFile.close();
    const QDateTime modified = QFileInfo(dbFile).lastModified();
    const ProgramChain again = run.start(x11);
    ASSERT_FALSE(again.timedOut) << again.output.toStdString();
    EXPECT_EQ(again.exitCodes, (QList<int>{0})) << again.output.toStdString();
    EXPECT_FALSE(again.output.contains("restarting")) << again.output.toStdString();
    EXPECT_EQ(again.output.count("login window shown"), 1);
    ASSERT_TRUE(dbFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(dbFile.readAll(), before);
    EXPECT_EQ(QFileInfo(dbFile).lastModified(), modified);
    EXPECT_FALSE(QFile::exists(run.app.file("uclient.db-journal")));
}

bool straceWorks() {
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty()) return false;
    return QProcess::execute(QStringLiteral("strace"), {"-o", "/dev/null", "true"}) == 0;
}

}  // namespace

// The first start in an empty folder killed while it writes the database: strace ends
// it at its n-th sync of a file (SQLite syncs its journal, the folder and the database
// as each transaction ends; a start that syncs fewer times runs on). Whenever the kill
// comes, the database holds no table or all three, and the next start (which rolls
// back a journal left behind) goes on to the login with all three and the messages.
TEST(Program, AFirstStartKilledWhileItMakesTheDatabaseLeavesNoTableOrAllThree) {
    if (!straceWorks()) GTEST_SKIP() << "strace cannot trace here";
    const QStringList all = {"uts_errs", "uts_lngs", "uts_mlog"};
    int killedBeforeTheTables = 0;
    int journalsLeft = 0;
    for (const int sync : {2, 3, 5, 6, 8, 12}) {
        SCOPED_TRACE(sync);
        ProgramFolderRun run;
        ASSERT_TRUE(run.app.isValid());
        const ProgramChain first =
            run.startUnderStrace(QStringLiteral("fsync,fdatasync:signal=SIGKILL:when=%1").arg(sync));
        ASSERT_FALSE(first.timedOut) << first.output.toStdString();
        if (QFile::exists(run.app.file("uclient.db-journal"))) ++journalsLeft;  // for the next start to roll back
        const QStringList left = run.tables();
        EXPECT_TRUE(left.isEmpty() || left == all) << left.join(' ').toStdString() << "\n" << first.output.toStdString();
        if (left.isEmpty() && first.exitCodes.contains(-1)) ++killedBeforeTheTables;

        const ProgramChain next = run.start(false);
        ASSERT_FALSE(next.timedOut) << next.output.toStdString();
        EXPECT_FALSE(next.exitCodes.isEmpty());
        for (const int code : next.exitCodes) EXPECT_EQ(code, 0) << next.output.toStdString();
        EXPECT_TRUE(next.output.contains("login window shown")) << next.output.toStdString();
        EXPECT_EQ(run.tables(), all);
        EXPECT_EQ(run.builtinMessages(), 115);
    }
    EXPECT_GT(killedBeforeTheTables, 0) << "no start was ended while it made the tables";
    EXPECT_GT(journalsLeft, 0) << "no start was ended with its journal on the disk";
}

TEST(Program, ThreeStartsFromAnEmptyFolderReachTheLoginOffscreen) { threeStartsReachTheLogin(false); }

TEST(Program, ThreeStartsFromAnEmptyFolderReachTheLoginOnX11) {
    VSC_REQUIRE_X11();
    threeStartsReachTheLogin(true);
}

// `prlimit --fsize=300 vsc` in a fresh folder: the database cannot be written past 300
// bytes. The program tells it in its message box and ends by itself once the box is
// closed, never by SIGXFSZ; it leaves no journal and no half-written database, so the
// next start without the limit goes on as from an empty folder.
TEST(Program, AFileSizeLimitIsToldAsADatabaseFailureAndNeverEndsTheProgram) {
    VSC_REQUIRE_X11();
    ProgramFolderRun run;
    ASSERT_TRUE(run.app.isValid());
    vsc::X11Display display(qgetenv("VSC_TEST_DISPLAY"));
    ASSERT_TRUE(display.isOpen());

    // The message box (the application's title) is closed as the operator closes it.
    QSet<vsc::WindowId> boxes;
    ProgramRunOptions limited;
    limited.fileSizeLimit = 300;
    limited.whileRunning = [&](qint64 pid) {
        const vsc::WindowId w = display.findWindowByTitlePart(QStringLiteral("Halvek SarnelClient"), pid);
        if (w && display.pid(w) == pid && display.viewable(w) && display.close(w)) boxes.insert(w);
    };
    const ProgramChain first = run.start(true, limited);
    ASSERT_FALSE(first.timedOut) << first.output.toStdString();
    EXPECT_EQ(first.endSignals, (QList<int>{0})) << "ended by signal " << first.endSignals.value(0) << "\n"
                                              << first.output.toStdString();
    EXPECT_EQ(first.exitCodes, (QList<int>{0})) << first.output.toStdString();
    EXPECT_EQ(boxes.size(), 1) << "the failure was not shown in a message box";
    EXPECT_TRUE(first.output.contains("vsc: creating the table")) << first.output.toStdString();
    EXPECT_FALSE(first.output.contains("login window shown")) << first.output.toStdString();
    EXPECT_FALSE(QFile::exists(run.app.file("uclient.db-journal")));
    EXPECT_EQ(QFileInfo(run.app.file("uclient.db")).size(), 0);
    EXPECT_TRUE(QDir(run.app.path()).entryList({"*.vsctmp-*"}, QDir::Files | QDir::Hidden).isEmpty());

    const ProgramChain next = run.start(true);
    ASSERT_FALSE(next.timedOut) << next.output.toStdString();
    EXPECT_EQ(next.exitCodes, (QList<int>{0, 0, 0})) << next.output.toStdString();
    EXPECT_EQ(next.output.count("login window shown"), 3) << next.output.toStdString();
    EXPECT_EQ(run.builtinMessages(), 115);
}
