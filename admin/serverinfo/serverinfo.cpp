/*
 * Builds what the server-information window shows, from the server's JSON and the shared servers
 * table. ParsServerInfo first checks that the server has a row, then parses the JSON, fills the
 * fourteen lines and the title, and then reads the drives. ServerGauges takes the CPU and memory
 * figures from the server's row. Both helpers visit the table's records through forEachRecord.
 */
#include "admin/serverinfo/serverinfo.h"

#include "foundation/core/wholenumber.h"
#include "foundation/data/clientdataset.h"
#include "session/transport/jsonreader.h"

namespace vsc::admin {

namespace {

// The row of the server, found without moving the shared table's cursor.
bool hasRow(const ClientDataSet& servers, const QString& ip) {
    bool found = false;
    // Every record is visited, and found stays true after the first match, so duplicate rows make
    // no difference.
    servers.forEachRecord([&](const RecordView& r) {
        if (r.fieldByName(QStringLiteral("srvr_ip")).asString() == ip) found = true;
    });
    return found;
}

// A size in megabytes as whole gigabytes; false when the text is not a whole number.
bool gigabytes(const QString& text, QString* out) {
    bool ok = false;
    // The text is trimmed so that padded numbers parse. Division truncates: 5000 MB gives "4"
    // (5000 / 1024 = 4.88).
    const qint64 mb = text.trimmed().toLongLong(&ok);
    if (!ok) return false;
    *out = QString::number(mb / 1024);
    return true;
}

}  // namespace

ServerInfoContent ParsServerInfo(const ClientDataSet& servers, const QString& sIP, const QByteArray& inJSON,
                                 const QString& titleText) {
    ServerInfoContent c;
    c.hasServer = hasRow(servers, sIP);
    // With no row the JSON is not read, and every other field stays empty.
    if (!c.hasServer) return c;
    session::JsonIn info;
    // On a parse failure the lines and title stay empty, and only error is set.
    if (!session::JsonIn::parseBytes(inJSON, &info)) {
        c.error = QStringLiteral("محتوا یک شیء JSON نیست");
        return c;
    }
    const QString uptime = QString::number(info.int64(QStringLiteral("uptime")));
    c.lines = {
        QStringLiteral("name: ") + info.decoded(QStringLiteral("displayName")),
        QStringLiteral("host name: ") + info.text(QStringLiteral("hostname")),
        QStringLiteral("cpu cores : ") + info.object(QStringLiteral("cpuinfo")).text(QStringLiteral("cores")),
        QStringLiteral("uptime: ") + uptime,
        QStringLiteral("status: ") + QString::number(info.integer(QStringLiteral("status"))),
        QStringLiteral("auto ip : ") + info.text(QStringLiteral("autoIp")),
        QStringLiteral("ip ext : ") + info.text(QStringLiteral("ipext")),
        QStringLiteral("http enabled: ") + info.text(QStringLiteral("httpEnabled")),
        QStringLiteral("http port: ") + QString::number(info.integer(QStringLiteral("httpPort"))),
        QStringLiteral("list dir: ") + info.text(QStringLiteral("listDir")),
        QStringLiteral("secure only: ") + info.text(QStringLiteral("secureOnly")),
        QStringLiteral("limit clips: ") + info.text(QStringLiteral("limitClips")),
        QStringLiteral("sarnelVersion : ") + info.text(QStringLiteral("sarnelVersion")),
        QStringLiteral("appVersion : ") + info.text(QStringLiteral("appVersion")),
    };
    // The title is set before the drives are read, so a drive fault still leaves the lines and
    // title filled.
    c.title = sIP + QStringLiteral(" : ") + titleText;
    const session::JsonArrayIn drives = info.array(QStringLiteral("drives"));
    for (qsizetype i = 0; i < drives.size(); ++i) {
        const session::JsonIn d = drives.object(i);
        DriveRow row;
        row.path = d.text(QStringLiteral("path"));
        // When "total" fails, "free" is not read, and this drive is not appended. The drives read
        // before it are kept.
        if (!gigabytes(d.text(QStringLiteral("total")), &row.totalGb) ||
            !gigabytes(d.text(QStringLiteral("free")), &row.freeGb)) {
            // Drives are numbered from 1 in the message: a fault in the third drive says 3.
            c.error = QStringLiteral("اندازه درایو %1 عدد صحیح نیست").arg(i + 1);
            return c;
        }
        c.drives.append(row);
    }
    return c;
}

GaugeFigures ServerGauges(ClientDataSet& servers, const QString& sIP) {
    GaugeFigures g;
    // Each matching row overwrites the figures, so with duplicate rows the last one wins. valid
    // stays false when no row matches.
    servers.forEachRecord([&](const RecordView& r) {
        if (r.fieldByName(QStringLiteral("srvr_ip")).asString() != sIP) return;
        g.valid = true;
        g.cpuLoad = r.fieldByName(QStringLiteral("host_load")).asInteger();
        g.memMax = r.fieldByName(QStringLiteral("host_totl")).asInteger();
        // The figures are the server's: their difference may leave the range of int.
        const qint64 used = qint64(g.memMax) - r.fieldByName(QStringLiteral("host_free")).asInteger();
        g.memUsed = ClampedInt(used);
    });
    return g;
}

QString ServerInfoErrorText(const QString& reason) {
    // The reason goes inside the parentheses after the fixed Persian prefix.
    return QStringLiteral("اطلاعات دریافتی از سرور کامل خوانده نشد (") + reason + QStringLiteral(")");
}

}  // namespace vsc::admin
