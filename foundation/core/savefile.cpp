#include "foundation/core/savefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vsc {

namespace {

constexpr char kTemporaryMark[] = ".vsctmp-";
// Large contents are written in pieces of this size.
constexpr qint64 kWritePiece = 1024 * 1024;

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// fsync of the folder, so that the rename itself survives a power loss. The new file
// is in place whatever this answers.
void syncFolderOf(const QString& path) {
    const int fd = ::open(encoded(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const QString& path) : m_path(path) {}

AtomicFileWriter::~AtomicFileWriter() { cancel(); }

bool AtomicFileWriter::fail(int err) {
    if (m_error == 0) m_error = err ? err : EIO;
    cancel();
    return false;
}

bool AtomicFileWriter::open() {
    cancel();
    m_error = 0;
    QByteArray name = encoded(m_path) + kTemporaryMark + "XXXXXX";
    // mkostemp creates the file exclusively, with mode 0600 whatever the mask.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return fail(errno);
    m_fd = fd;
    m_temporary = name;
    ::flock(m_fd, LOCK_EX);  // a clean-up at another copy's start leaves it alone
    if (::fchmod(m_fd, S_IRUSR | S_IWUSR) != 0) return fail(errno);
    return true;
}

bool AtomicFileWriter::write(const char* data, qint64 size) {
    if (m_fd < 0) return fail(m_error ? m_error : EBADF);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, size_t(qMin(size - done, kWritePiece)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        if (n == 0) return fail(EIO);
        done += n;
    }
    return true;
}

bool AtomicFileWriter::commit() {
    if (m_fd < 0) return fail(m_error ? m_error : EBADF);
    if (::fsync(m_fd) != 0) return fail(errno);
    // Renamed while the descriptor (and so the lock) is held: another copy's clean-up
    // of leftovers never takes the file between the two steps.
    if (::rename(m_temporary.constData(), encoded(m_path).constData()) != 0) return fail(errno);
    m_temporary.clear();
    // Synced and renamed: the file holds the new bytes, whatever closing the descriptor
    // answers (its data is on the disk already).
    const int fd = m_fd;
    m_fd = -1;
    ::close(fd);
    syncFolderOf(m_path);
    return true;
}

void AtomicFileWriter::cancel() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(m_temporary.constData());
        m_temporary.clear();
    }
}

QString AtomicFileWriter::temporaryPath() const {
    return m_temporary.isEmpty() ? QString() : QFile::decodeName(m_temporary);
}

QString AtomicFileWriter::errorString() const { return m_error ? SystemErrorText(m_error) : QString(); }

bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    AtomicFileWriter out(path);
    const bool saved = out.open() && out.write(bytes) && out.commit();
    if (!saved && error) *error = out.errorString();
    return saved;
}

QString SystemErrorText(int err) {
    switch (err) {
    case ENOSPC: return QStringLiteral("فضای خالی دیسک تمام شده است");
    case EDQUOT: return QStringLiteral("سهمیه فضای دیسک این کاربر پر شده است");
    case EFBIG: return QStringLiteral("اندازه پرونده از حد مجاز سیستم بیشتر می شود");
    case EACCES:
    case EPERM: return QStringLiteral("اجازه نوشتن در این مسیر داده نشده است");
    case EROFS: return QStringLiteral("دیسک فقط خواندنی است");
    case EIO: return QStringLiteral("در خواندن یا نوشتن دیسک خطا رخ داد");
    case ENOENT: return QStringLiteral("پوشه مقصد وجود ندارد");
    case ENOTDIR: return QStringLiteral("بخشی از مسیر پوشه نیست");
    case EISDIR: return QStringLiteral("پوشه ای با همین نام وجود دارد");
    case EMFILE:
    case ENFILE: return QStringLiteral("تعداد پرونده های باز از حد مجاز گذشته است");
    case ENAMETOOLONG: return QStringLiteral("نام پرونده بیش از حد طولانی است");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("پرونده در دست برنامه دیگری است");
    case ENOMEM: return QStringLiteral("حافظه کافی نیست");
    default: return QStringLiteral("خطای سیستم با کد %1").arg(err);
    }
}

QString IsolatedPath(const QString& path) { return QChar(0x2066) + path + QChar(0x2069); }

QString SaveFailureText(const QString& path, const QString& reason) {
    return QStringLiteral("ذخیره پرونده %1 انجام نشد: %2").arg(IsolatedPath(path), reason);
}

bool IsSaveLeftover(const QString& fileName) {
    static const QRegularExpression pattern(QStringLiteral("^.+\\.vsctmp-[A-Za-z0-9]{6}$"));
    return pattern.match(fileName).hasMatch();
}

int RemoveSaveLeftovers(const QString& folder) {
    const QDir dir(folder);
    int removed = 0;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!IsSaveLeftover(name)) continue;
        const QByteArray path = encoded(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // A save still running holds its file locked: it is not a leftover.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

QString ReadErrorText(int err) {
    if (err == EACCES || err == EPERM) return QStringLiteral("اجازه خواندن این پرونده داده نشده است");
    return SystemErrorText(err);
}

QString FileRead::reason() const {
    switch (problem) {
    case ReadProblem::None: return {};
    case ReadProblem::Missing: return QStringLiteral("پرونده وجود ندارد");
    case ReadProblem::Link: return QStringLiteral("به جای پرونده، یک پیوند نمادین به جای دیگری قرار دارد");
    case ReadProblem::NotRegular:
        if (error == EISDIR) return SystemErrorText(EISDIR);
        return QStringLiteral("به جای پرونده، چیزی جز یک پرونده معمولی (مانند دستگاه یا لوله) قرار دارد");
    case ReadProblem::TooLarge:
        if (bound < 1024 * 1024) return QStringLiteral("اندازه پرونده از حد %1 بایت بیشتر است").arg(bound);
        return QStringLiteral("اندازه پرونده از حد %1 مگابایت بیشتر است")
            .arg(QString::number(double(bound) / (1024 * 1024), 'g', 4));
    case ReadProblem::System: return ReadErrorText(error);
    }
    return {};
}

namespace {

FileRead readProblem(ReadProblem problem, qint64 bound, int error = 0) {
    FileRead r;
    r.problem = problem;
    r.bound = bound;
    r.error = error;
    return r;
}

// The problem of a file's type, or None for a regular file.
ReadProblem typeProblem(mode_t mode, int* error) {
    if (S_ISREG(mode)) return ReadProblem::None;
    if (S_ISLNK(mode)) return ReadProblem::Link;
    if (S_ISDIR(mode)) *error = EISDIR;
    return ReadProblem::NotRegular;
}

}  // namespace

FileRead ReadRegularFile(const QString& path, qint64 maxBytes, FollowLinks links) {
    const QByteArray name = encoded(path);
    const bool follow = links == FollowLinks::Yes;
    // Its type first, so that nothing but a regular file is ever opened.
    struct stat st {};
    if ((follow ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0)
        return errno == ENOENT ? readProblem(ReadProblem::Missing, maxBytes)
                               : readProblem(ReadProblem::System, maxBytes, errno);
    int typeError = 0;
    if (const ReadProblem p = typeProblem(st.st_mode, &typeError); p != ReadProblem::None)
        return readProblem(p, maxBytes, typeError);
    if (st.st_size > maxBytes) return readProblem(ReadProblem::TooLarge, maxBytes);

    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (follow ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        if (errno == ELOOP && !follow) return readProblem(ReadProblem::Link, maxBytes);
        return readProblem(ReadProblem::System, maxBytes, errno);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // What was opened is what is read: a file put in its place meanwhile is looked at again.
    if (::fstat(fd, &st) != 0) return readProblem(ReadProblem::System, maxBytes, errno);
    if (const ReadProblem p = typeProblem(st.st_mode, &typeError); p != ReadProblem::None)
        return readProblem(p, maxBytes, typeError);
    if (st.st_size > maxBytes) return readProblem(ReadProblem::TooLarge, maxBytes);

    FileRead r;
    r.bound = maxBytes;
    // One byte past the bound tells a file that grew while it was read.
    r.bytes.resize(qsizetype(st.st_size) + 1);
    qint64 done = 0;
    for (;;) {
        if (done == r.bytes.size()) {
            if (done > maxBytes) return readProblem(ReadProblem::TooLarge, maxBytes);
            r.bytes.resize(qsizetype(qMin(maxBytes + 1, done + kWritePiece)));
        }
        const ssize_t n = ::read(fd, r.bytes.data() + done, size_t(r.bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return readProblem(ReadProblem::System, maxBytes, errno);
        }
        if (n == 0) break;
        done += n;
    }
    if (done > maxBytes) return readProblem(ReadProblem::TooLarge, maxBytes);
    r.bytes.truncate(qsizetype(done));
    return r;
}

namespace {

// Sets mode on path when it is this user's own file of the wanted type (a regular
// file, or a folder), never through a link: the file is looked at and changed through
// one descriptor that does not follow a link, and nothing else is ever opened.
bool setOwnMode(const QString& given, mode_t mode, bool folder) {
    // Without a trailing slash, which would follow a link to a folder.
    const QString path = QDir::cleanPath(given);
    const int fd = ::open(encoded(path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) return false;
    // A file with a second name elsewhere (a hard link) would change there too.
    if (!folder && st.st_nlink > 1) return false;
    if (st.st_uid != ::geteuid()) return false;
    if ((st.st_mode & 07777) == mode) return true;
    // A descriptor opened only as a path takes no fchmod; its entry in /proc names the
    // very file it holds (as fchmodat(AT_SYMLINK_NOFOLLOW) does it).
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (::chmod(self.constData(), mode) == 0) return true;
    if (errno != ENOENT) return false;
    // No /proc: a descriptor for reading, checked to be the same file.
    const int rfd = ::open(encoded(path).constData(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (rfd < 0) return false;
    struct stat again {};
    const bool same = ::fstat(rfd, &again) == 0 && again.st_dev == st.st_dev && again.st_ino == st.st_ino;
    const bool changed = same && ::fchmod(rfd, mode) == 0;
    ::close(rfd);
    return changed;
}

}  // namespace

std::optional<QString> KeepDamagedFileAside(const QString& path, QString* error) {
    const QString base = path + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = base + QStringLiteral("-%1").arg(n);
    // rename() keeps the bytes and the inode: the file is kept exactly as it was.
    if (::rename(encoded(path).constData(), encoded(aside).constData()) != 0) {
        if (error) *error = SystemErrorText(errno);
        return std::nullopt;
    }
    // Others lose their access; the owner's own stays as it was.
    struct stat st {};
    if (::lstat(encoded(aside).constData(), &st) == 0 && S_ISREG(st.st_mode))
        setOwnMode(aside, st.st_mode & (S_IRUSR | S_IWUSR), false);
    syncFolderOf(aside);
    return aside;
}

bool MakeOwnerOnlyFolder(const QString& path) {
    if (!QDir().mkpath(path)) return false;
    setOwnMode(path, S_IRWXU, true);
    return true;
}

bool RestrictFileToOwner(const QString& path) { return setOwnMode(path, S_IRUSR | S_IWUSR, false); }

void UseOwnerOnlyCreationMask() { ::umask(S_IRWXG | S_IRWXO); }

void IgnoreFileSizeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace vsc
