#include "console/profile/profilebackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "console/profile/profilestore.h"
#include "foundation/core/savefile.h"
#include "foundation/messages/operatormessages.h"

namespace vsc::console {

namespace {
constexpr int kMsgSaved = 12195;
constexpr int kMsgRestored = 12196;
}  // namespace

bool CopyFileReplacing(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(kOwnerOnlyFile)) return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(64 * 1024);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            return false;
        }
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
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

void ProfileBackup::SaveTo(const QString& targetFolder) {
    const QDir from(m_folder);
    const QDir to(targetFolder);
    for (const QString& name : m_files) CopyFileReplacing(from.filePath(name), to.filePath(name));
    messages().dbPrsDlg(kMsgSaved);
}

bool ProfileBackup::RestoreFrom(const QString& pickedFile) {
    ListProfileFiles(QFileInfo(pickedFile).absolutePath());
    if (m_files.isEmpty()) return false;
    const QDir from(m_folder);
    const QDir to(m_programFolder);
    for (const QString& name : m_files) CopyFileReplacing(from.filePath(name), to.filePath(name));
    if (m_store) m_store->holdSavesAfterRestore();
    messages().dbPrsDlg(kMsgRestored);
    return true;
}

}  // namespace vsc::console
