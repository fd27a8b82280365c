#pragma once
// The seven server reports and the filter object a report request carries.

#include <QString>
#include <QStringList>

namespace vsc::admin {

// The optional filters, as bits of ReportKind::filters.
enum ReportFilterBit : unsigned {
    kFilterUser = 1u << 0,
    kFilterAddress = 1u << 1,
    kFilterHost = 1u << 2,
    kFilterMac = 1u << 3,
    kFilterClient = 1u << 4,
    kFilterActor = 1u << 5,
    kFilterChange = 1u << 6,
};

struct ReportKind {
    QString caption;  // words joined by no-break spaces
    QString action;   // the report name sent
    unsigned filters;
};

// The reports in the order of the radio group.
const QList<ReportKind>& ReportKinds();

// The change filter's items: captions (no-break spaces) and values ("" for the first).
const QStringList& ChangeFilterCaptions();
const QStringList& ChangeFilterValues();

// The window's settings as BuildReportFilter reads them.
struct ReportFilterSettings {
    QString limit = QStringLiteral("100");
    bool ascending = false;
    QString date1, time1 = QStringLiteral("00:00:00");  // Persian "YYYY/MM/DD", "hh:nn:ss"
    QString date2, time2 = QStringLiteral("23:59:59");
    QString user, address, host, mac, client, actor;
    int change = 0;          // item of the change filter
    unsigned enabled = 0;    // ReportFilterBit of the filters enabled for the report
};

// The enabled filters of report index (0..6); 0 for no report.
unsigned ReportFilters(int report);

// The compact JSON text of the filter: "limit", "format", "username", "sortOrder",
// "from", "to", "address", "hostname", "mac", "client", "actor", "change", each only
// under its condition. tz: the time-zone bias in minutes. Throws DateConvertError for
// a date that does not convert.
QString BuildReportFilter(const ReportFilterSettings& s, int tz);

}  // namespace vsc::admin
