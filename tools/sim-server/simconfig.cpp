/*
 * Turns a JSON configuration into a SimConfig. fromFile reads the bytes and passes them to
 * fromJson, which parses the root and builds one SimServerSpec per entry of "servers" through the
 * helpers readUsers, readUser, readFaults and readAction. Root-level "users", "cameras" and
 * "reports" are shared fallbacks; a server entry that has its own key replaces them whole. Policy
 * and information objects fall back to the default functions at the top of the file. Each failed
 * check returns false through fail with a reason, and *out is assigned only after every server has
 * been read.
 */
#include "tools/sim-server/simconfig.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace vsc::sim {

// Used whole when a server entry has no "complexity"; fromJson does not merge a partial object
// from the configuration with these values.
QJsonObject defaultComplexity() {
    return QJsonObject{{"enabled", true},      {"allowNonLatin", false}, {"checkSuffix", false},
                       {"useAlphabet", true},  {"useBothCases", false},  {"useNumeral", true},
                       {"useSigns", false},    {"defaultExpireDays", 90}, {"minLength", 6},
                       {"pinLength", 6}};
}

QJsonObject defaultAttachment() {
    return QJsonObject{{"address", 3}, {"hostname", 3}, {"mac", 3}, {"user", 3}};
}

// Fallback cpuinfo and meminfo objects, sent as they are in the status answer.
QJsonObject defaultCpuInfo() { return QJsonObject{{"cores", 8}, {"load", 12}}; }

QJsonObject defaultMemInfo() { return QJsonObject{{"total", 16384}, {"free", 9216}}; }

QJsonObject defaultBanLimits() { return QJsonObject{{"address", 10}, {"hostname", 10}, {"mac", 10}, {"user", 4}}; }

QJsonObject defaultTimeLimits() {
    return QJsonObject{{"address", 1440}, {"hostname", 1440}, {"mac", 1440}, {"user", 1440}};
}

QJsonObject defaultUsersLimits() {
    // A limit of 0 minutes comes out disabled: limit(240) gives {"enabled":true,"value":240} and
    // limit(0) gives {"enabled":false,"value":0}. All four values below are non-zero, so all four
    // start enabled.
    auto limit = [](int minutes) { return QJsonObject{{"enabled", minutes != 0}, {"value", minutes}}; };
    return QJsonObject{{"current", QJsonObject{{"cookie", limit(2880)},
                                               {"expiration", limit(86400)},
                                               {"idleTime", limit(240)},
                                               {"signIns", limit(10080)}}}};
}

// Each member holds an array of names, unlike emptyFailedLogins, whose members are objects that
// map a name to its count.
QJsonObject emptyLists() {
    return QJsonObject{{"addresses", QJsonArray()}, {"hostnames", QJsonArray()}, {"macs", QJsonArray()},
                       {"users", QJsonArray()}};
}

QJsonObject emptyFailedLogins() {
    return QJsonObject{{"addresses", QJsonObject()}, {"hostnames", QJsonObject()}, {"macs", QJsonObject()},
                       {"users", QJsonObject()}};
}

// Whole-object fallback for a server's "info". Several flags here are the strings "true" and
// "false" rather than JSON booleans.
QJsonObject defaultServerInfo() {
    return QJsonObject{{"uptime", 86400},
                       {"status", 1},
                       {"autoIp", "false"},
                       {"ipext", "0.0.0.0"},
                       {"listDir", "true"},
                       {"secureOnly", "true"},
                       {"limitClips", "false"},
                       {"appVersion", "4.0.0"},
                       {"drives", QJsonArray{QJsonObject{{"path", "/"}, {"total", 476940}, {"free", 102400}}}}};
}

// VSC_SIM_PEM_DIR is a compile-time definition. The header names this folder as the one used when
// "pemDir" is empty.
QString defaultPemDir() { return QStringLiteral(VSC_SIM_PEM_DIR); }

namespace {

// Stores the reason only when the caller passed an error pointer, and always returns false, so
// each check can end with return fail(...).
bool fail(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

// A missing or empty "username" is the only reason a user is refused. Missing texts keep the
// SimUser defaults, "displayName" falls back to the user name, and absent "perms" or "access"
// become empty objects.
bool readUser(const QJsonObject& o, SimUser* u, QString* error) {
    u->username = o.value("username").toString();
    if (u->username.isEmpty()) return fail(error, QStringLiteral("a user without \"username\""));
    u->password = o.value("password").toString();
    u->displayName = o.value("displayName").toString(u->username);
    u->status = o.value("status").toString(u->status);
    u->perms = o.value("perms").toObject();
    u->passwordType = o.value("passwordType").toString(u->passwordType);
    u->creation = o.value("creation").toString(u->creation);
    u->expires = o.value("expires").toString(u->expires);
    u->access = o.value("access").toObject();
    // Members outside this list go into extra, which userRecord passes on. A new SimUser field
    // must be added here as well, or it will also land in extra.
    static const QStringList known = {"username", "password",     "displayName", "status", "perms",
                                      "passwordType", "creation", "expires",     "access"};
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!known.contains(it.key())) u->extra.insert(it.key(), it.value());
    return true;
}

bool readUsers(const QJsonArray& a, QList<SimUser>* out, QString* error) {
    // Clearing first lets a server's own list replace what the output held. A non-array value has
    // already become an empty array, so it yields no users rather than an error.
    out->clear();
    for (const QJsonValue& v : a) {
        SimUser u;
        if (!v.isObject()) return fail(error, QStringLiteral("config: a user that is not an object"));
        // The first bad entry stops the read; users appended before it stay in *out, but fromJson
        // then returns false.
        if (!readUser(v.toObject(), &u, error)) return false;
        out->append(u);
    }
    return true;
}

// The first key found, in this order, decides the kind: an object with both "frameOfSize" and
// "text" is a frame. "close" counts only when true, so {"close":false} falls through to the later
// checks and, with no other key, fails.
bool readAction(const QJsonObject& o, SimAction* a, QString* error) {
    if (o.contains("frameOfSize")) {
        a->kind = SimAction::Kind::FrameOfSize;
        a->size = o.value("frameOfSize").toInteger();
        if (a->size < 32) return fail(error, QStringLiteral("\"frameOfSize\" must be at least 32"));
    } else if (o.contains("text")) {
        a->kind = SimAction::Kind::Text;
        a->bytes = o.value("text").toString().toUtf8();
    } else if (o.contains("bytes")) {
        a->kind = SimAction::Kind::Bytes;
        // The text is read as hexadecimal: "0a00ff" gives the three bytes 0x0a, 0x00 and 0xff. The
        // header says Bytes actions are sent as they are, with no NUL added.
        a->bytes = QByteArray::fromHex(o.value("bytes").toString().toLatin1());
    } else if (o.value("close").toBool()) {
        a->kind = SimAction::Kind::Close;
    } else if (o.contains("flood")) {
        a->kind = SimAction::Kind::Flood;
        a->bytes = o.value("flood").toString().toUtf8();
        // Missing perWrite and everyMs read as 0; the header gives everyMs 0 as one write for all
        // copies. Only count is checked.
        a->count = o.value("count").toInt();
        a->perWrite = o.value("perWrite").toInt();
        a->everyMs = o.value("everyMs").toInt();
        if (a->count < 1) return fail(error, QStringLiteral("\"flood\" needs a \"count\" of at least 1"));
    } else {
        return fail(error,
                    QStringLiteral("an action needs \"frameOfSize\", \"text\", \"bytes\", \"flood\" or \"close\""));
    }
    return true;
}

// Every member is optional: absent booleans read false, absent maps and lists stay empty, and
// helloPieceDelayMs keeps its 100 ms default. A non-number inside the status or delay maps reads
// as 0.
bool readFaults(const QJsonObject& o, SimFaults* f, QString* error) {
    f->silent = o.value("silent").toBool();
    for (const QJsonValue& v : o.value("helloPieces").toArray()) f->helloPieces.append(v.toInt());
    f->helloPieceDelayMs = o.value("helloPieceDelayMs").toInt(f->helloPieceDelayMs);
    f->helloWithoutNul = o.value("helloWithoutNul").toBool();
    f->helloText = o.value("helloText").toString().toUtf8();
    const QJsonObject status = o.value("statusFor").toObject();
    for (auto it = status.begin(); it != status.end(); ++it) f->statusFor.insert(it.key(), it.value().toInt());
    const QJsonObject errors = o.value("errorFor").toObject();
    for (auto it = errors.begin(); it != errors.end(); ++it) f->errorFor.insert(it.key(), it.value().toString());
    for (const QJsonValue& v : o.value("ignore").toArray()) f->ignore.append(v.toString());
    const QJsonObject delays = o.value("delayMs").toObject();
    for (auto it = delays.begin(); it != delays.end(); ++it) f->delayMs.insert(it.key(), it.value().toInt());
    // Each "afterLogin" entry goes through readAction. An entry that is not an object becomes an
    // empty object and fails with the "an action needs" reason.
    for (const QJsonValue& v : o.value("afterLogin").toArray()) {
        SimAction a;
        if (!readAction(v.toObject(), &a, error)) return false;
        f->afterLogin.append(a);
    }
    f->address = o.value("address").toString();
    return true;
}

}  // namespace

// Parses the text and reads the shared root members. It then turns each "servers" entry into one
// or more SimServerSpec values in a local config, which is copied to *out only at the end.
bool SimConfig::fromJson(const QByteArray& json, SimConfig* out, QString* error) {
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError) return fail(error, QStringLiteral("config: ") + pe.errorString());
    if (!doc.isObject()) return fail(error, QStringLiteral("config: not a JSON object"));
    const QJsonObject root = doc.object();
    SimConfig cfg;
    // Absent members leave these empty; the header gives empty as the build's pem folder and no
    // frame log.
    cfg.pemDir = root.value("pemDir").toString();
    cfg.frameLog = root.value("frameLog").toString();
    // Root users, cameras and reports are read once and serve as the fallback for each server that
    // lacks its own.
    QList<SimUser> users;
    if (!readUsers(root.value("users").toArray(), &users, error)) return false;
    const QJsonArray cameras = root.value("cameras").toArray();
    const QJsonObject rootReports = root.value("reports").toObject();
    const QJsonArray servers = root.value("servers").toArray();
    // A configuration with no "servers" member, or with an empty array, is refused.
    if (servers.isEmpty()) return fail(error, QStringLiteral("config: no \"servers\""));
    for (const QJsonValue& v : servers) {
        const QJsonObject o = v.toObject();
        SimServerSpec s;
        s.address = o.value("address").toString(s.address);
        const QHostAddress first(s.address);
        if (first.protocol() != QAbstractSocket::IPv4Protocol || !first.isLoopback())
            return fail(error, QStringLiteral("config: \"%1\" is not a loopback IPv4 address").arg(s.address));
        // An absent or non-numeric port reads as 0, which the spec treats as chosen by the system.
        // The range check catches a value such as 70000 before the narrowing cast.
        const int port = o.value("port").toInt(0);
        if (port < 0 || port > 65535) return fail(error, QStringLiteral("config: bad port %1").arg(port));
        s.port = static_cast<quint16>(port);
        s.name = o.value("name").toString(s.name);
        s.hostname = o.value("hostname").toString(s.hostname);
        s.version = o.value("version").toString(s.version);
        s.timezone = o.value("timezone").toInt(s.timezone);
        s.clockSkewSeconds = o.value("clockSkewSeconds").toInteger(0);
        s.certificate = o.value("certificate").toString(s.certificate);
        const QJsonObject http = o.value("http").toObject();
        // HTTP is on unless the server's "http" object has "enabled": false. Its port follows the
        // same rule that 0 means chosen by the system, with the same range check.
        s.httpEnabled = http.value("enabled").toBool(true);
        const int httpPort = http.value("port").toInt(0);
        if (httpPort < 0 || httpPort > 65535) return fail(error, QStringLiteral("config: bad HTTP port %1").arg(httpPort));
        s.httpPort = static_cast<quint16>(httpPort);
        // A server's own "users" replaces the root list entirely, even when empty, so "users": []
        // gives that server no accounts.
        if (o.contains("users")) {
            if (!readUsers(o.value("users").toArray(), &s.users, error)) return false;
        } else {
            s.users = users;
        }
        s.cameras = o.contains("cameras") ? o.value("cameras").toArray() : cameras;
        s.complexity = o.contains("complexity") ? o.value("complexity").toObject() : defaultComplexity();
        s.attachment = o.contains("attachment") ? o.value("attachment").toObject() : defaultAttachment();
        s.cpuinfo = o.contains("cpuinfo") ? o.value("cpuinfo").toObject() : defaultCpuInfo();
        s.meminfo = o.contains("meminfo") ? o.value("meminfo").toObject() : defaultMemInfo();
        // Same rule as the lines above: a present member replaces the default whole, and a present
        // non-object value becomes an empty object rather than the default.
        auto objectOr = [&o](const char* key, const QJsonObject& fallback) {
            return o.contains(key) ? o.value(key).toObject() : fallback;
        };
        s.banLimits = objectOr("banLimits", defaultBanLimits());
        s.timeLimits = objectOr("timeLimits", defaultTimeLimits());
        s.usersLimits = objectOr("usersLimits", defaultUsersLimits());
        s.blackList = objectOr("blackList", emptyLists());
        s.whiteList = objectOr("whiteList", emptyLists());
        s.failedLogins = objectOr("failedLogins", emptyFailedLogins());
        s.info = objectOr("info", defaultServerInfo());
        // Each report value is an array of lines. Non-string entries become empty lines, and a
        // non-array value gives a report with no lines.
        const QJsonObject reports = o.contains("reports") ? o.value("reports").toObject() : rootReports;
        for (auto it = reports.begin(); it != reports.end(); ++it) {
            QStringList lines;
            for (const QJsonValue& line : it.value().toArray()) lines << line.toString();
            s.reports.insert(it.key(), lines);
        }
        s.reportRows = o.value("reportRows").toInteger(0);
        // Faults are read per server only; there is no root-level fallback for them.
        if (!readFaults(o.value("faults").toObject(), &s.faults, error)) return false;
        // "count": n servers alike on n consecutive addresses.
        const int count = o.value("count").toInt(1);
        if (count < 1 || count > 254) return fail(error, QStringLiteral("config: bad count %1").arg(count));
        const quint32 base = first.toIPv4Address();
        for (int i = 0; i < count; ++i) {
            SimServerSpec copy = s;
            copy.address = QHostAddress(base + static_cast<quint32>(i)).toString();
            if (count > 1) copy.name = s.name + QStringLiteral(" %1").arg(i + 1);
            cfg.servers.append(copy);
        }
    }
    *out = cfg;
    return true;
}

// Reads the whole file and defers to fromJson; an unreadable path fails with the path in the
// reason.
bool SimConfig::fromFile(const QString& path, SimConfig* out, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return fail(error, QStringLiteral("config: cannot read ") + path);
    return fromJson(f.readAll(), out, error);
}

}  // namespace vsc::sim
