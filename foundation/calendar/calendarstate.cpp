/*
 * Holds a date picker's state: the selected day as a Julian day number, the calendar shown, today,
 * and whether Fridays are marked. Each mutator ends in UpdateCal, which rebuilds the caption texts
 * from the selected day in the current calendar and then calls calendarUpdated. The month grid and
 * week numbers are computed on demand from the same state, starting at the Saturday on or before
 * the shown month's first day.
 */
#include "foundation/calendar/calendarstate.h"

#include <algorithm>

#include "foundation/calendar/datetexts.h"
#include "foundation/text/textcodec.h"

namespace vsc {

// Only the selection is clamped into range. m_today stays as given, for the grid's today mark.
CalendarState::CalendarState(qint64 today) : m_today(today), m_day(std::clamp(today, firstDay(), lastDay())) {}

CalendarState::~CalendarState() = default;

// The range starts at the later of the two cyclic epochs, so every selectable day has a year of 1
// or more in all three calendars.
qint64 CalendarState::firstDay() { return cal::hijriEpoch(); }
qint64 CalendarState::lastDay() { return cal::toDayNumber(CalendarKind::Gregorian, 9999, 12, 31); }

void CalendarState::SetBaseDate(int Cl) {
    if (Y < 1 || Y > 9999 || !cal::isValidDate(CalendarKind::Gregorian, Y, M, D))
        throw DateConvertError("Invalid argument to date encode");
    const qint64 day = cal::toDayNumber(CalendarKind::Gregorian, Y, M, D);
    if (day < firstDay()) throw DateConvertError("Invalid argument to date encode");

    m_kind = CalendarKind::Gregorian;
    m_day = day;
    // 0 turns Friday marking off, and 1 and 2 turn it on. Any other value leaves the calendar
    // Gregorian and the marking as it was.
    switch (Cl) {
    case 0:
        m_fridayMarked = false;
        break;
    case 1:
        m_kind = CalendarKind::Persian;
        m_fridayMarked = true;
        break;
    case 2:
        m_kind = CalendarKind::Hijri;
        m_fridayMarked = true;
        break;
    default:
        break;
    }
    UpdateCal();
}

void CalendarState::SetCal(const QString& SDate) {
    // The calendar switches to Persian even when the text is refused below. In that case the
    // selected day stays as it was.
    m_kind = CalendarKind::Persian;
    bool ok = true;
    auto number = [&](qsizetype from, qsizetype length) {
        const QString part = SDate.mid(from, length);
        int v = 0;
        if (part.isEmpty()) ok = false;
        for (QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) ok = false;
            else v = v * 10 + (c.unicode() - '0');
        }
        return v;
    };
    // Fields are read at fixed positions 0-3, 5-6 and 8-9. The characters at 4 and 7 are not
    // checked.
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    if (ok && year >= 1 && cal::isValidDate(CalendarKind::Persian, year, month, day)) {
        const qint64 n = cal::toDayNumber(CalendarKind::Persian, year, month, day);
        if (n >= firstDay() && n <= lastDay()) m_day = n;
    }
    UpdateCal();
}

void CalendarState::UpdateCal() {
    const CalendarDate d = shownDate();
    m_cday = QString::number(d.year) + '/' + PadNumber(2, d.month) + '/' + PadNumber(2, d.day);
    m_confirmCaption = QStringLiteral("»»» ") + m_cday + QStringLiteral(" «««");
    m_monthLabel = GetMonthName(d.month, CT());
    calendarUpdated();
}

void CalendarState::selectCalendar(int tag) {
    // An unknown tag keeps the calendar but still refreshes the texts.
    if (tag >= 0 && tag <= 2) m_kind = static_cast<CalendarKind>(tag);
    UpdateCal();
}

void CalendarState::selectDay(qint64 dayNumber) {
    // A day outside the range changes nothing, and the texts are not refreshed.
    if (dayNumber < firstDay() || dayNumber > lastDay()) return;
    m_day = dayNumber;
    UpdateCal();
}

void CalendarState::browseMonth(int delta) {
    const CalendarDate d = shownDate();
    // Months are counted from year 0 so that delta may cross years. Example: year 10, month 1 and
    // delta -1 give 119, which is year 9, month 12.
    const qint64 months = qint64(d.year) * 12 + (d.month - 1) + delta;
    // Negative counts are floored rather than truncated, so month stays in 1 ... 12.
    const int year = static_cast<int>(months >= 0 ? months / 12 : (months - 11) / 12);
    const int month = static_cast<int>(months - qint64(year) * 12) + 1;
    // The day is clamped to the target month's length, so day 31 moved into a 30-day month becomes
    // 30.
    const int day = std::min(d.day, cal::daysInMonth(m_kind, year, month));
    selectDay(cal::toDayNumber(m_kind, year, month, day));
}

qint64 CalendarState::gridStart() const {
    const CalendarDate shown = shownDate();
    const qint64 first = cal::toDayNumber(m_kind, shown.year, shown.month, 1);
    return first - cal::weekdayFromSaturday(first);  // the Saturday on or before the 1st
}

QList<int> CalendarState::weekNumbers() const {
    const qint64 start = gridStart();
    QList<int> weeks;
    // Each row's number comes from weekOfYear, which uses the Friday ending the row that starts at
    // start + 7 x w.
    for (int w = 0; w < kGridWeeks; ++w) weeks << cal::weekOfYear(m_kind, start + 7 * w);
    return weeks;
}

QList<MonthGridCell> CalendarState::monthGrid() const {
    const CalendarDate shown = shownDate();
    const qint64 start = gridStart();
    QList<MonthGridCell> cells;
    cells.reserve(kGridWeeks * kGridColumns);
    for (int i = 0; i < kGridWeeks * kGridColumns; ++i) {
        MonthGridCell c;
        c.dayNumber = start + i;
        const CalendarDate d = cal::fromDayNumber(m_kind, c.dayNumber);
        c.day = d.day;
        c.inMonth = d.year == shown.year && d.month == shown.month;
        // Column 6 is Friday because gridStart is a Saturday.
        c.friday = i % kGridColumns == 6;
        c.marked = c.friday && m_fridayMarked;
        c.today = c.dayNumber == m_today;
        c.selected = c.dayNumber == m_day;
        // Days outside the range are still shown, but they cannot be selected.
        c.selectable = c.dayNumber >= firstDay() && c.dayNumber <= lastDay();
        cells.append(c);
    }
    return cells;
}

}  // namespace vsc
