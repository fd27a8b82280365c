#pragma once
// Writing a whole file so that a failure never destroys the file it replaces: the
// bytes go to a temporary file in the same folder ("<name>.vsctmp-XXXXXX"), which is
// renamed over the old one only when every write and the sync to the disk succeeded.
// On any failure the temporary file is removed, the old file stays byte for byte and
// the reason is given as a Persian line for the operator.
//
// Every file and folder the console makes is its operator's alone (files 0600,
// folders 0700): the program block sets the process's file-creation mask, and the
// helpers below set the modes themselves, so that a file written over one that was
// readable by others is private afterwards too.

#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace vsc {

inline constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// A file written piece by piece and put in place at once:
//
//   AtomicFileWriter out(path);
//   if (!out.open() || !out.write(a) || !out.write(b) || !out.commit()) report(out.errorString());
//
// The temporary file is locked while it is written, so that the start-up clean-up of
// another running copy never removes it. A writer destroyed without commit() removes
// its temporary file.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file (owner-only) beside the target.
    bool open();
    // Writes all the bytes (in pieces; a short write goes on, an interrupted one again).
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Syncs the temporary file to the disk, closes it and renames it over the target.
    bool commit();
    // Drops the temporary file; the target stays as it was.
    void cancel();

    // The temporary file's path while it is open (empty otherwise), for a writer that
    // can only write a file by name (a library that opens it itself): what that writer
    // leaves there is what commit() syncs and puts in place.
    QString temporaryPath() const;

    // The errno value of the first failure (0 while none) and its Persian text.
    int error() const { return m_error; }
    QString errorString() const;

private:
    bool fail(int err);

    QString m_path;
    QByteArray m_temporary;  // its name, in the file system's encoding
    int m_fd = -1;
    int m_error = 0;
};

// True when path now holds exactly bytes, readable and writable by the owner alone.
// On false the old file (if any) is left as it was, no temporary file is left behind
// and *error (when given) says why, in Persian.
bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The reason of a failed system call (an errno value) as a Persian line.
QString SystemErrorText(int err);

// A path (or any Latin text: a command, an address) inside a Persian line, isolated
// as left-to-right text so that its slashes and signs keep their places.
QString IsolatedPath(const QString& path);
// "The file PATH could not be saved: REASON", in Persian.
QString SaveFailureText(const QString& path, const QString& reason);

// True for the name of a temporary file the save helper left behind (a save killed
// before its rename): "<name>.vsctmp-" and six letters or digits.
bool IsSaveLeftover(const QString& fileName);
// Removes from the folder (not its sub-folders) the temporary files of saves that
// never finished: only names the helper makes ("*.vsctmp-XXXXXX"), never a name an
// operator could have given a file. Only regular files of this user are removed, and
// none that a running save still holds. Answers how many went.
int RemoveSaveLeftovers(const QString& folder);

// Reading a file the console keeps (a profile file, "vsc.conf", the key store): only
// a regular file is read, and only up to a bound that fits it, so that a link to a
// device, a folder or a huge file where the file should be is told instead of read
// without end. Nothing is opened that is not a regular file (a device is never
// opened, a pipe never waited on).
enum class ReadProblem {
    None,
    Missing,     // nothing of that name (a link to nothing, when links are followed)
    Link,        // a symbolic link, and links are refused
    NotRegular,  // a folder, a device, a pipe or a socket
    TooLarge,    // larger than the bound
    System,      // the system refused (error: permission, I/O ...)
};
enum class FollowLinks { No, Yes };

struct FileRead {
    ReadProblem problem = ReadProblem::None;
    int error = 0;         // the errno value of a System problem (EISDIR for a folder)
    qint64 bound = 0;      // the bound it was read within
    QByteArray bytes;      // the whole file when problem is None

    bool ok() const { return problem == ReadProblem::None; }
    // Why it was not read, as a Persian line; empty when it was.
    QString reason() const;
};

FileRead ReadRegularFile(const QString& path, qint64 maxBytes, FollowLinks links = FollowLinks::No);

// The reason a read failed (an errno value) as a Persian line: as SystemErrorText,
// but a refused permission is one to read.
QString ReadErrorText(int err);

// Keeps a damaged file aside, untouched: renames it to its name followed by
// ".damaged-" and the date and time ("yyyyMMdd-HHmmss", a counter added when that
// name is taken) and takes others' access away from it when it is this user's regular
// file (a link is renamed as it is: nothing it points at changes). Answers the new
// path; nothing when the rename failed (*error says why, in Persian).
std::optional<QString> KeepDamagedFileAside(const QString& path, QString* error = nullptr);

// Creates the folder (and missing parents) when it is missing and makes it the
// owner's alone when it is this user's own folder (never through a link); true when
// it exists afterwards.
bool MakeOwnerOnlyFolder(const QString& path);

// Makes an existing file the owner's alone. Only this user's regular files are
// changed, never through a link: false when the path is missing, a link, not a
// regular file, a file with another name elsewhere (a hard link), another user's or
// cannot be changed.
bool RestrictFileToOwner(const QString& path);

// Sets the process's file-creation mask so that whatever it creates from now on is
// its owner's alone (files 0600, folders 0700), children included.
void UseOwnerOnlyCreationMask();

// Past a file-size limit (RLIMIT_FSIZE: `ulimit -f`, `prlimit --fsize`) a write
// answers EFBIG instead of the process ending by SIGXFSZ, so the save helper and the
// database tell which file was not written and keep the old one. Every program of
// ours that writes files calls it first thing in main(); what it starts inherits it.
void IgnoreFileSizeSignal();

}  // namespace vsc
