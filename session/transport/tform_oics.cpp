#include "session/transport/tform_oics.h"
#include "foundation/core/savefile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>
#include <QScopeGuard>
#include <QSslKey>

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "foundation/core/limits.h"
#include "foundation/core/sharedstate.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"
#include "session/transport/jsonmask.h"
#include "session/transport/logindigest.h"

namespace vsc::session {

namespace {

constexpr int kLogFlushMs = 90000;
constexpr qint64 kSocketReadBufferBytes = 1024 * 1024;
constexpr int kTextWidth = 50;
constexpr int kMsgEndOfConnection = 12200;
constexpr int kMsgNoConnection = 12198;
// The longest wait for a hello that a timer holds (its milliseconds fit an int).
constexpr qsizetype kMaxHelloSeconds = std::numeric_limits<int>::max() / 1000;
const QString kStateSeparator = QStringLiteral("  \u00BB  ");
const QString kCrLf = QStringLiteral("\r\n");

// The socket states as the state list names them; -1 for a state it does not list.
int stateCode(QAbstractSocket::SocketState s) {
    switch (s) {
    case QAbstractSocket::HostLookupState: return 1;  // the socket is opened
    case QAbstractSocket::BoundState: return 2;
    case QAbstractSocket::ConnectingState: return 3;
    case QAbstractSocket::ConnectedState: return 5;
    case QAbstractSocket::ListeningState: return 7;
    case QAbstractSocket::UnconnectedState: return 8;
    case QAbstractSocket::ClosingState: return -1;
    }
    return -1;
}

QString stateName(int code) {
    static const char* const names[] = {"InvalidState", "Opened",    "Bound",     "Connecting", "SocksConnected",
                                        "Connected",    "Accepting", "Listening", "Closed"};
    return code >= 0 && code <= 8 ? QString::fromLatin1(names[code]) : QString();
}

// An 8-bit text field of the slot: what the code page holds, cut to 50 characters.
QString narrowText(const QString& text) { return codepage::narrow(text).left(kTextWidth); }

QString cutAtNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

// Lines as a multi-line text box holds them: broken at CR LF, CR or LF; a break at
// the very end opens no further line.
QStringList splitLines(const QString& text) {
    QStringList lines;
    if (text.isEmpty()) return lines;
    const qsizetype n = text.size();
    const qsizetype cr = text.indexOf(u'\r');
    const qsizetype lf = text.indexOf(u'\n');
    if (cr < 0 && lf < 0) {  // one line: the text itself, not a copy
        lines.append(text);
        return lines;
    }
    qsizetype start = 0;
    for (qsizetype i = cr < 0 ? lf : (lf < 0 ? cr : std::min(cr, lf)); i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.append(text.mid(start));
    return lines;
}

QSslKey readPrivateKey(const QString& path, const QByteArray& passPhrase) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray pem = f.readAll();
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Ec, QSsl::Rsa}) {
        QSslKey key(pem, algorithm, QSsl::Pem, QSsl::PrivateKey, passPhrase);
        if (!key.isNull()) return key;
    }
    return {};
}

}  // namespace

TForm_Oics::TForm_Oics(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("Form_Oics"));
    TimerLog = new QTimer(this);
    TimerLog->setObjectName(QStringLiteral("TimerLog"));
    TimerLog->setInterval(kLogFlushMs);
    connect(TimerLog, &QTimer::timeout, this, &TForm_Oics::TimerLogTimer);
    TimerLog->start();
}

TForm_Oics::~TForm_Oics() {
    // The program is ending: connections close without their Closed actions.
    for (SessionSlot& s : m_slots) {
        if (s.sslSocket) {
            s.sslSocket->disconnect(this);
            s.sslSocket->abort();
        }
        if (s.sslpTimer) s.sslpTimer->stop();
        if (s.helloTimer) s.helloTimer->stop();
    }
}

void TForm_Oics::setCallbacks(SessionCallbacks* callbacks) { m_callbacks = callbacks; }

void TForm_Oics::setReplyHandler(ReplyHandler* handler) { m_handler = handler; }

SessionSlot& TForm_Oics::slot(int id) {
    if (id < 1 || id > kMaxSlots) {
        m_none = SessionSlot();
        return m_none;
    }
    return m_slots[static_cast<size_t>(id)];
}

const SessionSlot& TForm_Oics::slot(int id) const {
    if (id < 1 || id > kMaxSlots) return m_none;
    return m_slots[static_cast<size_t>(id)];
}

int TForm_Oics::slotOfAddress(const QString& ip) const {
    const QString addr = narrowText(ip);
    if (addr.isEmpty()) return 0;
    for (int id = 1; id <= kMaxSlots; ++id)
        if (m_slots[static_cast<size_t>(id)].sv == addr) return id;
    return 0;
}

int TForm_Oics::slotOfSocket(const QObject* socket) const {
    if (!socket) return 0;
    const int id = socket->property("Tag").toInt();
    return id >= 1 && id <= kMaxSlots && m_slots[static_cast<size_t>(id)].sslSocket == socket ? id : 0;
}

bool TForm_Oics::isConnected(int id) const {
    const SessionSlot& s = slot(id);
    return s.sslSocket && s.sslSocket->state() == QAbstractSocket::ConnectedState;
}

int TForm_Oics::lowestFreeSlot() const {
    for (int id = 1; id <= kMaxSlots; ++id)
        if (m_slots[static_cast<size_t>(id)].sv.isEmpty() && !isSlotInRows(id)) return id;
    return 0;
}

void TForm_Oics::addStateLine(int id, const QString& text) {
    ListBoxStates.append(slot(id).sv + kStateSeparator + text);
}

// ---- Opening a connection -----------------------------------------------------------

bool TForm_Oics::StartSSLSocket(const QString& ip, const QString& port, const QString& user, const QString& pass,
                                const QString& clCert, const QString& clKey, const QString& clPass) {
    const QString addr = narrowText(ip);
    // 1. The server keeps its slot; a new server takes the lowest free one.
    //    The row is written again by the accepted login.
    int id = takeServerRow(addr);
    if (id > 0) {
        if (isConnected(id)) ShutdownSlot(id);
    } else {
        // A reopen whose login is not answered yet has no row but still holds its slot.
        id = slotOfAddress(addr);
        if (id == 0) id = lowestFreeSlot();
        if (id == 0) {
            ListBoxStates.append(addr + kStateSeparator +
                                 QStringLiteral("no free connection slot (%1 in use)").arg(kMaxSlots));
            messages().DispalyMessage(kMsgNoConnection, addr, kCrLf + addr, kToastWarning);
            return false;
        }
        appendServerRow(addr, id);
    }

    // 2. The slot's earlier objects go.
    freeSlotObjects(id);

    // 3. What the connection was opened with.
    SessionSlot& s = m_slots[static_cast<size_t>(id)];
    s.sv = addr;
    s.pt = narrowText(port);
    // The user name is kept as typed (cut to 50): it travels as server text (UTF-8),
    // which the 8-bit code page could not carry for every Persian letter.
    s.us = user.left(kTextWidth);
    s.ps = narrowText(pass);
    s.dt = 0;
    s.lc = 0;

    // 4. The TLS context: client certificate and key, and the CA that must have
    //    issued the server's certificate.
    auto* context = new SslContext(this);
    context->setObjectName(QStringLiteral("sslCont_%1").arg(id));
    context->setProperty("Tag", id);
    // The CA lies beside the client certificate, in the program folder's "pem".
    const Credentials& cred =
        credentials(clCert, clKey, clPass, QFileInfo(clCert).dir().filePath(QStringLiteral("server-ca.pem")));
    context->configuration = cred.configuration;
    context->problem = cred.problem;
    s.sslContxt = context;
    if (!context->problem.isEmpty()) addStateLine(id, QStringLiteral("TLS: ") + context->problem);

    // 5. The receive buffer.
    s.RecStream.clear();
    s.input.clear();
    s.sslJsonin = JsonIn();
    s.lineMode = false;
    s.receiving = false;
    s.behind = false;
    s.endWaits = false;
    s.ownEnd = false;
    s.wasConnected = false;
    s.heardFrom = false;
    s.shuttingDown = false;
    s.endReason = EndReason::None;
    s.keepAlive = SessionSlot::KeepAlive();

    // 6. The socket.
    auto* socket = new QSslSocket(this);
    socket->setObjectName(QStringLiteral("sslSock_%1").arg(id));
    socket->setProperty("Tag", id);
    socket->setSslConfiguration(context->configuration);
    socket->setPeerVerifyName(addr);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // What the connection has received and not yet taken stays bounded: past this the
    // socket reads no more until the messages are taken.
    socket->setReadBufferSize(kSocketReadBufferBytes);
    s.sslSocket = socket;
    // Every event finds its slot by the socket's Tag (the slot number); it acts while the
    // socket is still that slot's.
    const auto ours = [this, socket, id] { return m_slots[static_cast<size_t>(id)].sslSocket == socket; };
    connect(socket, &QAbstractSocket::stateChanged, this, [this, ours, id](QAbstractSocket::SocketState st) {
        if (ours()) SockMainChangeState(id, st);
    });
    connect(socket, &QAbstractSocket::connected, this, [this, ours, id] {
        if (ours()) SockMainSessionConnected(id, 0);
    });
    connect(socket, &QIODevice::readyRead, this, [this, ours, id] {
        if (ours()) SockMainDataAvailable(id);
    });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, ours, id](QAbstractSocket::SocketError e) {
        if (ours()) SockMainSocketError(id, e);
    });


    // 7. The keep-alive timer, off until the TCP connection is up.
    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("sslTimer%1").arg(id));
    timer->setProperty("Tag", id);
    timer->setInterval(qBound(0, mainState().PacketTm, std::numeric_limits<int>::max() / 1000) * 1000);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        const int n = timer->property("Tag").toInt();
        if (slot(n).sslpTimer == timer) TimerMainTimer(n);
    });
    s.sslpTimer = timer;
    s.timerEnabled = false;

    // The wait for the server's hello, from now: neither a connect nor a handshake
    // that never finishes, nor a server that never speaks, holds the slot for ever.
    auto* hello = new QTimer(this);
    hello->setObjectName(QStringLiteral("sslHello%1").arg(id));
    hello->setProperty("Tag", id);
    hello->setSingleShot(true);
    hello->setInterval(static_cast<int>(qBound<qsizetype>(1, limits().handshakeSeconds, kMaxHelloSeconds) * 1000));
    connect(hello, &QTimer::timeout, this, [this, hello] {
        const int n = hello->property("Tag").toInt();
        if (slot(n).helloTimer == hello) HelloTimedOut(n);
    });
    s.helloTimer = hello;

    // 8. Plain TCP first; TLS starts when it is up.
    socket->connectToHost(addr, s.pt.toUShort());
    hello->start();
    return true;
}

const TForm_Oics::Credentials& TForm_Oics::credentials(const QString& clCert, const QString& clKey,
                                                       const QString& clPass, const QString& caFile) {
    QString stamp;
    for (const QString& path : {clCert, clKey, caFile}) {
        const QFileInfo fi(path);
        stamp += path + QLatin1Char('|') + QString::number(fi.size()) + QLatin1Char('|') +
                 QString::number(fi.lastModified().toMSecsSinceEpoch()) + QLatin1Char('\n');
    }
    const QByteArray passHash = QCryptographicHash::hash(clPass.toUtf8(), QCryptographicHash::Sha256);
    if (stamp == m_credentials.stamp && passHash == m_credentials.passHash) return m_credentials;

    QSslConfiguration cfg = QSslConfiguration::defaultConfiguration();
    QStringList problems;
    const QList<QSslCertificate> certs = QSslCertificate::fromPath(clCert, QSsl::Pem);
    if (certs.isEmpty()) problems << QStringLiteral("client certificate not readable");
    const QSslKey key = readPrivateKey(clKey, codepage::fromUnicode(clPass));
    if (key.isNull()) problems << QStringLiteral("client key not readable");
    if (!certs.isEmpty() && !key.isNull()) {
        // Both or neither: without them the server refuses the handshake at once.
        cfg.setLocalCertificate(certs.first());
        cfg.setPrivateKey(key);
    }
    const QList<QSslCertificate> ca = QSslCertificate::fromPath(caFile, QSsl::Pem);
    if (ca.isEmpty()) problems << QStringLiteral("server CA not readable");
    cfg.setCaCertificates(ca);  // only our CA: an empty list trusts nothing
    cfg.setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_credentials = Credentials{stamp, passHash, cfg, problems.join(QStringLiteral(", "))};
    return m_credentials;
}

void TForm_Oics::freeSlotObjects(int id) {
    SessionSlot& s = slot(id);
    s.RecStream.clear();
    // An end that waited for messages comes now; what the old connection received and
    // did not handle goes with it.
    s.ownEnd = true;
    endWaitingNow(id);
    s.input.clear();
    s.behind = false;
    if (s.sslContxt) s.sslContxt->deleteLater();
    s.sslContxt = nullptr;
    if (QSslSocket* old = s.sslSocket) {
        // A connection still open ends here, with its Closed actions.
        if (old->state() != QAbstractSocket::UnconnectedState) old->abort();
        old->disconnect(this);
        old->deleteLater();
    }
    s.sslSocket = nullptr;
    if (s.sslpTimer) {
        s.sslpTimer->stop();
        s.sslpTimer->deleteLater();
    }
    s.sslpTimer = nullptr;
    s.timerEnabled = false;
    if (s.helloTimer) {
        s.helloTimer->stop();
        s.helloTimer->deleteLater();
    }
    s.helloTimer = nullptr;
}

// ---- Socket events ----------------------------------------------------------------

void TForm_Oics::SockMainSessionConnected(int id, int errCode) {
    if (errCode != 0) return;
    if (QSslSocket* socket = slot(id).sslSocket) socket->startClientEncryption();
}

void TForm_Oics::SockMainChangeState(int id, QAbstractSocket::SocketState newState) {
    const int code = stateCode(newState);
    if (code < 0) return;
    SessionSlot& s = slot(id);
    if (code == 8 && !s.endWaits && !s.ownEnd && !s.shuttingDown && (s.receiving || hasMessagesLeft(id))) {
        // The server ended the connection after messages that still wait for their
        // turn (or that the socket has yet to hand over): they are handled first, in
        // their turns, and the end follows them. While this slot's receive loop runs
        // (a handler's modal dialog runs a nested event loop, in which the end is
        // read), that loop takes them and ends the connection after the last.
        s.endWaits = true;
        if (!s.receiving) fallBehind(id);
        return;
    }
    applyStateChange(id, code);
}

void TForm_Oics::applyStateChange(int id, int code) {
    SessionSlot& s = slot(id);
    const QString address = s.sv;
    try {
        if (code == 5) {
            s.wasConnected = true;
            setTimerEnabled(id, true);
        } else if (code == 8) {
            const bool wasConnected = s.wasConnected;
            if (s.wasConnected) SockMainSessionClosed(id);
            s.wasConnected = false;
            setTimerEnabled(id, false);
            if (s.helloTimer) s.helloTimer->stop();
            // The reason, when the connection ended for one, is the toast's last line.
            noteSocketError(id);
            // A connection attempt that failed reports its error only after this
            // state change: its toast waits for it.
            const bool reasonFollows = !wasConnected && s.endReason == EndReason::None && !s.shuttingDown;
            const QString reason = EndReasonText(s.endReason);
            s.endReason = EndReason::None;
            s.heardFrom = false;
            s.shuttingDown = false;
            SessionCallbacks& cb = m_callbacks ? *m_callbacks : m_noCallbacks;
            cb.ShutdownVideoProcessSrvr(address);
            if (reasonFollows) {
                QTimer::singleShot(0, this, [this, id, address, socket = s.sslSocket] {
                    SessionSlot& now = slot(id);
                    QString late;
                    if (socket && now.sslSocket == socket) {
                        late = EndReasonText(now.endReason);
                        now.endReason = EndReason::None;
                    }
                    ShowEndOfConnection(address, late);
                });
            } else {
                ShowEndOfConnection(address, reason);
            }
            cb.DispalySignout(address);
        }
    } catch (...) {
        // An error in the state actions never reaches the socket's event.
    }
    ListBoxStates.append(address + kStateSeparator + stateName(code));
    if (code == 8) emit connectionClosed(id, address);
}

void TForm_Oics::ShowEndOfConnection(const QString& address, const QString& reason) {
    messages().DispalyMessage(kMsgEndOfConnection, address,
                              kCrLf + address + (reason.isEmpty() ? QString() : kCrLf + reason), kToastInfo);
}

void TForm_Oics::SockMainSocketError(int id, QAbstractSocket::SocketError error) {
    // A failed or refused handshake, a certificate that does not verify: the reason
    // goes to the state list; the socket then closes like any other connection.
    SessionSlot& s = slot(id);
    QSslSocket* socket = s.sslSocket;
    if (error == QAbstractSocket::SslHandshakeFailedError || error == QAbstractSocket::SslInvalidUserDataError ||
        error == QAbstractSocket::SslInternalError) {
        addStateLine(id, QStringLiteral("TLS handshake failed: ") + (socket ? socket->errorString() : QString()));
    }
    noteSocketError(id);
}

void TForm_Oics::noteSocketError(int id) {
    // The first reason found is the one the operator reads; an end this client asked
    // for has none.
    SessionSlot& s = slot(id);
    QSslSocket* socket = s.sslSocket;
    if (!socket || s.endReason != EndReason::None || s.shuttingDown) return;
    const QAbstractSocket::SocketError error = socket->error();
    if (error == QAbstractSocket::UnknownSocketError) return;
    s.endReason = EndReasonOfSocketError(error, s.heardFrom, !socket->sslHandshakeErrors().isEmpty());
}

void TForm_Oics::HelloTimedOut(int id) {
    SessionSlot& s = slot(id);
    const QSslSocket* socket = s.sslSocket;
    if (!socket || socket->state() == QAbstractSocket::UnconnectedState) return;
    // How far the connection got, for the state list.
    const QString stage = socket->state() != QAbstractSocket::ConnectedState
                              ? QStringLiteral("the TCP connect was not answered")
                          : !socket->isEncrypted() ? QStringLiteral("the TLS handshake did not finish")
                                                   : QStringLiteral("the server said nothing after the handshake");
    const int seconds = s.helloTimer ? s.helloTimer->interval() / 1000 : 0;
    abortSlot(id, QStringLiteral("no server hello within %1 s: %2; connection ended").arg(seconds).arg(stage),
              EndReason::NoHello);
}

void TForm_Oics::SockMainSessionClosed(int id) {
    SessionSlot& s = slot(id);
    LoadMemoMainBytes(s.RecStream);
}

void TForm_Oics::SockMainDataAvailable(int id) {
    const SessionSlot& s = slot(id);
    // A connection behind waits for its turn; meanwhile its bytes stay in the socket,
    // whose read buffer holds back the rest on the server's side.
    if (s.behind || s.receiving) return;
    takeMessages(id);
}

void TForm_Oics::receiveBytes(int id, const QByteArray& bytes) {
    SessionSlot& s = slot(id);
    s.input.append(bytes);
    // Running further up the stack, or behind: that loop takes these bytes too.
    if (s.receiving || s.behind) return;
    takeMessages(id);
}

bool TForm_Oics::hasMessagesLeft(int id) const {
    const SessionSlot& s = slot(id);
    const QSslSocket* socket = s.sslSocket;
    // Not behind, the slot holds no whole message: at most the start of one.
    return s.behind || (socket && (socket->bytesAvailable() > 0 || socket->encryptedBytesAvailable() > 0));
}

bool TForm_Oics::turnSpent() const { return m_turnMessages > 0 && m_turn.elapsed() >= kReceiveTurnMs; }

void TForm_Oics::beginTurn() {
    if (m_inTurn) return;
    m_inTurn = true;
    m_turnMessages = 0;
    m_turn.start();
    // The turn ends when the event loop comes round again.
    QMetaObject::invokeMethod(this, [this] { m_inTurn = false; }, Qt::QueuedConnection);
}

void TForm_Oics::takeMessages(int id) {
    SessionSlot& s = slot(id);
    QPointer<QSslSocket> socket = s.sslSocket;
    const bool onSocket = socket;
    s.receiving = true;
    s.behind = false;
    if (onSocket) beginTurn();
    for (;;) {
        if (onSocket && turnSpent()) {
            // This turn's time for messages is spent: the rest waits for the next one.
            if (s.input.pending() > 0 || socket->bytesAvailable() > 0) fallBehind(id);
            break;
        }
        QByteArray frame;
        FrameSplitter::Result r = s.input.next(&frame);
        if (r == FrameSplitter::Result::NeedMore && onSocket && socket->bytesAvailable() > 0) {
            s.input.append(socket->readAll());
            continue;
        }
        if (r == FrameSplitter::Result::NeedMore) break;
        if (r == FrameSplitter::Result::TooLong) {
            abortSlot(id, QStringLiteral("message longer than %1 bytes; connection ended").arg(s.input.cap()),
                      EndReason::TooLong);
            break;
        }
        ++m_turnMessages;
        if (frame.isEmpty()) continue;  // a NUL alone is no message
        // Whatever goes wrong with one message ends its connection only; nothing
        // reaches the socket's event.
        try {
            handleMessage(id, frame);
        } catch (const std::exception& e) {
            abortSlot(id, QStringLiteral("message not handled (%1); connection ended").arg(QString::fromUtf8(e.what())),
                      EndReason::NotHandled);
        } catch (...) {
            abortSlot(id, QStringLiteral("message not handled; connection ended"), EndReason::NotHandled);
        }
        // The handler may have ended or replaced this connection (an end that waits
        // for these messages goes on, unless this client ended the connection since).
        if (onSocket && (!socket || slot(id).sslSocket != socket ||
                         ((!s.endWaits || s.ownEnd) && socket->state() == QAbstractSocket::UnconnectedState)))
            break;
    }
    if (onSocket && (!socket || slot(id).sslSocket != socket)) return;
    s.receiving = false;
    if (s.endWaits && !s.behind) {
        // The end of the connection waited for these messages: it follows them now.
        s.endWaits = false;
        applyStateChange(id, 8);
    }
}

void TForm_Oics::fallBehind(int id) {
    SessionSlot& s = slot(id);
    if (s.behind) return;
    s.behind = true;
    m_behind.push_back(id);
    if (m_resumePosted) return;
    m_resumePosted = true;
    QMetaObject::invokeMethod(this, &TForm_Oics::resumeBehind, Qt::QueuedConnection);
}

void TForm_Oics::resumeBehind() {
    m_resumePosted = false;
    // In the order they fell behind; one whose time runs out goes to the back, and the
    // others wait for the next turn in their places.
    while (!m_behind.empty()) {
        const int id = m_behind.front();
        m_behind.pop_front();
        SessionSlot& s = slot(id);
        if (!s.behind) continue;  // reopened, or its connection ended, meanwhile
        s.behind = false;
        if (!s.sslSocket) continue;
        takeMessages(id);
        if (turnSpent()) break;
    }
    if (!m_behind.empty() && !m_resumePosted) {
        m_resumePosted = true;
        QMetaObject::invokeMethod(this, &TForm_Oics::resumeBehind, Qt::QueuedConnection);
    }
}

QByteArray TForm_Oics::unpackContent(const QByteArray& packed) {
    return session::UnpackContent(packed, m_contents);
}

void TForm_Oics::handleMessage(int id, const QByteArray& frame) {
    // The message's contents, unpacked at most once while it is handled (a modal
    // dialog inside the handler may handle other messages meanwhile, each with its own).
    UnpackedContents contents;
    UnpackedContents* const outer = std::exchange(m_contents, &contents);
    const auto restore = qScopeGuard([this, outer] { m_contents = outer; });
    SessionSlot& s = slot(id);
    s.heardFrom = true;
    s.RecStream = frame;
    LoadMemoMainBytes(frame);
    // The text is read without its line breaks: the UTF-8 form of its code-page
    // characters for the parser (a message of plain ASCII is that already), the
    // characters themselves for the handler.
    const QByteArray joined = WithoutLineBreaks(frame);
    JsonIn message;
    QString error;
    if (!JsonIn::parseUtf8(codepage::toUtf8(joined), &message, &error)) {
        abortSlot(id, QStringLiteral("reply is not a JSON object (%1); connection ended").arg(error),
                  EndReason::NotJson);
        return;
    }
    const QString key = message.text(QStringLiteral("cmd")) + QLatin1Char('#') + message.text(QStringLiteral("type"));
    s.sslJsonin = std::move(message);
    dispatch(id, key, codepage::toUnicode(joined));
}

void TForm_Oics::dispatch(int id, const QString& key, const QString& text) {
    const JsonIn message = slot(id).sslJsonin;
    if (m_handler) {
        // What the handler could not take (content that does not unpack, ...) ends this
        // connection only.
        const auto end = [&](const char* what, EndReason reason) {
            abortSlot(id, QStringLiteral("reply %1 not handled (%2); connection ended").arg(key, QString::fromUtf8(what)),
                      reason);
        };
        try {
            m_handler->handleReply(*this, id, key, message, text);
        } catch (const RowLimitError& e) {
            end(e.what(), EndReason::TooManyRows);
            return;
        } catch (const ContentError& e) {
            end(e.what(), EndReason::Content);
            return;
        } catch (const std::exception& e) {
            end(e.what(), EndReason::NotHandled);
            return;
        } catch (...) {
            end("unknown error", EndReason::NotHandled);
            return;
        }
    } else if (key == QLatin1String("acknowledge#2") && message.integer(QStringLiteral("status")) == 0) {
        ProcessHello(id);
    }
    emit replyReceived(id, key, text);
}

void TForm_Oics::abortSlot(int id, const QString& diagnostic, EndReason reason) {
    addStateLine(id, diagnostic);
    SessionSlot& s = slot(id);
    s.ownEnd = true;
    if (s.endReason == EndReason::None) s.endReason = reason;
    // The server's end, already read, no longer waits for the messages before it.
    endWaitingNow(id);
    if (QSslSocket* socket = s.sslSocket) socket->abort();
}

void TForm_Oics::endWaitingNow(int id) {
    SessionSlot& s = slot(id);
    if (!s.endWaits) return;
    s.endWaits = false;
    s.behind = false;
    s.input.clear();
    applyStateChange(id, 8);
}

void TForm_Oics::ShutdownSlot(int id) {
    SessionSlot& s = slot(id);
    if (QSslSocket* socket = s.sslSocket) {
        s.shuttingDown = true;
        socket->disconnectFromHost();
    }
}

// ---- Sending ------------------------------------------------------------------------

bool TForm_Oics::SendPacket(const QString& sPkt, QSslSocket* sSock) {
    if (!sSock || sSock->state() != QAbstractSocket::ConnectedState) return false;
    return SendPacketBytes(slotOfSocket(sSock), wireOf(sPkt), sPkt, sSock);
}

QByteArray TForm_Oics::wireOf(const QString& text) {
    QByteArray bytes = codepage::fromUnicode(text);
    bytes.append('\0');  // the packet's own end
    bytes.append('\0');  // the line end
    return bytes;
}

bool TForm_Oics::SendPacketBytes(int id, const QByteArray& wire, const QString& text, QSslSocket* sSock) {
    if (!sSock || sSock->state() != QAbstractSocket::ConnectedState) return false;
    if (id) slot(id).lineMode = true;
    const qint64 written = sSock->write(wire);
    LoadMemoMain(text);
    return written > 1;
}

bool TForm_Oics::SendLoginMsg(int id, const QString& user, const QString& pass, const QString& nunce) {
    const MainState& ms = mainState();
    JsonOut o;
    o.add(QStringLiteral("clientVersion"), ms.gappn)
        .add(QStringLiteral("cmd"), "authenticate")
        .addBytes(QStringLiteral("displayName"), ToUtf8Text(user))
        .add(QStringLiteral("hostname"), ms.gmynm)
        .add(QStringLiteral("mac"), ms.gmcad)
        .addBytes(QStringLiteral("session"), MakeSessnStr(nunce, user, pass))
        .add(QStringLiteral("status"), "0")
        .add(QStringLiteral("type"), "0")
        .addBytes(QStringLiteral("username"), ToUtf8Text(user));
    return SendPacket(o, slot(id).sslSocket);
}

void TForm_Oics::ProcessHello(int id) {
    SessionSlot& s = slot(id);
    if (s.helloTimer) s.helloTimer->stop();
    const JsonIn& hello = s.sslJsonin;
    const QString nonce = hello.text(QStringLiteral("nonce"));
    s.dt = hello.int64(QStringLiteral("time")) / 1000;  // milliseconds to seconds, toward zero
    s.lc = static_cast<qint16>(hello.integer(QStringLiteral("timezone")));
    if (!SendLoginMsg(id, s.us, s.ps, nonce)) messages().dbPrsDlg(kMsgNoConnection, QString());
}

// ---- Keep-alive ----------------------------------------------------------------------

void TForm_Oics::setTimerEnabled(int id, bool on) {
    SessionSlot& s = slot(id);
    if (!s.sslpTimer) return;
    if (on == s.timerEnabled) return;
    s.timerEnabled = on;
    // An interval of 0 never fires.
    if (on && s.sslpTimer->interval() > 0) s.sslpTimer->start();
    else s.sslpTimer->stop();
}

void TForm_Oics::RestartKeepAlive(int id) {
    setTimerEnabled(id, false);
    setTimerEnabled(id, true);
}

void TForm_Oics::TimerMainTimer(int id) {
    if (!isConnected(id)) return;
    if (!SendStatusPacket(slot(id).sslSocket)) ShutdownSlot(id);
}

// ---- Traffic log ---------------------------------------------------------------------

void TForm_Oics::LoadMemoMain(const QString& text) {
    const QString shown = cutAtNul(text);
    const qsizetype keep = limits().logMessageBytes;
    LoadKeptText(shown.size() > keep ? shown.left(keep) : shown, shown.size());
}

void TForm_Oics::LoadMemoMainBytes(const QByteArray& bytes) {
    // Only what the log keeps is turned into text.
    const qsizetype nul = bytes.indexOf('\0');
    const qsizetype size = nul < 0 ? bytes.size() : nul;
    LoadKeptText(codepage::toUnicode(QByteArrayView(bytes).first(qMin(size, limits().logMessageBytes))), size);
}

void TForm_Oics::LoadKeptText(const QString& kept, qsizetype size) {
    // A long message is kept (and so logged) cut: its start, "…" at the cut and a line
    // with its size. Only what is kept is split into lines, however many breaks the
    // rest holds.
    QString cutNote;
    if (size > kept.size()) cutNote = QStringLiteral("\u2026\n[%1 bytes, cut after %2]").arg(size).arg(kept.size());
    MemoMain = splitLines(cutNote.isEmpty() ? kept : kept + cutNote);
    MemoMainChange(kept, cutNote);
}

void TForm_Oics::MemoMainChange(const QString& shownText, const QString& cutNote) {
    if (MemoMain.isEmpty()) return;
    if (MemoLog.isEmpty()) m_logBytes = 0;  // written, or emptied by its owner
    const qsizetype before = MemoLog.size();
    MemoLog.append(QStringLiteral("---------------------------"));
    const QString masked = MaskSecrets(shownText, m_contents);
    // Nothing masked: the lines are those of MemoMain (which holds the cut note too).
    if (masked.constData() == shownText.constData() && masked.size() == shownText.size())
        MemoLog.append(MemoMain);
    else
        MemoLog.append(splitLines(masked + cutNote));
    for (qsizetype i = before; i < MemoLog.size(); ++i) m_logBytes += MemoLog.at(i).size() + 2;  // CR LF
    if (m_logBytes > limits().logBufferBytes) boundTrafficLog();
}

void TForm_Oics::boundTrafficLog() {
    // Written now rather than at the next flush; when it cannot be written, the oldest
    // lines give way.
    TimerLogTimer();
    const qsizetype bound = limits().logBufferBytes;
    if (MemoLog.isEmpty() || m_logBytes <= bound) return;
    constexpr qsizetype kNoteRoom = 80;  // the line that says so
    qsizetype dropped = 0;
    while (dropped < MemoLog.size() && m_logBytes > bound - kNoteRoom) m_logBytes -= MemoLog.at(dropped++).size() + 2;
    MemoLog.remove(0, dropped);
    const QString note = QStringLiteral("[%1 lines dropped: the traffic log could not be written]").arg(dropped);
    MemoLog.prepend(note);
    m_logBytes += note.size() + 2;
}

void TForm_Oics::TimerLogTimer() {
    QString failure;
    if (flushTrafficLog(&failure)) {
        m_logFailureShown = false;
        return;
    }
    if (m_logFailureShown) return;  // told once until the log is written again
    m_logFailureShown = true;
    messages().DispalyMessage(kMsgNotSaved, QString(), kCrLf + failure, kToastWarning);
}

bool TForm_Oics::flushLog(QString* failure) {
    QStringList failures;
    QString why;
    if (!flushTrafficLog(&why)) failures << why;
    if (!m_replyLog.flush(&why)) failures << why;
    if (failure) *failure = failures.join(kCrLf);
    return failures.isEmpty();
}

bool TForm_Oics::flushTrafficLog(QString* failure) {
    if (MemoLog.isEmpty()) return true;
    const ProgramFolder& folder = mainState().folder;
    if (folder.isNull()) return true;  // nowhere to write yet: the lines wait for the next flush
    const int n = logcount + 1;
    MakeOwnerOnlyFolder(folder.logDir());
    const QString file = folder.logDir() + QStringLiteral("log%1.log").arg(n);
    QByteArray bytes;
    for (const QString& line : std::as_const(MemoLog)) {
        bytes.append(codepage::fromUnicode(line));
        bytes.append("\r\n");
    }
    QString error;
    if (!SaveFileAtomically(file, bytes, &error)) {
        qWarning("traffic log: cannot write %s", qPrintable(file));
        if (failure) *failure = SaveFailureText(file, error);
        return false;  // kept for the next flush
    }
    logcount = n;
    MemoLog.clear();
    m_logBytes = 0;
    return true;
}

}  // namespace vsc::session
