/*
 * Draws and drives the start-up splash. run shows the window, adds five fixed loading labels with
 * a half-second pause before each, then fills the bar from 51 to 100 one step per millisecond, and
 * hides it. Each step repaints at once, handles pending non-input events and then sleeps the
 * calling thread, so the caller stays blocked the whole time, about 3 seconds. paintEvent reads
 * only m_version, m_items and m_progress, which run changes between steps.
 */
#include "console/ui/splash.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QThread>

namespace vsc::console {

// No parent, so this is a top-level window without a frame that stays above other windows.
TSplash::TSplash(const QString& version)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_version(version) {
    setObjectName(QStringLiteral("Splash"));
    // The corners outside the rounded card stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    resize(500, 366);
    // Centres the window on the primary screen. It keeps its default place when there is no
    // screen.
    if (const QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

void TSplash::step(int milliseconds) {
    // repaint draws now instead of queueing an update, so the sleep below cannot hold back the
    // picture.
    repaint();
    // Let the window system show what was just drawn; nothing else runs meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    // Sleeps the thread that called run, so the splash does not answer input while it waits.
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void TSplash::run() {
    show();
    step(500);
    const std::pair<const char*, int> steps[] = {
        {"Loading SSL", 10}, {"Loading AES", 20}, {"Loading MPG", 30}, {"Loading CFG", 40}, {"Loading VID", 50}};
    for (const auto& [text, value] : steps) {
        m_items.append(QString::fromLatin1(text));
        step(500);
        // Set after the pause, so each new label is first painted with the previous value. For
        // example, "Loading SSL" appears with the bar at 0.
        m_progress = value;
    }
    // Replaces the whole list with one entry.
    m_items = {QStringLiteral("Starting...")};
    for (int value = 51; value <= 100; ++value) {
        m_progress = value;
        step(1);
    }
    // Only hidden, not deleted.
    hide();
}

void TSplash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A dark card on a transparent fill.
    QPainterPath card;
    // Inset by 4 so the 2-pixel outline is not clipped at the widget edge.
    card.addRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), 18, 18);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x1B, 0x2B, 0x44));
    g.setColorAt(1, QColor(0x06, 0x0C, 0x18));
    p.fillPath(card, g);
    p.setPen(QPen(QColor(0x4A, 0x6F, 0xA5), 2));
    p.drawPath(card);
    // A lens: the camera's eye.
    const QPointF eye(250, 150);
    // Five rings with r = 70, 56, 42, 28, 14. Each has alpha 90, so the overlapping centre comes
    // out denser.
    for (int r = 70; r > 0; r -= 14) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2E + r / 2, 0x5A + r / 3, 0x9A + r / 4, 90));
        p.drawEllipse(eye, r, r);
    }
    // The pen is still NoPen from the loop, so the highlight has no outline.
    p.setBrush(QColor(0xE8, 0xF2, 0xFF, 200));
    p.drawEllipse(eye + QPointF(-18, -18), 10, 10);

    QFont vf = font();
    vf.setPixelSize(13);
    p.setFont(vf);
    p.setPen(Qt::white);
    p.drawText(QPointF(416, 100), QLatin1Char('v') + m_version);

    // The list of steps (left 160, top 250, height 40): the latest step, in snow white.
    QFont itemFont = font();
    itemFont.setPixelSize(14);
    p.setFont(itemFont);
    p.setPen(QColor(0xFF, 0xFA, 0xFA));
    // Only the most recent step is drawn.
    if (!m_items.isEmpty()) p.drawText(QRectF(160, 250, 300, 40), Qt::AlignLeft | Qt::AlignVCenter, m_items.last());

    // The progress bar: left 60, top 290, width 500 - 120, height 10, range 0 to 100.
    const QRectF bar(60, 290, width() - 120, 10);
    p.setPen(QColor(0x4A, 0x6F, 0xA5));
    p.setBrush(QColor(0x0B, 0x14, 0x24));
    p.drawRoundedRect(bar, 4, 4);
    QRectF done = bar.adjusted(1, 1, -1, -1);
    // The inner width is 380 − 2 = 378. At progress 50 the filled part is 189 pixels wide.
    done.setWidth(done.width() * m_progress / 100.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3C, 0x9D, 0xFF));
    p.drawRoundedRect(done, 3, 3);
}

}  // namespace vsc::console
