/*
 * Dispatches the simulated server's requests and implements its login and keep-alive handlers.
 * handle drops ignored keys and defers delayed ones on a timer. run then answers with a scripted
 * statusFor error, an unknown-command error (10) or a session error (51), and otherwise calls the
 * registered handler. handleAuthenticate checks the client's digest against expectedDigest,
 * records every attempt on the VirtualServer and counts refusals into the spec's failedLogins. On
 * success it stores on the connection the session that later requests are checked against. The
 * helpers toJsonOut, toJsonArrayOut and addValue convert Qt JSON into the JsonOut writer,
 * recursing through nested arrays and objects.
 */
#include "tools/sim-server/simhandlers.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>

#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"
#include "tools/sim-server/simserver.h"

namespace vsc::sim {

using session::JsonOut;

namespace {

// Gives a member as text: numbers in their integer form, booleans as "true" or "false", and null,
// arrays, objects and absent members as an empty string.
QString jsonText(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toInteger());
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

// Plain JSON values (Unicode texts) in the server's own writer form: texts as UTF-8
// bytes, member order kept as Qt's object gives it (alphabetical).
void addValue(JsonOut& o, const QString& key, const QJsonValue& v);

JsonOut toJsonOut(const QJsonObject& object) {
    JsonOut o;
    for (auto it = object.begin(); it != object.end(); ++it) addValue(o, it.key(), it.value());
    return o;
}

session::JsonArrayOut toJsonArrayOut(const QJsonArray& array) {
    session::JsonArrayOut a;
    for (const QJsonValue& v : array) {
        switch (v.type()) {
        case QJsonValue::Bool: a.append(v.toBool()); break;
        case QJsonValue::Double:
            // A whole-number Double such as 90 is written as an integer; 2.5 fails the comparison
            // and is written as a double.
            if (v.toDouble() == static_cast<double>(v.toInteger())) a.append(v.toInteger());
            else a.append(v.toDouble());
            break;
        case QJsonValue::String: a.appendBytes(v.toString().toUtf8()); break;
        case QJsonValue::Array: a.append(toJsonArrayOut(v.toArray())); break;
        case QJsonValue::Object: a.append(toJsonOut(v.toObject())); break;
        default: break;
        }
    }
    return a;
}

// Uses the same type dispatch as toJsonArrayOut, but a null or undefined member is written as null
// rather than dropped.
void addValue(JsonOut& o, const QString& key, const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Bool: o.add(key, v.toBool()); break;
    case QJsonValue::Double:
        if (v.toDouble() == static_cast<double>(v.toInteger())) o.add(key, v.toInteger());
        else o.add(key, v.toDouble());
        break;
    case QJsonValue::String: o.addBytes(key, v.toString().toUtf8()); break;
    case QJsonValue::Array: o.add(key, toJsonArrayOut(v.toArray())); break;
    case QJsonValue::Object: o.add(key, toJsonOut(v.toObject())); break;
    default: o.addNull(key); break;
    }
}

// A refused login counts against its address, host, adapter and user name.
void countFailedLogin(SimServerSpec& spec, const VirtualServer::LoginRecord& r) {
    const std::pair<const char*, QString> parts[] = {
        {"addresses", r.address}, {"hostnames", r.hostname}, {"macs", r.mac}, {"users", r.username}};
    for (const auto& [list, name] : parts) {
        if (name.isEmpty()) continue;
        // The nested object is copied out, changed and inserted back, since a QJsonObject member
        // is not edited in place; a missing list starts as an empty object.
        QJsonObject counts = spec.failedLogins.value(QLatin1String(list)).toObject();
        counts.insert(name, counts.value(name).toInt() + 1);
        spec.failedLogins.insert(QLatin1String(list), counts);
    }
}

// Each byte comes from the system generator, and hex doubles the length: randomHex(16) gives a
// 32-character session.
QByteArray randomHex(int bytes) {
    QByteArray b(bytes, '\0');
    for (char& c : b) c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return b.toHex();
}


// Looks the user up, decides whether to accept, records the attempt either way, then answers with
// an error or with the session and the user's record.
void handleAuthenticate(SimConnection& c, const SimRequest& r) {
    const SimServerSpec& spec = c.server().spec();
    const QByteArray username = r.raw(QStringLiteral("username"));
    const QString name = QString::fromUtf8(username);
    int index = -1;
    // Names are compared after Persian normalisation, and the loop does not stop at a match, so
    // with duplicate names the last matching user is the one checked.
    for (int i = 0; i < spec.users.size(); ++i)
        if (NormalizePersian(spec.users[i].username) == NormalizePersian(name)) index = i;
    // Acceptance needs a found user, a status of exactly "active", and a "session" equal to the
    // digest built from this connection's nonce and the configured name and password.
    const bool ok = index >= 0 && spec.users[index].status == QLatin1String("active") &&
                    r.raw(QStringLiteral("session")) ==
                        expectedDigest(c.nonce(), spec.users[index].username, spec.users[index].password);
    // Without a socket the address is empty, and countFailedLogin then skips it.
    const QString from = c.socket() ? c.socket()->peerAddress().toString() : QString();
    const QString time = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    VirtualServer::LoginRecord attempt{time,
                                      name,
                                      from,
                                      r.decoded(QStringLiteral("hostname")),
                                      r.text(QStringLiteral("mac")),
                                      r.decoded(QStringLiteral("clientVersion")),
                                      ok};
    c.server().recordLogin(attempt);
    if (!ok) {
        // spec is a const reference, so the failed-login count goes through a second, mutable
        // spec() call.
        countFailedLogin(c.server().spec(), attempt);
        // The same answer for an unknown user and a wrong password.
        JsonOut e = errorReply(QStringLiteral("authenticate"), 50, QStringLiteral("authentication failed"));
        e.add(QStringLiteral("attachment"), toJsonOut(spec.attachment));
        c.reply(e);
        return;
    }
    const SimUser& u = spec.users[index];
    const QByteArray session = randomHex(16);
    // From here on, requests to handlers that need a login must carry this session and these exact
    // raw username bytes. A differently spelled name fails run's check with 51.
    c.setLogin(index, username, session);
    c.setClientInfo(QJsonObject{{"from", from},
                                {"hostname", attempt.hostname},
                                {"mac", attempt.mac},
                                {"time", time},
                                {"version", attempt.client}});
    // The record is written as compact JSON and passed through PackContent before it goes out as
    // "content".
    const QByteArray record = QJsonDocument(userRecord(u)).toJson(QJsonDocument::Compact);
    JsonOut password;
    password.add(QStringLiteral("creation"), u.creation)
        .add(QStringLiteral("expires"), u.expires)
        .add(QStringLiteral("type"), u.passwordType);
    JsonOut o;
    o.add(QStringLiteral("cmd"), "authenticate")
        .add(QStringLiteral("type"), 1)
        .add(QStringLiteral("status"), 0)
        .add(QStringLiteral("address"), c.server().reportedAddress())
        .addBytes(QStringLiteral("username"), username)
        .addBytes(QStringLiteral("displayName"), u.displayName.toUtf8())
        .addBytes(QStringLiteral("session"), session)
        .addBytes(QStringLiteral("content"), PackContent(record))
        .add(QStringLiteral("password"), password)
        .add(QStringLiteral("complexity"), toJsonOut(spec.complexity))
        .add(QStringLiteral("attachment"), toJsonOut(spec.attachment));
    if (spec.faults.afterLogin.isEmpty()) {
        c.reply(o);
        return;
    }
    // The login answer and the scripted frames leave in one write.
    QByteArray bytes = codepage::fromUnicode(o.toJson());
    bytes.append('\0');
    c.run(spec.faults.afterLogin, bytes);
}

void handleStatus(SimConnection& c, const SimRequest&) {
    const SimServerSpec& spec = c.server().spec();
    JsonOut o;
    o.add(QStringLiteral("cmd"), "status")
        .add(QStringLiteral("type"), 1)
        .add(QStringLiteral("status"), 0)
        .add(QStringLiteral("address"), c.server().reportedAddress())
        .add(QStringLiteral("cpuinfo"), toJsonOut(spec.cpuinfo))
        .add(QStringLiteral("meminfo"), toJsonOut(spec.meminfo));
    c.reply(o);
}

}  // namespace

// Permissions start from fixed defaults (clips and ptz on, the rest off), and each member of the
// user's perms overrides one. Extra members are inserted last, so an extra "status" or "perms"
// replaces the computed value.
QJsonObject userRecord(const SimUser& u) {
    QJsonObject perms{{"admin", false}, {"clips", true}, {"lanOnly", false},
                      {"ptz", true},    {"push", false}, {"rAudio", false}};
    for (auto it = u.perms.begin(); it != u.perms.end(); ++it) perms.insert(it.key(), it.value());
    QJsonObject r{{"username", u.username},
                  {"displayName", u.displayName},
                  {"password", u.password},
                  {"status", u.status},
                  {"enabled", u.status == QLatin1String("active")},
                  {"home", QString()},
                  {"perms", perms}};
    for (auto it = u.extra.begin(); it != u.extra.end(); ++it) r.insert(it.key(), it.value());
    return r;
}

session::JsonOut serverObject(const QJsonObject& object) { return toJsonOut(object); }
session::JsonArrayOut serverArray(const QJsonArray& array) { return toJsonArrayOut(array); }

// text keeps the wire bytes one per character, raw turns them back into bytes, and decoded reads
// those bytes as UTF-8. A Persian letter sent as UTF-8 appears in text as two Latin-1 characters,
// and decoded restores it.
QString SimRequest::text(const QString& member) const { return jsonText(json.value(member)); }

QByteArray SimRequest::raw(const QString& member) const { return text(member).toLatin1(); }

QString SimRequest::decoded(const QString& member) const { return QString::fromUtf8(raw(member)); }

JsonOut errorReply(const QString& cmd, int status, const QString& error) {
    JsonOut o;
    o.add(QStringLiteral("cmd"), cmd)
        .add(QStringLiteral("type"), 1)
        .add(QStringLiteral("status"), status)
        .add(QStringLiteral("error"), error);
    return o;
}

// The user name is normalised here as well, so spellings that NormalizePersian maps together give
// the same digest. The password is encoded through codepage::fromUnicode, not UTF-8.
QByteArray expectedDigest(const QByteArray& nonce, const QString& username, const QString& password) {
    const QByteArray passDigest =
        QCryptographicHash::hash(codepage::fromUnicode(password), QCryptographicHash::Sha1).toBase64();
    const QByteArray input = nonce + ':' + NormalizePersian(username).toUtf8() + ':' + passDigest;
    return QCryptographicHash::hash(input, QCryptographicHash::Sha1).toBase64();
}

void SimHandlerTable::add(const QString& key, SimHandler handler, bool needsLogin) {
    m_entries.insert(key, Entry{std::move(handler), needsLogin});
}

// Faults are read from the connection's server on every call, so a change to the spec takes effect
// on the next request.
void SimHandlerTable::handle(SimConnection& connection, const SimRequest& request) const {
    const SimFaults& faults = connection.server().spec().faults;
    if (faults.ignore.contains(request.key)) return;
    const int delay = faults.delayMs.value(request.key, 0);
    if (delay > 0) {
        // The request is captured by value and the connection through a QPointer, so a connection
        // destroyed during the delay is skipped. The connection is also the timer's context
        // object.
        QPointer<SimConnection> guard(&connection);
        QTimer::singleShot(delay, &connection, [this, guard, request] {
            if (guard) run(*guard, request);
        });
        return;
    }
    run(connection, request);
}

void SimHandlerTable::run(SimConnection& connection, const SimRequest& request) const {
    const SimFaults& faults = connection.server().spec().faults;
    // statusFor is tried first with the action appended, such as "userInfo#0/suspend", then with
    // the plain key. A request without "action" builds "userInfo#0/", which then matches only a
    // key written that way.
    const QString withAction = request.key + QLatin1Char('/') + request.text(QStringLiteral("action"));
    const QString faultKey = faults.statusFor.contains(withAction) ? withAction : request.key;
    // A scripted status answers before the unknown-key and login checks, so it also applies to
    // unregistered keys and to requests without a valid session.
    if (faults.statusFor.contains(faultKey)) {
        JsonOut e = errorReply(request.cmd(), faults.statusFor.value(faultKey),
                               faults.errorFor.value(faultKey, QStringLiteral("simulated error")));
        // A scripted authenticate error carries the attachment object, as a real refusal does.
        if (request.cmd() == QLatin1String("authenticate"))
            e.add(QStringLiteral("attachment"), toJsonOut(connection.server().spec().attachment));
        connection.reply(e);
        return;
    }
    const auto it = m_entries.constFind(request.key);
    if (it == m_entries.constEnd()) {
        connection.reply(errorReply(request.cmd(), 10, QStringLiteral("unknown command ") + request.key));
        return;
    }
    // A handler that needs a login runs only after an accepted login on this connection, with
    // matching session and username bytes; otherwise the answer is status 51.
    if (it->needsLogin && (!connection.loggedIn() || request.raw(QStringLiteral("session")) != connection.session() ||
                           request.raw(QStringLiteral("username")) != connection.username())) {
        connection.reply(errorReply(request.cmd(), 51, QStringLiteral("session not valid")));
        return;
    }
    it->handler(connection, request);
}

// authenticate#0 is registered without a login requirement; status#0 takes the default and needs
// one.
SimHandlerTable SimHandlerTable::defaults() {
    SimHandlerTable t;
    t.add(QStringLiteral("authenticate#0"), handleAuthenticate, false);
    t.add(QStringLiteral("status#0"), handleStatus);
    addAdministrationHandlers(t);
    return t;
}

}  // namespace vsc::sim
