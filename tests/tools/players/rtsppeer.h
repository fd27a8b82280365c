#pragma once
// An RTSP camera for the player tests, on loopback, in threads of its own: it answers
// OPTIONS, DESCRIBE, SETUP (RTP over the RTSP connection, interleaved; any other
// transport is refused with 461) and PLAY, and then
//  - Stream: plays H.264 pictures of the simulated camera (RTP, FU-A for the long
//    units), at a frame rate or as fast as the player reads;
//  - EndlessFragments: sends the fragments of one picture that never ends (FU-A, never
//    an end bit, one timestamp, no marker);
//  - HugeDescription: answers DESCRIBE with a Content-Length of 2,000,000,000 and sends
//    that body.
// With user and password set it asks for Digest credentials (qop "auth") and refuses
// a request whose response is wrong.

#include <QByteArray>
#include <QCryptographicHash>
#include <QMutex>
#include <QSize>
#include <QStringList>

#include <chrono>

#include "tests/tools/players/endlesspeer.h"
#include "tools/simhttp/simencoders.h"
#include "tools/simhttp/simpicture.h"

namespace vsc::test {

class RtspPeer : public LoopbackPeer {
public:
    enum Kind { Stream, EndlessFragments, HugeDescription };
    struct Options {
        Kind kind = Stream;
        // Stream: pictures a second (0: as fast as the player reads), their size, how
        // many times its two seconds of pictures are sent (0: without end).
        int fps = 15;
        QSize size = QSize(320, 240);
        int rounds = 0;
        // EndlessFragments, HugeDescription: bytes sent before the connection is closed
        // (0: without end).
        qint64 bytes = 0;
        QByteArray user, password;
        // False: a camera that sends over UDP only (every SETUP answered 461).
        bool interleaves = true;
    };

    explicit RtspPeer(Options options) : m_options(std::move(options)) {
        if (m_options.kind == Stream) encode();
        listenAndServe([this](int fd) { serve(fd); });
    }
    ~RtspPeer() override { stopServing(); }

    // The methods of every request received, in order.
    QStringList methods() const {
        QMutexLocker lock(&m_mutex);
        return m_methods;
    }

    // The NAL units of an Annex B stream.
    static QList<QByteArray> nalUnits(const QByteArray& annexB) {
        QList<QByteArray> units;
        qsizetype at = annexB.indexOf(QByteArray("\0\0\1", 3));
        while (at >= 0) {
            const qsizetype from = at + 3;
            qsizetype next = annexB.indexOf(QByteArray("\0\0\1", 3), from);
            qsizetype end = next < 0 ? annexB.size() : next;
            while (end > from && annexB.at(end - 1) == '\0') --end;
            if (end > from) units << annexB.mid(from, end - from);
            at = next;
        }
        return units;
    }

    // The interleaved frame on `channel` of one RTP packet (H.264, payload type 96).
    static QByteArray rtp(const QByteArray& payload, bool marker, quint32 timestamp, quint16& seq, int channel) {
        QByteArray p(12, '\0');
        p[0] = char(0x80);
        p[1] = char((marker ? 0x80 : 0) | 96);
        p[2] = char(seq >> 8);
        p[3] = char(seq);
        ++seq;
        for (int i = 0; i < 4; ++i) p[4 + i] = char(timestamp >> (24 - 8 * i));
        p[8] = 0x12, p[9] = 0x34, p[10] = 0x56, p[11] = 0x78;
        p += payload;
        QByteArray frame(4, '\0');
        frame[0] = '$';
        frame[1] = char(channel);
        frame[2] = char(p.size() >> 8);
        frame[3] = char(p.size());
        return frame + p;
    }

    // The interleaved frames of one picture: one packet per NAL unit, FU-A past 1400 bytes.
    static QByteArray packets(const QByteArray& unit, quint32 timestamp, quint16& seq, int channel) {
        QByteArray out;
        const QList<QByteArray> nals = nalUnits(unit);
        for (qsizetype n = 0; n < nals.size(); ++n) {
            const QByteArray& nal = nals[n];
            const bool last = n + 1 == nals.size();
            if (nal.size() <= 1400) {
                out += rtp(nal, last, timestamp, seq, channel);
                continue;
            }
            for (qsizetype at = 1; at < nal.size(); at += 1400) {
                const bool first = at == 1, end = at + 1400 >= nal.size();
                QByteArray fu(2, '\0');
                fu[0] = char((nal.at(0) & 0xe0) | 28);
                fu[1] = char((first ? 0x80 : 0) | (end ? 0x40 : 0) | (nal.at(0) & 0x1f));
                out += rtp(fu + nal.mid(at, 1400), last && end, timestamp, seq, channel);
            }
        }
        return out;
    }

private:
    struct Request {
        QByteArray method, uri, cseq, authorization, transport;
    };

    // Two seconds of pictures (Annex B, one access unit each).
    void encode() {
        vsc::sim::H264Encoder encoder;
        const int fps = m_options.fps > 0 ? m_options.fps : 15;
        if (!encoder.open(m_options.size, fps)) return;
        for (int i = 0; i < 2 * fps; ++i) {
            vsc::sim::SimPicture::draw(encoder.frame(), QStringLiteral("rtsp"), i * 1000 / fps, i, {});
            const QByteArray unit = encoder.encode();
            if (!unit.isEmpty()) m_units << unit;
        }
    }

    // One request (skipping the player's interleaved frames); false when the connection ended.
    bool readRequest(int fd, QByteArray* in, Request* q) {
        for (;;) {
            while (in->startsWith('$') && in->size() >= 4) {
                const qsizetype len = 4 + ((uchar(in->at(2)) << 8) | uchar(in->at(3)));
                if (in->size() < len) break;
                in->remove(0, len);
            }
            const qsizetype end = in->indexOf("\r\n\r\n");
            if (!in->startsWith('$') && end >= 0) {
                const QList<QByteArray> lines = in->left(end).split('\n');
                in->remove(0, end + 4);
                q->method = lines.value(0).split(' ').value(0);
                q->uri = lines.value(0).split(' ').value(1);
                for (const QByteArray& l : lines) {
                    const QByteArray line = l.trimmed();
                    if (line.toLower().startsWith("cseq:")) q->cseq = line.mid(5).trimmed();
                    if (line.toLower().startsWith("authorization:")) q->authorization = line.mid(14).trimmed();
                    if (line.toLower().startsWith("transport:")) q->transport = line.mid(10).trimmed();
                }
                return true;
            }
            if (in->size() > 64 * 1024 || stopping()) return false;
            if (!ready(fd, POLLIN)) continue;
            char buffer[4096];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            in->append(buffer, n);
        }
    }

    static QByteArray parameter(const QByteArray& header, const QByteArray& name) {
        const qsizetype at = header.indexOf(name + '=');
        if (at < 0) return {};
        qsizetype from = at + name.size() + 1;
        const bool quoted = header.mid(from, 1) == "\"";
        if (quoted) ++from;
        const qsizetype end = header.indexOf(quoted ? '"' : ',', from);
        return header.mid(from, (end < 0 ? header.size() : end) - from).trimmed();
    }

    bool authorised(const Request& q) const {
        if (m_options.user.isEmpty()) return true;
        if (!q.authorization.startsWith("Digest ")) return false;
        const auto md5 = [](const QByteArray& t) { return QCryptographicHash::hash(t, QCryptographicHash::Md5).toHex(); };
        const QByteArray& a = q.authorization;
        const QByteArray ha1 = md5(m_options.user + ":cam:" + m_options.password);
        const QByteArray ha2 = md5(q.method + ':' + parameter(a, "uri"));
        const QByteArray expected = md5(ha1 + ':' + kNonce + ':' + parameter(a, "nc") + ':' + parameter(a, "cnonce") +
                                        ":auth:" + ha2);
        return parameter(a, "username") == m_options.user && parameter(a, "nonce") == kNonce &&
               parameter(a, "qop") == "auth" && parameter(a, "response") == expected;
    }

    bool answer(int fd, const Request& q, const QByteArray& status, const QByteArray& headers = {},
                const QByteArray& body = {}) {
        QByteArray text = "RTSP/1.0 " + status + "\r\nCSeq: " + q.cseq + "\r\n" + headers;
        if (!body.isEmpty()) text += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        return sendAll(fd, text + "\r\n" + body);
    }

    // Reads and drops what the player sends while the peer streams.
    static void drain(int fd) {
        char buffer[4096];
        while (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
        }
    }

    // Streams the video on `channel` (the one the player set up for it).
    void stream(int fd, int channel) {
        quint16 seq = 0;
        if (m_options.kind == EndlessFragments) {
            const QByteArray filler(16 * 1024, '\xff');
            const QByteArray start = rtp(QByteArray("\x7c\x85", 2) + filler, false, 1000, seq, channel);
            if (!sendAll(fd, start)) return;
            for (qint64 sent = 0; m_options.bytes == 0 || sent < m_options.bytes;) {
                drain(fd);
                const QByteArray middle = rtp(QByteArray("\x7c\x05", 2) + filler, false, 1000, seq, channel);
                if (!sendAll(fd, middle)) return;
                sent += middle.size();
            }
            return;
        }
        const int fps = m_options.fps;
        quint32 timestamp = 0;
        auto next = std::chrono::steady_clock::now();
        for (int round = 0; m_options.rounds == 0 || round < m_options.rounds; ++round) {
            for (const QByteArray& unit : m_units) {
                drain(fd);
                if (!sendAll(fd, packets(unit, timestamp, seq, channel))) return;
                timestamp += 90000 / (fps > 0 ? fps : 15);
                if (fps <= 0) continue;
                next += std::chrono::milliseconds(1000 / fps);
                while (std::chrono::steady_clock::now() < next)
                    if (stopping()) return;
                    else std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }

    void serve(int fd) {
        QByteArray in;
        Request q;
        int videoChannel = 0;
        while (readRequest(fd, &in, &q)) {
            {
                QMutexLocker lock(&m_mutex);
                m_methods << QString::fromLatin1(q.method);
            }
            if (!authorised(q)) {
                if (!answer(fd, q, "401 Unauthorized",
                            "WWW-Authenticate: Digest realm=\"cam\", nonce=\"" + kNonce + "\", qop=\"auth\"\r\n"))
                    return;
                continue;
            }
            const QByteArray base = "rtsp://127.0.0.1:" + QByteArray::number(port()) + "/live/";
            if (q.method == "OPTIONS") {
                if (!answer(fd, q, "200 OK", "Public: OPTIONS, DESCRIBE, SETUP, PLAY, TEARDOWN, GET_PARAMETER\r\n")) return;
            } else if (q.method == "DESCRIBE" && m_options.kind == HugeDescription) {
                if (!sendAll(fd, "RTSP/1.0 200 OK\r\nCSeq: " + q.cseq +
                                     "\r\nContent-Type: application/sdp\r\nContent-Length: 2000000000\r\n\r\n"))
                    return;
                const QByteArray body(64 * 1024, 'v');
                for (qint64 sent = 0; m_options.bytes == 0 || sent < m_options.bytes; sent += body.size())
                    if (drain(fd), !sendAll(fd, body)) return;
                return;
            } else if (q.method == "DESCRIBE") {
                const QByteArray sdp =
                    "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=camera\r\nc=IN IP4 0.0.0.0\r\nt=0 0\r\na=control:*\r\n"
                    "m=audio 0 RTP/AVP 0\r\na=control:trackID=0\r\n"
                    "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=fmtp:96 packetization-mode=1\r\n"
                    "a=control:trackID=1\r\n";
                if (!answer(fd, q, "200 OK", "Content-Base: " + base + "\r\nContent-Type: application/sdp\r\n", sdp))
                    return;
            } else if (q.method == "SETUP" && (!q.transport.contains("interleaved") || !m_options.interleaves)) {
                if (!answer(fd, q, "461 Unsupported Transport")) return;  // pictures over this connection only
            } else if (q.method == "SETUP") {
                // The channels the player asked for.
                const QByteArray pair = q.transport.mid(q.transport.indexOf("interleaved=") + 12).split(';').value(0);
                if (q.uri.endsWith("trackID=1")) videoChannel = pair.split('-').value(0).toInt();
                if (!answer(fd, q, "200 OK",
                            "Transport: RTP/AVP/TCP;unicast;interleaved=" + pair + "\r\nSession: 4711;timeout=60\r\n"))
                    return;
            } else if (q.method == "PLAY") {
                if (!answer(fd, q, "200 OK", "Session: 4711\r\nRange: npt=0.000-\r\n")) return;
                stream(fd, videoChannel);
                return;
            } else if (!answer(fd, q, "200 OK")) {
                return;
            }
        }
    }

    static inline const QByteArray kNonce = "4f2b1c";
    Options m_options;
    QList<QByteArray> m_units;
    mutable QMutex m_mutex;
    QStringList m_methods;
};

}  // namespace vsc::test
