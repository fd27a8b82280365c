#pragma once
// The session object: every connection of the console to its video servers.
//
// Up to 128 connection slots, numbered 1 to 128. The slot of a server is the
// `srvr_id` of its row in `CDSServerInfo`; a server keeps its slot for the whole run
// and a reopen replaces the slot's socket, context, buffer and timer. Each slot
// carries one TLS client socket (client certificate, key and pass phrase; the
// server's certificate is verified against "pem/server-ca.pem" and its address),
// the received bytes split into NUL-terminated messages, the last parsed reply and a
// keep-alive timer.
//
// On the wire a request is compact JSON text through the 8-bit code page followed by
// two NUL bytes. The server speaks first: its hello ("acknowledge#2") is answered with
// the login request and its digest. A connection whose hello has not come within
// Limits::handshakeSeconds of its start (the TCP connect and the TLS handshake
// included) ends, as a failed handshake does, with EndReason::NoHello. Every message received is parsed and handed to
// the reply handler (setReplyHandler) under its key "cmd" + "#" + "type"; without a
// handler only the hello is acted on. replyReceived() is emitted after each.
//
// Traffic (every packet sent, every message received) is collected in MemoLog with
// its secrets masked and written every 90 s to "log" + n + ".log" in the log folder,
// and at once whenever it holds more than Limits::logBufferBytes (when it cannot be
// written, its oldest lines give way). A message longer than Limits::logMessageBytes
// is logged cut, "…" at the cut, followed by a line with its size.
// Every state change of a socket adds a line to ListBoxStates.
//
// Everything runs on the thread that owns the object (the user-interface thread), but
// the writes of "__zmsg.log" (replyLog(), replylog.h).

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <deque>
#include <memory>

#include "session/transport/endreason.h"
#include "session/transport/framesplitter.h"
#include "session/transport/jsonreader.h"
#include "session/transport/jsonwriter.h"
#include "session/transport/replylog.h"
#include "session/transport/sessioncallbacks.h"
#include "session/transport/unpackedcontents.h"

namespace vsc::session {

inline constexpr int kMaxSlots = 128;
// "ذخیره‌سازی پیغام در سوابق مقدور نیست": a log or file of the session not written.
inline constexpr int kMsgNotSaved = 12187;

class ServerHttp;
class TForm_Oics;

}  // namespace vsc::session

namespace vsc {
class ClientDataSet;
}

namespace vsc::session {

// The TLS context of a slot ("sslCont_" + slot): client certificate, key and the
// trusted server CA. problem is empty when all of them could be read.
class SslContext : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QSslConfiguration configuration;
    QString problem;
};

// The reply dispatcher's entry point: called for every message a slot receives, in
// the order received, after the message was parsed into the slot's sslJsonin.
class ReplyHandler {
public:
    virtual ~ReplyHandler() = default;
    virtual void handleReply(TForm_Oics& session, int slot, const QString& key, const JsonIn& message,
                             const QString& text) = 0;
};

struct SessionSlot {
    // Texts the connection was opened with (at most 50 characters each; the address,
    // port and password as 8-bit text).
    QString sv;
    QString pt;
    QString us;
    QString ps;
    qint64 dt = 0;  // server time of the hello, seconds
    qint16 lc = 0;  // time-zone value of the hello

    QByteArray RecStream;  // bytes of the last message received
    QPointer<QSslSocket> sslSocket;
    QPointer<SslContext> sslContxt;
    JsonIn sslJsonin;  // the last message parsed on this slot
    QPointer<QTimer> sslpTimer;
    // Runs from the start of the connection until the server's hello: when it runs out
    // (Limits::handshakeSeconds), the connection ends (EndReason::NoHello).
    QPointer<QTimer> helloTimer;

    FrameSplitter input;         // received bytes not yet taken as messages
    bool lineMode = false;       // a packet has been sent on this connection
    bool timerEnabled = false;   // the keep-alive timer is switched on
    bool receiving = false;      // the receive loop of this slot is running
    bool behind = false;         // messages wait for the next turn of the event loop
    bool endWaits = false;       // the server's end of the connection waits for the messages before it
    bool ownEnd = false;         // this client aborted the connection: what is left goes
    bool wasConnected = false;   // the current connection reached the Connected state
    bool heardFrom = false;      // a message came on the current connection
    bool shuttingDown = false;   // this client is ending the current connection
    EndReason endReason = EndReason::None;  // why the current connection ends, once known

    // The keep-alive request as last built from the server's row (its text, and its
    // bytes on the wire), with the values it was built from; built again when the row
    // changes them, goes or comes back.
    struct KeepAlive {
        bool ready = false;
        QString text;
        QByteArray wire;
        QString clientVersion;  // gappn
        QByteArray session;     // srvr_sess as stored
        QString user;           // srvr_user
    } keepAlive;
};

class TForm_Oics : public QObject {
    Q_OBJECT

public:
    explicit TForm_Oics(QObject* parent = nullptr);
    ~TForm_Oics() override;

    // The console's side of the callbacks (not owned; null: none).
    void setCallbacks(SessionCallbacks* callbacks);
    // The reply dispatcher (not owned; null: only the hello is acted on). An exception
    // that escapes the handler (ContentError: a content that does not unpack) ends that
    // message's connection, with its reason in the state list and in the toast; the
    // other slots go on.
    void setReplyHandler(ReplyHandler* handler);
    ReplyHandler* replyHandler() const { return m_handler; }

    // Opens, or reopens, the connection to one server; true when a connection attempt
    // has been started. clCert and clKey are the client certificate and key files,
    // clPass the key's pass phrase. False (and nothing opened) when all 128 slots
    // serve other servers.
    bool StartSSLSocket(const QString& ip, const QString& port, const QString& user, const QString& pass,
                        const QString& clCert, const QString& clKey, const QString& clPass);

    // Frames and sends one request: the text through the code page, then two NUL
    // bytes. False (nothing sent, nothing logged) unless the socket is connected.
    bool SendPacket(const QString& sPkt, QSslSocket* sSock);
    bool SendPacket(const JsonOut& packet, QSslSocket* sSock) { return SendPacket(packet.toJson(), sSock); }
    // The login request on slot id, with its digest of the hello's nonce.
    bool SendLoginMsg(int id, const QString& user, const QString& pass, const QString& nunce);
    // The keep-alive request for the server of the socket; two NUL bytes alone when
    // that server has no row in CDSServerInfo. Each connection keeps its request once
    // built, and builds it again when its server's row changes what it carries (the
    // session, the user), goes or comes back.
    bool SendStatusPacket(QSslSocket* sSock);

    // The server's hello, received on slot id (its message is the slot's sslJsonin):
    // stops the slot's wait for it, keeps its time and time zone and answers with the
    // login request; dialog 12198 when the login cannot be sent.
    void ProcessHello(int id);
    // Shuts the connection of slot id down (its sending side); the Closed actions
    // follow when the socket has closed.
    void ShutdownSlot(int id);
    // The accepted login restarts the keep-alive: disabled, then enabled.
    void RestartKeepAlive(int id);
    // Adds address of slot id + "  »  " + text to ListBoxStates.
    void addStateLine(int id, const QString& text);

    // Bytes received on slot id, as its socket hands them over: split into messages,
    // each logged, parsed and handed to the reply handler in turn. (A slot without a
    // socket takes them too, all of them at once: tests feed recorded traffic this way.)
    //
    // Received messages take turns with the rest of the event loop: one turn of the
    // loop gives them kReceiveTurnMs over all connections (at least one message); the
    // connections with messages left wait for the next turn, in the order they fell
    // behind, and read nothing more from their sockets meanwhile. A connection that
    // ends has the messages it received before its end handled first, also when its
    // end is read while a handler of its own holds a modal dialog open: the Closed
    // actions then follow the last of those messages, once the handler has returned.
    static constexpr int kReceiveTurnMs = 25;
    void receiveBytes(int id, const QByteArray& bytes);

    // A packed content unpacked (UnpackContent, and its errors). While a message is
    // handled its contents are unpacked once: the traffic log's masking and the
    // handler share them; they are released when the message is done.
    QByteArray unpackContent(const QByteArray& packed);
    // The unpacked contents of the message being handled; null between messages.
    UnpackedContents* messageContents() const { return m_contents; }

    // Keep-alive tick of slot id, and the traffic-log flush (every 90 s). A log file
    // that cannot be written keeps its lines for the next flush; the operator is told
    // by a toast (12187 with the file and the reason), once until a flush succeeds again.
    void TimerMainTimer(int id);
    void TimerLogTimer();
    // The flush of the close sequence: the traffic log, then the reply log's write
    // that still waits ("__zmsg.log"). False when either could not be written
    // (*failure names the files and the reasons, one line each); nothing is shown.
    bool flushLog(QString* failure = nullptr);
    // "__zmsg.log", written away from this thread (replylog.h).
    ReplyLog& replyLog() { return m_replyLog; }

    // Slots: 1 to kMaxSlots. slot(0) and numbers outside the range give an unused slot.
    SessionSlot& slot(int id);
    const SessionSlot& slot(int id) const;
    // The slot serving the address; 0 when none.
    int slotOfAddress(const QString& ip) const;
    // The slot of one of this object's sockets; 0 for any other socket.
    int slotOfSocket(const QObject* socket) const;
    bool isConnected(int id) const;

    // ---- Requests (session/requests) --------------------------------------------------
    // Each request looks up the server's row of CDSServerInfo by its address (none:
    // false, nothing sent), builds its members in a fixed order, ending in "session"
    // (srvr_sess), "status", "type" and "username" (srvr_user, as the server gave it),
    // and sends the packet on the row's slot (srvr_id). The answer is SendPacket's:
    // false when that slot is not connected. "status" and "type" are the string "0" for
    // "cameras", "serverInfo" read ("info" and the policy pages) and "users", the number
    // 0 for every other request. A request never waits for its reply.
    //
    // Texts given as QString go on the wire through the code page, exactly as given:
    // a name the server must read as UTF-8 is passed as server text (a byte text, e.g.
    // srvr_user of the row, or a name through ToUtf8Text). Packed contents
    // (PackContent) are QByteArray.
    //
    // The user commands without a name argument name the user of the current row of
    // CDSUsersInfo ("on" = ToUtf8Text(username)); the caller positions that row.

    // "cameras": the server's camera list (reply "cameras#1").
    bool SendListOfCamsMsg(const QString& ip);
    // "serverInfo" read: act "info", "complexity", "banLimits", "timeLimits",
    // "usersLimits", "blackList", "whiteList" or "failedLogins" (reply "serverInfo#1").
    bool SendServerInfoMsg(const QString& ip, const QString& act);
    // "users": the server's users list (reply "users#1").
    bool SendUsersInfoMsg(const QString& ip);
    // "userInfo" with the actions "suspend", "activate", "createPin", "accessList".
    bool SendUserSuspendMsg(const QString& ip);
    bool SendUserActivateMsg(const QString& ip);
    bool SendUserPinMsg(const QString& ip);
    bool SendUserCamerasMsg(const QString& ip);
    // "userInfo" "setAccessList": the user's rights on the server's cameras
    // (MakeUserCamContent).
    bool SendUserSetCamList(const QString& ip);
    // "userInfo" "setPassword" for user (sent as "on" exactly as given), content the
    // packed {"from": olPass, "to": nwPass}.
    bool SendUserPassChangeMsg(const QString& ip, const QString& user, const QString& olPass,
                               const QString& nwPass);
    // "userDelete" and "disconnect" for the current user row.
    bool SendUserDeleteMsg(const QString& ip);
    bool SendUserDiscnctMsg(const QString& ip);
    // "userAdd" with the packed user content; "userModify" with it and "on" = onus.
    bool SendUserAddMsg(const QString& ip, const QByteArray& contStr);
    bool SendUserEditMsg(const QString& ip, const QByteArray& contStr, const QString& onus);
    // "report": action is the report name, contnt the filter text (packed here).
    bool SendGetReportMsg(const QString& ip, const QString& action, const QString& contnt);
    // "serverInfo" with a set action ("setComplexity", ..., "unblockList", "update")
    // and its packed content; "address" = ip.
    bool SendPrivacySetCommand(const QString& ip, const QString& act, const QByteArray& cont);
    // "cameraInfo" (act "update": a camera's display name) for camera cam (shortName).
    bool SendCameraSetCommand(const QString& ip, const QString& act, const QString& cam, const QByteArray& cont);
    // "signout": ends this client's session on the server.
    bool SendTerminateSessionMsg(const QString& ip);
    // The camera editor's requests: "cameraAdd" (packed camera object), "cameraModify"
    // (the object and "on" = the camera's shortName), "cameraDelete" ("on" = shortName
    // of the current row of CDSCamsInfo).
    bool SendCamAddMsg(const QString& ip, const QByteArray& contStr);
    bool SendCamEditMsg(const QString& ip, const QByteArray& contStr, const QString& onus);
    bool SendCamDeleteMsg(const QString& ip);

    // The packed access list of the server's cameras:
    // { "access": {"<shortName>": {"clips":u_clip,"ptz":u_move,"view":u_view},...} }
    // CDSCamsInfo is left without a filter.
    QByteArray MakeUserCamContent(const QString& ip);

    // Role checks (no packet). Root: the server has a row and its srvr_user is exactly
    // "root". Admin: the server has a row, CDSUsersInfo has the operator's own row on
    // it (its username is srvr_user read as UTF-8), and that row's p_admn is true.
    bool CheckUserIsRoot(const QString& ip);
    bool CheckUserIsAdmin(const QString& ip);

    // ---- The servers' HTTP port (session/http) ----------------------------------------
    // One pan-tilt-zoom step of camera cam of server srv (ServerHttp::SendCamPtzCommand):
    // cmd 0 left, 1 right, 2 up, 3 down, 4 centre, 5 zoom in, 6 zoom out. Waits for
    // the answer (at most the HTTP time-out); false when it failed.
    bool SendCamPtzCommand(const QString& srv, const QString& cam, int cmd);
    // The HTTP calls of this session (made on first use).
    ServerHttp& Http();

    // Object-wide fields.
    int ReportGetStatus = 0;
    int logcount = 10000;
    bool m_logFailureShown = false;  // the last flush failed and the operator was told
    bool flgShowSrvInfo = false;
    QStringList MemoMain;       // lines of the last packet sent or message received
    QStringList MemoLog;        // traffic since the last flush, secrets masked
    QStringList ListBoxStates;  // address + "  »  " + state name, one per change
    QTimer* TimerLog = nullptr;

    // Loads a packet's or message's text into MemoMain (cut at its first NUL and at
    // Limits::logMessageBytes, split into lines at CR and LF) and logs it (MemoMainChange).
    void LoadMemoMain(const QString& text);

signals:
    // After the handler has seen a message.
    void replyReceived(int slot, const QString& key, const QString& text);
    // After the Closed actions of a connection.
    void connectionClosed(int slot, const QString& address);

private:
    // shownText: the text as kept; cutNote: what follows a text that was cut.
    void MemoMainChange(const QString& shownText, const QString& cutNote);
    // LoadMemoMain for bytes through the code page (a message received), and for the
    // part of a text of size characters that the log keeps.
    void LoadMemoMainBytes(const QByteArray& bytes);
    void LoadKeptText(const QString& kept, qsizetype size);
    // MemoLog holds more than Limits::logBufferBytes: written now, or cut to the bound.
    void boundTrafficLog();
    // The traffic log's file: false when it could not be written (*failure says why).
    bool flushTrafficLog(QString* failure);
    void SockMainSessionConnected(int id, int errCode);
    void SockMainChangeState(int id, QAbstractSocket::SocketState newState);
    // What a state change does (code as the state list numbers it; 8: Closed).
    void applyStateChange(int id, int code);
    void SockMainDataAvailable(int id);
    void SockMainSessionClosed(int id);
    // The hello of slot id has not come in time: the connection ends.
    void HelloTimedOut(int id);
    void SockMainSocketError(int id, QAbstractSocket::SocketError error);
    // Takes the socket's error as the reason the connection ends, unless it has one.
    void noteSocketError(int id);
    // Toast 12200: the address, then the reason (when there is one) on its own line.
    void ShowEndOfConnection(const QString& address, const QString& reason);

    // Takes the slot's messages while this turn lasts, reading the socket as needed;
    // an end that waits for them follows the last.
    void takeMessages(int id);
    // Messages received, or held by the socket, that are not yet handled.
    bool hasMessagesLeft(int id) const;
    void beginTurn();
    bool turnSpent() const;
    void fallBehind(int id);
    void resumeBehind();
    void handleMessage(int id, const QByteArray& frame);
    void dispatch(int id, const QString& key, const QString& text);
    // Ends the connection of slot id at once: the diagnostic goes to the state list,
    // the reason to the end-of-connection toast.
    void abortSlot(int id, const QString& diagnostic, EndReason reason);
    // The server's end that waits for the slot's messages (endWaits) comes at once;
    // the messages not yet handled go.
    void endWaitingNow(int id);
    void freeSlotObjects(int id);
    // Frames and sends bytes already in the code page (the text is what is logged) on
    // the socket of slot id (0: a socket of no slot).
    bool SendPacketBytes(int id, const QByteArray& wire, const QString& text, QSslSocket* sSock);
    // The keep-alive of slot id, built from its server's row when it is not ready.
    const SessionSlot::KeepAlive& keepAliveOf(int id);
    // A request's bytes on the wire: its text through the code page, then two NUL bytes.
    static QByteArray wireOf(const QString& text);
    // Follows the changes of CDSServerInfo that the slots' keep-alives depend on.
    void watchServerRows();
    void serverRowChanged();
    void setTimerEnabled(int id, bool on);
    int lowestFreeSlot() const;

    // CDSServerInfo access.
    int takeServerRow(const QString& ip);  // deletes the row; its slot or 0
    void appendServerRow(const QString& ip, int id);
    bool isSlotInRows(int id) const;

    // The client certificate, key and server CA as last read: every slot opened with
    // the same files (unchanged since) and pass phrase shares them, so a key is
    // decrypted once rather than once per connection.
    struct Credentials {
        QString stamp;         // paths, sizes and times of the three files
        QByteArray passHash;   // SHA-256 of the pass phrase
        QSslConfiguration configuration;
        QString problem;
    };
    const Credentials& credentials(const QString& clCert, const QString& clKey, const QString& clPass,
                                   const QString& caFile);

    Credentials m_credentials;
    std::array<SessionSlot, kMaxSlots + 1> m_slots;  // index 0 unused
    SessionSlot m_none;
    SessionCallbacks* m_callbacks = nullptr;
    SessionCallbacks m_noCallbacks;
    ReplyHandler* m_handler = nullptr;
    UnpackedContents* m_contents = nullptr;  // those of the message being handled
    QPointer<ClientDataSet> m_watchedRows;    // CDSServerInfo, once watched
    QMetaObject::Connection m_rowsChanged, m_rowChanged;
    struct RowFields {  // indexes in CDSServerInfo; -1 until looked up
        int ip = -1, id = -1, session = -1, user = -1;
    } m_rowFields;
    std::shared_ptr<ServerHttp> m_http;
    ReplyLog m_replyLog;
    // The turns of received messages.
    QElapsedTimer m_turn;
    bool m_inTurn = false;
    int m_turnMessages = 0;
    std::deque<int> m_behind;  // slots waiting, in the order they fell behind
    bool m_resumePosted = false;
    qsizetype m_logBytes = 0;  // what MemoLog's lines take in the file (CR LF included)
};

}  // namespace vsc::session
