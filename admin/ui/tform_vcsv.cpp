/*
 * Shows a CSV file one page at a time in a maximised modal window. CsvPager1 holds the file and
 * the current page. CsvPageModel shows it to the grid as a bold header row plus that page's rows,
 * reading each cell from the pager. Every pager move must be followed by pageShown, which resets
 * the model, updates the page label and navigation buttons, and lays the controls out again. The
 * Persian-date button converts the current cell's column. The Excel button writes the rows shown
 * to an xlsx file and opens it. Closing closes the pager first.
 */
#include "admin/ui/tform_vcsv.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>

#include "admin/reports/csvexport.h"
#include "foundation/core/sharedstate.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/platform/platform.h"
#include "foundation/report/workbookwriter.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/panels.h"

namespace vsc::admin::ui {

namespace {
constexpr int kRowHeight = 32;
constexpr int kMsgNoSpreadsheet = 12161;
}  // namespace

// Row 0 is the header, so a page of 100 rows gives 101; a valid parent gives 0 because the table
// is flat.
int CsvPageModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1 + int(m_pager.rows().size());
}

int CsvPageModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_pager.columnCount(); }

QVariant CsvPageModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // The tooltip repeats the text, which shows cells cut off because word wrap is off.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return m_pager.gridCell(index.row(), index.column());
    if (role == Qt::FontRole && index.row() == 0) {
        QFont f;
        f.setBold(true);
        return f;
    }
    if (role == Qt::BackgroundRole && index.row() == 0) return QColor(0xE4, 0xEA, 0xF2);
    return {};
}

void CsvPageModel::reload() {
    // The data lives in the pager, so an empty reset is how the view learns that the page changed.
    beginResetModel();
    endResetModel();
}

TForm_Vcsv::TForm_Vcsv(QWidget* parent) : SecondaryWindow(QSize(1000, 640), parent) {
    setObjectName(QStringLiteral("Form_Vcsv"));
    setModal(true);
    // Esc does not close it; only the close button does, which also closes the pager.
    setClosesOnEsc(false);
    vsc::ui::ToolPanel* p = panel();

    LabelTitle = new vsc::ui::Label(p);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setAlignment(Qt::AlignCenter);
    setTitleLabel(LabelTitle);

    // The model reads every cell from CsvPager1, which must outlive it.
    m_model = new CsvPageModel(CsvPager1, this);
    GridCsv = new QTableView(p);
    GridCsv->setObjectName(QStringLiteral("GridCsv"));
    GridCsv->setModel(m_model);
    GridCsv->setLayoutDirection(Qt::RightToLeft);
    GridCsv->verticalHeader()->setVisible(false);
    GridCsv->horizontalHeader()->setVisible(false);
    GridCsv->verticalHeader()->setDefaultSectionSize(kRowHeight);
    GridCsv->verticalHeader()->setMinimumSectionSize(kRowHeight);
    GridCsv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridCsv->setSelectionMode(QAbstractItemView::SingleSelection);
    GridCsv->setWordWrap(false);
    GridCsv->setTabKeyNavigation(false);  // Tab goes on to the buttons, the arrows walk the cells

    const auto button = [p](const char* name, const QString& caption, const QString& hint) {
        auto* b = new vsc::ui::GlowButton(caption, p);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        return b;
    };
    BtnFirst = button("BtnFirst", QStringLiteral("ابتدا"), QStringLiteral("صفحه نخست"));
    BtnPrior = button("BtnPrior", QStringLiteral("قبلی"), QStringLiteral("صفحه قبل"));
    BtnNext = button("BtnNext", QStringLiteral("بعدی"), QStringLiteral("صفحه بعد"));
    BtnLast = button("BtnLast", QStringLiteral("انتها"), QStringLiteral("صفحه آخر"));
    BtnPersianDate = button("BtnPersianDate", QStringLiteral("تاریخ شمسی"), QStringLiteral("تبدیل به تاریخ شمسی"));
    BtnExcel = button("BtnExcel", QStringLiteral("اکسل"), QStringLiteral("ارسال به اکسل"));
    LabelPage = new vsc::ui::Label(p);
    LabelPage->setObjectName(QStringLiteral("LabelPage"));
    LabelPage->setAlignment(Qt::AlignCenter);
    // Tab runs from the grid through the buttons, right to left, to the close button.
    setPressedByKeys({BtnFirst, BtnPrior, BtnNext, BtnLast, BtnPersianDate, BtnExcel});
    connect(BtnFirst, &QAbstractButton::clicked, this, [this] { BtnFirstClick(); });
    connect(BtnPrior, &QAbstractButton::clicked, this, [this] { BtnPriorClick(); });
    connect(BtnNext, &QAbstractButton::clicked, this, [this] { BtnNextClick(); });
    connect(BtnLast, &QAbstractButton::clicked, this, [this] { BtnLastClick(); });
    connect(BtnPersianDate, &QAbstractButton::clicked, this, [this] { BtnPersianDateClick(); });
    connect(BtnExcel, &QAbstractButton::clicked, this, [this] { BtnExcelClick(); });

    // Maximised: the whole work area of the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
    setPlacement(Placement::Keep);
    setWindowState(windowState() | Qt::WindowMaximized);
    layoutControls();
}

bool TForm_Vcsv::OpenFile(const QString& fileName, QString* error) {
    // The caption and page are shown even when opening fails; the result and *error come from the
    // pager.
    const bool ok = CsvPager1.open(fileName, error);
    panel()->setCaption(QFileInfo(fileName).fileName());
    pageShown();
    return ok;
}

void TForm_Vcsv::setTitle(const QString& title) {
    LabelTitle->setText(title);
    // The title's width depends on its text.
    layoutControls();
}

void TForm_Vcsv::BtnFirstClick() {
    CsvPager1.first();
    pageShown();
}
void TForm_Vcsv::BtnPriorClick() {
    CsvPager1.prior();
    pageShown();
}
void TForm_Vcsv::BtnNextClick() {
    CsvPager1.next();
    pageShown();
}
void TForm_Vcsv::BtnLastClick() {
    CsvPager1.last();
    pageShown();
}

void TForm_Vcsv::BtnPersianDateClick() {
    const QModelIndex cell = GridCsv->currentIndex();
    // Needs a current cell below the header row.
    if (!cell.isValid() || cell.row() == 0) return;
    // Converts the whole column, using the cell's text and the zone from the main state; the model
    // is reset only when the pager reports a change.
    if (CsvPager1.convertColumn(cell.column(), m_model->data(cell).toString(), mainState().clzone)) m_model->reload();
    // The reset clears the current index, so the cell is selected again.
    GridCsv->setCurrentIndex(m_model->index(cell.row(), cell.column()));
}

QString TForm_Vcsv::BtnExcelClick() {
    if (!platform().IsExcelInstalled()) {
        messages().dbPrsDlg(kMsgNoSpreadsheet);
        return QString();
    }
    // The temp folder when no folder is set, otherwise the report folder, which is created if
    // needed.
    QString folder = mainState().folder.isNull() ? QDir::tempPath() : mainState().folder.reportDir();
    QDir().mkpath(folder);
    const QString file = NewExportFileName(folder);
    QString error;
    int cut = 0;
    // Returns the written file's path, or an empty string when no spreadsheet program is found or
    // the write fails; cells cut to fit are counted in cut and reported.
    if (!WriteRowsToXlsx(file, shownRows(), &error, &cut)) {
        messages().PrsDlg(error, 1, 1);
        return QString();
    }
    if (cut > 0) messages().PrsDlg(CutCellsNotice(cut), 1, 3);
    platform().openWithDesktopHandler(file);
    return file;
}

QList<QStringList> TForm_Vcsv::shownRows() const {
    QList<QStringList> out;
    // Starts at row 0, so the export is the header plus the current page only, not the whole file.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m_model->columnCount(); ++c) row << CsvPager1.gridCell(r, c);
        out << row;
    }
    return out;
}

void TForm_Vcsv::pageShown() {
    m_model->reload();
    // The page is zero-based, so page 0 of 3 shows "1 از 3".
    LabelPage->setText(QStringLiteral("صفحه %1 از %2  (%3 ردیف)")
                           .arg(CsvPager1.page() + 1)
                           .arg(CsvPager1.pageCount())
                           .arg(CsvPager1.rowCount()));
    // On page 0 First and Prior are off. With 3 pages, page 2 turns off Next and Last, because 2+1
    // < 3 fails.
    BtnFirst->setEnabled(CsvPager1.page() > 0);
    BtnPrior->setEnabled(CsvPager1.page() > 0);
    BtnNext->setEnabled(CsvPager1.page() + 1 < CsvPager1.pageCount());
    BtnLast->setEnabled(CsvPager1.page() + 1 < CsvPager1.pageCount());
    layoutControls();
}

void TForm_Vcsv::skin() {
    SecondaryWindow::skin();
    layoutControls();
}

void TForm_Vcsv::layoutControls() {
    const int w = width();
    const int h = height();
    // The title is centred: left = (window width - title width) / 2.
    const int titleWidth = qMax(200, LabelTitle->fontMetrics().horizontalAdvance(LabelTitle->text()) + 20);
    LabelTitle->setGeometry((w - titleWidth) / 2, 6, titleWidth, 24);
    const int barY = 38;
    // Right to left: navigation on the right, the tools on the left.
    int x = w - 10;
    for (vsc::ui::GlowButton* b : {BtnFirst, BtnPrior}) {
        x -= 80;
        b->setGeometry(x, barY, 76, 32);
    }
    x -= 230;
    LabelPage->setGeometry(x, barY, 226, 32);
    for (vsc::ui::GlowButton* b : {BtnNext, BtnLast}) {
        x -= 80;
        b->setGeometry(x, barY, 76, 32);
    }
    BtnExcel->setGeometry(10, barY, 90, 32);
    BtnPersianDate->setGeometry(104, barY, 110, 32);
    GridCsv->setGeometry(10, barY + 40, w - 20, h - barY - 50);
    // Every column gets (grid width - 30) / column count, all in one pass: a width set
    // column by column costs the header a walk over every column each time.
    const int columns = m_model->columnCount();
    if (columns > 0) {
        // For a grid 980 wide with 10 columns, each gets 95.
        const int cw = qMax(0, (GridCsv->width() - 30) / columns);
        QHeaderView* header = GridCsv->horizontalHeader();
        // Lowers the header's minimum to the new width when needed, so a narrow width is not
        // raised back to the old minimum.
        header->setMinimumSectionSize(qMin(header->minimumSectionSize(), qMax(1, cw)));
        header->setDefaultSectionSize(cw);
    }
}

void TForm_Vcsv::resizeEvent(QResizeEvent* event) {
    SecondaryWindow::resizeEvent(event);
    // Buttons, grid and column widths all follow the window's size.
    layoutControls();
}

void TForm_Vcsv::closeButtonClicked() {
    // The pager is closed and the model reset before the window closes, so the grid keeps no rows
    // of the closed file.
    CsvPager1.close();
    m_model->reload();
    SecondaryWindow::closeButtonClicked();
}

}  // namespace vsc::admin::ui
