#pragma once
// What the server-information window shows, without a window: the fourteen lines of
// the information list, the title, the drives and the two gauges.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vsc {
class ClientDataSet;
}

namespace vsc::admin {

struct DriveRow {
    QString path;
    QString totalGb;  // "total" / 1024, truncated (whole gigabytes)
    QString freeGb;
};

struct ServerInfoContent {
    bool hasServer = false;  // CDSServerInfo has a row for the server
    QStringList lines;       // "name: ...", "host name: ...", ...
    QString title;           // sIP + " : " + the title's text (empty: unchanged)
    QList<DriveRow> drives;  // one row per drive, in order
    // Why the filling stopped early (content that is not a JSON object, a drive size
    // that is not a whole number); empty when all of it was read.
    QString error;
};

// Fills from the unpacked information (ParsServerInfo). Stops at the first fault and
// keeps what was read before it.
ServerInfoContent ParsServerInfo(const ClientDataSet& servers, const QString& sIP, const QByteArray& inJSON,
                                 const QString& titleText);

// The gauges' figures from the server's row (TimerLoadTimer); valid false when the
// server has no row (the gauges keep their values).
struct GaugeFigures {
    bool valid = false;
    int cpuLoad = 0;    // host_load, per cent
    int memMax = 0;     // host_totl
    int memUsed = 0;    // host_totl - host_free, held to the range of int
};
GaugeFigures ServerGauges(ClientDataSet& servers, const QString& sIP);

// The operator's text of a fill that stopped early.
QString ServerInfoErrorText(const QString& reason);

}  // namespace vsc::admin
