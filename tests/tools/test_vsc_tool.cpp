// The support command line, run as a separate program.

#include <gtest/gtest.h>

#include "tests/tools/vsctoolrun.h"

using vsc::test::tool;
using vsc::test::ToolRun;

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
        if (!c.out.isEmpty()) {
            EXPECT_EQ(r.out, c.out) << c.args.join(' ').toStdString();
        }
    }
    EXPECT_EQ(tool({"unpack"}, tool({"pack", "hello"}).out).out, "hello");
    EXPECT_EQ(tool({"login-digest", "n1", "root", "pw"}).out.trimmed().size(), 28);
}

TEST(VscTool, BadInputIsAClearErrorWithExitCode2) {
    for (const QStringList& args : {QStringList{"pad", "x", "1"}, QStringList{"pad"}, QStringList{"nope"},
                                    QStringList{"unpack", "garbage!!"}, QStringList{}}) {
        const ToolRun r = tool(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(' ').toStdString();
    }
}
