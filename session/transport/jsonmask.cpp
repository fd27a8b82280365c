#include "session/transport/jsonmask.h"

#include <QVarLengthArray>

#include <string_view>

#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"
#include "session/transport/unpackedcontents.h"

namespace vsc::session {

namespace {

// The texts are scanned as they are (characters) or as their code-page bytes: the
// code page maps every byte below 0x80 to that ASCII character and none above to one,
// so the structure found is the same either way.
char16_t codeAt(QStringView s, qsizetype i) { return s[i].unicode(); }
char16_t codeAt(QByteArrayView s, qsizetype i) { return static_cast<unsigned char>(s[i]); }
qsizetype findQuote(QStringView s, qsizetype from) { return s.indexOf(u'"', from); }
qsizetype findQuote(QByteArrayView s, qsizetype from) { return s.indexOf('"', from); }

bool isSpace(char16_t u) { return u == ' ' || u == '\t' || u == '\r' || u == '\n'; }

// The end (one past the closing quote) of the string starting at the quote at pos;
// the text's end when the string is not closed (*closed false). A quote closes the
// string unless an odd run of backslashes stands right before it (each backslash
// escapes the next character); the quotes are found with Qt's vectorised search.
template <class View>
qsizetype stringEnd(View s, qsizetype pos, bool* closed = nullptr) {
    if (closed) *closed = true;
    for (qsizetype from = pos + 1;;) {
        const qsizetype q = findQuote(s, from);
        if (q < 0) break;
        qsizetype slashes = 0;
        while (q - slashes - 1 > pos && codeAt(s, q - slashes - 1) == u'\\') ++slashes;
        if (slashes % 2 == 0) return q + 1;
        from = q + 1;
    }
    if (closed) *closed = false;
    return s.size();
}

// The end of a scalar token (number, true, false, null) starting at pos.
template <class View>
qsizetype scalarEnd(View s, qsizetype pos) {
    qsizetype i = pos;
    while (i < s.size()) {
        const char16_t c = codeAt(s, i);
        if (isSpace(c) || c == u',' || c == u'}' || c == u']' || c == u'"' || c == u'{' || c == u'[') break;
        ++i;
    }
    return i;
}

QString unescape(QStringView raw) {
    if (!raw.contains(u'\\')) return raw.toString();
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c != u'\\' || i + 1 >= raw.size()) {
            out.append(c);
            continue;
        }
        const QChar e = raw[++i];
        switch (e.unicode()) {
        case 'b': out.append(QChar(0x08)); break;
        case 'f': out.append(QChar(0x0C)); break;
        case 'n': out.append(QChar(0x0A)); break;
        case 'r': out.append(QChar(0x0D)); break;
        case 't': out.append(QChar(0x09)); break;
        case 'u':
            if (i + 4 < raw.size()) {
                bool ok = false;
                const ushort u = raw.mid(i + 1, 4).toString().toUShort(&ok, 16);
                if (ok) {
                    out.append(QChar(u));
                    i += 4;
                    break;
                }
            }
            out.append(e);
            break;
        default: out.append(e);
        }
    }
    return out;
}

struct Member {
    qsizetype keyStart;    // first character inside the key's quotes
    qsizetype keyLength;   // its characters, as written
    bool keyEscaped;       // the key holds a backslash
    qsizetype valueStart;  // first character of the value
    qsizetype valueEnd;    // one past its last character
    bool isString;
    bool closed = true;    // a string value ends with its quote (not cut short)
};

// Calls visit for every "key": value pair whose value is a string or a scalar.
template <class View, class Visit>
void scanMembers(View s, Visit&& visit) {
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        i = findQuote(s, i);
        if (i < 0) break;
        const qsizetype keyEnd = stringEnd(s, i);
        bool escaped = false;
        for (qsizetype k = i + 1; k < keyEnd && !escaped; ++k) escaped = codeAt(s, k) == u'\\';
        qsizetype j = keyEnd;
        while (j < n && isSpace(codeAt(s, j))) ++j;
        if (j >= n || codeAt(s, j) != u':') {
            i = keyEnd;  // a string value, not a key
            continue;
        }
        const Member head{i + 1, keyEnd - i - 2, escaped, 0, 0, false};
        ++j;
        while (j < n && isSpace(codeAt(s, j))) ++j;
        if (j >= n) break;
        const char16_t c = codeAt(s, j);
        if (c == u'"') {
            bool closed = true;
            const qsizetype end = stringEnd(s, j, &closed);
            Member m = head;
            m.valueStart = j;
            m.valueEnd = end;
            m.isString = true;
            m.closed = closed;
            visit(m);
            i = end;
        } else if (c == u'{' || c == u'[') {
            i = j;  // nested: its members are visited in turn
        } else {
            const qsizetype end = scalarEnd(s, j);
            if (end > j) {
                Member m = head;
                m.valueStart = j;
                m.valueEnd = end;
                visit(m);
            }
            i = end > j ? end : j + 1;
        }
    }
}

// The key of a member as it reads (escapes resolved); a view into the text when it
// has no escapes, else a view of *storage.
QStringView keyOf(QStringView s, const Member& m, QString* storage) {
    const QStringView raw = s.mid(m.keyStart, m.keyLength);
    if (!m.keyEscaped) return raw;
    *storage = unescape(raw);
    return *storage;
}

QString stringValue(QStringView s, const Member& m) {
    return unescape(s.mid(m.valueStart + 1, m.valueEnd - m.valueStart - 2));
}

char16_t lowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// name (ASCII) in lower case equals word (lower case) from position at on.
template <class View>
bool matchesAt(View name, qsizetype at, std::string_view word) {
    for (size_t i = 0; i < word.size(); ++i)
        if (lowerAscii(codeAt(name, at + qsizetype(i))) != char16_t(word[i])) return false;
    return true;
}

// An ASCII name (characters, or bytes) is a secret's.
template <class View>
bool asciiSecretName(View name) {
    const qsizetype n = name.size();
    const auto is = [&](std::string_view word) { return n == qsizetype(word.size()) && matchesAt(name, 0, word); };
    if (is("session") || is("key") || is("pin") || is("secret") || is("token")) return true;
    for (qsizetype i = 0; i + 4 <= n; ++i)
        if (matchesAt(name, i, "pass")) return true;
    return false;
}

bool secretName(QStringView name) {
    if (!codepage::isAscii(name)) return IsSecretMemberName(name.toString());  // full case mapping
    return asciiSecretName(name);
}

// An unpacked content (code-page bytes) names a secret member. Keys of ASCII without
// escapes are read as bytes; any other key as its characters.
bool holdsSecret(QByteArrayView text) {
    bool found = false;
    QString storage;
    scanMembers(text, [&](const Member& m) {
        if (found) return;
        const QByteArrayView raw = text.sliced(m.keyStart, m.keyLength);
        if (!m.keyEscaped && codepage::isAscii(raw)) {
            found = asciiSecretName(raw);
        } else {
            const QString key = codepage::toUnicode(raw);
            found = secretName(m.keyEscaped ? QStringView(storage = unescape(key)) : QStringView(key));
        }
    });
    return found;
}

bool contentHoldsSecret(QStringView value, UnpackedContents* contents) {
    try {
        const QByteArray packed = codepage::fromUnicode(value);
        const QByteArray unpacked = UnpackContent(packed, contents);
        return holdsSecret(unpacked);
    } catch (const DecompressLimitError&) {
        return true;  // too large to look into: it is not logged
    } catch (const DecompressError&) {
        return false;  // not packed content: nothing can be read from it
    }
}

}  // namespace

bool IsSecretMemberName(const QString& name) {
    const QString k = name.toLower();
    return k == u"session" || k == u"key" || k == u"pin" || k == u"secret" || k == u"token" ||
           k.contains(QLatin1String("pass"));
}

QString MaskSecrets(const QString& text, UnpackedContents* contents) {
    // One pass collects the members; whether a password change is under way is known
    // only once all of them have been seen.
    QVarLengthArray<Member, 32> members;
    bool passwordChange = false;
    QString storage;
    scanMembers(QStringView(text), [&](const Member& m) {
        members.append(m);
        if (m.isString && !passwordChange && keyOf(text, m, &storage) == u"action" &&
            stringValue(text, m) == u"setPassword")
            passwordChange = true;
    });
    QVarLengthArray<const Member*, 8> masked;
    for (const Member& m : members) {
        const QStringView key = keyOf(text, m, &storage);
        if (secretName(key)) {
            masked.append(&m);
        } else if (m.isString && key == u"content") {
            // A content cut short (a long message is logged cut) cannot be looked into
            // whole, and what it holds would still inflate: it is not logged.
            if (passwordChange || !m.closed) {
                masked.append(&m);
                continue;
            }
            // A packed content has no escapes: it is read where it stands.
            const QStringView raw = QStringView(text).mid(m.valueStart + 1, m.valueEnd - m.valueStart - 2);
            if (raw.contains(u'\\') ? contentHoldsSecret(unescape(raw), contents) : contentHoldsSecret(raw, contents))
                masked.append(&m);
        }
    }
    if (masked.isEmpty()) return text;
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    const QString replacement = QLatin1Char('"') + QString::fromUtf16(kMaskText) + QLatin1Char('"');
    for (const Member* m : masked) {
        out.append(QStringView(text).mid(pos, m->valueStart - pos));
        out.append(replacement);
        pos = m->valueEnd;
    }
    out.append(QStringView(text).mid(pos));
    return out;
}

}  // namespace vsc::session
