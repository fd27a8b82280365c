/*
 * Builds the JSON content texts of the policy and name pages and parses the packed policy replies
 * into plain structs. Writers build with JsonOut and answer its text. Readers first pass through
 * unpackObject, then read members with JsonIn. The parallel tables kListMembers and kListTypes tie
 * each reply member to a row type. The list, failed-login and unblock functions all share those
 * two tables.
 */
#include "admin/policy/policylogic.h"

#include <QJsonArray>
#include <QJsonObject>

#include <exception>

#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"
#include "session/transport/jsonreader.h"
#include "session/transport/jsonwriter.h"

namespace vsc::admin {

using session::JsonArrayIn;
using session::JsonArrayOut;
using session::JsonIn;
using session::JsonOut;

namespace {

// The two tables are parallel by index: "addresses" pairs with "IP", "hostnames" with "HOST",
// "macs" with "MAC" and "users" with "USER". Every loop below runs k from 0 to 3 over both tables.
const char* const kListMembers[] = {"addresses", "hostnames", "macs", "users"};
const char* const kListTypes[] = {"IP", "HOST", "MAC", "USER"};

// This answers false when UnpackContent throws, when it yields no bytes, or when the bytes do not
// parse. Only on true does out hold the parsed object.
bool unpackObject(const QByteArray& packed, JsonIn* out) {
    QByteArray text;
    try {
        text = UnpackContent(packed);
    } catch (const std::exception&) {
        return false;  // not packed content: the page stays as it is
    }
    return !text.isEmpty() && JsonIn::parseBytes(text, out);
}

// These four integers form the whole ban-limits content, and time limits send them wrapped in
// "current".
JsonOut four(const FourLimits& l) {
    JsonOut o;
    o.add(QStringLiteral("address"), l.address)
        .add(QStringLiteral("hostname"), l.hostname)
        .add(QStringLiteral("mac"), l.mac)
        .add(QStringLiteral("user"), l.user);
    return o;
}

}  // namespace

// The two name pages have no fill action and share the save action "update". The failed-login page
// has no save action. A value outside the enum gets an all-empty PolicyPageInfo.
PolicyPageInfo PageInfo(PolicyPage page) {
    switch (page) {
    case PolicyPage::Complex: return {"pg_complex", QStringLiteral("ساختار رمز عبور"), QStringLiteral("complexity"), QStringLiteral("setComplexity")};
    case PolicyPage::BanLimit: return {"pg_banlimit", QStringLiteral("تکرارهای مجاز"), QStringLiteral("banLimits"), QStringLiteral("setBanLimits")};
    case PolicyPage::TimeLimit: return {"pg_timelimit", QStringLiteral("مدت مسدودی"), QStringLiteral("timeLimits"), QStringLiteral("setTimeLimits")};
    case PolicyPage::UserLimit: return {"pg_userlimit", QStringLiteral("محدودیت کاربران"), QStringLiteral("usersLimits"), QStringLiteral("setUsersLimits")};
    case PolicyPage::BlackList: return {"pg_blacklist", QStringLiteral("لیست سیاه"), QStringLiteral("blackList"), QStringLiteral("setBlackList")};
    case PolicyPage::WhiteList: return {"pg_whitelist", QStringLiteral("لیست سفید"), QStringLiteral("whiteList"), QStringLiteral("setWhiteList")};
    case PolicyPage::FailedLog: return {"pg_failedlog", QStringLiteral("رفع مسدودی"), QStringLiteral("failedLogins"), QString()};
    case PolicyPage::SvName: return {"pg_svname", QStringLiteral("عنوان سرور"), QString(), QStringLiteral("update")};
    case PolicyPage::CmName: return {"pg_cmname", QStringLiteral("عنوان دوربین"), QString(), QStringLiteral("update")};
    }
    return {};
}

// Members are written in alphabetical order, with the integers and booleans as JSON numbers and
// booleans.
QString ComplexityContentText(const Complexity& c) {
    JsonOut o;
    o.add(QStringLiteral("allowNonLatin"), c.allowNonLatin)
        .add(QStringLiteral("checkSuffix"), c.checkSuffix)
        .add(QStringLiteral("defaultExpireDays"), c.defaultExpireDays)
        .add(QStringLiteral("enabled"), c.enabled)
        .add(QStringLiteral("minLength"), c.minLength)
        .add(QStringLiteral("pinLength"), c.pinLength)
        .add(QStringLiteral("useAlphabet"), c.useAlphabet)
        .add(QStringLiteral("useBothCases"), c.useBothCases)
        .add(QStringLiteral("useNumeral"), c.useNumeral)
        .add(QStringLiteral("useSigns"), c.useSigns);
    return o.toJson();
}

// The values are built in a local struct and assigned at the end, so out is untouched when
// unpacking fails.
bool ReadComplexity(const QByteArray& packed, Complexity* out) {
    JsonIn j;
    if (!unpackObject(packed, &j)) return false;
    Complexity c;
    c.enabled = j.boolean(QStringLiteral("enabled"));
    c.useAlphabet = j.boolean(QStringLiteral("useAlphabet"));
    c.useNumeral = j.boolean(QStringLiteral("useNumeral"));
    c.useSigns = j.boolean(QStringLiteral("useSigns"));
    c.checkSuffix = j.boolean(QStringLiteral("checkSuffix"));
    c.allowNonLatin = j.boolean(QStringLiteral("allowNonLatin"));
    c.useBothCases = j.boolean(QStringLiteral("useBothCases"));
    c.minLength = j.integer(QStringLiteral("minLength"));
    c.pinLength = j.integer(QStringLiteral("pinLength"));
    c.defaultExpireDays = j.integer(QStringLiteral("defaultExpireDays"));
    *out = c;
    return true;
}

QString BanLimitContentText(const FourLimits& l) { return four(l).toJson(); }

QString TimeLimitContentText(const FourLimits& l) {
    JsonOut o;
    o.add(QStringLiteral("current"), four(l));
    return o.toJson();
}

// This reads the four members at the top level of the reply. On failure it returns before touching
// out.
bool ReadFourLimits(const QByteArray& packed, FourLimits* out) {
    JsonIn j;
    if (!unpackObject(packed, &j)) return false;
    out->address = j.integer(QStringLiteral("address"));
    out->hostname = j.integer(QStringLiteral("hostname"));
    out->mac = j.integer(QStringLiteral("mac"));
    out->user = j.integer(QStringLiteral("user"));
    return true;
}

// Each box becomes {"enabled", "value"}. enabled is false only when the trimmed text is exactly
// "0". value is toLongLong of the trimmed text, which is 0 for non-numeric text. So " 30 " gives
// true and 30, and "0" gives false and 0.
QString UserLimitContentText(const UserLimits& l) {
    const auto item = [](const QString& box) {
        JsonOut o;
        o.add(QStringLiteral("enabled"), box.trimmed() != u"0").add(QStringLiteral("value"), box.trimmed().toLongLong());
        return o;
    };
    JsonOut current;
    current.add(QStringLiteral("cookie"), item(l.cookie))
        .add(QStringLiteral("expiration"), item(l.expiration))
        .add(QStringLiteral("idleTime"), item(l.idleTime))
        .add(QStringLiteral("signIns"), item(l.signIns));
    JsonOut o;
    o.add(QStringLiteral("current"), current);
    return o.toJson();
}

// This reads current.<box>.value as a 64-bit integer and shows it as decimal text, so a value of
// 30 fills the box with "30".
bool ReadUserLimits(const QByteArray& packed, UserLimits* out) {
    JsonIn j;
    if (!unpackObject(packed, &j)) return false;
    const JsonIn cur = j.object(QStringLiteral("current"));
    const auto value = [&](const char* m) {
        return QString::number(cur.object(QString::fromLatin1(m)).int64(QStringLiteral("value")));
    };
    out->cookie = value("cookie");
    out->expiration = value("expiration");
    out->idleTime = value("idleTime");
    out->signIns = value("signIns");
    return true;
}

// Rows are grouped into the four arrays in table order, each value as its UTF-8 bytes. Rows of any
// other type are dropped. An empty list still sends four empty arrays.
QString ListContentText(const QList<ListRow>& rows) {
    JsonOut o;
    for (int k = 0; k < 4; ++k) {
        JsonArrayOut a;
        for (const ListRow& r : rows)
            if (r.type == QLatin1String(kListTypes[k])) a.appendBytes(r.value.toUtf8());
        o.add(QString::fromLatin1(kListMembers[k]), a);
    }
    return o.toJson();
}

// out is cleared only after unpacking succeeds. Each string goes back to its bytes through
// codepage::fromUnicode and is then decoded as UTF-8 for display.
bool ReadList(const QByteArray& packed, QList<ListRow>* out) {
    JsonIn j;
    if (!unpackObject(packed, &j)) return false;
    out->clear();
    for (int k = 0; k < 4; ++k) {
        const JsonArrayIn a = j.array(QString::fromLatin1(kListMembers[k]));
        for (qsizetype i = 0; i < a.size(); ++i)
            out->append({QString::fromLatin1(kListTypes[k]), QString::fromUtf8(codepage::fromUnicode(a.text(i)))});
    }
    return true;
}

// Each of the four members is read as an object, and each of its keys becomes one row. name keeps
// the key's code-page bytes for an unblock. data is that text decoded and quoted. value is the
// member's value as text, cut to its first 10 characters.
bool ReadFailedList(const QByteArray& packed, QList<FailedRow>* out) {
    JsonIn j;
    if (!unpackObject(packed, &j)) return false;
    out->clear();
    for (int k = 0; k < 4; ++k) {
        const QJsonObject members = j.object(QString::fromLatin1(kListMembers[k])).raw();
        for (auto it = members.begin(); it != members.end(); ++it) {
            FailedRow r;
            r.type = QString::fromLatin1(kListTypes[k]);
            r.name = codepage::fromUnicode(it.key());
            r.data = session::JsonQuote(QString::fromUtf8(r.name));
            r.value = session::JsonValueText(it.value()).left(10);
            out->append(r);
        }
    }
    return true;
}

// Only the first matching type builds content: a one-element array holding the name's bytes
// unchanged.
QString UnblockContentText(const QString& type, const QByteArray& name) {
    for (int k = 0; k < 4; ++k) {
        if (type != QLatin1String(kListTypes[k])) continue;
        JsonArrayOut a;
        a.appendBytes(name);
        JsonOut o;
        o.add(QString::fromLatin1(kListMembers[k]), a);
        return o.toJson();
    }
    return QString();
}

// The address goes as plain text, while the display name goes as the bytes from ToUtf8Text.
QString ServerNameContentText(const QString& ip, const QString& name) {
    JsonOut o;
    o.add(QStringLiteral("address"), ip).addBytes(QStringLiteral("displayName"), ToUtf8Text(name));
    return o.toJson();
}

// The same converted bytes are sent as both longName and displayName.
QString CameraNameContentText(const QString& shortName, const QString& name) {
    const QByteArray server = ToUtf8Text(name);
    JsonOut o;
    o.add(QStringLiteral("shortName"), shortName)
        .addBytes(QStringLiteral("longName"), server)
        .addBytes(QStringLiteral("displayName"), server);
    return o.toJson();
}

// HOST, USER and any other type always pass.
int CheckListEntry(const QString& type, const QString& text) {
    if (type == u"IP" && IsInvalidIPv4(text)) return 12108;
    if (type == u"MAC" && IsInvalidMac(text)) return 12168;
    return 0;
}

}  // namespace vsc::admin
