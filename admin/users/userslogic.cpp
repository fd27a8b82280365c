/*
 * Turns a server's users reply into rows of the shared users table and builds a user add or modify
 * request's JSON content from one row. It also applies list filters and searches, derives the
 * editor's enabled states, and checks number boxes. AddUserList parses the reply with JsonArrayIn
 * and also scans the raw text with RawMembers, so each user's "meta" object is kept as exact JSON
 * text. UserContentText later writes that text back unchanged.
 */
#include "admin/users/userslogic.h"

#include <QByteArrayView>

#include "foundation/data/clientdataset.h"
#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"
#include "session/transport/jsonreader.h"
#include "session/transport/jsonwriter.h"

namespace vsc::admin {

using session::JsonArrayIn;
using session::JsonIn;
using session::JsonOut;

namespace {

// Field and member names here are ASCII literals, so a Latin-1 conversion gives them exactly.
QString str(const char* s) { return QString::fromLatin1(s); }

// The raw JSON text of member `key` of each element of a JSON array text (the text
// Qt's parser accepted): one entry per element, empty for an element that is not an
// object or has no such member. Empty (nothing found) when the text cannot be
// followed. Iterative: nesting never deepens the stack.
class RawMembers {
public:
    // Only a reference to text is held, so the scanned array must outlive the RawMembers object.
    RawMembers(const QByteArray& text, const QByteArray& key) : m_t(text), m_key(key) {}

    // Example: [{"meta":{"a":1}},5] gives the two entries {"a":1} and empty. The second element is
    // not an object, so value() skips it and the entry stays empty.
    QList<QByteArray> ofElements() {
        QList<QByteArray> out;
        ws();
        if (!take('[')) return {};
        ws();
        // An empty array answers an empty list, the same as a failed scan; the caller's size
        // comparison treats both alike.
        if (take(']')) return out;
        for (;;) {
            ws();
            QByteArray found;
            if (peek() == '{') {
                if (!object(&found)) return {};
            } else if (!value()) {
                return {};
            }
            out.append(found);
            ws();
            if (take(',')) continue;
            if (take(']')) return out;
            // Anything other than a comma or ']' after an element aborts the whole scan, and no
            // partial list is returned.
            return {};
        }
    }

private:
    // Past the end this answers '\0', which matches none of the characters the scanner looks for,
    // so callers need no bounds check of their own.
    char peek() const { return m_i < m_t.size() ? m_t.at(m_i) : '\0'; }
    bool take(char c) {
        if (peek() != c) return false;
        ++m_i;
        return true;
    }
    void ws() {
        while (m_i < m_t.size() && (peek() == ' ' || peek() == '\t' || peek() == '\r' || peek() == '\n')) ++m_i;
    }
    // The character after a backslash is skipped, so \" does not end the string. m_i is left one
    // past the closing quote.
    bool string() {
        if (!take('"')) return false;
        while (m_i < m_t.size()) {
            const char c = m_t.at(m_i++);
            if (c == '\\') ++m_i;
            else if (c == '"') return true;
        }
        return false;
    }
    // One value of any kind.
    bool value() {
        // Strings are skipped by string(), and containers by counting depth, with strings inside
        // skipped so their brackets do not count. Example: {"a":[1,"]"]} goes to depth 1, then 2,
        // skips "]", and returns at the closing '}'. Brackets are not matched by kind; the parser
        // has already accepted the text.
        const char c = peek();
        if (c == '"') return string();
        if (c == '{' || c == '[') {
            qsizetype depth = 0;
            while (m_i < m_t.size()) {
                const char d = peek();
                if (d == '"') {
                    if (!string()) return false;
                    continue;
                }
                ++m_i;
                if (d == '{' || d == '[') ++depth;
                else if ((d == '}' || d == ']') && --depth == 0) return true;
            }
            return false;
        }
        // Scalars such as numbers, true, false and null run to the next delimiter or whitespace.
        // An empty scalar fails.
        const qsizetype from = m_i;
        while (m_i < m_t.size() && !QByteArrayView(",]} \t\r\n").contains(peek())) ++m_i;
        return m_i > from;
    }
    // An element object: its member `key`, the last one when it stands twice.
    bool object(QByteArray* found) {
        // The caller has already seen '{' through peek, so the result of take is not needed.
        take('{');
        ws();
        if (take('}')) return true;
        for (;;) {
            ws();
            // keyFrom points just after the opening quote. With "meta" starting at offset 10,
            // keyFrom is 11 and string() leaves m_i at 16, so the name's length is 16 − 1 − 11 =
            // 4.
            const qsizetype keyFrom = m_i + 1;
            if (!string()) return false;
            // The key is compared as raw bytes, so a key written with escapes never matches m_key.
            const QByteArrayView name(m_t.constData() + keyFrom, m_i - 1 - keyFrom);
            ws();
            if (!take(':')) return false;
            ws();
            const qsizetype valueFrom = m_i;
            if (!value()) return false;
            // A later member of the same name overwrites found, so the last occurrence wins.
            if (name == m_key) *found = m_t.mid(valueFrom, m_i - valueFrom);
            ws();
            if (take(',')) continue;
            return take('}');
        }
    }

    const QByteArray& m_t;
    const QByteArray m_key;
    qsizetype m_i = 0;
};

QString text(const ClientDataSet& t, const char* f) { return t.fieldByName(str(f)).asString(); }
bool boolean(const ClientDataSet& t, const char* f) { return t.fieldByName(str(f)).asBoolean(); }
// A DataSetError while reading the field as an integer gives 0. text and boolean catch nothing.
int integer(const ClientDataSet& t, const char* f) {
    try {
        return t.fieldByName(str(f)).asInteger();
    } catch (const DataSetError&) {
        return 0;
    }
}

// A security choice: as the row has it; a row without one sends "default".
QString securityChoice(const ClientDataSet& t, const char* f) {
    const QString v = text(t, f);
    return v.isEmpty() ? QStringLiteral("default") : v;
}

}  // namespace

// Returns false only when the reply does not parse as a JSON array. The parse comes before any
// change, so the table is left untouched then.
bool AddUserList(ClientDataSet& users, const QString& ip, const QByteArray& inJSON) {
    JsonArrayIn list;
    if (!JsonArrayIn::parseBytes(inJSON, &list)) return false;
    QList<QByteArray> metas = RawMembers(inJSON, "meta").ofElements();
    // When the raw scan and the parser disagree on the element count, meta is dropped for every
    // row rather than risk pairing a meta with the wrong user.
    if (metas.size() != list.size()) metas.clear();
    const ClientDataSet::Batch batch(users);  // the window's grid hears of the list once
    // The server's rows go by their key range (no walk over other servers' rows); the
    // table is left restricted to the server.
    users.clearFilter();
    while (users.findKey({ip})) users.deleteRecord();
    users.setFilter({{QStringLiteral("srvr_ip"), ip}});
    for (qsizetype i = 0; i < list.size(); ++i) {
        const JsonIn u = list.object(i);
        const JsonIn perms = u.object(QStringLiteral("perms"));
        const JsonIn conn = u.object(QStringLiteral("connection"));
        const JsonIn blimit = u.object(QStringLiteral("blimit"));
        const JsonIn groups = u.object(QStringLiteral("groups"));
        const JsonIn schedule = u.object(QStringLiteral("schedule"));
        const JsonIn sound = u.object(QStringLiteral("sound"));
        const JsonIn tlimit = u.object(QStringLiteral("tlimit"));
        const JsonIn security = u.object(QStringLiteral("security"));
        // Reads security.<m>.enabled as text, for example the "enabled" text of the "cookie"
        // member.
        const auto sec = [&](const char* m) { return security.object(str(m)).text(QStringLiteral("enabled")); };
        const QList<QPair<const char*, QVariant>> values = {
            {"srvr_ip", ip},
            {"username", u.decoded(QStringLiteral("username"))},
            {"displayName", u.decoded(QStringLiteral("displayName"))},
            {"status", u.text(QStringLiteral("status"))},
            {"enabled", u.boolean(QStringLiteral("enabled"))},
            {"home", u.text(QStringLiteral("home"))},
            {"p_admn", perms.boolean(QStringLiteral("admin"))},
            {"p_clip", perms.boolean(QStringLiteral("clips"))},
            {"p_lano", perms.boolean(QStringLiteral("lanOnly"))},
            {"p_ptzs", perms.boolean(QStringLiteral("ptz"))},
            {"p_push", perms.boolean(QStringLiteral("push"))},
            {"p_audo", perms.boolean(QStringLiteral("rAudio"))},
            {"c_runs", conn.boolean(QStringLiteral("running"))},
            {"c_from", conn.text(QStringLiteral("from"))},
            {"c_host", conn.text(QStringLiteral("hostname"))},
            {"c_maca", conn.text(QStringLiteral("mac"))},
            {"c_time", conn.text(QStringLiteral("time"))},
            {"c_vers", conn.text(QStringLiteral("version"))},
            {"b_limt", blimit.boolean(QStringLiteral("enabled"))},
            {"b_qual", blimit.integer(QStringLiteral("quality"))},
            {"b_strm", blimit.integer(QStringLiteral("stream"))},
            {"g_enbl", groups.boolean(QStringLiteral("enabled"))},
            {"g_list", groups.text(QStringLiteral("list"))},
            {"d_enbl", schedule.boolean(QStringLiteral("enabled"))},
            {"d_conf", schedule.text(QStringLiteral("list"))},
            {"n_enbl", sound.boolean(QStringLiteral("enabled"))},
            {"n_path", sound.text(QStringLiteral("path"))},
            {"l_enbl", tlimit.boolean(QStringLiteral("enabled"))},
            {"l_conn", tlimit.integer(QStringLiteral("conn"))},
            {"l_totl", tlimit.integer(QStringLiteral("total"))},
            {"s_coki", sec("cookie")},
            {"s_expi", sec("expiration")},
            {"s_idle", sec("idleTime")},
            {"s_sign", sec("signIns")},
        };
        users.append();
        for (const auto& [field, value] : values) users.fieldByName(str(field)).setValue(value);
        // Only an entry that is an object's text is stored, so an empty entry or a non-object
        // value leaves meta unset.
        if (!metas.isEmpty() && metas.at(i).startsWith('{')) users.fieldByName(QStringLiteral("meta")).setValue(metas.at(i));
        try {
            users.post();
        } catch (const KeyViolation&) {
            users.cancel();  // the same name twice: the first record stands
        }
    }
    return true;
}

// A new user gets fixed values: clips and ptz true, home empty, meta {}, and each security choice
// "default". For every user, "enabled" is derived from status rather than from the row's enabled
// field.
QString UserContentText(const ClientDataSet& t, const QString& userName, bool newUser) {
    JsonOut blimit;
    blimit.add(QStringLiteral("enabled"), boolean(t, "b_limt"))
        .add(QStringLiteral("quality"), integer(t, "b_qual"))
        .add(QStringLiteral("stream"), integer(t, "b_strm"));
    JsonOut groups;
    groups.add(QStringLiteral("enabled"), boolean(t, "g_enbl")).add(QStringLiteral("list"), text(t, "g_list"));
    // The server's meta as it came (an object's JSON text), else the empty object.
    const QByteArray kept = newUser ? QByteArray() : t.fieldByName(QStringLiteral("meta")).asBytes();
    JsonOut perms;
    perms.add(QStringLiteral("admin"), boolean(t, "p_admn"))
        .add(QStringLiteral("clips"), newUser ? true : boolean(t, "p_clip"))
        .add(QStringLiteral("lanOnly"), boolean(t, "p_lano"))
        .add(QStringLiteral("ptz"), newUser ? true : boolean(t, "p_ptzs"))
        .add(QStringLiteral("push"), boolean(t, "p_push"))
        .add(QStringLiteral("rAudio"), boolean(t, "p_audo"));
    JsonOut schedule;
    schedule.add(QStringLiteral("config"), text(t, "d_conf")).add(QStringLiteral("enabled"), boolean(t, "d_enbl"));
    const auto choice = [&](const char* field) {
        JsonOut o;
        o.add(QStringLiteral("enabled"), newUser ? QStringLiteral("default") : securityChoice(t, field));
        return o;
    };
    JsonOut security;
    security.add(QStringLiteral("cookie"), choice("s_coki"))
        .add(QStringLiteral("expiration"), choice("s_expi"))
        .add(QStringLiteral("idleTime"), choice("s_idle"))
        .add(QStringLiteral("signIns"), choice("s_sign"));
    JsonOut sound;
    sound.add(QStringLiteral("enabled"), boolean(t, "n_enbl")).add(QStringLiteral("path"), text(t, "n_path"));
    JsonOut tlimit;
    tlimit.add(QStringLiteral("conn"), integer(t, "l_conn"))
        .add(QStringLiteral("enabled"), boolean(t, "l_enbl"))
        .add(QStringLiteral("total"), integer(t, "l_totl"));

    // The one status text feeds both "status" and "enabled": "active" gives true, and "suspended"
    // or any other text gives false.
    const QString status = text(t, "status");
    JsonOut o;
    o.add(QStringLiteral("blimit"), blimit)
        .addBytes(QStringLiteral("displayName"), ToUtf8Text(text(t, "displayName")))
        .add(QStringLiteral("enabled"), status == u"active")
        .add(QStringLiteral("groups"), groups)
        .add(QStringLiteral("home"), newUser ? QString() : text(t, "home"))
        .addJsonBytes(QStringLiteral("meta"), kept.isEmpty() ? QByteArrayLiteral("{}") : kept)
        .add(QStringLiteral("perms"), perms)
        .add(QStringLiteral("schedule"), schedule)
        .add(QStringLiteral("security"), security)
        .add(QStringLiteral("sound"), sound)
        .add(QStringLiteral("status"), status)
        .add(QStringLiteral("tlimit"), tlimit)
        .addBytes(QStringLiteral("username"), ToUtf8Text(userName));
    return o.toJson();
}

// The content is the JSON text handed to PackContent.
QByteArray BuildUserContent(const ClientDataSet& users, const QString& userName, bool newUser) {
    return PackContent(UserContentText(users, userName, newUser));
}

void ApplyUserFilter(ClientDataSet& users, const QString& ip, UserFilter filter) {
    // The Normal and Admin predicate compares the narrowed ip with the field's string, while All
    // uses the raw ip in a field filter.
    const QString server = codepage::narrow(ip);
    switch (filter) {
    case UserFilter::All: users.setFilter({{QStringLiteral("srvr_ip"), ip}}); break;
    case UserFilter::Normal:
    case UserFilter::Admin: {
        const bool admin = filter == UserFilter::Admin;
        users.setFilter([server, admin](const RecordView& r) {
            return r.fieldByName(QStringLiteral("srvr_ip")).asString() == server &&
                   r.fieldByName(QStringLiteral("p_admn")).asBoolean() == admin;
        });
        break;
    }
    }
}

void ApplyUserSearch(ClientDataSet& users, const QString& ip, const QString& text) {
    // Both the server and the user name go into one field filter; how the text matches is decided
    // by setFilter.
    users.setFilter({{QStringLiteral("srvr_ip"), ip}, {QStringLiteral("username"), text}});
}

UserEditorState EditorState(bool isRoot, bool userIsAdmin, const QString& status, bool running) {
    UserEditorState s;
    // For root, the default-constructed state is returned unchanged.
    if (isRoot) return s;
    // An admin user disables the pages and hides the button strip. Suspend is offered only for
    // "active" and activate only for "suspended", so any other status offers neither.
    s.pagesEnabled = !userIsAdmin;
    s.buttonStripVisible = s.pagesEnabled;
    s.suspendEnabled = status == u"active";
    s.activateEnabled = status == u"suspended";
    s.disconnectEnabled = running;
    return s;
}

// IsAllDigits rules out signs, and toInt rules out overflow: "99999999999" is all digits, but
// toInt fails on it, so the result is false. Surrounding spaces are trimmed first.
bool IsWholeNumberText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || !IsAllDigits(t)) return false;
    bool ok = false;
    t.toInt(&ok);
    return ok;
}

// Returns the index of the first refused box, or -1 when none is refused. A box whose text still
// equals its filled text is skipped without checks, and message is written only on a refusal.
int FirstRefusedNumberBox(const QList<NumberBox>& boxes, QString* message) {
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        const NumberBox& b = boxes.at(i);
        if (b.text == b.filled) continue;
        if (!IsWholeNumberText(b.text)) {
            *message = QStringLiteral("«%1» باید یک عدد صحیح بدون علامت باشد؛ چیزی فرستاده نشد.").arg(b.caption);
            return static_cast<int>(i);
        }
        const int v = b.text.trimmed().toInt();
        // The range is checked only when max >= min; with min 1 and max 100, "150" is refused,
        // while min 0 and max -1 turns the range check off.
        if (b.max >= b.min && (v < b.min || v > b.max)) {
            *message = QStringLiteral("«%1» باید عددی از %2 تا %3 باشد؛ چیزی فرستاده نشد.")
                           .arg(b.caption)
                           .arg(b.min)
                           .arg(b.max);
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace vsc::admin
