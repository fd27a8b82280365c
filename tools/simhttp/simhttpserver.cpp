/*
 * Serves the simulated port over plain QTcpSocket connections. The server wraps each accepted
 * socket in a SimHttpConnection, which buffers bytes up to a blank line, parses the request head
 * and passes method, target and Authorization to handle(). handle() classifies the path, checks
 * credentials, logs the request, emits requestLogged and answers either a finished reply or a
 * stream flag; for a stream the connection opens its own H264Encoder and a timer pushes one drawn
 * frame per tick. Snapshots share the server's single JpegEncoder. The server keeps open
 * connections in m_connections and finish removes them, which close, dropStreams, streamCount and
 * the destructor rely on.
 */
#include "tools/simhttp/simhttpserver.h"

#include <QDateTime>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

#include "tools/simhttp/simencoders.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

namespace vsc::sim {

namespace {

// Bounds both the request head and any request body, at 16 KiB.
constexpr qsizetype kMaxHeader = 16 * 1024;
constexpr qint64 kMaxPending = 2 * 1024 * 1024;  // stream bytes queued before frames are dropped

// Any status not listed, in practice 500, reads "Internal Server Error".
QByteArray reasonOf(int status) {
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 431: return "Request Header Fields Too Large";
    default: return "Internal Server Error";
    }
}

// Rounds each side down to even with a floor of 2, as 4:2:0 chroma needs even sizes; e.g. 641x481
// becomes 640x480 and 1x1 becomes 2x2.
QSize evenSize(int width, int height) { return {std::max(2, width & ~1), std::max(2, height & ~1)}; }

}  // namespace

// One client connection: parses requests (keep-alive), answers them through the
// server, and for a live stream keeps encoding frames until the client goes away.
class SimHttpConnection : public QObject {
public:
    // The connection is a child of the server and the socket a child of the connection, so
    // deleting either side takes the socket with it.
    SimHttpConnection(SimHttpServer* server, QTcpSocket* socket)
        : QObject(server), m_server(server), m_socket(socket) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, &SimHttpConnection::onReadyRead);
        connect(socket, &QTcpSocket::disconnected, this, &SimHttpConnection::finish);
        connect(&m_timer, &QTimer::timeout, this, &SimHttpConnection::sendFrame);
        // A precise timer keeps the tick close to the frame period computed in startStream.
        m_timer.setTimerType(Qt::PreciseTimer);
    }

    // True only between a successful startStream and finish.
    bool streaming() const { return m_encoder != nullptr && !m_finished; }

    // Ends the connection at once (a dropped stream, the server closing).
    void finish() {
        // The flag makes a second call harmless, e.g. the socket's disconnected signal arriving
        // after the server already called finish.
        if (m_finished) return;
        m_finished = true;
        m_timer.stop();
        m_server->m_connections.remove(this);
        // Dropping the socket's signal connections first keeps abort's own disconnected signal and
        // any late readyRead away from this object.
        m_socket->disconnect(this);
        m_socket->abort();
        // Deletion is deferred because finish may run inside one of the socket's own signal
        // handlers.
        deleteLater();
    }

    // Ends the connection once what was written has gone out.
    void finishAfterWrite() {
        if (m_finished) return;
        m_finished = true;
        m_timer.stop();
        m_server->m_connections.remove(this);
        m_socket->disconnect(this);
        // After the written bytes are flushed and the socket closes, the disconnected signal
        // deletes this object.
        connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        m_socket->disconnectFromHost();
        // If the socket is already unconnected after disconnectFromHost, deletion is scheduled
        // here too, so the object never waits for a signal that may not come.
        if (m_socket->state() == QAbstractSocket::UnconnectedState) deleteLater();
    }

private:
    void onReadyRead() {
        if (m_finished) return;
        // Bytes arriving during a stream are discarded so the buffer cannot grow.
        if (m_encoder) {  // nothing more is read once a stream runs
            m_socket->readAll();
            return;
        }
        m_buffer.append(m_socket->readAll());
        // Loops so several pipelined requests in one read are all answered; it stops once the
        // connection ends or a stream starts.
        while (!m_finished && !m_encoder) {
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                // No terminator yet but over 16 KiB buffered: the head can no longer fit, so the
                // client gets 431.
                if (m_buffer.size() > kMaxHeader) fail(431);
                return;
            }
            if (end > kMaxHeader) {
                fail(431);
                return;
            }
            const QByteArray head = m_buffer.left(end);
            // The extra 4 bytes skip the blank-line terminator itself.
            m_buffer.remove(0, end + 4);
            handleHead(head);
        }
    }

    void fail(int status) {
        // The log entry carries only the status, with kind Unknown and not authorised.
        SimHttpRequest r;
        r.status = status;
        m_server->m_requests.append(r);
        emit m_server->requestLogged(r);
        writeReply(status, "text/plain", reasonOf(status) + "\n", false);
        finishAfterWrite();
    }

    void handleHead(const QByteArray& head) {
        // Splitting on '\n' and trimming each line below also removes the '\r' of CRLF endings.
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        // E.g. "GET /image/cam1 HTTP/1.1" splits into three parts; a doubled space adds an empty
        // part and is answered 400.
        if (requestLine.size() != 3 || !requestLine[1].startsWith('/') || !requestLine[2].startsWith("HTTP/1.")) {
            fail(400);
            return;
        }
        QByteArray authorization, connection;
        qint64 contentLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            // A line with no colon, or one starting with a colon, is skipped.
            if (colon <= 0) continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            // For a repeated header the last value wins; a non-numeric Content-Length reads as 0.
            if (name == "authorization") authorization = value;
            else if (name == "connection") connection = value.toLower();
            else if (name == "content-length") contentLength = value.toLongLong();
        }
        if (contentLength < 0 || contentLength > kMaxHeader) {
            fail(400);
            return;
        }
        // A GET carries no body; one that does is skipped once it has arrived.
        if (contentLength > m_buffer.size()) {
            fail(400);
            return;
        }
        m_buffer.remove(0, contentLength);

        const bool http11 = requestLine[2] == "HTTP/1.1";
        // HTTP/1.1 keeps the connection unless the client says close; HTTP/1.0 keeps it only when
        // asked for keep-alive.
        const bool keepAlive = http11 ? !connection.contains("close") : connection.contains("keep-alive");
        const SimHttpServer::Reply reply = m_server->handle(requestLine[0], requestLine[1], authorization);
        // A stream takes over the connection, so no keep-alive reply is written and no further
        // request is parsed.
        if (reply.stream) {
            startStream(reply.camera);
            return;
        }
        writeReply(reply.status, reply.contentType, reply.body, keepAlive);
        if (!keepAlive) finishAfterWrite();
    }

    void writeReply(int status, const QByteArray& contentType, const QByteArray& body, bool keepAlive) {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\n";
        // The challenge tells clients to retry with basic credentials.
        if (status == 401) out += "WWW-Authenticate: Basic realm=\"vsc\"\r\n";
        out += "Content-Type: " + contentType + "\r\n";
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        out += "Cache-Control: no-cache\r\n";
        out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
        out += body;
        m_socket->write(out);
    }

    void startStream(const QString& camera) {
        m_camera = camera;
        m_encoder = std::make_unique<H264Encoder>();
        if (!m_encoder->open(m_server->m_pictureSize, m_server->m_fps)) {
            m_encoder.reset();
            writeReply(500, "text/plain", "encoder unavailable\n", false);
            finishAfterWrite();
            return;
        }
        // No Content-Length: the stream body runs until the connection closes.
        m_socket->write("HTTP/1.1 200 OK\r\nContent-Type: video/h264\r\nCache-Control: no-cache\r\n"
                        "Connection: close\r\n\r\n");
        // Integer division gives the interval, e.g. 15 fps ticks every 66 ms.
        m_timer.start(1000 / m_server->m_fps);
        // The first frame goes out at once instead of one interval later.
        sendFrame();
    }

    void sendFrame() {
        if (m_finished || !m_encoder) return;
        // Skipped ticks leave m_frameNumber unchanged, so the numbers count drawn frames only.
        if (m_socket->bytesToWrite() > kMaxPending) return;  // a slow client misses frames
        AVFrame* frame = m_encoder->frame();
        if (!frame) {
            finish();
            return;
        }
        m_server->drawFrame(frame, m_camera, m_frameNumber++);
        bool ok = true;
        const QByteArray data = m_encoder->encode(&ok);
        if (!ok) {
            finish();
            return;
        }
        // Empty output is normal while the encoder fills its pipeline.
        if (!data.isEmpty()) m_socket->write(data);
    }

    SimHttpServer* m_server;
    QTcpSocket* m_socket;
    QByteArray m_buffer;
    QTimer m_timer;
    std::unique_ptr<H264Encoder> m_encoder;
    QString m_camera;
    qint64 m_frameNumber = 0;
    bool m_finished = false;
};

SimHttpServer::SimHttpServer(QObject* parent)
    : QObject(parent),
      m_server(new QTcpServer(this)),
      m_clipList("clip-0001.mp4\r\nclip-0002.mp4\r\nclip-0003.mp4\r\n"),
      m_clipListPath(QStringLiteral("{\"cmd\":\"cliplist\"}")),
      m_jpeg(std::make_unique<JpegEncoder>()) {
    connect(m_server, &QTcpServer::newConnection, this, &SimHttpServer::onNewConnection);
    // The encoders' statistics are noise here; errors still show.
    if (av_log_get_level() == AV_LOG_INFO) av_log_set_level(AV_LOG_ERROR);
}

SimHttpServer::~SimHttpServer() {
    // Open connections go first; ended ones (awaiting deletion) go with the children.
    const auto connections = m_connections;
    m_connections.clear();
    for (SimHttpConnection* c : connections) delete c;
}

bool SimHttpServer::listen(const QHostAddress& address, quint16 port) {
    // A non-loopback address is refused before the socket is touched.
    if (!address.isLoopback()) return false;
    return m_server->listen(address, port);
}

void SimHttpServer::close() {
    m_server->close();
    // finish removes each connection from m_connections, so the loop runs over a copy.
    const auto connections = m_connections;
    for (SimHttpConnection* c : connections) c->finish();
}

bool SimHttpServer::isListening() const { return m_server->isListening(); }
QHostAddress SimHttpServer::address() const { return m_server->serverAddress(); }
quint16 SimHttpServer::port() const { return m_server->serverPort(); }

void SimHttpServer::setCameras(const QStringList& cameras) { m_cameras = cameras; }

void SimHttpServer::setCredentials(const QString& user, const QString& password) {
    m_user = user.toUtf8();
    m_password = password.toUtf8();
}

void SimHttpServer::setClipList(const QByteArray& body) { m_clipList = body; }
void SimHttpServer::setClipListPath(const QString& path) { m_clipListPath = path; }

void SimHttpServer::setPictureSize(QSize size) { m_pictureSize = evenSize(size.width(), size.height()); }

void SimHttpServer::setFrameRate(int fps) { m_fps = std::clamp(fps, 1, 60); }

QList<SimHttpRequest> SimHttpServer::requestsOfKind(SimHttpRequest::Kind kind) const {
    QList<SimHttpRequest> out;
    for (const SimHttpRequest& r : m_requests)
        if (r.kind == kind) out.append(r);
    return out;
}

// The log and PTZ steps are cleared, but each camera's current PTZ state stays.
void SimHttpServer::clearLog() {
    m_requests.clear();
    m_ptzSteps.clear();
}

int SimHttpServer::streamCount() const {
    return static_cast<int>(std::count_if(m_connections.begin(), m_connections.end(),
                                          [](const SimHttpConnection* c) { return c->streaming(); }));
}

void SimHttpServer::dropStreams() {
    const auto connections = m_connections;
    for (SimHttpConnection* c : connections)
        if (c->streaming()) c->finish();
}

void SimHttpServer::onNewConnection() {
    // One newConnection signal may stand for several sockets, so all pending ones are taken.
    while (QTcpSocket* socket = m_server->nextPendingConnection())
        m_connections.insert(new SimHttpConnection(this, socket));
}

void SimHttpServer::drawFrame(AVFrame* frame, const QString& camera, qint64 frameNumber) const {
    // value() yields a default PtzState for a camera with no steps, without inserting it.
    SimPicture::draw(frame, camera, QDateTime::currentMSecsSinceEpoch(), frameNumber, m_ptz.value(camera));
}

QByteArray SimHttpServer::snapshot(const QString& camera, QSize size) {
    AVFrame* frame = m_jpeg->frame(size);
    if (!frame) return {};
    // One counter across all cameras numbers the snapshots, starting at 1.
    drawFrame(frame, camera, ++m_snapshots);
    return m_jpeg->encode();
}

SimHttpServer::Reply SimHttpServer::handle(const QByteArray& method, const QByteArray& target,
                                           const QByteArray& authorization) {
    SimHttpRequest log;
    log.method = method;
    log.target = target;

    const qsizetype q = target.indexOf('?');
    const QByteArray rawPath = q < 0 ? target : target.left(q);
    const QUrlQuery query(QString::fromUtf8(q < 0 ? QByteArray() : target.mid(q + 1)));
    QStringList segments;
    // Each segment is decoded on its own, so "%2F" inside a name stays within its segment; e.g.
    // "/image/cam%201" gives "", "image", "cam 1".
    for (const QByteArray& s : rawPath.split('/')) segments.append(QUrl::fromPercentEncoding(s));
    // segments[0] is the empty text before the leading '/'.
    const QString area = segments.value(1);
    // The whole decoded path is compared, and this test comes first, so the clip list path wins
    // over every other pattern.
    if (QUrl::fromPercentEncoding(rawPath) == QLatin1Char('/') + m_clipListPath) {
        log.kind = SimHttpRequest::Kind::ClipList;
    } else if (area == QLatin1String("image") && (segments.size() == 3 || segments.size() == 4)) {
        log.kind = SimHttpRequest::Kind::Image;
    } else if (area == QLatin1String("h264") && segments.size() == 4 && segments[3] == QLatin1String("temp.h264")) {
        log.kind = SimHttpRequest::Kind::H264;
    } else if (area == QLatin1String("video") && segments.size() == 4 && segments[3] == QLatin1String("2.0")) {
        log.kind = SimHttpRequest::Kind::Video;
    } else if (area == QLatin1String("cam") && segments.size() == 3) {
        log.kind = SimHttpRequest::Kind::Ptz;
    }
    // Only paths of a known kind other than the clip list name a camera, taken from the second
    // segment.
    if (log.kind != SimHttpRequest::Kind::ClipList && log.kind != SimHttpRequest::Kind::Unknown)
        log.camera = segments.value(2);

    // Basic authentication with the camera-stream credentials.
    if (authorization.left(6).toLower() == "basic ") {
        const auto decoded = QByteArray::fromBase64Encoding(authorization.mid(6).trimmed(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (decoded) {
            const QByteArray& pair = decoded.decoded;
            const qsizetype colon = pair.indexOf(':');
            if (colon >= 0) {
                const QByteArray user = pair.left(colon), password = pair.mid(colon + 1);
                // A credential check, when set, replaces the single user and password pair.
                log.authorised = m_check ? m_check(user, password) : user == m_user && password == m_password;
            }
        }
    }

    Reply reply;
    reply.contentType = "text/plain";
    // Every answer passes through here once, so each request gets exactly one log entry and one
    // signal; non-200 answers get the reason text as body.
    auto finishLog = [&](int status) {
        reply.status = status;
        if (status != 200) reply.body = reasonOf(status) + "\n";
        log.status = status;
        m_requests.append(log);
        emit requestLogged(log);
        return reply;
    };

    // The order of checks means an unauthorised client gets 401 even for an unknown path or
    // camera.
    if (method != "GET") return finishLog(405);
    if (!log.authorised) return finishLog(401);
    if (log.kind == SimHttpRequest::Kind::Unknown) return finishLog(404);
    if (log.kind == SimHttpRequest::Kind::ClipList) {
        reply.body = m_clipList;
        return finishLog(200);
    }
    // The clip list is answered before this, so it needs no known camera.
    if (!m_cameras.contains(log.camera)) return finishLog(404);

    switch (log.kind) {
    case SimHttpRequest::Kind::Image: {
        QSize size = m_pictureSize;
        if (segments.size() == 4) {
            if (!segments[3].startsWith(QLatin1String("w="))) return finishLog(404);
            bool ok = false;
            // E.g. w=400 gives 400x300; w=10 is raised to 32, giving 32x24; w=1001 gives 1001x750,
            // evened to 1000x750.
            const int width = segments[3].mid(2).toInt(&ok);
            if (!ok) return finishLog(400);
            const int w = std::clamp(width, 32, 1920);
            size = evenSize(w, w * 3 / 4);
        }
        reply.body = snapshot(log.camera, size);
        // An empty body means the JPEG encoder could not produce a picture.
        if (reply.body.isEmpty()) return finishLog(500);
        reply.contentType = "image/jpeg";
        return finishLog(200);
    }
    case SimHttpRequest::Kind::H264:
    case SimHttpRequest::Kind::Video:
        // The connection opens the encoder and writes the stream header after this 200 is logged.
        reply.stream = true;
        reply.camera = log.camera;
        return finishLog(200);
    case SimHttpRequest::Kind::Ptz: {
        bool ok = false;
        const int pos = query.queryItemValue(QStringLiteral("pos")).toInt(&ok);
        // operator[] creates a default state for a camera's first step; a pos that apply rejects
        // is answered 400 and not recorded.
        if (!ok || !m_ptz[log.camera].apply(pos)) return finishLog(400);
        m_ptzSteps.append({log.camera, pos});
        reply.body = "OK\n";
        return finishLog(200);
    }
    default:
        return finishLog(404);
    }
}

}  // namespace vsc::sim
