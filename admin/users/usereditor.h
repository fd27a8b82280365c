#pragma once
// The user editor's behaviour, without a window.
//
// The editor is bound to its user by key (server, user name), never to "the current
// row" of the shared users table: a users reply (the refresh after every edit,
// another operator's refresh) and another server's login move that row at any time.
// It keeps the values the operator changes itself and writes them into the user's
// row only when the operator confirms the save. The session's user requests name the
// user of the table's current row, so every request from the editor first puts that
// row on its user; when the user is no longer in the table the editor says so and
// sends nothing. A new user (GoInsertMode) has no row until it is saved, so an editor
// closed before saving leaves nothing behind.

#include <QHash>
#include <QString>
#include <QVariant>

namespace vsc {
class ClientDataSet;
}
namespace vsc::session {
class TForm_Oics;
}

namespace vsc::admin {

// Messages of the editor.
inline constexpr int kMsgUserActivateAsk = 12116;
inline constexpr int kMsgUserSuspendAsk = 12117;
inline constexpr int kMsgUserDeleteAsk = 12118;
inline constexpr int kMsgUserDeleteSure = 12119;
inline constexpr int kMsgUserAddAsk = 12125;
inline constexpr int kMsgUserEditAsk = 12129;
inline constexpr int kMsgUserPinAsk = 12131;
inline constexpr int kMsgUserDisconnectAsk = 12134;

// The operator's message when the edited user has left the table.
QString UserGoneMessage(const QString& name);
// The operator's message when a new user has no user name.
QString UserNameMissingMessage();

class UserEditor {
public:
    enum class Result {
        Declined,  // the operator answered No
        NotSent,   // the request could not be handed to the server; the editor stays
        Sent,      // handed to the server's connection
        NoUser,    // the user is no longer in the table (the operator was told)
    };
    // The requests that act on the user, with their confirmations: activate (12116),
    // suspend (12117), disconnect (12134), delete (12118, then 12119), a login PIN
    // (12131); the rights on the server's cameras are read and saved unasked.
    enum class Action { Activate, Suspend, Disconnect, Delete, Pin, ReadRights, SaveRights };

    // users: the shared users table (dmvsc().CDSUsersInfo).
    explicit UserEditor(ClientDataSet& users) : m_users(users) {}

    // The editor's server.
    QString sIP;

    // Edits the user (sIP, name): the row's values now are what the editor shows.
    // False when the table has no such row.
    bool Load(const QString& name);
    // Prepares a new user of sIP: status "active", bandwidth quality 50.
    void GoInsertMode();
    bool insertMode() const { return m_insert; }
    // The user the editor is bound to (empty for a new user until it is saved).
    QString userName() const { return m_name; }
    // The user name as the server's text ("on" of a request, the password dialog's user).
    QString serverUserName() const;

    // The value shown for a field of CDSUsersInfo: the operator's change, else the
    // row's value when loaded (a new user's defaults). An invalid QVariant when none.
    QVariant value(const QString& field) const;
    // The operator changed a field.
    void set(const QString& field, const QVariant& value);

    // Puts the table's current row on the user; false when the user is not in the
    // table. A filter of the list window that hides the user (the list re-aimed at
    // another server's reply, or a filter the user no longer matches) gives way to the
    // editor's server.
    bool locate();
    // The same; when the user has gone the operator is told.
    bool locateOrTell();

    // Save (the caller has checked the boxes). A new user: 12125; on Yes the row is
    // stored under (sIP, name) and "userAdd" sent with name (normalised by the caller).
    // An existing one: 12129; on Yes the changes go into the user's row and
    // "userModify" is sent for it. Either content is built from the editor's own values
    // (the kept copy and the changes), never from whatever row the table shows after
    // the post.
    Result Save(session::TForm_Oics& oics, const QString& name);
    // A request on the user (not for a new user), after its confirmation.
    Result Act(session::TForm_Oics& oics, Action action);

private:
    // The user's values (the kept copy with the operator's changes, under sIP and name)
    // as the one row of record, a table of the users table's fields, so each value is
    // stored as the users table stores it (narrowed, cut to its width).
    void fillRecord(ClientDataSet& record, const QString& name) const;

    ClientDataSet& m_users;
    QString m_name;
    bool m_insert = false;
    QHash<QString, QVariant> m_loaded;
    QHash<QString, QVariant> m_changes;
};

}  // namespace vsc::admin
