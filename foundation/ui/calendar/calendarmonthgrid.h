#pragma once
// The month grid of the date picker: a header of weekday names and six weeks of
// days starting on Saturday, drawn from a CalendarState, with the week column "هفته"
// (each week's number in its year) before Saturday. Right to left when its layout
// direction says so (the Persian and Hijri calendars).

#include <QWidget>

#include "foundation/calendar/calendarstate.h"

namespace vsc::ui {

class CalendarMonthGrid : public QWidget {
    Q_OBJECT
public:
    explicit CalendarMonthGrid(const CalendarState& state, QWidget* parent = nullptr);

    // The rectangle of grid cell index (0..41, row by row from Saturday) and the cell
    // under a point (-1 outside the days).
    QRect cellRect(int index) const;
    int cellAt(const QPoint& pos) const;
    QRect headerRect(int column) const;
    // The week column: its title and the number of week row (0..5).
    QRect weekHeaderRect() const;
    QRect weekRect(int row) const;
    static QString weekColumnTitle();

    QSize sizeHint() const override;

    // Colours of the days (public so the window's look and the tests agree).
    static QColor markedBackground();  // Fridays while the Friday mark is on
    static QColor selectedBackground();

signals:
    void dayClicked(qint64 dayNumber);
    void dayActivated(qint64 dayNumber);  // double click
    void stepRequested(int days);         // arrow keys
    void monthStepRequested(int months);  // Page Up / Page Down

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int headerHeight() const;
    QRect rowSpan(int row) const;
    // Column 0 is the week column, 1 to 7 the days from Saturday.
    QRect columnSpan(int column, int top, int height) const;

    const CalendarState& m_state;
};

}  // namespace vsc::ui
