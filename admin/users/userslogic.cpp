#include "admin/users/userslogic.h"

#include <QJsonArray>
#include <QJsonObject>

#include "foundation/data/clientdataset.h"
#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"
#include "session/transport/jsonreader.h"
#include "session/transport/jsonwriter.h"

namespace vsc::admin {

using session::JsonArrayIn;
using session::JsonArrayOut;
using session::JsonIn;
using session::JsonOut;

namespace {

QString str(const char* s) { return QString::fromLatin1(s); }

// A parsed value (texts in code-page characters) written back as the writer writes
// it: the same bytes on the wire as came from the server.
JsonArrayOut arrayOut(const QJsonArray& a);
JsonOut objectOut(const QJsonObject& o) {
    JsonOut out;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QJsonValue v = it.value();
        switch (v.type()) {
        case QJsonValue::Bool: out.add(it.key(), v.toBool()); break;
        case QJsonValue::Double: {
            const double d = v.toDouble();
            if (d == static_cast<double>(static_cast<qint64>(d))) out.add(it.key(), static_cast<qint64>(d));
            else out.add(it.key(), d);
            break;
        }
        case QJsonValue::String: out.add(it.key(), v.toString()); break;
        case QJsonValue::Array: out.add(it.key(), arrayOut(v.toArray())); break;
        case QJsonValue::Object: out.add(it.key(), objectOut(v.toObject())); break;
        default: out.addNull(it.key()); break;
        }
    }
    return out;
}
JsonArrayOut arrayOut(const QJsonArray& a) {
    JsonArrayOut out;
    for (const QJsonValue& v : a) {
        switch (v.type()) {
        case QJsonValue::Bool: out.append(v.toBool()); break;
        case QJsonValue::Double: {
            const double d = v.toDouble();
            if (d == static_cast<double>(static_cast<qint64>(d))) out.append(static_cast<qint64>(d));
            else out.append(d);
            break;
        }
        case QJsonValue::String: out.append(v.toString()); break;
        case QJsonValue::Array: out.append(arrayOut(v.toArray())); break;
        case QJsonValue::Object: out.append(objectOut(v.toObject())); break;
        default: break;
        }
    }
    return out;
}

QString text(const ClientDataSet& t, const char* f) { return t.fieldByName(str(f)).asString(); }
bool boolean(const ClientDataSet& t, const char* f) { return t.fieldByName(str(f)).asBoolean(); }
int integer(const ClientDataSet& t, const char* f) {
    try {
        return t.fieldByName(str(f)).asInteger();
    } catch (const DataSetError&) {
        return 0;
    }
}

// A security choice: as the row has it; a row without one sends "default".
QString securityChoice(const ClientDataSet& t, const char* f) {
    const QString v = text(t, f);
    return v.isEmpty() ? QStringLiteral("default") : v;
}

}  // namespace

bool AddUserList(ClientDataSet& users, const QString& ip, const QByteArray& inJSON) {
    JsonArrayIn list;
    if (!JsonArrayIn::parseBytes(inJSON, &list)) return false;
    users.setFilter({{QStringLiteral("srvr_ip"), ip}});
    while (!users.isEmpty()) {
        users.first();
        users.deleteRecord();
    }
    for (qsizetype i = 0; i < list.size(); ++i) {
        const JsonIn u = list.object(i);
        const JsonIn perms = u.object(QStringLiteral("perms"));
        const JsonIn conn = u.object(QStringLiteral("connection"));
        const JsonIn blimit = u.object(QStringLiteral("blimit"));
        const JsonIn groups = u.object(QStringLiteral("groups"));
        const JsonIn schedule = u.object(QStringLiteral("schedule"));
        const JsonIn sound = u.object(QStringLiteral("sound"));
        const JsonIn tlimit = u.object(QStringLiteral("tlimit"));
        const JsonIn security = u.object(QStringLiteral("security"));
        const auto sec = [&](const char* m) { return security.object(str(m)).text(QStringLiteral("enabled")); };
        const QList<QPair<const char*, QVariant>> values = {
            {"srvr_ip", ip},
            {"username", u.decoded(QStringLiteral("username"))},
            {"displayName", u.decoded(QStringLiteral("displayName"))},
            {"status", u.text(QStringLiteral("status"))},
            {"enabled", u.boolean(QStringLiteral("enabled"))},
            {"home", u.text(QStringLiteral("home"))},
            {"p_admn", perms.boolean(QStringLiteral("admin"))},
            {"p_clip", perms.boolean(QStringLiteral("clips"))},
            {"p_lano", perms.boolean(QStringLiteral("lanOnly"))},
            {"p_ptzs", perms.boolean(QStringLiteral("ptz"))},
            {"p_push", perms.boolean(QStringLiteral("push"))},
            {"p_audo", perms.boolean(QStringLiteral("rAudio"))},
            {"c_runs", conn.boolean(QStringLiteral("running"))},
            {"c_from", conn.text(QStringLiteral("from"))},
            {"c_host", conn.text(QStringLiteral("hostname"))},
            {"c_maca", conn.text(QStringLiteral("mac"))},
            {"c_time", conn.text(QStringLiteral("time"))},
            {"c_vers", conn.text(QStringLiteral("version"))},
            {"b_limt", blimit.boolean(QStringLiteral("enabled"))},
            {"b_qual", blimit.integer(QStringLiteral("quality"))},
            {"b_strm", blimit.integer(QStringLiteral("stream"))},
            {"g_enbl", groups.boolean(QStringLiteral("enabled"))},
            {"g_list", groups.text(QStringLiteral("list"))},
            {"d_enbl", schedule.boolean(QStringLiteral("enabled"))},
            {"d_conf", schedule.text(QStringLiteral("list"))},
            {"n_enbl", sound.boolean(QStringLiteral("enabled"))},
            {"n_path", sound.text(QStringLiteral("path"))},
            {"l_enbl", tlimit.boolean(QStringLiteral("enabled"))},
            {"l_conn", tlimit.integer(QStringLiteral("conn"))},
            {"l_totl", tlimit.integer(QStringLiteral("total"))},
            {"s_coki", sec("cookie")},
            {"s_expi", sec("expiration")},
            {"s_idle", sec("idleTime")},
            {"s_sign", sec("signIns")},
        };
        users.append();
        for (const auto& [field, value] : values) users.fieldByName(str(field)).setValue(value);
        if (u.raw().value(QStringLiteral("meta")).isObject())
            users.fieldByName(QStringLiteral("meta"))
                .setValue(codepage::fromUnicode(objectOut(u.object(QStringLiteral("meta")).raw()).toJson()));
        try {
            users.post();
        } catch (const KeyViolation&) {
            users.cancel();  // the same name twice: the first record stands
        }
    }
    return true;
}

QString UserContentText(const ClientDataSet& t, const QString& userName, bool newUser) {
    JsonOut blimit;
    blimit.add(QStringLiteral("enabled"), boolean(t, "b_limt"))
        .add(QStringLiteral("quality"), integer(t, "b_qual"))
        .add(QStringLiteral("stream"), integer(t, "b_strm"));
    JsonOut groups;
    groups.add(QStringLiteral("enabled"), boolean(t, "g_enbl")).add(QStringLiteral("list"), text(t, "g_list"));
    JsonOut meta;
    if (!newUser) {
        JsonIn kept;
        if (JsonIn::parseBytes(t.fieldByName(QStringLiteral("meta")).asBytes(), &kept)) meta = objectOut(kept.raw());
    }
    JsonOut perms;
    perms.add(QStringLiteral("admin"), boolean(t, "p_admn"))
        .add(QStringLiteral("clips"), newUser ? true : boolean(t, "p_clip"))
        .add(QStringLiteral("lanOnly"), boolean(t, "p_lano"))
        .add(QStringLiteral("ptz"), newUser ? true : boolean(t, "p_ptzs"))
        .add(QStringLiteral("push"), boolean(t, "p_push"))
        .add(QStringLiteral("rAudio"), boolean(t, "p_audo"));
    JsonOut schedule;
    schedule.add(QStringLiteral("config"), text(t, "d_conf")).add(QStringLiteral("enabled"), boolean(t, "d_enbl"));
    const auto choice = [&](const char* field) {
        JsonOut o;
        o.add(QStringLiteral("enabled"), newUser ? QStringLiteral("default") : securityChoice(t, field));
        return o;
    };
    JsonOut security;
    security.add(QStringLiteral("cookie"), choice("s_coki"))
        .add(QStringLiteral("expiration"), choice("s_expi"))
        .add(QStringLiteral("idleTime"), choice("s_idle"))
        .add(QStringLiteral("signIns"), choice("s_sign"));
    JsonOut sound;
    sound.add(QStringLiteral("enabled"), boolean(t, "n_enbl")).add(QStringLiteral("path"), text(t, "n_path"));
    JsonOut tlimit;
    tlimit.add(QStringLiteral("conn"), integer(t, "l_conn"))
        .add(QStringLiteral("enabled"), boolean(t, "l_enbl"))
        .add(QStringLiteral("total"), integer(t, "l_totl"));

    const QString status = text(t, "status");
    JsonOut o;
    o.add(QStringLiteral("blimit"), blimit)
        .addBytes(QStringLiteral("displayName"), ToUtf8Text(text(t, "displayName")))
        .add(QStringLiteral("enabled"), status == u"active")
        .add(QStringLiteral("groups"), groups)
        .add(QStringLiteral("home"), newUser ? QString() : text(t, "home"))
        .add(QStringLiteral("meta"), meta)
        .add(QStringLiteral("perms"), perms)
        .add(QStringLiteral("schedule"), schedule)
        .add(QStringLiteral("security"), security)
        .add(QStringLiteral("sound"), sound)
        .add(QStringLiteral("status"), status)
        .add(QStringLiteral("tlimit"), tlimit)
        .addBytes(QStringLiteral("username"), ToUtf8Text(userName));
    return o.toJson();
}

QByteArray BuildUserContent(const ClientDataSet& users, const QString& userName, bool newUser) {
    return PackContent(UserContentText(users, userName, newUser));
}

void ApplyUserFilter(ClientDataSet& users, const QString& ip, UserFilter filter) {
    const QString server = codepage::narrow(ip);
    switch (filter) {
    case UserFilter::All: users.setFilter({{QStringLiteral("srvr_ip"), ip}}); break;
    case UserFilter::Normal:
    case UserFilter::Admin: {
        const bool admin = filter == UserFilter::Admin;
        users.setFilter([server, admin](const RecordView& r) {
            return r.fieldByName(QStringLiteral("srvr_ip")).asString() == server &&
                   r.fieldByName(QStringLiteral("p_admn")).asBoolean() == admin;
        });
        break;
    }
    }
}

void ApplyUserSearch(ClientDataSet& users, const QString& ip, const QString& text) {
    users.setFilter({{QStringLiteral("srvr_ip"), ip}, {QStringLiteral("username"), text}});
}

UserEditorState EditorState(bool isRoot, bool userIsAdmin, const QString& status, bool running) {
    UserEditorState s;
    if (isRoot) return s;
    s.pagesEnabled = !userIsAdmin;
    s.buttonStripVisible = s.pagesEnabled;
    s.suspendEnabled = status == u"active";
    s.activateEnabled = status == u"suspended";
    s.disconnectEnabled = running;
    return s;
}

QString FirstNotWholeNumber(const QList<QPair<QString, QString>>& boxes) {
    for (const auto& [caption, value] : boxes) {
        bool ok = false;
        value.trimmed().toInt(&ok);
        if (!ok) return caption;
    }
    return QString();
}

QString NotWholeNumberMessage(const QString& caption) {
    return QStringLiteral("مقدار «%1» یک عدد صحیح نیست؛ چیزی فرستاده نشد.").arg(caption);
}

}  // namespace vsc::admin
