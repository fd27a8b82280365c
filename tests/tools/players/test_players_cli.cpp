// The players refuse a command line other than the console's with a clear message on
// stderr and exit code 2, before they touch the display.

#include <QProcess>

#include <gtest/gtest.h>

#include "tests/support/testsupport.h"

namespace {

struct BadLine {
    const char* player;
    QStringList args;
    const char* message;  // part of the text expected on stderr
};

void PrintTo(const BadLine& c, std::ostream* os) { *os << c.player << ' ' << c.args.join(' ').toStdString(); }

class PlayerCommandLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(PlayerCommandLine, IsRefusedWithAMessage) {
    const BadLine& c = GetParam();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));  // a refused line never needs the display
    p.setProcessEnvironment(env);
    p.start(vsc::test::builtAppDir() + '/' + c.player, c.args);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 2);
    const QByteArray err = p.readAllStandardError();
    EXPECT_TRUE(err.contains(c.message)) << err.toStdString();
    EXPECT_TRUE(err.contains("usage:")) << err.toStdString();
}

const QString kAddr = QStringLiteral("http://u:p@127.0.0.1:1/image/cam1?time=");

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerCommandLine,
    ::testing::Values(BadLine{"Korvex", {}, "bad command line"},
                      BadLine{"Korvex", {"-i"}, "bad command line"},
                      BadLine{"Korvex", {"-i", ""}, "bad command line"},
                      BadLine{"Korvex", {"http://127.0.0.1:1/h264/cam1/temp.h264"}, "bad command line"},
                      BadLine{"Korvex", {"-x", "http://127.0.0.1:1/x"}, "bad command line"},
                      BadLine{"Korvex", {"-i", "http://127.0.0.1:1/x", "-n"}, "bad command line"},
                      BadLine{"Lumbra", {kAddr, "-a", "-n"}, "bad command line"},
                      BadLine{"Lumbra", {kAddr, "-a", "-n", "14", "x"}, "bad command line"},
                      BadLine{"Lumbra", {"-a", kAddr, "-n", "14"}, "the address comes first"},
                      BadLine{"Lumbra", {kAddr, "-x", "-n", "14"}, "-a or -s"},
                      BadLine{"Lumbra", {kAddr, "-s", "-f", "14"}, "must be -n"},
                      BadLine{"Lumbra", {kAddr, "-a", "-n", "0"}, "FPS"},
                      BadLine{"Lumbra", {kAddr, "-a", "-n", "fast"}, "FPS"},
                      BadLine{"Lumbra", {kAddr, "-a", "-n", "101"}, "FPS"},
                      BadLine{"Lumbra", {"cam1", "-a", "-n", "14"}, "full address"}));

}  // namespace
