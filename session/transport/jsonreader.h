#pragma once
// The JSON reader of the server protocol: typed getters whose missing members (or
// members of another kind) read as the empty text, 0, false, or an empty object or
// array. Replies are read from the code-page characters of their bytes, so a text
// member holds one character per byte as it came over the wire; bytes() gives those
// bytes back and decoded() reads them as UTF-8 (server text).

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace vsc::session {

class JsonArrayIn;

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
    // The same for the text's UTF-8 bytes.
    static bool parseUtf8(const QByteArray& utf8, JsonIn* out, QString* error = nullptr);
    // The same for a byte text (an unpacked content): each byte read as its code-page
    // character, as the messages are read.
    static bool parseBytes(const QByteArray& byteText, JsonIn* out, QString* error = nullptr);

    bool has(const QString& key) const { return m_object.contains(key); }
    bool isEmpty() const { return m_object.isEmpty(); }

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

    const QJsonObject& raw() const { return m_object; }

private:
    QJsonObject m_object;
};

class JsonArrayIn {
public:
    JsonArrayIn() = default;
    explicit JsonArrayIn(QJsonArray array) : m_array(std::move(array)) {}

    // Parses a byte text (each byte read as its code-page character) as one JSON
    // array. On failure answers false, leaves *out empty and puts the reason into *error.
    static bool parseBytes(const QByteArray& byteText, JsonArrayIn* out, QString* error = nullptr);

    qsizetype size() const { return m_array.size(); }
    bool isEmpty() const { return m_array.isEmpty(); }
    QString text(qsizetype i) const;
    JsonIn object(qsizetype i) const;
    const QJsonArray& raw() const { return m_array; }

private:
    QJsonArray m_array;
};

}  // namespace vsc::session
