/*
 * Holds the table of the seven reports, the paired lists of the change filter, and the builder
 * that turns the report window's settings into the JSON filter text of a report request.
 * ReportKinds gives each report its caption, the action name that is sent, and the bits of the
 * filters it offers. ReportFilters reads those bits by index. BuildReportFilter adds its keys in a
 * fixed order and adds an optional filter only when its bit is set in settings.enabled and its
 * text is not empty.
 */
#include "admin/reports/reportfilter.h"

#include "foundation/calendar/datetexts.h"
#include "session/transport/jsonwriter.h"

namespace vsc::admin {

namespace {
// Words joined by no-break spaces.
QString nb(const char16_t* words) { return QString::fromUtf16(words).replace(QLatin1Char(' '), QChar(0x00A0)); }
}  // namespace

// A function-local static, built on the first call. Its index is the radio group's item, which
// ReportFilters, ReportWait and ReportViewerTitle all use.
const QList<ReportKind>& ReportKinds() {
    static const QList<ReportKind> kinds = {
        {nb(u"سابقه ورود کاربران"), QStringLiteral("loginHistory"),
         kFilterUser | kFilterAddress | kFilterHost | kFilterMac | kFilterClient},
        {nb(u"سابقه حضور سازمانی"), QStringLiteral("presenceHistory"),
         kFilterUser | kFilterAddress | kFilterHost | kFilterMac | kFilterClient},
        {nb(u"سابقه تغییر کاربران"), QStringLiteral("userHistory"),
         kFilterUser | kFilterAddress | kFilterHost | kFilterMac | kFilterClient | kFilterActor | kFilterChange},
        {nb(u"تغییرات وضعیت سرور"), QStringLiteral("localHistory"), 0},
        {nb(u"تغییرات تنظیمات سرور"), QStringLiteral("settingHistory"),
         kFilterAddress | kFilterHost | kFilterMac | kFilterClient | kFilterActor},
        {nb(u"سابقه کاربران سیستم عامل"), QStringLiteral("osLoginHistory"), kFilterUser},
        {nb(u"سابقه بوت شدن سیستم عامل"), QStringLiteral("osRebootHistory"), 0},
    };
    return kinds;
}

const QStringList& ChangeFilterCaptions() {
    // Kept parallel to ChangeFilterValues: the caption at index i names the value at i.
    static const QStringList captions = {nb(u"بدون فیلتر"),       nb(u"جدید افزوده شده"), nb(u"تغییر وضعیت داشته"),
                                         nb(u"تغییر مشخصات داشته"), nb(u"تغییر دسترسی داشته"), nb(u"حذف شده باشد"),
                                         nb(u"تغییر رمز داشته"),     nb(u"پین عبور گرفته"),   nb(u"رمز منقضی شده")};
    return captions;
}

const QStringList& ChangeFilterValues() {
    // Item 0 ("no filter") pairs with an empty value, which is never sent because
    // BuildReportFilter requires change > 0.
    static const QStringList values = {QString(),           QStringLiteral("Add"),    QStringLiteral("Status"),
                                       QStringLiteral("Update"), QStringLiteral("AccessList"), QStringLiteral("Delete"),
                                       QStringLiteral("AddAuth"), QStringLiteral("AddPin"), QStringLiteral("DecayAuth")};
    return values;
}

unsigned ReportFilters(int report) {
    const QList<ReportKind>& k = ReportKinds();
    // An index outside the table, such as -1 for no selected report, gives 0, so no optional
    // filter can be added.
    return report >= 0 && report < k.size() ? k[report].filters : 0;
}

QString BuildReportFilter(const ReportFilterSettings& s, int tz) {
    session::JsonOut o;
    // Compared as texts, as the window always did: "" and "0" are not sent.
    if (s.limit > QStringLiteral("0")) o.add(QStringLiteral("limit"), s.limit.toInt());
    o.add(QStringLiteral("format"), QStringLiteral("csv"));
    // A filled box of a filter that the report does not enable is still ignored, because both the
    // enabled bit and a non-empty text are required.
    const auto optional = [&](unsigned bit, const char* key, const QString& value) {
        if ((s.enabled & bit) && !value.isEmpty()) o.add(QString::fromLatin1(key), value);
    };
    optional(kFilterUser, "username", s.user);
    o.add(QStringLiteral("sortOrder"), s.ascending ? QStringLiteral("asc") : QStringLiteral("desc"));
    // Each of the three parts is zero-padded to two digits, and a missing part reads as 0. For
    // example, "8:5" becomes "08:05:00".
    const auto hms = [](const QString& t) {
        // "hh:nn:ss" of the time box; a time typed as "h:m" gets its seconds
        const QStringList p = t.split(QLatin1Char(':'));
        QStringList out;
        for (int i = 0; i < 3; ++i) out << QStringLiteral("%1").arg(p.value(i).toInt(), 2, 10, QLatin1Char('0'));
        return out.join(QLatin1Char(':'));
    };
    // The date and time are joined with '-' (for example "1402/01/15-08:05:00") and converted with
    // tz narrowed to qint16. An empty date leaves out that end of the range. A DateConvertError
    // thrown by Pers2Greg is not caught here.
    if (!s.date1.isEmpty())
        o.add(QStringLiteral("from"), Pers2Greg(s.date1 + QLatin1Char('-') + hms(s.time1), static_cast<qint16>(tz)));
    if (!s.date2.isEmpty())
        o.add(QStringLiteral("to"), Pers2Greg(s.date2 + QLatin1Char('-') + hms(s.time2), static_cast<qint16>(tz)));
    optional(kFilterAddress, "address", s.address);
    optional(kFilterHost, "hostname", s.host);
    optional(kFilterMac, "mac", s.mac);
    optional(kFilterClient, "client", s.client);
    optional(kFilterActor, "actor", s.actor);
    // Only items 1 to 8 are sent. Item 0 and any index past the values list add no "change" key.
    if ((s.enabled & kFilterChange) && s.change > 0 && s.change < ChangeFilterValues().size())
        o.add(QStringLiteral("change"), ChangeFilterValues().at(s.change));
    return o.toJson();
}

}  // namespace vsc::admin
