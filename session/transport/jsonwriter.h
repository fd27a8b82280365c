#pragma once
// The JSON writer of the server protocol: compact text, members in the order they
// were added. Strings are written between double quotes with CR and LF left out;
// '"', '\' and the other control characters below U+0020 are escaped; every other
// character is written unchanged. Numbers use '.' as the decimal separator,
// Booleans are true and false.
//
// Texts are ordinary strings. A byte text (server text, packed content: one byte per
// character) is added with addBytes(): each byte becomes its code-page character, so
// that the packet, converted through the code page on its way to the wire, carries
// exactly those bytes.
//
//   JsonOut o;
//   o.add("cmd", "status").add("status", "0").addBytes("username", ToUtf8Text(user));
//   QString text = o.toJson();

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vsc::session {

class JsonArrayOut;

// A JSON string literal of text as the writer writes it (quotes included).
QString JsonQuote(const QString& text);

class JsonOut {
public:
    JsonOut& add(const QString& key, const QString& text);
    JsonOut& add(const QString& key, const char* utf8Text);
    JsonOut& add(const QString& key, bool value);
    JsonOut& add(const QString& key, int value);
    JsonOut& add(const QString& key, qint64 value);
    JsonOut& add(const QString& key, double value);
    JsonOut& add(const QString& key, const JsonOut& object);
    JsonOut& add(const QString& key, const JsonArrayOut& array);
    // A byte text: each byte as its code-page character.
    JsonOut& addBytes(const QString& key, const QByteArray& byteText);
    // A value already written as JSON, as bytes (a member kept as a server sent it):
    // it goes on the wire exactly as given.
    JsonOut& addJsonBytes(const QString& key, const QByteArray& json);
    JsonOut& addNull(const QString& key);

    bool isEmpty() const { return m_members.isEmpty(); }
    qsizetype count() const { return m_members.size(); }

    // The compact text: {"a":1,"b":"x"}.
    QString toJson() const;

private:
    JsonOut& addRaw(const QString& key, const QString& json);
    QStringList m_members;  // each already written as "key":value
};

class JsonArrayOut {
public:
    JsonArrayOut& append(const QString& text);
    JsonArrayOut& append(const char* utf8Text);
    JsonArrayOut& append(bool value);
    JsonArrayOut& append(int value);
    JsonArrayOut& append(qint64 value);
    JsonArrayOut& append(double value);
    JsonArrayOut& append(const JsonOut& object);
    JsonArrayOut& append(const JsonArrayOut& array);
    JsonArrayOut& appendBytes(const QByteArray& byteText);

    bool isEmpty() const { return m_items.isEmpty(); }
    qsizetype count() const { return m_items.size(); }
    QString toJson() const;

private:
    QStringList m_items;
};

}  // namespace vsc::session
