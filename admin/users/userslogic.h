#pragma once
// The users of one server in CDSUsersInfo: the users list the server sends, the user
// content sent with "userAdd" and "userModify", the list window's filters and the
// user editor's enabling rules. No windows here (admin/ui holds them).

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace vsc {
class ClientDataSet;
}

namespace vsc::admin {

// Replaces the rows of server ip by the users of inJSON (the unpacked users list, a
// JSON array of user records read as byte text), one row per element in array order;
// names are decoded from UTF-8; an object "meta" is kept as the server sent it (the
// member's JSON text, byte for byte, in the blob `meta`). The table is left restricted to ip. A second record with a
// name already listed is skipped. False (nothing changed) when inJSON is not an array.
bool AddUserList(ClientDataSet& users, const QString& ip, const QByteArray& inJSON);

// The user content of the current row of users, as JSON text (byte text in code-page
// characters, ready for PackContent), members in their fixed order. userName is the
// name to send (normalised by the caller). newUser: the row is a new one and gets the
// fixed defaults (clips and PTZ true, the four security choices "default", home and
// meta empty); otherwise the row's own clips, PTZ, security choices, home and meta
// travel back as the server sent them (meta byte for byte).
QString UserContentText(const ClientDataSet& users, const QString& userName, bool newUser);
// The same, packed (PackContent).
QByteArray BuildUserContent(const ClientDataSet& users, const QString& userName, bool newUser);

// The list window's filters, by the radio button's tag.
enum class UserFilter { Normal = 0, Admin = 1, All = 2 };
void ApplyUserFilter(ClientDataSet& users, const QString& ip, UserFilter filter);
// The search: only the server's row whose username equals text exactly.
void ApplyUserSearch(ClientDataSet& users, const QString& ip, const QString& text);

// What the user editor enables and shows for a row (edit mode; insert mode hides the
// buttons and groups instead).
struct UserEditorState {
    bool pagesEnabled = true;
    bool buttonStripVisible = true;
    bool suspendEnabled = true;
    bool activateEnabled = true;
    bool disconnectEnabled = true;
};
UserEditorState EditorState(bool isRoot, bool userIsAdmin, const QString& status, bool running);

// A number box as the operator leaves it: its caption, its text, the text it was
// filled with (what the server sent, or the design's value before a fill) and its
// range (none when max < min).
struct NumberBox {
    QString caption;
    QString text;
    QString filled;
    int min = 0;
    int max = -1;
};
// Digits only (no sign), spaces around them allowed, within an int.
bool IsWholeNumberText(const QString& text);
// The index of the first box that cannot be sent, -1 when every box can; *message
// then holds the operator's message, which names the box (and its range). A box
// left as it was filled goes back as it came, whatever it holds; a changed box must
// hold a whole number without a sign, within its range.
int FirstRefusedNumberBox(const QList<NumberBox>& boxes, QString* message);

}  // namespace vsc::admin
