/*
 * Runs simulated TLS control servers for tests. Each SimConnection reads its socket and splits the
 * input into NUL-terminated frames. It records every frame with the host, parses it as JSON and
 * passes it to the host's shared handler table; it also writes the hello, replies and scripted
 * action sequences. A VirtualServer owns one certificate-checking listener, an optional HTTP
 * server and a mutable copy of its spec that handlers edit, and it tracks its connections and
 * login records. SimServerHost creates the servers in configuration order, numbers connections
 * across all of them, and keeps, logs and announces received frames.
 */
#include "tools/sim-server/simserver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslKey>
#include <QTimer>

#include <cstdio>

#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"

namespace vsc::sim {

using session::FrameSplitter;
using session::JsonOut;

// ---- SimConnection --------------------------------------------------------------------

SimConnection::SimConnection(VirtualServer* server, QSslSocket* socket, int number)
    : QObject(server), m_server(server), m_socket(socket), m_number(number) {
    // The connection becomes the socket's parent, so the deleteLater on disconnect destroys both,
    // and m_socket (a QPointer) then reads null.
    socket->setParent(this);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_input.setFirstMessageUnterminated(false);
    // Sixteen bytes from the system generator, sent in the hello as 32 hex characters.
    QByteArray nonce(16, '\0');
    for (char& c : nonce) c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    m_nonce = nonce.toHex();
    connect(socket, &QIODevice::readyRead, this, &SimConnection::onReadyRead);
    // closed is emitted before deleteLater, so receivers still get a live pointer during the
    // signal.
    connect(socket, &QAbstractSocket::disconnected, this, [this] {
        emit closed(this);
        deleteLater();
    });
}

// Looks up the stored name exactly in the spec; removing that user from the spec makes this null
// and so ends the login. The returned pointer is valid only until the users list changes.
const SimUser* SimConnection::user() const {
    if (m_user.isEmpty()) return nullptr;
    for (const SimUser& u : m_server->spec().users)
        if (u.username == m_user) return &u;
    return nullptr;
}

// Unlike the const overload, this goes through findUser, which compares Persian-normalised names.
SimUser* SimConnection::user() { return m_user.isEmpty() ? nullptr : m_server->findUser(m_user); }

void SimConnection::setLogin(int userIndex, const QByteArray& username, const QByteArray& session) {
    const auto& users = m_server->spec().users;
    // An out-of-range index leaves m_user empty, so the connection is not logged in even though
    // username and session are stored.
    m_user = userIndex >= 0 && userIndex < users.size() ? users[userIndex].username : QString();
    m_username = username;
    m_session = session;
}

void SimConnection::logout() {
    m_user.clear();
    m_username.clear();
    m_session.clear();
}

void SimConnection::sendRaw(const QByteArray& bytes) {
    if (m_socket) m_socket->write(bytes);
}

void SimConnection::sendText(const QByteArray& text) {
    QByteArray bytes = text;
    bytes.append('\0');
    sendRaw(bytes);
}

void SimConnection::reply(const JsonOut& message) { sendText(codepage::fromUnicode(message.toJson())); }

// When nothing is waiting to be written, the connection disconnects at once. Otherwise each
// encryptedBytesWritten checks again and disconnects once both buffers are empty. m_closing keeps
// repeated calls from connecting that check more than once.
void SimConnection::close() {
    if (!m_socket) return;
    // A reader that takes its time still gets everything written before the end: the
    // socket is closed once nothing waits to be written.
    const auto written = [this] { return m_socket->bytesToWrite() == 0 && m_socket->encryptedBytesToWrite() == 0; };
    if (written()) {
        m_socket->disconnectFromHost();
        return;
    }
    if (m_closing) return;
    m_closing = true;
    connect(m_socket, &QSslSocket::encryptedBytesWritten, this, [this, written] {
        if (m_socket && written()) m_socket->disconnectFromHost();
    });
}

// Every action's bytes are gathered in out and sent in a single write. A timed Flood is the only
// exception: it sends what has gathered so far and defers the rest.
void SimConnection::run(const QList<SimAction>& actions, const QByteArray& prefix) {
    QByteArray out = prefix;
    bool closeAfter = false;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const SimAction& a = actions.at(i);
        switch (a.kind) {
        case SimAction::Kind::FrameOfSize: {
            // {"cmd":"notice","type":1,"status":0,"pad":"xxx..."} + NUL = size bytes
            const QByteArray head = R"({"cmd":"notice","type":1,"status":0,"pad":")";
            const QByteArray tail = R"("})";
            // Padding makes the whole frame, NUL included, exactly a.size bytes. The head is 43
            // bytes and the tail 2, so a size of 100 gives 54 'x'. Sizes below 46 clamp the
            // padding to 0, and the frame is then 46 bytes.
            const qint64 pad = a.size - 1 - head.size() - tail.size();
            out += head;
            out += QByteArray(qMax<qint64>(0, pad), 'x');
            out += tail;
            out.append('\0');
            break;
        }
        case SimAction::Kind::Text:
            out += a.bytes;
            out.append('\0');
            break;
        case SimAction::Kind::Bytes:
            out += a.bytes;
            break;
        case SimAction::Kind::Close:
            closeAfter = true;
            break;
        case SimAction::Kind::Flood: {
            const QByteArray one = a.bytes + QByteArray(1, '\0');
            // Without a positive interval and batch size, or when one batch covers the whole
            // count, all copies go into this single write.
            if (a.everyMs <= 0 || a.perWrite <= 0 || a.perWrite >= a.count) {
                out += one.repeated(a.count);
                break;
            }
            // This write takes the first copies; a timer writes the rest, then what follows.
            out += one.repeated(a.perWrite);
            sendRaw(out);
            SimAction rest = a;
            rest.count -= a.perWrite;
            QList<SimAction> next{rest};
            next += actions.mid(i + 1);
            // A Close seen before the flood must still happen after all the flood's copies, so it
            // moves to the end of the deferred list.
            if (closeAfter) {
                SimAction end;
                end.kind = SimAction::Kind::Close;
                next.append(end);
            }
            // The timer may fire after the connection is gone or its peer has disconnected; in
            // either case the guard and the state check drop the remaining writes.
            QPointer<SimConnection> guard(this);
            QTimer::singleShot(a.everyMs, this, [guard, next] {
                if (guard && guard->m_socket && guard->m_socket->state() == QAbstractSocket::ConnectedState)
                    guard->run(next);
            });
            return;
        }
        }
    }
    sendRaw(out);
    if (closeAfter) close();
}

// Faults shape the hello. silent sends nothing, and helloText replaces the generated acknowledge.
// helloWithoutNul leaves off the terminator, and helloPieces splits the write. The generated time
// is the current epoch milliseconds shifted by clockSkewSeconds.
void SimConnection::sendHello() {
    const SimFaults& f = m_server->spec().faults;
    if (f.silent) return;
    QByteArray hello = f.helloText;
    if (hello.isEmpty()) {
        const qint64 ms = QDateTime::currentMSecsSinceEpoch() + m_server->spec().clockSkewSeconds * 1000;
        JsonOut o;
        o.add(QStringLiteral("cmd"), "acknowledge")
            .add(QStringLiteral("type"), 2)
            .add(QStringLiteral("status"), 0)
            .addBytes(QStringLiteral("nonce"), m_nonce)
            .add(QStringLiteral("time"), ms)
            .add(QStringLiteral("timezone"), m_server->spec().timezone);
        hello = codepage::fromUnicode(o.toJson());
    }
    if (!f.helloWithoutNul) hello.append('\0');
    if (f.helloPieces.isEmpty()) sendRaw(hello);
    else sendHelloPieces(hello, f.helloPieces);
}

void SimConnection::sendHelloPieces(const QByteArray& hello, QList<int> pieces) {
    if (hello.isEmpty()) return;
    // Each call takes the next piece size, at least 1; once the list is used up, the rest goes in
    // one write. For example, a 120-byte hello with pieces [10, 0] goes out as 10, 1 and then 109
    // bytes, each after helloPieceDelayMs.
    const int n = pieces.isEmpty() ? static_cast<int>(hello.size()) : qMax(1, pieces.takeFirst());
    sendRaw(hello.left(n));
    // The flush pushes each piece out as its own write before the delay.
    if (m_socket) m_socket->flush();
    const QByteArray rest = hello.mid(n);
    if (rest.isEmpty()) return;
    QPointer<SimConnection> guard(this);
    QTimer::singleShot(m_server->spec().faults.helloPieceDelayMs, this, [guard, rest, pieces] {
        if (guard) guard->sendHelloPieces(rest, pieces);
    });
}

// One read can carry several frames, so the loop runs until the splitter needs more input. A frame
// that is too long aborts the connection.
void SimConnection::onReadyRead() {
    if (!m_socket) return;
    m_input.append(m_socket->readAll());
    for (;;) {
        QByteArray frame;
        const FrameSplitter::Result r = m_input.next(&frame);
        if (r == FrameSplitter::Result::NeedMore) return;
        if (r == FrameSplitter::Result::TooLong) {
            m_socket->abort();
            return;
        }
        // The NUL is put back so the recorded bytes match the wire exactly. Empty frames are
        // recorded but never handled.
        QByteArray exact = frame;
        exact.append('\0');
        m_server->host().recordFrame(m_server->index(), m_number, exact);
        if (!frame.isEmpty()) handleFrame(frame);
        // A handler may close or abort the socket; once it is no longer connected, the remaining
        // buffered frames are left unprocessed.
        if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) return;
    }
}

void SimConnection::handleFrame(const QByteArray& frame) {
    SimRequest request;
    request.bytes = frame;
    // One character per byte, so every text member keeps the bytes of the wire.
    const QJsonDocument doc = QJsonDocument::fromJson(QString::fromLatin1(frame).toUtf8());
    // Invalid JSON or a non-object document gets status 12 with an empty command, and no handler
    // sees it.
    if (!doc.isObject()) {
        reply(errorReply(QString(), 12, QStringLiteral("request is not a JSON object")));
        return;
    }
    request.json = doc.object();
    request.key = request.cmd() + QLatin1Char('#') + request.text(QStringLiteral("type"));
    m_server->host().handlers().handle(*this, request);
}

// ---- VirtualServer ---------------------------------------------------------------------

VirtualServer::VirtualServer(SimServerHost* host, int index, const SimServerSpec& spec)
    : QObject(host), m_host(host), m_index(index), m_spec(spec) {
    connect(&m_server, &QSslServer::pendingConnectionAvailable, this, &VirtualServer::onPending);
}

QString VirtualServer::reportedAddress() const {
    return m_spec.faults.address.isEmpty() ? m_spec.address : m_spec.faults.address;
}

// The directory must hold "<certificate>-cert.pem", "<certificate>-key.pem" (an EC key in PEM) and
// "ca-cert.pem". VerifyPeer makes a client without a certificate from that CA fail the handshake.
bool VirtualServer::listen(const QString& pemDir, QString* error) {
    const QDir dir(pemDir);
    const QList<QSslCertificate> cert =
        QSslCertificate::fromPath(dir.filePath(m_spec.certificate + QStringLiteral("-cert.pem")));
    QFile keyFile(dir.filePath(m_spec.certificate + QStringLiteral("-key.pem")));
    const QList<QSslCertificate> ca = QSslCertificate::fromPath(dir.filePath(QStringLiteral("ca-cert.pem")));
    if (cert.isEmpty() || ca.isEmpty() || !keyFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("certificate \"%1\" or the CA not found in %2").arg(m_spec.certificate, pemDir);
        return false;
    }
    const QSslKey key(keyFile.readAll(), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    if (key.isNull()) {
        *error = QStringLiteral("key of \"%1\" not readable").arg(m_spec.certificate);
        return false;
    }
    QSslConfiguration cfg = QSslConfiguration::defaultConfiguration();
    cfg.setLocalCertificate(cert.first());
    cfg.setPrivateKey(key);
    cfg.setCaCertificates(ca);
    cfg.setPeerVerifyMode(QSslSocket::VerifyPeer);  // the client's certificate is required
    m_server.setSslConfiguration(cfg);
    m_server.setListenBacklogSize(256);
    if (!m_server.listen(QHostAddress(m_spec.address), m_spec.port)) {
        *error = QStringLiteral("cannot listen on %1:%2: %3")
                     .arg(m_spec.address)
                     .arg(m_spec.port)
                     .arg(m_server.errorString());
        return false;
    }
    if (m_spec.httpEnabled) {
        m_http = std::make_unique<SimHttpServer>();
        QStringList cameras;
        for (const QJsonValue& c : m_spec.cameras) cameras << c.toObject().value("shortName").toString();
        m_http->setCameras(cameras);
        // The camera credentials a login hands out are the user's own name and password
        // (its record's "username" and "password"): those of every active user play.
        m_http->setCredentialCheck([this](const QByteArray& user, const QByteArray& password) {
            for (const SimUser& u : m_spec.users)
                if (u.status == QLatin1String("active") && u.username.toUtf8() == user &&
                    u.password.toUtf8() == password)
                    return true;
            return false;
        });
        if (!m_http->listen(QHostAddress(m_spec.address), m_spec.httpPort)) {
            *error = QStringLiteral("cannot listen for HTTP on %1:%2").arg(m_spec.address).arg(m_spec.httpPort);
            // Closing the TLS listener when HTTP fails leaves no half-started server behind.
            m_server.close();
            return false;
        }
    }
    return true;
}

// Connections already destroyed show up as null QPointers and are skipped.
QList<SimConnection*> VirtualServer::connections() const {
    QList<SimConnection*> out;
    for (const QPointer<SimConnection>& c : m_connections)
        if (c) out.append(c);
    return out;
}

void VirtualServer::onPending() {
    while (QTcpSocket* tcp = m_server.nextPendingConnection()) {
        auto* socket = qobject_cast<QSslSocket*>(tcp);
        if (!socket) {
            tcp->deleteLater();
            continue;
        }
        auto* c = new SimConnection(this, socket, m_host->nextConnectionNumber());
        // Dead pointers are pruned on every accept, so the list does not grow over a long run of
        // short connections.
        m_connections.removeAll(nullptr);
        m_connections.append(c);
        emit connectionAccepted(c);
        // Receivers of connectionAccepted in the same thread run before the hello is written, so
        // they can change the connection or spec first.
        c->sendHello();
    }
}

QList<SimConnection*> VirtualServer::connectionsOf(const QString& username) const {
    QList<SimConnection*> out;
    const QString name = NormalizePersian(username);
    for (SimConnection* c : connections())
        if (const SimUser* u = std::as_const(*c).user(); u && NormalizePersian(u->username) == name) out.append(c);
    return out;
}

// Status 0 clears both maps for the key. A non-zero status with empty error text also drops any
// earlier text, keeping only the status.
void VirtualServer::failWith(const QString& key, int status, const QString& error) {
    if (status == 0) {
        m_spec.faults.statusFor.remove(key);
        m_spec.faults.errorFor.remove(key);
        return;
    }
    m_spec.faults.statusFor.insert(key, status);
    if (error.isEmpty()) m_spec.faults.errorFor.remove(key);
    else m_spec.faults.errorFor.insert(key, error);
}

// The pointer refers into m_spec.users and becomes invalid when that list is changed.
SimUser* VirtualServer::findUser(const QString& username) {
    const QString name = NormalizePersian(username);
    for (SimUser& u : m_spec.users)
        if (NormalizePersian(u.username) == name) return &u;
    return nullptr;
}

int VirtualServer::findCamera(const QString& shortName) const {
    for (int i = 0; i < m_spec.cameras.size(); ++i)
        if (m_spec.cameras[i].toObject().value("shortName").toString() == shortName) return i;
    return -1;
}

// Handlers that edit spec().cameras must call this, or the HTTP server keeps serving the old
// names.
void VirtualServer::camerasChanged() {
    if (!m_http) return;
    QStringList cameras;
    for (const QJsonValue& c : m_spec.cameras) cameras << c.toObject().value("shortName").toString();
    m_http->setCameras(cameras);
}

// Listeners close first so no new client arrives. Aborting each socket emits disconnected, which
// deletes its connection.
void VirtualServer::stop() {
    m_server.close();
    if (m_http) m_http->close();
    for (SimConnection* c : connections()) {
        if (QSslSocket* s = c->socket()) s->abort();
    }
}

// ---- SimServerHost ---------------------------------------------------------------------

SimServerHost::SimServerHost(QObject* parent) : QObject(parent), m_handlers(SimHandlerTable::defaults()) {}

SimServerHost::~SimServerHost() { stop(); }

// Any earlier servers are stopped first, so start also works as a restart. Each server's index is
// its position in the configuration. If any server fails, the ones already listening are torn
// down. A frame log of "-" goes to standard output; any other name is appended to.
bool SimServerHost::start(const SimConfig& config, QString* error) {
    stop();
    const QString pemDir = config.pemDir.isEmpty() ? defaultPemDir() : config.pemDir;
    for (int i = 0; i < config.servers.size(); ++i) {
        auto* s = new VirtualServer(this, i, config.servers[i]);
        m_servers.append(s);
        if (!s->listen(pemDir, error)) {
            stop();
            return false;
        }
    }
    if (!config.frameLog.isEmpty()) {
        m_frameLog = std::make_unique<QFile>();
        bool opened = false;
        if (config.frameLog == QLatin1String("-")) {
            opened = m_frameLog->open(stdout, QIODevice::WriteOnly);
        } else {
            m_frameLog->setFileName(config.frameLog);
            opened = m_frameLog->open(QIODevice::WriteOnly | QIODevice::Append);
        }
        if (!opened) {
            *error = QStringLiteral("cannot write the frame log ") + config.frameLog;
            stop();
            return false;
        }
    }
    return true;
}

// The servers are deleted directly, not left for parent cleanup. Recorded frames stay until
// clearFrames.
void SimServerHost::stop() {
    for (VirtualServer* s : m_servers) {
        s->stop();
        delete s;
    }
    m_servers.clear();
    m_frameLog.reset();
}

QList<VirtualServer*> SimServerHost::servers() const { return m_servers; }

VirtualServer* SimServerHost::server(int index) const {
    return index >= 0 && index < m_servers.size() ? m_servers[index] : nullptr;
}

// Compares the configured address, not the one replies report when a fault overrides it.
VirtualServer* SimServerHost::serverAt(const QString& address) const {
    for (VirtualServer* s : m_servers)
        if (s->address() == address) return s;
    return nullptr;
}

QList<QByteArray> SimServerHost::framesOf(int server) const {
    QList<QByteArray> out;
    for (const ReceivedFrame& f : m_frames)
        if (f.server == server) out.append(f.bytes);
    return out;
}

// Reports the ports actually bound, so a server configured with port 0 shows the port the system
// chose.
QByteArray SimServerHost::portsJson() const {
    QJsonArray servers;
    for (VirtualServer* s : m_servers)
        servers.append(QJsonObject{
            {"index", s->index()}, {"address", s->address()}, {"port", s->port()}, {"httpPort", s->httpPort()}});
    return QJsonDocument(QJsonObject{{"servers", servers}}).toJson(QJsonDocument::Compact);
}

// Frames are logged as hex so any byte, NUL included, survives in a JSON line. Each line is
// flushed so a reader of the log sees it at once. The signal fires even when frames are not being
// kept.
void SimServerHost::recordFrame(int server, int connection, const QByteArray& bytes) {
    const ReceivedFrame frame{server, connection, bytes};
    if (m_keepFrames) m_frames.append(frame);
    if (m_frameLog) {
        const VirtualServer* s = this->server(server);
        const QJsonObject line{{"server", server},
                               {"address", s ? s->address() : QString()},
                               {"port", s ? s->port() : 0},
                               {"connection", connection},
                               {"hex", QString::fromLatin1(bytes.toHex())}};
        m_frameLog->write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
        m_frameLog->flush();
    }
    emit frameReceived(frame);
}

}  // namespace vsc::sim
