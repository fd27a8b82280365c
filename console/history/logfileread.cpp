/*
 * Wraps ReadRegularFile for the history view: the bytes on success, otherwise no value and, when
 * error is given, the reason.
 */
#include "console/history/logfileread.h"

#include "foundation/core/savefile.h"

namespace vsc::console {

std::optional<QByteArray> ReadLogFile(const QString& path, qint64 maxBytes, QString* error) {
    FileRead read = ReadRegularFile(path, maxBytes, FollowLinks::Yes);
    if (read.ok()) return std::move(read.bytes);
    if (error) *error = read.reason();
    return std::nullopt;
}

}  // namespace vsc::console
