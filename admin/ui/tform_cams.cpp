/*
 * Builds the modal camera list of one server. A CameraList and a DataSetModel both sit over the
 * shared CDSCamsInfo table: the list filters it to this server and searches or locates in it, and
 * the model feeds the grid, so whatever the list does to the table shows in the grid. Each change
 * of the search text narrows the filter again. Return or Enter in the search box locates a camera
 * and selects its row. Add and Edit open TForm_Cedt editors parented to this window without
 * waiting on them, and Print sends the table's rows to the list printer with the r_cams.xls
 * template.
 */
#include "admin/ui/tform_cams.h"

#include <QKeyEvent>

#include "admin/cameras/cameralist.h"
#include "admin/ui/tform_cedt.h"
#include "console/ui/tform_main.h"
#include "foundation/data/datasetmodel.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/report/listreport.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/listprint.h"
#include "foundation/ui/panels.h"

namespace vsc::admin::ui {

namespace {
// The print job and the right-press handler on the print button both use this one template name,
// so they open the same file.
const char* kTemplate = "r_cams.xls";

// Returns null when no main window instance exists; callers then send no request.
session::TForm_Oics* sessionForm() {
    console::TForm_Main* main = console::TForm_Main::instance();
    return main ? main->Form_Oics : nullptr;
}
}  // namespace

TForm_Cams::TForm_Cams(const QString& ip, QWidget* parent) : SecondaryWindow(kClient, parent), sIP(ip) {
    setObjectName(QStringLiteral("Form_Cams"));
    setModal(true);
    // Closing does not delete the window, so the object stays alive for the code that created it
    // after a modal run.
    setAttribute(Qt::WA_DeleteOnClose, false);
    vsc::ui::ToolPanel* p = panel();
    // The list is made before the grid's model, and its filter is applied only at the end of the
    // constructor, once the grid is bound to the model.
    m_list = new CameraList(dmvsc().CDSCamsInfo, ip, this);

    LabelTitle = new vsc::ui::Label(QStringLiteral("فهرست دوربینها"), p);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setGeometry(40, 6, kClient.width() - 80, 24);
    LabelTitle->setAlignment(Qt::AlignCenter);
    setTitleLabel(LabelTitle);

    // The strip over the grid, from the right: the server's address, the search box,
    // then the print, edit, add and refresh buttons, none over another.
    LabelServer = new vsc::ui::Label(ip, p);
    LabelServer->setObjectName(QStringLiteral("LabelServer"));
    LabelServer->setGeometry(kClient.width() - 172, 40, 162, 30);
    LabelServer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    edtCamIP = new vsc::ui::AdvEdit(p);
    edtCamIP->setObjectName(QStringLiteral("edtCamIP"));
    edtCamIP->setGeometry(kClient.width() - 370, 38, 190, 34);
    edtCamIP->setPlaceholderText(QStringLiteral("نام انحصاری دوربین"));
    edtCamIP->setLayoutDirection(Qt::RightToLeft);
    edtCamIP->installEventFilter(this);
    connect(edtCamIP, &QLineEdit::textChanged, this, [this] { edtCamIPChange(); });

    // Each button is 80 wide at y 38, and the x steps of 84 (10, 94, 178, 262) leave 4 pixels
    // between them. The print button ends at 342, left of the search box, which starts at 720 -
    // 370 = 350.
    const auto button = [p](const char* name, const QString& caption, int x) {
        auto* b = new vsc::ui::GlowButton(caption, p);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, 38, 80, 34);
        return b;
    };
    BtnRefresh = button("BtnRefresh", QStringLiteral("بازخوانی"), 10);
    BtnAdd = button("BtnAdd", QStringLiteral("جدید"), 94);
    BtnEdit = button("BtnEdit", QStringLiteral("ویرایش"), 178);
    BtnPrint = button("BtnPrint", QStringLiteral("چاپ"), 262);
    BtnRefresh->setToolTip(QStringLiteral("دریافت دوباره فهرست دوربینها از سرور"));
    connect(BtnRefresh, &QAbstractButton::clicked, this, [this] { BtnRefreshClick(); });
    connect(BtnAdd, &QAbstractButton::clicked, this, [this] { BtnAddClick(); });
    connect(BtnEdit, &QAbstractButton::clicked, this, [this] { BtnEditClick(); });
    connect(BtnPrint, &QAbstractButton::clicked, this, [this] { BtnPrintClick(); });
    vsc::ui::OpenTemplateOnRightPress(BtnPrint, QString::fromLatin1(kTemplate));

    // This model is the one that BtnEditClick moves to the clicked row and that eventFilter reads
    // after a successful locate.
    m_model = new DataSetModel(&dmvsc().CDSCamsInfo, {}, this);
    GridCams = new vsc::ui::DBAdvGrid(p);
    GridCams->setObjectName(QStringLiteral("GridCams"));
    GridCams->setGeometry(10, 80, kClient.width() - 20, kClient.height() - 90);
    GridCams->setLayoutDirection(Qt::RightToLeft);
    GridCams->setSourceModel(m_model);
    GridCams->addColumn(QStringLiteral("shortName"), QStringLiteral("نام انحصاری"), 120);
    GridCams->addColumn(QStringLiteral("address"), QStringLiteral("آدرس"), 150);
    GridCams->addColumn(QStringLiteral("displayName"), QStringLiteral("شرح دوربین"), 220);
    GridCams->addColumn(QStringLiteral("enabled"), QStringLiteral("فعال"), 60);
    GridCams->addColumn(QStringLiteral("hidden"), QStringLiteral("نمایش"), 60);
    GridCams->addColumn(QStringLiteral("w_enabled"), QStringLiteral("و چ د گ"), 70);
    GridCams->setDefaultRowHeight(28);
    // A double-click on a row acts like the edit button.
    connect(GridCams, &QAbstractItemView::doubleClicked, this, [this] { BtnEditClick(); });

    // Applied last, so the grid starts with the filtered rows.
    m_list->applyFilter();
}

TForm_Cams::~TForm_Cams() = default;

void TForm_Cams::edtCamIPChange() { m_list->setSearchText(edtCamIP->text()); }

void TForm_Cams::BtnRefreshClick() {
    // With no session form, the refresh does nothing.
    if (session::TForm_Oics* oics = sessionForm()) m_list->refresh(*oics);
}

TForm_Cedt* TForm_Cams::BtnAddClick() {
    // The editor is parented here but not modal, so the list stays usable while it is open;
    // TForm_Cedt sets WA_DeleteOnClose, so it deletes itself when closed.
    auto* editor = new TForm_Cedt(sIP, this);
    editor->GoInsertMode();
    editor->show();
    return editor;
}

TForm_Cedt* TForm_Cams::BtnEditClick() {
    ClientDataSet& cams = dmvsc().CDSCamsInfo;
    // The grid's selected source row becomes the table's current row first, so fieldByName below
    // reads the clicked camera. With no selection (-1), the table keeps its current row.
    const int row = GridCams->currentSourceRow();
    if (row >= 0) m_model->setCurrentRow(row);
    // An empty table has no row to edit, so nothing opens and null is returned.
    if (cams.isEmpty()) return nullptr;
    auto* editor = new TForm_Cedt(sIP, this);
    // The editor finds its camera by unique name. When LoadCamera finds no row, the editor is
    // deleted at once and never shown.
    if (!editor->LoadCamera(cams.fieldByName(QStringLiteral("shortName")).asString())) {
        delete editor;
        return nullptr;
    }
    editor->show();
    return editor;
}

void TForm_Cams::BtnPrintClick() {
    vsc::ui::ListPrintJob job;
    job.templateName = QString::fromLatin1(kTemplate);
    job.label = sIP;
    // The grid shows the table's visible rows: exactly this server's cameras.
    vsc::ui::PrintList(this, job, ReportTable::fromDataSet(dmvsc().CDSCamsInfo));
}

// Return or Enter in the search box is consumed (true is returned) whether or not a camera is
// found, so it never reaches the window's own key handling. On a hit, the model's current row is
// selected in the grid.
bool TForm_Cams::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtCamIP && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_list->locate(edtCamIP->text())) {
                const int row = m_model->currentRow();
                if (row >= 0) GridCams->selectRow(row);
            }
            return true;
        }
    }
    return SecondaryWindow::eventFilter(watched, event);
}

}  // namespace vsc::admin::ui
