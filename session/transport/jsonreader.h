#pragma once
// The JSON reader of the server protocol: typed getters whose missing members (or
// members of another kind) read as the empty text, 0, false, or an empty object or
// array. Replies are read from the code-page characters of their bytes, so a text
// member holds one character per byte as it came over the wire; bytes() gives those
// bytes back and decoded() reads them as UTF-8 (server text).

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <memory>

namespace vsc::session {

class JsonArrayIn;
struct PlainJson;

// The rows of a list a server sends, counted without parsing it: the elements of an
// array, or, for an object, the entries (elements or members) of its members that are
// arrays or objects (the four member lists of a black list, the objects of failed
// logins, "access" of an access list). Counting stops once it passes stopAfter. Any
// byte text will do: only the JSON punctuation outside strings is looked at.
qsizetype JsonListRows(QByteArrayView json, qsizetype stopAfter);

// The text of a value: strings as they stand, numbers in decimal (whole numbers
// without a fraction), Booleans "true" or "false", anything else empty.
QString JsonValueText(const QJsonValue& value);

class JsonIn {
public:
    JsonIn() = default;
    explicit JsonIn(QJsonObject object) : m_object(std::move(object)) {}

    // Parses text as one JSON object. On failure answers false, leaves *out empty and
    // puts the reason into *error.
    static bool parse(const QString& text, JsonIn* out, QString* error = nullptr);
    // The same for the text's UTF-8 bytes. A message of plain form (ASCII keys, strings
    // without escapes, whole numbers, no arrays: what most replies are) is read
    // by a small reader of our own that keeps the bytes and finds members in place;
    // anything else goes to Qt's parser. Both give the same answers to every getter,
    // raw() included.
    static bool parseUtf8(const QByteArray& utf8, JsonIn* out, QString* error = nullptr);
    // The same for a byte text (an unpacked content): each byte read as its code-page
    // character, as the messages are read.
    static bool parseBytes(const QByteArray& byteText, JsonIn* out, QString* error = nullptr);
    // parseUtf8 through Qt's parser alone.
    static bool parseWithQtOnly(const QByteArray& utf8, JsonIn* out, QString* error = nullptr);

    bool has(const QString& key) const;
    bool isEmpty() const;

    QString text(const QString& key) const;
    // The text's bytes through the code page (the bytes that came over the wire).
    QByteArray bytes(const QString& key) const;
    // Those bytes read as UTF-8.
    QString decoded(const QString& key) const;
    // Numbers are truncated toward zero; a text that holds a whole number reads as it;
    // true reads 1. Anything else reads 0.
    int integer(const QString& key) const;
    qint64 int64(const QString& key) const;
    double number(const QString& key) const;
    // Booleans; numbers other than 0; the texts "true" (any case). Anything else false.
    bool boolean(const QString& key) const;
    JsonIn object(const QString& key) const;
    JsonArrayIn array(const QString& key) const;

    const QJsonObject& raw() const;
    // True when this was read by the plain reader (not by Qt's parser).
    bool readInPlace() const { return m_plain != nullptr; }

private:
    friend class JsonArrayIn;
    JsonIn(std::shared_ptr<const PlainJson> plain, int node) : m_plain(std::move(plain)), m_node(node) {}
    QJsonValue value(const QString& key) const;

    mutable QJsonObject m_object;  // read by Qt's parser (for a plain message: once raw() is asked)
    std::shared_ptr<const PlainJson> m_plain;  // a plain message, or null
    int m_node = 0;                            // the object of the plain message this is
    mutable bool m_rawReady = false;
};

class JsonArrayIn {
public:
    JsonArrayIn() = default;
    explicit JsonArrayIn(QJsonArray array) : m_array(std::move(array)) {}

    // Parses a byte text (each byte read as its code-page character) as one JSON
    // array. On failure answers false, leaves *out empty and puts the reason into *error.
    static bool parseBytes(const QByteArray& byteText, JsonArrayIn* out, QString* error = nullptr);
    // The same for the text's UTF-8 bytes. An array of plain objects (a camera or users
    // list) is read in place, each element as a plain message would be; anything
    // else goes to Qt's parser. Both give the same answers to every getter.
    static bool parseUtf8(const QByteArray& utf8, JsonArrayIn* out, QString* error = nullptr);
    // parseUtf8 through Qt's parser alone.
    static bool parseWithQtOnly(const QByteArray& utf8, JsonArrayIn* out, QString* error = nullptr);

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    QString text(qsizetype i) const;
    JsonIn object(qsizetype i) const;
    const QJsonArray& raw() const;
    // True when this was read by the plain reader (not by Qt's parser).
    bool readInPlace() const { return m_plain != nullptr; }

private:
    mutable QJsonArray m_array;  // read by Qt's parser (for a plain array: once raw() is asked)
    std::shared_ptr<const PlainJson> m_plain;  // an array of plain objects, or null
};

}  // namespace vsc::session
