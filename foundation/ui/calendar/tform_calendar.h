#pragma once
// The date picker window: a small borderless window with the Gregorian, Persian and
// Hijri calendars over one month grid. All of its logic is CalendarState's; the window
// draws that state and turns clicks and keys into its calls.
//
// As the console's other secondary windows, at each show it is skinned with the main
// window's colours and theme (scaled from its 96-dpi design first), placed over the
// main window, its title (Tag 100, its own font) in the tool panel's focused-caption
// colour and its close button 27 pixels from the right edge; its title strip drags it.
//
// Results: 6 when the operator confirms (Space, the confirm button or a double click
// on a day; CDay() then holds the chosen date in the calendar shown), 2 when the
// window is closed (Esc or the close button).

#include "foundation/calendar/calendarstate.h"
#include "foundation/ui/secondarywindow.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QToolButton;

namespace vsc::ui {

class CalendarMonthGrid;
class Label;

class TForm_Calendar : public SecondaryWindow, public CalendarState {
    Q_OBJECT
public:
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 390;

    explicit TForm_Calendar(QWidget* parent = nullptr, qint64 today = QDate::currentDate().toJulianDay());
    ~TForm_Calendar() override;

    // The window every caller reaches: the one created last that still exists
    // (when it is destroyed, the one created before it again).
    static TForm_Calendar* instance();

    CalendarMonthGrid* grid() const { return m_grid; }
    Label* LabelTitle = nullptr;

    // Confirms the date shown (result 6).
    void confirm();

public slots:
    // Closes the window (result 2).
    void reject() override;

protected:
    void calendarUpdated() override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void skin() override;

private:
    QToolButton* makeCalendarButton(const QString& name, const QString& caption, int tag);

    QButtonGroup* m_calendarButtons = nullptr;
    QLabel* m_month = nullptr;  // STMonth
    QLabel* m_year = nullptr;
    QLabel* m_today = nullptr;
    CalendarMonthGrid* m_grid = nullptr;
    QPushButton* m_confirm = nullptr;  // PanelDt
};

}  // namespace vsc::ui
