/*
 * Tests how a program folder derives its file and folder paths from one root, and how the settings
 * read from that folder give values, defaults and stored changes. Settings come from an INI-style
 * file with secrets and limits sections. A missing value, or one that is not a positive whole
 * number, falls back to a built-in default. The last test turns the settings file into an
 * over-large sparse file, a folder, a pipe and a link to an endless device. In each case it checks
 * that the defaults apply, the file is left untouched, and the oversize warning reaches standard
 * error only once.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "foundation/core/programfolder.h"
#include "foundation/core/programsettings.h"

using namespace vsc;

TEST(ProgramFolder, DerivesEveryPathFromItsRoot) {
    QTemporaryDir tmp;
    const ProgramFolder folder(tmp.path());
    // The root ends with '/', so each path is the root followed directly by the relative name, as
    // databaseFile shows.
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
        // The object lives in its own scope so it is gone before the second object reads the same
        // file.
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
    // Zero, a negative number and a non-number all keep the 64 MiB default (67108864 bytes).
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
        EXPECT_EQ(d.handshakeSeconds, 30);
    }
    // As an operator writes the file; a value that is not a positive whole number keeps
    // its default.
    QFile f(folder.settingsFile());
    // The file is written directly, as an operator would write it, rather than through setValue.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[limits]\nreplyRows=500\nreportColumns=12\nlogMessageBytes=-1\nlogBufferBytes=lots\n"
            "handshakeSeconds=5\n");
    f.close();
    const Limits l = ProgramSettings(folder).limits();
    EXPECT_EQ(l.replyRows, 500);
    EXPECT_EQ(l.reportColumns, 12);
    // -1 and "lots" keep their defaults, while the valid values replace theirs.
    EXPECT_EQ(l.logMessageBytes, 64 * 1024);
    EXPECT_EQ(l.logBufferBytes, 8 * 1024 * 1024);
    EXPECT_EQ(l.handshakeSeconds, 5);
}

TEST(ProgramSettings, ASettingsFileThatIsNotARegularFileWithinItsBoundIsNotReadNorWritten) {
    QTemporaryDir tmp;
    const ProgramFolder folder(tmp.path());
    const QString file = folder.settingsFile();
    // Standard error, while the settings are made.
    auto told = [](const std::function<void()>& make) {
        QTemporaryFile err;
        EXPECT_TRUE(err.open());
        std::fflush(stderr);
        const int saved = ::dup(2);
        ::dup2(err.handle(), 2);
        make();
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        err.seek(0);
        return QString::fromUtf8(err.readAll());
    };

    // Larger than its bound (sparse), with a value at its start.
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[secrets]\nrootPassPhrase=from-a-huge-file\n");
        // Resizing past kMaxFileBytes makes the file sparse and over the bound, so it is not read
        // even though it begins with a valid value.
        ASSERT_TRUE(f.resize(ProgramSettings::kMaxFileBytes + 1));
    }
    const QString said = told([&] {
        ProgramSettings s(folder);
        EXPECT_EQ(s.rootPassPhrase(), "@QuillHarbinger");
        // The new value is kept in memory only. The unchanged file size checked below shows
        // nothing was written.
        s.setValue(ProgramSettings::kDefaultPassPhrase, "kept in memory");
        EXPECT_EQ(s.defaultPassPhrase(), "kept in memory");
        const ProgramSettings again(folder);  // told once a run
    });
    // Two settings objects open the same over-large file, yet the file is named only once in the
    // output.
    EXPECT_EQ(said.count(file), 1) << said.toStdString();
    EXPECT_TRUE(said.contains("larger than")) << said.toStdString();
    EXPECT_EQ(QFileInfo(file).size(), ProgramSettings::kMaxFileBytes + 1);  // nothing written

    // A folder, a pipe (never waited on) and a link to an endless device.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkdir(file));
    EXPECT_EQ(ProgramSettings(folder).rootPassPhrase(), "@QuillHarbinger");
    ASSERT_TRUE(QDir().rmdir(file));
    // Opening a pipe for reading could block, so this check passing without a hang shows the pipe
    // is never read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    EXPECT_EQ(ProgramSettings(folder).rootPassPhrase(), "@QuillHarbinger");
    ASSERT_TRUE(QFile::remove(file));
    // Reading /dev/zero would never end. The default applies and the link itself is left as a
    // link.
    ASSERT_TRUE(QFile::link("/dev/zero", file));
    EXPECT_EQ(ProgramSettings(folder).rootPassPhrase(), "@QuillHarbinger");
    EXPECT_TRUE(QFileInfo(file).isSymLink());
}
