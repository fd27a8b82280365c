// The history window's logic without a display: the typed codes, the lazy text of
// the view, the masked diagnostic tables.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "console/history/logfileread.h"
#include "console/history/logtextmodel.h"
#include "console/history/maskedtablemodel.h"
#include "console/history/typedcodes.h"
#include "foundation/core/programsettings.h"
#include "foundation/data/datasetmodel.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/text/codepage.h"

using namespace vsc;
using namespace vsc::console;

namespace {

// Types text key by key into a fresh buffer; answers the grids shown, in order.
QStringList typeInto(TypedCodes& codes, const QString& text) {
    QStringList shown;
    for (const QChar c : text) {
        const QString grid = codes.keyTyped(QString(c));
        if (!grid.isEmpty()) shown << grid;
    }
    return shown;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs check in a child process that may take 1 GB of address space more than this
// one has and 20 seconds; as another user (nobody) when otherUser. Answers the
// child's exit code, or minus the signal that ended it.
int runBounded(const std::function<int()>& check, bool otherUser) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        long kb = 0;
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("VmSize:")) kb = line.mid(7).trimmed().split(' ').first().toLong();
        const rlim_t bytes = rlim_t(kb) * 1024 + (rlim_t(1) << 30);
        const rlimit memory{bytes, bytes};
        ::setrlimit(RLIMIT_AS, &memory);
        ::alarm(20);
        if (otherUser && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
        int code = 101;  // an exception: the child must never go on with the tests
        try {
            code = check();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1000;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

}  // namespace

TEST(TypedCodes, OneAtThenTheRestOfTheCode) {
    struct Case {
        const char* typed;
        QStringList shown;
    };
    const Case cases[] = {
        {"@Vintore", {"GridServers"}},
        {"@Bexla", {"GridUsers"}},
        {"@Lortisk", {"GridCameras"}},
        {"@Fulmo", {"GridPages"}},
        {"@Wemtal", {"GridPanels"}},
        {"@@Vintore", {}},              // both "@" typed: the buffer starts with four
        {"xyz@Vintore", {"GridServers"}},  // keys before the first "@" are not kept
        {"@Vintore@Bexla", {"GridServers"}},  // the buffer only grows: one code per opening
        {"@Vintxore", {}},              // a mistyped key: nothing until the window opens again
        {"@Vintxore@Vintore", {}},
        {"@vintore", {}},               // case matters
    };
    for (const Case& c : cases) {
        TypedCodes codes;
        EXPECT_EQ(typeInto(codes, QString::fromLatin1(c.typed)), c.shown) << c.typed;
    }
    TypedCodes codes;
    EXPECT_EQ(typeInto(codes, "abc@Bexla"), QStringList{"GridUsers"});
    EXPECT_EQ(codes.buffer(), "@@Bexla");
    // Keys without text (Shift, arrows) change nothing.
    TypedCodes quiet;
    EXPECT_TRUE(quiet.keyTyped(QString()).isEmpty());
    EXPECT_EQ(typeInto(quiet, "@Fulmo"), QStringList{"GridPages"});
}

TEST(TypedCodes, CodesComeFromTheProgramSettings) {
    QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    {
        ProgramSettings s(folder);
        s.setValue("history/codeServers", "@@Other");
        s.setValue("history/codeUsers", "");  // empty: the built-in code stays
        s.sync();
    }
    const ProgramSettings settings(folder);
    TypedCodes a(settings);
    EXPECT_EQ(typeInto(a, "@Other"), QStringList{"GridServers"});
    TypedCodes b(settings);
    EXPECT_TRUE(typeInto(b, "@Vintore").isEmpty());
    TypedCodes c(settings);
    EXPECT_EQ(typeInto(c, "@Bexla"), QStringList{"GridUsers"});
}

TEST(LogTextModel, ReadsCodePageAndUtf8FilesLineByLine) {
    QTemporaryDir dir;
    const QString persian = QString::fromUtf16(u"\u0633\u0631\u0648\u0631");
    writeFile(dir.filePath("log1.log"), "first\r\n" + codepage::fromUnicode(persian) + "\r\n\r\nlast");
    writeFile(dir.filePath("u.log"), "\xEF\xBB\xBF" + persian.toUtf8() + "\nb\n");

    LogTextModel m;
    ASSERT_TRUE(m.loadFile(dir.filePath("log1.log")));
    EXPECT_EQ(m.rowCount(), 4);
    EXPECT_EQ(m.text(), "first\n" + persian + "\n\nlast");
    ASSERT_TRUE(m.loadFile(dir.filePath("u.log")));
    EXPECT_EQ(m.text(), persian + "\nb");

    m.setLines({"10.0.0.1  \u00BB  connected", "x"});
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.index(0).data().toString(), "10.0.0.1  \u00BB  connected");
    EXPECT_TRUE(m.fileName().isEmpty());

    writeFile(dir.filePath("empty.log"), "");
    ASSERT_TRUE(m.loadFile(dir.filePath("empty.log")));
    EXPECT_EQ(m.rowCount(), 0);
}

TEST(LogTextModel, LongLinesBecomeRowsAndLargeFilesAreIndexedWhole) {
    QTemporaryDir dir;
    // A reply of 10000 bytes on one line, then a short line.
    QByteArray big(10000, 'x');
    big[0] = 'A';
    big[9999] = 'Z';
    writeFile(dir.filePath("long.log"), big + "\r\nshort\r\n");
    LogTextModel m;
    ASSERT_TRUE(m.loadFile(dir.filePath("long.log")));
    EXPECT_EQ(m.rowCount(), 4);  // 4000 + 4000 + 2000, then "short"
    EXPECT_EQ(m.rowText(0).size(), LogTextModel::kRowBytes);
    EXPECT_EQ((m.rowText(0) + m.rowText(1) + m.rowText(2)).toLatin1(), big);
    EXPECT_EQ(m.rowText(3), "short");

    // A UTF-8 line is never cut inside a character.
    const QString persian = QString(3000, QChar(0x0633));
    writeFile(dir.filePath("utf8.log"), "\xEF\xBB\xBF" + persian.toUtf8());
    ASSERT_TRUE(m.loadFile(dir.filePath("utf8.log")));
    QString joined;
    for (int r = 0; r < m.rowCount(); ++r) joined += m.rowText(r);
    EXPECT_EQ(joined, persian);
    EXPECT_GT(m.rowCount(), 1);

    // A traffic log of a busy day: 30 MB, every line there.
    QByteArray day;
    day.reserve(31 * 1024 * 1024);
    int lines = 0;
    while (day.size() < 30 * 1024 * 1024) {
        day += "{\"cmd\":\"keepAlive\",\"type\":1,\"status\":0,\"address\":\"10.0.0." + QByteArray::number(lines % 128) +
               "\"}\r\n";
        ++lines;
    }
    writeFile(dir.filePath("log7.log"), day);
    ASSERT_TRUE(m.loadFile(dir.filePath("log7.log")));
    EXPECT_EQ(m.rowCount(), lines);
    EXPECT_EQ(m.rowText(lines - 1), QString::fromLatin1(day.mid(day.lastIndexOf("{", day.size() - 3)).chopped(2)));
}

TEST(LogTextModel, AFileThatCannotBeReadChangesNothing) {
    QTemporaryDir dir;
    LogTextModel m;
    m.setLines({"kept"});
    QString error;
    EXPECT_FALSE(m.loadFile(dir.filePath("missing.log"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(m.loadFile(dir.path(), &error));  // a folder
    EXPECT_EQ(m.text(), "kept");
}

// What the log folder may hold besides logs: each is refused with a Persian reason
// before it is read, and the view keeps its text. Each case runs in a child process
// bounded in memory and time (an unbounded read of /dev/zero takes all memory, a
// fifo waits for a writer for ever); the unreadable file is tried by another user.
TEST(LogTextModel, OnlyRegularFilesWithinTheBoundAreRead) {
    QTemporaryDir dir;
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(dir.filePath("zero.log")).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.log")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.log"));
    ASSERT_EQ(::symlink(QFile::encodeName(dir.path()).constData(), QFile::encodeName(dir.filePath("linked.log")).constData()), 0);
    {
        // Past the bound by one byte (sparse: it takes no room on the disk).
        QFile big(dir.filePath("big.log"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(LogTextModel::kMaxFileBytes + 1));
    }
    writeFile(dir.filePath("private.log"), "secret\r\n");
    ASSERT_TRUE(QFile::setPermissions(dir.filePath("private.log"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    writeFile(dir.filePath("good.log"), "one\r\ntwo\r\n");
    ASSERT_EQ(::symlink("good.log", QFile::encodeName(dir.filePath("link-to-good.log")).constData()), 0);

    struct Case {
        const char* file;
        const char* reason;  // a piece of the reason; nullptr: read
        bool otherUser;
    };
    const Case cases[] = {
        {"zero.log", "معمولی", false},
        {"fifo.log", "معمولی", false},
        {"folder.log", "پوشه", false},
        {"linked.log", "پوشه", false},
        {"big.log", "بیشتر", false},
        {"private.log", "اجازه خواندن", true},
        {"link-to-good.log", nullptr, false},  // a link to a log is read as the log
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        const QString reason = c.reason ? QString::fromUtf8(c.reason) : QString();
        const int status = runBounded(
            [&] {
                LogTextModel m;
                m.setLines({"kept"});
                QString error;
                const bool read = m.loadFile(path, &error);
                if (reason.isEmpty()) return read && m.text() == "one\ntwo" ? 0 : 1;
                if (read) return 2;
                if (m.text() != "kept") return 3;
                return error.contains(reason) ? 0 : 4;
            },
            c.otherUser);
        EXPECT_EQ(status, 0) << c.file << " (1: not read, 2: read, 3: text lost, 4: another reason, 101: an exception, <0: a signal)";
    }
}

// The bound on rows: a file of nothing but line ends costs 4 bytes of index a row, and
// no more rows than the bound are indexed.
TEST(LogTextModel, RowsPastTheBoundAreRefused) {
    QTemporaryDir dir;
    writeFile(dir.filePath("most.log"), QByteArray(LogTextModel::kMaxRows, '\n'));
    writeFile(dir.filePath("more.log"), QByteArray(LogTextModel::kMaxRows, '\n') + "x");
    LogTextModel m;
    QString error;
    ASSERT_TRUE(m.loadFile(dir.filePath("most.log"), &error)) << error.toStdString();
    EXPECT_EQ(m.rowCount(), LogTextModel::kMaxRows);
    EXPECT_FALSE(m.loadFile(dir.filePath("more.log"), &error));
    EXPECT_TRUE(error.contains(QString::number(LogTextModel::kMaxRows))) << error.toStdString();
    EXPECT_EQ(m.rowCount(), LogTextModel::kMaxRows);
}

TEST(ReadLogFile, ReadsUpToTheBoundAndNotAByteMore) {
    QTemporaryDir dir;
    writeFile(dir.filePath("ten.log"), "0123456789");
    writeFile(dir.filePath("empty.log"), "");
    EXPECT_EQ(ReadLogFile(dir.filePath("ten.log"), 10), QByteArray("0123456789"));
    QString error;
    EXPECT_FALSE(ReadLogFile(dir.filePath("ten.log"), 9, &error));
    EXPECT_TRUE(error.contains(QString::fromUtf8("بیشتر"))) << error.toStdString();
    EXPECT_EQ(ReadLogFile(dir.filePath("empty.log"), 0), QByteArray());
    // A file larger than one piece of reading.
    const QByteArray big(9 * 1024 * 1024 + 7, 'x');
    writeFile(dir.filePath("big.log"), big);
    EXPECT_EQ(ReadLogFile(dir.filePath("big.log"), big.size()), big);
    EXPECT_FALSE(ReadLogFile(dir.filePath("big.log"), big.size() - 1));
}

TEST(MaskedTableModel, HidesPasswordsSessionsAndAddressCredentials) {
    Tdmvsc dm;
    ClientDataSet& servers = dm.CDSServerInfo;
    servers.append();
    servers.fieldByName("srvr_ip").setValue("10.0.0.1");
    servers.fieldByName("srvr_user").setValue("admin");
    servers.fieldByName("srvr_pass").setValue("s3cret");
    servers.fieldByName("srvr_sess").setValue("SESSION-TOKEN");
    servers.fieldByName("cams_user").setValue("viewer");
    servers.fieldByName("cams_pass").setValue("campw");
    servers.post();
    ClientDataSet& cams = dm.CDSCamsInfo;
    cams.append();
    cams.fieldByName("srvr_ip").setValue("10.0.0.1");
    cams.fieldByName("shortName").setValue("cam1");
    cams.fieldByName("password").setValue("lens");
    cams.post();
    ClientDataSet& panels = dm.CDSPanls;
    panels.append();
    panels.fieldByName("panel_id").setValue("vp_10101");
    panels.fieldByName("cam_vurl").setValue("http://viewer:campw@10.0.0.1:8080/video/cam1");
    panels.post();

    const auto shown = [](ClientDataSet& table) {
        DataSetModel source(&table);
        MaskedTableModel masked;
        masked.setSourceModel(&source);
        QMap<QString, QString> row;
        for (int c = 0; c < masked.columnCount(); ++c) {
            row[masked.fieldName(c)] = masked.index(0, c).data().toString();
            EXPECT_EQ(masked.index(0, c).data(Qt::EditRole).toString(), row[masked.fieldName(c)]);
        }
        return row;
    };
    const auto s = shown(servers);
    EXPECT_EQ(s["srvr_pass"], "***");
    EXPECT_EQ(s["srvr_sess"], "***");
    EXPECT_EQ(s["cams_pass"], "***");
    EXPECT_EQ(s["srvr_user"], "admin");
    EXPECT_EQ(s["cams_user"], "viewer");
    EXPECT_EQ(s["srvr_ip"], "10.0.0.1");
    EXPECT_EQ(s["srvr_comp"], "");  // nothing to hide: stays empty
    const auto c = shown(cams);
    EXPECT_EQ(c["password"], "***");
    EXPECT_EQ(c["shortName"], "cam1");
    const auto p = shown(panels);
    EXPECT_EQ(p["cam_vurl"], "http://viewer:***@10.0.0.1:8080/video/cam1");
    // The tables themselves keep their values.
    ASSERT_TRUE(servers.findKey({"10.0.0.1"}));
    EXPECT_EQ(servers.fieldByName("srvr_pass").asString(), "s3cret");
}
