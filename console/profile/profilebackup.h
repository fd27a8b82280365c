#pragma once
// The logic of the backup and restore dialog TForm_Copy: the open profile's files in
// a folder, copied out to a backup folder or back into the program folder.

#include <QString>
#include <QStringList>

namespace vsc::console {

class ProfileStore;

class ProfileBackup {
public:
    // stem: the open profile's stem (logUSRi); programFolder: where profiles live.
    // After a restore the store writes none of the profile's files again in this run,
    // so the restored files are what the next login opens.
    ProfileBackup(const QString& stem, const QString& programFolder, ProfileStore* store = nullptr);

    // The file-name pattern of the profile's files: the stem's file name + ".*"
    // ("__" and 32 hexadecimal digits; for "root" the files ".ini", ".usr", ...).
    QString fileMask() const;

    // ListProfileFiles: the profile's files in the folder (names only, sorted).
    QStringList ListProfileFiles(const QString& folder);
    const QStringList& listed() const { return m_files; }
    const QString& listedFolder() const { return m_folder; }
    // BtnSave is enabled exactly when the list is not empty.
    bool saveEnabled() const { return !m_files.isEmpty(); }

    // Save: copies every listed file into the target folder under its own name
    // (replacing a file of that name), then message 12195. A file that could not be
    // copied is told instead (which, and why) and the answer is false.
    bool SaveTo(const QString& targetFolder);
    // Restore: lists the folder of the picked file; when it holds the profile's files,
    // copies each into the program folder and shows message 12196. Answers whether
    // everything was restored; a file that could not be copied is told instead of
    // 12196 (which, and why).
    bool RestoreFrom(const QString& pickedFile);

private:
    // Copies the listed files into the folder; the operator's line of each failure.
    QStringList copyListed(const QString& targetFolder) const;

    QString m_stemName;  // the file name part of the stem
    QString m_programFolder;
    ProfileStore* m_store;
    QString m_folder;
    QStringList m_files;
};

// Copies a file over target through a temporary file (the old target stays when
// the copy fails; *error then names the file and the reason, in Persian).
bool CopyFileReplacing(const QString& source, const QString& target, QString* error = nullptr);

}  // namespace vsc::console
