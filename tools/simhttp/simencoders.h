#pragma once
// FFmpeg encoders of the simulated HTTP port: JPEG snapshots (libavcodec's MJPEG
// encoder) and live raw H.264 streams (libx264 through libavcodec, Annex B with the
// parameter sets repeated before every key frame so a client can join at any time).

#include <QByteArray>
#include <QSize>

#include <memory>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace vsc::sim {

// An AVFrame owned by a unique_ptr.
struct FrameDeleter {
    void operator()(AVFrame* f) const;
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// A new frame of the given size and pixel format (an AVPixelFormat value).
FramePtr allocFrame(QSize size, int pixelFormat);

class JpegEncoder {
public:
    JpegEncoder();
    ~JpegEncoder();
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;

    // A frame of the given size to draw into before encode().
    AVFrame* frame(QSize size);
    // Encodes the frame last handed out by frame(). Empty on failure.
    QByteArray encode();

private:
    bool open(QSize size);
    AVCodecContext* m_ctx = nullptr;
    FramePtr m_frame;
    QSize m_size;
};

class H264Encoder {
public:
    H264Encoder();
    ~H264Encoder();
    H264Encoder(const H264Encoder&) = delete;
    H264Encoder& operator=(const H264Encoder&) = delete;

    bool open(QSize size, int fps);
    // The frame to draw into before encode().
    AVFrame* frame();
    // Encodes the current frame; answers the Annex B bytes produced (may be empty
    // while the encoder fills its pipeline). Sets *ok to false on an encoder error.
    QByteArray encode(bool* ok = nullptr);

private:
    AVCodecContext* m_ctx = nullptr;
    AVPacket* m_packet = nullptr;
    FramePtr m_frame;
    qint64 m_pts = 0;
};

}  // namespace vsc::sim
