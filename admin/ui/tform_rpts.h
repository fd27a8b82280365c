#pragma once
// The report window ("دریافت گزارشات از سرور"): one of the seven server reports, its
// filters, the request and the wait for "report.csv" (ReportWait, 1 s poll, progress
// shown meanwhile; closing stops the wait), then the CSV viewer, modal.

#include <QHash>

#include <functional>

#include "admin/reports/reportfilter.h"
#include "foundation/ui/secondarywindow.h"

class QTimeEdit;

namespace vsc::console {
class CircularProgress;
}
namespace vsc::ui {
class AdvEdit;
class AdvEditBtn;
class ComboBox;
class GlowButton;
class Label;
class RadioGroup;
}  // namespace vsc::ui
namespace vsc::admin {
class ReportWait;
}

namespace vsc::admin::ui {

class TForm_Vcsv;

class TForm_Rpts : public vsc::ui::SecondaryWindow {
    Q_OBJECT
public:
    static constexpr QSize kClient{620, 560};

    explicit TForm_Rpts(const QString& ip, QWidget* parent = nullptr);
    ~TForm_Rpts() override;

    QString sIP;

    // Replaces the viewer's modal run (tests, screenshots); the viewer is open and
    // filled when it is called.
    static std::function<void(TForm_Vcsv&)> runViewer;

    // A report was chosen: its filters enabled, the others disabled.
    void rdoReportClick();
    // The show button: the request and the wait.
    void BtnPrintClick();
    ReportWait& wait() { return *m_wait; }
    // The window's settings as the filter reads them.
    ReportFilterSettings settings() const;
    // The date buttons: the calendar, modal; its date on OK.
    void pickDate(vsc::ui::AdvEditBtn* edit);

    vsc::ui::Label* LabelTitle;
    vsc::ui::RadioGroup* rdoReport;
    vsc::ui::AdvEditBtn* edtDate1;
    QTimeEdit* edtTime1;
    vsc::ui::AdvEditBtn* edtDate2;
    QTimeEdit* edtTime2;
    vsc::ui::AdvEdit* edtLimit;
    vsc::ui::AdvEdit* edtUser;
    vsc::ui::AdvEdit* edtIP;
    vsc::ui::AdvEdit* edtHost;
    vsc::ui::AdvEdit* edtMac;
    vsc::ui::AdvEdit* edtClient;
    vsc::ui::AdvEdit* edtActor;
    vsc::ui::ComboBox* edtChange;
    vsc::ui::GlowButton* BtnAsc;
    vsc::ui::GlowButton* BtnDesc;
    vsc::ui::GlowButton* BtnPrint;
    console::CircularProgress* Progress;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void skin() override;

private:
    // Widens what the skin's font needs wider: the report choices, the filters'
    // captions, the time and date boxes; the window grows by as much (at the design's
    // font nothing moves).
    void fitToFont();
    void answered(int rows);

    ReportWait* m_wait;
    // The filters' captions, and the designed geometry of what fitToFont moves.
    QList<QWidget*> m_labels;
    QHash<QWidget*, QRect> m_designed;
};

}  // namespace vsc::admin::ui
