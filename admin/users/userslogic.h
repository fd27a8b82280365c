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
// names are decoded from UTF-8; "meta" is kept as the server sent it (its JSON bytes
// in the blob `meta`). The table is left restricted to ip. A second record with a
// name already listed is skipped. False (nothing changed) when inJSON is not an array.
bool AddUserList(ClientDataSet& users, const QString& ip, const QByteArray& inJSON);

// The user content of the current row of users, as JSON text (byte text in code-page
// characters, ready for PackContent), members in their fixed order. userName is the
// name to send (normalised by the caller). newUser: the row is a new one and gets the
// fixed defaults (clips and PTZ true, the four security choices "default", home and
// meta empty); otherwise the row's own clips, PTZ, security choices, home and meta
// travel back as the server sent them.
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

// The first box (caption, text) whose text is not a whole number; empty when all are.
QString FirstNotWholeNumber(const QList<QPair<QString, QString>>& boxes);
// The operator's message for such a box.
QString NotWholeNumberMessage(const QString& caption);

}  // namespace vsc::admin
