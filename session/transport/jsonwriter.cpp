/*
 * Builds compact JSON text by hand. JsonOut keeps each member already written as "key":value in
 * the order it was added, JsonArrayOut keeps each item already written, and toJson() joins them
 * with commas inside braces or brackets. Every string value and key passes through JsonQuote.
 * Nested objects and arrays are written out when they are added, so later changes to the child do
 * not show in the parent.
 */
#include "session/transport/jsonwriter.h"

#include <QLocale>
#include <QtNumeric>

#include "foundation/text/codepage.h"

namespace vsc::session {

namespace {

// Non-finite doubles (NaN, infinities) have no JSON form and become null. Other values get the
// shortest form that reads back as the same double, with '.' whatever the locale: 0.1 gives "0.1"
// and 2.0 gives "2".
QString numberText(double value) {
    if (!qIsFinite(value)) return QStringLiteral("null");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

}  // namespace

QString JsonQuote(const QString& text) {
    static const char hex[] = "0123456789abcdef";
    QString out;
    out.reserve(text.size() + 2);
    out.append(QLatin1Char('"'));
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // CR and LF are dropped rather than escaped, so "a\r\nb" is written as "ab" and does not
        // read back as the same text.
        switch (u) {
        case u'\r':
        case u'\n':
            break;  // left out
        case u'"':
            out.append(QLatin1String("\\\""));
            break;
        case u'\\':
            out.append(QLatin1String("\\\\"));
            break;
        case u'\b':
            out.append(QLatin1String("\\b"));
            break;
        case u'\f':
            out.append(QLatin1String("\\f"));
            break;
        case u'\t':
            out.append(QLatin1String("\\t"));
            break;
        default:
            if (u < 0x20) {
                out.append(QLatin1String("\\u00"));
                out.append(QLatin1Char(hex[u >> 4]));
                out.append(QLatin1Char(hex[u & 0xF]));
            } else {
                out.append(c);
            }
        }
    }
    out.append(QLatin1Char('"'));
    return out;
}

// The key is quoted, but json goes in as it stands, unchecked. Adding the same key twice writes
// both members.
JsonOut& JsonOut::addRaw(const QString& key, const QString& json) {
    m_members.append(JsonQuote(key) + QLatin1Char(':') + json);
    return *this;
}

JsonOut& JsonOut::add(const QString& key, const QString& text) { return addRaw(key, JsonQuote(text)); }
JsonOut& JsonOut::add(const QString& key, const char* utf8Text) {
    return addRaw(key, JsonQuote(QString::fromUtf8(utf8Text)));
}
JsonOut& JsonOut::add(const QString& key, bool value) {
    return addRaw(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}
JsonOut& JsonOut::add(const QString& key, int value) { return addRaw(key, QString::number(value)); }
JsonOut& JsonOut::add(const QString& key, qint64 value) { return addRaw(key, QString::number(value)); }
JsonOut& JsonOut::add(const QString& key, double value) { return addRaw(key, numberText(value)); }
JsonOut& JsonOut::add(const QString& key, const JsonOut& object) { return addRaw(key, object.toJson()); }
JsonOut& JsonOut::add(const QString& key, const JsonArrayOut& array) { return addRaw(key, array.toJson()); }
JsonOut& JsonOut::addBytes(const QString& key, const QByteArray& byteText) {
    return addRaw(key, JsonQuote(codepage::toUnicode(byteText)));
}
// The bytes are neither quoted nor checked. Mapping each byte to its code-page character lets the
// same bytes come back when the packet is converted for the wire.
JsonOut& JsonOut::addJsonBytes(const QString& key, const QByteArray& json) {
    return addRaw(key, codepage::toUnicode(json));
}
JsonOut& JsonOut::addNull(const QString& key) { return addRaw(key, QStringLiteral("null")); }

// With no members this gives "{}".
QString JsonOut::toJson() const {
    return QLatin1Char('{') + m_members.join(QLatin1Char(',')) + QLatin1Char('}');
}

JsonArrayOut& JsonArrayOut::append(const QString& text) {
    m_items.append(JsonQuote(text));
    return *this;
}
JsonArrayOut& JsonArrayOut::append(const char* utf8Text) { return append(QString::fromUtf8(utf8Text)); }
JsonArrayOut& JsonArrayOut::append(bool value) {
    m_items.append(value ? QStringLiteral("true") : QStringLiteral("false"));
    return *this;
}
JsonArrayOut& JsonArrayOut::append(int value) {
    m_items.append(QString::number(value));
    return *this;
}
JsonArrayOut& JsonArrayOut::append(qint64 value) {
    m_items.append(QString::number(value));
    return *this;
}
JsonArrayOut& JsonArrayOut::append(double value) {
    m_items.append(numberText(value));
    return *this;
}
JsonArrayOut& JsonArrayOut::append(const JsonOut& object) {
    m_items.append(object.toJson());
    return *this;
}
JsonArrayOut& JsonArrayOut::append(const JsonArrayOut& array) {
    m_items.append(array.toJson());
    return *this;
}
JsonArrayOut& JsonArrayOut::appendBytes(const QByteArray& byteText) {
    m_items.append(JsonQuote(codepage::toUnicode(byteText)));
    return *this;
}

QString JsonArrayOut::toJson() const {
    return QLatin1Char('[') + m_items.join(QLatin1Char(',')) + QLatin1Char(']');
}

}  // namespace vsc::session
