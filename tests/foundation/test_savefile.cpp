// The save helper never destroys the file it replaces: a write, the sync or the rename
// that fails leaves the old file byte for byte and no temporary file behind, and the
// helper answers false with the reason. Failures are made the way they happen: a system
// call made to fail under strace (a full disk, an I/O error) and a file-size limit.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/core/savefile.h"
#include "tests/support/childrun.h"

using namespace vsc;

namespace {

const QByteArray kOld = "the file as it was saved last time\r\n";

class SaveFileTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString file;

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        file = tmp.filePath("__0123456789abcdef0123456789abcdef.usr");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kOld);
    }

    QByteArray contents() const {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList folder() const { return QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden); }

    // Runs the probe under strace with `inject` (strace's -e inject=... value);
    // answers its exit status and puts what it printed into *out.
    int probeUnderStrace(const QString& inject, qsizetype size, QByteArray* out) {
        QProcess p;
        p.start(QStringLiteral("strace"), {"-f", "-o", "/dev/null", "-e", "inject=" + inject,
                                           QStringLiteral(VSC_SAVEFILE_PROBE), file, QString::number(size)});
        if (!p.waitForFinished(30000)) return -1;
        *out = p.readAllStandardOutput();
        return p.exitCode();
    }
};

bool straceWorks() {
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty()) return false;
    return QProcess::execute(QStringLiteral("strace"), {"-o", "/dev/null", "true"}) == 0;
}

}  // namespace

TEST_F(SaveFileTest, AFailingSystemCallKeepsTheOldFileAndLeavesNoTemporaryFile) {
    if (!straceWorks()) GTEST_SKIP() << "strace cannot trace here";
    struct Case {
        const char* inject;
        qsizetype size;
        int err;
    };
    // A large payload is written in pieces: the second write fails part-way through.
    const Case cases[] = {
        {"write:error=ENOSPC:when=1", 300, ENOSPC},
        {"write:error=ENOSPC:when=2", 3 * 1024 * 1024, ENOSPC},
        {"write:error=EDQUOT:when=1", 300, EDQUOT},
        {"write:error=EIO:when=1", 300, EIO},
        {"fsync:error=EIO", 300, EIO},
        {"rename:error=EIO", 300, EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inject);
        QByteArray reason;
        EXPECT_EQ(probeUnderStrace(QString::fromLatin1(c.inject), c.size, &reason), 1);
        EXPECT_EQ(contents(), kOld);
        EXPECT_EQ(folder(), QStringList{QFileInfo(file).fileName()});
        EXPECT_EQ(QString::fromUtf8(reason), SystemErrorText(c.err));
    }
    // Nothing injected: the file is replaced.
    QByteArray reason;
    EXPECT_EQ(probeUnderStrace(QStringLiteral("write:error=ENOSPC:when=65535"), 300, &reason), 0);
    EXPECT_EQ(contents().size(), 300);
}

TEST_F(SaveFileTest, AFileSizeLimitKeepsTheOldFile) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Past the limit a write answers EFBIG (instead of SIGXFSZ ending the process).
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        QString error;
        const bool saved = SaveFileAtomically(file, QByteArray(100000, 'x'), &error);
        const QByteArray text = error.toUtf8();
        (void)!write(pipeEnds[1], text.constData(), size_t(text.size()));
        _exit(saved ? 0 : 1);
    }
    close(pipeEnds[1]);
    QByteArray reason;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) reason.append(buffer, n);
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(contents(), kOld);
    EXPECT_EQ(folder(), QStringList{QFileInfo(file).fileName()});
    EXPECT_EQ(QString::fromUtf8(reason), SystemErrorText(EFBIG));
}

TEST_F(SaveFileTest, LeftoversOfUnfinishedSavesGoAndNothingElse) {
    auto touch = [&](const QString& name) {
        QFile f(tmp.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    const QStringList leftovers = {"__0123456789abcdef0123456789abcdef.pgs.vsctmp-a1B2c3", "__user.log.vsctmp-Zz9900",
                                   ".ini.vsctmp-abcdef"};
    // Names an operator may give a file (six letters after a console file's name, as
    // saves of earlier versions left them too) stay.
    const QStringList kept = {"notes.vsctmp-abc",  // not six characters
                              "photo.Qw3rTy", "__user.log.backup", ".ini.backup",
                              "__0123456789abcdef0123456789abcdef.pnl.Qw3rTy",
                              "__0123456789abcdef0123456789abcdef.ini.damaged-20240101-120000"};
    for (const QString& name : leftovers + kept) touch(name);

    // A save in progress keeps its temporary file.
    AtomicFileWriter running(tmp.filePath("report.csv"));
    ASSERT_TRUE(running.open());
    ASSERT_TRUE(running.write("a;b\r\n"));

    EXPECT_EQ(RemoveSaveLeftovers(tmp.path()), leftovers.size());
    QStringList expected = kept + QStringList{QFileInfo(file).fileName()};
    QStringList now = folder();
    now.removeIf([](const QString& n) { return n.startsWith("report.csv.vsctmp-"); });
    expected.sort();
    now.sort();
    EXPECT_EQ(now, expected);
    ASSERT_TRUE(running.commit());
    EXPECT_TRUE(QFile::exists(tmp.filePath("report.csv")));
}

TEST_F(SaveFileTest, ASaveSyncedAndRenamedHasHappenedWhateverClosingAnswers) {
    if (!straceWorks()) GTEST_SKIP() << "strace cannot trace here";
    // Which close() the helper makes after its rename: counted in a run traced as it is.
    QTemporaryFile trace;
    ASSERT_TRUE(trace.open());
    QProcess p;
    p.start(QStringLiteral("strace"), {"-o", trace.fileName(), "-e", "trace=close,rename,renameat,renameat2",
                                       QStringLiteral(VSC_SAVEFILE_PROBE), file, "300"});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0);
    int closes = 0, afterRename = 0;
    for (const QByteArray& line : trace.readAll().split('\n')) {
        if (line.startsWith("rename")) afterRename = -1;
        if (!line.startsWith("close(")) continue;
        ++closes;
        if (afterRename == -1) afterRename = closes;
    }
    ASSERT_GT(afterRename, 0);
    ASSERT_TRUE(QFile::remove(file));

    QByteArray reason;
    EXPECT_EQ(probeUnderStrace(QStringLiteral("close:error=EIO:when=%1").arg(afterRename), 300, &reason), 0)
        << reason.toStdString();
    EXPECT_EQ(contents().size(), 300);
    EXPECT_EQ(folder(), QStringList{QFileInfo(file).fileName()});
}

TEST_F(SaveFileTest, ADamagedFileIsKeptAsideUntouchedAndPrivate) {
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    const std::optional<QString> aside = KeepDamagedFileAside(file);
    ASSERT_TRUE(aside);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(QRegularExpression("\\.usr\\.damaged-\\d{8}-\\d{6}$").match(*aside).hasMatch()) << aside->toStdString();
    QFile f(*aside);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kOld);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(*aside).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // A second damaged copy within the same second gets a name of its own.
    SetUp();
    const std::optional<QString> second = KeepDamagedFileAside(file);
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *aside);
    EXPECT_TRUE(QFile::exists(*aside));

    QString error;
    EXPECT_FALSE(KeepDamagedFileAside(tmp.filePath("missing"), &error));
    EXPECT_EQ(error, SystemErrorText(ENOENT));
}

TEST(RegularFileRead, OnlyARegularFileWithinItsBoundIsRead) {
    QTemporaryDir tmp;
    const QString regular = tmp.filePath("settings.ini");
    {
        QFile f(regular);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0123456789");
    }
    const QString link = tmp.filePath("link.ini");
    ASSERT_TRUE(QFile::link(regular, link));
    const QString dangling = tmp.filePath("dangling.ini");
    ASSERT_TRUE(QFile::link(tmp.filePath("nothing"), dangling));
    const QString endless = tmp.filePath("zero.ini");  // a device that never ends
    ASSERT_TRUE(QFile::link("/dev/zero", endless));
    const QString folderName = tmp.filePath("folder.ini");
    ASSERT_TRUE(QDir().mkdir(folderName));
    const QString pipeName = tmp.filePath("pipe.ini");  // opening it would wait for a writer
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipeName).constData(), 0600), 0);
    const QString huge = tmp.filePath("huge.ini");  // sparse: no disk space taken
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(1) << 40));
    }

    struct Case {
        QString path;
        FollowLinks links;
        qint64 bound;
        ReadProblem problem;
        int error;
    };
    const Case cases[] = {
        {regular, FollowLinks::No, 10, ReadProblem::None, 0},
        {regular, FollowLinks::No, 9, ReadProblem::TooLarge, 0},
        {link, FollowLinks::No, 100, ReadProblem::Link, 0},
        {link, FollowLinks::Yes, 100, ReadProblem::None, 0},
        {dangling, FollowLinks::No, 100, ReadProblem::Link, 0},
        {dangling, FollowLinks::Yes, 100, ReadProblem::Missing, 0},
        {tmp.filePath("missing"), FollowLinks::No, 100, ReadProblem::Missing, 0},
        {endless, FollowLinks::No, 100, ReadProblem::Link, 0},
        {endless, FollowLinks::Yes, 100, ReadProblem::NotRegular, 0},
        {folderName, FollowLinks::Yes, 100, ReadProblem::NotRegular, EISDIR},
        {pipeName, FollowLinks::Yes, 100, ReadProblem::NotRegular, 0},
        {huge, FollowLinks::No, 64 << 20, ReadProblem::TooLarge, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QFileInfo(c.path).fileName().toStdString() + (c.links == FollowLinks::Yes ? " followed" : ""));
        const FileRead read = ReadRegularFile(c.path, c.bound, c.links);
        EXPECT_EQ(read.problem, c.problem);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(read.bytes, read.ok() ? QByteArray("0123456789") : QByteArray());
        EXPECT_EQ(read.reason().isEmpty(), read.ok());
    }
    EXPECT_EQ(ReadRegularFile(folderName, 100).reason(), SystemErrorText(EISDIR));
    EXPECT_TRUE(ReadRegularFile(huge, 64 << 20).reason().contains(QStringLiteral("64 مگابایت")));

    // A file its owner may not read (root would read it anyway).
    ASSERT_TRUE(QFile::setPermissions(regular, {}));
    test::GiveTree(tmp.path(), test::kOtherUser);
    const int child = test::RunInChild(
        [&] {
            const FileRead read = ReadRegularFile(regular, 100);
            EXPECT_EQ(read.problem, ReadProblem::System);
            EXPECT_EQ(read.error, EACCES);
            EXPECT_EQ(read.reason(), ReadErrorText(EACCES));
        },
        {test::kOtherUser});
    EXPECT_EQ(child, 0);
}
