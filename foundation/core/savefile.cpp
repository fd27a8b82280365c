#include "foundation/core/savefile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>

namespace vsc {

bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    // The mode is set on the temporary file, so the name never points at a readable
    // copy, not even for a moment.
    const bool written = file.open(QIODevice::WriteOnly) && file.setPermissions(kOwnerOnlyFile) &&
                         file.write(bytes) == bytes.size() && file.commit();
    if (!written) {
        if (error) *error = file.errorString();
        file.cancelWriting();
    }
    return written;
}

bool MakeOwnerOnlyFolder(const QString& path) {
    if (!QDir().mkpath(path)) return false;
    QFile::setPermissions(path, kOwnerOnlyFolder);
    return true;
}

bool RestrictFileToOwner(const QString& path) {
    return QFile::exists(path) && QFile::setPermissions(path, kOwnerOnlyFile);
}

void UseOwnerOnlyCreationMask() { ::umask(S_IRWXG | S_IRWXO); }

}  // namespace vsc
