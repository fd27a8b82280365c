#include "foundation/ui/calendar/tform_calendar.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/calendar/datetexts.h"
#include "foundation/core/sharedstate.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/ui/calendar/calendarmonthgrid.h"

namespace vsc::ui {
namespace {

// Every open picker, oldest first; the newest one is the instance callers reach.
QList<TForm_Calendar*>& openPickers() {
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
    return QStringLiteral("%1/%2/%3").arg(d.year).arg(d.month, 2, 10, QLatin1Char('0')).arg(d.day, 2, 10, QLatin1Char('0'));
}

constexpr int kTitleHeight = 30;
constexpr int kCloseFromRight = 27;

}  // namespace

TForm_Calendar::TForm_Calendar(QWidget* parent, qint64 today)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), CalendarState(today) {
    setObjectName(QStringLiteral("Form_Calendar"));
    setFixedSize(kWidth, kHeight);
    setLayoutDirection(Qt::RightToLeft);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(4);

    // Title strip: the caption and the close button; dragging it moves the window.
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("TitleStrip"));
    strip->setFixedHeight(kTitleHeight);
    strip->setAutoFillBackground(true);
    strip->setBackgroundRole(QPalette::Highlight);
    m_title = new QLabel(u(u"تعیین تاریخ"), strip);
    m_title->setObjectName(QStringLiteral("LabelTitle"));
    m_title->setForegroundRole(QPalette::HighlightedText);
    m_title->setGeometry(8, 0, kWidth - kCloseFromRight - 12, kTitleHeight);
    m_title->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    m_close = new QToolButton(strip);
    m_close->setObjectName(QStringLiteral("BtnClose"));
    m_close->setText(QStringLiteral("✕"));
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setGeometry(kWidth - kCloseFromRight, 3, 24, 24);
    connect(m_close, &QToolButton::clicked, this, &TForm_Calendar::reject);
    root->addWidget(strip);

    // The three calendars, one down at a time.
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    m_calendarButtons = new QButtonGroup(this);
    m_calendarButtons->setExclusive(true);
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

    m_confirm = new QPushButton(QStringLiteral("---"), this);
    m_confirm->setObjectName(QStringLiteral("PanelDt"));
    m_confirm->setToolTip(u(u"تایید"));
    m_confirm->setFocusPolicy(Qt::NoFocus);
    m_confirm->setAutoDefault(false);
    m_confirm->setMinimumHeight(34);
    connect(m_confirm, &QPushButton::clicked, this, &TForm_Calendar::confirm);
    root->addWidget(m_confirm);

    m_grid->setFocus();
    openPickers().append(this);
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
    if (QAbstractButton* b = m_calendarButtons->button(CT())) b->setChecked(true);
    m_month->setText(monthLabel());
    m_year->setText(QString::number(shownDate().year));
    m_confirm->setText(confirmCaption());
    m_today->setText(u(u"امروز:") + ' ' + weekdayName(today()) + ' ' + dateText(shownCalendar(), today()));
    m_grid->setLayoutDirection(shownCalendar() == CalendarKind::Gregorian ? Qt::LeftToRight : Qt::RightToLeft);
    m_grid->update();
}

void TForm_Calendar::confirm() { done(kAnswerYes); }

void TForm_Calendar::reject() { done(kAnswerCancel); }

void TForm_Calendar::showEvent(QShowEvent* event) {
    // Over the main window: centred across it (less the right margin), at the top margin.
    if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
        const QRect main = owner->frameGeometry();
        move(main.left() + (main.width() - width() - mainState().RgtMrgn) / 2, main.top() + mainState().TopMrgn);
    }
    m_grid->setFocus();
    QDialog::showEvent(event);
}

void TForm_Calendar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) return confirm();
    QDialog::keyPressEvent(event);  // Esc closes
}

void TForm_Calendar::mousePressEvent(QMouseEvent* event) {
    // Presses that reach the window itself come from its background or the title.
    m_dragging = event->button() == Qt::LeftButton;
    if (!m_dragging) return QDialog::mousePressEvent(event);
    CX = static_cast<int>(event->position().x());
    CY = static_cast<int>(event->position().y());
}

void TForm_Calendar::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) return QDialog::mouseMoveEvent(event);
    move(event->globalPosition().toPoint() - QPoint(CX, CY));
}

}  // namespace vsc::ui
