// The picker's state without a window: the calendars shown, CDay and its captions,
// the Friday mark, month browsing and the month grid.

#include <QCalendar>
#include <QDate>

#include <gtest/gtest.h>

#include "foundation/calendar/calendarstate.h"
#include "foundation/calendar/datetexts.h"

using namespace vsc;

namespace {

QString u(const char16_t* s) { return QString::fromUtf16(s); }

// A state whose "today" is 2016-03-20 (1 Farvardin 1395).
struct Picker : CalendarState {
    // Fixing "today" makes the grid's today flag and the default day number independent of the run
    // date.
    Picker() : CalendarState(QDate(2016, 3, 20).toJulianDay()) {}
    int updates = 0;
    // Writes Y/M/D before calling SetBaseDate, the same order the main window uses.
    void setBase(int y, int m, int d, int cl) {
        Y = y;
        M = m;
        D = d;
        SetBaseDate(cl);
    }

protected:
    // Counting these calls lets the tests check that SetBaseDate notifies at least once.
    void calendarUpdated() override { ++updates; }
};

}  // namespace

TEST(CalendarState, StartsOnTodayWithNoCaptionYet) {
    Picker p;
    EXPECT_EQ(p.confirmCaption(), "---");
    EXPECT_TRUE(p.CDay().isEmpty());
    EXPECT_EQ(p.CT(), 0);
    EXPECT_EQ(p.dayNumber(), QDate(2016, 3, 20).toJulianDay());
    EXPECT_FALSE(p.fridayMarked());
}

TEST(CalendarState, SetBaseDateShowsTheGregorianDateInEachCalendar) {
    // The Hijri expectation comes from QCalendar, with the month and day padded to two digits as
    // CDay writes them.
    const QCalendar::YearMonthDay hijri =
        QCalendar(QCalendar::System::IslamicCivil).partsFromDate(QDate(2016, 3, 20));
    struct Case {
        int cl;
        int ct;
        QString cday;
        QString month;
        bool friday;
    };
    // cl 1 gives Persian, 2 Hijri and 0 Gregorian. Only the first two set the Friday mark.
    const Case cases[] = {
        {1, 1, "1395/01/01", u(u"فروردین"), true},
        {2, 2, QString("%1/%2/%3").arg(hijri.year).arg(hijri.month, 2, 10, QChar('0')).arg(hijri.day, 2, 10, QChar('0')),
         GetMonthName(hijri.month, 2), true},
        {0, 0, "2016/03/20", "March", false},
    };
    for (const Case& c : cases) {
        Picker p;
        p.setBase(2016, 3, 20, c.cl);
        EXPECT_EQ(p.CT(), c.ct);
        EXPECT_EQ(p.CDay(), c.cday) << c.cl;
        EXPECT_EQ(p.confirmCaption(), u(u"»»» ") + c.cday + u(u" «««"));
        EXPECT_EQ(p.monthLabel(), c.month);
        EXPECT_EQ(p.fridayMarked(), c.friday);
        EXPECT_GE(p.updates, 1);
    }
}

TEST(CalendarState, SetBaseDateWithAnotherValueShowsGregorianAndKeepsTheFridayMark) {
    Picker p;
    p.setBase(2016, 3, 20, 1);
    // A value outside 0 to 2 shows Gregorian, yet the Friday mark set by the Persian base stays.
    p.setBase(2020, 2, 29, 7);
    EXPECT_EQ(p.CT(), 0);
    EXPECT_EQ(p.CDay(), "2020/02/29");
    EXPECT_TRUE(p.fridayMarked());
}

TEST(CalendarState, SetBaseDateRefusesADateThatDoesNotExist) {
    Picker p;
    p.setBase(2016, 3, 20, 1);
    // A non-leap 29 February, month 13, April 31 and out-of-range years each throw. The earlier
    // Persian state is left untouched.
    for (auto [y, m, d] : {std::tuple{2015, 2, 29}, {2016, 13, 1}, {0, 1, 1}, {2016, 4, 31}, {10000, 1, 1}, {500, 1, 1}}) {
        EXPECT_THROW(p.setBase(y, m, d, 0), DateConvertError) << y << "-" << m << "-" << d;
        EXPECT_EQ(p.CDay(), "1395/01/01");
        EXPECT_EQ(p.CT(), 1);
    }
}

TEST(CalendarState, SetCalShowsAPersianDateAndIgnoresTextsThatDoNotConvert) {
    Picker p;
    p.setBase(2016, 3, 20, 0);
    p.SetCal("1399/12/30");
    EXPECT_EQ(p.CT(), 1);
    EXPECT_EQ(p.CDay(), "1399/12/30");
    EXPECT_EQ(p.dayNumber(), QDate(2021, 3, 20).toJulianDay());

    for (const char* bad : {"garbage", "1398/12/30", "1395/07/31", "1395-1-1", "", "1395/13/01", "0000/01/01"}) {
        p.selectCalendar(0);  // the text switches back to the Persian calendar even when it fails
        p.SetCal(bad);
        EXPECT_EQ(p.CT(), 1) << bad;
        EXPECT_EQ(p.CDay(), "1399/12/30") << bad;
        EXPECT_EQ(p.monthLabel(), u(u"اسفند")) << bad;
    }
}

TEST(CalendarState, CalendarButtonsSwitchTheCalendarShown) {
    Picker p;
    p.setBase(2016, 3, 20, 1);
    p.selectCalendar(0);
    EXPECT_EQ(p.CDay(), "2016/03/20");
    EXPECT_EQ(p.monthLabel(), "March");
    EXPECT_TRUE(p.fridayMarked());  // only SetBaseDate changes the mark
    // An unknown calendar number shows Gregorian.
    p.selectCalendar(5);
    EXPECT_EQ(p.CT(), 0);
    p.selectCalendar(1);
    EXPECT_EQ(p.CDay(), "1395/01/01");
}

TEST(CalendarState, BrowsingMonthsKeepsTheDayWhereItExists) {
    struct Case {
        QString from;
        int delta;
        QString to;
    };
    // The day is clamped to the target month's length. 31 Shahrivar becomes 30 Mehr, and 30 Esfand
    // of leap 1399 becomes 30 Farvardin 1400. 31 Farvardin minus one month becomes 29 Esfand of
    // common year 1394, and minus two becomes 30 Bahman.
    const Case cases[] = {
        {"1395/06/31", 1, "1395/07/30"},  {"1399/12/30", 1, "1400/01/30"}, {"1395/01/01", -1, "1394/12/01"},
        {"1395/01/31", -1, "1394/12/29"}, {"1395/01/31", -2, "1394/11/30"}, {"1395/03/15", 12, "1396/03/15"},
        {"1395/03/15", -15, "1393/12/15"},
    };
    for (const Case& c : cases) {
        Picker p;
        p.SetCal(c.from);
        p.browseMonth(c.delta);
        EXPECT_EQ(p.CDay(), c.to) << c.from.toStdString() << " " << c.delta;
    }
    Picker g;
    // 31 January 2016 clamps to 29 February, since 2016 is a leap year.
    g.setBase(2016, 1, 31, 0);
    g.browseMonth(1);
    EXPECT_EQ(g.CDay(), "2016/02/29");
}

TEST(CalendarState, MonthGridStartsOnSaturdayAndMarksFridays) {
    Picker p;
    p.setBase(2016, 3, 20, 1);  // 1 Farvardin 1395 was a Sunday
    const QList<MonthGridCell> cells = p.monthGrid();
    ASSERT_EQ(cells.size(), CalendarState::kGridWeeks * CalendarState::kGridColumns);
    EXPECT_EQ(cells[0].dayNumber, QDate(2016, 3, 19).toJulianDay());
    EXPECT_FALSE(cells[0].inMonth);
    EXPECT_EQ(cells[0].day, 29);  // 29 Esfand 1394
    EXPECT_TRUE(cells[1].inMonth);
    EXPECT_EQ(cells[1].day, 1);
    EXPECT_TRUE(cells[1].today);
    EXPECT_TRUE(cells[1].selected);
    int inMonth = 0;
    // Cells must be consecutive days, and Fridays are both flagged and marked in the Persian
    // calendar.
    for (int i = 0; i < cells.size(); ++i) {
        const MonthGridCell& c = cells[i];
        inMonth += c.inMonth ? 1 : 0;
        const int qtWeekday = QDate::fromJulianDay(c.dayNumber).dayOfWeek();  // 5 is Friday
        EXPECT_EQ(c.friday, qtWeekday == 5) << i;
        EXPECT_EQ(c.marked, qtWeekday == 5) << i;
        if (i > 0) {
            EXPECT_EQ(c.dayNumber, cells[i - 1].dayNumber + 1);
        }
    }
    EXPECT_EQ(inMonth, 31);

    p.SetBaseDate(0);  // March 2016 began on a Tuesday; no Friday mark
    const QList<MonthGridCell> march = p.monthGrid();
    // The grid starts on Saturday, so a Tuesday first day sits at index 3.
    EXPECT_EQ(march[3].day, 1);
    EXPECT_TRUE(march[3].inMonth);
    for (const MonthGridCell& c : march) EXPECT_FALSE(c.marked);

    // Index 40 falls after March's 31 days. Selecting a day outside the shown month is still
    // accepted.
    p.selectDay(march[40].dayNumber);  // a day of the next month
    EXPECT_EQ(p.CDay(), QDate::fromJulianDay(march[40].dayNumber).toString("yyyy/MM/dd"));
}

TEST(CalendarState, WeekNumbersCountSaturdayWeeksFromTheWeekOfTheFirstDay) {
    Picker p;
    struct Case {
        int y, m, d, calendar;
        QList<int> weeks;
    };
    const Case cases[] = {
        {2016, 3, 20, 1, {1, 2, 3, 4, 5, 6}},       // Farvardin 1395 begins on a Sunday: week 1
        {2016, 3, 10, 1, {49, 50, 51, 52, 1, 2}},  // Esfand 1394: its last week is 1395's first
        {2016, 3, 20, 0, {10, 11, 12, 13, 14, 15}},  // 1 January 2016 was a Friday: week 1 alone
        {2016, 1, 1, 0, {1, 2, 3, 4, 5, 6}},
        {2015, 12, 1, 0, {49, 50, 51, 52, 1, 2}},
        {2016, 3, 20, 2, {22, 23, 24, 25, 26, 27}},  // Jumada al-Thani 1437 (1 Muharram a Thursday)
    };
    for (const Case& c : cases) {
        p.setBase(c.y, c.m, c.d, c.calendar);
        EXPECT_EQ(p.weekNumbers(), c.weeks) << c.y << "-" << c.m << " in calendar " << c.calendar;
    }
}

TEST(CalendarState, DaysOutsideThePickersRangeAreIgnored) {
    Picker p;
    p.setBase(2016, 3, 20, 0);
    // Days just outside firstDay and lastDay are ignored. Browsing a month past the last day
    // leaves the date unchanged.
    p.selectDay(CalendarState::firstDay() - 1);
    p.selectDay(CalendarState::lastDay() + 1);
    EXPECT_EQ(p.CDay(), "2016/03/20");
    p.selectDay(CalendarState::lastDay());
    EXPECT_EQ(p.CDay(), "9999/12/31");
    p.browseMonth(1);
    EXPECT_EQ(p.CDay(), "9999/12/31");
}
