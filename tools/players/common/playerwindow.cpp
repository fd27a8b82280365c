#include "tools/players/common/playerwindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QUrl>

#include <csignal>
#include <malloc.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace vsc::players {

namespace {
const QEvent::Type kFrameEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QColor kEmptyColor(0x20, 0x20, 0x20);
}  // namespace

QRect fitRect(QSize image, QSize area, FitMode mode) {
    if (image.isEmpty() || area.isEmpty()) return {};
    if (mode == FitMode::Stretch) return QRect(QPoint(0, 0), area);
    const QSize s = image.scaled(area, Qt::KeepAspectRatio);
    return QRect(QPoint((area.width() - s.width()) / 2, (area.height() - s.height()) / 2), s);
}

QString maskedAddress(const QString& address) {
    const QUrl url(address);
    if (!url.isValid() || url.password().isEmpty()) return address;
    QUrl masked(url);
    masked.setPassword(QStringLiteral("***"));
    return masked.toString();
}

PlayerWindow::PlayerWindow(const QString& address, FitMode mode)
    : m_caption(maskedAddress(address)), m_mode(mode) {
    setTitle(address);
    // The pointer goes through to the window the player is embedded in (the console's
    // cell takes the wheel, the right click and the drops).
    setFlag(Qt::WindowTransparentForInput);
    resize(640, 480);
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
    if (m_posted) return;
    m_posted = true;
    QCoreApplication::postEvent(this, new QEvent(kFrameEvent));
}

bool PlayerWindow::event(QEvent* e) {
    if (e->type() == kFrameEvent) {
        {
            QMutexLocker lock(&m_mutex);
            m_frame = std::move(m_pending);
            m_pending = QImage();
            m_posted = false;
        }
        update();
        return true;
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
    if (m_frame.isNull()) {
        p.fillRect(all, kEmptyColor);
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
