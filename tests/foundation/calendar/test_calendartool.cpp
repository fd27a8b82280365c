// vsc-tool greg2pers / pers2greg, run as a separate program.

#include <QProcess>

#include <gtest/gtest.h>

#include "tests/support/testsupport.h"

namespace {

// Holds the exit code and both output streams of one run.
struct ToolRun {
    int code;
    QByteArray out;
    QByteArray err;
};

ToolRun tool(const QStringList& args) {
    QProcess p;
    // The program is started from builtAppDir and given up to 20000 ms. Its exit code and output
    // are read after the wait either way.
    p.start(vsc::test::builtAppDir() + "/vsc-tool", args);
    p.waitForFinished(20000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

}  // namespace

TEST(CalendarTool, ConvertsBothWays) {
    const std::pair<QStringList, QByteArray> cases[] = {
        {{"greg2pers", "20160320-020000", "-210"}, "1394/12/29-22:30:00\n"},
        {{"greg2pers", "20160320-000000", "0"}, "1395/01/01-00:00:00\n"},
        {{"pers2greg", "1395/01/01-03:30:00", "-210"}, "20160320-070000\n"},
        {{"pers2greg", "1399/12/30-00:00:00", "0"}, "20210320-000000\n"},
    };
    // TZ is a bias in minutes added to the Gregorian time to get the Persian one. With -210, 02:00
    // on 20 March becomes 22:30 the day before, and pers2greg subtracts it back.
    for (const auto& [args, out] : cases) {
        const ToolRun r = tool(args);
        EXPECT_EQ(r.code, 0) << args.join(' ').toStdString() << r.err.toStdString();
        EXPECT_EQ(r.out, out) << args.join(' ').toStdString();
    }
}

TEST(CalendarTool, BadInputIsAClearErrorWithExitCode2) {
    const std::pair<QStringList, QByteArray> cases[] = {
        {{"pers2greg", "1398/12/30-00:00:00", "0"}, "Invalid argument to date encode"},
        {{"greg2pers", "20160230-000000", "0"}, "is not a valid date and time"},
        {{"greg2pers", "20160320-000000", "x"}, "TZ must be"},
        {{"greg2pers", "20160320-000000", "40000"}, "TZ must be"},
        {{"pers2greg", "1395/01/01-00:00:00"}, "usage: vsc-tool pers2greg TEXT TZ"},
    };
    // Each bad input must exit with 2, print nothing on stdout and put the message on stderr. The
    // case without TZ shows the usage line.
    for (const auto& [args, message] : cases) {
        const ToolRun r = tool(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains(message)) << r.err.toStdString();
    }
}
