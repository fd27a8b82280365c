/*
 * Keeps registry-style keys (a root, a path and named string or dword values) in memory and
 * mirrors them to a text file. reload starts from built-in defaults and replaces them with the
 * file's keys when the file exists and parses; a file that cannot be read or parsed makes the
 * store unusable, so every lookup misses and every write fails. Each change is saved at once and
 * undone in memory when saving fails. The registryops functions build the shell value and desktop
 * settings on top of the store, reading through value and writing through setString and setDword.
 */
#include "foundation/platform/keystore.h"
#include "foundation/core/savefile.h"

#include "foundation/messages/operatormessages.h"
#include "foundation/platform/platform.h"

namespace vsc {

namespace {

// Message shown when the key of the shell value cannot be opened.
constexpr int kMsgKeyNotOpened = 12186;

// Wraps s in double quotes, putting a backslash before each backslash and quote: a"b becomes
// "a\"b"; readQuoted reverses this.
QString quoted(const QString& s) {
    QString out;
    out.reserve(s.size() + 2);
    out += '"';
    for (const QChar c : s) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// Reads a quoted string at pos (which must be at the opening quote); advances pos
// past the closing quote. False when the string is not closed.
bool readQuoted(const QString& line, qsizetype& pos, QString& out) {
    if (pos >= line.size() || line[pos] != '"') return false;
    out.clear();
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        const QChar c = line[i];
        // A backslash takes the next character as it is, so an escaped quote does not end the
        // string; a backslash at the end of the line leaves the string unclosed.
        if (c == '\\') {
            if (i + 1 >= line.size()) return false;
            out += line[++i];
        } else if (c == '"') {
            pos = i + 1;
            return true;
        } else {
            out += c;
        }
    }
    return false;
}

}  // namespace

KeyStore::KeyStore() { setDefaults(); }

KeyStore::KeyStore(const QString& file) : m_file(file) { reload(); }

void KeyStore::reload() {
    // State is reset first, so a reload after a failed one can make the store usable again.
    m_usable = true;
    m_loadError.clear();
    setDefaults();
    // Without a file the store lives only in memory, with its defaults.
    if (m_file.isEmpty()) return;
    // Only a regular file (a link to one counts), and only as much as a store holds.
    const FileRead read = ReadRegularFile(m_file, kMaxFileBytes, FollowLinks::Yes);
    // A missing file is not an error: the defaults stay and the store remains usable.
    if (read.problem == ReadProblem::Missing) return;
    if (!read.ok()) {
        m_usable = false;
        m_loadError = QStringLiteral("cannot read %1: %2").arg(m_file, read.reason());
        return;
    }
    QString error;
    // A parsed file replaces the defaults entirely, so a key the file lacks is gone; on a parse
    // error no keys are kept at all.
    if (!fromText(QString::fromUtf8(read.bytes), &error)) {
        m_usable = false;
        m_loadError = QStringLiteral("%1: %2").arg(m_file, error);
        m_keys.clear();
    }
}

void KeyStore::setDefaults() {
    m_keys.clear();
    // The defaults are the Shell text under the Winlogon key, and the two wheel-scroll counts and
    // the foreground lock time-out under the desktop key.
    Key winlogon{kLocalMachine, normalise(kWinlogonKey), {}};
    winlogon.entries.append({QStringLiteral("Shell"), {Type::String, QStringLiteral("explorer.exe"), 0}});
    m_keys.append(winlogon);
    Key desktop{kCurrentUser, normalise(registryops::kDesktopKey), {}};
    desktop.entries.append({QStringLiteral("WheelScrollChars"), {Type::Dword, {}, 3}});
    desktop.entries.append({QStringLiteral("WheelScrollLines"), {Type::Dword, {}, 3}});
    desktop.entries.append({QStringLiteral("ForegroundLockTimeout"), {Type::Dword, {}, 200000}});
    m_keys.append(desktop);
}

QString KeyStore::normalise(const QString& key) {
    // Spaces and separators at either end, in any mix, until nothing changes: a path
    // reads back as it was saved.
    QString k = key;
    for (;;) {
        const QString before = k;
        k = k.trimmed();
        while (k.startsWith('\\')) k.remove(0, 1);
        while (k.endsWith('\\')) k.chop(1);
        if (k == before) return k;
    }
}

KeyStore::Key* KeyStore::findKey(const QString& root, const QString& key) {
    // An unusable store finds no key, which makes every read miss and every write return false.
    if (!m_usable) return nullptr;
    const QString path = normalise(key);
    // Root and path compare without case; when a key is duplicated, the first one wins.
    for (Key& k : m_keys)
        if (k.root.compare(root, Qt::CaseInsensitive) == 0 && k.path.compare(path, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

const KeyStore::Key* KeyStore::findKey(const QString& root, const QString& key) const {
    // The const lookup reuses the non-const one; nothing is changed through it.
    return const_cast<KeyStore*>(this)->findKey(root, key);
}

bool KeyStore::keyExists(const QString& root, const QString& key) const { return findKey(root, key) != nullptr; }

std::optional<KeyStore::Value> KeyStore::value(const QString& root, const QString& key, const QString& name) const {
    const Key* k = findKey(root, key);
    if (!k) return std::nullopt;
    for (const Entry& e : k->entries)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0) return e.value;
    return std::nullopt;
}

bool KeyStore::setValue(const QString& root, const QString& key, const QString& name, const Value& v) {
    Key* k = findKey(root, key);
    if (!k) return false;
    // The entries are copied first so that a failed save can restore them.
    const QList<Entry> before = k->entries;
    bool found = false;
    for (Entry& e : k->entries) {
        // A matching name keeps its stored spelling and only the value changes; a new name is
        // appended at the end.
        if (e.name.compare(name, Qt::CaseInsensitive) == 0) {
            e.value = v;
            found = true;
            break;
        }
    }
    if (!found) k->entries.append({name, v});
    if (save()) return true;
    // Keep memory and file in step when the file cannot be written.
    findKey(root, key)->entries = before;
    return false;
}

bool KeyStore::setString(const QString& root, const QString& key, const QString& name, const QString& text) {
    return setValue(root, key, name, {Type::String, text, 0});
}

bool KeyStore::setDword(const QString& root, const QString& key, const QString& name, quint32 v) {
    return setValue(root, key, name, {Type::Dword, {}, v});
}

bool KeyStore::createKey(const QString& root, const QString& key) {
    if (!m_usable) return false;
    // An existing key succeeds without saving.
    if (findKey(root, key)) return true;
    m_keys.append({root, normalise(key), {}});
    if (save()) return true;
    m_keys.removeLast();
    return false;
}

bool KeyStore::removeValue(const QString& root, const QString& key, const QString& name) {
    Key* k = findKey(root, key);
    if (!k) return false;
    const QList<Entry> before = k->entries;
    k->entries.removeIf([&](const Entry& e) { return e.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (save()) return true;
    findKey(root, key)->entries = before;
    return false;
}

bool KeyStore::removeKey(const QString& root, const QString& key) {
    Key* k = findKey(root, key);
    if (!k) return false;
    // The index comes from the pointer's distance to the list start, and the whole list is copied
    // so that a failed save puts the key back in its place.
    const qsizetype index = k - m_keys.constData();
    const QList<Key> before = m_keys;
    m_keys.removeAt(index);
    if (save()) return true;
    m_keys = before;
    return false;
}

QString KeyStore::toText() const {
    QString out = QStringLiteral("; Values the console keeps in place of the system registry.\n");
    for (const Key& k : m_keys) {
        out += QStringLiteral("\n[%1\\%2]\n").arg(k.root, k.path);
        for (const Entry& e : k.entries) {
            out += quoted(e.name) + '=';
            // Dwords are written as eight lower-case hex digits: 200000 becomes dword:00030d40.
            if (e.value.type == Type::Dword)
                out += QStringLiteral("dword:%1").arg(e.value.dword, 8, 16, QLatin1Char('0'));
            else
                out += quoted(e.value.text);
            out += '\n';
        }
    }
    return out;
}

// Builds the keys in a local list and assigns them only when every line parses, so an error leaves
// m_keys as it was; each error names its 1-based line.
bool KeyStore::fromText(const QString& text, QString* error) {
    QList<Key> keys;
    const QStringList lines = text.split('\n');
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        // Windows line ends are accepted.
        if (line.endsWith('\r')) line.chop(1);
        const QString t = line.trimmed();
        auto fail = [&](const QString& why) {
            if (error) *error = QStringLiteral("line %1: %2").arg(n + 1).arg(why);
            return false;
        };
        if (t.isEmpty() || t.startsWith(';')) continue;
        if (t.startsWith('[')) {
            if (!t.endsWith(']')) return fail(QStringLiteral("unclosed key"));
            const QString full = t.mid(1, t.size() - 2);
            const qsizetype slash = full.indexOf('\\');
            const QString root = slash < 0 ? full : full.left(slash);
            if (root.compare(kLocalMachine, Qt::CaseInsensitive) != 0 &&
                root.compare(kCurrentUser, Qt::CaseInsensitive) != 0)
                return fail(QStringLiteral("unknown root"));
            // The root is stored upper-cased and the path normalised; a header without a backslash
            // gives an empty path. Values that follow belong to the last header, and repeated
            // headers or names are kept as they are.
            keys.append({root.toUpper(), normalise(slash < 0 ? QString() : full.mid(slash + 1)), {}});
            continue;
        }
        if (keys.isEmpty()) return fail(QStringLiteral("value outside a key"));
        qsizetype pos = line.indexOf('"');
        if (pos < 0) return fail(QStringLiteral("value without a name"));
        Entry e;
        if (!readQuoted(line, pos, e.name)) return fail(QStringLiteral("unclosed name"));
        while (pos < line.size() && line[pos].isSpace()) ++pos;
        if (pos >= line.size() || line[pos] != '=') return fail(QStringLiteral("missing '='"));
        ++pos;
        while (pos < line.size() && line[pos].isSpace()) ++pos;
        const QString rest = line.mid(pos);
        // A text value must be quoted, with nothing after the closing quote; a dword needs the
        // prefix in any case, followed by one to eight hex digits.
        if (rest.startsWith('"')) {
            qsizetype p = pos;
            if (!readQuoted(line, p, e.value.text)) return fail(QStringLiteral("unclosed text"));
            if (!line.mid(p).trimmed().isEmpty()) return fail(QStringLiteral("text after the value"));
            e.value.type = Type::String;
        } else if (rest.startsWith(QStringLiteral("dword:"), Qt::CaseInsensitive)) {
            const QString hex = rest.mid(6).trimmed();
            bool ok = false;
            const qulonglong v = hex.toULongLong(&ok, 16);
            // Empty or non-hex digits fail the conversion; more than eight digits fail even when
            // the value fits, as in 000000001.
            if (!ok || hex.size() > 8 || v > 0xFFFFFFFFull) return fail(QStringLiteral("bad dword"));
            e.value.type = Type::Dword;
            e.value.dword = static_cast<quint32>(v);
        } else {
            return fail(QStringLiteral("unknown value type"));
        }
        keys.last().entries.append(e);
    }
    m_keys = keys;
    return true;
}

bool KeyStore::save() {
    // The last error is cleared first, so any error reported afterwards belongs to this save.
    m_saveError.clear();
    if (!m_usable) return false;
    // A store without a file accepts every change in memory.
    if (m_file.isEmpty()) return true;
    QString error;
    if (SaveFileAtomically(m_file, toText().toUtf8(), &error)) return true;
    m_saveError = SaveFailureText(m_file, error);
    return false;
}

namespace registryops {

// A missing value and a value of the wrong type throw the same RegistryError; a dword reads as
// signed, so 0xFFFFFFFF gives -1.
qint32 ReadInteger(const KeyStore& store, const QString& root, const QString& key, const QString& name) {
    const auto v = store.value(root, key, name);
    if (!v) throw RegistryError(QStringLiteral("Invalid data type for '%1'").arg(name).toStdString());
    if (v->type != KeyStore::Type::Dword)
        throw RegistryError(QStringLiteral("Invalid data type for '%1'").arg(name).toStdString());
    return static_cast<qint32>(v->dword);
}

bool SetShellValue(KeyStore& store, const QString& key, const QString& value) {
    // One view on Linux: RegistryWow64 changes nothing here.
    if (!store.keyExists(KeyStore::kLocalMachine, key)) {
        messages().dbPrsDlg(kMsgKeyNotOpened);
        return false;
    }
    return store.setString(KeyStore::kLocalMachine, key, QStringLiteral("Shell"), value);
}

QString GetShellValue(KeyStore& store, const QString& key) {
    if (!store.keyExists(KeyStore::kLocalMachine, key)) {
        messages().dbPrsDlg(kMsgKeyNotOpened);
        return {};
    }
    const auto v = store.value(KeyStore::kLocalMachine, key, QStringLiteral("Shell"));
    // A value of another type than text reads as missing: the console then simply
    // ends at close instead of powering the machine off.
    if (!v || v->type != KeyStore::Type::String) return {};
    return v->text;
}

// Throws when WheelScrollChars is missing or not a dword. A count of zero or less returns true
// with nothing written; otherwise both counts are set to value and the result is false, whatever
// the writes gave.
bool SetWheelScroll(KeyStore& store, int value) {
    if (!store.keyExists(KeyStore::kCurrentUser, kDesktopKey)) return false;
    const qint32 chars = ReadInteger(store, KeyStore::kCurrentUser, kDesktopKey, QStringLiteral("WheelScrollChars"));
    if (chars <= 0) return true;
    store.setDword(KeyStore::kCurrentUser, kDesktopKey, QStringLiteral("WheelScrollChars"), static_cast<quint32>(value));
    store.setDword(KeyStore::kCurrentUser, kDesktopKey, QStringLiteral("WheelScrollLines"), static_cast<quint32>(value));
    return false;
}

// With the default of 200000, the time-out is written as 0 and false is returned; a second call
// then reads 0 and returns true. A missing value throws.
bool ClearForegroundLockTimeout(KeyStore& store) {
    if (!store.keyExists(KeyStore::kCurrentUser, kDesktopKey)) return false;
    const qint32 t = ReadInteger(store, KeyStore::kCurrentUser, kDesktopKey, QStringLiteral("ForegroundLockTimeout"));
    if (t <= 0) return true;
    store.setDword(KeyStore::kCurrentUser, kDesktopKey, QStringLiteral("ForegroundLockTimeout"), 0);
    return false;
}

}  // namespace registryops

}  // namespace vsc
