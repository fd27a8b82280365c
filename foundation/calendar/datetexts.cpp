/*
 * Converts between the Gregorian "YYYYMMDD-HHNNSS" texts and the Persian "year/MM/DD-HH:MM:SS"
 * texts by going through a Julian day number and a second of the day. The moment is shifted by the
 * bias in minutes before it is split back into a day and a time. Small local readers check each
 * digit field and the time. Every failure becomes a DateConvertError whose message quotes the text
 * as read.
 */
#include "foundation/calendar/datetexts.h"

#include "foundation/calendar/calendarmath.h"
#include "foundation/text/textcodec.h"

namespace vsc {
namespace {

constexpr qint64 kSecondsPerDay = 86400;

const char* const kDateEncodeError = "Invalid argument to date encode";

[[noreturn]] void throwNotDateTime(const QString& text) {
    throw DateConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text).toStdString());
}
[[noreturn]] void throwNotInteger(const QString& text) {
    throw DateConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
}
[[noreturn]] void throwDateEncode() { throw DateConvertError(kDateEncodeError); }

// One or more ASCII digits (at most 9, so the value fits an int).
bool readDigits(const QString& text, int* value) {
    // Nine digits at most keep the value below 10^9, so v * 10 never overflows an int; an empty
    // field is refused.
    if (text.isEmpty() || text.size() > 9) return false;
    int v = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        v = v * 10 + (c.unicode() - '0');
    }
    *value = v;
    return true;
}

// A decimal integer with an optional sign, as the integer conversion reads it.
int readInteger(const QString& text) {
    // A lone sign leaves an empty rest, which readDigits refuses, so "-" throws with the whole
    // text, while "+7" reads as 7.
    const bool signed_ = text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'));
    int v = 0;
    if (!readDigits(signed_ ? text.mid(1) : text, &v)) throwNotInteger(text);
    return text.startsWith(QLatin1Char('-')) ? -v : v;
}

bool validTime(int h, int m, int s) { return h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 60; }

// "H:M:S", one or two digits each.
bool readTime(const QString& text, int* secondsOfDay) {
    const QStringList parts = text.split(QLatin1Char(':'));
    // Each part must be one or two digits: "7:5:9" gives 7*3600 + 5*60 + 9 = 25509 seconds, and
    // "24:00:00" fails validTime.
    if (parts.size() != 3) return false;
    int hms[3] = {};
    for (int i = 0; i < 3; ++i)
        if (parts[i].size() > 2 || !readDigits(parts[i], &hms[i])) return false;
    if (!validTime(hms[0], hms[1], hms[2])) return false;
    *secondsOfDay = hms[0] * 3600 + hms[1] * 60 + hms[2];
    return true;
}

// The moments the conversions accept: from 1 Farvardin 1 (the earliest day the
// Persian calendar writes) to the last day of Gregorian year 9999.
qint64 firstDay() { return cal::persianEpoch(); }
qint64 lastDay() { return cal::toDayNumber(CalendarKind::Gregorian, 9999, 12, 31); }

QString two(int v) { return PadNumber(2, v); }

}  // namespace

QString Greg2Pers(const QString& iDate, qint16 tz) {
    // The fields are cut at fixed positions, and character 8, the separator, is never read, so any
    // character there is accepted.
    const QString parts[6] = {iDate.mid(0, 4), iDate.mid(4, 2),  iDate.mid(6, 2),
                              iDate.mid(9, 2), iDate.mid(11, 2), iDate.mid(13, 2)};
    // The error quotes the fields re-punctuated as YYYY/MM/DD HH:MM:SS, not the raw input.
    const QString asRead = parts[0] + '/' + parts[1] + '/' + parts[2] + ' ' + parts[3] + ':' + parts[4] + ':' + parts[5];
    int v[6] = {};
    for (int i = 0; i < 6; ++i)
        if (!readDigits(parts[i], &v[i])) throwNotDateTime(asRead);
    if (v[0] < 1 || !cal::isValidDate(CalendarKind::Gregorian, v[0], v[1], v[2]) || !validTime(v[3], v[4], v[5]))
        throwNotDateTime(asRead);

    // The moment counts seconds from day number zero plus tz minutes, so "...-233000" with tz 60
    // becomes 00:30:00 of the next day.
    const qint64 moment = cal::toDayNumber(CalendarKind::Gregorian, v[0], v[1], v[2]) * kSecondsPerDay +
                          v[3] * 3600 + v[4] * 60 + v[5] + qint64(tz) * 60;
    const qint64 day = moment / kSecondsPerDay;  // day numbers of year 1 onwards are far above zero
    if (day < firstDay() || day > lastDay()) throwDateEncode();
    const int secs = static_cast<int>(moment - day * kSecondsPerDay);

    const CalendarDate p = cal::fromDayNumber(CalendarKind::Persian, day);
    return QString::number(p.year) + '/' + two(p.month) + '/' + two(p.day) + '-' + two(secs / 3600) + ':' +
           two(secs / 60 % 60) + ':' + two(secs % 60);
}

QString Pers2Greg(const QString& iDate, qint16 tz) {
    const int year = readInteger(iDate.mid(0, 4));
    const int month = readInteger(iDate.mid(5, 2));
    const int dayOfMonth = readInteger(iDate.mid(8, 2));
    const QString timeText = iDate.mid(11, 8);

    if (year < 1 || !cal::isValidDate(CalendarKind::Persian, year, month, dayOfMonth)) throwDateEncode();
    const qint64 day = cal::toDayNumber(CalendarKind::Persian, year, month, dayOfMonth);
    if (day > lastDay()) throwDateEncode();

    int secs = 0;
    if (!readTime(timeText, &secs)) {
        const CalendarDate g = cal::fromDayNumber(CalendarKind::Gregorian, day);
        // The error shows the Gregorian date of that Persian day, before any shift, followed by
        // the time text exactly as it was cut from the input.
        throwNotDateTime(PadNumber(4, g.year) + '/' + two(g.month) + '/' + two(g.day) + ' ' + timeText);
    }
    // Subtracting tz undoes Greg2Pers's shift: 00:10:00 with tz 30 becomes 23:40:00 of the
    // previous Gregorian day.
    const qint64 moment = day * kSecondsPerDay + secs - qint64(tz) * 60;
    const qint64 shifted = moment / kSecondsPerDay;
    // The shift can carry the moment into a later day, so the range is checked again on the
    // shifted day.
    if (shifted > lastDay()) throwDateEncode();
    const int s = static_cast<int>(moment - shifted * kSecondsPerDay);

    const CalendarDate g = cal::fromDayNumber(CalendarKind::Gregorian, shifted);
    return PadNumber(4, g.year) + two(g.month) + two(g.day) + '-' + two(s / 3600) + two(s / 60 % 60) + two(s % 60);
}

// standardTimeOffset is in seconds east of UTC, so negating it and dividing by 60 gives minutes:
// +03:30 is 12600 s, which gives a bias of -210.
int timeZoneBias(const QTimeZone& zone, const QDateTime& at) { return -zone.standardTimeOffset(at) / 60; }

int GetTimeZone() { return timeZoneBias(QTimeZone::systemTimeZone(), QDateTime::currentDateTime()); }

// For example, USec 86400 gives 25570.0.
double UnixToDateTime(qint64 USec) { return static_cast<double>(USec) / 86400.0 + 25569.0; }

QString GetMonthName(int month, int kind) {
    static const char16_t* const names[3][12] = {
        {u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August", u"September",
         u"October", u"November", u"December"},
        {u"فروردین", u"اردیبهشت", u"خرداد", u"تیر", u"مرداد", u"شهریور", u"مهر", u"آبان", u"آذر", u"دی", u"بهمن",
         u"اسفند"},
        {u"محرم", u"صفر", u"ربیع الاول", u"ربیع الثانی", u"جمادی الاول", u"جمادی الآخر", u"رجب", u"شعبان", u"رمضان",
         u"شوال", u"ذوالقعده", u"ذوالحجه"},
    };
    if (month < 1 || month > 12 || kind < 0 || kind > 2) return QString();
    return QString::fromUtf16(names[kind][month - 1]);
}

QString PersianDateCell(const QString& text, int tz) {
    // An empty text is returned before conversion, which would otherwise throw on it.
    if (text.isEmpty()) return text;
    try {
        return Greg2Pers(text, static_cast<qint16>(tz));
    } catch (const DateConvertError&) {
        return text;
    }
}

}  // namespace vsc
