#pragma once
// The security policy of a server and the display names: the content objects the
// policy window sends and the reading of the policy replies. No windows here.
//
// Every *ContentText answers the JSON text (code-page characters of the bytes to
// send); the window packs it (PackContent) and sends it with the page's save action.
// Every Read* takes the reply's content still packed and answers false when it does
// not unpack to a JSON object (the page then stays disabled).

#include <QByteArray>
#include <QList>
#include <QString>

namespace vsc::admin {

// The policy pages in the pager's order, then the two name pages.
enum class PolicyPage { Complex, BanLimit, TimeLimit, UserLimit, BlackList, WhiteList, FailedLog, SvName, CmName };
inline constexpr int kPolicyPageCount = 7;

struct PolicyPageInfo {
    const char* name;        // "pg_complex", ...
    QString hint;            // shown in the title
    QString fillAction;      // "complexity", ...; empty for the name pages
    QString saveAction;      // "setComplexity", ...; empty for the failed logins
};
PolicyPageInfo PageInfo(PolicyPage page);

struct Complexity {
    bool enabled = false, useAlphabet = false, useNumeral = false, useSigns = false, checkSuffix = false,
         allowNonLatin = false, useBothCases = false;
    int minLength = 0, pinLength = 0, defaultExpireDays = 0;
};
QString ComplexityContentText(const Complexity& c);
bool ReadComplexity(const QByteArray& packed, Complexity* out);

// Ban limits and block durations: "address", "hostname", "mac", "user".
struct FourLimits {
    int address = 0, hostname = 0, mac = 0, user = 0;
};
QString BanLimitContentText(const FourLimits& l);   // not wrapped
QString TimeLimitContentText(const FourLimits& l);  // {"current": {...}}
bool ReadFourLimits(const QByteArray& packed, FourLimits* out);

// User limits: the four boxes' texts (whole numbers, checked by the caller).
struct UserLimits {
    QString cookie, expiration, idleTime, signIns;
};
QString UserLimitContentText(const UserLimits& l);
bool ReadUserLimits(const QByteArray& packed, UserLimits* out);

// A black or white list: rows of (type, value); the types "IP", "HOST", "MAC",
// "USER". Values are shown decoded from UTF-8 and sent as UTF-8.
struct ListRow {
    QString type;
    QString value;
};
QString ListContentText(const QList<ListRow>& rows);
// All "addresses" as IP, then "hostnames" as HOST, "macs" as MAC, "users" as USER.
bool ReadList(const QByteArray& packed, QList<ListRow>* out);

// A failed-login row: the type, the name as it stood in the reply between double
// quotes (decoded for display), the value as text of at most 10 characters, and the
// name's bytes as they came (what an unblock sends).
struct FailedRow {
    QString type;
    QString data;
    QString value;
    QByteArray name;
};
bool ReadFailedList(const QByteArray& packed, QList<FailedRow>* out);
// {"<array of the type>": ["<name>"]}; empty when type is none of the four.
QString UnblockContentText(const QString& type, const QByteArray& name);

QString ServerNameContentText(const QString& ip, const QString& name);
QString CameraNameContentText(const QString& shortName, const QString& name);

// A list entry: 0 when it may be added, else the message code (12108 for an IP that
// is not a dotted IPv4 address, 12168 for a MAC that IsInvalidMac rejects).
int CheckListEntry(const QString& type, const QString& text);

}  // namespace vsc::admin
