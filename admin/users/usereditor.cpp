/*
 * Carries out the editor's load, insert, save and action requests against the shared users table.
 * The user's values are kept in two hashes: m_loaded holds the values as loaded or the defaults,
 * and m_changes holds the operator's edits. Before each step that touches the table or the
 * session, the user's row is found again by its (sIP, m_name) key. Save and Act ask the operator
 * first and then locate the row again, because the question runs an event loop in which users
 * replies can reshape the table.
 */
#include "admin/users/usereditor.h"

#include "admin/users/userslogic.h"
#include "foundation/data/clientdataset.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"
#include "session/transport/tform_oics.h"

namespace vsc::admin {

namespace {

// Only kAnswerYes from dbPrsDlg counts as consent; every other answer is treated as No.
bool yes(int code) { return messages().dbPrsDlg(code) == kAnswerYes; }

}  // namespace

QString UserGoneMessage(const QString& name) {
    return QStringLiteral("کاربر «%1» دیگر در فهرست کاربران این سرور نیست؛ درخواستی فرستاده نشد.").arg(name);
}

QString UserNameMissingMessage() {
    return QStringLiteral("نام کاربری وارد نشده است؛ کاربر جدید بدون نام کاربری ایجاد نمی شود.");
}

// Insert mode and both hashes are reset before locating, so a failed Load leaves the editor
// holding the name but no values. On success, every field of the row as it stands now is copied
// into m_loaded.
bool UserEditor::Load(const QString& name) {
    m_insert = false;
    m_name = name;
    m_loaded.clear();
    m_changes.clear();
    if (!locate()) return false;
    for (const FieldDef& f : m_users.fieldDefs()) m_loaded.insert(f.name, m_users.fieldByName(f.name).value());
    return true;
}

// Only status and b_qual are seeded; every other field reads as an invalid QVariant through
// value() until the operator sets it.
void UserEditor::GoInsertMode() {
    m_insert = true;
    m_name.clear();
    m_loaded.clear();
    m_changes.clear();
    m_loaded.insert(QStringLiteral("status"), QStringLiteral("active"));
    m_loaded.insert(QStringLiteral("b_qual"), 50);
}

// A change wins over the loaded copy: with b_qual loaded as 50 and set("b_qual", 70), this returns
// 70.
QVariant UserEditor::value(const QString& field) const {
    const auto c = m_changes.constFind(field);
    return c != m_changes.constEnd() ? *c : m_loaded.value(field);
}

void UserEditor::set(const QString& field, const QVariant& value) { m_changes.insert(field, value); }

// m_loaded is written before m_changes, so a changed field overwrites its loaded value. srvr_ip
// and username are written last, so they override whatever either hash holds for them.
void UserEditor::fillRecord(ClientDataSet& record, const QString& name) const {
    for (const FieldDef& f : m_users.fieldDefs()) record.addField(f.name, f.kind, f.size);
    record.createDataSet();
    record.append();
    for (const QHash<QString, QVariant>* values : {&m_loaded, &m_changes})
        for (auto it = values->constBegin(); it != values->constEnd(); ++it)
            record.fieldByName(it.key()).setValue(it.value());
    record.fieldByName(QStringLiteral("srvr_ip")).setValue(sIP);
    record.fieldByName(QStringLiteral("username")).setValue(name);
    record.post();
}

// An empty name, as for an unsaved new user, never locates. When the key is missing under an
// active filter, the filter is swapped for the server-only one and the key is tried once more;
// when it is missing with no filter, the user is gone.
bool UserEditor::locate() {
    if (m_name.isEmpty()) return false;
    if (m_users.findKey({sIP, m_name})) return true;
    if (!m_users.isFiltered()) return false;
    m_users.setFilter({{QStringLiteral("srvr_ip"), sIP}});
    return m_users.findKey({sIP, m_name});
}

bool UserEditor::locateOrTell() {
    if (locate()) return true;
    messages().PrsDlg(UserGoneMessage(m_name), 1, 1);
    return false;
}

UserEditor::Result UserEditor::Save(session::TForm_Oics& oics, const QString& name) {
    if (m_insert) {
        if (!yes(kMsgUserAddAsk)) return Result::Declined;
        ClientDataSet record;
        fillRecord(record, name);
        // The content comes from the one-row record, built before the table's append, so it holds
        // the same narrowed and cut values that the stored row gets.
        const QByteArray content = BuildUserContent(record, name, true);
        m_users.append();
        for (const FieldDef& f : m_users.fieldDefs()) m_users.fieldByName(f.name).setValue(record.fieldByName(f.name).value());
        try {
            m_users.post();
        } catch (const KeyViolation&) {
            m_users.cancel();  // listed already: the server's answer tells the operator
        }
        // On NotSent the appended row stays in the table and m_insert stays true.
        if (!oics.SendUserAddMsg(sIP, content)) return Result::NotSent;
        // Saved: from now on the editor stands for that user.
        m_insert = false;
        m_name = name;
        return Result::Sent;
    }
    if (!locateOrTell()) return Result::NoUser;
    if (!yes(kMsgUserEditAsk)) return Result::Declined;
    // The question ran an event loop: replies may have moved the row meanwhile.
    if (!locateOrTell()) return Result::NoUser;
    // What goes out is the user's own values, built before the post: a filter of the
    // list may hide the posted row, and the table's current row then moves on to
    // another user.
    ClientDataSet record;
    fillRecord(record, m_name);
    // The content's username is normalised, while fillRecord stored m_name as it is.
    const QByteArray content = BuildUserContent(record, NormalizePersian(m_name), false);
    // With no changes the row is left untouched, but userModify is still sent with the loaded
    // values.
    if (!m_changes.isEmpty()) {
        m_users.edit();
        for (auto it = m_changes.constBegin(); it != m_changes.constEnd(); ++it)
            m_users.fieldByName(it.key()).setValue(it.value());
        m_users.post();
        locate();  // the table's current row back on the user
    }
    return oics.SendUserEditMsg(sIP, content, serverUserName()) ? Result::Sent : Result::NotSent;
}

UserEditor::Result UserEditor::Act(session::TForm_Oics& oics, Action action) {
    if (m_insert) return Result::NoUser;  // nothing on the server yet
    if (!locateOrTell()) return Result::NoUser;
    bool asked = true;
    switch (action) {
    case Action::Activate: asked = yes(kMsgUserActivateAsk); break;
    case Action::Suspend: asked = yes(kMsgUserSuspendAsk); break;
    case Action::Disconnect: asked = yes(kMsgUserDisconnectAsk); break;
    // The second delete question is asked only after a Yes to the first, because of the
    // short-circuit &&.
    case Action::Delete: asked = yes(kMsgUserDeleteAsk) && yes(kMsgUserDeleteSure); break;
    case Action::Pin: asked = yes(kMsgUserPinAsk); break;
    // Reading and saving rights keep asked true, so no question is shown.
    case Action::ReadRights:
    case Action::SaveRights: break;
    }
    if (!asked) return Result::Declined;
    // The Send calls name only the server and rely on the table's current row, so the row is
    // located again after the question's event loop.
    if (!locateOrTell()) return Result::NoUser;
    bool sent = false;
    switch (action) {
    case Action::Activate: sent = oics.SendUserActivateMsg(sIP); break;
    case Action::Suspend: sent = oics.SendUserSuspendMsg(sIP); break;
    case Action::Disconnect: sent = oics.SendUserDiscnctMsg(sIP); break;
    case Action::Delete: sent = oics.SendUserDeleteMsg(sIP); break;
    case Action::Pin: sent = oics.SendUserPinMsg(sIP); break;
    case Action::ReadRights: sent = oics.SendUserCamerasMsg(sIP); break;
    case Action::SaveRights: sent = oics.SendUserSetCamList(sIP); break;
    }
    return sent ? Result::Sent : Result::NotSent;
}

// The name is normalised, made UTF-8 text, then decoded through the codepage into the server's
// form of the user name.
QString UserEditor::serverUserName() const { return codepage::toUnicode(ToUtf8Text(NormalizePersian(m_name))); }

}  // namespace vsc::admin
