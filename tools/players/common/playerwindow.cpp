#include "tools/players/common/playerwindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMutexLocker>
#include <QFont>
#include <QPainter>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/prctl.h>
#include <unistd.h>

extern char** environ;

namespace vsc::players {

namespace {
const QEvent::Type kFrameEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Where the password of the address stands: [from, to); false when it has none.
bool passwordSpan(const QString& address, qsizetype* from, qsizetype* to) {
    const qsizetype scheme = address.indexOf(QLatin1String("://"));
    if (scheme < 0) return false;
    const qsizetype start = scheme + 3;
    qsizetype end = address.indexOf(QLatin1Char('/'), start);
    if (end < 0) end = address.size();
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'), end - 1);
    if (at < start) return false;
    const qsizetype colon = address.indexOf(QLatin1Char(':'), start);
    if (colon < 0 || colon > at) return false;  // a user without a password
    *from = colon + 1;
    *to = at;
    return true;
}
}  // namespace

QString maskedAddress(const QString& address) { return withPassword(address, QStringLiteral("***")); }

QString withPassword(const QString& address, const QString& password) {
    qsizetype from = 0, to = 0;
    if (!passwordSpan(address, &from, &to)) return address;
    return address.left(from) + password + address.mid(to);
}

std::optional<QString> takeEnvironmentSecret(const char* name) {
    const size_t length = std::strlen(name);
    std::optional<QString> value;
    for (char** entry = environ; entry && *entry; ++entry) {
        char* text = *entry;
        if (std::strncmp(text, name, length) != 0 || text[length] != '=') continue;
        char* bytes = text + length + 1;
        if (!value) value = QString::fromLocal8Bit(bytes);  // the first one, as getenv answers
        // In place: the process's environment block, which /proc/PID/environ shows
        // for the process's whole life, keeps the name and zeros.
        ::explicit_bzero(bytes, std::strlen(bytes));
    }
    ::unsetenv(name);  // nothing this process starts inherits it
    return value;
}

QString addressToOpen(const QString& given) {
    const std::optional<QString> password = takeEnvironmentSecret(kPasswordVariable);
    return password ? withPassword(given, *password) : given;
}

PlayerWindow::PlayerWindow(const QString& address, FitMode mode)
    : m_caption(maskedAddress(address)), m_mode(mode) {
    setTitle(m_caption);
    // The pointer goes through to the window the player is embedded in (the console's
    // cell takes the wheel, the right click and the drops).
    setFlag(Qt::WindowTransparentForInput);
    resize(640, 480);
    storeSize();  // pictures are decoded at this size until the window is first sized
}

QSize PlayerWindow::targetSize() const { return QSize(m_width.load(), m_height.load()); }

void PlayerWindow::storeSize() {
    const QSize s = size() * devicePixelRatio();
    m_width.store(s.width());
    m_height.store(s.height());
}

void PlayerWindow::postFrame(QImage frame) {
    QMutexLocker lock(&m_mutex);
    m_pending = std::move(frame);
    m_pendingProblem.clear();
    if (m_posted) return;
    m_posted = true;
    QCoreApplication::postEvent(this, new QEvent(kFrameEvent));
}

void PlayerWindow::postProblem(const QString& text) {
    QMutexLocker lock(&m_mutex);
    m_pending = QImage();
    m_pendingProblem = text;
    if (m_posted) return;
    m_posted = true;
    QCoreApplication::postEvent(this, new QEvent(kFrameEvent));
}

bool PlayerWindow::event(QEvent* e) {
    if (e->type() == kFrameEvent) {
        {
            QMutexLocker lock(&m_mutex);
            m_problem = m_pendingProblem;
            if (m_problem.isEmpty()) m_frame = std::move(m_pending);
            else m_frame = QImage();
            m_pending = QImage();
            m_pendingProblem.clear();
            m_posted = false;
        }
        update();
        return true;
    }
    if (e->type() == QEvent::Close) {
        // The window is mapped by the console, never shown through Qt, so Qt does not
        // count it as the last visible window: its close ends the player here.
        const bool handled = QRasterWindow::event(e);
        if (e->isAccepted()) QCoreApplication::quit();
        return handled;
    }
    return QRasterWindow::event(e);
}

void PlayerWindow::resizeEvent(QResizeEvent* e) {
    storeSize();
    QRasterWindow::resizeEvent(e);
}

void PlayerWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect all(QPoint(0, 0), size());
    if (!m_problem.isEmpty()) {
        p.fillRect(all, kRefusedColor);
        p.setPen(QColor(0xf0, 0xd0, 0xd0));
        const QRect text = all.adjusted(8, 8, -8, -8);
        const int mid = text.center().y();
        QFont bold = p.font();
        bold.setBold(true);
        p.save();
        p.setFont(bold);
        p.drawText(QRect(text.left(), text.top(), text.width(), mid - text.top() - 2),
                   Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, m_problem);
        p.restore();
        p.drawText(QRect(text.left(), mid + 2, text.width(), text.bottom() - mid - 2),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere, m_caption);
        return;
    }
    if (m_frame.isNull()) {
        p.fillRect(all, kWaitingColor);
        p.setPen(QColor(0xa0, 0xa0, 0xa0));
        p.drawText(all.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWrapAnywhere, m_caption);
        return;
    }
    const QRect target = fitRect(m_frame.size(), size(), m_mode);
    if (target != all) {
        // Bars around a picture that keeps its aspect ratio.
        p.fillRect(QRect(0, 0, all.width(), target.top()), Qt::black);
        p.fillRect(QRect(0, target.bottom() + 1, all.width(), all.height() - target.bottom() - 1), Qt::black);
        p.fillRect(QRect(0, target.top(), target.left(), target.height()), Qt::black);
        p.fillRect(QRect(target.right() + 1, target.top(), all.width() - target.right() - 1, target.height()),
                   Qt::black);
    }
    if (m_frame.size() != target.size()) p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, m_frame);
}

void preparePlayerProcess() {
    ::mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    ::mallopt(M_ARENA_MAX, 2);
    const pid_t parent = getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have ended before the request took effect.
    if (getppid() != parent) ::_exit(0);
}

}  // namespace vsc::players
