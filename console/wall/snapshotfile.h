#pragma once
// Where a cell's snapshot is offered to be saved: the folder the save dialog opens in
// and the file name it proposes (the camera and the moment, in the Persian calendar).

#include <QDateTime>
#include <QString>

namespace vsc::console {

// "<camera>_<YYYY-MM-DD>_<HH-MM-SS>.jpg" with the date in the Persian calendar, for
// example "cam1_1403-01-01_09-05-00.jpg". Characters that a file name cannot hold
// or that would make it awkward (separators, wildcards, control characters, blanks)
// become "-"; an empty camera name becomes "snapshot".
QString SnapshotFileName(const QString& camera, const QDateTime& local);

// The folder the save dialog opens in: last (the folder of the previous snapshot of
// this run) when it still exists, else the user's pictures folder when it exists,
// else the home folder.
QString SnapshotFolder(const QString& last = QString());

}  // namespace vsc::console
