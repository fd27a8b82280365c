#include "foundation/core/savefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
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
    const int fd = m_fd;
    m_fd = -1;
    const int closeError = ::close(fd) != 0 ? errno : 0;
    syncFolderOf(m_path);
    if (closeError) return fail(closeError);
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

int RemoveSaveLeftovers(const QString& folder, const QList<QRegularExpression>& alsoRemove) {
    const QDir dir(folder);
    int removed = 0;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        bool match = IsSaveLeftover(name);
        for (const QRegularExpression& re : alsoRemove) match = match || re.match(name).hasMatch();
        if (!match) continue;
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
    ::chmod(encoded(aside).constData(), S_IRUSR | S_IWUSR);
    syncFolderOf(aside);
    return aside;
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
