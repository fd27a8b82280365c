#pragma once
// What the reply dispatcher asks of the console and of the administration windows.
// The main window implements ConsoleCallbacks; the users, policy and server-
// information windows implement theirs and register while they exist (ReplyDispatcher).
// Tests implement them with recorders.
//
// Byte texts (QByteArray) carry the server's bytes one per byte: the unpacked contents
// hold names as UTF-8 bytes, which the windows decode where they show them. A byte
// text parses with JsonIn::parseBytes or JsonArrayIn::parseBytes.

#include <QByteArray>
#include <QString>

#include "session/transport/sessioncallbacks.h"

namespace vsc::session {

class ServerInfoWindow;

// The main window's side of the session. The two methods of SessionCallbacks come with
// it: DispalySignout (a connection ended, or an error status ended the server's login)
// and ShutdownVideoProcessSrvr (a connection ended). Every method does nothing by
// default.
class ConsoleCallbacks : public SessionCallbacks {
public:
    // An accepted login, after the server's row of CDSServerInfo was stored: ip is its
    // srvr_ip, us its srvr_user, cont the unpacked login content (the operator's own
    // user record on that server).
    virtual void AddServerToSidePanel(const QString& /*ip*/, const QString& /*us*/, const QByteArray& /*cont*/) {}
    // The server's camera list was stored in CDSCamsInfo (at least one camera).
    virtual void AddCameraToSidePanel(const QString& /*ip*/) {}
    // The server information was stored: ip and the new srvr_name of the row.
    virtual void UpdateServerSidePanel(const QString& /*ip*/, const QString& /*name*/) {}
    // Shows, without waiting, the information window the dispatcher has just created
    // and filled (its sIP and inJSON are set).
    virtual void ShowServerInfo(ServerInfoWindow* /*window*/) {}
    // The login used a one-time password (after dialog 12144): the operator may only
    // change the password.
    virtual void AllowChangePassOnly() {}
};

// The users window TForm_Usrs while it exists. Before AddUserList the dispatcher sets
// sIP to the server of the users list and inJSON to the unpacked list (a JSON array of
// user records).
class UsersWindowCallbacks {
public:
    virtual ~UsersWindowCallbacks() = default;
    virtual void AddUserList() = 0;

    QString sIP;
    QByteArray inJSON;
};

// The policy window TForm_Srvp while it exists. Its fillers are called only while the
// main window's PrivacyShow is true, each with the reply's content still packed.
class PolicyWindowCallbacks {
public:
    virtual ~PolicyWindowCallbacks() = default;
    virtual void UpdateComplexity(const QByteArray& cont) = 0;
    virtual void UpdateBanlimit(const QByteArray& cont) = 0;
    virtual void UpdateTimelimit(const QByteArray& cont) = 0;
    virtual void UpdateUserlimit(const QByteArray& cont) = 0;
    // bl: true for the black list, false for the white list.
    virtual void UpdateBlacklist(const QByteArray& cont, bool bl) = 0;
    virtual void UpdateFailedlist(const QByteArray& cont) = 0;
};

// The server-information window TForm_SInf: sIP is the server, inJSON the unpacked
// server information (a JSON object).
class ServerInfoWindow {
public:
    virtual ~ServerInfoWindow() = default;

    QString sIP;
    QByteArray inJSON;
};

// Creates a new information window for each awaited information reply. The window
// belongs to the factory's side (the console frees it when it is closed).
class ServerInfoWindowFactory {
public:
    virtual ~ServerInfoWindowFactory() = default;
    virtual ServerInfoWindow* CreateServerInfoWindow() = 0;
};

}  // namespace vsc::session
