// The support command line, run as a separate program.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/tools/vsctoolrun.h"

using vsc::test::tool;
using vsc::test::ToolRun;

// Each case is a command line, its standard input and the expected standard output; an empty
// expected output checks only the exit code.
TEST(VscTool, CodecCommands) {
    struct Case { QStringList args; QByteArray input; QByteArray out; };
    const Case cases[] = {
        {{"md5", "abc"}, {}, "900150983cd24fb0d6963f7d28e17f72\n"},
        {{"sha1", "abc"}, {}, "a9993e364706816aba3e25717850c26c9cd0d89d\n"},
        {{"pad", "2", "7.9"}, {}, "07\n"},
        {{"ipv4-invalid", "1.2.3.256"}, {}, "true\n"},
        {{"ipv4-invalid", "10.0.0.1"}, {}, "false\n"},
        {{"crack-seconds", "abc", "1"}, {}, "8788\n"},
        {{"server-text"}, QString::fromUtf16(u"\u0639\u0644\u064A").toUtf8(),
         QString::fromUtf16(u"\u0639\u0644\u06CC\n").toUtf8()},
        {{"pack", "-"}, "", "AAAAAHicAwAAAAAB\n"},
        {{"unpack"}, "AAAAAHicAwAAAAAB", ""},
        {{"login-digest", "n1", "root", "pw"}, {}, ""},
    };
    for (const Case& c : cases) {
        const ToolRun r = tool(c.args, c.input);
        EXPECT_EQ(r.code, 0) << c.args.join(' ').toStdString() << r.err.toStdString();
        // Because an empty `out` skips the comparison, no case here can assert that a command
        // prints nothing; login-digest is checked below instead.
        if (!c.out.isEmpty()) {
            EXPECT_EQ(r.out, c.out) << c.args.join(' ').toStdString();
        }
    }
    // Round trip: the packed text of "hello", with its line end, goes to unpack, which must give
    // back exactly "hello" without a line end.
    EXPECT_EQ(tool({"unpack"}, tool({"pack", "hello"}).out).out, "hello");
    // Only the length of the digest is checked: 28 characters once trimmed drops the line end.
    EXPECT_EQ(tool({"login-digest", "n1", "root", "pw"}).out.trimmed().size(), 28);
}

// A non-number argument to pad, pad without arguments, an unknown command, unpack of text that is
// not packed and no arguments at all must each end with code 2 and a message on standard error.
TEST(VscTool, BadInputIsAClearErrorWithExitCode2) {
    for (const QStringList& args : {QStringList{"pad", "x", "1"}, QStringList{"pad"}, QStringList{"nope"},
                                    QStringList{"unpack", "garbage!!"}, QStringList{}}) {
        const ToolRun r = tool(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(' ').toStdString();
    }
}

// Run as `prlimit --fsize=4096 vsc-tool ...`: the encrypted file cannot be written past
// 4096 bytes. The program says so and ends with its failure code, not by SIGXFSZ; the
// file it would have replaced stays as it was and no temporary file is left.
TEST(VscTool, AWritePastAFileSizeLimitFailsAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.txt"), out = dir.filePath("profile.ini");
    QFile in(plain);
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write(QByteArray(64 * 1024, 'x'));
    in.close();
    QFile old(out);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the file as it was");
    old.close();

    // 64 KiB of input cannot fit in 4096 bytes, so the write passes the limit; since tool() leaves
    // SIGXFSZ at its default, the program is killed there, seen in r.crashed, unless it handles
    // the signal itself.
    const ToolRun r = tool({"encrypt-profile-file", plain, out, "Pass-1"}, {}, 4096);
    EXPECT_FALSE(r.crashed) << "ended by a signal";
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("cannot encrypt")) << r.err.toStdString();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "the file as it was");
    // QDir::Hidden also lists dot-files, so a hidden temporary file left beside the two written
    // above would show here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString(), "plain.txt profile.ini");
}
