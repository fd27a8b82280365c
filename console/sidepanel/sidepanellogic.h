#pragma once
// What the side panel of the main window reads from and writes to the shared tables:
// the operator's rights and camera credentials taken from a login, the cameras a
// server item lists, the item texts, the menu rules by the operator's role, the
// status-bar figures and the camera finder's tree.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vsc {
class Tdmvsc;
}

namespace vsc::console {

// Pictures of the side lists, by index.
enum SidePicture : int { kPicRoot = 0, kPicAdmin = 1, kPicUser = 2, kPicCams = 3, kPicPtzc = 4 };

// The login content (the operator's own user record on the server) as the side panel
// reads it.
struct LoginContent {
    bool valid = false;  // a JSON object
    bool admin = false;  // "perms"/"admin"
    bool serverRow = false;  // CDSServerInfo has the server, so the tables were written
};

// Parses cont (a byte text). When it is a JSON object and CDSServerInfo has a row for
// ip: writes "username" and "password" (the bytes as received) into cams_user and
// cams_pass of that row, and the six rights of "perms" into the operator's own row of
// CDSUsersInfo (ip, srvr_user read as UTF-8), appending that row with the decoded
// "username" and "displayName" when it is missing. error gets the reason of a content
// that is not a JSON object.
LoginContent StoreLoginContent(Tdmvsc& dm, const QString& ip, const QByteArray& cont, QString* error = nullptr);

// The server item's picture: "root" for an administrator logged in as "root",
// "admin" for another administrator, "user" otherwise.
int ServerPicture(bool admin, bool root);

// "±" when the camera (ip, shortName) has pan-tilt-zoom, then its displayName; empty
// when CDSCamsInfo has no such row.
QString CameraInfoText(Tdmvsc& dm, const QString& ip, const QString& shortName);
// The key of a side-list item: its caption unchanged.
QString ItemKeyText(const QString& caption);

struct SideCamera {
    QString shortName;
    QString info;
    int picture = kPicCams;
};
// The camera items of server ip: its enabled and active cameras of CDSCamsInfo in the
// table's order. False when CDSServerInfo has no row for ip.
bool ServerCameras(Tdmvsc& dm, const QString& ip, QList<SideCamera>* out);

// Which entries of the server and camera menus the operator's role enables.
struct MenuStates {
    bool srvInfo = true, srvPass = true, srvUsers = true, srvCams = true, srvReports = true;
    bool srvName = true, srvPolicy = true, disconnect = true;
    bool camFind = true, camName = true;
};
MenuStates MenuStatesFor(bool root, bool admin);

// Status panels 6 and 7: "CPU: 12.50 %" (two decimals, thousands separated) and
// "RAM: <whole megabytes> Mb".
QString CpuPanelText(double load);
QString RamPanelText(qint64 bytes);

// --- Camera finder -----------------------------------------------------------------
struct FinderServer {
    QString ip;
    QStringList cameras;  // shortName + " : " + displayName
};
// Every camera of CDSCamsInfo (disabled and inactive ones too), grouped by server in
// the table's order; the table's filter is cleared.
QList<FinderServer> FinderTree(Tdmvsc& dm);
// The texts compared by the search: Persian-normalised, lower case, as UTF-8 bytes.
QByteArray FinderSearchKey(const QString& text);
// The first of texts (the tree's nodes in tree order) from start on whose key
// contains search's key; -1 when none, or when search is empty.
int FinderSearch(const QStringList& texts, int start, const QString& search);
// A click on a node: path is the texts from the root down to the node. ip: the part
// of the joined path ("\") before the first "\" (empty for a root node); cn: the
// node's text before its first ":" without the character before it (empty when the
// text has no ":").
void FinderNodeClick(const QStringList& path, QString* ip, QString* cn);

}  // namespace vsc::console
