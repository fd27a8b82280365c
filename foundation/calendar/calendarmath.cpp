/*
 * Converts dates of three calendars through one integer, the Julian day number. Gregorian dates
 * use the civil-date algorithm on a March-based year, shifted by kUnixEpochJdn. Persian and Hijri
 * dates share CycleRule: count whole cycles, then the years before the given one within its cycle,
 * then its months. fromDayNumber reverses these steps, and the weekday and week-of-year functions
 * are built on the day number.
 */
#include "foundation/calendar/calendarmath.h"

namespace vsc::cal {
namespace {

// C++ division truncates toward zero, so the quotient is lowered by one when the signs differ and
// there is a remainder. Example: floorDiv(-1, 33) is -1 and floorMod(-1, 33) is 32, which keeps
// years before an epoch on a valid cycle position.
constexpr qint64 floorDiv(qint64 a, qint64 b) {
    const qint64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
constexpr qint64 floorMod(qint64 a, qint64 b) { return a - floorDiv(a, b) * b; }

// Gregorian <-> days since 1970-01-01 (H. Hinnant's civil-date algorithms).
constexpr qint64 kUnixEpochJdn = 2440588;

constexpr qint64 gregorianToJdn(qint64 y, int m, int d) {
    // January and February count in the previous year, so the leap day falls at the end of that
    // year.
    y -= m <= 2 ? 1 : 0;
    const qint64 era = floorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    const qint64 mp = (m + 9) % 12;
    // mp is 0 for March. (153 x mp + 2) / 5 gives the days before the month, so April (mp 1) gives
    // 155 / 5 = 31.
    const qint64 doy = (153 * mp + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + kUnixEpochJdn;
}

CalendarDate jdnToGregorian(qint64 jdn) {
    const qint64 z = jdn - kUnixEpochJdn + 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    // yoe is the year within the 400-year era, from 0 to 399. The subtracted terms remove the leap
    // days so that the last day of a leap year still divides to its own year.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp 10 and 11 are January and February of the next civil year, which is why y is raised by
    // one for them.
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const qint64 y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return {static_cast<int>(y), m, d};
}

// The two cyclic calendars share one shape: a cycle of `years` years and `days`
// days starting on year 1 at `epoch`, leap years picked by their position
// (year mod years) in the cycle.
struct CycleRule {
    qint64 epoch;
    int years;
    int days;
    int commonYear;
    bool (*leapAt)(int position);
};

constexpr bool persianLeapAt(int p) {
    return p == 1 || p == 5 || p == 9 || p == 13 || p == 17 || p == 22 || p == 26 || p == 30;
}
constexpr bool hijriLeapAt(int p) {
    return p == 2 || p == 5 || p == 7 || p == 10 || p == 13 || p == 16 || p == 18 || p == 21 || p == 24 ||
           p == 26 || p == 29;
}

// Cycle lengths follow from the leap positions: 33 x 365 + 8 = 12053 and 30 x 354 + 11 = 10631.
constexpr CycleRule kPersian{gregorianToJdn(622, 3, 21), 33, 12053, 365, persianLeapAt};
constexpr CycleRule kHijri{gregorianToJdn(622, 7, 19), 30, 10631, 354, hijriLeapAt};

const CycleRule& ruleOf(CalendarKind kind) { return kind == CalendarKind::Persian ? kPersian : kHijri; }

// floorMod keeps the position in 0 ... years - 1, including for negative years.
bool cyclicLeap(const CycleRule& r, qint64 year) { return r.leapAt(static_cast<int>(floorMod(year, r.years))); }

// Days from the epoch to the first day of `year`.
qint64 daysBeforeYear(const CycleRule& r, qint64 year) {
    // Year 1 is the first of cycle 0. For Persian years, year 34 gives cycles 1 and inCycle 0.
    const qint64 cycles = floorDiv(year - 1, r.years);
    const int inCycle = static_cast<int>(year - 1 - cycles * r.years);  // years before it in its cycle
    qint64 days = cycles * r.days + qint64(inCycle) * r.commonYear;
    // Positions 1 ... inCycle are exactly the years before `year` in its cycle, since the cycle
    // begins at position 1.
    for (int p = 1; p <= inCycle; ++p) days += r.leapAt(p) ? 1 : 0;
    return days;
}

int gregorianMonthDays(qint64 year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2) return isLeapYear(CalendarKind::Gregorian, static_cast<int>(year)) ? 29 : 28;
    return days[month - 1];
}

}  // namespace

bool isLeapYear(CalendarKind kind, int year) {
    switch (kind) {
    case CalendarKind::Gregorian:
        return floorMod(year, 4) == 0 && (floorMod(year, 100) != 0 || floorMod(year, 400) == 0);
    case CalendarKind::Persian:
    case CalendarKind::Hijri:
        return cyclicLeap(ruleOf(kind), year);
    }
    return false;
}

int daysInMonth(CalendarKind kind, int year, int month) {
    if (month < 1 || month > 12) return 0;
    switch (kind) {
    case CalendarKind::Gregorian:
        return gregorianMonthDays(year, month);
    case CalendarKind::Persian:
        // Six months of 31 days and five of 30, then the last month with 29 or 30: 186 + 150 + 29
        // = 365.
        if (month <= 6) return 31;
        if (month <= 11) return 30;
        return isLeapYear(kind, year) ? 30 : 29;
    case CalendarKind::Hijri:
        if (month == 12) return isLeapYear(kind, year) ? 30 : 29;
        // Odd months have 30 days and even months 29, which makes 354 days in a common year.
        return month % 2 == 1 ? 30 : 29;
    }
    return 0;
}

int daysInYear(CalendarKind kind, int year) {
    const int common = kind == CalendarKind::Hijri ? 354 : 365;
    return common + (isLeapYear(kind, year) ? 1 : 0);
}

bool isValidDate(CalendarKind kind, int year, int month, int day) {
    return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(kind, year, month);
}

qint64 toDayNumber(CalendarKind kind, int year, int month, int day) {
    if (kind == CalendarKind::Gregorian) return gregorianToJdn(year, month, day);
    const CycleRule& r = ruleOf(kind);
    // The day number is the epoch, plus the whole years before, plus the months before, plus the
    // day offset.
    qint64 jdn = r.epoch + daysBeforeYear(r, year);
    for (int m = 1; m < month; ++m) jdn += daysInMonth(kind, year, m);
    return jdn + day - 1;
}

CalendarDate fromDayNumber(CalendarKind kind, qint64 dayNumber) {
    if (kind == CalendarKind::Gregorian) return jdnToGregorian(dayNumber);
    const CycleRule& r = ruleOf(kind);
    const qint64 sinceEpoch = dayNumber - r.epoch;
    const qint64 cycles = floorDiv(sinceEpoch, r.days);
    // rest is the day within its cycle. The year loop below runs at most years - 1 times.
    qint64 rest = sinceEpoch - cycles * r.days;  // 0 .. r.days - 1
    int year = static_cast<int>(cycles * r.years + 1);
    for (int len = daysInYear(kind, year); rest >= len; len = daysInYear(kind, year)) {
        rest -= len;
        ++year;
    }
    int month = 1;
    for (int len = daysInMonth(kind, year, month); rest >= len; len = daysInMonth(kind, year, month)) {
        rest -= len;
        ++month;
    }
    return {year, month, static_cast<int>(rest) + 1};
}

int weekdayFromSaturday(qint64 dayNumber) {
    // Julian day 0 was a Monday; Saturday is two days before the next Monday.
    return static_cast<int>(floorMod(dayNumber + 2, 7));
}

int weekOfYear(CalendarKind kind, qint64 dayNumber) {
    // The week is named by its Friday: a Friday (weekday 6) names itself, and a Saturday adds 6
    // days.
    const qint64 friday = dayNumber + (6 - weekdayFromSaturday(dayNumber));
    const qint64 newYear = toDayNumber(kind, fromDayNumber(kind, friday).year, 1, 1);
    // Example: when the new year falls on a Saturday (weekday 0) and friday = newYear + 6, the
    // result is 6 / 7 + 1 = 1.
    return static_cast<int>((friday - newYear + weekdayFromSaturday(newYear)) / 7) + 1;
}

qint64 persianEpoch() { return kPersian.epoch; }
qint64 hijriEpoch() { return kHijri.epoch; }

}  // namespace vsc::cal
