#pragma once
// The simulated video server: one host runs any number of virtual servers, each a
// TLS listener on a loopback address that requires and verifies the client's
// certificate and speaks the NUL-framed JSON control protocol.
//
// Every frame a server receives is recorded with its exact bytes (its NUL included)
// in frames(), announced by frameReceived() and, when the configuration names a file,
// written there as one JSON line.
//
// Requests are answered through a handler table keyed by "cmd" + "#" + "type" of the
// request (simhandlers.h); a test or a later feature adds its own handlers there.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QString>

#include <functional>
#include <memory>

#include "session/transport/framesplitter.h"
#include "session/transport/jsonwriter.h"
#include "tools/sim-server/simconfig.h"
#include "tools/sim-server/simhandlers.h"
#include "tools/simhttp/simhttpserver.h"

namespace vsc::sim {

class SimServerHost;
class VirtualServer;

struct ReceivedFrame {
    int server = 0;      // index of the virtual server
    int connection = 0;  // number of the connection, counted over the host from 1
    QByteArray bytes;    // exactly as received, its NUL included
};

// One accepted client connection.
class SimConnection : public QObject {
    Q_OBJECT
public:
    SimConnection(VirtualServer* server, QSslSocket* socket, int number);

    VirtualServer& server() const { return *m_server; }
    int number() const { return m_number; }
    QSslSocket* socket() const { return m_socket; }

    // The hello's nonce, and the login state. The login names a user of the server's
    // spec; a user deleted since ends the login.
    QByteArray nonce() const { return m_nonce; }
    bool loggedIn() const { return user() != nullptr; }
    const SimUser* user() const;
    SimUser* user();
    QByteArray session() const { return m_session; }
    QByteArray username() const { return m_username; }  // as the client sent it (UTF-8)
    void setLogin(int userIndex, const QByteArray& username, const QByteArray& session);
    void logout();
    // What the login request told of the client: "hostname", "mac", "clientVersion",
    // "from" (its address) and "time" (of the login).
    QJsonObject clientInfo() const { return m_clientInfo; }
    void setClientInfo(const QJsonObject& info) { m_clientInfo = info; }

    // Writes the reply's text through the code page, then one NUL.
    void reply(const session::JsonOut& message);
    void sendText(const QByteArray& text);  // bytes + NUL
    void sendRaw(const QByteArray& bytes);  // as they are
    // Writes the actions' bytes after prefix in one write; a Close action closes the
    // connection once they are written.
    void run(const QList<SimAction>& actions, const QByteArray& prefix = {});
    void close();

    void sendHello();

signals:
    void closed(SimConnection* connection);

private:
    void onReadyRead();
    void handleFrame(const QByteArray& frame);
    void sendHelloPieces(const QByteArray& hello, QList<int> pieces);

    VirtualServer* m_server;
    QPointer<QSslSocket> m_socket;
    int m_number;
    session::FrameSplitter m_input;
    QByteArray m_nonce;
    QByteArray m_session;
    QByteArray m_username;
    QString m_user;  // the user's name in the configuration; empty: not logged in
    QJsonObject m_clientInfo;
    bool m_closing = false;  // closes once everything is written
};

class VirtualServer : public QObject {
    Q_OBJECT
public:
    VirtualServer(SimServerHost* host, int index, const SimServerSpec& spec);

    bool listen(const QString& pemDir, QString* error);
    int index() const { return m_index; }
    QString address() const { return m_spec.address; }
    quint16 port() const { return m_server.serverPort(); }
    // The address replies report.
    QString reportedAddress() const;
    // The server's HTTP port (null when the configuration switches it off); its cameras are
    // the configured ones, its stream credentials those of the first configured user.
    SimHttpServer* http() const { return m_http.get(); }
    quint16 httpPort() const { return m_http ? m_http->port() : 0; }

    SimServerSpec& spec() { return m_spec; }
    const SimServerSpec& spec() const { return m_spec; }
    SimServerHost& host() const { return *m_host; }
    QList<SimConnection*> connections() const;
    // The connections logged in as the user (names compared Persian-normalised).
    QList<SimConnection*> connectionsOf(const QString& username) const;

    // Answers every request of that key ("cmd#type" or "cmd#type/action") with this
    // error status (and "error" text); status 0 takes the fault back.
    void failWith(const QString& key, int status, const QString& error = QString());

    // The users and cameras as they stand now (changed by the administration requests).
    SimUser* findUser(const QString& username);
    int findCamera(const QString& shortName) const;  // index in spec().cameras, or -1
    // Tells the HTTP port the cameras' names after a change of the list.
    void camerasChanged();

    // Every login attempt, oldest first: the lines of the "loginHistory" report.
    struct LoginRecord {
        QString time;  // UTC, "YYYYMMDD-HHNNSS"
        QString username, address, hostname, mac, client;
        bool accepted = false;
    };
    const QList<LoginRecord>& logins() const { return m_logins; }
    void recordLogin(const LoginRecord& record) { m_logins.append(record); }

    // Closes every connection and stops listening (a dead server).
    void stop();

signals:
    void connectionAccepted(SimConnection* connection);

private:
    void onPending();

    SimServerHost* m_host;
    int m_index;
    SimServerSpec m_spec;
    QSslServer m_server;
    std::unique_ptr<SimHttpServer> m_http;
    QList<QPointer<SimConnection>> m_connections;
    QList<LoginRecord> m_logins;
};

class SimServerHost : public QObject {
    Q_OBJECT
public:
    explicit SimServerHost(QObject* parent = nullptr);
    ~SimServerHost() override;

    // Starts every server of the configuration; false with a reason when one cannot
    // listen (nothing stays open then).
    bool start(const SimConfig& config, QString* error);
    void stop();

    QList<VirtualServer*> servers() const;
    VirtualServer* server(int index) const;
    VirtualServer* serverAt(const QString& address) const;

    // The request handlers, shared by every server (defaults: simhandlers.h).
    SimHandlerTable& handlers() { return m_handlers; }

    const QList<ReceivedFrame>& frames() const { return m_frames; }
    QList<QByteArray> framesOf(int server) const;
    void clearFrames() { m_frames.clear(); }
    // Whether frames() keeps what was received (on by default; a long run turns it off).
    void setKeepFrames(bool keep) { m_keepFrames = keep; }

    // {"servers":[{"index":0,"address":"127.0.0.1","port":40001,"httpPort":40002},...]}
    QByteArray portsJson() const;

    // Called by the connections.
    void recordFrame(int server, int connection, const QByteArray& bytes);
    int nextConnectionNumber() { return ++m_connectionCount; }

signals:
    void frameReceived(const vsc::sim::ReceivedFrame& frame);

private:
    QList<VirtualServer*> m_servers;
    SimHandlerTable m_handlers;
    QList<ReceivedFrame> m_frames;
    std::unique_ptr<QFile> m_frameLog;
    int m_connectionCount = 0;
    bool m_keepFrames = true;
};

}  // namespace vsc::sim
