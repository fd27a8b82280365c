#pragma once
// Day arithmetic of the three calendars the console shows: the proleptic Gregorian
// calendar, the arithmetic Persian (solar Hijri) calendar with its 33-year cycle and
// the tabular Islamic (Hijri) calendar with its 30-year cycle.
//
// Days are counted as Julian day numbers (the same count as QDate::toJulianDay), so
// converting between calendars is a round trip through one integer. Every function
// works for any year (years before a calendar's epoch count backwards arithmetically);
// callers decide which range they accept.

#include <QtGlobal>

namespace vsc {

// The numbering is the one the picker's buttons carry as their tags.
enum class CalendarKind : int { Gregorian = 0, Persian = 1, Hijri = 2 };

struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

namespace cal {

// Persian: a year is leap when year mod 33 is 1, 5, 9, 13, 17, 22, 26 or 30.
// Hijri: a year is leap at positions 2, 5, 7, 10, 13, 16, 18, 21, 24, 26 and 29 of
// its 30-year cycle. Gregorian: the usual 4/100/400 rule.
bool isLeapYear(CalendarKind kind, int year);
// 1..31; 0 for a month outside 1..12.
int daysInMonth(CalendarKind kind, int year, int month);
int daysInYear(CalendarKind kind, int year);
// Month 1..12 and day 1..daysInMonth.
bool isValidDate(CalendarKind kind, int year, int month, int day);

// Julian day number of a valid date (the result for an invalid one is unspecified).
qint64 toDayNumber(CalendarKind kind, int year, int month, int day);
inline qint64 toDayNumber(CalendarKind kind, const CalendarDate& d) {
    return toDayNumber(kind, d.year, d.month, d.day);
}
CalendarDate fromDayNumber(CalendarKind kind, qint64 dayNumber);

// Weekday of a day number, counted from Saturday: 0 Saturday, 1 Sunday, ... 6 Friday.
int weekdayFromSaturday(qint64 dayNumber);
// The week of the year, in the calendar given, of the week (Saturday to Friday) that
// ends on the Friday on or after dayNumber: week 1 holds the year's first day, so a
// week that runs into a new year is that year's week 1.
int weekOfYear(CalendarKind kind, qint64 dayNumber);

// The first day of each calendar's year 1 (1 Farvardin 1 is 21 March 622 and
// 1 Muharram 1 is 19 July 622, both proleptic Gregorian).
qint64 persianEpoch();
qint64 hijriEpoch();

}  // namespace cal
}  // namespace vsc
