#pragma once
// The state of the date picker, without any widget: the date shown, the calendar it
// is shown in (Gregorian, Persian or Hijri), the Friday mark, the texts the picker
// shows (the chosen date CDay, the confirm caption, the month name) and the month
// grid. The picker window (TForm_Calendar) derives from it and only draws it; the main
// window uses it to learn today's Persian date.

#include <QDate>
#include <QList>
#include <QString>

#include "foundation/calendar/calendarmath.h"

namespace vsc {

// One day of the picker's month grid.
struct MonthGridCell {
    qint64 dayNumber = 0;  // Julian day number
    int day = 0;           // day of the month in the calendar shown
    bool inMonth = false;  // belongs to the month shown (the others fill the first and last week)
    bool friday = false;
    bool marked = false;    // a Friday while the Friday mark is on: shown as an inactive day
    bool today = false;
    bool selected = false;  // the date shown
    bool selectable = false;
};

class CalendarState {
public:
    // Weeks of the grid and days of a week (weeks start on Saturday).
    static constexpr int kGridWeeks = 6;
    static constexpr int kGridColumns = 7;

    // today: the day the picker marks as today and starts on.
    explicit CalendarState(qint64 today = QDate::currentDate().toJulianDay());
    virtual ~CalendarState();
    CalendarState(const CalendarState&) = delete;
    CalendarState& operator=(const CalendarState&) = delete;

    // A Gregorian date the owner sets before calling SetBaseDate.
    int Y = 0;
    int M = 0;
    int D = 0;

    // Shows the Gregorian date Y/M/D in calendar Cl: 0 Gregorian (Friday mark off),
    // 1 Persian or 2 Hijri (Friday mark on); another value shows it in the Gregorian
    // calendar and leaves the mark as it was. Throws DateConvertError ("Invalid
    // argument to date encode") when Y/M/D is not a date the picker can show; the
    // state is then unchanged.
    void SetBaseDate(int Cl);
    // Switches to the Persian calendar and shows the Persian date "YYYY/MM/DD"
    // (characters 1-4, 6-7, 9-10). A text that does not convert leaves the date as it
    // was; nothing is raised.
    void SetCal(const QString& SDate);
    // Refreshes CDay, the confirm caption and the month name from the date shown.
    void UpdateCal();
    // The calendar buttons' handler: tag 0 Gregorian, 1 Persian, 2 Hijri; another
    // tag only refreshes.
    void selectCalendar(int tag);

    // The calendar shown: 0 Gregorian, 1 Persian, 2 Hijri.
    int CT() const { return static_cast<int>(m_kind); }
    CalendarKind shownCalendar() const { return m_kind; }
    // The date shown as "YYYY/MM/DD" in the calendar shown (year as plain decimal);
    // empty until the first update.
    const QString& CDay() const { return m_cday; }
    // "»»» " + CDay + " «««", or "---" until the first update.
    const QString& confirmCaption() const { return m_confirmCaption; }
    // The name of the month shown (empty until the first update).
    const QString& monthLabel() const { return m_monthLabel; }
    bool fridayMarked() const { return m_fridayMarked; }

    qint64 dayNumber() const { return m_day; }
    CalendarDate shownDate() const { return cal::fromDayNumber(m_kind, m_day); }
    qint64 today() const { return m_today; }

    // A day picked in the grid; a day outside the picker's range is ignored.
    void selectDay(qint64 dayNumber);
    // Moves the date by whole months of the calendar shown, keeping the day of the
    // month where the new month has it (else its last day).
    void browseMonth(int delta);

    // The month of the date shown, as 6 weeks of 7 days starting on Saturday.
    QList<MonthGridCell> monthGrid() const;
    // The week of the year of each of those 6 weeks, in the calendar shown (the
    // picker's week column "هفته").
    QList<int> weekNumbers() const;

    // The days the picker can show: from 1 Muharram 1 (the latest of the three
    // calendars' first days) to 31 December 9999.
    static qint64 firstDay();
    static qint64 lastDay();

protected:
    // Called after every UpdateCal, for the window to redraw.
    virtual void calendarUpdated() {}

private:
    // The first day the month grid shows.
    qint64 gridStart() const;

    qint64 m_today;
    qint64 m_day;
    CalendarKind m_kind = CalendarKind::Gregorian;
    bool m_fridayMarked = false;
    QString m_cday;
    QString m_confirmCaption = QStringLiteral("---");
    QString m_monthLabel;
};

}  // namespace vsc
