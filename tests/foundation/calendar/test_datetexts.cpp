// Date texts and calendar arithmetic, checked against reckonings made here by other
// means: QDate's Julian days for the Gregorian calendar, QCalendar's Islamic civil
// calendar for the Hijri one, and for the Persian calendar a day-by-day walk from a
// known Nowruz with month lengths and the leap rule written out independently.

#include <QCalendar>
#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "foundation/calendar/calendarmath.h"
#include "foundation/calendar/datetexts.h"
#include "foundation/text/textcodec.h"

using namespace vsc;

namespace {

struct Persian {
    int y, m, d;
};

// Independent leap rule: a year is leap when its remainder mod 33 is one of eight values. 1399 %
// 33 = 13 is leap, while 1398 % 33 = 12 is not.
bool persianLeap(int y) {
    static const std::set<int> leapRemainders{1, 5, 9, 13, 17, 22, 26, 30};
    return leapRemainders.count(y % 33) > 0;
}

int persianMonthLength(int y, int m) {
    // The first six months have 31 days, the next five 30, and Esfand 29 or 30.
    if (m <= 6) return 31;
    if (m <= 11) return 30;
    return persianLeap(y) ? 30 : 29;
}

QString two(int v) { return QString::asprintf("%02d", v); }

QString persianText(const Persian& p, const QTime& t) {
    // The year is written unpadded, as Greg2Pers writes it: year 1 gives "1/01/01-…".
    return QString::number(p.y) + '/' + two(p.m) + '/' + two(p.d) + '-' + t.toString("HH:mm:ss");
}
QString gregorianText(const QDateTime& dt) { return dt.toString("yyyyMMdd-HHmmss"); }

// Every day of Persian years 1300 to 1500, walked one day at a time from
// 1 Farvardin 1300 = 21 March 1921.
class PersianWalk : public ::testing::Test {
protected:
    // Runs once for the suite and walks day by day from 21 March 1921. Each year's Nowruz is
    // recorded, and 1501's is added so y + 1 lookups work for 1500.
    static void SetUpTestSuite() {
        QDate g(1921, 3, 21);
        for (int y = 1300; y <= 1500; ++y) {
            nowruz()[y] = g;
            for (int m = 1; m <= 12; ++m)
                for (int d = 1; d <= persianMonthLength(y, m); ++d) {
                    days()[g.toJulianDay()] = {y, m, d};
                    g = g.addDays(1);
                }
        }
        nowruz()[1501] = g;
    }
    // Function-local statics exist before SetUpTestSuite fills them and are shared by every test
    // of the fixture.
    static std::map<qint64, Persian>& days() {
        static std::map<qint64, Persian> all;
        return all;
    }
    static std::map<int, QDate>& nowruz() {
        static std::map<int, QDate> all;
        return all;
    }
    // at() throws for a day outside the walk, so callers check count() first.
    static Persian persianOf(const QDate& g) { return days().at(g.toJulianDay()); }
};

}  // namespace

TEST_F(PersianWalk, TheWalkMeetsKnownNowruzDates) {
    // Published dates of 1 Farvardin that the arithmetic rule agrees with.
    const std::pair<int, QDate> known[] = {
        {1300, {1921, 3, 21}}, {1354, {1975, 3, 21}}, {1375, {1996, 3, 20}}, {1395, {2016, 3, 20}},
        {1399, {2020, 3, 20}}, {1400, {2021, 3, 21}}, {1403, {2024, 3, 20}}, {1404, {2025, 3, 21}},
    };
    for (const auto& [year, date] : known) EXPECT_EQ(nowruz().at(year), date) << year;
}

TEST_F(PersianWalk, EveryDayOfYears1300To1500ConvertsBothWays) {
    const QTime noonish(12, 34, 56);
    int checked = 0;
    for (const auto& [jdn, p] : days()) {
        const QDate g = QDate::fromJulianDay(jdn);
        // Each walked day at 12:34:56 UTC is checked both ways as text with bias 0, then through
        // the cal functions.
        const QString greg = gregorianText(QDateTime(g, noonish, Qt::UTC));
        const QString pers = persianText(p, noonish);
        ASSERT_EQ(Greg2Pers(greg, 0), pers) << greg.toStdString();
        ASSERT_EQ(Pers2Greg(pers, 0), greg) << pers.toStdString();
        const CalendarDate c = cal::fromDayNumber(CalendarKind::Persian, jdn);
        ASSERT_TRUE(c.year == p.y && c.month == p.m && c.day == p.d) << jdn;
        ASSERT_EQ(cal::toDayNumber(CalendarKind::Persian, p.y, p.m, p.d), jdn);
        ++checked;
    }
    // The map is keyed by Julian day, so this count confirms each walked day got its own key.
    EXPECT_EQ(checked, nowruz().at(1501).toJulianDay() - nowruz().at(1300).toJulianDay());
}

TEST_F(PersianWalk, YearEndsFollowTheLeapRule) {
    for (int y = 1300; y <= 1500; ++y) {
        // A year's last day is the day before the next Nowruz.
        const QDate lastDay = nowruz().at(y + 1).addDays(-1);
        const QString text = gregorianText(QDateTime(lastDay, QTime(23, 59, 59), Qt::UTC));
        const QString expected = QString::number(y) + (persianLeap(y) ? "/12/30" : "/12/29") + "-23:59:59";
        EXPECT_EQ(Greg2Pers(text, 0), expected) << y;
        EXPECT_EQ(cal::isLeapYear(CalendarKind::Persian, y), persianLeap(y)) << y;
        // Esfand 30 of a common year does not exist.
        const QString esfand30 = QString::number(y) + "/12/30-00:00:00";
        if (persianLeap(y)) {
            EXPECT_EQ(Pers2Greg(esfand30, 0), gregorianText(QDateTime(lastDay, QTime(0, 0), Qt::UTC)));
        } else {
            EXPECT_THROW(Pers2Greg(esfand30, 0), DateConvertError) << y;
        }
    }
}

TEST_F(PersianWalk, TimeZoneShiftsAcrossMidnightMonthEndsAndYearEnds) {
    const int biases[] = {-840, -720, -210, -1, 0, 1, 210, 300, 720, 840};
    const QTime times[] = {QTime(0, 0, 0), QTime(0, 0, 59), QTime(1, 30, 0), QTime(22, 45, 0), QTime(23, 59, 59)};
    for (int y = 1300; y <= 1500; ++y) {
        // 6 × 31 = 186, so Nowruz + 185 is 31 Shahrivar, + 186 is 1 Mehr, and + 215 is 30 Mehr.
        const QDate starts[] = {nowruz().at(y), nowruz().at(y + 1).addDays(-1),
                                nowruz().at(y).addDays(185), nowruz().at(y).addDays(186),  // 31 Shahrivar, 1 Mehr
                                nowruz().at(y).addDays(215)};                              // 30 Mehr
        for (const QDate& day : starts)
            for (const QTime& t : times)
                for (int tz : biases) {
                    const QDateTime local(day, t, Qt::UTC);
                    // The expected Persian text is the UTC time moved by the bias and looked up in
                    // the walk. A negative bias can step back before Nowruz 1300 and leave the
                    // walk.
                    const QDateTime shifted = local.addSecs(qint64(tz) * 60);
                    if (days().count(shifted.date().toJulianDay()) == 0) continue;  // outside the walk
                    const QString expected = persianText(persianOf(shifted.date()), shifted.time());
                    const QString greg = gregorianText(local);
                    ASSERT_EQ(Greg2Pers(greg, static_cast<qint16>(tz)), expected) << greg.toStdString() << " " << tz;
                    ASSERT_EQ(Pers2Greg(expected, static_cast<qint16>(tz)), greg) << expected.toStdString() << " " << tz;
                }
    }
}

TEST(DateTexts, CasesOfTheDesign) {
    EXPECT_EQ(Greg2Pers("20160320-000000", 0), "1395/01/01-00:00:00");
    EXPECT_EQ(Greg2Pers("20160320-020000", -210), "1394/12/29-22:30:00");
    EXPECT_EQ(Pers2Greg("1395/01/01-03:30:00", -210), "20160320-070000");
    EXPECT_EQ(Pers2Greg("1399/12/30-00:00:00", 0), "20210320-000000");
    try {
        Pers2Greg("1398/12/30-00:00:00", 0);
        // The message is compared exactly, so a plain EXPECT_THROW would not do here.
        ADD_FAILURE() << "no error";
    } catch (const DateConvertError& e) {
        EXPECT_STREQ(e.what(), "Invalid argument to date encode");
    }
    // Separators are not read; one-digit time fields are read.
    EXPECT_EQ(Greg2Pers("20160320x020000", 0), "1395/01/01-02:00:00");
    EXPECT_EQ(Pers2Greg("1395x01x01x03:30:00", 0), "20160320-033000");
    EXPECT_EQ(Pers2Greg("1395/01/01-3:30:00", 0), "20160320-033000");
    // The first days of the Persian calendar.
    EXPECT_EQ(Greg2Pers("06220321-000000", 0), "1/01/01-00:00:00");
    EXPECT_EQ(Pers2Greg("0001/01/01-00:00:00", 0), "06220321-000000");
}

TEST(DateTexts, EachConversionDependsOnItsOwnTextOnly) {
    // Day 31 right after a 30-day month and the other way round, both directions.
    const std::pair<const char*, const char*> sequence[] = {
        {"1395/07/30-10:00:00", "20161021-100000"}, {"1395/06/31-10:00:00", "20160921-100000"},
        {"1395/12/30-10:00:00", "20170320-100000"}, {"1395/01/31-10:00:00", "20160419-100000"},
        {"1395/07/30-10:00:00", "20161021-100000"},
    };
    // Alternating 30- and 31-day month ends, repeated twice, would expose any state carried from
    // one call into the next.
    for (int round = 0; round < 2; ++round)
        for (const auto& [pers, greg] : sequence) {
            EXPECT_EQ(Pers2Greg(pers, 0), greg);
            EXPECT_EQ(Greg2Pers(greg, 0), pers);
        }
}

TEST(DateTexts, Greg2PersRaisesOnTextsThatAreNotDates) {
    // Short texts, impossible days (1900 is not leap), out-of-range fields and signs or spaces
    // inside digit fields all throw.
    const char* bad[] = {
        "", "2016032", "2016x320-000000", "20160230-000000", "20150229-000000", "19000229-000000",
        "20161301-000000", "20160001-000000", "20160100-000000", "20160320-240000", "20160320-006000",
        "20160320-000060", "00000101-000000", "2016 320-000000", "+0160320-000000", "20160320-0000-0",
        "20160320-",
    };
    for (const char* text : bad) {
        try {
            Greg2Pers(text, 0);
            ADD_FAILURE() << "no error for " << text;
        } catch (const DateConvertError& e) {
            EXPECT_TRUE(QString(e.what()).endsWith("is not a valid date and time")) << text << ": " << e.what();
        }
    }
    // 2000 is leap, being divisible by 400.
    EXPECT_EQ(Greg2Pers("20000229-000000", 0), "1378/12/10-00:00:00");
    // Before 1 Farvardin 1 there is no Persian date to write.
    EXPECT_THROW(Greg2Pers("06220321-000000", -1), DateConvertError);
    EXPECT_THROW(Greg2Pers("99991231-235959", 1), DateConvertError);
}

TEST(DateTexts, Pers2GregRaisesInTheOrderItReads) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Errors come in reading order: year, month and day are parsed as integers first, so "13x8" is
    // reported despite its bad time. Date validity comes next. Time errors come last and quote the
    // Gregorian date already converted, e.g. '2016/03/20 24:00:00'.
    const Case cases[] = {
        {"13x5/01/01-00:00:00", "'13x5' is not a valid integer value"},
        {"1395/0a/01-00:00:00", "'0a' is not a valid integer value"},
        {"1395/01/ 1-00:00:00", "' 1' is not a valid integer value"},
        {"", "'' is not a valid integer value"},
        {"13x8/12/30-99:99:99", "'13x8' is not a valid integer value"},
        {"1398/12/30-99:99:99", "Invalid argument to date encode"},
        {"1395/07/31-00:00:00", "Invalid argument to date encode"},
        {"1395/13/01-00:00:00", "Invalid argument to date encode"},
        {"1395/00/10-00:00:00", "Invalid argument to date encode"},
        {"1395/01/00-00:00:00", "Invalid argument to date encode"},
        {"1395/01/-1-00:00:00", "Invalid argument to date encode"},
        {"0000/01/01-00:00:00", "Invalid argument to date encode"},
        {"1395/01/01-24:00:00", "'2016/03/20 24:00:00' is not a valid date and time"},
        {"1395/01/01-12:60:00", "'2016/03/20 12:60:00' is not a valid date and time"},
        {"1395/01/01-12:00", "'2016/03/20 12:00' is not a valid date and time"},
        {"1395/01/01", "'2016/03/20 ' is not a valid date and time"},
        {"1395/01/01-1a:00:00", "'2016/03/20 1a:00:00' is not a valid date and time"},
    };
    for (const Case& c : cases) {
        try {
            Pers2Greg(c.text, 0);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const DateConvertError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
}

TEST(DateTexts, MonthNames) {
    EXPECT_EQ(GetMonthName(1, 0), "January");
    EXPECT_EQ(GetMonthName(12, 0), "December");
    EXPECT_EQ(GetMonthName(1, 1), QString::fromUtf16(u"فروردین"));
    EXPECT_EQ(GetMonthName(12, 1), QString::fromUtf16(u"اسفند"));
    EXPECT_EQ(GetMonthName(6, 2), QString::fromUtf16(u"جمادی الآخر"));
    EXPECT_EQ(GetMonthName(12, 2), QString::fromUtf16(u"ذوالحجه"));
    // Kind 0 is Gregorian, 1 Persian and 2 Hijri. Any month outside 1 to 12 or unknown kind gives
    // an empty string.
    for (auto [month, kind] : {std::pair{13, 1}, {1, 3}, {0, 0}, {1, -1}, {-5, 2}})
        EXPECT_TRUE(GetMonthName(month, kind).isEmpty()) << month << " " << kind;
    for (int kind = 0; kind < 3; ++kind) {
        QSet<QString> names;
        for (int m = 1; m <= 12; ++m) names.insert(GetMonthName(m, kind));
        EXPECT_EQ(names.size(), 12);
    }
}

TEST(DateTexts, TimeZoneBiasIsTheStandardOffsetNegated) {
    struct Case {
        const char* zone;
        QDateTime at;
        int bias;
    };
    // Only the standard offset counts. New York is 300 in both summer and winter, and Tehran is
    // -210 even in 2020, when it kept daylight time.
    const Case cases[] = {
        {"UTC", QDateTime(QDate(2024, 7, 1), QTime(12, 0), Qt::UTC), 0},
        {"Asia/Tehran", QDateTime(QDate(2024, 7, 1), QTime(12, 0), Qt::UTC), -210},
        {"Asia/Tehran", QDateTime(QDate(2020, 7, 1), QTime(12, 0), Qt::UTC), -210},  // daylight time then
        {"America/New_York", QDateTime(QDate(2024, 7, 1), QTime(12, 0), Qt::UTC), 300},
        {"America/New_York", QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC), 300},
        {"Asia/Kolkata", QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC), -330},
        {"Pacific/Kiritimati", QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC), -840},
    };
    for (const Case& c : cases) {
        const QTimeZone zone(c.zone);
        ASSERT_TRUE(zone.isValid()) << c.zone << " (tzdata missing?)";
        EXPECT_EQ(timeZoneBias(zone, c.at), c.bias) << c.zone;
    }
    EXPECT_EQ(GetTimeZone(), timeZoneBias(QTimeZone::systemTimeZone(), QDateTime::currentDateTime()));
}

TEST(DateTexts, UnixToDateTime) {
    // Unix 0 is day 25569 and each 86400 s adds a day. 1458432000 s is 16880 days, so 25569 +
    // 16880 = 42449.
    EXPECT_DOUBLE_EQ(UnixToDateTime(0), 25569.0);
    EXPECT_DOUBLE_EQ(UnixToDateTime(86400), 25570.0);
    EXPECT_DOUBLE_EQ(UnixToDateTime(-43200), 25568.5);
    EXPECT_DOUBLE_EQ(UnixToDateTime(1458432000), 42449.0);  // 2016-03-20
    // The round trip includes negative seconds and a value past 2^31.
    for (qint64 s : {qint64(0), qint64(1), qint64(1458439199), qint64(-86399), qint64(4102444800)})
        EXPECT_EQ(DateTimeToUnixSeconds(UnixToDateTime(s)), s);
}

TEST(CalendarMath, GregorianMatchesQDate) {
    // Samples every 13th day across years 1 to 9999 against QDate, both directions.
    for (qint64 jdn = QDate(1, 1, 1).toJulianDay(); jdn <= QDate(9999, 12, 31).toJulianDay(); jdn += 13) {
        const QDate q = QDate::fromJulianDay(jdn);
        const CalendarDate c = cal::fromDayNumber(CalendarKind::Gregorian, jdn);
        ASSERT_TRUE(c.year == q.year() && c.month == q.month() && c.day == q.day()) << jdn;
        ASSERT_EQ(cal::toDayNumber(CalendarKind::Gregorian, c), jdn);
    }
    for (int y : {1600, 1700, 1800, 1900, 2000, 2004, 2100, 2400})
        EXPECT_EQ(cal::isLeapYear(CalendarKind::Gregorian, y), QDate::isLeapYear(y)) << y;
}

TEST(CalendarMath, HijriMatchesTheIslamicCivilCalendar) {
    const QCalendar islamic(QCalendar::System::IslamicCivil);
    ASSERT_TRUE(islamic.isValid());
    EXPECT_EQ(cal::hijriEpoch(), QDate(622, 7, 19).toJulianDay());
    EXPECT_EQ(cal::persianEpoch(), QDate(622, 3, 21).toJulianDay());
    const qint64 from = islamic.dateFromParts(1, 1, 1).toJulianDay();
    const qint64 to = islamic.dateFromParts(1600, 12, 29).toJulianDay();
    ASSERT_EQ(from, cal::hijriEpoch());
    // Checks every day of Hijri years 1 to 1600 against QCalendar, both directions.
    for (qint64 jdn = from; jdn <= to; ++jdn) {
        const QCalendar::YearMonthDay q = islamic.partsFromDate(QDate::fromJulianDay(jdn));
        const CalendarDate c = cal::fromDayNumber(CalendarKind::Hijri, jdn);
        ASSERT_TRUE(c.year == q.year && c.month == q.month && c.day == q.day) << jdn;
        ASSERT_EQ(cal::toDayNumber(CalendarKind::Hijri, c), jdn);
    }
    for (int y = 1; y <= 60; ++y) EXPECT_EQ(cal::isLeapYear(CalendarKind::Hijri, y), islamic.isLeapYear(y)) << y;
}

TEST(CalendarMath, PersianCyclesAreTwelveThousandFiftyThreeDays) {
    // Far from the walked range: each 33-year cycle has the same length and 8 leap years.
    for (int start : {1, 34, 1354, 1387, 2971, 9901}) {
        const qint64 a = cal::toDayNumber(CalendarKind::Persian, start, 1, 1);
        // 33 × 365 + 8 leap days = 12053.
        EXPECT_EQ(cal::toDayNumber(CalendarKind::Persian, start + 33, 1, 1) - a, 12053) << start;
        int leaps = 0;
        for (int y = start; y < start + 33; ++y) leaps += cal::isLeapYear(CalendarKind::Persian, y) ? 1 : 0;
        EXPECT_EQ(leaps, 8);
        // The day before a cycle's first Nowruz belongs to the year before.
        EXPECT_EQ(cal::fromDayNumber(CalendarKind::Persian, a - 1).year, start - 1);
    }
}

TEST(CalendarMath, WeekdaysCountFromSaturday) {
    for (qint64 jdn = QDate(2016, 3, 1).toJulianDay(); jdn < QDate(2016, 4, 1).toJulianDay(); ++jdn) {
        const int qtDay = QDate::fromJulianDay(jdn).dayOfWeek();  // 1 Monday .. 7 Sunday
        // Saturday (Qt 6) maps to 0, Sunday (Qt 7) to 1 and Friday (Qt 5) to 6.
        EXPECT_EQ(cal::weekdayFromSaturday(jdn), (qtDay + 1) % 7) << jdn;
    }
}
