// The date picker on a screen of 120 pixels per inch: it is scaled from its 96-dpi
// design when it is first shown, title strip included.

#include <QLabel>

#include <gtest/gtest.h>

#include "foundation/core/sharedstate.h"
#include "foundation/ui/calendar/calendarmonthgrid.h"
#include "foundation/ui/calendar/tform_calendar.h"
#include "foundation/ui/labels.h"
#include "tests/console/offscreenscreen.h"

using namespace vsc;
using vsc::ui::TForm_Calendar;

namespace {
// Qt's own high-dpi scaling off, so that the screen shows the window its 120 dpi.
const bool kNoQtScaling = qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
const vsc::test::OffscreenScreen kScreen(1600, 1000, 120);
}  // namespace

TEST(CalendarPickerScaled, IsScaledFromItsDesignResolutionWhenFirstShown) {
    resetSharedState();
    ASSERT_DOUBLE_EQ(vsc::ui::SecondaryWindow::screenScale(), 1.25);
    TForm_Calendar form(nullptr, QDate(2016, 3, 20).toJulianDay());
    form.show();
    EXPECT_EQ(form.size(), QSize(338, 488));  // 270 x 390 at 96 dpi
    EXPECT_EQ(form.LabelTitle->height(), 30);
    const int gridTop = form.grid()->mapTo(&form, QPoint(0, 0)).y();
    EXPECT_GT(gridTop, form.LabelTitle->geometry().bottom());
    form.hide();
    form.show();  // once only
    EXPECT_EQ(form.size(), QSize(338, 488));
}
