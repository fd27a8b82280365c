// The program from an empty program folder: the first start creates "uclient.db"
// and restarts, the second seeds the messages and restarts, the third goes on;
// later starts write nothing.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QThread>

#include <iostream>

#include <gtest/gtest.h>

#include "foundation/text/textcodec.h"
#include "tests/support/testsupport.h"

namespace vsc {
namespace {

constexpr int kRestartStopped = 3;  // exit code of a restart that VSC_NO_RESTART stopped

// Runs the program on Qt's offscreen platform. With stopRestarts, VSC_NO_RESTART is set; otherwise
// it is removed, so a value inherited from the test's own environment cannot stop the restart
// chain.
QProcessEnvironment programEnvironment(bool stopRestarts) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (stopRestarts) env.insert("VSC_NO_RESTART", "1");
    else env.remove("VSC_NO_RESTART");
    return env;
}

// Returns the program's exit code. It returns -1 when the program has not ended within 60 seconds,
// after killing it and waiting for it, and -2 when it did not exit normally. Anything it wrote to
// standard error is passed on to the test's own.
int runProgram(const test::AppFolderCopy& app, bool stopRestarts) {
    QProcess p;
    p.setProcessEnvironment(programEnvironment(stopRestarts));
    p.setWorkingDirectory(app.path());
    p.start(app.file("vsc"), {});
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (p.exitStatus() != QProcess::NormalExit) return -2;
    const QByteArray err = p.readAllStandardError();
    if (!err.isEmpty()) std::cerr << err.constData();
    return p.exitCode();
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The message rows of a database file: (code, lang, pidx, text).
QList<QVariantList> messageRows(const QString& dbFile) {
    // The database object lives in an inner block so it is destroyed before removeDatabase, as Qt
    // requires for a connection still referenced. The connection is read-only, and the rows are
    // sorted by language, then code.
    QList<QVariantList> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "start-test");
        db.setDatabaseName(dbFile);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (db.open()) {
            QSqlQuery q(db);
            q.exec("select err_code, err_lang, err_pidx, err_text from uts_errs order by err_lang, err_code");
            while (q.next()) rows.append({q.value(0), q.value(1), q.value(2), q.value(3)});
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("start-test");
    return rows;
}

// Expects exactly 115 rows with consecutive codes from 12101, language "per" and a null pidx. Each
// text must be base64 in lines of 76 characters joined by "\r\n", with a last line no longer, and
// must decode to non-empty text.
void expectBuiltInMessagesOnly(const QString& dbFile) {
    const auto rows = messageRows(dbFile);
    ASSERT_EQ(rows.size(), 115);
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantList& r = rows[i];
        SCOPED_TRACE(r[0].toInt());
        EXPECT_EQ(r[0].toInt(), 12101 + i);
        EXPECT_EQ(r[1].toString(), "per");
        EXPECT_TRUE(r[2].isNull());
        const QString text = r[3].toString();
        const QStringList lines = text.split("\r\n");
        for (int l = 0; l + 1 < lines.size(); ++l) EXPECT_EQ(lines[l].size(), 76);
        EXPECT_LE(lines.last().size(), 76);
        EXPECT_FALSE(text.contains(QRegularExpression("[^A-Za-z0-9+/=\r\n]")));
        EXPECT_FALSE(Base64DecodeText(text).isEmpty());
    }
    EXPECT_EQ(Base64DecodeText(rows[0][3].toString()), QString::fromUtf8("از برنامه خارج می شوید؟"));
}

// True while some process runs the given executable file.
bool programRunning(const QString& executable) {
    // Each numeric entry of /proc is a process, and its "exe" link is compared with the canonical
    // path, so a symbolic link in the folder path cannot hide a match.
    const QString target = QFileInfo(executable).canonicalFilePath();
    const QDir proc("/proc");
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        pid.toInt(&isPid);
        if (!isPid) continue;
        if (QFileInfo(proc.filePath(pid + "/exe")).symLinkTarget() == target) return true;
    }
    return false;
}

// The first start exits with the stopped-restart code after creating the database, with no
// messages yet, and the log, rpts and tmp folders. The fourth start must leave the database's
// bytes and modification time unchanged and leave no journal file behind.
TEST(ProgramStart, ThreeStartsBuildTheDatabaseAndAFourthWritesNothing) {
    test::AppFolderCopy app;
    ASSERT_TRUE(QFileInfo::exists(app.file("vsc")));
    const QString db = app.file("uclient.db");
    ASSERT_FALSE(QFileInfo::exists(db));

    EXPECT_EQ(runProgram(app, true), kRestartStopped) << "first start: tables created, restart";
    ASSERT_TRUE(QFileInfo::exists(db));
    EXPECT_TRUE(messageRows(db).isEmpty());
    for (const char* dir : {"log", "rpts", "tmp"}) EXPECT_TRUE(QFileInfo(app.file(dir)).isDir()) << dir;

    EXPECT_EQ(runProgram(app, true), kRestartStopped) << "second start: messages seeded, restart";
    EXPECT_EQ(runProgram(app, true), 0) << "third start goes on";
    expectBuiltInMessagesOnly(db);

    const QByteArray before = fileBytes(db);
    const QDateTime modified = QFileInfo(db).lastModified();
    EXPECT_EQ(runProgram(app, true), 0);
    EXPECT_EQ(fileBytes(db), before);
    EXPECT_EQ(QFileInfo(db).lastModified(), modified);
    EXPECT_FALSE(QFileInfo::exists(db + "-journal"));
}

// Without VSC_NO_RESTART the first copy exits with 0 after starting the next. The test polls every
// 50 ms, for at most 60 seconds, until no process runs this folder's vsc. Only then is the
// database complete.
TEST(ProgramStart, RestartsStartTheNextCopyByThemselves) {
    test::AppFolderCopy app;
    const QString db = app.file("uclient.db");
    EXPECT_EQ(runProgram(app, false), 0);

    // The first copy has started the second, which starts the third; wait for the chain to end.
    QElapsedTimer timer;
    timer.start();
    while (programRunning(app.file("vsc")) && timer.elapsed() < 60000) QThread::msleep(50);
    ASSERT_FALSE(programRunning(app.file("vsc"))) << "the restart chain did not end";
    expectBuiltInMessagesOnly(db);
}

}  // namespace
}  // namespace vsc
