/*
 * Wraps libavcodec to turn drawn YUV frames into JPEG snapshots and raw H.264 bytes. A caller asks
 * an encoder for a writable frame, draws into it, then calls encode, which sends that frame and
 * drains every ready packet into one byte array. JpegEncoder reopens itself whenever the requested
 * size changes, while H264Encoder is opened once with a size and rate and stamps each frame with a
 * rising pts. Frames are owned through FramePtr; codec contexts and packets are freed in the
 * destructors.
 */
#include "tools/simhttp/simencoders.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
}

namespace vsc::sim {

void FrameDeleter::operator()(AVFrame* f) const { av_frame_free(&f); }

// Answers null when either the frame or its picture buffer cannot be allocated; alignment 0 lets
// libavutil pick one.
FramePtr allocFrame(QSize size, int pixelFormat) {
    FramePtr f(av_frame_alloc());
    if (!f) return f;
    f->width = size.width();
    f->height = size.height();
    f->format = pixelFormat;
    // Freeing the half-built frame means callers only ever see a complete frame or null.
    if (av_frame_get_buffer(f.get(), 0) < 0) f.reset();
    return f;
}

namespace {
// Drains every packet the encoder has ready into `out`. Answers false on an error.
bool drain(AVCodecContext* ctx, AVPacket* pkt, QByteArray& out) {
    for (;;) {
        const int r = avcodec_receive_packet(ctx, pkt);
        // EAGAIN (the encoder wants more input) and EOF both end a drain normally, with whatever
        // was appended so far.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return false;
        out.append(reinterpret_cast<const char*>(pkt->data), pkt->size);
        // Unreferencing lets the same packet be reused by the next receive.
        av_packet_unref(pkt);
    }
}
}  // namespace

JpegEncoder::JpegEncoder() = default;
JpegEncoder::~JpegEncoder() { avcodec_free_context(&m_ctx); }

bool JpegEncoder::open(QSize size) {
    // Old state is torn down first, so a failed open leaves m_size empty and the next frame() call
    // tries to open again.
    avcodec_free_context(&m_ctx);
    m_frame.reset();
    m_size = QSize();
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!codec) return false;
    m_ctx = avcodec_alloc_context3(codec);
    if (!m_ctx) return false;
    m_ctx->width = size.width();
    m_ctx->height = size.height();
    m_ctx->pix_fmt = AV_PIX_FMT_YUVJ420P;
    m_ctx->time_base = AVRational{1, 25};
    // With QSCALE set, global_quality is a fixed quantiser of 4 rather than a bit rate; encode
    // copies it onto each frame.
    m_ctx->flags |= AV_CODEC_FLAG_QSCALE;
    m_ctx->global_quality = FF_QP2LAMBDA * 4;
    m_ctx->thread_count = 1;
    if (avcodec_open2(m_ctx, codec, nullptr) < 0) {
        avcodec_free_context(&m_ctx);
        return false;
    }
    m_frame = allocFrame(size, AV_PIX_FMT_YUVJ420P);
    if (!m_frame) {
        avcodec_free_context(&m_ctx);
        return false;
    }
    m_size = size;
    return true;
}

AVFrame* JpegEncoder::frame(QSize size) {
    // The encoder is reopened only when the size changes, e.g. 640x480 then 320x240 reopens, while
    // a second 640x480 reuses it.
    if (size != m_size && !open(size)) return nullptr;
    // The encoder may still hold a reference to the last picture.
    if (av_frame_make_writable(m_frame.get()) < 0) return nullptr;
    return m_frame.get();
}

QByteArray JpegEncoder::encode() {
    if (!m_ctx || !m_frame) return {};
    AVPacket* pkt = av_packet_alloc();
    QByteArray out;
    m_frame->quality = m_ctx->global_quality;
    // Any failure discards partial output, so an empty result always signals failure.
    if (avcodec_send_frame(m_ctx, m_frame.get()) < 0 || !drain(m_ctx, pkt, out)) out.clear();
    av_packet_free(&pkt);
    return out;
}

H264Encoder::H264Encoder() = default;
H264Encoder::~H264Encoder() {
    avcodec_free_context(&m_ctx);
    av_packet_free(&m_packet);
}

bool H264Encoder::open(QSize size, int fps) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    // Falls back to any H.264 encoder; the option strings below are set on its private data and
    // their return values are not checked.
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec) return false;
    m_ctx = avcodec_alloc_context3(codec);
    m_packet = av_packet_alloc();
    // On failure the context and packet stay allocated until the destructor frees them.
    if (!m_ctx || !m_packet) return false;
    m_ctx->width = size.width();
    m_ctx->height = size.height();
    m_ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    // The time base is one frame period, so pts 0, 1, 2 ... step one frame at a time; e.g. 15 fps
    // gives a 30-frame group.
    m_ctx->time_base = AVRational{1, fps};
    m_ctx->framerate = AVRational{fps, 1};
    m_ctx->gop_size = 2 * fps;  // a key frame (with SPS/PPS) every two seconds
    // Without B-frames, frames are never reordered, so output follows input order.
    m_ctx->max_b_frames = 0;
    m_ctx->bit_rate = 600000;
    m_ctx->thread_count = 1;
    av_opt_set(m_ctx->priv_data, "preset", "ultrafast", 0);
    av_opt_set(m_ctx->priv_data, "tune", "zerolatency", 0);
    av_opt_set(m_ctx->priv_data, "profile", "baseline", 0);
    if (avcodec_open2(m_ctx, codec, nullptr) < 0) return false;
    m_frame = allocFrame(size, AV_PIX_FMT_YUV420P);
    return m_frame != nullptr;
}

AVFrame* H264Encoder::frame() {
    if (!m_frame || av_frame_make_writable(m_frame.get()) < 0) return nullptr;
    return m_frame.get();
}

QByteArray H264Encoder::encode(bool* ok) {
    QByteArray out;
    bool good = m_ctx && m_frame;
    if (good) {
        // The pts advances on every call, whether or not the send succeeds.
        m_frame->pts = m_pts++;
        good = avcodec_send_frame(m_ctx, m_frame.get()) >= 0 && drain(m_ctx, m_packet, out);
    }
    // ok is optional; a null pointer just skips the report.
    if (ok) *ok = good;
    return out;
}

}  // namespace vsc::sim
