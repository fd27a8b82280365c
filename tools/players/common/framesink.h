#pragma once
// Where a player's reading side hands its pictures: the player's window, or whatever a
// test or a fuzz target puts in its place. Every call is safe from any thread.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace vsc::players {

enum class FitMode { KeepAspect, Stretch };

// Where a picture of size `image` is drawn in an area of size `area`.
QRect fitRect(QSize image, QSize area, FitMode mode);

// "Access refused" in Persian, shown above the masked address after an HTTP 401.
QString refusedText();

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // The size pictures are shown at (device pixels); may be empty.
    virtual QSize targetSize() const = 0;
    virtual FitMode fitMode() const = 0;
    // A new picture; the newest one wins.
    virtual void postFrame(QImage frame) = 0;
    // Why the stream shows nothing (a refusal, a connection dropped at the input
    // limit): shown on the picture until the next picture arrives.
    virtual void postProblem(const QString& text) = 0;
    void postRefused() { postProblem(refusedText()); }
};

}  // namespace vsc::players
