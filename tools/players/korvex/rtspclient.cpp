#include "tools/players/korvex/rtspclient.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QUrl>

#include <algorithm>
#include <cstring>

#include "tools/players/common/inputlimit.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/time.h>
}

namespace vsc::players {

namespace {

// What is read and not yet used: an interleaved frame (at most 4 + 65535 bytes) always
// fits, with room to read ahead.
constexpr size_t kInBytes = 128 * 1024;
// A longer line of a message is cut there (the rest is read, counted and dropped).
constexpr int kMaxLine = 4096;
// Kept of a header's value at most (a session id, an address, a challenge).
constexpr int kMaxValue = 1024;
// Challenges kept from one refusal.
constexpr int kMaxChallenges = 8;
constexpr const char* kUserAgent = "Korvex";
// The description handed to libavformat, at most (it reads no more than 16 KiB).
constexpr qsizetype kMaxDescription = 16 * 1024 - 1;

// The whole prefix is compared without case, and a text shorter than the prefix gives false.
bool startsWithNoCase(const QByteArray& text, const char* prefix) {
    return text.size() >= qsizetype(std::strlen(prefix)) &&
           qstrnicmp(text.constData(), prefix, uint(std::strlen(prefix))) == 0;
}

// The value of "Name: value" when the line's name is `name` (any case).
bool headerValue(const QByteArray& line, const char* name, QByteArray* value) {
    const qsizetype n = qsizetype(std::strlen(name));
    // The colon must follow the name at once, so "Session : x" is not matched, and a line that is
    // only the name gives false.
    if (line.size() <= n || line.at(n) != ':' || qstrnicmp(line.constData(), name, uint(n)) != 0) return false;
    *value = line.mid(n + 1).trimmed().left(kMaxValue);
    return true;
}

QByteArray md5Hex(const QByteArray& text) {
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

// The parameters of a challenge ("Digest realm="x", nonce="y", qop="auth"").
QByteArray challengeParameter(const QByteArray& challenge, const QByteArray& name) {
    // Parameters start after the first space, past the scheme word. With no space, i is -1 and the
    // loop finds nothing.
    qsizetype i = challenge.indexOf(' ');
    while (i >= 0 && i < challenge.size()) {
        while (i < challenge.size() && (challenge.at(i) == ' ' || challenge.at(i) == ',')) ++i;
        const qsizetype eq = challenge.indexOf('=', i);
        if (eq < 0) return {};
        const QByteArray key = challenge.mid(i, eq - i).trimmed();
        qsizetype j = eq + 1;
        QByteArray value;
        // A quoted value runs to the next quote, with no escapes, and an unclosed quote takes the
        // rest. For `Digest realm="x", nonce="y"`, asking for "nonce" passes realm and then
        // returns y.
        if (j < challenge.size() && challenge.at(j) == '"') {
            const qsizetype end = challenge.indexOf('"', j + 1);
            value = challenge.mid(j + 1, (end < 0 ? challenge.size() : end) - j - 1);
            j = end < 0 ? challenge.size() : end + 1;
        } else {
            // An unquoted value runs to the next comma and is trimmed; j stays on that comma, and
            // the loop above skips it.
            const qsizetype end = challenge.indexOf(',', j);
            value = challenge.mid(j, (end < 0 ? challenge.size() : end) - j).trimmed();
            j = end < 0 ? challenge.size() : end;
        }
        // Keys are matched without case, and the first match wins.
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
        i = j;
    }
    return {};
}

int errorOfStatus(int status) {
    switch (status) {
    case 400: return AVERROR_HTTP_BAD_REQUEST;
    case 401: return AVERROR_HTTP_UNAUTHORIZED;
    case 403: return AVERROR_HTTP_FORBIDDEN;
    case 404: return AVERROR_HTTP_NOT_FOUND;
    case 461: return AVERROR(EPROTONOSUPPORT);  // unsupported transport: no interleaving
    default: break;
    }
    // For example, 454 gives AVERROR_HTTP_OTHER_4XX, and 503 gives AVERROR_HTTP_SERVER_ERROR.
    if (status >= 400 && status < 500) return AVERROR_HTTP_OTHER_4XX;
    if (status >= 500) return AVERROR_HTTP_SERVER_ERROR;
    return AVERROR_INVALIDDATA;  // a redirection or an answer that is not one
}

// "interleaved=2-3" of a Transport header: the two channels, when given.
void interleavedChannels(const QByteArray& transport, int* rtp, int* rtcp) {
    // "interleaved=" is 12 bytes long, hence at + 12. The search is case-sensitive.
    const qsizetype at = transport.indexOf("interleaved=");
    if (at < 0) return;
    // For "RTP/AVP/TCP;unicast;interleaved=2-3;ssrc=1", the part before ';' is "2-3", which gives
    // rtp 2 and rtcp 3.
    const QList<QByteArray> pair = transport.mid(at + 12).split(';').value(0).split('-');
    bool ok1 = false, ok2 = false;
    const int a = pair.value(0).trimmed().toInt(&ok1);
    const int b = pair.value(1).trimmed().toInt(&ok2);
    // A channel out of 0..255, or one that is not a number, leaves both channels as they were.
    // "interleaved=4" alone gives rtcp 5, while 255 keeps rtcp at 255.
    if (ok1 && a >= 0 && a <= 255) {
        *rtp = a;
        *rtcp = ok2 && b >= 0 && b <= 255 ? b : std::min(a + 1, 255);
    }
}

}  // namespace

// One parsed message: status for an answer, method for a request. Only the headers readMessage
// knows are kept, and the body only when keepBody asks for it.
struct RtspClient::Message {
    bool isRequest = false;
    int status = 0;
    QByteArray method;  // of a request
    QByteArray cseq;
    int64_t contentLength = 0;
    QByteArray session;
    QByteArray transport;
    QByteArray contentBase;
    QByteArray contentLocation;
    QByteArray publicMethods;
    QList<QByteArray> challenges;
    QByteArray body;  // when kept
};

bool IsRtspAddress(const QByteArray& address) {
    return startsWithNoCase(address, "rtsp://") || startsWithNoCase(address, "rtsps://");
}

// The budget is only pointed to. The destructor still asks it exceeded(), so it must outlive the
// client.
RtspClient::RtspClient(const QByteArray& address, InputBudget* budget) : m_address(address), m_budget(budget) {}

RtspClient::~RtspClient() {
    // A polite end of the session; its answer is not waited for.
    if (m_conn && m_playing && !m_session.isEmpty() && !m_budget->exceeded()) send("TEARDOWN", m_aggregate, {});
    // avio_closep closes the connection and sets m_conn to null.
    avio_closep(&m_conn);
}

int RtspClient::connect(const AVIOInterruptCB* interrupt, int64_t readTimeoutUs) {
    const QUrl url(QString::fromUtf8(m_address));
    const bool tls = startsWithNoCase(m_address, "rtsps://");
    // An address QUrl cannot parse, or one with no host, fails before any connection is made.
    if (!url.isValid() || url.host().isEmpty()) return AVERROR(EINVAL);
    m_user = url.userName(QUrl::FullyDecoded).toUtf8();
    m_password = url.password(QUrl::FullyDecoded).toUtf8();
    // The request line carries the address as given, without its user part.
    const qsizetype start = m_address.indexOf("://") + 3;
    qsizetype end = m_address.indexOf('/', start);
    if (end < 0) end = m_address.size();
    const qsizetype at = m_address.lastIndexOf('@', end - 1);
    m_requestUrl = at >= start ? m_address.left(start) + m_address.mid(at + 1) : m_address;
    QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
    // An IPv6 host is put in brackets, so its colons are not taken for the port.
    if (host.contains(':')) host = '[' + host + ']';
    // With no port in the address, rtsps uses 322 and rtsp uses 554.
    const QByteArray target = (tls ? "tls://" : "tcp://") + host + ':' + QByteArray::number(url.port(tls ? 322 : 554));
    AVDictionary* options = nullptr;
    // rw_timeout, in microseconds, bounds each read and write on the connection.
    av_dict_set_int(&options, "rw_timeout", readTimeoutUs, 0);
    const int r = avio_open2(&m_conn, target.constData(), AVIO_FLAG_READ_WRITE, interrupt, &options);
    av_dict_free(&options);
    // The read buffer is sized once the connection exists; fill returns ENOTCONN while m_conn is
    // null.
    m_in.assign(kInBytes, 0);
    // A non-negative result from avio_open2 is given back as 0.
    return r < 0 ? r : 0;
}

int RtspClient::open(const AVIOInterruptCB* interrupt, int64_t readTimeoutUs) {
    int r = connect(interrupt, readTimeoutUs);
    if (r < 0) return r;
    Message reply;
    if ((r = request("OPTIONS", m_requestUrl, {}, &reply, false)) < 0) return r;
    if (reply.status != 200) return errorOfStatus(reply.status);
    // The test is a case-sensitive substring match on the Public header. It picks the keep-alive
    // method that keepAlive later sends.
    m_getParameter = reply.publicMethods.contains("GET_PARAMETER");

    // Only DESCRIBE keeps its body, because the body is the SDP description that FirstVideo reads.
    if ((r = request("DESCRIBE", m_requestUrl, "Accept: application/sdp\r\n", &reply, true)) < 0) return r;
    if (reply.status != 200) return errorOfStatus(reply.status);
    // Relative controls are resolved against Content-Base first, then Content-Location, then the
    // request address.
    const QByteArray base = !reply.contentBase.isEmpty()       ? reply.contentBase
                            : !reply.contentLocation.isEmpty() ? reply.contentLocation
                                                               : m_requestUrl;
    QByteArray control, aggregate;
    // A description with no video section, audio only for example, gives AVERROR_STREAM_NOT_FOUND.
    if (!rtsp::FirstVideo(reply.body, &m_description, &control, &aggregate)) return AVERROR_STREAM_NOT_FOUND;
    m_aggregate = aggregate.isEmpty() ? base : rtsp::ResolveControl(base, aggregate);

    // Channels 0-1 are asked for first, the members' starting values. The answer may move them.
    const QByteArray transport = "Transport: RTP/AVP/TCP;unicast;interleaved=" + QByteArray::number(m_rtpChannel) +
                                 '-' + QByteArray::number(m_rtcpChannel) + "\r\n";
    if ((r = request("SETUP", rtsp::ResolveControl(base, control), transport, &reply, false)) < 0) return r;
    if (reply.status != 200) return errorOfStatus(reply.status);
    // A camera that sets up anything but interleaving (UDP ports) would send past the count.
    if (!reply.transport.isEmpty() && !reply.transport.contains("interleaved") && !reply.transport.contains("/TCP"))
        return AVERROR(EPROTONOSUPPORT);
    // The channels the camera chose in its answer replace the ones asked for, so readPacket looks
    // for the right ones.
    interleavedChannels(reply.transport, &m_rtpChannel, &m_rtcpChannel);
    // "12345678;timeout=30" gives the session "12345678" and a timeout of 30 s.
    m_session = reply.session.split(';').value(0).trimmed();
    int timeout = 60;
    if (const qsizetype t = reply.session.indexOf("timeout="); t >= 0) {
        bool ok = false;
        const int n = reply.session.mid(t + 8).split(';').value(0).trimmed().toInt(&ok);
        if (ok && n > 0) timeout = n;
    }
    // Keep-alives go at half the timeout, but no more often than every 5 s. Timeout 30 gives 15 s,
    // 6 gives 5 s, and the default 60 gives 30 s.
    m_keepAliveUs = std::max<int64_t>(int64_t(timeout) * 1000000 / 2, 5000000);

    // PLAY goes to the aggregate address, from the start of the stream.
    if ((r = request("PLAY", m_aggregate, "Range: npt=0.000-\r\n", &reply, false)) < 0) return r;
    if (reply.status != 200) return errorOfStatus(reply.status);
    // From here, keepAlive may send, and the destructor may send TEARDOWN.
    m_playing = true;
    return 0;
}

int RtspClient::send(const QByteArray& method, const QByteArray& uri, const QByteArray& headers) {
    if (!m_conn) return AVERROR(ENOTCONN);
    // CSeq is incremented first, so the first request carries 1.
    QByteArray text = method + ' ' + uri + " RTSP/1.0\r\nCSeq: " + QByteArray::number(++m_cseq) +
                      "\r\nUser-Agent: " + kUserAgent + "\r\n";
    if (!m_session.isEmpty()) text += "Session: " + m_session + "\r\n";
    // authorization is empty until a challenge has been taken.
    text += authorization(method, uri) + headers + "\r\n";
    avio_write(m_conn, reinterpret_cast<const unsigned char*>(text.constData()), int(text.size()));
    avio_flush(m_conn);
    // Any command sent restarts the keep-alive wait.
    m_lastCommand = av_gettime_relative();
    // An error from the write or flush is read from the context afterwards.
    return m_conn->error < 0 ? m_conn->error : 0;
}

int RtspClient::request(const QByteArray& method, const QByteArray& uri, const QByteArray& headers, Message* reply,
                        bool keepBody) {
    // At most two sends: a second one only after a 401 on the first.
    for (int attempt = 0;; ++attempt) {
        int r = send(method, uri, headers);
        if (r < 0) return r;
        // The camera's own requests may come first: they are answered and passed.
        do {
            *reply = Message();
            // The reply is reset before each message, so nothing carries over from a request of
            // the camera's that was answered and passed.
            if ((r = readMessage(reply, keepBody)) < 0) return r;
        } while (reply->isRequest && (r = answerRequest(*reply)) >= 0);
        if (r < 0) return r;
        // Only the first challenge is checked for stale=true.
        const bool stale = challengeParameter(reply->challenges.value(0), "stale").compare("true", Qt::CaseInsensitive) == 0;
        // The request is sent once more only when no scheme was in use yet, or the nonce went
        // stale. A second 401 goes back to the caller as the status, and open turns it into
        // AVERROR_HTTP_UNAUTHORIZED.
        if (reply->status == 401 && attempt == 0 && (m_auth == Auth::None || stale) && takeChallenge(reply->challenges))
            continue;
        return 0;
    }
}

bool RtspClient::takeChallenge(const QList<QByteArray>& challenges) {
    // Without a user or password, there is nothing to answer with, so the 401 stands.
    if (m_user.isEmpty() && m_password.isEmpty()) return false;
    // Digest is preferred to Basic when the camera offers both.
    for (const QByteArray& c : challenges) {
        if (!startsWithNoCase(c, "Digest ")) continue;
        const QByteArray algorithm = challengeParameter(c, "algorithm");
        // A Digest challenge with any algorithm but MD5 or MD5-sess, such as SHA-256, is passed
        // over.
        if (!algorithm.isEmpty() && algorithm.compare("MD5", Qt::CaseInsensitive) != 0 &&
            algorithm.compare("MD5-sess", Qt::CaseInsensitive) != 0)
            continue;
        m_auth = Auth::Digest;
        m_realm = challengeParameter(c, "realm");
        m_nonce = challengeParameter(c, "nonce");
        m_opaque = challengeParameter(c, "opaque");
        m_algorithm = algorithm;
        m_qopAuth = false;
        // "auth,auth-int" sets m_qopAuth, while "auth-int" alone leaves the older form without
        // qop.
        for (const QByteArray& q : challengeParameter(c, "qop").split(','))
            if (q.trimmed() == "auth") m_qopAuth = true;
        // The count starts again for the new nonce, so the first request sends nc=00000001.
        m_nonceCount = 0;
        return true;
    }
    // A Basic challenge is used only when no Digest challenge could be taken.
    for (const QByteArray& c : challenges)
        if (startsWithNoCase(c, "Basic")) {
            m_auth = Auth::Basic;
            return true;
        }
    return false;
}

QByteArray RtspClient::authorization(const QByteArray& method, const QByteArray& uri) {
    // Basic sends base64 of "user:password" with every request.
    if (m_auth == Auth::Basic) return "Authorization: Basic " + (m_user + ':' + m_password).toBase64() + "\r\n";
    if (m_auth != Auth::Digest) return {};
    // The count is eight hexadecimal digits and grows with each request: 1 gives "00000001", and
    // 26 gives "0000001a".
    const QByteArray nc = QByteArray::number(++m_nonceCount, 16).rightJustified(8, '0');
    // A fresh client nonce for each request: 64 random bits in hexadecimal.
    const QByteArray cnonce = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    const QByteArray qop = m_qopAuth ? QByteArray("auth") : QByteArray();
    // Quotes inside the values would break the header: the camera's own texts are
    // used as they came, and a name with a quote cannot be sent.
    QByteArray text = "Authorization: Digest username=\"" + QByteArray(m_user).replace('"', "") + "\", realm=\"" +
                      m_realm + "\", nonce=\"" + m_nonce + "\", uri=\"" + uri + "\", response=\"" +
                      rtsp::DigestResponse(m_user, m_password, m_realm, m_nonce, method, uri, qop, nc, cnonce,
                                           m_algorithm) +
                      '"';
    // The algorithm is sent back unquoted, in the case the camera wrote it.
    if (!m_algorithm.isEmpty()) text += ", algorithm=" + m_algorithm;
    if (!m_opaque.isEmpty()) text += ", opaque=\"" + m_opaque + '"';
    if (m_qopAuth) text += ", qop=auth, nc=" + nc + ", cnonce=\"" + cnonce + '"';
    return text + "\r\n";
}

int RtspClient::answerRequest(const Message& message) {
    // The camera asks something of the player (a keep-alive of its own, an
    // announcement): OPTIONS is answered, anything else refused, as players do.
    QByteArray text = message.method == "OPTIONS" ? QByteArray("RTSP/1.0 200 OK\r\n")
                                                  : QByteArray("RTSP/1.0 501 Not Implemented\r\n");
    // The camera's CSeq is sent back, so it can match the answer to its request.
    if (!message.cseq.isEmpty()) text += "CSeq: " + message.cseq + "\r\n";
    if (!m_session.isEmpty()) text += "Session: " + m_session + "\r\n";
    text += "\r\n";
    avio_write(m_conn, reinterpret_cast<const unsigned char*>(text.constData()), int(text.size()));
    avio_flush(m_conn);
    return m_conn->error < 0 ? m_conn->error : 0;
}

// Blocks until at least `bytes` are buffered. Callers ask for at most 4 + 65535, which fits in
// kInBytes.
int RtspClient::fill(size_t bytes) {
    if (!m_conn) return AVERROR(ENOTCONN);
    while (available() < bytes) {
        // Unused bytes are moved to the front before each read, so the free space after m_end is
        // as large as it can be.
        if (m_begin > 0) {
            std::memmove(m_in.data(), m_in.data() + m_begin, available());
            m_end -= m_begin;
            m_begin = 0;
        }
        const int n = avio_read_partial(m_conn, m_in.data() + m_end, int(m_in.size() - m_end));
        // A read of 0 is taken as the end of the connection.
        if (n == 0) return AVERROR_EOF;
        if (n < 0) return n;
        m_end += size_t(n);
    }
    return 0;
}

// The bytes are used even when the budget refuses them; the caller only gets kOverLimit back.
int RtspClient::consume(size_t bytes) {
    m_begin += bytes;
    return m_budget->take(int64_t(bytes)) ? 0 : kOverLimit;
}

// The line ends at '\n'. Bytes past kMaxLine are still read and charged, but not kept: a 5000-byte
// line keeps its first 4096.
int RtspClient::readLine(QByteArray* line) {
    line->clear();
    for (;;) {
        if (int r = fill(1); r < 0) return r;
        const uint8_t* from = m_in.data() + m_begin;
        const auto* nl = static_cast<const uint8_t*>(std::memchr(from, '\n', available()));
        const size_t take = nl ? size_t(nl - from) + 1 : available();
        if (line->size() < kMaxLine)
            line->append(reinterpret_cast<const char*>(from), qsizetype(std::min<size_t>(take, kMaxLine - line->size())));
        if (int r = consume(take); r < 0) return r;
        if (nl) break;
    }
    while (line->endsWith('\n') || line->endsWith('\r')) line->chop(1);
    return 0;
}

// A frame is '$', a channel byte and a 16-bit big-endian length. 24 00 05 DC gives a length of
// 1500, so 1504 bytes are used.
int RtspClient::skipFrame() {
    if (int r = fill(4); r < 0) return r;
    const size_t length = (size_t(m_in[m_begin + 2]) << 8) | m_in[m_begin + 3];
    if (int r = fill(4 + length); r < 0) return r;
    return consume(4 + length);
}

int RtspClient::readMessage(Message* message, bool keepBody) {
    QByteArray line;
    // Interleaved frames and blank lines before the message are passed.
    for (;;) {
        if (int r = fill(1); r < 0) return r;
        // A '$' where a line would start opens an interleaved frame, not a message.
        if (m_in[m_begin] == '$') {
            if (int r = skipFrame(); r < 0) return r;
            continue;
        }
        if (int r = readLine(&line); r < 0) return r;
        if (!line.isEmpty()) break;
    }
    if (line.startsWith("RTSP/")) {
        const QList<QByteArray> words = line.split(' ');
        bool ok = false;
        // "RTSP/1.0 401 Unauthorized" gives status 401, and a non-number second word is not RTSP.
        message->status = words.value(1).toInt(&ok);
        if (!ok) return AVERROR_INVALIDDATA;
    } else {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() < 3 || !words.last().startsWith("RTSP/")) return AVERROR_INVALIDDATA;
        message->isRequest = true;
        message->method = words.first().left(32);
    }
    for (;;) {
        if (int r = readLine(&line); r < 0) return r;
        if (line.isEmpty()) break;
        QByteArray value;
        if (headerValue(line, "Content-Length", &value)) {
            bool ok = false;
            message->contentLength = value.toLongLong(&ok);
            if (!ok || message->contentLength < 0) return AVERROR_INVALIDDATA;
        } else if (headerValue(line, "CSeq", &value)) {
            message->cseq = value.left(16);
        } else if (headerValue(line, "Session", &value)) {
            message->session = value;
        } else if (headerValue(line, "Transport", &value)) {
            message->transport = value;
        } else if (headerValue(line, "Content-Base", &value)) {
            message->contentBase = value;
        } else if (headerValue(line, "Content-Location", &value)) {
            message->contentLocation = value;
        } else if (headerValue(line, "Public", &value)) {
            message->publicMethods = value;
        } else if (headerValue(line, "WWW-Authenticate", &value) && message->challenges.size() < kMaxChallenges) {
            message->challenges << value;
        }
    }
    // A body longer than what is left of the budget is refused before it is read.
    if (message->contentLength > m_budget->limit() - m_budget->sincePicture()) {
        m_budget->refuse();
        return kOverLimit;
    }
    // The body is taken in pieces of whatever is buffered, each one charged. Without keepBody, it
    // is read and dropped.
    for (int64_t left = message->contentLength; left > 0;) {
        if (int r = fill(1); r < 0) return r;
        const size_t take = size_t(std::min<int64_t>(left, int64_t(available())));
        if (keepBody) message->body.append(reinterpret_cast<const char*>(m_in.data() + m_begin), qsizetype(take));
        if (int r = consume(take); r < 0) return r;
        left -= int64_t(take);
    }
    return 0;
}

int RtspClient::keepAlive() {
    // One keep-alive for each period: send restarts m_lastCommand.
    if (!m_playing || m_keepAliveUs <= 0 || av_gettime_relative() - m_lastCommand < m_keepAliveUs) return 0;
    // Its answer comes between the frames and is passed there.
    return send(m_getParameter ? "GET_PARAMETER" : "OPTIONS", m_aggregate, {});
}

int RtspClient::readPacket(uint8_t* buffer, int size) {
    for (;;) {
        if (int r = keepAlive(); r < 0) return r;
        if (int r = fill(1); r < 0) return r;
        // Any byte but '$' starts a message between frames. Answers are dropped, and the camera's
        // requests are answered.
        if (m_in[m_begin] != '$') {
            Message message;
            if (int r = readMessage(&message, false); r < 0) return r;
            if (message.isRequest)
                if (int r = answerRequest(message); r < 0) return r;
            continue;
        }
        if (int r = fill(4); r < 0) return r;
        const int channel = m_in[m_begin + 1];
        const size_t length = (size_t(m_in[m_begin + 2]) << 8) | m_in[m_begin + 3];
        if (int r = fill(4 + length); r < 0) return r;
        // Empty frames and frames on other channels are used and charged, but not handed out.
        if (length == 0 || (channel != m_rtpChannel && channel != m_rtcpChannel)) {
            if (int r = consume(4 + length); r < 0) return r;
            continue;
        }
        // A frame larger than `size` is cut to it, and its rest is dropped. A negative size copies
        // nothing.
        const int n = int(std::min<size_t>(length, size_t(std::max(size, 0))));
        std::memcpy(buffer, m_in.data() + m_begin + 4, size_t(n));
        if (int r = consume(4 + length); r < 0) return r;
        return n;
    }
}

int RtspClient::sendControl(const uint8_t* data, int size) {
    // With no connection or nothing to send, the size is returned as it came and nothing is
    // written.
    if (!m_conn || size <= 0) return size;
    // 0xffff is the most the 16-bit length in the frame header holds.
    size = std::min(size, 0xffff);
    const uint8_t head[4] = {'$', uint8_t(m_rtcpChannel), uint8_t(size >> 8), uint8_t(size)};
    avio_write(m_conn, head, 4);
    avio_write(m_conn, data, size);
    avio_flush(m_conn);
    return m_conn->error < 0 ? m_conn->error : size;
}

namespace rtsp {

// HA1 is MD5(user:realm:password), hashed again with nonce and cnonce for MD5-sess. HA2 is
// MD5(method:uri). The result is MD5(HA1:nonce:HA2), or with nc, cnonce and qop between nonce and
// HA2 when qop is given.
QByteArray DigestResponse(const QByteArray& user, const QByteArray& password, const QByteArray& realm,
                          const QByteArray& nonce, const QByteArray& method, const QByteArray& uri,
                          const QByteArray& qop, const QByteArray& nc, const QByteArray& cnonce,
                          const QByteArray& algorithm) {
    QByteArray ha1 = md5Hex(user + ':' + realm + ':' + password);
    if (algorithm.compare("MD5-sess", Qt::CaseInsensitive) == 0) ha1 = md5Hex(ha1 + ':' + nonce + ':' + cnonce);
    const QByteArray ha2 = md5Hex(method + ':' + uri);
    if (qop.isEmpty()) return md5Hex(ha1 + ':' + nonce + ':' + ha2);
    return md5Hex(ha1 + ':' + nonce + ':' + nc + ':' + cnonce + ':' + qop + ':' + ha2);
}

QByteArray ResolveControl(const QByteArray& base, const QByteArray& control) {
    if (control.isEmpty() || control == "*") return base;
    if (startsWithNoCase(control, "rtsp://") || startsWithNoCase(control, "rtsps://")) return control;
    return base.endsWith('/') ? base + control : base + '/' + control;
}

// Lines before the first "m=" belong to the session. The first "m=video " section is kept, other
// sections are passed, and the next "m=" after the video section ends the scan.
bool FirstVideo(const QByteArray& sdp, QByteArray* description, QByteArray* control, QByteArray* aggregate) {
    QByteArray session, media;
    enum { Session, Video, Other, Done } part = Session;
    control->clear();
    aggregate->clear();
    for (qsizetype from = 0; from < sdp.size() && part != Done;) {
        qsizetype end = sdp.indexOf('\n', from);
        if (end < 0) end = sdp.size();
        // Each line is cut to kMaxLine, and the '\r' before its '\n' is removed below.
        QByteArray line = sdp.mid(from, std::min<qsizetype>(end - from, kMaxLine));
        from = end + 1;
        while (line.endsWith('\r')) line.chop(1);
        // libavformat reads a description of 16 KiB at most: what passes that is left out.
        if (session.size() + media.size() + line.size() > kMaxDescription) break;
        if (line.startsWith("m=")) {
            if (part == Video) part = Done;
            else if (part != Done) part = line.startsWith("m=video ") ? Video : Other;
        }
        if (part == Session) {
            if (line.startsWith("a=control:")) *aggregate = line.mid(10).trimmed();
            if (!line.isEmpty()) session += line + "\r\n";
        } else if (part == Video) {
            if (line.startsWith("a=control:")) *control = line.mid(10).trimmed();
            if (!line.isEmpty()) media += line + "\r\n";
        }
    }
    // No video line was kept, so the description holds no video section.
    if (media.isEmpty()) return false;
    *description = session + media;
    return true;
}

}  // namespace rtsp

}  // namespace vsc::players
