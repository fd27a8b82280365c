#include <QDir>
#include <QFile>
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

TEST(ProgramSettings, LimitsAreReadFromTheLimitsSectionWithTheirDefaults) {
    QTemporaryDir tmp;
    const ProgramFolder folder(tmp.path());
    {
        ProgramSettings s(folder);
        const Limits d = s.limits();
        EXPECT_EQ(d.replyRows, 10000);
        EXPECT_EQ(d.reportColumns, 256);
        EXPECT_EQ(d.logMessageBytes, 64 * 1024);
        EXPECT_EQ(d.logBufferBytes, 8 * 1024 * 1024);
    }
    // As an operator writes the file; a value that is not a positive whole number keeps
    // its default.
    QFile f(folder.settingsFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[limits]\nreplyRows=500\nreportColumns=12\nlogMessageBytes=-1\nlogBufferBytes=lots\n");
    f.close();
    const Limits l = ProgramSettings(folder).limits();
    EXPECT_EQ(l.replyRows, 500);
    EXPECT_EQ(l.reportColumns, 12);
    EXPECT_EQ(l.logMessageBytes, 64 * 1024);
    EXPECT_EQ(l.logBufferBytes, 8 * 1024 * 1024);
}
