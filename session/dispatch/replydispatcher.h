#pragma once
// The reply dispatcher: what every message a server sends means.
//
// A non-zero "status" makes a message an error: the error-status table shows its
// numbered message (and for the statuses that end the server's login, removes the
// server from the side panel first); the message goes no further. Otherwise its key
// ("cmd" + "#" + "type") selects a handler. The handlers store the replies in the
// shared tables (CDSServerInfo, CDSCamsInfo), tell the operator through numbered
// toasts and dialogs, hand the report to the report window (ReportGetStatus and
// "report.csv") and call back into the console and the administration windows
// (dispatchcallbacks.h). A reply of a kind no handler takes, or with a status the table
// does not list, is kept in "__zmsg.log" in the log folder, its secrets masked.
//
// A reply acts on its own connection's server: one whose "address" names another
// server is logged in the session's state list and ignored. A reply whose content
// does not unpack or parse ends its own connection (the session catches the error);
// the other connections go on.
//
//   session::TForm_Oics oics;
//   session::ReplyDispatcher dispatcher(oics);   // installs itself on the session
//   dispatcher.setConsole(&mainWindowCallbacks);  // also the session's callbacks
//   // a window registers while it exists:
//   session::ReplyDispatcher::of(oics)->setUsersWindow(this);  ...  setUsersWindow(nullptr);

#include <QByteArray>
#include <QString>

#include <stdexcept>

#include "session/dispatch/dispatchcallbacks.h"
#include "session/transport/tform_oics.h"

namespace vsc::session {

// A reply that cannot be handled (content that does not unpack or is not JSON): it
// ends the connection it came on.
class ReplyError : public ContentError {
public:
    using ContentError::ContentError;
};

class ReplyDispatcher : public ReplyHandler {
public:
    // Installs itself as the session's reply handler.
    explicit ReplyDispatcher(TForm_Oics& session);
    ~ReplyDispatcher() override;
    ReplyDispatcher(const ReplyDispatcher&) = delete;
    ReplyDispatcher& operator=(const ReplyDispatcher&) = delete;

    // The dispatcher installed on a session; null when there is none.
    static ReplyDispatcher* of(const TForm_Oics& session);

    // Not owned; null: none. setConsole also makes the console the session's callbacks.
    void setConsole(ConsoleCallbacks* console);
    void setUsersWindow(UsersWindowCallbacks* window);
    void setPolicyWindow(PolicyWindowCallbacks* window);
    void setServerInfoWindowFactory(ServerInfoWindowFactory* factory);
    ConsoleCallbacks* console() const { return m_console; }
    UsersWindowCallbacks* usersWindow() const { return m_users; }
    PolicyWindowCallbacks* policyWindow() const { return m_policy; }

    void handleReply(TForm_Oics& session, int slot, const QString& key, const JsonIn& message,
                     const QString& text) override;

    // ---- Table stores and hand-overs -------------------------------------------------
    // ip is always the address of the connection the reply came on.

    // The accepted login: writes the server's row of CDSServerInfo (slot, port, user,
    // password, session, content, password rules and state, attachment limits), then
    // AddServerToSidePanel.
    bool SaveSrvInfoToDataSet(const QString& ip, const JsonIn& inStr, const QString& pass, const QString& port,
                              int id);
    // The server information (the reply's packed content): host, display name, version,
    // external address and HTTP port into the row, then UpdateServerSidePanel. False
    // (nothing changed) when the server has no row or the content names another server.
    // Its drives are a list like any other (CheckReplyRows), here and for the window.
    bool UpdateServerInfoDataSet(int slot, const QString& ip, const QByteArray& content);
    // Replaces the server's cameras by the enabled and active ones of the list; false
    // (nothing changed) when the list is empty or "[]".
    bool SaveCamInfoToDataSet(const QString& ip, const JsonIn& inStr);
    // The server's load into its row (cores, load, memory total and free).
    void ProcessStatusMsg(const QString& ip, const JsonIn& rPkt);
    // One user's rights on the server's cameras into u_clip, u_view and u_move; the
    // camera table stays restricted to the server. False when the content is empty.
    bool UpdateUsersCamInfo(const QString& ip, const JsonIn& instr);
    // The users list to the users window; without one it is noted in the state list
    // and dropped (as are policy replies while no policy window is shown).
    void ShowUsersInfo(const QString& ip, const JsonIn& rPkt);
    // A new information window for the server, then the console's ShowServerInfo.
    void ShowServerInfo(const QString& ip, const JsonIn& rPkt);
    // The report: when one is awaited (ReportGetStatus -1) writes "report.csv" in the
    // report folder and sets ReportGetStatus to Cnt; otherwise drops it.
    bool FillReportDataSet(const QByteArray& content, int Cnt);
    // The attempts text of a refused login:
    // "دفعات مجاز سعی:" CR LF "Us:a ,Mc:b ,Ip:c ,Hs:d" from "attachment".
    static QString MakeRetryValidutyStr(const JsonIn& inStr);

private:
    void ErrorStatus(const QString& ip, int status, const JsonIn& message, const QString& text);
    void AcceptedLogin(int slot, const QString& ip, const JsonIn& message);
    void ClockCheck(const QString& ip);
    void ServerInfoReply(int slot, const QString& ip, const JsonIn& message);
    void UserInfoReply(const QString& ip, const JsonIn& message);
    void ReportReply(const QString& ip, const JsonIn& message);
    // A reply is always stored under its connection's own address, whatever address
    // it reports (a server behind address translation reports another one). A
    // reported address that differs is noted in the connection's state list.
    void NoteReportedAddress(int slot, const QString& key, const QString& reported);
    // Keeps a reply of an unknown kind, its secrets masked, as the next content of
    // "__zmsg.log" (the session's reply log writes it, latest content first, and tells
    // a failure once).
    void WriteZmsg(const QString& text);
    void SignoutServer(const QString& ip);

    TForm_Oics& m_session;
    ConsoleCallbacks* m_console = nullptr;
    UsersWindowCallbacks* m_users = nullptr;
    PolicyWindowCallbacks* m_policy = nullptr;
    ServerInfoWindowFactory* m_infoFactory = nullptr;
};

// The content of a message, unpacked (once per message, see TForm_Oics::unpackContent):
// a byte text. An empty or missing content gives the empty text; one that does not
// unpack throws ReplyError.
QByteArray UnpackedContent(TForm_Oics& session, const JsonIn& message);
// Throws RowLimitError when an unpacked list (cameras, users, an access list, a black,
// white or failed-login list, a server's drives) brings more rows (JsonListRows) than
// one reply may (Limits::replyRows). Checked before the list is read.
void CheckReplyRows(const QByteArray& content);

}  // namespace vsc::session
