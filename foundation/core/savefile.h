#pragma once
// Writing a whole file so that a failure never destroys the file it replaces: the
// bytes go to a temporary file in the same folder, which is renamed over the old
// one only when everything was written.

#include <QByteArray>
#include <QString>

namespace vsc {

// True when path now holds exactly bytes. On false the old file (if any) is left as
// it was and *error (when given) says why.
bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace vsc
