#pragma once
// The server-information window ("مشخصات سرور"): the server's own lines, its drives,
// a processor gauge and a memory bar refreshed every 7 s from the server's row of
// CDSServerInfo. Created by the reply dispatcher for each awaited information reply
// (ServerInfoWindowFactory) and shown without waiting; closing frees it. Content that
// cannot be read fully shows what was read and a line saying so. Once shown, the
// window keeps what it shows, not the information it was filled from (inJSON is emptied).

#include <QTimer>

#include "admin/serverinfo/serverinfo.h"
#include "foundation/ui/secondarywindow.h"
#include "session/dispatch/dispatchcallbacks.h"

namespace vsc::ui {
class Label;
class ListBox;
class StringGrid;
}  // namespace vsc::ui

namespace vsc::admin::ui {

// A round processor gauge, 0 to 100, whole numbers; display only.
class CpuGauge : public QWidget {
    Q_OBJECT
public:
    explicit CpuGauge(QWidget* parent = nullptr);
    int value() const { return m_value; }
    void setValue(int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_value = 0;
};

// A vertical memory bar with its value as "%g Mb"; display only.
class MemoryBar : public QWidget {
    Q_OBJECT
public:
    explicit MemoryBar(QWidget* parent = nullptr);
    int maximum() const { return m_max; }
    int position() const { return m_pos; }
    void setMaximum(int max);
    void setPosition(int pos);
    QString valueText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_max = 100;
    int m_pos = 0;
};

class TForm_SInf : public vsc::ui::SecondaryWindow, public session::ServerInfoWindow {
    Q_OBJECT
public:
    static constexpr QSize kClient{690, 490};
    static constexpr int kRefreshMs = 7000;

    explicit TForm_SInf(QWidget* parent = nullptr);

    // Fills the list, the title and the drives from inJSON (also done when shown, after
    // which inJSON is emptied).
    void ParsServerInfo();
    // The gauges from the server's row; nothing changes without one.
    void TimerLoadTimer();

    vsc::ui::Label* LabelTitle;
    vsc::ui::ListBox* ListInfo;
    CpuGauge* GaugeCpu;
    vsc::ui::StringGrid* GridDrives;
    MemoryBar* BarMemory;
    vsc::ui::Label* LabelProblem;  // shown when the content could not be read fully
    QTimer TimerLoad;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_filled = false;
};

}  // namespace vsc::admin::ui
