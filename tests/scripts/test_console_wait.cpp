// The wait of scripts/run for the console: a program that restarts itself twice (the
// console's first start with a fresh database) is followed until its last copy ends.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

bool running(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray s = stat.readAll();
    return s.mid(s.lastIndexOf(')') + 2, 1) != "Z";
}

struct WaitRun {
    int status = -1;
    bool endedSeen = false;  // the last copy had ended when the wait returned
    QList<qint64> copies;
};

// Sources the helper, runs the restarter through it and waits as scripts/run does;
// the shell reports whether "ended" was there when the wait returned.
WaitRun runAndWait(const QTemporaryDir& dir, const QString& program, int restarts) {
    const QString script = QStringLiteral(
        "set -u\n"
        ". \"$1\"\n"
        "status=0\n"
        "vsc_console_run \"$2/run.lock\" \"$3\" \"$2\" \"$4\" || status=$?\n"
        "vsc_console_wait \"$2/run.lock\"\n"
        "[ -e \"$2/ended\" ] && echo ENDED\n"
        "exit $status\n");
    QProcess shell;
    shell.start(QStringLiteral("/bin/bash"),
                {QStringLiteral("-c"), script, QStringLiteral("bash"), QStringLiteral(VSC_CONSOLE_WAIT_SH),
                 dir.path(), program, QString::number(restarts)});
    WaitRun r;
    if (!shell.waitForFinished(30000)) {
        shell.kill();
        shell.waitForFinished();
        ADD_FAILURE() << "the wait did not end";
    }
    r.status = shell.exitCode();
    r.endedSeen = shell.readAllStandardOutput().contains("ENDED");
    for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("started-*")}))
        r.copies << name.mid(8).toLongLong();
    return r;
}

// Started by its own path and through a link to it (a build folder reached through a
// link names the program by another path than the one the system reports).
TEST(ConsoleWait, FollowsEveryRestartedCopyToTheLast) {
    for (const bool linked : {false, true}) {
      for (const int restarts : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "restarts " << restarts << (linked ? ", through a link" : ""));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QString program = QStringLiteral(VSC_RESTARTER);
        if (linked) {
            program = dir.filePath(QStringLiteral("console"));
            ASSERT_TRUE(QFile::link(QStringLiteral(VSC_RESTARTER), program));
        }
        const WaitRun r = runAndWait(dir, program, restarts);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.copies.size(), restarts + 1);
        EXPECT_TRUE(r.endedSeen) << "the wait returned while the last copy still ran";
        for (const qint64 pid : r.copies) {
            EXPECT_FALSE(running(pid)) << "copy " << pid << " still runs";
            if (running(pid)) ::kill(static_cast<pid_t>(pid), SIGKILL);  // a copy this test started
        }
      }
    }
}

}  // namespace
