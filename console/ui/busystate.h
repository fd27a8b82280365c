#pragma once
// The busy state of the main window: while servers connect, while a dropped server's
// cameras or a page's players start, and while a page restarts.
//
// On: the main window stays on top, the circular progress "ProgressC" turns over the
// pages area with the label "LabelWait" ("در حال بارگذاری . . ."), and the side lists
// "ListBoxServers" and "ListBoxCameras" and the page configuration panel
// "PanelPageConfig" are disabled (each found by its name among the main window's
// children; one that does not exist yet is skipped). Off: all of it back.
// Other parts take the shown LabelWait as the busy flag (IsBusy).

#include <QColor>
#include <QWidget>

class QTimer;

namespace vsc::console {

class TForm_Main;

void SetBusyState(TForm_Main& main, bool on);
// True while the waiting label is shown.
bool IsBusy(const TForm_Main& main);

// A ring of segments turning while the window is busy.
class CircularProgress : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvCircularProgress")
public:
    explicit CircularProgress(QWidget* parent = nullptr);

    // Inactive segments, active segments and the segments between them.
    void setColors(const QColor& inactive, const QColor& active, const QColor& transition);
    QColor inactiveColor() const { return m_inactive; }
    QColor activeColor() const { return m_active; }
    QColor transitionColor() const { return m_transition; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void sync();
    QTimer* m_timer;
    int m_step = 0;
    QColor m_inactive{0xE0, 0xE0, 0xE0};
    QColor m_active{Qt::red};
    QColor m_transition{0xFF, 0xA0, 0xA0};
};

}  // namespace vsc::console
