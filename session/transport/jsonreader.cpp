#include "session/transport/jsonreader.h"

#include <QJsonDocument>
#include <QHashFunctions>
#include <QJsonParseError>
#include <QLocale>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>
#include <limits>

#include "foundation/core/wholenumber.h"
#include "foundation/text/codepage.h"

namespace vsc::session {

namespace {

qint64 toInt64(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Double:
        return TruncatedInteger<qint64>(v.toDouble()).value_or(0);  // NaN and out of range read 0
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

qsizetype JsonListRows(QByteArrayView json, qsizetype stopAfter) {
    const char* p = json.data();
    const char* const end = p + json.size();
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
    if (p == end || (*p != '[' && *p != '{')) return 0;
    // The entries counted are those of the containers at this depth.
    const int rowDepth = *p == '[' ? 1 : 2;
    int depth = 0;
    qsizetype rows = 0;
    bool atEntry = false;  // the next token at rowDepth starts an entry
    for (; p < end; ++p) {
        const char c = *p;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (depth == rowDepth && atEntry && c != ']' && c != '}') {
            atEntry = false;
            if (++rows > stopAfter) return rows;
        }
        switch (c) {
        case '"':
            for (++p; p < end && *p != '"'; ++p)
                if (*p == '\\') ++p;
            if (p >= end) return rows;
            break;
        case '[':
        case '{':
            if (++depth == rowDepth) atEntry = true;
            break;
        case ']':
        case '}':
            --depth;
            break;
        case ',':
            if (depth == rowDepth) atEntry = true;
            break;
        default: break;
        }
    }
    return rows;
}

QString JsonValueText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (const std::optional<qint64> n = WholeInteger<qint64>(d)) return QString::number(*n);
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    default:
        return {};
    }
}

// ---- Plain messages --------------------------------------------------------------------
//
// A plain message is one JSON object whose keys are printable ASCII and whose
// strings are printable ASCII or well-formed UTF-8 (from U+00A0 up, no noncharacters),
// both without escapes, whose numbers are whole numbers of at most 18 digits without a
// leading zero, with no arrays, no key twice in one object and at most 32 levels.
// Qt's parser reads such a text the same way: strings as the characters of their
// bytes, numbers as the double of their integer. Everything else is left to Qt's
// parser, which also gives the reasons for texts that do not parse.

struct PlainJson {
    enum Kind : char { String, Number, True, False, Null, Object };
    struct Member {
        int keyBegin;
        int keyLength;
        Kind kind;
        int begin = 0;       // String: first byte; Object: its object index
        int length = 0;      // String: its bytes
        qint64 number = 0;   // Number
        bool ascii = true;   // String: no byte above 0x7F (else well-formed UTF-8)
    };
    struct Obj {
        int first = 0;   // its members: members[first, first + count)
        int count = 0;
        int parent = -1;  // the object it is a member of, and the member
        int member = -1;
    };
    QByteArray source;
    std::vector<Member> members;
    std::vector<Obj> objects;
    // An array of objects: the object of each element, in order (ascending); empty
    // for a message (one object, object 0).
    std::vector<int> elements;
    bool isArray = false;
    mutable QJsonObject qtRoot;  // Qt's reading of the source, made when first asked
    mutable QJsonArray qtArray;  // the same for an array
    mutable bool qtParsed = false;

    void parseWithQt() const {
        if (qtParsed) return;
        const QJsonDocument doc = QJsonDocument::fromJson(source);
        if (isArray) qtArray = doc.array();
        else qtRoot = doc.object();
        qtParsed = true;
    }

    // The member of object o named key; null when none.
    const Member* find(int o, const QString& key) const {
        const Obj& ob = objects[static_cast<size_t>(o)];
        const char* src = source.constData();
        const qsizetype n = key.size();
        const QChar* k = key.constData();
        for (int i = ob.first; i < ob.first + ob.count; ++i) {
            const Member& m = members[static_cast<size_t>(i)];
            if (m.keyLength != n) continue;
            const char* p = src + m.keyBegin;
            qsizetype j = 0;
            while (j < n && k[j].unicode() == static_cast<unsigned char>(p[j])) ++j;
            if (j == n) return &m;
        }
        return nullptr;
    }
};

namespace {

constexpr int kPlainDepth = 32;

class PlainReader {
public:
    explicit PlainReader(PlainJson& doc) : m_doc(doc), m_p(doc.source.constData()), m_end(m_p + doc.source.size()) {}

    bool read() {
        skipSpace();
        if (m_p == m_end || *m_p != '{') return false;
        if (readObject(-1, -1, 0) != 0) return false;
        skipSpace();
        return m_p == m_end;
    }

    // An array whose elements are all plain objects.
    bool readArray() {
        m_doc.isArray = true;
        skipSpace();
        if (m_p == m_end || *m_p != '[') return false;
        ++m_p;
        skipSpace();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
        } else {
            for (;;) {
                skipSpace();
                if (m_p == m_end || *m_p != '{') return false;
                const int element = readObject(-1, -1, 1);
                if (element < 0) return false;
                m_doc.elements.push_back(element);
                skipSpace();
                if (m_p == m_end) return false;
                if (*m_p == ',') {
                    ++m_p;
                    continue;
                }
                if (*m_p != ']') return false;
                ++m_p;
                break;
            }
        }
        skipSpace();
        return m_p == m_end;
    }

private:
    void skipSpace() {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r')) ++m_p;
    }
    int offset(const char* p) const { return static_cast<int>(p - m_doc.source.constData()); }

    // One well-formed UTF-8 sequence at m_p (its lead byte above 0x7F) of a character
    // from U+00A0 up that is not a surrogate or a noncharacter; false otherwise.
    bool readUtf8Char() {
        const auto* p = reinterpret_cast<const unsigned char*>(m_p);
        const auto left = m_end - m_p;
        const unsigned char c = p[0];
        int size = 0;
        char32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            size = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            size = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            size = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (left < size) return false;
        for (int i = 1; i < size; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[size] || cp > 0x10FFFF) return false;  // overlong, or beyond Unicode
        if (cp < 0xA0 || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if ((cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE) return false;
        m_p += size;
        return true;
    }

    // A string at m_p (its opening quote); false when it is not plain. *ascii tells
    // whether it has only bytes below 0x80; keys must (ascii null).
    // Whether one of eight bytes stops a plain run of a string: a quote, a backslash,
    // a control character or a byte from 0x7F on (each test exact for "any byte").
    static bool stopsRun(std::uint64_t w) {
        constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
        const auto zeroIn = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
        const std::uint64_t control = (w - ones * 0x20) & ~w & highs;
        const std::uint64_t high = ((w + ones) | w) & highs;  // 0x7F and up
        return (control | high | zeroIn(w ^ (ones * '"')) | zeroIn(w ^ (ones * '\\'))) != 0;
    }

    bool readString(int* begin, int* length, bool* ascii) {
        const char* start = ++m_p;
        if (ascii) *ascii = true;
        while (m_p < m_end) {
            // Plain printable ASCII, eight bytes at a time.
            while (m_end - m_p >= 8) {
                std::uint64_t w;
                std::memcpy(&w, m_p, 8);
                if (stopsRun(w)) break;
                m_p += 8;
            }
            if (m_p >= m_end) break;
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                *begin = offset(start);
                *length = static_cast<int>(m_p - start);
                ++m_p;
                return true;
            }
            if (c >= 0x80 && ascii) {
                if (!readUtf8Char()) return false;
                *ascii = false;
                continue;
            }
            if (c < 0x20 || c >= 0x7F || c == '\\') return false;
            ++m_p;
        }
        return false;
    }

    bool delimiterNext() const { return m_p == m_end || *m_p == ',' || *m_p == '}' || *m_p == ' ' ||
                                        *m_p == '\t' || *m_p == '\n' || *m_p == '\r'; }

    bool readWord(const char* word, int size) {
        if (m_end - m_p < size || std::memcmp(m_p, word, static_cast<size_t>(size)) != 0) return false;
        m_p += size;
        return delimiterNext();
    }

    bool readNumber(qint64* out) {
        bool negative = false;
        if (*m_p == '-') {
            negative = true;
            ++m_p;
        }
        const char* digits = m_p;
        qint64 v = 0;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9') {
            // Past 18 digits the number is left to Qt's reading: no overflow on the way.
            if (m_p - digits < 18) v = v * 10 + (*m_p - '0');
            ++m_p;
        }
        const auto count = m_p - digits;
        if (count == 0 || count > 18 || (count > 1 && *digits == '0')) return false;
        if (negative && v == 0) return false;  // minus zero: left to Qt's reading
        if (!delimiterNext()) return false;  // a fraction, an exponent, anything else
        *out = negative ? -v : v;
        return true;
    }

    std::string_view keyOf(const PlainJson::Member& m) const {
        return {m_doc.source.constData() + m.keyBegin, static_cast<size_t>(m.keyLength)};
    }

    // Whether two of an object's members have the same key. A few are compared pair by
    // pair; many go through a hash set, so an object of a million members costs about
    // what reading it costs.
    bool hasKeyTwice(const PlainJson::Member* own, qsizetype n) const {
        if (n <= 16) {
            for (qsizetype i = 1; i < n; ++i)
                for (qsizetype j = 0; j < i; ++j)
                    if (keyOf(own[i]) == keyOf(own[j])) return true;
            return false;
        }
        // Open addressing over the members' indices: no allocation per key.
        size_t size = 64;
        while (size < static_cast<size_t>(n) * 2) size *= 2;
        std::vector<int> table(size, -1);
        for (qsizetype i = 0; i < n; ++i) {
            const std::string_view key = keyOf(own[i]);
            size_t at = qHash(QByteArrayView(key.data(), static_cast<qsizetype>(key.size())), QHashSeed::globalSeed()) & (size - 1);
            for (; table[at] >= 0; at = (at + 1) & (size - 1))
                if (keyOf(own[table[at]]) == key) return true;
            table[at] = static_cast<int>(i);
        }
        return false;
    }

    // The object at m_p; its index, or -1 when it is not plain.
    int readObject(int parent, int member, int depth) {
        if (depth >= kPlainDepth) return -1;
        ++m_p;  // '{'
        const int index = static_cast<int>(m_doc.objects.size());
        m_doc.objects.push_back({0, 0, parent, member});
        QVarLengthArray<PlainJson::Member, 16> own;
        skipSpace();
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
        } else {
            for (;;) {
                skipSpace();
                if (m_p == m_end || *m_p != '"') return -1;
                PlainJson::Member m{};
                if (!readString(&m.keyBegin, &m.keyLength, nullptr)) return -1;
                skipSpace();
                if (m_p == m_end || *m_p != ':') return -1;
                ++m_p;
                skipSpace();
                if (m_p == m_end) return -1;
                const char c = *m_p;
                if (c == '"') {
                    m.kind = PlainJson::String;
                    if (!readString(&m.begin, &m.length, &m.ascii)) return -1;
                } else if (c == '{') {
                    m.kind = PlainJson::Object;
                    // Its own members are stored first; this member's place in own is
                    // known only later, so the child learns it when own is stored.
                    const int child = readObject(index, -1, depth + 1);
                    if (child < 0) return -1;
                    m.begin = child;
                } else if (c == 't') {
                    m.kind = PlainJson::True;
                    if (!readWord("true", 4)) return -1;
                } else if (c == 'f') {
                    m.kind = PlainJson::False;
                    if (!readWord("false", 5)) return -1;
                } else if (c == 'n') {
                    m.kind = PlainJson::Null;
                    if (!readWord("null", 4)) return -1;
                } else if (c == '-' || (c >= '0' && c <= '9')) {
                    m.kind = PlainJson::Number;
                    if (!readNumber(&m.number)) return -1;
                } else {
                    return -1;  // an array, or not JSON
                }
                own.push_back(m);
                skipSpace();
                if (m_p == m_end) return -1;
                if (*m_p == ',') {
                    ++m_p;
                    continue;
                }
                if (*m_p != '}') return -1;
                ++m_p;
                break;
            }
        }
        if (hasKeyTwice(own.constData(), own.size())) return -1;
        PlainJson::Obj& ob = m_doc.objects[static_cast<size_t>(index)];
        ob.first = static_cast<int>(m_doc.members.size());
        ob.count = static_cast<int>(own.size());
        for (qsizetype i = 0; i < own.size(); ++i) {
            if (own[i].kind == PlainJson::Object)
                m_doc.objects[static_cast<size_t>(own[i].begin)].member = ob.first + static_cast<int>(i);
            m_doc.members.push_back(own[i]);
        }
        return index;
    }

    PlainJson& m_doc;
    const char* m_p;
    const char* m_end;
};

bool parseWithQt(const QByteArray& utf8, QJsonObject* out, QString* error) {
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
    *out = doc.object();
    return true;
}

}  // namespace

bool JsonIn::parse(const QString& text, JsonIn* out, QString* error) {
    *out = JsonIn();
    QJsonObject o;
    if (!parseWithQt(text.toUtf8(), &o, error)) return false;
    *out = JsonIn(std::move(o));
    return true;
}

bool JsonIn::parseUtf8(const QByteArray& utf8, JsonIn* out, QString* error) {
    *out = JsonIn();
    if (utf8.size() < (1 << 30)) {
        auto plain = std::make_shared<PlainJson>();
        plain->source = utf8;
        plain->members.reserve(16);
        plain->objects.reserve(4);
        if (PlainReader(*plain).read()) {
            *out = JsonIn(std::move(plain), 0);
            return true;
        }
    }
    QJsonObject o;
    if (!parseWithQt(utf8, &o, error)) return false;
    *out = JsonIn(std::move(o));
    return true;
}

bool JsonIn::parseWithQtOnly(const QByteArray& utf8, JsonIn* out, QString* error) {
    *out = JsonIn();
    QJsonObject o;
    if (!parseWithQt(utf8, &o, error)) return false;
    *out = JsonIn(std::move(o));
    return true;
}

bool JsonIn::parseBytes(const QByteArray& byteText, JsonIn* out, QString* error) {
    return parseUtf8(codepage::toUtf8(byteText), out, error);
}

// ---- Members ----------------------------------------------------------------------------

QJsonValue JsonIn::value(const QString& key) const {
    if (!m_plain) return m_object.value(key);
    const PlainJson::Member* m = m_plain->find(m_node, key);
    if (!m) return QJsonValue(QJsonValue::Undefined);
    switch (m->kind) {
    case PlainJson::String:
        return QJsonValue(m->ascii ? QString::fromLatin1(m_plain->source.constData() + m->begin, m->length)
                                   : QString::fromUtf8(m_plain->source.constData() + m->begin, m->length));
    case PlainJson::Number:
        return QJsonValue(static_cast<double>(m->number));
    case PlainJson::True:
        return QJsonValue(true);
    case PlainJson::False:
        return QJsonValue(false);
    case PlainJson::Null:
        return QJsonValue(QJsonValue::Null);
    case PlainJson::Object:
        return QJsonValue(JsonIn(m_plain, m->begin).raw());
    }
    return QJsonValue(QJsonValue::Undefined);
}

bool JsonIn::has(const QString& key) const {
    return m_plain ? m_plain->find(m_node, key) != nullptr : m_object.contains(key);
}

bool JsonIn::isEmpty() const {
    return m_plain ? m_plain->objects[static_cast<size_t>(m_node)].count == 0 : m_object.isEmpty();
}

const QJsonObject& JsonIn::raw() const {
    if (!m_plain || m_rawReady) return m_object;
    // Qt's reading of the whole message, then down the keys that lead to this object.
    m_plain->parseWithQt();
    QStringList path;
    int top = m_node;
    for (; m_plain->objects[static_cast<size_t>(top)].parent >= 0;
         top = m_plain->objects[static_cast<size_t>(top)].parent) {
        const PlainJson::Member& m =
            m_plain->members[static_cast<size_t>(m_plain->objects[static_cast<size_t>(top)].member)];
        path.prepend(QString::fromLatin1(m_plain->source.constData() + m.keyBegin, m.keyLength));
    }
    QJsonObject o = m_plain->qtRoot;
    if (m_plain->isArray) {  // top is one of the array's elements
        const auto& e = m_plain->elements;
        const auto at = std::lower_bound(e.begin(), e.end(), top);
        o = m_plain->qtArray.at(static_cast<qsizetype>(at - e.begin())).toObject();
    }
    for (const QString& k : std::as_const(path)) o = o.value(k).toObject();
    m_object = o;
    m_rawReady = true;
    return m_object;
}

bool JsonArrayIn::parseBytes(const QByteArray& byteText, JsonArrayIn* out, QString* error) {
    return parseUtf8(codepage::toUtf8(byteText), out, error);
}

bool JsonArrayIn::parseUtf8(const QByteArray& utf8, JsonArrayIn* out, QString* error) {
    *out = JsonArrayIn();
    if (utf8.size() < (1 << 30)) {
        auto plain = std::make_shared<PlainJson>();
        plain->source = utf8;
        if (PlainReader(*plain).readArray()) {
            out->m_plain = std::move(plain);
            return true;
        }
    }
    return parseWithQtOnly(utf8, out, error);
}

bool JsonArrayIn::parseWithQtOnly(const QByteArray& utf8, JsonArrayIn* out, QString* error) {
    *out = JsonArrayIn();
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &pe);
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

QString JsonIn::text(const QString& key) const {
    // The getters read a plain message's strings, numbers and Booleans in place; they
    // answer what Qt's reading answers (the value of a double, then its text).
    if (m_plain) {
        const PlainJson::Member* m = m_plain->find(m_node, key);
        if (!m) return {};
        const char* at = m_plain->source.constData() + m->begin;
        switch (m->kind) {
        case PlainJson::String: return m->ascii ? QString::fromLatin1(at, m->length) : QString::fromUtf8(at, m->length);
        case PlainJson::Number: return QString::number(static_cast<qint64>(static_cast<double>(m->number)));
        case PlainJson::True: return QStringLiteral("true");
        case PlainJson::False: return QStringLiteral("false");
        case PlainJson::Null:
        case PlainJson::Object: return {};
        }
    }
    return JsonValueText(value(key));
}

namespace {

// The code-page bytes of a well-formed UTF-8 text (a plain message's string) whose
// characters the code page holds exactly; false when one of them it does not.
bool codePageBytesOf(const char* utf8, int size, QByteArray* out) {
    out->resize(size);  // never more bytes than the UTF-8 form has
    char* o = out->data();
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    const auto* end = p + size;
    while (p < end) {
        char32_t cp = *p;
        if (cp < 0x80) {  // ASCII is the same byte
            *o++ = static_cast<char>(cp);
            ++p;
            continue;
        }
        int n = 1;
        if (cp >= 0xF0) return false;  // beyond the BMP: not in the code page
        if (cp >= 0xE0) {
            cp = ((cp & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
            n = 3;
        } else if (cp >= 0xC0) {
            cp = ((cp & 0x1F) << 6) | (p[1] & 0x3F);
            n = 2;
        }
        if (!codepage::encodeChar(QChar(char16_t(cp)), o++)) return false;
        p += n;
    }
    out->resize(o - out->data());
    return true;
}

}  // namespace

QByteArray JsonIn::bytes(const QString& key) const {
    if (m_plain) {  // a plain message's string: its code-page bytes read from its UTF-8 form
        const PlainJson::Member* m = m_plain->find(m_node, key);
        if (m && m->kind == PlainJson::String) {
            const char* at = m_plain->source.constData() + m->begin;
            if (m->ascii) return QByteArray(at, m->length);
            QByteArray out;
            if (codePageBytesOf(at, m->length, &out)) return out;
        }
    }
    return codepage::fromUnicode(text(key));
}

QString JsonIn::decoded(const QString& key) const { return QString::fromUtf8(bytes(key)); }

int JsonIn::integer(const QString& key) const {
    const qint64 n = int64(key);
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return 0;
    return static_cast<int>(n);
}

qint64 JsonIn::int64(const QString& key) const {
    if (m_plain) {
        const PlainJson::Member* m = m_plain->find(m_node, key);
        if (!m) return 0;
        switch (m->kind) {
        case PlainJson::Number: return static_cast<qint64>(static_cast<double>(m->number));  // at most 18 digits
        case PlainJson::True: return 1;
        case PlainJson::False:
        case PlainJson::Null:
        case PlainJson::Object: return 0;
        case PlainJson::String: break;
        }
    }
    return toInt64(value(key));
}

double JsonIn::number(const QString& key) const {
    const QJsonValue v = value(key);
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    return v.isBool() && v.toBool() ? 1.0 : 0.0;
}

bool JsonIn::boolean(const QString& key) const {
    if (m_plain) {
        const PlainJson::Member* m = m_plain->find(m_node, key);
        if (!m) return false;
        switch (m->kind) {
        case PlainJson::True: return true;
        case PlainJson::Number: return m->number != 0;
        case PlainJson::False:
        case PlainJson::Null:
        case PlainJson::Object: return false;
        case PlainJson::String: break;
        }
    }
    const QJsonValue v = value(key);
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

JsonIn JsonIn::object(const QString& key) const {
    if (!m_plain) return JsonIn(m_object.value(key).toObject());
    const PlainJson::Member* m = m_plain->find(m_node, key);
    if (!m || m->kind != PlainJson::Object) return JsonIn();
    return JsonIn(m_plain, m->begin);
}

JsonArrayIn JsonIn::array(const QString& key) const {
    if (!m_plain) return JsonArrayIn(m_object.value(key).toArray());
    return JsonArrayIn();  // a plain message holds no array
}

qsizetype JsonArrayIn::size() const {
    return m_plain ? static_cast<qsizetype>(m_plain->elements.size()) : m_array.size();
}

QString JsonArrayIn::text(qsizetype i) const {
    if (m_plain) return QString();  // every element is an object, which has no text
    return i >= 0 && i < m_array.size() ? JsonValueText(m_array.at(i)) : QString();
}

JsonIn JsonArrayIn::object(qsizetype i) const {
    if (i < 0 || i >= size()) return JsonIn();
    if (m_plain) return JsonIn(m_plain, m_plain->elements[static_cast<size_t>(i)]);
    return JsonIn(m_array.at(i).toObject());
}

const QJsonArray& JsonArrayIn::raw() const {
    if (m_plain) {
        m_plain->parseWithQt();
        m_array = m_plain->qtArray;
    }
    return m_array;
}

}  // namespace vsc::session
