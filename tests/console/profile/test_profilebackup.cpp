// Backup and restore of the open profile's files.

#include "console/profile/profilebackup.h"
#include "foundation/core/savefile.h"
#include "tests/support/testsupport.h"
#include "tests/console/profile/profiletestsupport.h"

using namespace vsc;
using namespace vsc::console;

namespace {

// The fixture supplies the profile folder, store, message recorder and state; backupDir is a
// separate temporary folder used as the backup target.
class ProfileBackupTest : public test::ProfileFolder {
protected:
    QTemporaryDir backupDir;

    // An ASSERT_TRUE in this helper ends only the helper, so a failed open leaves the test running
    // without the file written.
    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        // A file that cannot be opened reads as empty bytes, so a missing file compares equal to
        // an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

}  // namespace

TEST_F(ProfileBackupTest, ListsSavesAndRestoresOnlyTheOpenProfilesFiles) {
    nameProfile("ali", "pw");
    const QString own = QFileInfo(mainState().logUSRi).fileName();
    const QString other = QFileInfo(ProfileFileStem(mainState().folder, "reza")).fileName();
    // Six files for each of two profiles: with uclient.db and the .ini.bak file, the listing must
    // pick exactly the six own ones.
    for (const char* ext : {".ini", ".usr", ".pgs", ".pnl", ".tur", ".old"}) {
        write(path(own + ext), QByteArray("own") + ext);
        write(path(other + ext), "other");
    }
    write(path("uclient.db"), "db");
    write(path(own + ".ini.bak"), "not a profile file");

    ProfileBackup backup(mainState().logUSRi, dir.path(), store.get());
    EXPECT_EQ(backup.fileMask(), own + ".*");
    const QStringList listed = backup.ListProfileFiles(dir.path());
    // Six, not seven: the .ini.bak file matches the mask own.* yet is left out, so listing is
    // narrower than the mask.
    EXPECT_EQ(listed.size(), 6);
    for (const QString& name : listed) EXPECT_TRUE(name.startsWith(own + ".")) << name.toStdString();
    EXPECT_TRUE(backup.saveEnabled());

    // Save: into the chosen folder, replacing what is there.
    write(QDir(backupDir.path()).filePath(own + ".ini"), "stale");
    // A stale backup copy was written just before; the count of six afterwards shows it was
    // replaced, not kept beside the new copy.
    backup.SaveTo(backupDir.path());
    EXPECT_EQ(msgs.codes(), QList<int>({12195}));
    EXPECT_EQ(QDir(backupDir.path()).entryList(QDir::Files | QDir::Hidden).size(), 6);
    EXPECT_EQ(read(QDir(backupDir.path()).filePath(own + ".ini")), "own.ini");

    // Restore from a folder that also holds another profile's files.
    write(QDir(backupDir.path()).filePath(own + ".usr"), "restored usr");
    // Another profile's file in the backup folder must be ignored by the restore, whose input is
    // the path of the own .ini there.
    write(QDir(backupDir.path()).filePath(other + ".usr"), "not mine");
    write(path(own + ".usr"), "changed since");
    msgs.clear();
    ASSERT_TRUE(backup.RestoreFrom(QDir(backupDir.path()).filePath(own + ".ini")));
    EXPECT_EQ(msgs.codes(), QList<int>({12196}));
    EXPECT_EQ(read(path(own + ".usr")), "restored usr");
    EXPECT_EQ(read(path(other + ".usr")), "other");

    // The running profile no longer writes over the restored files.
    const auto restored = folderContents();
    EXPECT_TRUE(store->SaveUserConfig("pw"));
    EXPECT_TRUE(store->SaveServerList("key"));
    EXPECT_EQ(folderContents(), restored);
}

TEST_F(ProfileBackupTest, ACopyThatCannotBeWrittenIsToldInsteadOfSuccess) {
    nameProfile("ali", "pw");
    const QString own = QFileInfo(mainState().logUSRi).fileName();
    write(path(own + ".ini"), "own settings");
    // 4000 bytes against the 1000-byte limit below makes this file's copy fail with EFBIG while
    // the small .ini copies.
    write(path(own + ".usr"), QByteArray(4000, 's'));  // larger than the disk takes below
    ProfileBackup backup(mainState().logUSRi, dir.path(), store.get());
    backup.ListProfileFiles(dir.path());
    const QDir target(backupDir.path());
    write(target.filePath(own + ".usr"), "the backup before");

    // Save (12195 on success): the file that could not be copied is named with its
    // reason, and the copy that was there stays.
    {
        // The limit holds only inside this block and is lifted when full goes out of scope.
        test::FileSizeLimit full(1000);
        EXPECT_FALSE(backup.SaveTo(backupDir.path()));
    }
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].form, test::ScriptedMessages::Shown::TextDialog);
    EXPECT_TRUE(msgs.shown[0].extra.contains(SaveFailureText(target.filePath(own + ".usr"), SystemErrorText(EFBIG))));
    EXPECT_FALSE(msgs.codes().contains(12195));
    // The earlier backup survives the failed copy, so the copy is not written in place over the
    // target.
    EXPECT_EQ(read(target.filePath(own + ".usr")), "the backup before");

    // Restore (12196 on success): the same.
    write(target.filePath(own + ".usr"), QByteArray(4000, 'b'));
    write(path(own + ".usr"), "in use");
    msgs.clear();
    {
        test::FileSizeLimit full(1000);
        EXPECT_FALSE(backup.RestoreFrom(target.filePath(own + ".ini")));
    }
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_TRUE(msgs.shown[0].extra.contains(SaveFailureText(path(own + ".usr"), SystemErrorText(EFBIG))));
    EXPECT_FALSE(msgs.codes().contains(12196));
    EXPECT_EQ(read(path(own + ".usr")), "in use");
    // The .ini was still restored although the .usr failed, so one failing file does not stop the
    // others being copied.
    EXPECT_EQ(read(path(own + ".ini")), "own settings");  // restored (the same bytes)
}

TEST_F(ProfileBackupTest, AFolderWithoutTheProfileCopiesNothing) {
    nameProfile("ali", "pw");
    ProfileBackup backup(mainState().logUSRi, dir.path(), store.get());
    // With no own files nothing is listed, saving is off, and a restore returns false without a
    // message and without holding saves.
    EXPECT_TRUE(backup.ListProfileFiles(dir.path()).isEmpty());
    EXPECT_FALSE(backup.saveEnabled());
    write(QDir(backupDir.path()).filePath("any.ini"), "x");
    EXPECT_FALSE(backup.RestoreFrom(QDir(backupDir.path()).filePath("any.ini")));
    EXPECT_TRUE(msgs.shown.isEmpty());
    EXPECT_FALSE(store->savesHeld());
}

TEST_F(ProfileBackupTest, RootListsItsOwnFilesOnly) {
    nameProfile("root", "x");
    // The root profile's stem has an empty name, so its files are named by extension alone; the
    // other names must not be listed.
    for (const char* name : {".ini", ".usr", ".pgs", "uclient.db", "vsc.conf", "__user.log"}) write(path(name), "x");
    ProfileBackup backup(mainState().logUSRi, dir.path());
    // The expected list is in sorted order, not the order the files were written.
    EXPECT_EQ(backup.ListProfileFiles(dir.path()), QStringList({".ini", ".pgs", ".usr"}));
}
