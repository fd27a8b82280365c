// The dispatcher's table stores: the servers' and cameras' rows written from the
// replies, and the hand-over of lists and reports to the windows.

#include <QDir>
#include <QHash>
#include <QPair>

#include <array>
#include <iterator>
#include <string>

#include "foundation/core/limits.h"
#include "foundation/core/sharedstate.h"
#include "foundation/core/savefile.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"
#include "session/dispatch/replydispatcher.h"

namespace vsc::session {

namespace {

// Shorthands for the shared server and camera tables.
ClientDataSet& servers() { return dmvsc().CDSServerInfo; }
ClientDataSet& cameras() { return dmvsc().CDSCamsInfo; }

// Empty packed content gives empty bytes without unpacking; a decompress failure becomes
// ReplyError carrying the original message.
QByteArray unpackBytes(TForm_Oics& session, const QByteArray& packed) {
    if (packed.isEmpty()) return {};
    try {
        return session.unpackContent(packed);
    } catch (const DecompressError& e) {
        throw ReplyError(std::string("content does not unpack: ") + e.what());
    }
}

// Throws ReplyError naming what was parsed, with the parser's error text; out is returned only
// when parsing succeeds.
JsonIn parseContent(const QByteArray& content, const char* what) {
    JsonIn out;
    QString error;
    if (!JsonIn::parseBytes(content, &out, &error))
        throw ReplyError(std::string(what) + " is not a JSON object: " + error.toStdString());
    return out;
}

// The index of a field named by a literal, remembered per table and literal and
// checked against the table's own definition at every use.
int fieldIndexOf(ClientDataSet& t, const char* field) {
    // Keyed by the table's address and the literal's address, so two equal literals stored at
    // different addresses get separate entries; it lives for the whole program and serves every
    // table.
    static QHash<QPair<const void*, const void*>, int> known;
    const QPair<const void*, const void*> id(&t, field);
    const QList<FieldDef>& defs = t.fieldDefs();
    const auto it = known.constFind(id);
    // A cached index is reused only while it is in range and the definition at that index still
    // carries the field's name; otherwise it is looked up again, for example after the table's
    // fields were redefined.
    if (it != known.constEnd() && *it < defs.size() && defs.at(*it).name == QLatin1StringView(field)) return *it;
    const QString name = QString::fromLatin1(field);
    // The call only serves to throw for an unknown name before fieldIndex is trusted.
    t.fieldByName(name);  // throws for a table without it
    const int index = t.fieldIndex(name);
    known.insert(id, index);
    return index;
}

// Writes one field of the current record, found by its literal name.
void set(ClientDataSet& t, const char* field, const QVariant& value) { t.field(fieldIndexOf(t, field)).setValue(value); }

// A field named once for a reply that comes often: its index is looked up on first
// use and afterwards only checked against the table's own definition.
class NamedField {
public:
    explicit NamedField(QString name) : m_name(std::move(name)) {}
    // The same check as fieldIndexOf, but the index is cached in the object. One NamedField used
    // on two tables in turn would look the name up again at each switch.
    Field of(ClientDataSet& t) {
        const QList<FieldDef>& defs = t.fieldDefs();
        if (m_index < 0 || m_index >= defs.size() || defs.at(m_index).name != m_name) {
            t.fieldByName(m_name);  // throws for a table without it
            m_index = t.fieldIndex(m_name);
        }
        return t.field(m_index);
    }

private:
    QString m_name;
    // -1 until the first use, which forces the lookup.
    int m_index = -1;
};

}  // namespace

// JsonListRows is given the limit, and only a count above it throws, so a list of exactly
// replyRows rows passes. The check runs on unpacked bytes, before any row is read.
void CheckReplyRows(const QByteArray& content) {
    const qsizetype limit = limits().replyRows;
    if (JsonListRows(content, limit) > limit)
        throw RowLimitError("the reply brings more than " + std::to_string(limit) + " rows");
}

// The message's "content" member, unpacked; missing or empty gives empty bytes.
QByteArray UnpackedContent(TForm_Oics& session, const JsonIn& message) {
    return unpackBytes(session, message.bytes(QStringLiteral("content")));
}

// ---- The accepted login ----------------------------------------------------------------------

bool ReplyDispatcher::SaveSrvInfoToDataSet(const QString& ip, const JsonIn& inStr, const QString& pass,
                                           const QString& port, int id) {
    // Unpacked before the table is touched, so a ReplyError thrown here leaves no half-edited row.
    const QByteArray content = UnpackedContent(m_session, inStr);
    const JsonIn cmpx = inStr.object(QStringLiteral("complexity"));
    const JsonIn pw = inStr.object(QStringLiteral("password"));
    const JsonIn att = inStr.object(QStringLiteral("attachment"));
    // The slot's dt and lc become the row's srvr_time and srvr_zone.
    const SessionSlot& s = m_session.slot(id);
    const MainState& ms = mainState();

    ClientDataSet& t = servers();
    // An existing row is edited in place and keeps its key; a new row gets srvr_ip as its key.
    if (t.findKey({ip})) {
        t.edit();
    } else {
        t.append();
        set(t, "srvr_ip", ip);
    }
    set(t, "srvr_id", id);
    set(t, "srvr_port", port.toInt());
    set(t, "srvr_udnm", inStr.decoded(QStringLiteral("displayName")));
    set(t, "srvr_user", inStr.text(QStringLiteral("username")));
    set(t, "srvr_pass", pass);
    set(t, "srvr_sess", inStr.text(QStringLiteral("session")));
    set(t, "srvr_cntn", content);
    set(t, "srvr_comp", ms.gmynm);
    set(t, "srvr_clvr", ms.gappn);
    set(t, "srvr_time", QString::number(s.dt));
    set(t, "srvr_zone", static_cast<int>(s.lc));
    set(t, "cmpx_enbl", cmpx.boolean(QStringLiteral("enabled")));
    set(t, "cmpx_latn", cmpx.boolean(QStringLiteral("allowNonLatin")));
    set(t, "cmpx_sufx", cmpx.boolean(QStringLiteral("checkSuffix")));
    set(t, "cmpx_alfa", cmpx.boolean(QStringLiteral("useAlphabet")));
    set(t, "cmpx_case", cmpx.boolean(QStringLiteral("useBothCases")));
    set(t, "cmpx_numb", cmpx.boolean(QStringLiteral("useNumeral")));
    set(t, "cmpx_sign", cmpx.boolean(QStringLiteral("useSigns")));
    set(t, "cmpx_days", cmpx.integer(QStringLiteral("defaultExpireDays")));
    set(t, "cmpx_minl", cmpx.integer(QStringLiteral("minLength")));
    set(t, "cmpx_pinl", cmpx.integer(QStringLiteral("pinLength")));
    set(t, "pass_crte", pw.text(QStringLiteral("creation")));
    set(t, "pass_xpir", pw.text(QStringLiteral("expires")));
    set(t, "pass_type", pw.text(QStringLiteral("type")));
    set(t, "blck_adrs", att.integer(QStringLiteral("address")));
    set(t, "blck_host", att.integer(QStringLiteral("hostname")));
    set(t, "blck_maca", att.integer(QStringLiteral("mac")));
    set(t, "blck_user", att.integer(QStringLiteral("user")));
    // Every field below is read back from the posted row, so the side panel shows what the table
    // holds.
    t.post();

    const QString srvrIp = t.fieldByName(QStringLiteral("srvr_ip")).asString();
    const QString srvrUser = t.fieldByName(QStringLiteral("srvr_user")).asString();
    const QByteArray srvrCntn = t.fieldByName(QStringLiteral("srvr_cntn")).asBytes();
    // Without a console the row is still written and the call returns true.
    if (m_console) m_console->AddServerToSidePanel(srvrIp, srvrUser, srvrCntn);
    return true;
}

// ---- Server information and load ----------------------------------------------------------------

bool ReplyDispatcher::UpdateServerInfoDataSet(int slot, const QString& ip, const QByteArray& content) {
    // The content arrives still packed, from the reply or from ServerInfoReply.
    const QByteArray unpacked = unpackBytes(m_session, content);
    // Counted before parsing, so an oversized list throws RowLimitError and nothing is written.
    CheckReplyRows(unpacked);  // its drives, as every other list
    const JsonIn info = parseContent(unpacked, "the server information");
    // The address named inside the content is only noted; the row is still found by ip.
    NoteReportedAddress(slot, QStringLiteral("serverInfo#1"), info.text(QStringLiteral("address")));
    ClientDataSet& t = servers();
    // No row for ip (no accepted login yet): nothing is written, though the address was already
    // noted.
    if (!t.findKey({ip})) return false;
    // Every information reply (and the one of each login) comes here.
    static NamedField host(QStringLiteral("srvr_host"));
    static NamedField name(QStringLiteral("srvr_name"));
    static NamedField version(QStringLiteral("srvr_amvr"));
    static NamedField external(QStringLiteral("srvr_ipex"));
    static NamedField httpEnabled(QStringLiteral("srvr_hten"));
    static NamedField httpPort(QStringLiteral("srvr_htpt"));
    // Used only to read the row's key back for the side panel.
    static NamedField address(QStringLiteral("srvr_ip"));
    t.edit();
    host.of(t).setValue(info.text(QStringLiteral("hostname")));
    name.of(t).setValue(info.decoded(QStringLiteral("displayName")));
    version.of(t).setValue(info.text(QStringLiteral("sarnelVersion")));
    external.of(t).setValue(info.text(QStringLiteral("ipext")));
    httpEnabled.of(t).setValue(info.boolean(QStringLiteral("httpEnabled")));
    httpPort.of(t).setValue(info.integer(QStringLiteral("httpPort")));
    t.post();
    // The side panel is told the row's stored key and display name, read after post.
    if (m_console) m_console->UpdateServerSidePanel(address.of(t).asString(), name.of(t).asString());
    return true;
}

void ReplyDispatcher::ShowServerInfo(const QString& ip, const JsonIn& rPkt) {
    m_session.flgShowSrvInfo = false;  // this reply was the one awaited, whatever comes of it
    // A content that does not unpack throws here, after the flag was already cleared.
    const QByteArray content = UnpackedContent(m_session, rPkt);
    CheckReplyRows(content);  // its drives, as every other list
    // No factory, or a factory that gives null, drops the reply after the checks.
    ServerInfoWindow* window = m_infoFactory ? m_infoFactory->CreateServerInfoWindow() : nullptr;
    if (!window) return;
    // The window gets the connection's address and the unpacked content; the console decides how
    // to show it.
    window->sIP = ip;
    window->inJSON = content;
    if (m_console) m_console->ShowServerInfo(window);
}

// A status reply for a server without a row is ignored.
void ReplyDispatcher::ProcessStatusMsg(const QString& ip, const JsonIn& rPkt) {
    ClientDataSet& t = servers();
    if (!t.findKey({ip})) return;
    const JsonIn cpu = rPkt.object(QStringLiteral("cpuinfo"));
    const JsonIn mem = rPkt.object(QStringLiteral("meminfo"));
    // Every keep-alive reply comes here.
    static NamedField core(QStringLiteral("host_core"));
    static NamedField load(QStringLiteral("host_load"));
    static NamedField total(QStringLiteral("host_totl"));
    static NamedField free(QStringLiteral("host_free"));
    t.edit();
    core.of(t).setValue(cpu.integer(QStringLiteral("cores")));
    load.of(t).setValue(cpu.integer(QStringLiteral("load")));
    total.of(t).setValue(mem.integer(QStringLiteral("total")));
    free.of(t).setValue(mem.integer(QStringLiteral("free")));
    t.post();
}

// ---- Cameras ---------------------------------------------------------------------------------------

namespace {

// Where a camera's member lies: the camera object itself or one of its parts.
enum class CamPart { Camera, Watchdog, Ptz, PtzNetwork, PtzPreset, PtzReverse, Count };
// Which JsonIn reader fills a field: text, decoded text, boolean or integer.
enum class CamKind { Text, Decoded, Boolean, Integer };

// One camera field: the table field it fills, the part it comes from, the member it reads and how.
struct CamMember {
    const char* field;   // of CDSCamsInfo
    CamPart part;
    const char* member;  // of that part
    CamKind kind;
};

// The fields a camera list writes, in the order they are written.
constexpr CamMember kCamMembers[] = {
    {"address", CamPart::Camera, "address", CamKind::Text},
    {"displayName", CamPart::Camera, "displayName", CamKind::Decoded},
    {"shortName", CamPart::Camera, "shortName", CamKind::Text},
    {"username", CamPart::Camera, "username", CamKind::Text},
    {"password", CamPart::Camera, "password", CamKind::Text},
    {"enabled", CamPart::Camera, "enabled", CamKind::Boolean},
    {"hidden", CamPart::Camera, "hidden", CamKind::Boolean},
    {"active", CamPart::Camera, "active", CamKind::Integer},
    {"cameraType", CamPart::Camera, "cameraType", CamKind::Integer},
    {"portHttp", CamPart::Camera, "portHttp", CamKind::Integer},
    {"portOnvif", CamPart::Camera, "portOnvif", CamKind::Integer},
    {"portRtsp", CamPart::Camera, "portRtsp", CamKind::Integer},
    {"urlCamNo", CamPart::Camera, "urlCamNo", CamKind::Text},
    {"urlPath", CamPart::Camera, "urlPath", CamKind::Text},
    {"w_autoreset", CamPart::Watchdog, "autoreset", CamKind::Boolean},
    {"w_enabled", CamPart::Watchdog, "enabled", CamKind::Boolean},
    {"w_autoresetTime", CamPart::Watchdog, "autoresetTime", CamKind::Integer},
    {"w_retries", CamPart::Watchdog, "retries", CamKind::Integer},
    {"w_timeout", CamPart::Watchdog, "timeout", CamKind::Integer},
    {"z_adminOnly", CamPart::Ptz, "adminOnly", CamKind::Boolean},
    {"z_enabled", CamPart::Ptz, "enabled", CamKind::Boolean},
    {"z_ignoreMask", CamPart::Ptz, "ignoreMask", CamKind::Boolean},
    {"z_protocol", CamPart::Ptz, "protocol", CamKind::Integer},
    {"z_ptzType", CamPart::Ptz, "ptzType", CamKind::Integer},
    {"z_resume", CamPart::Ptz, "resume", CamKind::Integer},
    {"z_n_alternativeIp", CamPart::PtzNetwork, "alternativeIp", CamKind::Text},
    {"z_n_usePort", CamPart::PtzNetwork, "usePort", CamKind::Boolean},
    {"z_p_cycle", CamPart::PtzPreset, "cycle", CamKind::Boolean},
    {"z_p_last", CamPart::PtzPreset, "last", CamKind::Text},
    {"z_p_reverse", CamPart::PtzPreset, "reverse", CamKind::Boolean},
    {"z_p_time", CamPart::PtzPreset, "time", CamKind::Integer},
    {"z_r_horizontal", CamPart::PtzReverse, "horizontal", CamKind::Boolean},
    {"z_r_vertical", CamPart::PtzReverse, "vertical", CamKind::Boolean},
    {"z_r_zoom", CamPart::PtzReverse, "zoom", CamKind::Boolean},
};
// The member count, used to size the index arrays and to bound the loops.
constexpr int kCamMemberCount = int(std::size(kCamMembers));

// The member names as texts, made once.
const QString& camMemberName(int i) {
    // Built on the first call from the member literals, indexed like kCamMembers.
    static const std::array<QString, std::size(kCamMembers)> names = [] {
        std::array<QString, std::size(kCamMembers)> out;
        for (int k = 0; k < kCamMemberCount; ++k) out[size_t(k)] = QString::fromLatin1(kCamMembers[k].member);
        return out;
    }();
    return names[size_t(i)];
}

}  // namespace

bool ReplyDispatcher::SaveCamInfoToDataSet(const QString& ip, const JsonIn& inStr) {
    const QByteArray content = UnpackedContent(m_session, inStr);
    // Empty or "[]" returns false before the row check, leaving this server's camera rows as they
    // were.
    if (content.isEmpty() || content == "[]") return false;
    CheckReplyRows(content);
    JsonArrayIn list;
    QString error;
    // A valid JSON value that is not an array also throws ReplyError, ending the connection.
    if (!JsonArrayIn::parseBytes(content, &list, &error))
        throw ReplyError("the camera list is not a JSON array: " + error.toStdString());
    // A parsed empty array, such as "[ ]" with a space, also leaves the rows unchanged.
    if (list.isEmpty()) return false;

    // The server's rows go (its key range: no walk over the other servers' rows), and
    // the table is left without a filter. A grid over the table hears of it once.
    ClientDataSet& c = cameras();
    // Held for the whole method, so the deletes and appends reach any grid as one change.
    const ClientDataSet::Batch batch(c);
    // Drops any server filter a rights reply left, so findKey sees every row of the table.
    c.clearFilter();
    while (c.findKey({ip})) c.deleteRecord();

    // The fields are found once for the whole list.
    const int ipField = fieldIndexOf(c, "srvr_ip");
    std::array<int, std::size(kCamMembers)> fields{};
    for (int k = 0; k < kCamMemberCount; ++k) fields[size_t(k)] = fieldIndexOf(c, kCamMembers[k].field);
    static const QString kEnabled = QStringLiteral("enabled");
    static const QString kActive = QStringLiteral("active");
    static const QString kShortName = QStringLiteral("shortName");
    // Indexed by CamPart; the camera entry is empty because those members are read from the camera
    // object itself.
    static const QString kPartNames[] = {QString(), QStringLiteral("watchdog"), QStringLiteral("ptz"),
                                         QStringLiteral("network"), QStringLiteral("preset"), QStringLiteral("reverse")};

    for (qsizetype i = 0; i < list.size(); ++i) {
        const JsonIn cam = list.object(i);
        // Disabled or inactive (active 0) cameras get no row.
        if (!cam.boolean(kEnabled) || cam.integer(kActive) == 0) continue;
        std::array<JsonIn, size_t(CamPart::Count)> parts;
        parts[size_t(CamPart::Camera)] = cam;
        parts[size_t(CamPart::Watchdog)] = cam.object(kPartNames[size_t(CamPart::Watchdog)]);
        parts[size_t(CamPart::Ptz)] = cam.object(kPartNames[size_t(CamPart::Ptz)]);
        // network, preset and reverse are read inside the ptz object, not the camera object.
        for (const CamPart sub : {CamPart::PtzNetwork, CamPart::PtzPreset, CamPart::PtzReverse})
            parts[size_t(sub)] = parts[size_t(CamPart::Ptz)].object(kPartNames[size_t(sub)]);
        c.append();
        // Each row is keyed by the connection's address, not any address the camera list carries.
        c.field(ipField).setValue(ip);
        for (int k = 0; k < kCamMemberCount; ++k) {
            const JsonIn& from = parts[size_t(kCamMembers[k].part)];
            const QString& member = camMemberName(k);
            Field f = c.field(fields[size_t(k)]);
            switch (kCamMembers[k].kind) {
            case CamKind::Text: f.setValue(from.text(member)); break;
            case CamKind::Decoded: f.setValue(from.decoded(member)); break;
            case CamKind::Boolean: f.setValue(from.boolean(member)); break;
            case CamKind::Integer: f.setValue(from.integer(member)); break;
            }
        }
        // The post is where a second camera with an already stored short name is refused.
        try {
            c.post();
        } catch (const KeyViolation&) {
            // Two cameras of one server with the same short name (as stored): the first
            // one stays.
            c.cancel();
            // The note goes to the slot found for ip, and the short name is cut to 30 characters.
            m_session.addStateLine(m_session.slotOfAddress(ip),
                                   QStringLiteral("camera list: the short name \"%1\" comes twice; the first kept")
                                       .arg(cam.text(kShortName).left(30)));
        }
    }
    // True whenever the list had entries, even if every camera was skipped and the server now has
    // no rows.
    return true;
}

bool ReplyDispatcher::UpdateUsersCamInfo(const QString& ip, const JsonIn& instr) {
    const QByteArray content = UnpackedContent(m_session, instr);
    // An empty content returns false and leaves the rights as they were.
    if (content.isEmpty()) return false;
    CheckReplyRows(content);
    // The access object maps each camera's short name to its rights object.
    const JsonIn access = parseContent(content, "the access list").object(QStringLiteral("access"));
    ClientDataSet& c = cameras();
    const ClientDataSet::Batch batch(c);
    // Replaces any filter with this server's rows, so only they are walked and edited.
    c.setFilter({{QStringLiteral("srvr_ip"), ip}});
    for (c.first(); !c.eof(); c.next()) {
        // Each row's rights are looked up by the short name stored in that row.
        const JsonIn rights = access.object(c.fieldByName(QStringLiteral("shortName")).asString());
        c.edit();
        set(c, "u_clip", rights.boolean(QStringLiteral("clips")));
        set(c, "u_view", rights.boolean(QStringLiteral("view")));
        set(c, "u_move", rights.boolean(QStringLiteral("ptz")));
        c.post();
    }
    // The table stays restricted to the server: the rights page shows these rows.
    return true;
}

// ---- Users, reports ----------------------------------------------------------------------------------

void ReplyDispatcher::ShowUsersInfo(const QString& ip, const JsonIn& rPkt) {
    // Unpacked and counted even when no window takes the list, so a bad or oversized list still
    // throws.
    const QByteArray content = UnpackedContent(m_session, rPkt);
    CheckReplyRows(content);
    if (!m_users) {  // no users window: the list is noted and dropped
        m_session.addStateLine(m_session.slotOfAddress(ip), QStringLiteral("users list without a users window; dropped"));
        return;
    }
    // The window gets the address and the unpacked list, then reads it itself in AddUserList.
    m_users->sIP = ip;
    m_users->inJSON = content;
    m_users->AddUserList();
}

bool ReplyDispatcher::FillReportDataSet(const QByteArray& content, int Cnt) {
    // Unpacked before the wait is checked, so a bad content throws even when no report is awaited.
    const QByteArray text = unpackBytes(m_session, content);
    // ReportGetStatus -1 marks an awaited report; any other value drops this one.
    if (m_session.ReportGetStatus != -1) return false;  // nothing awaited: dropped
    const ProgramFolder& folder = mainState().folder;
    bool written = false;
    if (!folder.isNull()) {
        // The report folder is made owner-only before the file is written.
        MakeOwnerOnlyFolder(folder.reportDir());
        const QString file = folder.reportDir() + QStringLiteral("report.csv");
        QString error;
        // Written whole or not at all, with a line break after the text.
        written = SaveFileAtomically(file, text + "\r\n", &error);
        if (!written) {
            // A failed write is both logged and shown to the operator with the failure text.
            qWarning("report: cannot write %s", qPrintable(file));
            messages().DispalyMessage(kMsgNotSaved, QString(), QStringLiteral("\r\n") + SaveFailureText(file, error),
                                      kToastWarning);
        }
    }
    // The file is complete before the report window sees the count; a report that
    // could not be written ends the wait without one.
    m_session.ReportGetStatus = written ? Cnt : 0;
    return written;
}

}  // namespace vsc::session
