// The requests of the session object: every command the console and the
// administration windows send to a server, and the two role checks.

#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"
#include "session/transport/tform_oics.h"

namespace vsc::session {

namespace {

const QString kAction = QStringLiteral("action");
const QString kAddress = QStringLiteral("address");
const QString kClientVersion = QStringLiteral("clientVersion");
const QString kCmd = QStringLiteral("cmd");
const QString kContent = QStringLiteral("content");
const QString kOn = QStringLiteral("on");
const QString kSession = QStringLiteral("session");
const QString kStatus = QStringLiteral("status");
const QString kType = QStringLiteral("type");
const QString kUsername = QStringLiteral("username");

ClientDataSet& servers() { return dmvsc().CDSServerInfo; }

// What a request takes from the server's row.
struct Target {
    // srvr_id of the row. It is used as the index of the connection slot whose sslSocket carries
    // the request.
    int slot = 0;
    QString ip;       // srvr_ip
    QString session;  // srvr_sess
    QString user;     // srvr_user, the server's own form
    QString comp;     // srvr_comp
};

// Positions CDSServerInfo on the row keyed by ip and copies its fields. An empty ip or a missing
// row returns false before out is touched, and every Send method then returns false without
// building or sending a packet.
bool findTarget(const QString& ip, Target* out) {
    ClientDataSet& t = servers();
    if (ip.isEmpty() || !t.findKey({ip})) return false;
    out->slot = t.fieldByName(QStringLiteral("srvr_id")).asInteger();
    out->ip = t.fieldByName(QStringLiteral("srvr_ip")).asString();
    out->session = t.fieldByName(QStringLiteral("srvr_sess")).asString();
    out->user = t.fieldByName(QStringLiteral("srvr_user")).asString();
    out->comp = t.fieldByName(QStringLiteral("srvr_comp")).asString();
    return true;
}

// The members every request ends with. textZero: "status" and "type" as the string "0".
void addTail(JsonOut& o, const Target& t, bool textZero) {
    o.add(kSession, t.session);
    // Only the three listing requests (cameras, serverInfo, users) pass textZero. Every other
    // request sends status and type as the number 0.
    if (textZero) o.add(kStatus, "0").add(kType, "0");
    else o.add(kStatus, 0).add(kType, 0);
    o.add(kUsername, t.user);
}

// "on" of the user commands: the user of the current row of CDSUsersInfo as server text.
QByteArray currentUserOn() {
    return ToUtf8Text(dmvsc().CDSUsersInfo.fieldByName(QStringLiteral("username")).asString());
}

}  // namespace

// ---- Reading ------------------------------------------------------------------------

bool TForm_Oics::SendListOfCamsMsg(const QString& ip) {
    Target t;
    if (!findTarget(ip, &t)) return false;
    JsonOut o;
    // clientVersion is mainState().gappn in every request. name carries srvr_comp from the
    // server's row.
    o.add(kClientVersion, mainState().gappn).add(kCmd, "cameras").add(QStringLiteral("name"), t.comp);
    addTail(o, t, true);
    return SendPacket(o, slot(t.slot).sslSocket);
}

bool TForm_Oics::SendServerInfoMsg(const QString& ip, const QString& act) {
    Target t;
    if (!findTarget(ip, &t)) return false;
    JsonOut o;
    // address is read back from the row's srvr_ip rather than taken from the ip argument.
    o.add(kAction, act).add(kClientVersion, mainState().gappn).add(kCmd, "serverInfo").add(kAddress, t.ip);
    addTail(o, t, true);
    return SendPacket(o, slot(t.slot).sslSocket);
}

bool TForm_Oics::SendUsersInfoMsg(const QString& ip) {
    Target t;
    if (!findTarget(ip, &t)) return false;
    JsonOut o;
    o.add(kClientVersion, mainState().gappn).add(kCmd, "users");
    addTail(o, t, true);
    return SendPacket(o, slot(t.slot).sslSocket);
}

// ---- One user ---------------------------------------------------------------------------

namespace {

// "userInfo" with an action on the current user row.
JsonOut userInfo(const Target& t, const char* action, const QByteArray* content) {
    JsonOut o;
    o.add(kAction, action).add(kClientVersion, mainState().gappn).add(kCmd, "userInfo");
    // content is present only for setAccessList. on always comes from the current CDSUsersInfo
    // row, so the caller must position that data set on the target user before calling any of the
    // one-user actions.
    if (content) o.addBytes(kContent, *content);
    o.addBytes(kOn, currentUserOn());
    addTail(o, t, false);
    return o;
}

}  // namespace

bool TForm_Oics::SendUserSuspendMsg(const QString& ip) {
    Target t;
    // Short-circuit: when findTarget fails, no packet is built and false is returned.
    return findTarget(ip, &t) && SendPacket(userInfo(t, "suspend", nullptr), slot(t.slot).sslSocket);
}

bool TForm_Oics::SendUserActivateMsg(const QString& ip) {
    Target t;
    return findTarget(ip, &t) && SendPacket(userInfo(t, "activate", nullptr), slot(t.slot).sslSocket);
}

bool TForm_Oics::SendUserPinMsg(const QString& ip) {
    Target t;
    return findTarget(ip, &t) && SendPacket(userInfo(t, "createPin", nullptr), slot(t.slot).sslSocket);
}

bool TForm_Oics::SendUserCamerasMsg(const QString& ip) {
    Target t;
    return findTarget(ip, &t) && SendPacket(userInfo(t, "accessList", nullptr), slot(t.slot).sslSocket);
}

bool TForm_Oics::SendUserSetCamList(const QString& ip) {
    Target t;
    if (!findTarget(ip, &t)) return false;
    // Built from this server's camera rows before the packet is assembled; see MakeUserCamContent.
    const QByteArray content = MakeUserCamContent(ip);
    return SendPacket(userInfo(t, "setAccessList", &content), slot(t.slot).sslSocket);
}

bool TForm_Oics::SendUserPassChangeMsg(const QString& ip, const QString& user, const QString& olPass,
                                       const QString& nwPass) {
    Target t;
    if (!findTarget(ip, &t)) return false;
    // The passwords as typed: the packed text carries them through the code page.
    JsonOut pass;
    // The from/to object becomes JSON text and is packed by PackContent. The server receives it
    // inside content, not as top-level members.
    pass.add(QStringLiteral("from"), olPass).add(QStringLiteral("to"), nwPass);
    JsonOut o;
    o.add(kAction, "setPassword")
        .add(kClientVersion, mainState().gappn)
        .add(kCmd, "userInfo")
        .addBytes(kContent, PackContent(pass.toJson()))
        .add(kOn, user);
    addTail(o, t, false);
    return SendPacket(o, slot(t.slot).sslSocket);
}

namespace {

// "userDelete", "disconnect", "cameraDelete": the command and "on" alone.
JsonOut onOnly(const Target& t, const char* cmd, const QString& on) {
    JsonOut o;
    o.add(kClientVersion, mainState().gappn).add(kCmd, cmd).add(kOn, on);
    addTail(o, t, false);
    return o;
}

// "userAdd", "userModify", "cameraAdd", "cameraModify": the packed object, and "on"
// when the command changes an existing one.
JsonOut withContent(const Target& t, const char* cmd, const QByteArray& content, const QString* on) {
    JsonOut o;
    o.add(kClientVersion, mainState().gappn).add(kCmd, cmd).addBytes(kContent, content);
    if (on) o.add(kOn, *on);
    addTail(o, t, false);
    return o;
}

}  // namespace

bool TForm_Oics::SendUserDeleteMsg(const QString& ip) {
    Target t;
    return findTarget(ip, &t) &&
           SendPacket(onOnly(t, "userDelete", codepage::toUnicode(currentUserOn())), slot(t.slot).sslSocket);
}

bool TForm_Oics::SendUserDiscnctMsg(const QString& ip) {
    Target t;
    return findTarget(ip, &t) &&
           SendPacket(onOnly(t, "disconnect", codepage::toUnicode(currentUserOn())), slot(t.slot).sslSocket);
}

bool TForm_Oics::SendUserAddMsg(const QString& ip, const QByteArray& contStr) {
    Target t;
    // contStr goes into content unchanged, so the caller supplies it already packed. userAdd sends
    // no on.
    return findTarget(ip, &t) && SendPacket(withContent(t, "userAdd", contStr, nullptr), slot(t.slot).sslSocket);
}

bool TForm_Oics::SendUserEditMsg(const QString& ip, const QByteArray& contStr, const QString& onus) {
    Target t;
    // onus names the existing user being changed; withContent adds it as on.
    return findTarget(ip, &t) && SendPacket(withContent(t, "userModify", contStr, &onus), slot(t.slot).sslSocket);
}

// ---- Reports, policy, cameras, sign-out ---------------------------------------------------

bool TForm_Oics::SendGetReportMsg(const QString& ip, const QString& action, const QString& contnt) {
    Target t;
    if (!findTarget(ip, &t)) return false;
    JsonOut o;
    o.add(kAction, action)
        .add(kClientVersion, mainState().gappn)
        .add(kCmd, "report")
        .addBytes(kContent, PackContent(contnt));
    addTail(o, t, false);
    return SendPacket(o, slot(t.slot).sslSocket);
}

bool TForm_Oics::SendPrivacySetCommand(const QString& ip, const QString& act, const QByteArray& cont) {
    Target t;
    if (!findTarget(ip, &t)) return false;
    JsonOut o;
    o.add(kAction, act)
        .add(kAddress, ip)
        .add(kClientVersion, mainState().gappn)
        .add(kCmd, "serverInfo")
        .addBytes(kContent, cont);
    addTail(o, t, false);
    return SendPacket(o, slot(t.slot).sslSocket);
}

bool TForm_Oics::SendCameraSetCommand(const QString& ip, const QString& act, const QString& cam,
                                      const QByteArray& cont) {
    Target t;
    if (!findTarget(ip, &t)) return false;
    JsonOut o;
    o.add(kAction, act)
        .add(kAddress, ip)
        .add(kClientVersion, mainState().gappn)
        .add(kCmd, "cameraInfo")
        .addBytes(kContent, cont)
        .add(kOn, cam);
    addTail(o, t, false);
    return SendPacket(o, slot(t.slot).sslSocket);
}

bool TForm_Oics::SendTerminateSessionMsg(const QString& ip) {
    Target t;
    if (!findTarget(ip, &t)) return false;
    JsonOut o;
    // signout carries only the version, the command and the common tail.
    o.add(kClientVersion, mainState().gappn).add(kCmd, "signout");
    addTail(o, t, false);
    return SendPacket(o, slot(t.slot).sslSocket);
}

// Cameras have commands of their own, never the user commands: a camera object sent
// as "userAdd" would be read by the server as a user.
bool TForm_Oics::SendCamAddMsg(const QString& ip, const QByteArray& contStr) {
    Target t;
    return findTarget(ip, &t) && SendPacket(withContent(t, "cameraAdd", contStr, nullptr), slot(t.slot).sslSocket);
}

bool TForm_Oics::SendCamEditMsg(const QString& ip, const QByteArray& contStr, const QString& onus) {
    Target t;
    return findTarget(ip, &t) &&
           SendPacket(withContent(t, "cameraModify", contStr, &onus), slot(t.slot).sslSocket);
}

bool TForm_Oics::SendCamDeleteMsg(const QString& ip) {
    Target t;
    if (!findTarget(ip, &t)) return false;
    // The camera is named by its unique name, as the edit and name requests name it
    // (its network address need not be unique on a server).
    const QString cam = dmvsc().CDSCamsInfo.fieldByName(QStringLiteral("shortName")).asString();
    return SendPacket(onOnly(t, "cameraDelete", cam), slot(t.slot).sslSocket);
}

// ---- Access list ---------------------------------------------------------------------------

QByteArray TForm_Oics::MakeUserCamContent(const QString& ip) {
    ClientDataSet& cams = dmvsc().CDSCamsInfo;
    QString text = QStringLiteral("{ ") + JsonQuote(QStringLiteral("access")) + QStringLiteral(": {");
    // Limits iteration to this server's cameras. The filter is cleared again before packing, so
    // the data set is left unfiltered afterwards.
    cams.setFilter({{QStringLiteral("srvr_ip"), ip}});
    QStringList pieces;
    for (cams.first(); !cams.eof(); cams.next()) {
        JsonOut rights;
        rights.add(QStringLiteral("clips"), cams.fieldByName(QStringLiteral("u_clip")).asBoolean())
            .add(QStringLiteral("ptz"), cams.fieldByName(QStringLiteral("u_move")).asBoolean())
            .add(QStringLiteral("view"), cams.fieldByName(QStringLiteral("u_view")).asBoolean());
        // Each camera becomes its quoted shortName followed by a rights object built from u_clip,
        // u_move and u_view. Pieces are joined with commas, so cameras A and B give { "access":
        // {A-entry,B-entry} }, and a server with no cameras gives { "access": {} }.
        pieces << JsonQuote(cams.fieldByName(QStringLiteral("shortName")).asString()) + QStringLiteral(": ") +
                      rights.toJson();
    }
    cams.clearFilter();
    text += pieces.join(QLatin1Char(','));
    text += QStringLiteral("} }");
    return PackContent(text);
}

// ---- Role checks -----------------------------------------------------------------------------

bool TForm_Oics::CheckUserIsRoot(const QString& ip) {
    ClientDataSet& t = servers();
    // Exact, case-sensitive comparison with "root". An empty ip or a missing row gives false.
    return !ip.isEmpty() && t.findKey({ip}) && t.fieldByName(QStringLiteral("srvr_user")).asString() == u"root";
}

bool TForm_Oics::CheckUserIsAdmin(const QString& ip) {
    ClientDataSet& t = servers();
    if (ip.isEmpty() || !t.findKey({ip})) return false;
    // srvr_user holds the name as the server sent it (UTF-8 bytes); the own-user row
    // holds it read as UTF-8.
    const QString user = QString::fromUtf8(codepage::fromUnicode(t.fieldByName(QStringLiteral("srvr_user")).asString()));
    ClientDataSet& users = dmvsc().CDSUsersInfo;
    // CDSUsersInfo is looked up by the pair (server ip, user name). A user with no row there, or
    // with p_admn false, is not an admin.
    return users.findKey({ip, user}) && users.fieldByName(QStringLiteral("p_admn")).asBoolean();
}

}  // namespace vsc::session
