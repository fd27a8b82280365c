#pragma once
// Korvex's RTSP side: the player speaks RTSP itself over one TCP connection (rtsp://,
// or TLS for rtsps://) and asks for the pictures interleaved on that same connection
// ("RTP/AVP/TCP;interleaved"), so every byte the camera sends comes through one reader
// that counts it against the input budget (inputlimit.h) as it is used, as the HTTP
// streams do: headers, descriptions and pictures alike (at most 128 KiB is read ahead
// of what is used). An answer that announces a body longer than what is left of the
// budget is refused before any of it is read. A camera that will not interleave (it
// answers SETUP with 461, or with UDP ports) is not played.
//
// The client asks for the description (DESCRIBE), sets up the first video stream
// (SETUP), starts it (PLAY), keeps the session alive while it reads and ends it
// (TEARDOWN) when it is destroyed. The RTP packets themselves are unpacked by
// libavformat's SDP reader, which gets description() and then reads the packets one
// by one through readPacket() (its "custom_io" mode); its receiver reports come back
// through sendControl().
//
// Credentials in the address's user part are sent by Basic or Digest authentication
// (RFC 2617, MD5 and MD5-sess, with or without qop "auth"), never in the request line.

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <vector>

struct AVIOContext;
struct AVIOInterruptCB;

namespace vsc::players {

class InputBudget;

// True for an address RtspClient plays (rtsp:// or rtsps://, any case).
bool IsRtspAddress(const QByteArray& address);

class RtspClient {
public:
    RtspClient(const QByteArray& address, InputBudget* budget);
    ~RtspClient();
    RtspClient(const RtspClient&) = delete;
    RtspClient& operator=(const RtspClient&) = delete;

    // Connects and plays the first video stream of the address's description: 0, or an
    // AVERROR code: AVERROR_HTTP_UNAUTHORIZED / _FORBIDDEN / _NOT_FOUND / _BAD_REQUEST /
    // _OTHER_4XX / _SERVER_ERROR for a refused request, AVERROR_STREAM_NOT_FOUND for a
    // description without video, AVERROR(EPROTONOSUPPORT) when the camera will not
    // send over the connection, AVERROR_INVALIDDATA for answers that are not RTSP,
    // kOverLimit when the budget ran out, or the connection's own error.
    int open(const AVIOInterruptCB* interrupt, int64_t readTimeoutUs);
    // The description of the chosen video stream alone (session lines and its media
    // section), for libavformat's SDP reader.
    QByteArray description() const { return m_description; }
    // The content of the next interleaved frame of the stream's two channels (an RTP
    // or RTCP packet) into buffer; its size, or an AVERROR code. Messages between the
    // frames (answers to the keep-alives, the camera's own requests) are read and
    // answered on the way, and keep-alives are sent when due.
    int readPacket(uint8_t* buffer, int size);
    // Sends the player's RTCP packet on the stream's control channel.
    int sendControl(const uint8_t* data, int size);

    // Returned when the input budget ran out (the budget then says so).
    static constexpr int kOverLimit = -0x4f564c4d;  // distinct from every AVERROR code

private:
    struct Message;
    int connect(const AVIOInterruptCB* interrupt, int64_t readTimeoutUs);
    int request(const QByteArray& method, const QByteArray& uri, const QByteArray& headers, Message* reply,
                bool keepBody);
    int send(const QByteArray& method, const QByteArray& uri, const QByteArray& headers);
    int readMessage(Message* message, bool keepBody);
    int answerRequest(const Message& message);
    int readLine(QByteArray* line);
    int fill(size_t bytes);
    int skipFrame();
    // Uses bytes of what was read: they count against the budget from here on.
    int consume(size_t bytes);
    size_t available() const { return m_end - m_begin; }
    int keepAlive();
    QByteArray authorization(const QByteArray& method, const QByteArray& uri);
    bool takeChallenge(const QList<QByteArray>& challenges);

    QByteArray m_address;
    QByteArray m_requestUrl;  // the address without its user part
    QByteArray m_user, m_password;
    InputBudget* m_budget;
    AVIOContext* m_conn = nullptr;
    std::vector<uint8_t> m_in;  // what was read and not yet used: [m_begin, m_end)
    size_t m_begin = 0, m_end = 0;
    int m_cseq = 0;
    QByteArray m_session;
    int64_t m_keepAliveUs = 0;
    int64_t m_lastCommand = 0;
    bool m_getParameter = false;  // the camera offers GET_PARAMETER for the keep-alive
    bool m_playing = false;
    QByteArray m_aggregate;  // the address PLAY, the keep-alives and TEARDOWN go to
    QByteArray m_description;
    int m_rtpChannel = 0, m_rtcpChannel = 1;
    // The challenge taken from the last refusal.
    enum class Auth { None, Basic, Digest } m_auth = Auth::None;
    QByteArray m_realm, m_nonce, m_opaque, m_algorithm;
    bool m_qopAuth = false;
    int m_nonceCount = 0;
};

// The pieces of the protocol, for tests.
namespace rtsp {
// The Digest response (RFC 2617): lower-case hexadecimal MD5. qop empty: the old form
// without nc and cnonce. algorithm "MD5" (or empty) or "MD5-sess".
QByteArray DigestResponse(const QByteArray& user, const QByteArray& password, const QByteArray& realm,
                          const QByteArray& nonce, const QByteArray& method, const QByteArray& uri,
                          const QByteArray& qop, const QByteArray& nc, const QByteArray& cnonce,
                          const QByteArray& algorithm);
// A stream's control attribute resolved against the description's base address.
QByteArray ResolveControl(const QByteArray& base, const QByteArray& control);
// The first video section of a description: the session lines with that section's
// lines (description), its control attribute and the session's own control attribute
// (empty when missing). False when the description has no video section.
bool FirstVideo(const QByteArray& sdp, QByteArray* description, QByteArray* control, QByteArray* aggregate);
}  // namespace rtsp

}  // namespace vsc::players
