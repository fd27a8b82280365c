// The date picker window on the offscreen platform: its calendars, month grid,
// Friday marks and results.

#include <QAbstractButton>
#include <QCalendar>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "foundation/calendar/datetexts.h"
#include "foundation/core/sharedstate.h"
#include "foundation/ui/calendar/calendarmonthgrid.h"
#include "foundation/ui/calendar/tform_calendar.h"
#include "foundation/ui/component.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/panels.h"
#include "foundation/ui/uifont.h"
#include "tests/support/testsupport.h"

using namespace vsc;
using vsc::ui::CalendarMonthGrid;
using vsc::ui::TForm_Calendar;

namespace {

// Builds the string from a UTF-16 literal, so Persian texts compare exactly whatever the source
// encoding.
QString u(const char16_t* s) { return QString::fromUtf16(s); }

const qint64 kToday = QDate(2016, 3, 20).toJulianDay();  // 1 Farvardin 1395, a Sunday

// A picker showing 1 Farvardin 1395 in the Persian calendar, as the main window sets it up.
struct PersianPicker {
    TForm_Calendar form{nullptr, kToday};
    // SetBaseDate converts the Y/M/D fields already written, so they are set first. Argument 1
    // selects the Persian calendar (CT 1).
    PersianPicker() {
        form.Y = 2016;
        form.M = 3;
        form.D = 20;
        form.SetBaseDate(1);
    }
    template <typename T>
    T* child(const char* name) {
        // A missing child records a failure that names it but does not stop the test, and null is
        // still returned.
        T* w = form.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString text(const char* name) {
        // Some named widgets, such as PanelDt, are buttons and others are labels, so buttons are
        // tried first.
        if (auto* b = form.findChild<QAbstractButton*>(name)) return b->text();
        return child<QLabel>(name)->text();
    }
    // Index of the grid cell of a day number.
    int cellOf(qint64 day) {
        // The index into the model's cell list is the same index the grid widget's cellRect and
        // cellAt use. Returns -1 when the day is not on the shown grid.
        const QList<MonthGridCell> cells = form.monthGrid();
        for (int i = 0; i < cells.size(); ++i)
            if (cells[i].dayNumber == day) return i;
        return -1;
    }
    // The result of save is not checked, so a failed write does not fail the test.
    void saveScreenshot(const QString& name) { form.grab().save(vsc::test::artifactsDir() + "/" + name); }
};

}  // namespace

TEST(CalendarPicker, IsASmallBorderlessWindowWithTheThreeCalendars) {
    // Built without a base date, PanelDt shows the same "---" caption CalendarState gives before
    // any date is set.
    TForm_Calendar form(nullptr, kToday);
    EXPECT_EQ(form.size(), QSize(270, 390));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.findChild<QPushButton*>("PanelDt")->text(), "---");
    EXPECT_EQ(form.findChild<QPushButton*>("PanelDt")->toolTip(), u(u"تایید"));
    EXPECT_EQ(form.findChild<QLabel*>("LabelTitle")->text(), u(u"تعیین تاریخ"));
    EXPECT_EQ(form.findChild<QAbstractButton*>("CalRdoQ")->text(), u(u"قمری"));
    EXPECT_EQ(form.findChild<QAbstractButton*>("CalRdoS")->text(), u(u"شمسی"));
    EXPECT_EQ(form.findChild<QAbstractButton*>("CalRdoM")->text(), u(u"میلادی"));
    EXPECT_EQ(form.findChild<QAbstractButton*>("BtnPrevMonth")->toolTip(), u(u"ماه قبل"));
    EXPECT_EQ(form.findChild<QAbstractButton*>("BtnNextMonth")->toolTip(), u(u"ماه بعد"));
    EXPECT_NE(form.findChild<CalendarMonthGrid*>("XCalPlannerCalendar"), nullptr);
}

TEST(CalendarPicker, ShowsTheStateAndSwitchesCalendarsFromItsButtons) {
    PersianPicker p;
    p.form.show();
    EXPECT_EQ(p.text("PanelDt"), u(u"»»» 1395/01/01 «««"));
    EXPECT_EQ(p.text("STMonth"), u(u"فروردین"));
    EXPECT_EQ(p.text("LabelYear"), "1395");
    EXPECT_TRUE(p.child<QAbstractButton>("CalRdoS")->isChecked());
    EXPECT_EQ(p.form.grid()->layoutDirection(), Qt::RightToLeft);
    p.saveScreenshot("calendar-picker-persian.png");

    // CT 0 is Gregorian, 1 Persian and 2 Hijri. Only the Gregorian grid runs left to right.
    QTest::mouseClick(p.child<QAbstractButton>("CalRdoM"), Qt::LeftButton);
    EXPECT_EQ(p.form.CT(), 0);
    EXPECT_EQ(p.text("STMonth"), "March");
    EXPECT_EQ(p.text("PanelDt"), u(u"»»» 2016/03/20 «««"));
    EXPECT_TRUE(p.child<QAbstractButton>("CalRdoM")->isChecked());
    EXPECT_FALSE(p.child<QAbstractButton>("CalRdoS")->isChecked());
    EXPECT_EQ(p.form.grid()->layoutDirection(), Qt::LeftToRight);
    p.saveScreenshot("calendar-picker-gregorian.png");

    QTest::mouseClick(p.child<QAbstractButton>("CalRdoQ"), Qt::LeftButton);
    EXPECT_EQ(p.form.CT(), 2);
    EXPECT_EQ(p.form.grid()->layoutDirection(), Qt::RightToLeft);
    p.saveScreenshot("calendar-picker-hijri.png");

    // Browsing moves by months of the calendar shown.
    const QCalendar islamic(QCalendar::System::IslamicCivil);
    // The expected Hijri month is computed independently with QCalendar. Here h.month is 6, so
    // month + 1 stays inside the year.
    const QCalendar::YearMonthDay h = islamic.partsFromDate(QDate(2016, 3, 20));
    QTest::mouseClick(p.child<QAbstractButton>("BtnNextMonth"), Qt::LeftButton);
    EXPECT_EQ(p.form.dayNumber(), islamic.dateFromParts(h.year, h.month + 1, h.day).toJulianDay());
    EXPECT_EQ(p.text("STMonth"), GetMonthName(h.month + 1, 2));
    // After switching back, browsing moves by Persian months from the day the Hijri browse
    // reached.
    QTest::mouseClick(p.child<QAbstractButton>("CalRdoS"), Qt::LeftButton);
    QTest::mouseClick(p.child<QAbstractButton>("BtnNextMonth"), Qt::LeftButton);
    EXPECT_EQ(p.text("STMonth"), u(u"اردیبهشت"));
}

TEST(CalendarPicker, MonthGridOfFarvardin1395RunsRightToLeftFromSaturday) {
    PersianPicker p;
    p.form.show();
    CalendarMonthGrid* grid = p.form.grid();
    // Saturday is the right-most column, Friday the left-most.
    const int first = p.cellOf(kToday);
    // Cell 0 is the Saturday 29 Esfand, so 1 Farvardin, a Sunday, lands in cell 1.
    ASSERT_EQ(first, 1);
    EXPECT_GT(grid->cellRect(0).left(), grid->cellRect(1).left());
    EXPECT_LT(grid->cellRect(6).left(), grid->cellRect(5).left());
    // Every cell's centre maps back to its own index, so cellRect and cellAt agree over the whole
    // grid.
    for (int i = 0; i < CalendarState::kGridWeeks * CalendarState::kGridColumns; ++i)
        ASSERT_EQ(grid->cellAt(grid->cellRect(i).center()), i);

    // A click on the cell of 15 Farvardin picks it.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(p.cellOf(kToday + 14)).center());
    EXPECT_EQ(p.form.CDay(), "1395/01/15");
    EXPECT_EQ(p.text("PanelDt"), u(u"»»» 1395/01/15 «««"));
    // Arrow keys: in the right-to-left grid the left arrow is the next day.
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_EQ(p.form.CDay(), "1395/01/16");
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(p.form.CDay(), "1395/01/23");
    QTest::keyClick(grid, Qt::Key_PageDown);
    EXPECT_EQ(p.form.CDay(), "1395/02/23");
}

TEST(CalendarPicker, FridaysAreMarkedInThePersianAndHijriCalendarsOnly) {
    PersianPicker p;
    p.form.show();
    CalendarMonthGrid* grid = p.form.grid();
    // Grabs the grid afresh on each call, so later SetBaseDate changes show up. It samples one
    // pixel just inside the cell's top-left area.
    auto background = [&](int cell) {
        const QImage image = grid->grab().toImage();
        const QRect r = grid->cellRect(cell);
        return image.pixelColor(r.left() + 3 + r.width() / 4, r.top() + 3);
    };
    // Row 2 (days 7 to 13 Farvardin): column 6 is Friday 13 Farvardin, column 5 Thursday.
    const int friday = 2 * 7 + 6;
    const int thursday = 2 * 7 + 5;
    // The index is row × 7 + column. The assert makes sure the colour check is made on a real
    // Friday.
    ASSERT_EQ(QDate::fromJulianDay(p.form.monthGrid()[friday].dayNumber).dayOfWeek(), 5);
    EXPECT_EQ(background(friday), CalendarMonthGrid::markedBackground());
    EXPECT_NE(background(thursday), CalendarMonthGrid::markedBackground());

    p.form.SetBaseDate(2);
    // 1 April 2016 is a Friday. The Hijri calendar marks it and the Gregorian one does not.
    EXPECT_EQ(background(p.cellOf(QDate(2016, 4, 1).toJulianDay())), CalendarMonthGrid::markedBackground());

    p.form.SetBaseDate(0);
    EXPECT_NE(background(p.cellOf(QDate(2016, 4, 1).toJulianDay())), CalendarMonthGrid::markedBackground());
}

TEST(CalendarPicker, ConfirmingGivesSixAndClosingGivesTwo) {
    {
        PersianPicker p;  // Space
        p.form.show();
        // Space confirms with 6 and also hides the form.
        QTest::keyClick(&p.form, Qt::Key_Space);
        EXPECT_EQ(p.form.result(), 6);
        EXPECT_TRUE(p.form.isHidden());
    }
    {
        PersianPicker p;  // Space while the grid has the focus
        p.form.show();
        // Space still confirms when the grid has the focus.
        QTest::keyClick(p.form.grid(), Qt::Key_Space);
        EXPECT_EQ(p.form.result(), 6);
    }
    {
        PersianPicker p;  // the confirm button
        p.form.show();
        QTest::mouseClick(p.child<QPushButton>("PanelDt"), Qt::LeftButton);
        EXPECT_EQ(p.form.result(), 6);
    }
    {
        PersianPicker p;  // a double click on a day picks it and confirms
        p.form.show();
        CalendarMonthGrid* grid = p.form.grid();
        const QPoint at = grid->cellRect(p.cellOf(kToday + 9)).center();
        // kToday + 9 is day 10. The double click selects it and confirms in one step.
        QTest::mouseDClick(grid, Qt::LeftButton, {}, at);
        EXPECT_EQ(p.form.result(), 6);
        EXPECT_EQ(p.form.CDay(), "1395/01/10");
    }
    {
        PersianPicker p;  // Esc
        p.form.show();
        // Escape gives 2 and hides the form.
        QTest::keyClick(p.form.grid(), Qt::Key_Escape);
        EXPECT_EQ(p.form.result(), 2);
        EXPECT_TRUE(p.form.isHidden());
    }
    {
        PersianPicker p;  // the close button
        p.form.show();
        QTest::mouseClick(p.child<QAbstractButton>("BtnClose"), Qt::LeftButton);
        EXPECT_EQ(p.form.result(), 2);
    }
    {
        PersianPicker p;  // shown modally, as the report window does
        p.form.SetCal("1399/12/30");
        // exec blocks in its own event loop, so the key press is queued with a zero timer and runs
        // inside that loop. Without it, exec would never return.
        QTimer::singleShot(0, &p.form, [&] { QTest::keyClick(p.form.grid(), Qt::Key_Space); });
        EXPECT_EQ(p.form.exec(), 6);
        EXPECT_EQ(p.form.CDay(), "1399/12/30");
    }
}

TEST(CalendarPicker, IsSkinnedWhenShownWithItsTitleInTheFocusedCaptionColourAndAWeekColumn) {
    // The font and theme globals are set before the form is shown, because skinning happens on
    // show. The reset at both ends keeps them from leaking into other tests.
    resetSharedState();
    uiGlobals().UiFontName = QStringLiteral("DejaVu Sans");
    uiGlobals().UiFontSize = 11;
    uiGlobals().UiTheme = 8;
    PersianPicker p;
    p.form.show();
    EXPECT_EQ(p.form.font().family(), "DejaVu Sans");
    EXPECT_EQ(p.form.font().pointSize(), 11);
    EXPECT_EQ(p.form.grid()->font().family(), "DejaVu Sans");
    // The title keeps its own font (Tag 100) and takes the focused-caption colour.
    vsc::ui::Label* title = p.form.LabelTitle;
    ASSERT_EQ(p.form.findChild<QLabel*>("LabelTitle"), title);
    EXPECT_EQ(vsc::ui::tagOf(title), 100);
    EXPECT_EQ(title->font().family(), QString::fromLatin1(vsc::ui::kUiFontFamily));
    EXPECT_EQ(title->palette().color(QPalette::WindowText), p.form.panel()->focusCaptionFontColor());
    EXPECT_EQ(p.child<QAbstractButton>("BtnClose")->x(), p.form.width() - 27);
    // The week column stands before Saturday: at the right of the right-to-left grid.
    CalendarMonthGrid* grid = p.form.grid();
    EXPECT_EQ(CalendarMonthGrid::weekColumnTitle(), u(u"هفته"));
    // In the right-to-left grid, the week header lies to the right of the first day header.
    EXPECT_GT(grid->weekHeaderRect().left(), grid->headerRect(0).left());
    EXPECT_EQ(grid->weekRect(0).top(), grid->cellRect(0).top());
    // Points in the week column map to -1, not to a day.
    EXPECT_EQ(grid->cellAt(grid->weekRect(2).center()), -1);  // not a day
    p.saveScreenshot("calendar-picker-skinned.png");
    resetSharedState();
}

TEST(CalendarPicker, OpensOverTheMainWindowAndIsDraggedByItsTitle) {
    resetSharedState();
    mainState().RgtMrgn = 40;
    mainState().TopMrgn = 60;
    QWidget owner;
    owner.setGeometry(100, 50, 800, 600);
    owner.show();
    vsc::ui::setMainWindow(&owner);
    TForm_Calendar form(&owner, kToday);
    form.show();
    const QRect main = owner.frameGeometry();
    // The form is centred in the owner's frame width less RgtMrgn, and placed TopMrgn below the
    // frame's top. A frame at x 100, 800 wide, gives 100 + (800 − 270 − 40) / 2 = 345.
    EXPECT_EQ(form.pos(), QPoint(main.left() + (main.width() - form.width() - 40) / 2, main.top() + 60));

    QWidget* title = form.findChild<QLabel*>("LabelTitle");
    const QPoint start = form.pos();
    QTest::mousePress(title, Qt::LeftButton, {}, QPoint(20, 10));
    // The move is built by hand with the left button held, so the title sees a drag. Going from
    // (20,10) to (50,30) is an offset of (30,20), which the form must move by.
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 30), title->mapToGlobal(QPointF(50, 30)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(title, &move);
    QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_EQ(form.pos(), start + QPoint(30, 20));
    // Clears the main window and shared state so later tests start without them.
    vsc::ui::setMainWindow(nullptr);
    resetSharedState();
}

TEST(CalendarPicker, TheNewestPickerIsTheInstanceCallersReach) {
    // The pickers are heap-allocated so the deletion order is controlled. Deleting the newest
    // falls back to the one before it, and to null when none remain.
    auto* first = new TForm_Calendar(nullptr, kToday);
    EXPECT_EQ(TForm_Calendar::instance(), first);
    auto* second = new TForm_Calendar(nullptr, kToday);
    EXPECT_EQ(TForm_Calendar::instance(), second);
    delete second;
    EXPECT_EQ(TForm_Calendar::instance(), first);
    delete first;
    EXPECT_EQ(TForm_Calendar::instance(), nullptr);
}
