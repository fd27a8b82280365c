#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "foundation/core/programfolder.h"
#include "foundation/core/programsettings.h"

using namespace vsc;

TEST(ProgramFolder, DerivesEveryPathFromItsRoot) {
    QTemporaryDir tmp;
    const ProgramFolder folder(tmp.path());
    EXPECT_TRUE(folder.root().endsWith('/'));
    EXPECT_EQ(folder.databaseFile(), tmp.path() + "/uclient.db");
    EXPECT_EQ(folder.filePath("pem/server-ca.pem"), tmp.path() + "/pem/server-ca.pem");
    ASSERT_TRUE(folder.ensureFolders());
    for (const char* d : {"log", "help", "rpts", "tmp"}) EXPECT_TRUE(QDir(tmp.filePath(d)).exists()) << d;
}

TEST(ProgramSettings, BuiltInSecretsDefaultUntilConfigured) {
    QTemporaryDir tmp;
    const ProgramFolder folder(tmp.path());
    {
        ProgramSettings s(folder);
        EXPECT_EQ(s.rootPassPhrase(), "@QuillHarbinger");
        EXPECT_EQ(s.defaultPassPhrase(), "@CoralDusk");
        s.setValue(ProgramSettings::kRootPassPhrase, "other");
    }
    ProgramSettings again(folder);
    EXPECT_EQ(again.rootPassPhrase(), "other");
}

TEST(ProgramSettings, UnpackLimitIsASettingOf64MiBByDefault) {
    QTemporaryDir tmp;
    const ProgramFolder folder(tmp.path());
    ProgramSettings s(folder);
    EXPECT_EQ(s.unpackLimit(), 64 * 1024 * 1024);
    for (const char* bad : {"0", "-5", "many"}) {
        s.setValue(ProgramSettings::kUnpackLimit, bad);
        EXPECT_EQ(s.unpackLimit(), 64 * 1024 * 1024) << bad;
    }
    s.setValue(ProgramSettings::kUnpackLimit, "1048576");
    EXPECT_EQ(s.unpackLimit(), 1048576);
}
