// The simulated server's administration requests: the camera list, the server
// information and its security policy, users and their actions, access lists,
// reports, the sign-out and the camera commands. The server's state (users, cameras,
// policy, display name) changes as the requests say, so a test sees its own changes in
// the next list.
//
// Replies start with "cmd", "type" 1 and "status" 0; texts are written as UTF-8 bytes
// and contents packed. Requests that act on a user name the user in "on" (UTF-8 bytes
// of the name; the code page's form is accepted too). The users, user actions,
// reports and camera commands need an administrator ("perms"."admin", or "root"); the
// policy needs "root"; otherwise status 55. An unknown user is status 300, an unknown
// camera or a duplicate status 13, an unknown action 11, a content that does not
// unpack or parse 12.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <algorithm>

#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"
#include "tools/sim-server/simhandlers.h"
#include "tools/sim-server/simreports.h"
#include "tools/sim-server/simserver.h"

namespace vsc::sim {

using session::JsonOut;

namespace {

// Each handler here takes the connection and its parsed request, checks rights first, then reads
// or changes the state kept in the connection's VirtualServer spec (cameras, users, policy,
// reports), and answers with a reply built from head() or with an error built by fail(). Because
// the checks and content parsing come before any change, a refused or malformed request leaves the
// state as it was. addAdministrationHandlers at the end registers every handler in a
// SimHandlerTable under its command name. kReportNames is the set of report actions handleReport
// accepts; any other action is status 11.
const QStringList kReportNames = {"loginHistory",   "presenceHistory", "userHistory",    "localHistory",
                                  "settingHistory", "osLoginHistory",  "osRebootHistory"};

// Every successful reply and notice starts here with status 0; type defaults to 1, and the suspend
// notice passes 2.
JsonOut head(const QString& cmd, int type = 1) {
    JsonOut o;
    o.add(QStringLiteral("cmd"), cmd).add(QStringLiteral("type"), type).add(QStringLiteral("status"), 0);
    return o;
}

// The error reply carries the request's own cmd, so the client matches it to its request; handlers
// write "return fail(...)" to stop right after it.
void fail(SimConnection& c, const SimRequest& r, int status, const QString& why) {
    c.reply(errorReply(r.cmd(), status, why));
}

// Contents are compact JSON text passed through PackContent, the packing that contentObject undoes
// with UnpackContent.
QByteArray packJson(const QJsonObject& o) { return PackContent(QJsonDocument(o).toJson(QJsonDocument::Compact)); }
QByteArray packJson(const QJsonArray& a) { return PackContent(QJsonDocument(a).toJson(QJsonDocument::Compact)); }

// The request's content unpacked and parsed. codePage: its texts are 8-bit text of
// the code page (passwords, report filters); otherwise UTF-8.
bool contentObject(const SimRequest& r, QJsonObject* out, bool codePage = false) {
    // A DecompressError from UnpackContent becomes false here, so a content that does not unpack
    // yields status 12 instead of leaving the handler as an exception.
    QByteArray bytes;
    try {
        bytes = UnpackContent(r.raw(QStringLiteral("content")));
    } catch (const DecompressError&) {
        return false;
    }
    // With codePage the 8-bit bytes are turned into Unicode and back into UTF-8, because the JSON
    // parser reads only UTF-8.
    const QJsonDocument doc =
        QJsonDocument::fromJson(codePage ? codepage::toUnicode(bytes).toUtf8() : bytes);
    // A JSON array, a scalar or a parse error all give false, and *out is then left untouched.
    if (!doc.isObject()) return false;
    *out = doc.object();
    return true;
}

// Exact comparison with "root"; a connection with no user gives false.
bool isRoot(const SimConnection& c) {
    const SimUser* u = c.user();
    return u && u->username == QLatin1String("root");
}

// Root, or a user whose perms hold "admin" as true; a missing "admin" reads as false.
bool isAdmin(const SimConnection& c) {
    const SimUser* u = c.user();
    return u && (u->username == QLatin1String("root") || u->perms.value("admin").toBool());
}

// True means the status 55 reply has already been sent and the caller must return; false means go
// on, with nothing sent yet.
bool refuseUnlessAdmin(SimConnection& c, const SimRequest& r) {
    if (isAdmin(c)) return false;
    fail(c, r, 55, QStringLiteral("administrators only"));
    return true;
}

// The user "on" names: its UTF-8 bytes, or failing that its code-page text.
SimUser* userOn(SimConnection& c, const SimRequest& r) {
    // Tried first with the decoded "on" text, then with its raw bytes read in the code page; null
    // when neither names a user, which callers answer with 300.
    VirtualServer& s = c.server();
    if (SimUser* u = s.findUser(r.decoded(QStringLiteral("on")))) return u;
    return s.findUser(codepage::toUnicode(r.raw(QStringLiteral("on"))));
}

// The length is clamped to 1..20, so a pinLength of 0 gives one digit and 30 gives twenty; each
// digit comes from the system random generator.
QString randomDigits(int n) {
    QString out;
    for (int i = 0; i < qBound(1, n, 20); ++i)
        out.append(QChar(u'0' + static_cast<char16_t>(QRandomGenerator::system()->bounded(10))));
    return out;
}

// ---- Cameras -----------------------------------------------------------------------------

void handleCameras(SimConnection& c, const SimRequest&) {
    // No rights check: any connection gets the camera list exactly as stored in the spec.
    JsonOut o = head(QStringLiteral("cameras"));
    o.add(QStringLiteral("address"), c.server().reportedAddress())
        .addBytes(QStringLiteral("content"), packJson(c.server().spec().cameras));
    c.reply(o);
}

// "on" is echoed as the bytes the request sent, so the client sees its own encoding back; "action"
// is added only when given, which only cameraInfo does.
void cameraAnswer(SimConnection& c, const QString& cmd, const QByteArray& on, const QString& action = {}) {
    JsonOut o = head(cmd);
    if (!action.isEmpty()) o.add(QStringLiteral("action"), action);
    o.add(QStringLiteral("address"), c.server().reportedAddress()).addBytes(QStringLiteral("on"), on);
    c.reply(o);
}

void handleCameraAdd(SimConnection& c, const SimRequest& r) {
    if (refuseUnlessAdmin(c, r)) return;
    QJsonObject cam;
    if (!contentObject(r, &cam)) return fail(c, r, 12, QStringLiteral("content not valid"));
    VirtualServer& s = c.server();
    QString name = cam.value("shortName").toString();
    // Without a shortName the server picks one: with cam1 and cam3 present the loop tries cam1,
    // then cam2, and stops at cam2 because findCamera finds no such camera.
    if (name.isEmpty()) {
        // The server names a new camera: the first free "camN".
        for (int n = 1;; ++n) {
            name = QStringLiteral("cam%1").arg(n);
            if (s.findCamera(name) < 0) break;
        }
    } else if (s.findCamera(name) >= 0) {
        return fail(c, r, 13, QStringLiteral("camera exists"));
    }
    cam.insert("shortName", name);
    // A camera that does not say whether it is active is added as active (1).
    if (!cam.contains("active")) cam.insert("active", 1);
    s.spec().cameras.append(cam);
    s.camerasChanged();
    // The answer names the camera in UTF-8 rather than echoing "on", because the name may have
    // been chosen by the server.
    cameraAnswer(c, QStringLiteral("cameraAdd"), name.toUtf8());
}

void handleCameraModify(SimConnection& c, const SimRequest& r) {
    if (refuseUnlessAdmin(c, r)) return;
    VirtualServer& s = c.server();
    // The camera is looked up before the content is parsed, so an unknown camera is status 13 even
    // when the content is also bad.
    const int i = s.findCamera(r.decoded(QStringLiteral("on")));
    if (i < 0) return fail(c, r, 13, QStringLiteral("no such camera"));
    QJsonObject changes;
    if (!contentObject(r, &changes)) return fail(c, r, 12, QStringLiteral("content not valid"));
    QJsonObject cam = s.spec().cameras[i].toObject();
    // shortName is skipped so the camera keeps the name findCamera finds it by; every other member
    // is added or overwritten.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        if (it.key() != QLatin1String("shortName")) cam.insert(it.key(), it.value());
    // The camera is edited as a copy and written back, since a QJsonArray element is a value, not
    // a reference.
    s.spec().cameras[i] = cam;
    cameraAnswer(c, QStringLiteral("cameraModify"), r.raw(QStringLiteral("on")));
}

void handleCameraDelete(SimConnection& c, const SimRequest& r) {
    if (refuseUnlessAdmin(c, r)) return;
    VirtualServer& s = c.server();
    const int i = s.findCamera(r.decoded(QStringLiteral("on")));
    if (i < 0) return fail(c, r, 13, QStringLiteral("no such camera"));
    s.spec().cameras.removeAt(i);
    s.camerasChanged();
    cameraAnswer(c, QStringLiteral("cameraDelete"), r.raw(QStringLiteral("on")));
}

void handleCameraInfo(SimConnection& c, const SimRequest& r) {
    if (refuseUnlessAdmin(c, r)) return;
    const QString action = r.text(QStringLiteral("action"));
    // "update" is the only action; anything else is status 11 before the camera is looked up.
    if (action != QLatin1String("update")) return fail(c, r, 11, QStringLiteral("action not valid"));
    VirtualServer& s = c.server();
    const int i = s.findCamera(r.decoded(QStringLiteral("on")));
    if (i < 0) return fail(c, r, 13, QStringLiteral("no such camera"));
    QJsonObject names;
    if (!contentObject(r, &names)) return fail(c, r, 12, QStringLiteral("content not valid"));
    QJsonObject cam = s.spec().cameras[i].toObject();
    // displayName is always set, to an empty string when the content lacks it; longName changes
    // only when the content has it.
    cam.insert("displayName", names.value("displayName").toString());
    if (names.contains("longName")) cam.insert("longName", names.value("longName").toString());
    s.spec().cameras[i] = cam;
    cameraAnswer(c, QStringLiteral("cameraInfo"), r.raw(QStringLiteral("on")), action);
}

// ---- Server information and policy --------------------------------------------------------------

QJsonObject serverInformation(const VirtualServer& s) {
    // Starts from the configured info object, and the members inserted below overwrite any of the
    // same name in it.
    const SimServerSpec& spec = s.spec();
    QJsonObject info = spec.info;
    info.insert("address", s.reportedAddress());
    info.insert("displayName", spec.name);
    info.insert("hostname", spec.hostname);
    info.insert("sarnelVersion", spec.version);
    info.insert("httpEnabled", spec.httpEnabled);
    info.insert("httpPort", s.httpPort());
    info.insert("cpuinfo", spec.cpuinfo);
    return info;
}

QJsonObject lists(const QJsonObject& given) {
    // The list names come from emptyLists(); each takes the given member of that name, and a
    // missing or non-array member becomes an empty array. Names not in emptyLists() are dropped.
    QJsonObject out = emptyLists();
    for (auto it = out.begin(); it != out.end(); ++it) *it = given.value(it.key()).toArray();
    return out;
}

void handleServerInfo(SimConnection& c, const SimRequest& r) {
    VirtualServer& s = c.server();
    SimServerSpec& spec = s.spec();
    const QString action = r.text(QStringLiteral("action"));
    // Shared reply for every action here; the content is added only when a page is given, so a
    // successful set answers without one.
    auto answer = [&](const QJsonObject* content) {
        JsonOut o = head(QStringLiteral("serverInfo"));
        o.add(QStringLiteral("action"), action).add(QStringLiteral("address"), s.reportedAddress());
        if (content) o.addBytes(QStringLiteral("content"), packJson(*content));
        c.reply(o);
    };
    // "info" is open to any connection; every other action below needs root.
    if (action == QLatin1String("info")) {
        const QJsonObject info = serverInformation(s);
        return answer(&info);
    }
    if (!isRoot(c)) return fail(c, r, 55, QStringLiteral("root only"));

    // Reading a page of the policy.
    const QHash<QString, const QJsonObject*> pages = {
        {"complexity", &spec.complexity}, {"banLimits", &spec.banLimits},     {"timeLimits", &spec.timeLimits},
        {"usersLimits", &spec.usersLimits}, {"blackList", &spec.blackList},   {"whiteList", &spec.whiteList},
        {"failedLogins", &spec.failedLogins}};
    // The page pointers point into the spec and are used only inside this call.
    if (const auto it = pages.constFind(action); it != pages.constEnd()) return answer(*it);

    // Setting one.
    static const QStringList sets = {"setComplexity", "setBanLimits", "setTimeLimits", "setUsersLimits",
                                     "setBlackList",  "setWhiteList", "unblockList",   "update"};
    // An unknown action is status 11 before the content is parsed.
    if (!sets.contains(action)) return fail(c, r, 11, QStringLiteral("action not valid"));
    QJsonObject content;
    if (!contentObject(r, &content)) return fail(c, r, 12, QStringLiteral("content not valid"));
    if (action == QLatin1String("setComplexity")) {
        // setComplexity merges the given members into the stored rules; the other set actions
        // replace their page whole.
        for (auto it = content.begin(); it != content.end(); ++it) spec.complexity.insert(it.key(), it.value());
    } else if (action == QLatin1String("setBanLimits")) {
        spec.banLimits = content;
    } else if (action == QLatin1String("setTimeLimits")) {
        // Only the "current" member of the content is kept as the time limits.
        spec.timeLimits = content.value("current").toObject();
    } else if (action == QLatin1String("setUsersLimits")) {
        spec.usersLimits = content;
    } else if (action == QLatin1String("setBlackList")) {
        spec.blackList = lists(content);
    } else if (action == QLatin1String("setWhiteList")) {
        spec.whiteList = lists(content);
    } else if (action == QLatin1String("unblockList")) {
        // The content maps a failed-login list name to an array of entries to remove: {"K":["a"]}
        // removes "a" from failedLogins.K. A name not yet stored gets an empty object inserted.
        for (auto it = content.begin(); it != content.end(); ++it) {
            QJsonObject counts = spec.failedLogins.value(it.key()).toObject();
            for (const QJsonValue& name : it.value().toArray()) counts.remove(name.toString());
            spec.failedLogins.insert(it.key(), counts);
        }
    } else {  // "update": the server's display name
        spec.name = content.value("displayName").toString();
    }
    answer(nullptr);
}

// ---- Users -------------------------------------------------------------------------------------

void handleUsers(SimConnection& c, const SimRequest& r) {
    if (refuseUnlessAdmin(c, r)) return;
    VirtualServer& s = c.server();
    QJsonArray list;
    for (const SimUser& u : s.spec().users) {
        QJsonObject record = userRecord(u);
        // The connection details come from the user's first live connection; "running" tells
        // whether there is any.
        const QList<SimConnection*> live = s.connectionsOf(u.username);
        QJsonObject connection = live.isEmpty() ? QJsonObject() : live.first()->clientInfo();
        connection.insert("running", !live.isEmpty());
        record.insert("connection", connection);
        list.append(record);
    }
    JsonOut o = head(QStringLiteral("users"));
    o.add(QStringLiteral("address"), s.reportedAddress()).addBytes(QStringLiteral("content"), packJson(list));
    c.reply(o);
}

// The user's rights per camera: as stored, else view on every camera and clips and
// pan-tilt-zoom as the user's permissions say.
QJsonObject accessOf(const SimServerSpec& spec, const SimUser& u) {
    // Stored rights are returned as they are; only an empty set falls back to rights built from
    // the user's perms.
    if (!u.access.isEmpty()) return u.access;
    const QJsonObject perms = userRecord(u).value("perms").toObject();
    QJsonObject out;
    for (const QJsonValue& cam : spec.cameras)
        out.insert(cam.toObject().value("shortName").toString(),
                   QJsonObject{{"clips", perms.value("clips").toBool()},
                               {"ptz", perms.value("ptz").toBool()},
                               {"view", true}});
    return out;
}

void handleUserInfo(SimConnection& c, const SimRequest& r) {
    VirtualServer& s = c.server();
    const QString action = r.text(QStringLiteral("action"));
    SimUser* target = userOn(c, r);
    const SimUser* me = c.user();
    // Names are compared after NormalizePersian, so two spellings of one name count as the same
    // user.
    const bool self = target && me && NormalizePersian(target->username) == NormalizePersian(me->username);
    // Only setting one's own password skips the administrator check. An unknown user makes self
    // false, so a non-administrator gets 55 before the 300 check below.
    if (!(action == QLatin1String("setPassword") && self) && refuseUnlessAdmin(c, r)) return;
    if (!target) return fail(c, r, 300, QStringLiteral("no such user"));

    // The reply header is built before the action is chosen, so each branch below only adds to it
    // or fails.
    JsonOut o = head(QStringLiteral("userInfo"));
    o.add(QStringLiteral("action"), action)
        .add(QStringLiteral("address"), s.reportedAddress())
        .addBytes(QStringLiteral("on"), r.raw(QStringLiteral("on")));
    if (action == QLatin1String("suspend") || action == QLatin1String("activate")) {
        const bool suspend = action == QLatin1String("suspend");
        target->status = suspend ? QStringLiteral("suspended") : QStringLiteral("active");
        // Every connection of the suspended user, the requester's included when it is one of them,
        // gets a type 2 "status" notice; activating sends none.
        if (suspend) {
            // The suspended user's own connections hear of it.
            JsonOut notice = head(QStringLiteral("status"), 2);
            notice.add(QStringLiteral("address"), s.reportedAddress());
            for (SimConnection* other : s.connectionsOf(target->username)) other->reply(notice);
        }
    } else if (action == QLatin1String("createPin")) {
        // pinLength defaults to 6; the PIN replaces the password, is marked as a PIN and is
        // returned in the reply.
        const QString pin = randomDigits(s.spec().complexity.value("pinLength").toInt(6));
        target->password = pin;
        target->passwordType = QStringLiteral("pin");
        JsonOut password;
        password.add(QStringLiteral("key"), pin).add(QStringLiteral("type"), "pin");
        o.add(QStringLiteral("password"), password);
    } else if (action == QLatin1String("accessList")) {
        o.addBytes(QStringLiteral("content"), packJson(QJsonObject{{"access", accessOf(s.spec(), *target)}}));
    } else if (action == QLatin1String("setAccessList")) {
        QJsonObject content;
        if (!contentObject(r, &content)) return fail(c, r, 12, QStringLiteral("content not valid"));
        target->access = content.value("access").toObject();
    } else if (action == QLatin1String("setPassword")) {
        QJsonObject content;
        // Passwords arrive as code-page text, so the content is parsed with codePage set.
        if (!contentObject(r, &content, true)) return fail(c, r, 12, QStringLiteral("content not valid"));
        const QString from = content.value("from").toString();
        const QString to = content.value("to").toString();
        const QJsonObject& rules = s.spec().complexity;
        // The current password is checked only when users change their own and it is not a PIN; an
        // administrator changing another user's password gives no "from".
        if (self && target->passwordType != QLatin1String("pin") && from != target->password)
            return fail(c, r, 320, QStringLiteral("current password not valid"));
        // Only the current password is compared, so "used recently" means equal to the password
        // now stored.
        if (to == target->password) return fail(c, r, 84, QStringLiteral("password used recently"));
        // The length rule applies only when complexity is enabled; a missing minLength reads as 0,
        // which any length passes.
        if (rules.value("enabled").toBool() && to.size() < rules.value("minLength").toInt())
            return fail(c, r, 81, QStringLiteral("password too short"));
        target->password = to;
        target->passwordType = QStringLiteral("normal");
    } else {
        return fail(c, r, 11, QStringLiteral("action not valid"));
    }
    c.reply(o);
}

void handleUserDelete(SimConnection& c, const SimRequest& r) {
    if (refuseUnlessAdmin(c, r)) return;
    SimUser* target = userOn(c, r);
    if (!target) return fail(c, r, 300, QStringLiteral("no such user"));
    // The root user cannot be deleted (320).
    if (target->username == QLatin1String("root")) return fail(c, r, 320, QStringLiteral("root stays"));
    QList<SimUser>& users = c.server().spec().users;
    // The name is copied first because target points into the list that the erase below changes.
    const QString name = target->username;
    // Every entry with exactly this name is removed.
    users.erase(std::remove_if(users.begin(), users.end(), [&](const SimUser& u) { return u.username == name; }),
                users.end());
    JsonOut o = head(QStringLiteral("userDelete"));
    o.add(QStringLiteral("address"), c.server().reportedAddress())
        .addBytes(QStringLiteral("on"), r.raw(QStringLiteral("on")));
    c.reply(o);
}

// The user's connections are told to end; the request itself gets no answer.
void handleDisconnect(SimConnection& c, const SimRequest& r) {
    if (refuseUnlessAdmin(c, r)) return;
    SimUser* target = userOn(c, r);
    if (!target) return fail(c, r, 300, QStringLiteral("no such user"));
    VirtualServer& s = c.server();
    JsonOut notice = head(QStringLiteral("disconnect"));
    notice.add(QStringLiteral("address"), s.reportedAddress())
        .addBytes(QStringLiteral("on"), r.raw(QStringLiteral("on")));
    // Each of the user's connections gets the notice and is then logged out; this includes the
    // requester when the target is its own user.
    for (SimConnection* other : s.connectionsOf(target->username)) {
        other->reply(notice);
        other->logout();
    }
}

// Members of a user content that are not kept as further record members.
void applyUserContent(SimUser& u, const QJsonObject& content) {
    // username and enabled are neither applied nor kept in extra, so modify never renames a user;
    // every member not in this list is stored in extra, overwriting one of the same name.
    static const QStringList own = {"username", "displayName", "status", "perms", "enabled"};
    if (content.contains("displayName")) u.displayName = content.value("displayName").toString();
    if (content.contains("status")) u.status = content.value("status").toString();
    if (content.contains("perms")) u.perms = content.value("perms").toObject();
    for (auto it = content.begin(); it != content.end(); ++it) {
        if (own.contains(it.key())) continue;
        QJsonValue v = it.value();
        if (it.key() == QLatin1String("schedule")) {
            // Sent with "config"; the users list shows it as "list".
            QJsonObject schedule = v.toObject();
            // {"schedule":{"config":X}} is stored as {"schedule":{"list":X}}.
            if (schedule.contains("config")) schedule.insert("list", schedule.take("config"));
            v = schedule;
        }
        u.extra.insert(it.key(), v);
    }
}

void handleUserAdd(SimConnection& c, const SimRequest& r) {
    if (refuseUnlessAdmin(c, r)) return;
    QJsonObject content;
    if (!contentObject(r, &content)) return fail(c, r, 12, QStringLiteral("content not valid"));
    VirtualServer& s = c.server();
    const QString name = content.value("username").toString();
    if (name.isEmpty()) return fail(c, r, 12, QStringLiteral("no user name"));
    // A duplicate user is status 305.
    if (s.findUser(name)) return fail(c, r, 305, QStringLiteral("user exists"));
    SimUser u;
    u.username = name;
    // Set before applyUserContent, so a "status" in the content overrides it.
    u.status = QStringLiteral("active");
    applyUserContent(u, content);
    // A new user's first password is a one-time PIN.
    u.password = randomDigits(s.spec().complexity.value("pinLength").toInt(6));
    u.passwordType = QStringLiteral("pin");
    s.spec().users.append(u);
    JsonOut password;
    password.add(QStringLiteral("key"), u.password).add(QStringLiteral("type"), "pin");
    JsonOut o = head(QStringLiteral("userAdd"));
    o.add(QStringLiteral("address"), s.reportedAddress())
        .addBytes(QStringLiteral("on"), name.toUtf8())
        .add(QStringLiteral("password"), password);
    c.reply(o);
}

void handleUserModify(SimConnection& c, const SimRequest& r) {
    if (refuseUnlessAdmin(c, r)) return;
    SimUser* target = userOn(c, r);
    if (!target) return fail(c, r, 300, QStringLiteral("no such user"));
    QJsonObject content;
    if (!contentObject(r, &content)) return fail(c, r, 12, QStringLiteral("content not valid"));
    applyUserContent(*target, content);
    JsonOut o = head(QStringLiteral("userModify"));
    o.add(QStringLiteral("address"), c.server().reportedAddress())
        .addBytes(QStringLiteral("on"), r.raw(QStringLiteral("on")));
    c.reply(o);
}

// ---- Reports and sign-out -------------------------------------------------------------------

void handleReport(SimConnection& c, const SimRequest& r) {
    if (refuseUnlessAdmin(c, r)) return;
    VirtualServer& s = c.server();
    const QString action = r.text(QStringLiteral("action"));
    // Only the seven names in kReportNames are reports.
    if (!kReportNames.contains(action)) return fail(c, r, 11, QStringLiteral("no such report"));
    QJsonObject filter;
    // Report filters may hold code-page text, so the content is parsed with codePage set.
    if (!contentObject(r, &filter, true)) return fail(c, r, 12, QStringLiteral("content not valid"));
    QByteArray csv;
    int count = 0;
    const QStringList lines = s.spec().reports.value(action);
    if (!lines.isEmpty()) {
        // Lines given by the configuration: sorted and cut only.
        QStringList rows = lines.mid(1);
        if (filter.value("sortOrder").toString() != QLatin1String("asc")) std::reverse(rows.begin(), rows.end());
        const int limit = filter.value("limit").toInt();
        // A limit of 0 or less means no cut.
        if (limit > 0 && rows.size() > limit) rows = rows.mid(0, limit);
        count = int(rows.size());
        // Lines are joined with CRLF and sent as UTF-8.
        csv = (QStringList{lines.first()} + rows).join(QStringLiteral("\r\n")).toUtf8();
    } else {
        SimReport report = BuildSimReport(s, action);
        FilterSimReport(report, filter);
        count = int(report.rows.size());
        csv = SimReportCsv(report);
    }

    JsonOut o = head(QStringLiteral("report"));
    o.add(QStringLiteral("action"), action)
        .add(QStringLiteral("address"), s.reportedAddress())
        .add(QStringLiteral("count"), count);
    // A report with no rows has no content member, only count 0.
    if (count > 0) o.addBytes(QStringLiteral("content"), PackContent(csv));
    c.reply(o);
}

// Any connection may sign out; the answer is sent before logout is called.
void handleSignout(SimConnection& c, const SimRequest&) {
    JsonOut o = head(QStringLiteral("signout"));
    o.add(QStringLiteral("address"), c.server().reportedAddress());
    c.reply(o);
    c.logout();
}

}  // namespace

// Each handler is registered under its command name followed by "#0"; the rights checks are inside
// the handlers, not in the table.
void addAdministrationHandlers(SimHandlerTable& t) {
    t.add(QStringLiteral("cameras#0"), handleCameras);
    t.add(QStringLiteral("serverInfo#0"), handleServerInfo);
    t.add(QStringLiteral("users#0"), handleUsers);
    t.add(QStringLiteral("userInfo#0"), handleUserInfo);
    t.add(QStringLiteral("userDelete#0"), handleUserDelete);
    t.add(QStringLiteral("disconnect#0"), handleDisconnect);
    t.add(QStringLiteral("userAdd#0"), handleUserAdd);
    t.add(QStringLiteral("userModify#0"), handleUserModify);
    t.add(QStringLiteral("report#0"), handleReport);
    t.add(QStringLiteral("signout#0"), handleSignout);
    t.add(QStringLiteral("cameraAdd#0"), handleCameraAdd);
    t.add(QStringLiteral("cameraModify#0"), handleCameraModify);
    t.add(QStringLiteral("cameraDelete#0"), handleCameraDelete);
    t.add(QStringLiteral("cameraInfo#0"), handleCameraInfo);
}

}  // namespace vsc::sim
