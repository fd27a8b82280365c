/*
 * Builds the simulated server's report tables and turns them into CSV. BuildSimReport picks a
 * table by action name from the server's login records and spec, or a generated table when the
 * spec sets reportRows. FilterSimReport then narrows, sorts and cuts the rows, and SimReportCsv
 * writes header and rows as CR LF separated records. WriteGeneratedReport streams the same
 * generated rows straight to a device without holding a SimReport.
 */
#include "tools/sim-server/simreports.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

#include "tools/sim-server/simserver.h"

namespace vsc::sim {

namespace {

// Header name that FilterSimReport looks for to find the column it filters by "from"/"to" and
// sorts on.
const QString kTime = QStringLiteral("time");

// Moments across the ends of Gregorian and Persian years, for the state reports.
const QStringList kMoments = {QStringLiteral("20160320-070000"), QStringLiteral("20161231-233000"),
                              QStringLiteral("20170101-000500"), QStringLiteral("20170320-203000"),
                              QStringLiteral("20170321-001500")};

// Wraps around the five moments, so moment(7) is kMoments[2]; a table with more rows than moments
// reuses times.
QString moment(int i) { return kMoments.at(i % kMoments.size()); }

// Without a '*' the pattern must equal the whole text, ignoring case. With one, Qt's wildcard
// conversion also reads '?' and bracket sets, and anchoredPattern makes the match cover the whole
// text. For example, "ali*" matches "Alireza" but not "x-ali".
bool wildcardMatch(const QString& pattern, const QString& text) {
    if (!pattern.contains(QLatin1Char('*'))) return pattern.compare(text, Qt::CaseInsensitive) == 0;
    const QRegularExpression re(
        QRegularExpression::anchoredPattern(QRegularExpression::wildcardToRegularExpression(
            pattern, QRegularExpression::UnanchoredWildcardConversion)),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(text).hasMatch();
}

// One row per recorded login attempt, in recording order, with the accepted flag written as
// "accepted" or "refused".
SimReport loginHistory(const VirtualServer& s) {
    SimReport r{{kTime, "username", "address", "hostname", "mac", "client", "result"}, {}};
    for (const VirtualServer::LoginRecord& l : s.logins())
        r.rows.append({l.time, l.username, l.address, l.hostname, l.mac, l.client,
                       l.accepted ? QStringLiteral("accepted") : QStringLiteral("refused")});
    return r;
}

// Only accepted logins become rows, so refused attempts never appear here.
SimReport presenceHistory(const VirtualServer& s) {
    SimReport r{{kTime, "username", "address", "hostname", "mac", "client", "presence"}, {}};
    for (const VirtualServer::LoginRecord& l : s.logins())
        if (l.accepted)
            r.rows.append({l.time, l.username, l.address, l.hostname, l.mac, l.client, QStringLiteral("حاضر")});
    return r;
}

// Each configured user gives an "Add" row at its creation time. A user whose status is not
// "active" also gets a "Status" row at moment(i), where i is the user's position. Rows are not
// ordered by time here; FilterSimReport sorts them.
SimReport userHistory(const VirtualServer& s) {
    SimReport r{{kTime, "username", "displayName", "address", "hostname", "mac", "client", "actor", "change",
                 "description"},
                {}};
    int i = 0;
    for (const SimUser& u : s.spec().users) {
        const QString perms = QJsonDocument(u.perms).toJson(QJsonDocument::Compact);
        r.rows.append({u.creation, u.username, u.displayName, QStringLiteral("127.0.0.1"), QStringLiteral("console"),
                       QStringLiteral("AA:BB:CC:DD:EE:01"), QStringLiteral("vsc"), QStringLiteral("root"),
                       QStringLiteral("Add"),
                       QStringLiteral("کاربر «%1» افزوده شد، دسترسی ها: %2\nوضعیت: %3").arg(u.username, perms, u.status)});
        if (u.status != QLatin1String("active"))
            r.rows.append({moment(i), u.username, u.displayName, QStringLiteral("127.0.0.1"), QStringLiteral("console"),
                           QStringLiteral("AA:BB:CC:DD:EE:01"), QStringLiteral("vsc"), QStringLiteral("root"),
                           QStringLiteral("Status"), QStringLiteral("وضعیت به \"%1\" تغییر کرد").arg(u.status)});
        ++i;
    }
    return r;
}

// One "start" row at moment(0), one row per camera at moments 1..n, then a "disk" row at
// moment(n+1). With 2 cameras the disk row gets moment(3).
SimReport localHistory(const VirtualServer& s) {
    SimReport r{{kTime, "event", "detail"}, {}};
    r.rows.append({moment(0), QStringLiteral("start"),
                   QStringLiteral("سرور «%1» راه اندازی شد، نسخه %2").arg(s.spec().name, s.spec().version)});
    int i = 1;
    for (const QJsonValue& v : s.spec().cameras) {
        const QJsonObject c = v.toObject();
        r.rows.append({moment(i++), QStringLiteral("camera"),
                       QStringLiteral("دوربین %1، %2\nنشانی: %3")
                           .arg(c.value("shortName").toString(), c.value("displayName").toString(),
                                c.value("address").toString())});
    }
    r.rows.append({moment(i), QStringLiteral("disk"), QStringLiteral("free space, drive \"/\": 100 GB")});
    return r;
}

// One row per key of the spec's complexity object, in the order keys() gives, followed by a final
// "displayName" row. Values are converted through QVariant to text.
SimReport settingHistory(const VirtualServer& s) {
    SimReport r{{kTime, "actor", "address", "hostname", "mac", "client", "setting", "value"}, {}};
    const QStringList keys = s.spec().complexity.keys();
    int i = 0;
    for (const QString& k : keys)
        r.rows.append({moment(i++), QStringLiteral("root"), QStringLiteral("127.0.0.1"), QStringLiteral("console"),
                       QStringLiteral("AA:BB:CC:DD:EE:01"), QStringLiteral("vsc"), QStringLiteral("complexity.") + k,
                       s.spec().complexity.value(k).toVariant().toString()});
    r.rows.append({moment(i), QStringLiteral("root"), QStringLiteral("127.0.0.1"), QStringLiteral("console"),
                   QStringLiteral("AA:BB:CC:DD:EE:01"), QStringLiteral("vsc"), QStringLiteral("displayName"),
                   s.spec().name});
    return r;
}

SimReport osLoginHistory(const VirtualServer& s) {
    SimReport r{{kTime, "username", "terminal"}, {}};
    r.rows.append({moment(0), QStringLiteral("root"), QStringLiteral("tty1")});
    r.rows.append({moment(2), QStringLiteral("operator"), QStringLiteral("pts/0, ssh from ") + s.spec().address});
    return r;
}

// One row per moment, five in all; odd rows give the plain reason and even rows the multi-line
// one, which CsvField will quote.
SimReport osRebootHistory(const VirtualServer&) {
    SimReport r{{kTime, "kernel", "reason"}, {}};
    for (int i = 0; i < kMoments.size(); ++i)
        r.rows.append({moment(i), QStringLiteral("6.1.0-sim"), i % 2 ? QStringLiteral("power, restored")
                                                                       : QStringLiteral("راه اندازی دوباره\nبه دستور مدیر")});
    return r;
}

SimReport generated(qint64 rows) {
    SimReport r{GeneratedReportHeader(), {}};
    r.rows.reserve(rows);
    for (qint64 i = 0; i < rows; ++i) r.rows.append(GeneratedReportRow(i));
    return r;
}

}  // namespace

// A positive reportRows replaces every action with the generated table. An unknown action gives an
// empty header and no rows, which SimReportCsv writes as an empty byte array.
SimReport BuildSimReport(const VirtualServer& s, const QString& action) {
    if (s.spec().reportRows > 0) return generated(s.spec().reportRows);
    if (action == QLatin1String("loginHistory")) return loginHistory(s);
    if (action == QLatin1String("presenceHistory")) return presenceHistory(s);
    if (action == QLatin1String("userHistory")) return userHistory(s);
    if (action == QLatin1String("localHistory")) return localHistory(s);
    if (action == QLatin1String("settingHistory")) return settingHistory(s);
    if (action == QLatin1String("osLoginHistory")) return osLoginHistory(s);
    if (action == QLatin1String("osRebootHistory")) return osRebootHistory(s);
    return {};
}

// "from" and "to" are inclusive string comparisons. They order correctly only because times are
// fixed-width "yyyyMMdd-HHmmss". A report without a time column skips both.
void FilterSimReport(SimReport& report, const QJsonObject& filter) {
    const int timeColumn = int(report.header.indexOf(kTime));
    const QString from = filter.value("from").toString();
    const QString to = filter.value("to").toString();
    const QStringList textKeys = {"username", "address", "hostname", "mac", "client", "actor", "change"};
    QList<QStringList> kept;
    for (const QStringList& row : std::as_const(report.rows)) {
        bool ok = true;
        if (timeColumn >= 0) {
            const QString t = row.value(timeColumn);
            if (!from.isEmpty() && t < from) ok = false;
            if (!to.isEmpty() && t > to) ok = false;
        }
        for (const QString& key : textKeys) {
            const QString wanted = filter.value(key).toString();
            if (wanted.isEmpty()) continue;
            const int column = int(report.header.indexOf(key));
            // A text key asked for on a report that lacks that column rejects every row. For
            // example, "actor" on loginHistory leaves nothing.
            if (column < 0 || !wildcardMatch(wanted, row.value(column))) ok = false;
        }
        if (ok) kept.append(row);
    }
    // Rows are put in ascending time order first. For any sortOrder other than "asc", including a
    // missing one, they are then reversed so the newest come first. Equal times end up in reverse
    // order after the reversal.
    if (timeColumn >= 0)
        std::stable_sort(kept.begin(), kept.end(), [timeColumn](const QStringList& a, const QStringList& b) {
            return a.value(timeColumn) < b.value(timeColumn);
        });
    if (filter.value("sortOrder").toString() != QLatin1String("asc")) std::reverse(kept.begin(), kept.end());
    // The limit is applied after sorting, so by default it keeps the newest rows. Zero or negative
    // keeps all of them.
    const int limit = filter.value("limit").toInt();
    if (limit > 0 && kept.size() > limit) kept = kept.mid(0, limit);
    report.rows = kept;
}

// Only a comma, a double quote, CR or LF forces quoting; for example a"b becomes "a""b" and plain
// text passes unchanged.
QString CsvField(const QString& text) {
    static const QRegularExpression special(QStringLiteral("[,\"\r\n]"));
    if (!text.contains(special)) return text;
    QString q = text;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString CsvRecord(const QStringList& fields) {
    QStringList out;
    out.reserve(fields.size());
    for (const QString& f : fields) out << CsvField(f);
    return out.join(QLatin1Char(','));
}

QByteArray SimReportCsv(const SimReport& report) {
    QStringList lines{CsvRecord(report.header)};
    for (const QStringList& row : report.rows) lines << CsvRecord(row);
    return lines.join(QStringLiteral("\r\n")).toUtf8();
}

QStringList GeneratedReportHeader() {
    return {kTime, "username", "address", "hostname", "mac", "client", "note"};
}

QStringList GeneratedReportRow(qint64 i) {
    static const QDateTime base(QDate(2016, 3, 19), QTime(0, 0), Qt::UTC);
    const QString time = base.addSecs(i * 60).toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return {time,
            QStringLiteral("کاربر%1").arg(i % 500),
            QStringLiteral("10.0.%1.%2").arg((i / 250) % 250).arg(i % 250 + 1),
            QStringLiteral("client-%1").arg(i % 97),
            QStringLiteral("00:1A:2B:%1:%2:%3")
                .arg(i % 256, 2, 16, QLatin1Char('0'))
                .arg((i / 256) % 256, 2, 16, QLatin1Char('0'))
                .arg((i / 65536) % 256, 2, 16, QLatin1Char('0'))
                .toUpper(),
            QStringLiteral("vsc"),
            i % 10 == 0 ? QStringLiteral("ردیف %1، با \"نقل\"\nو سطر دوم").arg(i) : QStringLiteral("ردیف %1").arg(i)};
}

// Encoded rows collect in a buffer that is written out once it passes 1 MiB, so memory stays
// bounded for any row count. A short write returns false at once. With rows = 0 only the header
// record is written.
bool WriteGeneratedReport(QIODevice& out, qint64 rows) {
    QByteArray chunk = (CsvRecord(GeneratedReportHeader()) + QStringLiteral("\r\n")).toUtf8();
    for (qint64 i = 0; i < rows; ++i) {
        chunk += (CsvRecord(GeneratedReportRow(i)) + QStringLiteral("\r\n")).toUtf8();
        if (chunk.size() > (1 << 20)) {
            if (out.write(chunk) != chunk.size()) return false;
            chunk.clear();
        }
    }
    return out.write(chunk) == chunk.size();
}

}  // namespace vsc::sim
