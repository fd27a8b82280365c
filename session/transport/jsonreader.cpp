#include "session/transport/jsonreader.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>

#include <cmath>
#include <limits>

#include "foundation/text/codepage.h"

namespace vsc::session {

namespace {

constexpr double kInt64Limit = 9223372036854775808.0;  // 2^63

qint64 toInt64(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Double: {
        const double d = std::trunc(v.toDouble());
        if (!(d > -kInt64Limit && d < kInt64Limit)) return 0;  // NaN and out of range read 0
        return static_cast<qint64>(d);
    }
    case QJsonValue::String: {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    case QJsonValue::Bool:
        return v.toBool() ? 1 : 0;
    default:
        return 0;
    }
}

}  // namespace

QString JsonValueText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (d == std::trunc(d) && d > -kInt64Limit && d < kInt64Limit)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    default:
        return {};
    }
}

bool JsonIn::parse(const QString& text, JsonIn* out, QString* error) { return parseUtf8(text.toUtf8(), out, error); }

bool JsonIn::parseUtf8(const QByteArray& utf8, JsonIn* out, QString* error) {
    *out = JsonIn();
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &pe);
    if (pe.error != QJsonParseError::NoError) {
        if (error) *error = pe.errorString() + QStringLiteral(" at offset ") + QString::number(pe.offset);
        return false;
    }
    if (!doc.isObject()) {
        if (error) *error = QStringLiteral("not a JSON object");
        return false;
    }
    *out = JsonIn(doc.object());
    return true;
}

bool JsonIn::parseBytes(const QByteArray& byteText, JsonIn* out, QString* error) {
    return parseUtf8(codepage::toUtf8(byteText), out, error);
}

bool JsonArrayIn::parseBytes(const QByteArray& byteText, JsonArrayIn* out, QString* error) {
    *out = JsonArrayIn();
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(codepage::toUtf8(byteText), &pe);
    if (pe.error != QJsonParseError::NoError) {
        if (error) *error = pe.errorString() + QStringLiteral(" at offset ") + QString::number(pe.offset);
        return false;
    }
    if (!doc.isArray()) {
        if (error) *error = QStringLiteral("not a JSON array");
        return false;
    }
    *out = JsonArrayIn(doc.array());
    return true;
}

QString JsonIn::text(const QString& key) const { return JsonValueText(m_object.value(key)); }

QByteArray JsonIn::bytes(const QString& key) const { return codepage::fromUnicode(text(key)); }

QString JsonIn::decoded(const QString& key) const { return QString::fromUtf8(bytes(key)); }

int JsonIn::integer(const QString& key) const {
    const qint64 n = int64(key);
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return 0;
    return static_cast<int>(n);
}

qint64 JsonIn::int64(const QString& key) const { return toInt64(m_object.value(key)); }

double JsonIn::number(const QString& key) const {
    const QJsonValue v = m_object.value(key);
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    return v.isBool() && v.toBool() ? 1.0 : 0.0;
}

bool JsonIn::boolean(const QString& key) const {
    const QJsonValue v = m_object.value(key);
    switch (v.type()) {
    case QJsonValue::Bool:
        return v.toBool();
    case QJsonValue::Double:
        return v.toDouble() != 0.0;
    case QJsonValue::String:
        return v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    default:
        return false;
    }
}

JsonIn JsonIn::object(const QString& key) const { return JsonIn(m_object.value(key).toObject()); }

JsonArrayIn JsonIn::array(const QString& key) const { return JsonArrayIn(m_object.value(key).toArray()); }

QString JsonArrayIn::text(qsizetype i) const {
    return i >= 0 && i < m_array.size() ? JsonValueText(m_array.at(i)) : QString();
}

JsonIn JsonArrayIn::object(qsizetype i) const {
    return i >= 0 && i < m_array.size() ? JsonIn(m_array.at(i).toObject()) : JsonIn();
}

}  // namespace vsc::session
