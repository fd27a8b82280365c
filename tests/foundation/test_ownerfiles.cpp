// What the console writes is its owner's alone: files 0600, folders 0700, whatever
// the file-creation mask, and also where an earlier file was readable by others.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "foundation/core/programfolder.h"
#include "foundation/core/programsettings.h"
#include "foundation/core/savefile.h"
#include "foundation/db/localdatabase.h"

using namespace vsc;

namespace {

int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 07777);
}

void writeReadable(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
}

// The usual mask of a desktop session, which makes new files readable by everyone.
class OwnerOnly : public ::testing::Test {
protected:
    void SetUp() override { m_saved = ::umask(022); }
    void TearDown() override { ::umask(m_saved); }
    QTemporaryDir tmp;

private:
    mode_t m_saved = 022;
};

}  // namespace

TEST_F(OwnerOnly, SavedFilesAndProgramFoldersAreTheOwnersAlone) {
    const QString fresh = tmp.filePath("report.csv");
    ASSERT_TRUE(SaveFileAtomically(fresh, "a;b\r\n"));
    EXPECT_EQ(modeOf(fresh), 0600);

    const QString earlier = tmp.filePath("keys.ini");
    writeReadable(earlier, "old");
    ASSERT_EQ(modeOf(earlier), 0644);
    ASSERT_TRUE(SaveFileAtomically(earlier, "new"));
    EXPECT_EQ(modeOf(earlier), 0600);

    const ProgramFolder folder(tmp.filePath("app"));
    QDir().mkpath(folder.root());
    QDir().mkpath(folder.logDir());  // an earlier run's folder, readable by others
    ASSERT_EQ(modeOf(folder.logDir()), 0755);
    ASSERT_TRUE(folder.ensureFolders());
    for (const QString& d : {folder.logDir(), folder.helpDir(), folder.reportDir(), folder.tmpDir()})
        EXPECT_EQ(modeOf(d), 0700) << d.toStdString();
    ASSERT_TRUE(MakeOwnerOnlyFolder(tmp.filePath("a/b")));
    EXPECT_EQ(modeOf(tmp.filePath("a/b")), 0700);
}

TEST_F(OwnerOnly, SettingsFileIsTheOwnersAlone) {
    const ProgramFolder folder(tmp.path());
    {
        ProgramSettings s(folder);
        s.setValue(ProgramSettings::kRootPassPhrase, "phrase");
    }
    EXPECT_EQ(modeOf(folder.settingsFile()), 0600);
    // One made readable by others is made private when the program reads it.
    QFile::setPermissions(folder.settingsFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const ProgramSettings again(folder);
    EXPECT_EQ(again.rootPassPhrase(), "phrase");
    EXPECT_EQ(modeOf(folder.settingsFile()), 0600);
}

TEST_F(OwnerOnly, DatabaseAndItsJournalAreTheOwnersAlone) {
    const QString file = tmp.filePath("uclient.db");
    {
        LocalDatabase db;
        ASSERT_TRUE(db.open(file)) << db.lastError().toStdString();
        EXPECT_EQ(modeOf(file), 0600);
        QSqlQuery q(db.ADConnection());
        ASSERT_TRUE(q.exec("create table t (v text)"));
        ASSERT_TRUE(db.ADConnection().transaction());
        ASSERT_TRUE(q.exec("insert into t values ('x')"));
        ASSERT_TRUE(QFile::exists(file + "-journal"));
        EXPECT_EQ(modeOf(file + "-journal"), 0600);
        ASSERT_TRUE(db.ADConnection().commit());
    }
    // A database left readable by an earlier run is made private when it is opened.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    LocalDatabase db;
    ASSERT_TRUE(db.open(file));
    EXPECT_EQ(modeOf(file), 0600);
}

TEST_F(OwnerOnly, ModesAreNeverSetThroughALinkNorOnWhatIsNotARegularFile) {
    // Files and a folder outside the program folder, readable by others, and links to
    // them where the console's own files belong.
    QTemporaryDir outside;
    const QString target = outside.filePath("system.conf");
    writeReadable(target, "[secrets]\nrootPassPhrase=linked\n");
    const QString targetFolder = outside.filePath("shared");
    ASSERT_TRUE(QDir().mkdir(targetFolder));
    ASSERT_EQ(modeOf(targetFolder), 0755);
    // A character device node of our own (as /dev/zero), so that nothing of the system changes.
    const QString device = outside.filePath("zero");
    auto makeDevice = [](const QString& path) {
        const QByteArray name = QFile::encodeName(path);
        return ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 5)) == 0 && ::chmod(name.constData(), 0666) == 0;
    };
    if (!makeDevice(device)) GTEST_SKIP() << "no device nodes here";

    const ProgramFolder folder(tmp.filePath("app"));
    ASSERT_TRUE(QDir().mkpath(folder.root()));
    ASSERT_TRUE(QFile::link(target, folder.settingsFile()));
    ASSERT_TRUE(QFile::link(device, folder.databaseFile()));
    ASSERT_TRUE(QFile::link(targetFolder, tmp.filePath("app/log")));
    const QString deviceInFolder = folder.filePath("uclient.db-journal");
    ASSERT_TRUE(makeDevice(deviceInFolder));
    // A second name of a file outside: its mode is that file's.
    const QString hardTarget = outside.filePath("passwd");
    writeReadable(hardTarget, "shared\n");
    const QString hardLink = folder.filePath("__user.log");
    ASSERT_EQ(::link(QFile::encodeName(hardTarget).constData(), QFile::encodeName(hardLink).constData()), 0);
    EXPECT_FALSE(RestrictFileToOwner(hardLink));
    ASSERT_TRUE(KeepDamagedFileAside(hardLink));

    EXPECT_FALSE(RestrictFileToOwner(folder.settingsFile()));
    EXPECT_FALSE(RestrictFileToOwner(folder.databaseFile()));
    EXPECT_FALSE(RestrictFileToOwner(deviceInFolder));
    EXPECT_FALSE(RestrictFileToOwner(folder.filePath("missing")));
    EXPECT_TRUE(MakeOwnerOnlyFolder(folder.logDir()));  // it is there, as the link made it
    {
        // A settings file linked by an administrator is read; its mode is left alone.
        const ProgramSettings settings(folder);
        EXPECT_EQ(settings.rootPassPhrase(), "linked");
    }
    // A damaged file that is a link is kept aside as the link it is.
    const std::optional<QString> aside = KeepDamagedFileAside(folder.databaseFile());
    ASSERT_TRUE(aside);
    EXPECT_TRUE(QFileInfo(*aside).isSymLink());

    EXPECT_EQ(modeOf(target), 0644);
    EXPECT_EQ(modeOf(hardTarget), 0644);
    EXPECT_EQ(modeOf(targetFolder), 0755);
    EXPECT_EQ(modeOf(device), 0666);
    EXPECT_EQ(modeOf(deviceInFolder), 0666);

    // The console's own regular file is still made private.
    writeReadable(folder.filePath("own.ini"), "x");
    EXPECT_TRUE(RestrictFileToOwner(folder.filePath("own.ini")));
    EXPECT_EQ(modeOf(folder.filePath("own.ini")), 0600);
}
