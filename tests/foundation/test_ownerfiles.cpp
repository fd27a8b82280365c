// What the console writes is its owner's alone: files 0600, folders 0700, whatever
// the file-creation mask, and also where an earlier file was readable by others.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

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
