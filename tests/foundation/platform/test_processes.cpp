// Processes: listing from /proc (prepared and real), ending by name and by id. Every
// process ended here is one the test started, under a name nothing else has.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/platform/linuxplatform.h"
#include "foundation/platform/processes.h"

using namespace vsc;

namespace {

// Waits (processing events, so ended children are reaped) until pred holds.
template <typename Pred>
bool waitFor(Pred pred, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!pred()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A copy of sleep under a name of its own in a temporary folder.
class Probe {
public:
    QTemporaryDir dir;
    QString name = QStringLiteral("vscProbe-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    QString path = dir.filePath(name);
    Probe() {
        const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        ok = !sleep.isEmpty() && QFile::copy(sleep, path) &&
             QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    bool ok = false;
};

class ProcessTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    LinuxPlatform platform{ProgramFolder(folder.path())};
    QList<qint64> started;
    Probe probe;

    qint64 start() {
        const qint64 pid = platform.startProcess(probe.path, {QStringLiteral("30")});
        if (pid > 0) started.append(pid);
        return pid;
    }
    void TearDown() override {
        for (const qint64 pid : started)
            if (platform.isProcessRunning(pid)) platform.TerminateProcessById(pid);
    }
};

}  // namespace

TEST_F(ProcessTest, FindsAndEndsByExecutableNameInAnyLetterCase) {
    ASSERT_TRUE(probe.ok);
    const qint64 a = start();
    const qint64 b = start();
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    auto found = [&](const QString& name) {
        QList<qint64> pids = platform.findProcessesByName(name);
        std::sort(pids.begin(), pids.end());
        return pids;
    };
    const QList<qint64> both = a < b ? QList<qint64>{a, b} : QList<qint64>{b, a};
    EXPECT_EQ(found(probe.name.toLower()), both);
    EXPECT_EQ(found(probe.path), both);  // the full path matches too
    EXPECT_TRUE(platform.findProcessesByName(probe.name.left(8)).isEmpty());

    EXPECT_TRUE(platform.KillProcessesByName(probe.name.toUpper()));
    EXPECT_TRUE(waitFor([&] { return !platform.isProcessRunning(a) && !platform.isProcessRunning(b); }));
    // Ended processes no longer match, whether or not they were reaped yet: a caller
    // that repeats until false stops.
    EXPECT_FALSE(platform.KillProcessesByName(probe.name));
}

TEST_F(ProcessTest, TerminateByIdEndsOnlyThatProcess) {
    ASSERT_TRUE(probe.ok);
    const qint64 a = start();
    const qint64 b = start();
    ASSERT_GT(a, 0);
    EXPECT_TRUE(platform.TerminateProcessById(a));
    EXPECT_TRUE(waitFor([&] { return !platform.isProcessRunning(a); }));
    EXPECT_TRUE(platform.isProcessRunning(b));
    EXPECT_TRUE(waitFor([&] { return !QFile::exists(QStringLiteral("/proc/%1").arg(a)); }));  // reaped
    EXPECT_FALSE(platform.TerminateProcessById(a));
}

TEST_F(ProcessTest, IdsThatWouldSignalGroupsAreRefused) {
    for (const qint64 pid : {0LL, -1LL, -2LL, 1LL << 40}) {
        EXPECT_FALSE(platform.TerminateProcessById(pid)) << pid;
        EXPECT_FALSE(platform.isProcessRunning(pid)) << pid;
    }
    EXPECT_TRUE(platform.isProcessRunning(QCoreApplication::applicationPid()));
}

TEST_F(ProcessTest, AProgramThatCannotStartGivesNoId) {
    EXPECT_EQ(platform.startProcess(folder.filePath("no-such-program"), {}), 0);
    EXPECT_FALSE(platform.KillProcessesByName(QString()));
}

TEST(ProcessList, ReadsPreparedProcFolder) {
    QTemporaryDir proc;
    auto make = [&](const QString& pid, const QByteArray& stat, const QString& exe, const QByteArray& cmdline) {
        QDir().mkpath(proc.filePath(pid));
        QFile s(proc.filePath(pid + "/stat"));
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write(stat);
        if (!exe.isEmpty()) {
            ASSERT_TRUE(QFile::link(exe, proc.filePath(pid + "/exe")));
        }
        QFile c(proc.filePath(pid + "/cmdline"));
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        c.write(cmdline);
    };
    make("10", "10 (Korvex) S 1", "/opt/vsc/Korvex", QByteArray("/opt/vsc/Korvex\0-i\0x", 20));
    make("11", "11 (a) b) Z 1", "/opt/other/korvex (deleted)", {});
    make("12", "12 (Lumbra) S 1", {}, QByteArray("./Lumbra\0http://h/\0", 19));  // exe unreadable
    make("13", "13 (kworker) I 2", {}, {});                                      // a kernel thread
    QDir().mkpath(proc.filePath("self-not-a-pid"));

    QList<ProcessInfo> list = ListProcesses(proc.path());
    std::sort(list.begin(), list.end(), [](const ProcessInfo& x, const ProcessInfo& y) { return x.pid < y.pid; });
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].exePath, "/opt/vsc/Korvex");
    EXPECT_EQ(list[0].exeName, "Korvex");
    EXPECT_EQ(list[0].state, 'S');
    EXPECT_EQ(list[1].exePath, "/opt/other/korvex");
    EXPECT_EQ(list[1].state, 'Z');
    EXPECT_EQ(list[2].exePath, "./Lumbra");
    EXPECT_EQ(list[2].exeName, "Lumbra");
    EXPECT_EQ(list[3].exePath, "");

    struct Case {
        int index;
        const char* name;
        bool matches;
    } cases[] = {
        {0, "korvex", true},           {0, "KORVEX", true},   {0, "/OPT/VSC/KORVEX", true},
        {0, "Korvex.exe", false},      {0, "Korv", false},    {0, "vsc/Korvex", false},
        {1, "Korvex", true},           {2, "lumbra", true},   {3, "kworker", false},
        {0, "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesExecutableName(list[c.index], QString::fromUtf8(c.name)), c.matches)
            << c.index << " " << c.name;
}
