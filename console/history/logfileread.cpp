#include "console/history/logfileread.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/core/savefile.h"

namespace vsc::console {

namespace {
constexpr qint64 kReadPiece = 4 * 1024 * 1024;

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

QString sizeText(qint64 bytes) {
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) return QStringLiteral("%1 مگابایت").arg(bytes / (1024 * 1024));
    return QStringLiteral("%1 بایت").arg(bytes);
}

std::optional<QByteArray> refuse(QString* error, const QString& why) {
    if (error) *error = why;
    return std::nullopt;
}
}  // namespace

QString ReadErrorText(int err) {
    switch (err) {
    case EACCES:
    case EPERM: return QStringLiteral("اجازه خواندن این پرونده داده نشده است");
    case ENOENT: return QStringLiteral("پرونده دیگر وجود ندارد");
    case ELOOP: return QStringLiteral("پیوندهای مسیر پرونده به خودشان برمی گردند");
    default: return SystemErrorText(err);
    }
}

std::optional<QByteArray> ReadLogFile(const QString& path, qint64 maxBytes, QString* error) {
    // Without waiting: a fifo opened for reading would otherwise wait for a writer.
    Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (file.fd < 0) return refuse(error, ReadErrorText(errno));
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) return refuse(error, ReadErrorText(errno));
    if (S_ISDIR(st.st_mode)) return refuse(error, QStringLiteral("این یک پوشه است، نه پرونده"));
    if (!S_ISREG(st.st_mode))
        return refuse(error, QStringLiteral("پرونده عادی نیست (دستگاه، لوله یا سوکت است) و خوانده نمی شود"));
    const QString tooLarge = QStringLiteral("پرونده از %1 بزرگتر است و در این نما باز نمی شود").arg(sizeText(maxBytes));
    if (st.st_size > maxBytes) return refuse(error, tooLarge);

    QByteArray bytes;
    // One byte past the bound tells a file that grew while it was read.
    const qint64 limit = maxBytes + 1;
    bytes.resize(qMin<qint64>(qMax<qint64>(st.st_size, 0) + 1, limit));
    qint64 done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done >= limit) break;
            bytes.resize(qMin(done + kReadPiece, limit));
        }
        const ssize_t n = ::read(file.fd, bytes.data() + done, size_t(qMin(bytes.size() - done, kReadPiece)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return refuse(error, ReadErrorText(errno));
        }
        if (n == 0) break;
        done += n;
    }
    if (done > maxBytes) return refuse(error, tooLarge);
    bytes.truncate(done);
    return bytes;
}

}  // namespace vsc::console
