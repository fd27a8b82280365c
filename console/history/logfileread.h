#pragma once
// Reading a log file for the history view, bounded: only a regular file is read (a
// link is followed to the file it names), never a folder, a device, a fifo or a
// socket, and never more than a bound fitting the view. Anything else is refused
// with a Persian reason, before a byte is read.

#include <QByteArray>
#include <QString>

#include <optional>

namespace vsc::console {

// Reads the whole of path when it is a regular file of at most maxBytes. Nothing
// when it is not: *error (when given) then says why, in Persian.
std::optional<QByteArray> ReadLogFile(const QString& path, qint64 maxBytes, QString* error = nullptr);

}  // namespace vsc::console
