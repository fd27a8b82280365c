// LinuxPlatform without a display: commands of the power and system actions (never the
// real ones), the key store beside the program, downloads from a loopback server,
// fonts, file sizes, the spreadsheet handler and the memory meter.

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/core/programfolder.h"
#include "foundation/platform/linuxplatform.h"
#include "tests/support/scriptedmessages.h"
#include "tests/support/testsupport.h"

using namespace vsc;

namespace {

// Empty when the file cannot be opened, so a missing file and an empty one compare the same.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Sets an environment variable for one scope.
class EnvGuard {
public:
    // m_had is taken before the change so that the destructor can tell a variable that was unset
    // from one that was set to an empty value.
    EnvGuard(const char* name, const QByteArray& value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)) {
        m_old = qgetenv(name);
        qputenv(name, value);
    }
    ~EnvGuard() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// Each test gets a program folder inside its own temporary directory, so settings and the key
// store never touch a real installation.
class PlatformTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    ProgramFolder programFolder{folder.path()};
    // QSettings saves when it goes out of scope at the end of this method, so the value is on disk
    // before the next LinuxPlatform is built to read it.
    void configure(const QString& key, const QString& value) {
        QSettings s(programFolder.settingsFile(), QSettings::IniFormat);
        s.setValue(key, value);
    }
};

// A loopback HTTP server: answers each request with what respond() gives for its
// path (nothing: it never answers).
class HttpServer {
public:
    // Returns the raw reply bytes for a request path; an empty reply leaves the connection open
    // and unanswered, which is how the time-out case is made.
    std::function<QByteArray(const QByteArray& path)> respond;
    QByteArray lastRequest;

    HttpServer() {
        // Port 0 lets the system choose a free port, which url() reads back from serverPort().
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // readyRead may deliver a request in pieces, so the bytes gather in a property
                    // on the socket until the blank line that ends the headers arrives.
                    QByteArray buf = s->property("buf").toByteArray() + s->readAll();
                    s->setProperty("buf", buf);
                    if (!buf.contains("\r\n\r\n")) return;
                    lastRequest = buf;
                    // The request line reads "GET /path HTTP/1.1"; its second blank-separated part
                    // is the path, and value(1) gives empty when there is none.
                    const QByteArray reply = respond(buf.split(' ').value(1));
                    if (reply.isEmpty()) return;
                    s->write(reply);
                    // Closing after the write ends the body together with the "Connection: close"
                    // header that response() sends.
                    s->disconnectFromHost();
                });
            }
        });
    }
    QString url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QLatin1String(path));
    }
    // Content-Length is taken from the body size, so the client knows where the body ends.
    static QByteArray response(const char* status, const QByteArray& body) {
        return QByteArray("HTTP/1.1 ") + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }

private:
    QTcpServer m_server;
};

}  // namespace

TEST_F(PlatformTest, PowerActionsUseTheConfiguredCommandsOrTheSystemOnes) {
    LinuxPlatform p(programFolder);
    // Defaults (only looked at, never run).
    EXPECT_EQ(p.powerCommand(kExitLogOff), (QStringList{"loginctl", "terminate-session", ""}));
    EXPECT_EQ(p.powerCommand(kExitReboot), (QStringList{"systemctl", "reboot"}));
    EXPECT_EQ(p.powerCommand(kExitPowerOff), (QStringList{"systemctl", "poweroff"}));
    EXPECT_EQ(p.powerCommand(kExitShutdown), (QStringList{"systemctl", "poweroff"}));
    // The force flag does not change the command: power off with force is still the plain
    // power-off command.
    EXPECT_EQ(p.powerCommand(kExitPowerOff | kExitForce), (QStringList{"systemctl", "poweroff"}));
    EXPECT_EQ(p.screenSaverCommand(), (QStringList{"xdg-screensaver", "activate"}));
    EXPECT_FALSE(p.taskManagerCommand().isEmpty());

    // Configured: a command line split into arguments, quotes grouping, no shell.
    configure(LinuxPlatform::kLogOffCommand, R"(loginctl terminate-session "")");
    configure(LinuxPlatform::kTaskManagerCommand, R"(xterm -e "top -d 2")");
    configure(LinuxPlatform::kScreenSaverCommand, "xset s activate; rm -rf /");
    // Built after configure() so that it reads the configured command lines.
    LinuxPlatform q(programFolder);
    EXPECT_EQ(q.powerCommand(kExitLogOff), (QStringList{"loginctl", "terminate-session", ""}));
    EXPECT_EQ(q.taskManagerCommand(), (QStringList{"xterm", "-e", "top -d 2"}));
    // No shell runs the line, so ';', "rm" and the rest become plain arguments of xset.
    EXPECT_EQ(q.screenSaverCommand(), (QStringList{"xset", "s", "activate;", "rm", "-rf", "/"}));
}

TEST_F(PlatformTest, ATaskManagerThatCannotStartAnswersFalse) {
    // The menu entry tells the operator then.
    configure(LinuxPlatform::kTaskManagerCommand, folder.filePath("no-such-task-manager") + " --open");
    LinuxPlatform p(programFolder);
    EXPECT_FALSE(p.startTaskManager());
}

TEST_F(PlatformTest, ExitWindowsRunsTheCommandOfEachFlag) {
    // Harmless commands that leave a mark in the temporary folder.
    const QString marks = folder.filePath("marks");
    ASSERT_TRUE(QDir().mkpath(marks));
    configure(LinuxPlatform::kLogOffCommand, "touch " + marks + "/logoff");
    configure(LinuxPlatform::kRebootCommand, "touch " + marks + "/reboot");
    configure(LinuxPlatform::kPowerOffCommand, "touch " + marks + "/poweroff");
    LinuxPlatform p(programFolder);
    // Guard: if any configured command did not take, the test stops here before a real reboot or
    // power-off could run.
    for (const int flags : {kExitLogOff, kExitReboot, kExitPowerOff})
        ASSERT_EQ(p.powerCommand(flags).value(0), "touch") << "refusing to run a real power action";

    EXPECT_TRUE(p.ExitWindowsWithPrivilege(kExitReboot));
    // Each flag runs only its own command: after the reboot call only the reboot mark exists, and
    // entryList returns names sorted, which gives the order checked below.
    EXPECT_EQ(QDir(marks).entryList(QDir::Files), QStringList{"reboot"});
    EXPECT_TRUE(p.ExitWindowsWithPrivilege(kExitPowerOff));
    EXPECT_TRUE(p.ExitWindowsWithPrivilege(kExitLogOff));
    EXPECT_EQ(QDir(marks).entryList(QDir::Files), (QStringList{"logoff", "poweroff", "reboot"}));
}

TEST(RunCommand, CommandLinesSplitAtBlanksWithQuotesGrouping) {
    struct Case {
        const char* line;
        QStringList args;
    } cases[] = {
        {"systemctl poweroff", {"systemctl", "poweroff"}},
        {"  loginctl   terminate-session \"\" ", {"loginctl", "terminate-session", ""}},
        {"xterm -e \"top -d 2\"", {"xterm", "-e", "top -d 2"}},
        {"a\"b c\"d e", {"ab cd", "e"}},
        {"x $HOME `id` ;|&", {"x", "$HOME", "`id`", ";|&"}},
        {"", {}},
    };
    // Quotes group and are removed, and they join with text on either side, so a"b c"d gives "ab
    // cd"; a pair of empty quotes gives an empty argument, and an empty line gives no arguments.
    for (const Case& c : cases) EXPECT_EQ(LinuxPlatform::splitCommand(c.line), c.args) << c.line;
}

TEST(RunCommand, ReportsTheOutcome) {
    // True only when the command exits with status 0; a non-zero exit, a program that is missing,
    // an empty list and an empty program name all answer false.
    EXPECT_TRUE(LinuxPlatform::runCommand({"true"}, 5000));
    EXPECT_FALSE(LinuxPlatform::runCommand({"false"}, 5000));
    EXPECT_FALSE(LinuxPlatform::runCommand({"/nonexistent/vsc-power"}, 5000));
    EXPECT_FALSE(LinuxPlatform::runCommand({}, 5000));
    EXPECT_FALSE(LinuxPlatform::runCommand({""}, 5000));
    // Still running after the wait: accepted, and left to finish by itself.
    EXPECT_TRUE(LinuxPlatform::runCommand({"sleep", "1"}, 50));
}

TEST_F(PlatformTest, ShellValueLivesInTheKeyStoreBesideTheProgram) {
    test::ScriptedMessages msgs;
    LinuxPlatform p(programFolder);
    EXPECT_EQ(p.GetShellValue(kWinlogonKey), "explorer.exe");
    ASSERT_TRUE(p.SetShellValue(kWinlogonKey, "/opt/vsc/vsc"));
    // The store lives in registry.ini inside the program folder.
    EXPECT_TRUE(QFile::exists(programFolder.filePath("registry.ini")));
    // Another copy of the program sees it; so does this one after the other changes it.
    LinuxPlatform other(programFolder);
    EXPECT_EQ(other.GetShellValue(kWinlogonKey), "/opt/vsc/vsc");
    ASSERT_TRUE(other.SetShellValue(kWinlogonKey, "explorer.exe"));
    // p must see what other wrote, even though p was built before that change.
    EXPECT_EQ(p.GetShellValue(kWinlogonKey), "explorer.exe");
    // p's clear finds the default 200000 and changes it, so it answers false; other then finds 0
    // and answers true, because both work on one store.
    EXPECT_FALSE(p.ClearForegroundLockTimeout());
    EXPECT_TRUE(other.ClearForegroundLockTimeout());
    EXPECT_FALSE(p.SetWheelScroll(0));
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(PlatformTest, DownloadsIntoMemoryAndFiles) {
    HttpServer server;
    QByteArray body(5000, '\0');
    // i * 7 runs through every byte value, zeros included, since 7 and 256 share no factor and
    // 5000 > 256, so any text handling of the body would show.
    for (int i = 0; i < body.size(); ++i) body[i] = char(i * 7);
    server.respond = [&](const QByteArray& path) -> QByteArray {
        if (path == "/snap.jpg") return HttpServer::response("200 OK", body);
        if (path == "/missing") return HttpServer::response("404 Not Found", "no such camera");
        if (path == "/empty") return HttpServer::response("200 OK", {});
        return {};
    };
    LinuxPlatform p(programFolder);
    // A five-second limit, in milliseconds.
    p.setDownloadTimeout(5000);

    QByteArray stream = "ab";
    EXPECT_TRUE(p.DownloadUrl(server.url("/snap.jpg"), {}, stream));
    EXPECT_EQ(stream, "ab" + body);  // appended
    // The request carries a User-Agent header holding the file name of the running executable.
    EXPECT_TRUE(server.lastRequest.contains("User-Agent: " + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLatin1()));

    const QString file = folder.filePath("snap.jpg");
    // The old contents are longer than the body, so a tail left over from them would show if the
    // file were not emptied first.
    writeFile(file, QByteArray(9000, 'x'));
    QByteArray unused;
    EXPECT_TRUE(p.DownloadUrl(server.url("/snap.jpg"), file, unused));
    EXPECT_EQ(readFile(file), body);  // truncated first
    EXPECT_TRUE(unused.isEmpty());

    // An error page is what arrives, as it always was.
    QByteArray page;
    // A 404 answer still counts as a download, and the error page's body is what arrives in the
    // buffer.
    EXPECT_TRUE(p.DownloadUrl(server.url("/missing"), {}, page));
    EXPECT_EQ(page, "no such camera");

    // An empty body answers false, yet the file is still there and emptied.
    EXPECT_FALSE(p.DownloadUrl(server.url("/empty"), file, unused));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(QFileInfo(file).size(), 0);
}

TEST_F(PlatformTest, DownloadFailuresGiveFalseAndLeaveAnEmptyFile) {
    LinuxPlatform p(programFolder);
    p.setDownloadTimeout(300);
    // Listening and then closing yields a port that nothing listens on, so connecting to it is
    // refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/x").arg(closed.serverPort());
    closed.close();

    const QString file = folder.filePath("out.bin");
    QByteArray stream;
    EXPECT_FALSE(p.DownloadUrl(refused, file, stream));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(QFileInfo(file).size(), 0);
    // A text that is not a URL answers false and adds nothing to the buffer.
    EXPECT_FALSE(p.DownloadUrl("not a url", {}, stream));
    EXPECT_TRUE(stream.isEmpty());

    HttpServer silent;
    silent.respond = [](const QByteArray&) { return QByteArray(); };
    // The silent server never answers, so only the 300 ms limit set above ends the wait.
    EXPECT_FALSE(p.DownloadUrl(silent.url("/hang"), {}, stream));  // the time-out ends it

    // When the output file cannot be created, DownloadUrl throws PlatformError instead of
    // answering false.
    EXPECT_THROW(p.DownloadUrl(refused, folder.filePath("no/such/folder/out.bin"), stream), PlatformError);
}

TEST_F(PlatformTest, FontIsCopiedIntoTheUsersFontFolderOnce) {
    EnvGuard data("XDG_DATA_HOME", folder.filePath("data").toLocal8Bit());
    // The fonts folder is "fonts" under XDG_DATA_HOME.
    EXPECT_EQ(LinuxPlatform::fontsFolder(), folder.filePath("data/fonts"));
    const QString font = folder.filePath("VantorFont.ttf");
    writeFile(font, "first");
    LinuxPlatform p(programFolder);
    EXPECT_TRUE(p.copyFontToFontsFolder(font));
    EXPECT_EQ(readFile(folder.filePath("data/fonts/VantorFont.ttf")), "first");
    writeFile(font, "second");
    // The file already exists, so the copy answers false and the first contents stay.
    EXPECT_FALSE(p.copyFontToFontsFolder(font));  // never overwritten
    EXPECT_EQ(readFile(folder.filePath("data/fonts/VantorFont.ttf")), "first");
    EXPECT_FALSE(p.copyFontToFontsFolder(folder.filePath("missing.ttf")));
    EXPECT_FALSE(p.registerFont(font));  // needs a GUI application
}

TEST_F(PlatformTest, FileSizeOfFilesAndPatterns) {
    // A missing path and an empty path both give -1, which keeps them apart from an existing empty
    // file, which gives 0.
    EXPECT_EQ(GetFileSizeOf(folder.filePath("missing")), -1);
    EXPECT_EQ(GetFileSizeOf(QString()), -1);
    writeFile(folder.filePath("empty.log"), {});
    writeFile(folder.filePath("five.bin"), "12345");
    EXPECT_EQ(GetFileSizeOf(folder.filePath("empty.log")), 0);
    EXPECT_EQ(GetFileSizeOf(folder.filePath("five.bin")), 5);
    // A wildcard gives the size of a matching file, and -1 when nothing matches.
    EXPECT_EQ(GetFileSizeOf(folder.filePath("*.bin")), 5);
    EXPECT_EQ(GetFileSizeOf(folder.filePath("*.none")), -1);
}

TEST_F(PlatformTest, SpreadsheetHandlerIsFoundOnThePath) {
    const QString bin = folder.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    LinuxPlatform p(programFolder);
    {
        // PATH holds only the temporary bin folder inside this scope, and EnvGuard puts it back
        // when the scope ends, before the test does.
        EnvGuard path("PATH", bin.toLocal8Bit());
        EXPECT_FALSE(p.IsExcelInstalled());
        writeFile(bin + "/localc", "#!/bin/sh\n");
        // The file must be executable for the owner before it counts as the handler.
        QFile::setPermissions(bin + "/localc", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_TRUE(p.IsExcelInstalled());
        // No desktop handler program: opening reports false and starts nothing.
        EXPECT_FALSE(p.openWithDesktopHandler(folder.filePath("report.xlsx")));
    }
}

TEST_F(PlatformTest, MemoryInUseFollowsAllocations) {
    LinuxPlatform p(programFolder);
    const qint64 before = p.GetMemoryInUse();
    EXPECT_GT(before, 0);
    // 64 << 20 = 67108864 bytes; the memset writes every page, so the block is really in use and
    // not only reserved.
    const size_t size = 64u << 20;
    char* block = static_cast<char*>(std::malloc(size));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, size);
    EXPECT_GE(p.GetMemoryInUse() - before, qint64(size));
    std::free(block);
    // After the free, the growth falls back below the block's size, so the figure follows frees as
    // well as allocations.
    EXPECT_LT(p.GetMemoryInUse() - before, qint64(size));
}

TEST_F(PlatformTest, NoDisplayMeansNoWindows) {
    EnvGuard display("DISPLAY", ":vsc-none");
    // A display name that cannot exist, in the environment and given directly, so no connection is
    // made and display() stays null.
    LinuxPlatform p(programFolder, ":vsc-none");
    EXPECT_EQ(p.display(), nullptr);
    EXPECT_EQ(p.FindWindowByTitlePart("anything"), 0u);
    EXPECT_FALSE(p.isWindow(0x200001));
    EXPECT_FALSE(p.closeWindow(0x200001));
    EXPECT_FALSE(p.switchKeyboardLayout("00000429"));
    QRect r(1, 2, 3, 4);
    // With no display, the call answers false and leaves the rectangle it was given as it was.
    EXPECT_FALSE(p.GetTaskbarRect(r));
    EXPECT_EQ(r, QRect(1, 2, 3, 4));
}

TEST_F(PlatformTest, HostNamesResolveToIPv4) {
    LinuxPlatform p(programFolder);
    EXPECT_EQ(p.ResolveHostIPv4("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(p.ResolveHostIPv4("localhost"), "127.0.0.1");
    // An empty name gives the all-zero address text instead of an error.
    EXPECT_EQ(p.ResolveHostIPv4(""), "0.0.0.0");
}

TEST(VscToolCpu, PrintsTheStatusBarFigures) {
    QProcess tool;
    tool.start(QDir(test::builtAppDir()).filePath("vsc-tool"), {"cpu"});
    ASSERT_TRUE(tool.waitForFinished(10000));
    EXPECT_EQ(tool.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << tool.readAllStandardError().constData();
    // The CPU figure uses commas between thousands and two decimals before " %"; RAM is a whole
    // number followed by " Mb".
    EXPECT_TRUE(QRegularExpression("^CPU: \\d{1,3}(,\\d{3})*\\.\\d\\d %$").match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(QRegularExpression("^RAM: \\d+ Mb$").match(lines[1]).hasMatch()) << lines[1].toStdString();
}
