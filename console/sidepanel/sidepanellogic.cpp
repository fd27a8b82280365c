/*
 * Stores a server's login content and feeds the side panel and camera finder from the client
 * tables. StoreLoginContent parses the JSON, saves the server row's camera credentials and inserts
 * or updates the own-user row with its permission flags. The other functions read the server and
 * camera tables or turn values into panel texts, pictures and menu states. ServerCameras and
 * FinderTree leave the camera table unfiltered.
 */
#include "console/sidepanel/sidepanellogic.h"

#include <QLocale>

#include "foundation/data/tdmvsc.h"
#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"
#include "session/transport/jsonreader.h"

namespace vsc::console {

namespace {
QString F(const char* name) { return QString::fromLatin1(name); }
}  // namespace

LoginContent StoreLoginContent(Tdmvsc& dm, const QString& ip, const QByteArray& cont, QString* error) {
    LoginContent out;
    session::JsonIn json;
    QString reason;
    if (!session::JsonIn::parse(codepage::toUnicode(cont), &json, &reason)) {
        // error may be null. A parser failure without a reason gets a default text, and the result
        // stays invalid with both tables untouched.
        if (error) *error = reason.isEmpty() ? QStringLiteral("the login content is not a JSON object") : reason;
        return out;
    }
    out.valid = true;
    const session::JsonIn perms = json.object(F("perms"));
    out.admin = perms.boolean(F("admin"));

    ClientDataSet& servers = dm.CDSServerInfo;
    // Without a server row for ip the result is valid and carries admin, but nothing is stored.
    if (!servers.findKey({ip})) return out;
    out.serverRow = true;
    servers.edit();
    servers.fieldByName(F("cams_user")).setValue(json.bytes(F("username")));
    servers.fieldByName(F("cams_pass")).setValue(json.bytes(F("password")));
    servers.post();

    // The own-user row is keyed by the login user as the users list names it: the
    // server's bytes read as UTF-8 (CheckUserIsAdmin looks it up the same way).
    const QString loginUser =
        QString::fromUtf8(codepage::fromUnicode(servers.fieldByName(F("srvr_user")).asString()));
    ClientDataSet& users = dm.CDSUsersInfo;
    // An existing row keeps its username and display name, while a new row takes them from the
    // content; the permission flags are written in both cases.
    if (users.findKey({ip, loginUser})) {
        users.edit();
    } else {
        users.append();
        users.fieldByName(F("srvr_ip")).setValue(ip);
        users.fieldByName(F("username")).setValue(json.decoded(F("username")));
        users.fieldByName(F("displayName")).setValue(json.decoded(F("displayName")));
    }
    users.fieldByName(F("p_admn")).setValue(out.admin);
    users.fieldByName(F("p_clip")).setValue(perms.boolean(F("clips")));
    users.fieldByName(F("p_lano")).setValue(perms.boolean(F("lanOnly")));
    users.fieldByName(F("p_ptzs")).setValue(perms.boolean(F("ptz")));
    users.fieldByName(F("p_push")).setValue(perms.boolean(F("push")));
    users.fieldByName(F("p_audo")).setValue(perms.boolean(F("rAudio")));
    // A key clash cancels the edit, so a new row is dropped and an existing row keeps its previous
    // flags.
    try {
        users.post();
    } catch (const KeyViolation&) {
        // The content names another user than the login (a row of that name exists).
        users.cancel();
    }
    return out;
}

int ServerPicture(bool admin, bool root) {
    // A non-admin gets the user picture even when root is true.
    if (!admin) return kPicUser;
    return root ? kPicRoot : kPicAdmin;
}

QString CameraInfoText(Tdmvsc& dm, const QString& ip, const QString& shortName) {
    ClientDataSet& cams = dm.CDSCamsInfo;
    if (!cams.findKey({ip, shortName})) return QString();
    QString text;
    if (cams.fieldByName(F("z_enabled")).asBoolean()) text = QStringLiteral("±");
    return text + cams.fieldByName(F("displayName")).asString();
}

QString ItemKeyText(const QString& caption) { return caption; }

bool ServerCameras(Tdmvsc& dm, const QString& ip, QList<SideCamera>* out) {
    out->clear();
    if (!dm.CDSServerInfo.findKey({ip})) return false;
    ClientDataSet& cams = dm.CDSCamsInfo;
    cams.setFilter(ClientDataSet::FieldValues{{F("srvr_ip"), ip}});
    cams.forEachRecord([out](const RecordView& r) {
        // The filter limits the walk to this server's cameras and is cleared afterwards; disabled
        // cameras and those with active 0 are skipped.
        if (!r.fieldByName(F("enabled")).asBoolean() || r.fieldByName(F("active")).asInteger() == 0) return;
        const bool ptz = r.fieldByName(F("z_enabled")).asBoolean();
        SideCamera c;
        c.shortName = r.fieldByName(F("shortName")).asString();
        c.info = (ptz ? QStringLiteral("±") : QString()) + r.fieldByName(F("displayName")).asString();
        c.picture = ptz ? kPicPtzc : kPicCams;
        out->append(c);
    });
    cams.clearFilter();
    return true;
}

MenuStates MenuStatesFor(bool root, bool admin) {
    MenuStates s;
    s.srvUsers = s.srvCams = s.srvReports = admin;
    s.srvName = s.srvPolicy = root;
    s.camName = admin;
    return s;
}

// For example 1234.5 gives "CPU: 1,234.50 %" whatever the system locale.
QString CpuPanelText(double load) {
    // Two decimals with thousands separators, then a percent sign.
    return QStringLiteral("CPU: %1 %").arg(QLocale(QLocale::English, QLocale::UnitedStates).toString(load, 'f', 2));
}

// Whole mebibytes by integer division: 3,000,000 bytes gives "RAM: 2 Mb".
QString RamPanelText(qint64 bytes) { return QStringLiteral("RAM: %1 Mb").arg(bytes / 1048576); }

QList<FinderServer> FinderTree(Tdmvsc& dm) {
    QList<FinderServer> out;
    ClientDataSet& cams = dm.CDSCamsInfo;
    cams.clearFilter();
    cams.forEachRecord([&out](const RecordView& r) {
        const QString ip = r.fieldByName(F("srvr_ip")).asString();
        // A new server group starts whenever the address differs from the previous record's, so
        // the grouping follows the table's record order.
        if (out.isEmpty() || out.last().ip != ip) out.append({ip, {}});
        out.last().cameras.append(r.fieldByName(F("shortName")).asString() + QStringLiteral(" : ") +
                                  r.fieldByName(F("displayName")).asString());
    });
    return out;
}

QByteArray FinderSearchKey(const QString& text) { return ToUtf8Text(NormalizePersian(text).toLower()); }

int FinderSearch(const QStringList& texts, int start, const QString& search) {
    const QByteArray key = FinderSearchKey(search);
    if (key.isEmpty()) return -1;
    // A negative start counts as 0. The result is the first match at or after start, or -1 when
    // none matches or the key is empty.
    for (int i = qMax(0, start); i < texts.size(); ++i)
        if (FinderSearchKey(texts.at(i)).contains(key)) return i;
    return -1;
}

void FinderNodeClick(const QStringList& path, QString* ip, QString* cn) {
    const QString joined = path.join(QLatin1Char('\\'));
    // For path ["srv", "c1 : Door"] the join is "srv\c1 : Door", so ip is "srv"; a one-element
    // path has no backslash and gives an empty ip.
    const int slash = int(joined.indexOf(QLatin1Char('\\')));
    *ip = slash < 0 ? QString() : joined.left(slash);
    const QString node = path.isEmpty() ? QString() : path.last();
    // The name is the text up to the character before the colon: "c1 : Door" has its colon at 3,
    // giving "c1". A node without a colon gives an empty name.
    const int colon = int(node.indexOf(QLatin1Char(':')));
    *cn = colon < 0 ? QString() : node.left(qMax(0, colon - 1));
}

}  // namespace vsc::console
