/*
 * A modal editor for the wall's panel table. The grid shows the panels data set through a
 * DataSetModel, two radio groups edit the current row's stream kind and enabled flag, and the
 * buttons move rows, remove a page's empty panels, set every row's stream kind or load saved page
 * view files. Edits go through m_editor, built over the same table, which posts a pending edit
 * before the row changes, before each button's action and on close. DSPanlsDataChange refreshes
 * the groups, the post button and the grid selection after each data set change. Changed and
 * RestartVideos record what happened for the caller.
 */
#include "console/ui/tform_wedt.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>

#include "console/ui/wallpart.h"
#include "console/wall/walltables.h"
#include "foundation/data/clientdataset.h"
#include "foundation/data/datasetmodel.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/component.h"
#include "foundation/ui/filedialogs.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/panels.h"

namespace vsc::console {

using namespace vsc::ui;

namespace {
// Field names shared by the grid columns, the radio groups and the handlers below.
const QString kKind = QStringLiteral("cam_type");
const QString kEnabled = QStringLiteral("cam_enbl");
const QString kPage = QStringLiteral("cam_page");
}  // namespace

TForm_Wedt::TForm_Wedt(WallPart& wall, QWidget* parent)
    : SecondaryWindow(QSize(kWidth, kHeight), parent), m_wall(wall), m_editor(wall.tables().panels()) {
    setObjectName(QStringLiteral("Form_Wedt"));
    setModal(true);
    // Closing hides the window instead of deleting it, so Changed and RestartVideos can still be
    // read after close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    ToolPanel* p = panel();
    p->setLayoutDirection(Qt::RightToLeft);
    ClientDataSet& panels = wall.tables().panels();

    LabelTitle = new Label(QStringLiteral("ویرایش صفحات نمایش"), p);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setGeometry(30, 6, kWidth - 60, 24);
    LabelTitle->setAlignment(Qt::AlignCenter);
    setTitleLabel(LabelTitle);

    GridUsers = new DBAdvGrid(p);
    GridUsers->setObjectName(QStringLiteral("GridUsers"));
    GridUsers->setGeometry(150, 36, kWidth - 160, kHeight - 46);
    GridUsers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridUsers->setLayoutDirection(Qt::RightToLeft);
    GridUsers->setDefaultRowHeight(24);
    GridUsers->verticalHeader()->hide();
    GridUsers->addColumn(kPage, QStringLiteral("کد صفحه"), 70)->setAlignment(Qt::AlignCenter);
    GridUsers->addColumn(QStringLiteral("srv_addr"), QStringLiteral("سرور"), 120)->setAlignment(Qt::AlignCenter);
    GridUsers->addColumn(QStringLiteral("cam_name"), QStringLiteral("دوربین"), 110)->setAlignment(Qt::AlignCenter);
    GridUsers->addColumn(QStringLiteral("cam_titl"), QStringLiteral("عنوان دوربین"), 220)->setAlignment(Qt::AlignLeft);
    GridUsers->addColumn(kEnabled, QStringLiteral("فعال"), 50)->setAlignment(Qt::AlignCenter);
    GridUsers->horizontalHeader()->setStretchLastSection(true);
    m_model = new DataSetModel(&panels, {}, this);
    GridUsers->setSourceModel(m_model);
    connect(GridUsers->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Returns early when the data set is already on that row, as it is after
                // selectCurrentRow moves the grid. A pending edit is posted before moving. If the
                // post throws DataSetError, the data set stays on its old row.
                if (!current.isValid() || m_model->currentRow() == current.row()) return;
                try {
                    m_editor.postPending();
                    m_model->setCurrentRow(current.row());
                } catch (const DataSetError&) {
                }
            });
    connect(&panels, &ClientDataSet::currentChanged, this, &TForm_Wedt::DSPanlsDataChange);
    connect(&panels, &ClientDataSet::rowsChanged, this, &TForm_Wedt::DSPanlsDataChange);

    edtcam_type = new DBRadioGroup(p);
    edtcam_type->setObjectName(QStringLiteral("edtcam_type"));
    edtcam_type->setDataField(kKind);
    edtcam_type->setTitle(QStringLiteral("فرمت"));
    edtcam_type->setItems({QStringLiteral("H264"), QStringLiteral("JPEG")});
    edtcam_type->setGeometry(10, 36, 130, 70);
    edtcam_enbl = new DBRadioGroup(p);
    edtcam_enbl->setObjectName(QStringLiteral("edtcam_enbl"));
    edtcam_enbl->setDataField(kEnabled);
    edtcam_enbl->setTitle(QStringLiteral("وضعیت"));
    edtcam_enbl->setItems({QStringLiteral("فعال"), QStringLiteral("خاموش")});
    edtcam_enbl->setGeometry(10, 110, 130, 70);
    for (DBRadioGroup* g : {edtcam_type, edtcam_enbl})
        connect(g, &ButtonGroupBox::itemClicked, this, [this, g](int index) { edtcam_typeClick(g, index); });

    // Helper for the 40×36 glyph buttons. BtnPost is built apart as a DBGlowButton.
    const auto button = [p](const QString& name, const QString& glyph, const QString& hint, int left, int top) {
        return makeGlyphButton(p, name, glyph, hint, QRect(left, top, 40, 36));
    };
    BtnPost = new DBGlowButton(p);
    BtnPost->setObjectName(QStringLiteral("BtnPost"));
    BtnPost->setGlyphText(QStringLiteral("✓"));
    BtnPost->setToolTip(QStringLiteral("ثبت تغییرات"));
    BtnPost->setFocusPolicy(Qt::NoFocus);
    BtnPost->setGeometry(100, 188, 40, 36);
    connect(BtnPost, &QAbstractButton::clicked, this, &TForm_Wedt::BtnPostClick);
    BtnUp = button(QStringLiteral("BtnUp"), QStringLiteral("▲"), QStringLiteral("انتقال به ردیف بالا"), 55, 188);
    BtnDown = button(QStringLiteral("BtnDown"), QStringLiteral("▼"), QStringLiteral("انتقال به ردیف پایین"), 10, 188);
    BtnShift = button(QStringLiteral("BtnShift"), QStringLiteral("⇞"), QStringLiteral("حذف پنجره های خالی"), 100, 240);
    BtnJpeg = button(QStringLiteral("BtnJpeg"), QStringLiteral("J"), QStringLiteral("JPEG دریافت استریم با فرمت"), 55,
                     240);
    BtnH264 = button(QStringLiteral("BtnH264"), QStringLiteral("H"), QStringLiteral("H264 دریافت استریم با فرمت"), 10,
                     240);
    setTag(BtnJpeg, 0);
    setTag(BtnH264, 1);
    BtnLoadFrame = button(QStringLiteral("BtnLoadFrame"), QStringLiteral("⇩"), QStringLiteral("گزینش قالب ذخیره شده"),
                          100, 290);
    connect(BtnUp, &QAbstractButton::clicked, this, &TForm_Wedt::BtnUpClick);
    connect(BtnDown, &QAbstractButton::clicked, this, &TForm_Wedt::BtnDownClick);
    connect(BtnShift, &QAbstractButton::clicked, this, &TForm_Wedt::BtnShiftClick);
    connect(BtnJpeg, &QAbstractButton::clicked, this, [this] { BtnJpegClick(BtnJpeg); });
    connect(BtnH264, &QAbstractButton::clicked, this, [this] { BtnJpegClick(BtnH264); });
    connect(BtnLoadFrame, &QAbstractButton::clicked, this, &TForm_Wedt::BtnLoadFrameClick);

    // Starts on the first row and fills the groups and the post button from it.
    panels.first();
    DSPanlsDataChange();
}

TForm_Wedt::~TForm_Wedt() = default;

// Makes the grid's current row follow the data set's current row. A negative row, such as on an
// empty table, leaves the grid alone.
void TForm_Wedt::selectCurrentRow() {
    const int row = m_model->currentRow();
    if (row < 0) return;
    const QModelIndex at = GridUsers->model()->index(row, 0);
    if (GridUsers->currentIndex().row() != row) GridUsers->setCurrentIndex(at);
    GridUsers->scrollTo(at);
}

void TForm_Wedt::DSPanlsDataChange() {
    ClientDataSet& panels = m_wall.tables().panels();
    const bool any = !panels.isEmpty();
    const int kind = any ? panels.fieldByName(kKind).asInteger() : 0;
    // A row whose kind is 9 shows its format group disabled.
    edtcam_type->setEnabled(any && kind != 9);
    // The groups' signals are blocked while they are filled from the row, so no handler sees these
    // changes.
    const QSignalBlocker a(edtcam_type), b(edtcam_enbl);
    // Group index 0 (H264) stands for kind 1 and index 1 (JPEG) for kind 0. Any other kind, or an
    // empty table, shows no selection.
    edtcam_type->setItemIndex(!any ? -1 : kind == 1 ? 0 : kind == 0 ? 1 : -1);
    edtcam_enbl->setItemIndex(!any ? -1 : panels.fieldByName(kEnabled).asBoolean() ? 0 : 1);
    edtcam_enbl->setEnabled(any);
    // Enabled only while the data set is out of Browse, that is, while an edit is pending.
    BtnPost->setEnabled(panels.state() != ClientDataSet::State::Browse);
    selectCurrentRow();
}

void TForm_Wedt::edtcam_typeClick(QObject* sender, int index) {
    ClientDataSet& panels = m_wall.tables().panels();
    if (panels.isEmpty() || index < 0) return;
    // The first click on a row starts the edit. Later clicks on the same row reuse it until it is
    // posted.
    if (panels.state() == ClientDataSet::State::Browse) panels.edit();
    if (sender == edtcam_type) panels.fieldByName(kKind).setValue(index == 0 ? 1 : 0);
    else panels.fieldByName(kEnabled).setValue(index == 0);
    Changed = true;
    BtnPost->setEnabled(true);
}

void TForm_Wedt::BtnPostClick() {
    m_editor.postPending();
    DSPanlsDataChange();
}

void TForm_Wedt::BtnUpClick() {
    if (m_editor.moveUp()) Changed = true;
    DSPanlsDataChange();
}

void TForm_Wedt::BtnDownClick() {
    if (m_editor.moveDown()) Changed = true;
    DSPanlsDataChange();
}

void TForm_Wedt::BtnShiftClick() {
    ClientDataSet& panels = m_wall.tables().panels();
    m_editor.postPending();
    if (panels.isEmpty()) return;
    // The pending edit has already been posted, even if the operator declines here.
    if (messages().dbPrsDlg(12209) != kAnswerYes) return;
    const int page = panels.fieldByName(kPage).asInteger();
    m_wall.tables().RemoveEmptyPanels(page);
    Changed = true;
    // Moves to the row keyed vp_<page·100+1>. For page 3 that is vp_301.
    m_wall.tables().panels().findKey({QStringLiteral("vp_%1").arg(page * 100 + 1)});
    DSPanlsDataChange();
}

void TForm_Wedt::BtnJpegClick(QObject* sender) {
    m_editor.postPending();
    if (messages().dbPrsDlg(12215) != kAnswerYes) return;
    // The button's tag is the kind written to every row: 0 for BtnJpeg and 1 for BtnH264, matching
    // the format group's mapping.
    m_editor.setStreamKindOfAll(tagOf(sender));
    RestartVideos = true;
    close();
}

void TForm_Wedt::BtnLoadFrameClick() {
    m_editor.postPending();
    QString file;
    if (askPanelsFile) {
        file = askPanelsFile();
    } else {
        QFileDialog dialog(this);
        vsc::ui::PrepareFileDialog(dialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        const QString panelsFilter = QStringLiteral("Page Configuration (*.pnl)");
        dialog.setNameFilters({QStringLiteral("Jpeg Image (*.jpg)"), panelsFilter});
        dialog.selectNameFilter(panelsFilter);
        if (dialog.exec() == QDialog::Accepted) file = dialog.selectedFiles().value(0);
    }
    // An empty name means the dialog was cancelled or askPanelsFile returned nothing.
    if (file.isEmpty()) return;
    const QFileInfo info(file);
    // The extension is dropped. Choosing /x/wall.jpg or /x/wall.pnl both pass /x/wall.
    m_wall.LoadPageViewFiles(info.dir().filePath(info.completeBaseName()));
    m_wall.tables().panels().first();
    DSPanlsDataChange();
}

void TForm_Wedt::showEvent(QShowEvent* event) {
    SecondaryWindow::showEvent(event);  // skinned: the choices have their font now
    fitChoices();
}

void TForm_Wedt::fitChoices() {
    // A group shorter than its choices cuts their captions (at a new profile's font a
    // choice is left a few pixels, its caption's end showing as a stray mark). Each
    // group takes the height it needs, the controls below move down by as much, and
    // the window and its grid grow when those would leave it.
    int shift = 0;
    // Each group first moves down by the growth of the groups above it, then takes its needed
    // height. For example, if both groups need 78 instead of 70, the second group moves to y 118
    // and shift ends at 16.
    for (DBRadioGroup* g : {edtcam_type, edtcam_enbl}) {
        g->move(g->x(), g->y() + shift);
        const int need = qMax(g->height(), g->sizeHint().height());
        shift += need - g->height();
        g->resize(g->width(), need);
    }
    // After one fit, each group's height equals its need. A later show then gives a shift of 0 and
    // nothing moves again.
    if (shift == 0) return;
    int bottom = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{BtnPost, BtnUp, BtnDown, BtnShift, BtnJpeg, BtnH264, BtnLoadFrame}) {
        w->move(w->x(), w->y() + shift);
        bottom = qMax(bottom, w->geometry().bottom() + 1);
    }
    // The gap between the groups' column and the grid (150 − 139 − 1 = 10 at the designed
    // geometry) is kept below the lowest button.
    const int margin = GridUsers->x() - edtcam_type->geometry().right() - 1;
    // With a shift of 16, the lowest button row ends at 290 + 16 + 36 = 342, so the window grows
    // when 342 + 10 exceeds its height. The grid grows by the same amount.
    const int grow = bottom + margin - height();
    if (grow <= 0) return;
    resize(width(), height() + grow);
    GridUsers->resize(GridUsers->width(), GridUsers->height() + grow);
}

void TForm_Wedt::closeEvent(QCloseEvent* event) {
    // An edit not yet posted stays in the table, as the other edits do.
    try {
        m_editor.postPending();
    } catch (const DataSetError&) {
        // A post that fails is discarded, so the table is not left in an edit state after the
        // window closes.
        m_wall.tables().panels().cancel();
    }
    SecondaryWindow::closeEvent(event);
}

}  // namespace vsc::console
