#pragma once
// The CSV viewer: a report file shown 100 records a page (CsvPager) in a grid whose
// first row is the header, with first / previous / next / last navigation, the
// Persian-date conversion of a column and the export of the rows shown to an .xlsx
// workbook opened with the desktop's handler. Opens maximised; closed by its close
// button, which also closes the pager, never by Esc. Tab runs from the grid through the
// buttons to the close button; Return or Space presses the button that has the focus.

#include <QAbstractTableModel>

#include "admin/reports/csvpager.h"
#include "foundation/ui/secondarywindow.h"

class QTableView;

namespace vsc::ui {
class GlowButton;
class Label;
}  // namespace vsc::ui

namespace vsc::admin::ui {

// The grid's rows: the header, then the page's records.
class CsvPageModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CsvPageModel(CsvPager& pager, QObject* parent = nullptr) : QAbstractTableModel(parent), m_pager(pager) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void reload();

private:
    CsvPager& m_pager;
};

class TForm_Vcsv : public vsc::ui::SecondaryWindow {
    Q_OBJECT
public:
    explicit TForm_Vcsv(QWidget* parent = nullptr);

    CsvPager CsvPager1;

    // Opens the file in the pager and shows its first page; false with the reason
    // (shown to the operator by the caller) when it cannot be read.
    bool OpenFile(const QString& fileName, QString* error);
    void setTitle(const QString& title);

    void BtnFirstClick();
    void BtnPriorClick();
    void BtnNextClick();
    void BtnLastClick();
    // The selected cell decides (a "YYYYMMDD-HHNNSS" text) whether its column is shown
    // in the Persian calendar.
    void BtnPersianDateClick();
    // Writes the rows shown to a new workbook in the report folder and opens it;
    // 12161 without a spreadsheet handler. Texts too long for a cell are cut and the
    // operator is told once how many; a workbook that cannot be written is told, with
    // its file, and nothing is opened. Answers the workbook's path ("" when none).
    QString BtnExcelClick();
    // The grid's texts as shown (the header row first).
    QList<QStringList> shownRows() const;

    vsc::ui::Label* LabelTitle;
    QTableView* GridCsv;
    vsc::ui::GlowButton* BtnFirst;
    vsc::ui::GlowButton* BtnPrior;
    vsc::ui::GlowButton* BtnNext;
    vsc::ui::GlowButton* BtnLast;
    vsc::ui::Label* LabelPage;
    vsc::ui::GlowButton* BtnPersianDate;
    vsc::ui::GlowButton* BtnExcel;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeButtonClicked() override;
    // The title's width follows the skin's font.
    void skin() override;

private:
    void pageShown();
    void layoutControls();

    CsvPageModel* m_model;
};

}  // namespace vsc::admin::ui
