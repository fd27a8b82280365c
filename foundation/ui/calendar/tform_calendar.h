#pragma once
// The date picker window: a small borderless window with the Gregorian, Persian and
// Hijri calendars over one month grid. All of its logic is CalendarState's; the window
// draws that state and turns clicks and keys into its calls.
//
// Results: 6 when the operator confirms (Space, the confirm button or a double click
// on a day; CDay() then holds the chosen date in the calendar shown), 2 when the
// window is closed (Esc or the close button).

#include <QDialog>

#include "foundation/calendar/calendarstate.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QToolButton;

namespace vsc::ui {

class CalendarMonthGrid;

class TForm_Calendar : public QDialog, public CalendarState {
    Q_OBJECT
public:
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 390;

    explicit TForm_Calendar(QWidget* parent = nullptr, qint64 today = QDate::currentDate().toJulianDay());
    ~TForm_Calendar() override;

    // The window every caller reaches: the one created last that still exists
    // (when it is destroyed, the one created before it again).
    static TForm_Calendar* instance();

    // Mouse position at the start of a drag of the title strip.
    int CX = 0;
    int CY = 0;

    CalendarMonthGrid* grid() const { return m_grid; }

    // Confirms the date shown (result 6).
    void confirm();

public slots:
    // Closes the window (result 2).
    void reject() override;

protected:
    void calendarUpdated() override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QToolButton* makeCalendarButton(const QString& name, const QString& caption, int tag);

    QButtonGroup* m_calendarButtons = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_close = nullptr;
    QLabel* m_month = nullptr;  // STMonth
    QLabel* m_year = nullptr;
    QLabel* m_today = nullptr;
    CalendarMonthGrid* m_grid = nullptr;
    QPushButton* m_confirm = nullptr;  // PanelDt
    bool m_dragging = false;
};

}  // namespace vsc::ui
