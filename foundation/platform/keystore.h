#pragma once
// The key store: the few registry values the console reads and writes, kept in a
// small file of our own beside the program ("registry.ini"), with the registry's
// roots, key paths, value names and value types (string, 32-bit integer).
//
// The file reads like a registry export:
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Winlogon]
//   "Shell"="explorer.exe"
//
//   [HKEY_CURRENT_USER\Control Panel\Desktop]
//   "WheelScrollChars"=dword:00000003
//
// Key paths and value names compare without regard to letter case; a leading or
// trailing backslash of a key path does not count. When the file is missing the
// store holds its defaults (the keys the console uses, with the values a fresh
// station has). A file that cannot be read or parsed (not a regular file, larger than
// kMaxFileBytes, malformed) is never overwritten: the store is then unusable (no key
// can be opened, no write succeeds) until the file is mended.

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace vsc {

class KeyStore {
public:
    enum class Type { String, Dword };
    struct Value {
        Type type = Type::String;
        QString text;        // String
        quint32 dword = 0;   // Dword
    };

    static constexpr const char* kLocalMachine = "HKEY_LOCAL_MACHINE";
    static constexpr const char* kCurrentUser = "HKEY_CURRENT_USER";
    static constexpr const char* kFileName = "registry.ini";
    // The most the file may hold (a handful of values take a few hundred bytes); a
    // larger one, or one that is not a regular file, is not read.
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;

    // A store kept only in memory (no file), holding the defaults.
    KeyStore();
    // A store backed by file; loads it (or the defaults when it is missing).
    explicit KeyStore(const QString& file);

    QString file() const { return m_file; }
    // False when the file exists but cannot be read or parsed.
    bool isUsable() const { return m_usable; }
    QString loadError() const { return m_loadError; }
    // Why the last write of the file failed (its name and the reason, in Persian);
    // empty after a good one.
    QString saveError() const { return m_saveError; }
    // Reads the file again.
    void reload();

    bool keyExists(const QString& root, const QString& key) const;
    std::optional<Value> value(const QString& root, const QString& key, const QString& name) const;
    // Sets a value of an existing key and saves the file; false when the key does
    // not exist, the store is unusable or the file cannot be written.
    bool setValue(const QString& root, const QString& key, const QString& name, const Value& v);
    bool setString(const QString& root, const QString& key, const QString& name, const QString& text);
    bool setDword(const QString& root, const QString& key, const QString& name, quint32 v);
    // Creates a key (for set-up and tests); saves the file.
    bool createKey(const QString& root, const QString& key);
    // Removes a value or a whole key (for set-up and tests); saves the file.
    bool removeValue(const QString& root, const QString& key, const QString& name);
    bool removeKey(const QString& root, const QString& key);

    // The store as file text, and the parse of such a text (false on any malformed line).
    QString toText() const;
    bool fromText(const QString& text, QString* error = nullptr);

    // The values a fresh station has.
    void setDefaults();

private:
    struct Entry {
        QString name;
        Value value;
    };
    struct Key {
        QString root;
        QString path;
        QList<Entry> entries;
    };
    static QString normalise(const QString& key);
    Key* findKey(const QString& root, const QString& key);
    const Key* findKey(const QString& root, const QString& key) const;
    bool save();

    QString m_file;
    bool m_usable = true;
    QString m_loadError;
    QString m_saveError;
    QList<Key> m_keys;
};

// The registry operations of the console over a key store. FakePlatform and
// LinuxPlatform both use these, so the rules are the same in tests and production.
namespace registryops {

inline constexpr const char* kDesktopKey = "\\Control Panel\\Desktop";

bool SetShellValue(KeyStore& store, const QString& key, const QString& value);
QString GetShellValue(KeyStore& store, const QString& key);
bool SetWheelScroll(KeyStore& store, int value);
bool ClearForegroundLockTimeout(KeyStore& store);
// The 32-bit integer value; throws RegistryError when it is missing or of another type.
qint32 ReadInteger(const KeyStore& store, const QString& root, const QString& key, const QString& name);

}  // namespace registryops

}  // namespace vsc
