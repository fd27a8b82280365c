#include "foundation/core/savefile.h"

#include <QSaveFile>

namespace vsc {

bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!written) {
        if (error) *error = file.errorString();
        file.cancelWriting();
    }
    return written;
}

}  // namespace vsc
