#include "session/transport/jsonmask.h"

#include <functional>

#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"

namespace vsc::session {

namespace {

bool isSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\r' || u == '\n';
}

// The end (one past the closing quote) of the string starting at the quote at pos;
// the text's end when the string is not closed.
qsizetype stringEnd(const QString& s, qsizetype pos) {
    for (qsizetype i = pos + 1; i < s.size(); ++i) {
        if (s[i] == u'\\') ++i;
        else if (s[i] == u'"') return i + 1;
    }
    return s.size();
}

// The end of a scalar token (number, true, false, null) starting at pos.
qsizetype scalarEnd(const QString& s, qsizetype pos) {
    qsizetype i = pos;
    while (i < s.size()) {
        const QChar c = s[i];
        if (isSpace(c) || c == u',' || c == u'}' || c == u']' || c == u'"' || c == u'{' || c == u'[') break;
        ++i;
    }
    return i;
}

QString unescape(QStringView raw) {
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
    QString key;           // unescaped
    qsizetype valueStart;  // first character of the value
    qsizetype valueEnd;    // one past its last character
    bool isString;
};

// Calls visit for every "key": value pair whose value is a string or a scalar.
void scanMembers(const QString& s, const std::function<void(const Member&)>& visit) {
    qsizetype i = 0;
    while (i < s.size()) {
        if (s[i] != u'"') {
            ++i;
            continue;
        }
        const qsizetype keyEnd = stringEnd(s, i);
        qsizetype j = keyEnd;
        while (j < s.size() && isSpace(s[j])) ++j;
        if (j >= s.size() || s[j] != u':') {
            i = keyEnd;  // a string value, not a key
            continue;
        }
        const QString key = unescape(QStringView(s).mid(i + 1, keyEnd - i - 2));
        ++j;
        while (j < s.size() && isSpace(s[j])) ++j;
        if (j >= s.size()) break;
        if (s[j] == u'"') {
            const qsizetype end = stringEnd(s, j);
            visit({key, j, end, true});
            i = end;
        } else if (s[j] == u'{' || s[j] == u'[') {
            i = j;  // nested: its members are visited in turn
        } else {
            const qsizetype end = scalarEnd(s, j);
            if (end > j) visit({key, j, end, false});
            i = end > j ? end : j + 1;
        }
    }
}

bool holdsSecret(const QString& text) {
    bool found = false;
    scanMembers(text, [&](const Member& m) {
        if (IsSecretMemberName(m.key)) found = true;
    });
    return found;
}

bool contentHoldsSecret(const QString& value) {
    try {
        const QByteArray unpacked = UnpackContent(codepage::fromUnicode(value));
        return holdsSecret(codepage::toUnicode(unpacked));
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

QString MaskSecrets(const QString& text) {
    bool passwordChange = false;
    QList<Member> masked;
    scanMembers(text, [&](const Member& m) {
        if (m.isString && m.key == u"action" &&
            unescape(QStringView(text).mid(m.valueStart + 1, m.valueEnd - m.valueStart - 2)) ==
                u"setPassword")
            passwordChange = true;
    });
    scanMembers(text, [&](const Member& m) {
        if (IsSecretMemberName(m.key)) {
            masked.append(m);
        } else if (m.key == u"content" && m.isString) {
            if (passwordChange ||
                contentHoldsSecret(unescape(QStringView(text).mid(m.valueStart + 1, m.valueEnd - m.valueStart - 2))))
                masked.append(m);
        }
    });
    if (masked.isEmpty()) return text;
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    const QString replacement = QLatin1Char('"') + QString::fromUtf16(kMaskText) + QLatin1Char('"');
    for (const Member& m : masked) {
        out.append(QStringView(text).mid(pos, m.valueStart - pos));
        out.append(replacement);
        pos = m.valueEnd;
    }
    out.append(QStringView(text).mid(pos));
    return out;
}

}  // namespace vsc::session
