/*
 * Routes each server reply to what it means for the operator and the shared tables. handleReply
 * first sends any non-zero status to ErrorStatus, which looks it up in a rule table saying whether
 * the server leaves the side panel, whether a dialog or a toast shows, which numbered message and
 * what extra text follows. A zero status selects a handler by the reply's key; handlers store rows
 * through the table-store methods, toast the operator, or call the registered console, users,
 * policy and information-window objects, each of which may be null. A reply with a key no branch
 * takes, or a status no rule lists, is masked and kept in the reply log. The dispatcher installs
 * itself on the session when constructed and unhooks itself when destroyed, but only if it is
 * still the session's handler.
 */
#include "session/dispatch/replydispatcher.h"

#include <QDateTime>
#include <QDir>

#include "foundation/calendar/datetexts.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"
#include "session/transport/jsonmask.h"

namespace vsc::session {

namespace {

// The line break put before most extras, so the address or detail shows on its own line under the
// numbered message.
const QString kCrLf = QStringLiteral("\r\n");

// ---- The error-status table ------------------------------------------------------------

enum class Extra {
    // How ErrorStatus builds a rule's extra text; each value is one case of its switch. None
    // leaves the extra empty.
    None,
    // When the reply's cmd is not authenticate, the extra is the line break alone.
    CrLfRetry,             // CR LF + the attempts text (authenticate only)
    Address,               // the address
    HashStatus,            // "#" + the status
    CrLfAddress,           // CR LF + the address
    CrLfAddressHashStatus  // CR LF + the address + "#" + the status
};

// One row per listed status. findRule returns the first matching row, so a second row with the
// same status would never be reached.
struct ErrorRule {
    // The non-zero reply status this row matches.
    int status;
    bool signout;        // the server is removed from the side panel first
    bool dialog;         // a dialog (otherwise a toast)
    // The numbered operator message, shown as a dialog or a toast.
    int code;
    // Ignored when dialog is set, which is why those rows hold 0.
    int kind;            // toast kind
    Extra extra;
    bool addressSource;  // the toast's source is the address alone
};

constexpr ErrorRule kErrorRules[] = {
    {10, false, false, 12162, kToastWarning, Extra::None, false},
    {11, false, false, 12163, kToastWarning, Extra::None, false},
    {12, false, false, 12164, kToastWarning, Extra::None, false},
    {13, false, false, 12165, kToastWarning, Extra::None, false},
    {50, true, false, 12199, kToastStop, Extra::CrLfRetry, false},
    {51, true, false, 12149, kToastStop, Extra::None, false},
    {55, false, false, 12159, kToastStop, Extra::Address, false},
    {57, false, false, 12158, kToastStop, Extra::None, false},
    {58, false, true, 12150, 0, Extra::HashStatus, false},
    {60, false, false, 12192, kToastWarning, Extra::None, false},
    {61, false, false, 12193, kToastWarning, Extra::None, false},
    {70, true, false, 12143, kToastStop, Extra::Address, true},
    {72, true, true, 12158, 0, Extra::CrLfAddressHashStatus, false},
    {80, true, false, 12138, kToastWarning, Extra::CrLfAddress, false},
    {81, false, false, 12111, kToastWarning, Extra::None, false},
    {83, true, true, 12148, 0, Extra::HashStatus, false},
    {84, false, false, 12145, kToastWarning, Extra::None, false},
    {300, false, false, 12151, kToastWarning, Extra::None, false},
    {301, false, false, 12152, kToastStop, Extra::None, false},
    {302, false, false, 12153, kToastStop, Extra::None, false},
    {305, false, false, 12154, kToastWarning, Extra::None, false},
    {306, false, false, 12155, kToastStop, Extra::None, false},
    {320, false, false, 12156, kToastWarning, Extra::None, false},
};

// Shown for a non-zero status no rule lists, with the reply's "error" text on a second line.
constexpr int kMsgUnknownError = 12157;

// Linear search over the table; null for an unlisted status, which ErrorStatus treats as unknown.
const ErrorRule* findRule(int status) {
    for (const ErrorRule& r : kErrorRules)
        if (r.status == status) return &r;
    return nullptr;
}

// ---- Messages of the dispatch ------------------------------------------------------------

constexpr int kMsgDisconnected = 12110;
// Numbered operator messages of the handlers, passed to toast or dbPrsDlg; kMsgSuspended serves
// both the status#2 reply and the suspend action.
constexpr int kMsgSuspended = 12120;
constexpr int kMsgActivated = 12121;
constexpr int kMsgUserDeleted = 12124;
constexpr int kMsgUserCreated = 12126;
constexpr int kMsgUserChanged = 12130;
constexpr int kMsgPinSent = 12132;
constexpr int kMsgPasswordChanged = 12137;
constexpr int kMsgPasswordNotValid = 12138;
constexpr int kMsgCameraRightsSaved = 12147;
constexpr int kMsgSettingsRecorded = 12160;
constexpr int kMsgNoReportRows = 12178;
constexpr int kMsgCameraUpdated = 12189;
constexpr int kMsgConnected = 12122;
constexpr int kMsgOneTimePassword = 12144;
constexpr int kMsgClockDiffers = 12188;

// Shorthand for the shared operator-message display: message code, source text, extra text and
// toast kind.
void toast(int code, const QString& src, const QString& extra, int kind) {
    messages().DispalyMessage(code, src, extra, kind);
}

// True for the actions whose reply only confirms that settings were recorded; the list is built
// once, on the first call.
bool isPolicySet(const QString& action) {
    static const QStringList sets = {"setComplexity", "setBanLimits", "setTimeLimits", "setUsersLimits",
                                     "setBlackList",  "setWhiteList", "unblockList"};
    return sets.contains(action);
}

}  // namespace

// ---- Set-up --------------------------------------------------------------------------------

ReplyDispatcher::ReplyDispatcher(TForm_Oics& session) : m_session(session) { m_session.setReplyHandler(this); }

// The handler is cleared only while it still points here, so a dispatcher installed on the same
// session afterwards stays hooked; the session's callbacks are cleared only if a console had been
// set.
ReplyDispatcher::~ReplyDispatcher() {
    if (m_session.replyHandler() == this) m_session.setReplyHandler(nullptr);
    if (m_console) m_session.setCallbacks(nullptr);
}

// dynamic_cast gives null both when no handler is installed and when the installed one is not a
// ReplyDispatcher.
ReplyDispatcher* ReplyDispatcher::of(const TForm_Oics& session) {
    return dynamic_cast<ReplyDispatcher*>(session.replyHandler());
}

// Passing null clears both the console and the session's callbacks.
void ReplyDispatcher::setConsole(ConsoleCallbacks* console) {
    m_console = console;
    m_session.setCallbacks(console);
}

// ShowUsersInfo notes and drops the users list while this is null, so a window registers while it
// exists and sets null when it goes.
void ReplyDispatcher::setUsersWindow(UsersWindowCallbacks* window) { m_users = window; }

// Used by ServerInfoReply only while the shared PrivacyShow flag is also set.
void ReplyDispatcher::setPolicyWindow(PolicyWindowCallbacks* window) { m_policy = window; }

// ShowServerInfo asks it for one new window per shown reply; without a factory the reply is
// dropped.
void ReplyDispatcher::setServerInfoWindowFactory(ServerInfoWindowFactory* factory) { m_infoFactory = factory; }

// ---- Dispatch -------------------------------------------------------------------------------

void ReplyDispatcher::handleReply(TForm_Oics& session, int slot, const QString& key, const JsonIn& message,
                                  const QString& text) {
    // The connection's own address: handlers store and report under it, not under any address the
    // reply itself names.
    const QString ip = session.slot(slot).sv;
    // Any non-zero status goes to the error table, whatever the key, and no handler runs.
    const int status = message.integer(QStringLiteral("status"));
    if (status != 0) {
        ErrorStatus(ip, status, message, text);
        return;
    }
    // Read lazily, only in the branches whose handling depends on the action.
    const auto action = [&] { return message.text(QStringLiteral("action")); };

    // Keys are cmd + "#" + type; a key no branch names falls through to the reply log at the end.
    if (key == u"acknowledge#2") {
        session.ProcessHello(slot);
    } else if (key == u"authenticate#1") {
        // A differing reported address is only noted; the login is stored under ip.
        NoteReportedAddress(slot, key, message.text(QStringLiteral("address")));
        AcceptedLogin(slot, ip, message);
    } else if (key == u"authenticate#2") {
        // Only a login action toasts, with the address on a second line; other authenticate#2
        // actions do nothing.
        if (action() == u"login") toast(kMsgPasswordNotValid, ip, kCrLf + ip, kToastWarning);
    } else if (key == u"cameras#1") {
        // The side panel hears of the cameras only when the store replaced them (a non-empty list)
        // and a console is set.
        if (SaveCamInfoToDataSet(ip, message) && m_console) m_console->AddCameraToSidePanel(ip);
    } else if (key == u"cameraInfo#1") {
        if (action() == u"update")
            toast(kMsgCameraUpdated, ip, kCrLf + ip + QStringLiteral("::") + message.text(QStringLiteral("on")),
                  kToastInfo);
    } else if (key == u"cameraAdd#1" || key == u"cameraModify#1") {
        // The camera editor's add and change: the camera message, as for a name change.
        toast(kMsgCameraUpdated, ip, kCrLf + ip + QStringLiteral("::") + message.text(QStringLiteral("on")),
              kToastInfo);
    } else if (key == u"status#1") {
        // The load is stored only if the server already has a row.
        NoteReportedAddress(slot, key, message.text(QStringLiteral("address")));
        ProcessStatusMsg(ip, message);
    } else if (key == u"status#2") {
        // A stop toast with no extra, reusing the suspended message.
        toast(kMsgSuspended, ip, QString(), kToastStop);
    } else if (key == u"serverInfo#1") {
        // Information replies go either to a window or to the server's row, depending on
        // flgShowSrvInfo.
        ServerInfoReply(slot, ip, message);
    } else if (key == u"users#1") {
        NoteReportedAddress(slot, key, message.text(QStringLiteral("address")));
        ShowUsersInfo(ip, message);
    } else if (key == u"userInfo#1") {
        UserInfoReply(ip, message);
    } else if (key == u"userDelete#1") {
        // The "on" text is shown decoded as the toast's extra.
        toast(kMsgUserDeleted, ip, message.decoded(QStringLiteral("on")), kToastInfo);
    } else if (key == u"userAdd#1") {
        toast(kMsgUserCreated, ip, message.decoded(QStringLiteral("on")), kToastInfo);
        // After the toast, a dialog shows the key member of the reply's password object.
        messages().dbPrsDlg(kMsgPinSent, message.object(QStringLiteral("password")).text(QStringLiteral("key")));
    } else if (key == u"userModify#1") {
        toast(kMsgUserChanged, ip, message.decoded(QStringLiteral("on")), kToastInfo);
    } else if (key == u"report#1") {
        ReportReply(ip, message);
    } else if (key == u"disconnect#1") {
        // disconnect#1 and signout#2 close the slot silently; signout#1 first toasts
        // kMsgDisconnected with the address as both source and extra.
        session.ShutdownSlot(slot);
    } else if (key == u"signout#1") {
        toast(kMsgDisconnected, ip, ip, kToastInfo);
        session.ShutdownSlot(slot);
    } else if (key == u"signout#2") {
        session.ShutdownSlot(slot);
    } else {
        // Nothing is shown for an unknown key with zero status; the reply is only kept, masked, in
        // the log.
        WriteZmsg(text);
    }
}

// Without a rule the reply is logged and the unknown-error toast names ip#status; with one, the
// signout runs before the message is shown.
void ReplyDispatcher::ErrorStatus(const QString& ip, int status, const JsonIn& message, const QString& text) {
    const ErrorRule* rule = findRule(status);
    const QString source = ip + QLatin1Char('#') + QString::number(status);
    if (!rule) {
        WriteZmsg(text);
        toast(kMsgUnknownError, source, kCrLf + message.text(QStringLiteral("error")), kToastWarning);
        return;
    }
    // Rows 50, 51, 70, 72, 80 and 83 remove the server from the side panel before the message
    // appears.
    if (rule->signout) SignoutServer(ip);
    QString extra;
    switch (rule->extra) {
    case Extra::None: break;
    case Extra::CrLfRetry:
        // The attempts text is read only when the refused command was authenticate.
        extra = kCrLf + (message.text(QStringLiteral("cmd")) == u"authenticate" ? MakeRetryValidutyStr(message)
                                                                                 : QString());
        break;
    case Extra::Address: extra = ip; break;
    case Extra::HashStatus: extra = QLatin1Char('#') + QString::number(status); break;
    case Extra::CrLfAddress: extra = kCrLf + ip; break;
    case Extra::CrLfAddressHashStatus: extra = kCrLf + ip + QLatin1Char('#') + QString::number(status); break;
    }
    // A dialog takes no source or kind; rule->kind is used only for toasts.
    if (rule->dialog) messages().dbPrsDlg(rule->code, extra);
    else toast(rule->code, rule->addressSource ? ip : source, extra, rule->kind);
}

// A fixed heading, a line break, then the four integers user, mac, address and hostname from the
// attachment object, for example "Us:3 ,Mc:5 ,Ip:5 ,Hs:5".
QString ReplyDispatcher::MakeRetryValidutyStr(const JsonIn& inStr) {
    const JsonIn a = inStr.object(QStringLiteral("attachment"));
    return QString::fromUtf16(u"\u062F\u0641\u0639\u0627\u062A \u0645\u062C\u0627\u0632 \u0633\u0639\u06CC:") +
           kCrLf + QStringLiteral("Us:%1 ,Mc:%2 ,Ip:%3 ,Hs:%4")
                       .arg(a.integer(QStringLiteral("user")))
                       .arg(a.integer(QStringLiteral("mac")))
                       .arg(a.integer(QStringLiteral("address")))
                       .arg(a.integer(QStringLiteral("hostname")));
}

// Only the console removes the server from the side panel; without a console this does nothing.
void ReplyDispatcher::SignoutServer(const QString& ip) {
    if (m_console) m_console->DispalySignout(ip);
}

// The "info" action goes to a window or the row, policy-set confirmations toast, and the remaining
// actions fill the policy window.
void ReplyDispatcher::ServerInfoReply(int slot, const QString& ip, const JsonIn& message) {
    const QString action = message.text(QStringLiteral("action"));
    if (action == u"info") {
        // flgShowSrvInfo marks that the operator asked for the information window; ShowServerInfo
        // clears it.
        if (m_session.flgShowSrvInfo) {
            NoteReportedAddress(slot, QStringLiteral("serverInfo#1"), message.text(QStringLiteral("address")));
            ShowServerInfo(ip, message);
        } else {
            // The login's own info request clears the flag first, so its reply lands here and
            // updates the row.
            UpdateServerInfoDataSet(slot, ip, message.bytes(QStringLiteral("content")));
        }
        return;
    }
    if (isPolicySet(action)) {
        toast(kMsgSettingsRecorded, ip, kCrLf + ip, kToastInfo);
        return;
    }
    // The fillers of the policy window, only while it is shown.
    if (!mainState().PrivacyShow || !m_policy) {
        // Noted in the connection's state list, with the action cut to 30 characters.
        m_session.addStateLine(slot, QStringLiteral("policy reply %1 without a policy window; dropped").arg(action.left(30)));
        return;
    }
    // The packed content is what the policy window receives.
    const QByteArray cont = message.bytes(QStringLiteral("content"));
    // The window reads the content itself; its lists are bounded here, as every other.
    if (!cont.isEmpty() && (action == u"blackList" || action == u"whiteList" || action == u"failedLogins")) {
        // A list over the row limit throws RowLimitError out of this method before the window sees
        // it; only a content that does not unpack is left to the window.
        try {
            // The unpacked bytes are only counted here; they are not passed on.
            CheckReplyRows(m_session.unpackContent(cont));
        } catch (const DecompressError&) {
            // The window finds it does not unpack and leaves its page as it is.
        }
    }
    // blackList and whiteList share one updater, told by the flag which list it fills.
    if (action == u"complexity") m_policy->UpdateComplexity(cont);
    else if (action == u"banLimits") m_policy->UpdateBanlimit(cont);
    else if (action == u"timeLimits") m_policy->UpdateTimelimit(cont);
    else if (action == u"usersLimits") m_policy->UpdateUserlimit(cont);
    else if (action == u"blackList") m_policy->UpdateBlacklist(cont, true);
    else if (action == u"whiteList") m_policy->UpdateBlacklist(cont, false);
    else if (action == u"failedLogins") m_policy->UpdateFailedlist(cont);
    // Any other action ("update", the answer to a new server name): nothing.
}

// Actions not listed here are ignored.
void ReplyDispatcher::UserInfoReply(const QString& ip, const JsonIn& message) {
    const QString action = message.text(QStringLiteral("action"));
    if (action == u"suspend") {
        toast(kMsgSuspended, ip, message.decoded(QStringLiteral("on")), kToastInfo);
    } else if (action == u"activate") {
        toast(kMsgActivated, ip, message.decoded(QStringLiteral("on")), kToastInfo);
    } else if (action == u"createPin") {
        // The dialog shows the key member of the reply's password object.
        messages().dbPrsDlg(kMsgPinSent, message.object(QStringLiteral("password")).text(QStringLiteral("key")));
    } else if (action == u"setPassword") {
        toast(kMsgPasswordChanged, ip, message.decoded(QStringLiteral("on")), kToastInfo);
    } else if (action == u"accessList") {
        // Writes one user's camera rights into the camera rows of this server.
        UpdateUsersCamInfo(ip, message);
    } else if (action == u"setAccessList") {
        toast(kMsgCameraRightsSaved, ip, QString(), kToastWarning);
    }
}

// A non-zero count hands the content to the report store; zero ends the wait by setting
// ReportGetStatus to 0 and toasts that there are no rows.
void ReplyDispatcher::ReportReply(const QString& ip, const JsonIn& message) {
    const int count = message.integer(QStringLiteral("count"));
    if (count != 0) {
        FillReportDataSet(message.bytes(QStringLiteral("content")), count);
        return;
    }
    m_session.ReportGetStatus = 0;
    toast(kMsgNoReportRows, ip, QString(), kToastWarning);
}

// ---- The accepted login ----------------------------------------------------------------------

void ReplyDispatcher::AcceptedLogin(int slot, const QString& ip, const JsonIn& message) {
    // The content is unpacked before anything is stored: one that does not unpack ends
    // the connection with the tables untouched.
    const SessionSlot& s = m_session.slot(slot);
    // The slot's ps and pt become the row's srvr_pass and srvr_port.
    const QString pass = s.ps;
    const QString port = s.pt;
    // The store throws ReplyError for content that does not unpack, so the keep-alive, toasts and
    // follow-up requests below do not run.
    if (!SaveSrvInfoToDataSet(ip, message, pass, port, slot)) return;
    m_session.RestartKeepAlive(slot);
    mainState().cStablished.clear();

    // The password's expiry in the Persian calendar; a text that does not convert is
    // shown as it came.
    const QString expires = message.object(QStringLiteral("password")).text(QStringLiteral("expires"));
    // PersianDateCell is given the shared clzone along with the expiry text.
    const QString expiry = PersianDateCell(expires, mainState().clzone);
    toast(kMsgConnected, ip, kCrLf + ip + kCrLf + QStringLiteral(" Expiry:") + expiry, kToastInfo);

    // Runs after the store, so srvr_time holds this login's slot time.
    ClockCheck(ip);

    ClientDataSet& t = dmvsc().CDSServerInfo;
    // A pin-type password shows the one-time-password dialog, and the console is limited to
    // changing the password.
    if (t.findKey({ip}) && t.fieldByName(QStringLiteral("pass_type")).asString() == u"pin") {
        messages().dbPrsDlg(kMsgOneTimePassword, QString());
        if (m_console) m_console->AllowChangePassOnly();
    }
    // Cleared before the request, so its reply updates the row instead of opening a window.
    m_session.flgShowSrvInfo = false;
    m_session.SendServerInfoMsg(ip, QStringLiteral("info"));
    // The camera list that follows feeds SaveCamInfoToDataSet through the cameras#1 key.
    m_session.SendListOfCamsMsg(ip);
}

// Compares the stored srvr_time, read as seconds, with the local clock and warns when they differ
// by more than one hour either way.
void ReplyDispatcher::ClockCheck(const QString& ip) {
    ClientDataSet& t = dmvsc().CDSServerInfo;
    if (!t.findKey({ip})) return;
    bool ok = false;
    // A missing row or a non-numeric time skips the check silently.
    const qint64 server = t.fieldByName(QStringLiteral("srvr_time")).asString().toLongLong(&ok);
    if (!ok) return;
    // Positive when the server's clock is ahead of the local one.
    const qint64 d = server - QDateTime::currentSecsSinceEpoch();
    // Exactly 3600 seconds either way does not warn. d = 7300 shows "2h"; d = -5000 shows "-1h",
    // since integer division truncates toward zero.
    if (d > 3600 || d < -3600)
        toast(kMsgClockDiffers, ip, kCrLf + ip + QStringLiteral("::") + QString::number(d / 3600) + QStringLiteral("h"),
              kToastWarning);
}

// ---- Logs ------------------------------------------------------------------------------------

void ReplyDispatcher::NoteReportedAddress(int slot, const QString& key, const QString& reported) {
    const QString own = m_session.slot(slot).sv;
    // An empty or matching address notes nothing.
    if (reported.isEmpty() || reported == own) return;
    // The reported address is cut to 50 characters in the note.
    m_session.addStateLine(
        slot, QStringLiteral("reply %1 reports the address %2; kept under %3").arg(key, reported.left(50), own));
}

void ReplyDispatcher::WriteZmsg(const QString& text) {
    const ProgramFolder& folder = mainState().folder;
    // Nothing is kept while the program folder is unset.
    if (folder.isNull()) return;
    // Masked now, while the message's contents are at hand; written by the reply log.
    m_session.replyLog().keep(folder.logDir() + QStringLiteral("__zmsg.log"),
                              codepage::fromUnicode(MaskSecrets(text, m_session.messageContents())));
}

}  // namespace vsc::session
