#include "console/profile/profilebackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "console/profile/profilecipher.h"
#include "console/profile/profilestore.h"
#include "foundation/core/savefile.h"
#include "foundation/messages/operatormessages.h"

namespace vsc::console {

namespace {
constexpr int kMsgSaved = 12195;
constexpr int kMsgRestored = 12196;
}  // namespace

bool CopyFileReplacing(const QString& source, const QString& target, QString* error) {
    // A profile's files are small: read whole, then saved as any other file.
    const std::optional<QByteArray> bytes = ReadWholeFile(source);
    if (!bytes) {
        if (error) *error = QStringLiteral("خواندن پرونده %1 ممکن نشد").arg(IsolatedPath(source));
        return false;
    }
    QString reason;
    if (SaveFileAtomically(target, *bytes, &reason)) return true;
    if (error) *error = SaveFailureText(target, reason);
    return false;
}

ProfileBackup::ProfileBackup(const QString& stem, const QString& programFolder, ProfileStore* store)
    : m_stemName(QFileInfo(stem).fileName()), m_programFolder(programFolder), m_store(store) {
    // A stem that is a folder ("root") has an empty file-name part.
    if (stem.endsWith(u'/')) m_stemName.clear();
}

QString ProfileBackup::fileMask() const { return m_stemName + QStringLiteral(".*"); }

QStringList ProfileBackup::ListProfileFiles(const QString& folder) {
    m_folder = folder;
    m_files.clear();
    const QStringList names =
        QDir(folder).entryList({fileMask()}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    // The pattern's '*' would also take names with further dots; only the profile's
    // own names (stem, one dot, an extension) are its files.
    for (const QString& name : names) {
        const QString ext = name.mid(m_stemName.size() + 1);
        if (name.startsWith(m_stemName + u'.') && !ext.isEmpty() && !ext.contains(u'.')) m_files.append(name);
    }
    return m_files;
}

QStringList ProfileBackup::copyListed(const QString& targetFolder) const {
    const QDir from(m_folder);
    const QDir to(targetFolder);
    QStringList failures;
    for (const QString& name : m_files) {
        QString error;
        if (!CopyFileReplacing(from.filePath(name), to.filePath(name), &error)) failures << error;
    }
    return failures;
}

bool ProfileBackup::SaveTo(const QString& targetFolder) {
    const QStringList failures = copyListed(targetFolder);
    if (!failures.isEmpty()) {
        messages().PrsDlg(QStringLiteral("ذخیره سازی پروفایل کامل نشد:\r\n") + failures.join(QStringLiteral("\r\n")),
                          1, 1);
        return false;
    }
    messages().dbPrsDlg(kMsgSaved);
    return true;
}

bool ProfileBackup::RestoreFrom(const QString& pickedFile) {
    ListProfileFiles(QFileInfo(pickedFile).absolutePath());
    if (m_files.isEmpty()) return false;
    const QStringList failures = copyListed(m_programFolder);
    // Some files may be the restored ones already: the running profile writes none of
    // its files again in this run, so that no save mixes them.
    if (failures.size() < m_files.size() && m_store) m_store->holdSavesAfterRestore();
    if (!failures.isEmpty()) {
        messages().PrsDlg(QStringLiteral("بازیابی پروفایل کامل نشد:\r\n") + failures.join(QStringLiteral("\r\n")), 1,
                          1);
        return false;
    }
    messages().dbPrsDlg(kMsgRestored);
    return true;
}

}  // namespace vsc::console
