// vsc-tool's profile file commands run the program's own cipher path.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "console/profile/profilecipher.h"
#include "foundation/text/textcodec.h"
#include "tests/support/testsupport.h"

using namespace vsc;

namespace {

int tool(const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(test::builtAppDir() + "/vsc-tool", args);
    p.waitForStarted();
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(20000);
    return p.exitCode();
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(ProfileTool, EncryptsAndDecryptsAsTheProgramDoes) {
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain"), enc = dir.filePath("enc"), back = dir.filePath("back");
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\"logUsr\":\"ali\"}\r\n");
    }
    ASSERT_EQ(tool({"encrypt-profile-file", plain, enc, "Pass-1"}), 0);
    EXPECT_EQ(readAll(enc).size(), 24 + 18);
    EXPECT_EQ(console::DecryptProfileFile(enc, Md5HexLower("Pass-1")).value(), readAll(plain));

    // A file the program wrote; the password from standard input.
    ASSERT_TRUE(console::EncryptProfileFile("server list", enc, Md5HexLower("Pass-2")));
    ASSERT_EQ(tool({"decrypt-profile-file", enc, back, "-"}, "Pass-2\n"), 0);
    EXPECT_EQ(readAll(back), "server list");

    // A file too short to be encrypted, a missing input, a missing password.
    QFile::resize(enc, 10);
    EXPECT_EQ(tool({"decrypt-profile-file", enc, back, "x"}), 1);
    EXPECT_EQ(readAll(back), "server list");
    EXPECT_EQ(tool({"decrypt-profile-file", dir.filePath("none"), back, "x"}), 2);
    EXPECT_EQ(tool({"encrypt-profile-file", plain, enc}), 2);
}
