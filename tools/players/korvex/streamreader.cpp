#include "tools/players/korvex/streamreader.h"

#include <QImage>
#include <QUrl>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "tools/players/common/framesink.h"
#include "tools/players/korvex/openfailure.h"
#include "tools/players/korvex/rtspclient.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/time.h>
#include <libswscale/swscale.h>
}

namespace vsc::players {

namespace {

constexpr int64_t kOpenTimeoutUs = 10 * 1000 * 1000;
constexpr int64_t kReadTimeoutUs = 5000000;  // no data for 5 s ends the connection

// A local file is shown at its own pace; a network stream as fast as it arrives.
bool isLocalFile(const QByteArray& address) {
    return !address.contains("://") || address.startsWith("file:");
}

constexpr int kCountedBufferBytes = 32 * 1024;
// What libavformat writes back on an RTSP connection: receiver reports of a few dozen bytes.
constexpr int kControlBufferBytes = 4096;

// An AVIOContext of ours (its buffer allocated by us) freed with its buffer.
void freeContext(AVIOContext** io) {
    if (*io) av_freep(&(*io)->buffer);
    avio_context_free(io);
}

// A picture for libswscale to draw into: its unscaled converters write whole blocks of
// pixels and so pass the end of a row whose width is not a multiple of their block (by
// up to 64 bytes). Each row, the last one too, gets that much room after its pixels,
// and rows start 64-byte aligned.
constexpr qsizetype kRowRoom = 64;

QImage pictureBuffer(QSize size) {
    if (size.isEmpty()) return {};
    const qsizetype stride = (qsizetype(size.width()) * 4 + kRowRoom + 63) / 64 * 64;
    void* data = nullptr;
    if (::posix_memalign(&data, 64, size_t(stride) * size_t(size.height())) != 0) return {};
    QImage image(static_cast<uchar*>(data), size.width(), size.height(), stride, QImage::Format_RGB32,
                 [](void* p) { std::free(p); }, data);
    if (image.isNull()) std::free(data);
    return image;
}

}  // namespace

// What one connection holds, freed in this order whatever way it ends.
struct StreamSession {
    AVFormatContext* format = nullptr;
    AVIOContext* input = nullptr;    // the connection, when it is ours (see playOnce)
    AVIOContext* counted = nullptr;  // what libavformat reads from it, counted
    std::unique_ptr<RtspClient> rtsp;     // an RTSP address's connection
    AVIOContext* description = nullptr;  // its description, read once by the SDP reader
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    ~StreamSession() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        freeContext(&counted);
        freeContext(&description);
        rtsp.reset();
        avio_closep(&input);
    }
};

StreamReader::StreamReader(const QString& address, FrameSink* sink, int64_t limit, Pace pace)
    : m_address(address.toUtf8()),
      m_sink(sink),
      m_paced(pace == Pace::ByAddress && isLocalFile(m_address)),
      m_budget(limit) {}

StreamReader::~StreamReader() {
    if (m_thread.joinable()) {
        m_stop = true;
        m_thread.join();
    }
}

void StreamReader::start() {
    m_thread = std::thread([this] {
        try {
            run();
        } catch (...) {
            // Nothing may end the player from here; the window keeps its last picture.
        }
        m_finished = true;
    });
}

bool StreamReader::stop(int timeoutMs) {
    m_stop = true;
    if (!m_thread.joinable()) return true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_finished && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!m_finished) {
        m_thread.detach();
        return false;
    }
    m_thread.join();
    return true;
}

int StreamReader::interrupted(void* self) {
    auto* r = static_cast<StreamReader*>(self);
    if (r->m_stop) return 1;
    const int64_t deadline = r->m_openDeadline;
    return deadline != 0 && av_gettime_relative() > deadline ? 1 : 0;
}

int StreamReader::readCounted(void* self, uint8_t* buffer, int size) {
    auto* r = static_cast<StreamReader*>(self);
    // Past the limit nothing more is handed on. While pictures are read the answer is
    // "try again", which av_read_frame passes up as it stands; any other error makes it
    // flush its parser first, which copies the whole stretch it holds (up to the limit)
    // into one more packet. While the address opens, probing would take "try again"
    // for ever, so there it is an ordinary failure.
    const int cut = r->m_readingPictures ? AVERROR(EAGAIN) : AVERROR_EXIT;
    if (r->m_budget.exceeded() || !r->m_input) return cut;
    const int n = avio_read_partial(r->m_input, buffer, size);
    if (n == 0) return AVERROR_EOF;
    if (n < 0) return n;
    return r->m_budget.take(n) ? n : cut;
}

int StreamReader::readRtsp(void* self, uint8_t* buffer, int size) {
    auto* r = static_cast<StreamReader*>(self);
    // As readCounted: the client counts every byte of the connection.
    const int cut = r->m_readingPictures ? AVERROR(EAGAIN) : AVERROR_EXIT;
    if (r->m_budget.exceeded() || !r->m_rtsp) return cut;
    const int n = r->m_rtsp->readPacket(buffer, size);
    if (r->m_budget.exceeded()) return cut;
    return n == 0 ? AVERROR_EOF : n;
}

int StreamReader::writeRtsp(void* self, uint8_t* buffer, int size) {
    auto* r = static_cast<StreamReader*>(self);
    return r->m_rtsp ? r->m_rtsp->sendControl(buffer, size) : AVERROR(ENOTCONN);
}

int StreamReader::openRtsp(StreamSession& s, AVDictionary** options) {
    s.rtsp = std::make_unique<RtspClient>(m_address, &m_budget);
    m_rtsp = s.rtsp.get();
    int r = s.rtsp->open(&s.format->interrupt_callback, kReadTimeoutUs);
    if (r < 0) return r;
    // libavformat's SDP reader unpacks the RTP packets: it reads the description from
    // memory, then (custom I/O) one packet per read from the client.
    const QByteArray text = s.rtsp->description();
    auto* data = static_cast<unsigned char*>(av_malloc(size_t(text.size())));
    if (data) {
        std::memcpy(data, text.constData(), size_t(text.size()));
        s.description = avio_alloc_context(data, int(text.size()), 0, nullptr, nullptr, nullptr, nullptr);
        if (!s.description) av_free(data);
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kControlBufferBytes));
    if (buffer) {
        s.counted = avio_alloc_context(buffer, kControlBufferBytes, 1, this, &StreamReader::readRtsp,
                                       &StreamReader::writeRtsp, nullptr);
        if (!s.counted) av_free(buffer);
    }
    if (!s.description || !s.counted) return AVERROR(ENOMEM);
    s.format->pb = s.description;
    s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    av_dict_set(options, "sdp_flags", "custom_io", 0);
    av_dict_set(options, "reorder_queue_size", "0", 0);  // one connection brings them in order
    r = avformat_open_input(&s.format, "", av_find_input_format("sdp"), options);
    if (r < 0) {
        s.format = nullptr;  // avformat_open_input freed the context
        return r;
    }
    s.format->pb = s.counted;
    return 0;
}

int64_t StreamReader::seekCounted(void* self, int64_t offset, int whence) {
    auto* r = static_cast<StreamReader*>(self);
    if (!r->m_input) return AVERROR(EIO);
    if (whence & AVSEEK_SIZE) return avio_size(r->m_input);
    return avio_seek(r->m_input, offset, whence & ~AVSEEK_FORCE);
}

void StreamReader::pauseBeforeRetry(int ms) {
    for (int waited = 0; waited < ms && !m_stop; waited += 50)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void StreamReader::reportOpenFailure(int averror) {
    if (m_stop) return;  // stopped while opening: nothing failed
    m_sink->postProblem(OpenFailureText(averror));
}

void StreamReader::run() {
    int pauseMs = 500;
    while (!m_stop) {
        bool played = false;
        try {
            played = playOnce();
        } catch (const std::exception&) {
            // No memory for a picture, for instance: as a dropped connection.
        }
        if (m_stop) break;
        pauseMs = played ? 500 : std::min(pauseMs * 2, 4000);
        pauseBeforeRetry(pauseMs);
    }
}

bool StreamReader::playOnce() {
    StreamSession s;
    s.format = avformat_alloc_context();
    if (!s.format) return false;
    m_budget = InputBudget(m_budget.limit());
    m_readingPictures = false;
    // Whatever way this connection ends, readCounted and readRtsp no longer look at it.
    struct Forget {
        StreamReader* reader;
        ~Forget() {
            reader->m_input = nullptr;
            reader->m_rtsp = nullptr;
        }
    } forget{this};
    // A connection cut at the input limit says so (instead of any other reason).
    const auto overLimit = [&] {
        if (!m_budget.exceeded()) return false;
        m_sink->postProblem(overLimitText());
        return true;
    };
    s.format->interrupt_callback.callback = &StreamReader::interrupted;
    s.format->interrupt_callback.opaque = this;

    AVDictionary* options = nullptr;
    av_dict_set_int(&options, "rw_timeout", kReadTimeoutUs, 0);
    av_dict_set(&options, "probesize", "1000000", 0);
    av_dict_set(&options, "fflags", "nobuffer", 0);
    m_openStarted = av_gettime_relative();
    m_openDeadline = m_openStarted + kOpenTimeoutUs;
    // The connection is opened here rather than by libavformat, and libavformat reads it
    // through readCounted, which counts every byte against the budget from the start and
    // stops handing bytes on past the limit. The connection stays ours until the session
    // ends, so a failed opening cannot free it under the count. An RTSP address is
    // spoken to by our own client over one connection (openRtsp), counted the same way.
    // Addresses libavformat reads without a connection of its own are left to it.
    const bool rtsp = IsRtspAddress(m_address);
    int r = rtsp ? openRtsp(s, &options)
                 : avio_open2(&s.input, m_address.constData(), AVIO_FLAG_READ, &s.format->interrupt_callback, &options);
    if (r >= 0 && !rtsp) {
        auto* buffer = static_cast<unsigned char*>(av_malloc(kCountedBufferBytes));
        if (buffer)
            s.counted = avio_alloc_context(buffer, kCountedBufferBytes, 0, this, &StreamReader::readCounted, nullptr,
                                           &StreamReader::seekCounted);
        if (!s.counted) {
            av_free(buffer);
            av_dict_free(&options);
            return false;
        }
        s.counted->seekable = s.input->seekable;
        s.format->pb = s.counted;
        s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
        m_input = s.input;
    }
    if (!rtsp && (r >= 0 || r == AVERROR_PROTOCOL_NOT_FOUND)) {
        r = avformat_open_input(&s.format, m_address.constData(), nullptr, &options);
        if (r < 0) s.format = nullptr;  // avformat_open_input freed the context
    }
    av_dict_free(&options);
    if (r < 0) {
        m_openDeadline = 0;
        m_openStarted = 0;
        if (!overLimit()) reportOpenFailure(r);
        return false;
    }
    // A live raw H.264 stream names its codec at once; only containers that do not
    // (MPEG-TS and the like) are probed further, briefly.
    int index = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0 || s.format->streams[index]->codecpar->codec_id == AV_CODEC_ID_NONE) {
        s.format->max_analyze_duration = 2 * AV_TIME_BASE;
        avformat_find_stream_info(s.format, nullptr);
        index = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    }
    m_openDeadline = 0;
    m_openStarted = 0;
    if (overLimit()) return false;
    if (index < 0) {
        if (!m_stop) m_sink->postProblem(NoVideoText());
        return false;
    }
    AVStream* stream = s.format->streams[index];
    for (unsigned i = 0; i < s.format->nb_streams; ++i)
        if (static_cast<int>(i) != index) s.format->streams[i]->discard = AVDISCARD_ALL;

    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder) {
        m_sink->postProblem(UnknownPictureText());
        return false;
    }
    s.codec = avcodec_alloc_context3(decoder);
    if (!s.codec || avcodec_parameters_to_context(s.codec, stream->codecpar) < 0) return false;
    s.codec->thread_count = 1;  // small pictures: one thread keeps memory and latency low
    s.codec->flags |= AV_CODEC_FLAG_LOW_DELAY;
    if (avcodec_open2(s.codec, decoder, nullptr) < 0) return false;
    s.packet = av_packet_alloc();
    s.frame = av_frame_alloc();
    if (!s.packet || !s.frame) return false;

    m_readingPictures = true;
    const bool paced = m_paced;
    QImage buffers[2];
    int64_t clockStart = 0, ptsStart = AV_NOPTS_VALUE;
    bool shown = false;

    auto show = [&](AVFrame* f) {
        QSize picture(f->width, f->height);
        if (f->sample_aspect_ratio.num > 0 && f->sample_aspect_ratio.den > 0)
            picture.setWidth(static_cast<int>(
                int64_t(f->width) * f->sample_aspect_ratio.num / f->sample_aspect_ratio.den));
        const QRect target = fitRect(picture, m_sink->targetSize(), FitMode::KeepAspect);
        if (target.isEmpty()) return;
        s.scaler = sws_getCachedContext(s.scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                        target.width(), target.height(), AV_PIX_FMT_RGB32, SWS_BILINEAR,
                                        nullptr, nullptr, nullptr);
        if (!s.scaler) return;
        // Pictures are drawn into one of a few buffers that the window no longer holds,
        // so a running stream allocates nothing per frame.
        QImage* slot = nullptr;
        for (QImage& b : buffers)
            if (b.size() == target.size() && b.isDetached()) { slot = &b; break; }
        if (!slot) {
            for (QImage& b : buffers)
                if (b.isNull() || b.isDetached()) { slot = &b; break; }
            if (!slot) return;  // the window holds every buffer: skip this picture
            *slot = pictureBuffer(target.size());
            if (slot->isNull()) return;
        }
        QImage& image = *slot;
        uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
        int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
        sws_scale(s.scaler, f->data, f->linesize, 0, f->height, planes, strides);
        if (paced && f->best_effort_timestamp != AV_NOPTS_VALUE) {
            const int64_t pts = av_rescale_q(f->best_effort_timestamp, stream->time_base, AVRational{1, 1000000});
            if (ptsStart == AV_NOPTS_VALUE) {
                ptsStart = pts;
                clockStart = av_gettime_relative();
            }
            int64_t wait = (pts - ptsStart) - (av_gettime_relative() - clockStart);
            if (wait > 1000000) {  // a jump in the timestamps: start the clock again
                ptsStart = pts;
                clockStart = av_gettime_relative();
                wait = 0;
            }
            while (wait > 0 && !m_stop) {
                const int64_t step = std::min<int64_t>(wait, 50000);
                std::this_thread::sleep_for(std::chrono::microseconds(step));
                wait -= step;
            }
        }
        m_sink->postFrame(image);
        shown = true;
    };

    while (!m_stop) {
        r = av_read_frame(s.format, s.packet);
        if (r < 0) break;  // end of the stream, a drop, a time-out or the limit (readCounted)
        if (s.packet->stream_index == index && avcodec_send_packet(s.codec, s.packet) >= 0) {
            while (!m_stop && avcodec_receive_frame(s.codec, s.frame) == 0) {
                m_budget.picture();
                show(s.frame);
                av_frame_unref(s.frame);
            }
        }
        av_packet_unref(s.packet);
    }
    overLimit();
    return shown;
}

}  // namespace vsc::players
