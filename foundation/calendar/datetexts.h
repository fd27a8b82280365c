#pragma once
// Date texts of the console: the Gregorian "YYYYMMDD-HHNNSS" texts of the machine's
// clock and the servers, and the Persian "year/MM/DD-HH:MM:SS" texts the operator
// reads, converted with a time-zone bias in minutes; the month names of the three
// calendars; the machine's time-zone bias.

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QtGlobal>

#include <stdexcept>

namespace vsc {

// A date text that does not convert. The message is one of
//   "'TEXT' is not a valid integer value"     (a Persian year, month or day)
//   "'TEXT' is not a valid date and time"     (the date and time as read)
//   "Invalid argument to date encode"         (a date that does not exist)
struct DateConvertError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Gregorian "YYYYMMDD-HHNNSS" (character 9 is not read) shifted by tz minutes and
// written in the Persian calendar: year as plain decimal, "/MM/DD-HH:MM:SS".
// Throws DateConvertError when a part is not a number or the date and time are not
// valid (Gregorian years 1 to 9999), or when the shifted moment lies outside
// 1 Farvardin 1 .. 9999-12-31.
QString Greg2Pers(const QString& iDate, qint16 tz);
// A server's or a report's date in the Persian calendar (Greg2Pers); a text that does
// not convert, and an empty one, are shown as they are.
QString PersianDateCell(const QString& text, int tz);

// The inverse: Persian "YYYY/MM/DD-HH:MM:SS" (characters 5, 8 and 11 are not read)
// shifted back by tz minutes, as Gregorian "YYYYMMDD-HHMMSS". Throws DateConvertError:
// first for a year, month or day that is not an integer, then for a Persian date
// that does not exist (or lies before year 1 or after 9999-12-31 once converted),
// then for a time that is not "H:M:S" (one or two digits each, 00:00:00-23:59:59).
QString Pers2Greg(const QString& iDate, qint16 tz);

// The time-zone bias of the machine in minutes, UTC = local time + bias, from the
// standard offset of the system zone (daylight saving time is not applied).
int GetTimeZone();
// The same for a given zone at a given moment.
int timeZoneBias(const QTimeZone& zone, const QDateTime& at);

// Seconds since 1970-01-01 UTC as a day count since 1899-12-30: USec / 86400 + 25569.
double UnixToDateTime(qint64 USec);

// The name of a month: kind 0 Gregorian (English), 1 Persian, 2 Hijri. The empty
// text for a month outside 1..12 or a kind outside 0..2.
QString GetMonthName(int month, int kind);

}  // namespace vsc
