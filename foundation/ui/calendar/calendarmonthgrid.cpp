/*
 * Lays out and paints the date picker's month grid and turns mouse and key input into signals.
 * columnSpan splits the width into units between the week column and the day columns, mirrored
 * when right to left. rowSpan splits the height below the header into week rows, and cellRect,
 * weekRect, headerRect and cellAt all build on these two. Each paint reads the week numbers and
 * cells afresh from the shared CalendarState. The signals carry day numbers or steps and leave
 * changing the state to the owner.
 */
#include "foundation/ui/calendar/calendarmonthgrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "foundation/ui/textfit.h"

namespace vsc::ui {
namespace {

constexpr int kColumns = CalendarState::kGridColumns;
constexpr int kWeeks = CalendarState::kGridWeeks;
// Widths in quarters of a day's column: the week column first, a little wider for
// its title.
constexpr int kWeekUnits = 5;
constexpr int kDayUnits = 4;
// With seven day columns this is 5 + 28 = 33 units.
constexpr int kAllUnits = kWeekUnits + kColumns * kDayUnits;
// Column c starts after the week column and c - 1 day columns, and unitsBefore(8) = 33 is the
// right edge. At width 252 the week column spans 0..38 (252*5/33) and Saturday spans 38..68.
// Dividing running totals keeps the columns touching and ends the last one exactly at the width.
int unitsBefore(int column) { return column == 0 ? 0 : kWeekUnits + (column - 1) * kDayUnits; }

// Weekday headers from Saturday.
QString weekdayHeader(CalendarKind kind, int column) {
    static const char16_t* const persian[kColumns] = {u"ش", u"ی", u"د", u"س", u"چ", u"پ", u"ج"};
    static const char* const latin[kColumns] = {"Sa", "Su", "Mo", "Tu", "We", "Th", "Fr"};
    // The Gregorian calendar gets Latin abbreviations; every other calendar gets the Persian
    // letters.
    return kind == CalendarKind::Gregorian ? QString::fromLatin1(latin[column]) : QString::fromUtf16(persian[column]);
}

}  // namespace

CalendarMonthGrid::CalendarMonthGrid(const CalendarState& state, QWidget* parent) : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("XCalPlannerCalendar"));
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills its whole rectangle first, so no background needs clearing.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor CalendarMonthGrid::markedBackground() { return QColor(0xFD, 0xE3, 0xE3); }
QColor CalendarMonthGrid::selectedBackground() { return QColor(0x2B, 0x6C, 0xB0); }

QSize CalendarMonthGrid::sizeHint() const { return {252, 216}; }

QString CalendarMonthGrid::weekColumnTitle() { return QString::fromUtf16(u"هفته"); }

int CalendarMonthGrid::headerHeight() const {
    // As designed, or as high as the weekday letters need at a larger font (the first
    // week's row would cut them).
    QFont bold = font();
    bold.setBold(true);
    QString letters;
    for (int c = 0; c < kColumns; ++c) letters += weekdayHeader(m_state.shownCalendar(), c) + QLatin1Char(' ');
    // At the 216-pixel size hint the middle term is 216 / 7 - 4 = 26. The letters are measured
    // bold because the header is painted bold.
    return std::max({18, height() / (kWeeks + 1) - 4, lineHeightForLetters(bold, Qt::AlignVCenter, letters)});
}

QRect CalendarMonthGrid::columnSpan(int column, int top, int rowHeight) const {
    const int w = width();
    const int left = w * unitsBefore(column) / kAllUnits;
    const int right = w * unitsBefore(column + 1) / kAllUnits;
    QRect r(left, top, right - left, rowHeight);
    // Right to left mirrors the span, so column 0 (the week column) lands at the right edge with
    // Saturday next to it.
    if (isRightToLeft()) r.moveLeft(w - right);
    return r;
}

QRect CalendarMonthGrid::headerRect(int column) const { return columnSpan(column + 1, 0, headerHeight()); }

QRect CalendarMonthGrid::weekHeaderRect() const { return columnSpan(0, 0, headerHeight()); }

QRect CalendarMonthGrid::rowSpan(int row) const {
    const int top = headerHeight();
    const int rows = height() - top;
    // Uses the same running-total division as the columns: at height 216 with a 26-pixel header,
    // 190 rows split into heights of 31 or 32, and the last row ends at the bottom.
    const int y0 = top + rows * row / kWeeks;
    const int y1 = top + rows * (row + 1) / kWeeks;
    return QRect(0, y0, width(), y1 - y0);
}

QRect CalendarMonthGrid::weekRect(int row) const {
    if (row < 0 || row >= kWeeks) return {};
    const QRect r = rowSpan(row);
    return columnSpan(0, r.top(), r.height());
}

QRect CalendarMonthGrid::cellRect(int index) const {
    if (index < 0 || index >= kWeeks * kColumns) return {};
    const QRect r = rowSpan(index / kColumns);
    return columnSpan(index % kColumns + 1, r.top(), r.height());
}

int CalendarMonthGrid::cellAt(const QPoint& pos) const {
    for (int i = 0; i < kWeeks * kColumns; ++i)
        if (cellRect(i).contains(pos)) return i;
    return -1;
}

void CalendarMonthGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Base));
    const CalendarKind kind = m_state.shownCalendar();

    QFont headerFont = font();
    headerFont.setBold(true);
    p.setFont(headerFont);
    for (int c = 0; c < kColumns; ++c) {
        const QRect r = headerRect(c);
        p.fillRect(r, pal.color(QPalette::AlternateBase));
        // Only the last header, Friday, turns red, and only while the Friday mark is on.
        const bool marked = c == kColumns - 1 && m_state.fridayMarked();
        p.setPen(marked ? QColor(Qt::red) : pal.color(QPalette::Text));
        p.drawText(r, Qt::AlignCenter, weekdayHeader(kind, c));
    }

    // The week column: its title over the weeks' numbers, set apart from the days.
    const QRect weekHeader = weekHeaderRect();
    p.fillRect(weekHeader, pal.color(QPalette::AlternateBase));
    p.setPen(pal.color(QPalette::PlaceholderText));
    QFont weekFont = font();
    const auto fits = [&] { return QFontMetrics(weekFont).horizontalAdvance(weekColumnTitle()) <= weekHeader.width() - 2; };
    while (weekFont.pointSize() > 6 && !fits()) weekFont.setPointSize(weekFont.pointSize() - 1);
    p.setFont(weekFont);
    p.drawText(weekHeader, Qt::AlignCenter, weekColumnTitle());
    const QList<int> weeks = m_state.weekNumbers();
    for (int row = 0; row < weeks.size(); ++row) {
        const QRect r = weekRect(row);
        p.fillRect(r, pal.color(QPalette::AlternateBase));
        p.drawText(r, Qt::AlignCenter, QString::number(weeks[row]));
    }
    p.setFont(font());

    const QList<MonthGridCell> cells = m_state.monthGrid();
    for (int i = 0; i < cells.size(); ++i) {
        const MonthGridCell& cell = cells[i];
        const QRect r = cellRect(i);
        QColor text = cell.inMonth ? pal.color(QPalette::Text) : pal.color(QPalette::PlaceholderText);
        if (cell.marked) {
            // Fills are inset a pixel so neighbouring cells keep a gap. A selected fill drawn
            // afterwards covers the mark, so selection wins and its text turns white.
            p.fillRect(r.adjusted(1, 1, -1, -1), markedBackground());
            text = cell.inMonth ? QColor(Qt::red) : QColor(0xE0, 0x90, 0x90);
        }
        if (cell.selected) {
            p.fillRect(r.adjusted(1, 1, -1, -1), selectedBackground());
            text = Qt::white;
        }
        if (cell.today) {
            p.setPen(QPen(QColor(0xE0, 0x8A, 0x00), 2));
            // Today is outlined in orange over any marked or selected fill.
            p.drawRect(r.adjusted(2, 2, -2, -2));
        }
        // A cell that is not selectable keeps its fill and outline but shows no number.
        if (!cell.selectable) continue;
        p.setPen(text);
        p.drawText(r, Qt::AlignCenter, QString::number(cell.day));
    }
}

void CalendarMonthGrid::mousePressEvent(QMouseEvent* event) {
    // Only the left button picks a cell; other buttons and clicks outside the days go to QWidget.
    // A cell that is not selectable still emits its day number.
    const int i = event->button() == Qt::LeftButton ? cellAt(event->position().toPoint()) : -1;
    if (i < 0) return QWidget::mousePressEvent(event);
    emit dayClicked(m_state.monthGrid().at(i).dayNumber);
}

void CalendarMonthGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const int i = event->button() == Qt::LeftButton ? cellAt(event->position().toPoint()) : -1;
    if (i < 0) return QWidget::mouseDoubleClickEvent(event);
    emit dayActivated(m_state.monthGrid().at(i).dayNumber);
}

void CalendarMonthGrid::keyPressEvent(QKeyEvent* event) {
    const int forward = isRightToLeft() ? -1 : 1;  // the arrow that points to the next day
    switch (event->key()) {
    // In a right-to-left grid, Right steps back a day and Left steps forward. Up and Down move a
    // whole week, which is one row.
    case Qt::Key_Right:
        emit stepRequested(forward);
        break;
    case Qt::Key_Left:
        emit stepRequested(-forward);
        break;
    case Qt::Key_Down:
        emit stepRequested(7);
        break;
    case Qt::Key_Up:
        emit stepRequested(-7);
        break;
    case Qt::Key_PageDown:
        emit monthStepRequested(1);
        break;
    case Qt::Key_PageUp:
        emit monthStepRequested(-1);
        break;
    default:
        return QWidget::keyPressEvent(event);  // Space, Esc and the rest go to the window
    }
}

}  // namespace vsc::ui
