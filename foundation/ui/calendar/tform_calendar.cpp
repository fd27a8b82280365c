/*
 * Builds the date picker window and keeps its widgets in step with the CalendarState it inherits.
 * Under the title strip the constructor lays out the calendar buttons, the month browser, the
 * month grid, the today line and the confirm button, and wires each to a state call:
 * selectCalendar, browseMonth or selectDay. The state answers through calendarUpdated, which
 * rewrites the labels and repaints the grid, while the grid reads the same object by reference.
 * Each picker stays in a process-wide list while it lives.
 */
#include "foundation/ui/calendar/tform_calendar.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/calendar/datetexts.h"
#include "foundation/core/sharedstate.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/calendar/calendarmonthgrid.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/panels.h"

namespace vsc::ui {
namespace {

// Every open picker, oldest first; the newest one is the instance callers reach.
QList<TForm_Calendar*>& openPickers() {
    // The constructor appends and the destructor removes, so a destroyed picker is never returned.
    static QList<TForm_Calendar*> all;
    return all;
}

QString u(const char16_t* s) { return QString::fromUtf16(s); }

QString weekdayName(qint64 dayNumber) {
    static const char16_t* const names[7] = {u"شنبه", u"یکشنبه", u"دوشنبه", u"سه‌شنبه", u"چهارشنبه", u"پنجشنبه", u"جمعه"};
    return u(names[cal::weekdayFromSaturday(dayNumber)]);
}

QString dateText(CalendarKind kind, qint64 dayNumber) {
    const CalendarDate d = cal::fromDayNumber(kind, dayNumber);
    // Month and day are zero-padded to two digits and the year is left as it is: month 7 and day 5
    // give "07" and "05".
    return QStringLiteral("%1/%2/%3").arg(d.year).arg(d.month, 2, 10, QLatin1Char('0')).arg(d.day, 2, 10, QLatin1Char('0'));
}

constexpr int kTitleHeight = 24;
constexpr int kUnderTitle = 6;  // from the title to the calendar buttons

}  // namespace

TForm_Calendar::TForm_Calendar(QWidget* parent, qint64 today)
    : SecondaryWindow(QSize(kWidth, kHeight), parent), CalendarState(today) {
    setObjectName(QStringLiteral("Form_Calendar"));
    setLayoutDirection(Qt::RightToLeft);
    ToolPanel* strip = panel();

    auto* root = new QVBoxLayout(strip);
    // A top margin of 1 + 24 + 6 = 31 clears the title label (y 1, height 24) with a 6-pixel gap.
    // skin() recomputes it once scaling has moved the label.
    root->setContentsMargins(0, 1 + kTitleHeight + kUnderTitle, 0, 0);
    root->setSpacing(4);

    // The title in the panel's caption strip (Tag 100: it keeps its own font); the
    // close button sits at the right end of the strip.
    LabelTitle = makeTitleLabel(strip, u(u"تعیین تاریخ"), 10);
    // Inset by kCloseButtonFromRight on both sides, the title stays centred and clear of the close
    // button.
    LabelTitle->setGeometry(kCloseButtonFromRight, 1, kWidth - 2 * kCloseButtonFromRight, kTitleHeight);
    setTitleLabel(LabelTitle);

    // The three calendars, one down at a time.
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    m_calendarButtons = new QButtonGroup(this);
    m_calendarButtons->setExclusive(true);
    // The button ids are what selectCalendar receives and what calendarUpdated matches against
    // CT(): 2, 1 and 0, in the order added. Added first, this button sits rightmost in the
    // right-to-left row.
    buttons->addWidget(makeCalendarButton(QStringLiteral("CalRdoQ"), u(u"قمری"), 2));
    buttons->addWidget(makeCalendarButton(QStringLiteral("CalRdoS"), u(u"شمسی"), 1));
    buttons->addWidget(makeCalendarButton(QStringLiteral("CalRdoM"), u(u"میلادی"), 0));
    connect(m_calendarButtons, &QButtonGroup::idClicked, this, [this](int tag) { selectCalendar(tag); });
    root->addLayout(buttons);

    // Month browser: previous month, month name and year, next month.
    auto* browser = new QHBoxLayout;
    browser->setContentsMargins(8, 0, 8, 0);
    auto* previous = new QToolButton(this);
    previous->setObjectName(QStringLiteral("BtnPrevMonth"));
    previous->setArrowType(Qt::RightArrow);  // the window runs right to left
    previous->setToolTip(u(u"ماه قبل"));
    previous->setFocusPolicy(Qt::NoFocus);
    auto* next = new QToolButton(this);
    next->setObjectName(QStringLiteral("BtnNextMonth"));
    next->setArrowType(Qt::LeftArrow);
    next->setToolTip(u(u"ماه بعد"));
    next->setFocusPolicy(Qt::NoFocus);
    m_month = new QLabel(this);
    m_month->setObjectName(QStringLiteral("STMonth"));
    // Month and year meet in the middle of the row (the row runs right to left).
    m_month->setAlignment(Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter);
    QFont monthFont = m_month->font();
    monthFont.setBold(true);
    m_month->setFont(monthFont);
    m_year = new QLabel(this);
    m_year->setObjectName(QStringLiteral("LabelYear"));
    // AlignAbsolute keeps Left and Right literal in the right-to-left row. The month, on the
    // right, hugs its left edge, and the year, on the left, hugs its right edge; both stretch
    // equally with 6 pixels between them.
    m_year->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
    connect(previous, &QToolButton::clicked, this, [this] { browseMonth(-1); });
    connect(next, &QToolButton::clicked, this, [this] { browseMonth(1); });
    browser->addWidget(previous);
    browser->addWidget(m_month, 1);
    browser->addSpacing(6);
    browser->addWidget(m_year, 1);
    browser->addWidget(next);
    root->addLayout(browser);

    m_grid = new CalendarMonthGrid(*this, this);
    connect(m_grid, &CalendarMonthGrid::dayClicked, this, [this](qint64 day) { selectDay(day); });
    connect(m_grid, &CalendarMonthGrid::dayActivated, this, [this](qint64 day) {
        selectDay(day);
        confirm();
    });
    // Arrow steps add to the current day number, so a step of 7 is a week.
    connect(m_grid, &CalendarMonthGrid::stepRequested, this, [this](int days) { selectDay(dayNumber() + days); });
    connect(m_grid, &CalendarMonthGrid::monthStepRequested, this, [this](int months) { browseMonth(months); });
    auto* gridRow = new QHBoxLayout;
    gridRow->setContentsMargins(8, 0, 8, 0);
    gridRow->addWidget(m_grid);
    root->addLayout(gridRow, 1);

    m_today = new QLabel(this);
    m_today->setObjectName(QStringLiteral("LabelToday"));
    m_today->setAlignment(Qt::AlignCenter);
    root->addWidget(m_today);

    // The "---" caption shows only until calendarUpdated() at the end of the constructor replaces
    // it.
    m_confirm = new QPushButton(QStringLiteral("---"), this);
    m_confirm->setObjectName(QStringLiteral("PanelDt"));
    m_confirm->setToolTip(u(u"تایید"));
    m_confirm->setFocusPolicy(Qt::NoFocus);
    m_confirm->setAutoDefault(false);
    m_confirm->setMinimumHeight(34);
    connect(m_confirm, &QPushButton::clicked, this, &TForm_Calendar::confirm);
    root->addWidget(m_confirm);

    // Children created after the close button would stack over it; raising it keeps it clickable.
    closeButton()->raise();
    m_grid->setFocus();
    openPickers().append(this);
    // Fills every label and checks the calendar button from the initial state.
    calendarUpdated();
}

TForm_Calendar::~TForm_Calendar() { openPickers().removeOne(this); }

TForm_Calendar* TForm_Calendar::instance() { return openPickers().isEmpty() ? nullptr : openPickers().constLast(); }

QToolButton* TForm_Calendar::makeCalendarButton(const QString& name, const QString& caption, int tag) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_calendarButtons->addButton(b, tag);
    return b;
}

void TForm_Calendar::calendarUpdated() {
    // A CT() with no matching button leaves the group's check as it was.
    if (QAbstractButton* b = m_calendarButtons->button(CT())) b->setChecked(true);
    m_month->setText(monthLabel());
    m_year->setText(QString::number(shownDate().year));
    m_confirm->setText(confirmCaption());
    m_today->setText(u(u"امروز:") + ' ' + weekdayName(today()) + ' ' + dateText(shownCalendar(), today()));
    // Only the Gregorian grid runs left to right. This direction mirrors the grid's columns and
    // its arrow keys.
    m_grid->setLayoutDirection(shownCalendar() == CalendarKind::Gregorian ? Qt::LeftToRight : Qt::RightToLeft);
    m_grid->update();
}

void TForm_Calendar::confirm() { done(kAnswerYes); }

void TForm_Calendar::reject() { done(kAnswerCancel); }

void TForm_Calendar::showEvent(QShowEvent* event) {
    SecondaryWindow::showEvent(event);  // scaled, skinned and placed over the main window
    // Focus returns to the grid at each show so that arrow and page keys reach it.
    m_grid->setFocus();
}

void TForm_Calendar::skin() {
    SecondaryWindow::skin();
    // The content starts under the title strip, scaled or not.
    if (QLayout* l = panel()->layout()) {
        const QMargins m = l->contentsMargins();
        // Unscaled, the label's bottom is 24, which gives 24 + 1 + 6 = 31 as in the constructor.
        // Scaled, the gap follows the label.
        l->setContentsMargins(m.left(), LabelTitle->geometry().bottom() + 1 + kUnderTitle, m.right(), m.bottom());
    }
}

void TForm_Calendar::keyPressEvent(QKeyEvent* event) {
    // Only a plain Space confirms. The grid passes Space up to reach this handler.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) return confirm();
    SecondaryWindow::keyPressEvent(event);  // Esc closes
}

}  // namespace vsc::ui
