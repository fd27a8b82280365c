#pragma once
// Writing a whole file so that a failure never destroys the file it replaces: the
// bytes go to a temporary file in the same folder, which is renamed over the old
// one only when everything was written.
//
// Every file and folder the console makes is its operator's alone (files 0600,
// folders 0700): the program block sets the process's file-creation mask, and the
// helpers below set the modes themselves, so that a file written over one that was
// readable by others is private afterwards too.

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace vsc {

inline constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// True when path now holds exactly bytes, readable and writable by the owner alone.
// On false the old file (if any) is left as it was and *error (when given) says why.
bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Creates the folder (and missing parents) when it is missing and makes it the
// owner's alone; true when it exists afterwards.
bool MakeOwnerOnlyFolder(const QString& path);

// Makes an existing file the owner's alone; false when it is missing or cannot be
// changed (another user's file).
bool RestrictFileToOwner(const QString& path);

// Sets the process's file-creation mask so that whatever it creates from now on is
// its owner's alone (files 0600, folders 0700), children included.
void UseOwnerOnlyCreationMask();

}  // namespace vsc
