#pragma once
// The simulated server's request handlers, keyed by the request's "cmd" + "#" +
// "type" ("authenticate#0", "status#0", ...). A handler answers through the
// connection (SimConnection::reply). Before a handler runs, the table applies the
// server's faults (ignore, delay, statusFor) and, for handlers that need a login,
// checks the request's "session" and "username" (status 51 when they do not match).
// A key without a handler is answered with status 10. The faults' statusFor answers
// a request with any error status: by its key ("users#0") or by key and action
// ("userInfo#0/suspend").
//
// Adding a request: handlers().add("cameras#0", handler) on the host, or a line in
// SimHandlerTable::defaults().

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

#include "session/transport/jsonwriter.h"
#include "tools/sim-server/simconfig.h"

namespace vsc::sim {

class SimConnection;

// A request as the server reads it: every text member holds the bytes of the wire,
// one character per byte (Latin-1).
struct SimRequest {
    QByteArray bytes;  // the frame without its NUL
    QJsonObject json;
    QString key;       // "cmd" + "#" + "type"

    QString cmd() const { return text(QStringLiteral("cmd")); }
    QString text(const QString& member) const;      // the byte text
    QByteArray raw(const QString& member) const;    // its bytes
    QString decoded(const QString& member) const;   // its bytes read as UTF-8
    QJsonObject object(const QString& member) const { return json.value(member).toObject(); }
};

using SimHandler = std::function<void(SimConnection&, const SimRequest&)>;

class SimHandlerTable {
public:
    // needsLogin: the request must carry the session and user of this connection's login.
    void add(const QString& key, SimHandler handler, bool needsLogin = true);
    bool contains(const QString& key) const { return m_entries.contains(key); }

    // Applies the faults and the login check, then runs the handler.
    void handle(SimConnection& connection, const SimRequest& request) const;

    // The handlers of the login ("authenticate#0") and the keep-alive ("status#0").
    static SimHandlerTable defaults();

private:
    struct Entry {
        SimHandler handler;
        bool needsLogin = true;
    };
    void run(SimConnection& connection, const SimRequest& request) const;
    QHash<QString, Entry> m_entries;
};

// The handlers of the administration requests (simadmin.cpp): camera list, server
// information and policy, users and their actions, access lists, reports, sign-out,
// and the camera commands.
void addAdministrationHandlers(SimHandlerTable& table);

// A user's record as the users list and the login content give it (username,
// displayName, password, status, enabled, home, perms, and the further members).
QJsonObject userRecord(const SimUser& user);

// Plain JSON (Unicode texts) written the server's way: texts as UTF-8 bytes.
session::JsonOut serverObject(const QJsonObject& object);
session::JsonArrayOut serverArray(const QJsonArray& array);

// An error answer: {"cmd":cmd,"type":1,"status":status,"error":text}.
session::JsonOut errorReply(const QString& cmd, int status, const QString& error);

// The login digest the server expects: Base64 of SHA-1 over nonce + ":" + the
// user name's UTF-8 bytes (Persian-normalised) + ":" + Base64 of SHA-1 of the
// password's 8-bit bytes.
QByteArray expectedDigest(const QByteArray& nonce, const QString& username, const QString& password);

}  // namespace vsc::sim
