#pragma once
// The top-level window of a stand-in player. It appears at once with a dark picture
// and the stream address (password masked) until the first frame arrives, then shows
// the newest frame scaled into the window. Frames are handed over from the decoding
// thread with postFrame(); only the newest one is kept. The window title is exactly the
// address the player was given, which is how the console finds the window.

#include <QImage>
#include <QMutex>
#include <QRasterWindow>
#include <QRect>
#include <QSize>
#include <QString>

#include <atomic>

namespace vsc::players {

enum class FitMode { KeepAspect, Stretch };

// Where a picture of size `image` is drawn in an area of size `area`.
QRect fitRect(QSize image, QSize area, FitMode mode);

// The address with the password of its user part replaced by "***".
QString maskedAddress(const QString& address);

class PlayerWindow : public QRasterWindow {
    Q_OBJECT
public:
    PlayerWindow(const QString& address, FitMode mode);

    // Size of the window in device pixels; safe from any thread.
    QSize targetSize() const;
    // Hands over a new frame; safe from any thread. The newest frame wins.
    void postFrame(QImage frame);
    FitMode fitMode() const { return m_mode; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void storeSize();

    QString m_caption;
    FitMode m_mode;
    QImage m_frame;  // shown now (GUI thread only)
    QMutex m_mutex;
    QImage m_pending;  // guarded by m_mutex
    bool m_posted = false;  // guarded by m_mutex
    std::atomic<int> m_width{0};
    std::atomic<int> m_height{0};
};

// Process set-up shared by the players: the process ends (SIGTERM) when the process
// that started it ends, and large buffers go back to the system when freed so that a
// long-running player keeps a small resident size.
void preparePlayerProcess();

}  // namespace vsc::players
