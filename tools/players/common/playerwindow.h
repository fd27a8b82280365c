#pragma once
// The top-level window of a stand-in player. It is created at once, not mapped: the
// console finds it by its title, moves it into its cell and maps it there, so it never
// shows as a window of its own. It shows a dark picture with the stream address
// (password masked) until the first frame arrives, then the newest frame scaled into
// the window; a refused request (HTTP 401) shows "access refused" with the address
// instead, and any other failure (a connection dropped at the input limit, an address
// that does not play) a line of its own (postProblem). Frames are handed over from the
// reading thread with postFrame(); only the newest one is kept. The window title is the address the player was given, with its
// password masked: the console gives the address masked and finds the window by it.
//
// The password of the address comes in the environment (kPasswordVariable), which
// only the owner of the process can read; the command line carries "***" in its place.
// The player takes it out of its environment at once (addressToOpen).

#include <QColor>
#include <QImage>
#include <QMutex>
#include <QRasterWindow>
#include <QRect>
#include <QSize>
#include <QString>

#include <atomic>
#include <optional>

#include "tools/players/common/framesink.h"

namespace vsc::players {

// The environment variable that carries the password of the address.
inline constexpr const char* kPasswordVariable = "VSC_STREAM_PASSWORD";

// The address with the password of its user part replaced by "***" (the text between
// the first ':' after "://" and the last '@' before the path).
QString maskedAddress(const QString& address);
// The address with `password` in place of the password of its user part (the masked
// "***"); an address without a password part is answered unchanged.
QString withPassword(const QString& address, const QString& password);
// The value of an environment variable that carries a secret, taken out of the
// process: read once, its bytes overwritten where the process's environment holds
// them (the block the system reads /proc/PID/environ from, so the value shows there
// no more), and the variable removed. Call it first thing in main(), before anything
// copies the environment. Nothing when the variable is not set.
std::optional<QString> takeEnvironmentSecret(const char* name);
// The address to open: the given one with the password of the environment put back
// in place (takeEnvironmentSecret(kPasswordVariable): it is gone from the process's
// environment then).
QString addressToOpen(const QString& given);

// What the window shows until the first picture, and after a refusal or a problem.
inline const QColor kWaitingColor(0x20, 0x20, 0x20);
inline const QColor kRefusedColor(0x50, 0x10, 0x10);

class PlayerWindow : public QRasterWindow, public FrameSink {
    Q_OBJECT
public:
    PlayerWindow(const QString& address, FitMode mode);

    // Size of the window in device pixels; safe from any thread.
    QSize targetSize() const override;
    // Hands over a new frame; safe from any thread. The newest frame wins.
    void postFrame(QImage frame) override;
    // The address cannot be played now (postRefused: the server refused the
    // credentials): the window shows `text` above the address, on the refusal's
    // colour, until the next frame arrives. Safe from any thread.
    void postProblem(const QString& text) override;
    FitMode fitMode() const override { return m_mode; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void storeSize();

    QString m_caption;
    FitMode m_mode;
    QImage m_frame;  // shown now (GUI thread only)
    QString m_problem;  // shown instead of a picture when not empty (GUI thread only)
    QMutex m_mutex;
    QImage m_pending;  // guarded by m_mutex
    QString m_pendingProblem;  // guarded by m_mutex
    bool m_posted = false;  // guarded by m_mutex
    std::atomic<int> m_width{0};
    std::atomic<int> m_height{0};
};

// Process set-up shared by the players: the process ends (SIGTERM) when the process
// that started it ends, and large buffers go back to the system when freed so that a
// long-running player keeps a small resident size.
void preparePlayerProcess();

}  // namespace vsc::players
