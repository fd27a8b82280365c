/*
 * Lists the users of one server from the shared users dataset and keeps the grid and that
 * dataset's cursor in step both ways. The grid's current row moves the dataset's cursor, and the
 * dataset's currentChanged and rowsChanged signals move the grid's selection back. The window
 * registers with the session's reply dispatcher, which fills it through AddUserList. The filter or
 * search it sets on the dataset stays there until done() or the destructor clears it, whichever
 * comes first. Add and edit open a TForm_Uedt modally over this window.
 */
#include "admin/ui/tform_usrs.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "admin/ui/modalrun.h"
#include "admin/ui/tform_uedt.h"
#include "admin/users/userslogic.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/clientdataset.h"
#include "foundation/data/datasetmodel.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/report/listreport.h"
#include "foundation/text/textcodec.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/component.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/listprint.h"
#include "foundation/ui/panels.h"
#include "session/dispatch/replydispatcher.h"
#include "session/transport/tform_oics.h"

namespace vsc::admin::ui {

namespace {
// Every use goes to the one shared dataset, so the filters set here stay on it after a search or
// filter call until they are cleared.
ClientDataSet& users() { return dmvsc().CDSUsersInfo; }
}  // namespace

TForm_Usrs::TForm_Usrs(session::TForm_Oics* oics, const QString& ip, QWidget* parent)
    : SecondaryWindow(kClient, parent), m_oics(oics) {
    setObjectName(QStringLiteral("Form_Usrs"));
    setModal(true);
    sIP = ip;
    vsc::ui::ToolPanel* p = panel();
    const int w = kClient.width();

    LabelTitle = new vsc::ui::Label(QStringLiteral("فهرست کاربران"), p);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setGeometry(40, 6, w - 80, 24);
    LabelTitle->setAlignment(Qt::AlignCenter);
    setTitleLabel(LabelTitle);

    LabelServer = new vsc::ui::Label(QString(), p);
    LabelServer->setObjectName(QStringLiteral("LabelServer"));
    LabelServer->setGeometry(w - 200, 40, 190, 28);
    LabelServer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The tag is stored on the button and also captured for the click handler; tags 0, 1 and 2 are
    // cast to UserFilter in FilterClick.
    const auto radio = [this, p](const QString& name, const QString& caption, int tag, int left) {
        auto* r = new vsc::ui::RadioButton(caption, p);
        r->setObjectName(name);
        r->setLayoutDirection(Qt::RightToLeft);
        vsc::ui::setTag(r, tag);
        r->setGeometry(left, 40, 80, 28);
        connect(r, &QAbstractButton::clicked, this, [this, tag] { FilterClick(tag); });
        return r;
    };
    RadioNormal = radio(QStringLiteral("RadioNormal"), QStringLiteral("عادی"), 0, w - 290);
    RadioAdmin = radio(QStringLiteral("RadioAdmin"), QStringLiteral("ارشد"), 1, w - 370);
    RadioAll = radio(QStringLiteral("RadioAll"), QStringLiteral("همه"), 2, w - 450);
    // Matches the FilterClick(2) that ends the constructor, so the checked button and the applied
    // filter agree from the start.
    RadioAll->setChecked(true);

    EditSearch = new vsc::ui::AdvEdit(p);
    EditSearch->setObjectName(QStringLiteral("EditSearch"));
    EditSearch->setGeometry(10, 36, kSearchWidth, 36);
    EditSearch->setPlaceholderText(QStringLiteral("جستجوی نام کاربری"));
    EditSearch->setLayoutDirection(Qt::LeftToRight);
    // Each keystroke re-filters; Return only moves the cursor to the nearest match.
    connect(EditSearch, &QLineEdit::textChanged, this, &TForm_Usrs::EditSearchChange);
    connect(EditSearch, &QLineEdit::returnPressed, this, &TForm_Usrs::EditSearchEnter);

    GridUsers = new vsc::ui::DBAdvGrid(p);
    GridUsers->setObjectName(QStringLiteral("GridUsers"));
    GridUsers->setGeometry(10, 80, w - 20, kClient.height() - 140);
    GridUsers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridUsers->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    GridUsers->setLayoutDirection(Qt::RightToLeft);
    GridUsers->setDefaultRowHeight(30);
    GridUsers->verticalHeader()->hide();
    GridUsers->addColumn(QStringLiteral("username"), QStringLiteral("نام کاربری"), 120);
    GridUsers->addColumn(QStringLiteral("displayName"), QStringLiteral("عنوان کاربر"), 160);
    GridUsers->addColumn(QStringLiteral("status"), QStringLiteral("وضعیت"), 80)->setAlignment(Qt::AlignCenter);
    GridUsers->addColumn(QStringLiteral("p_admn"), QStringLiteral("ارشد"), 55)->setAlignment(Qt::AlignCenter);
    GridUsers->addColumn(QStringLiteral("enabled"), QStringLiteral("فعال"), 55)->setAlignment(Qt::AlignCenter);
    GridUsers->addColumn(QStringLiteral("c_runs"), QStringLiteral("متصل"), 50)->setAlignment(Qt::AlignCenter);
    GridUsers->horizontalHeader()->setStretchLastSection(true);
    m_model = new DataSetModel(&users(), {}, this);
    GridUsers->setSourceModel(m_model);
    connect(GridUsers->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The row check stops the echo when the change came from selectCurrentRow. A
                // DataSetError is dropped, so the dataset's cursor stays where it was while the
                // grid shows the clicked row.
                if (current.isValid() && m_model->currentRow() != current.row()) {
                    try {
                        m_model->setCurrentRow(current.row());
                    } catch (const DataSetError&) {
                    }
                }
            });
    // The other direction: a cursor move or reload in the dataset reselects the grid row.
    connect(&users(), &ClientDataSet::currentChanged, this, &TForm_Usrs::selectCurrentRow);
    connect(&users(), &ClientDataSet::rowsChanged, this, &TForm_Usrs::selectCurrentRow);
    connect(GridUsers, &QAbstractItemView::doubleClicked, this, &TForm_Usrs::BtnEditClick);

    const auto button = [p](const QString& name, const QString& glyph, const QString& hint, int left) {
        // Buttons sit 50 pixels above the bottom edge, each 40 by 40.
        return vsc::ui::makeGlyphButton(p, name, glyph, hint, QRect(left, kClient.height() - 50, 40, 40));
    };
    BtnRefresh = button(QStringLiteral("BtnRefresh"), QStringLiteral("↻"), QStringLiteral("بازخوانی فهرست"), w - 50);
    BtnAdd = button(QStringLiteral("BtnAdd"), QStringLiteral("+"), QStringLiteral("[Ctrl+Insert] ایجاد کاربر جدید"),
                    w - 96);
    BtnEdit = button(QStringLiteral("BtnEdit"), QStringLiteral("✎"), QStringLiteral("ویرایش مشخصات کاربر"), w - 142);
    BtnPrint = button(QStringLiteral("BtnPrint"), QStringLiteral("⎙"), QStringLiteral("چاپ"), 10);
    connect(BtnRefresh, &QAbstractButton::clicked, this, &TForm_Usrs::BtnRefreshClick);
    connect(BtnAdd, &QAbstractButton::clicked, this, &TForm_Usrs::BtnAddClick);
    connect(BtnEdit, &QAbstractButton::clicked, this, &TForm_Usrs::BtnEditClick);
    connect(BtnPrint, &QAbstractButton::clicked, this, &TForm_Usrs::BtnPrintClick);
    vsc::ui::OpenTemplateOnRightPress(BtnPrint, QStringLiteral("r_usrs.xls"));

    // Only with a live main window; from then on the dispatcher calls AddUserList on replies for
    // this window.
    if (m_oics)
        if (session::ReplyDispatcher* d = session::ReplyDispatcher::of(*m_oics)) d->setUsersWindow(this);
    FilterClick(2);
}

TForm_Usrs::~TForm_Usrs() {
    // Clears the registration only if it still points here, so a window registered after this one
    // keeps its place.
    if (m_oics)
        if (session::ReplyDispatcher* d = session::ReplyDispatcher::of(*m_oics); d && d->usersWindow() == this)
            d->setUsersWindow(nullptr);
    // done() has not run, so the filter is still on the shared dataset.
    if (!m_closed) users().clearFilter();
}

void TForm_Usrs::skin() {
    SecondaryWindow::skin();
    // The hint, the box's frame and the text's margins; the box grows to the right,
    // towards the filter buttons, whose marks stand at their right ends.
    const int need = EditSearch->fontMetrics().horizontalAdvance(EditSearch->placeholderText()) + 16;
    // For a hint 170 pixels wide the box gets 186; for a short hint it stays at 150.
    EditSearch->resize(qMax(kSearchWidth, need), EditSearch->height());
}

void TForm_Usrs::AddUserList() {
    LabelServer->setText(sIP);
    // Refills the dataset for sIP from the reply's JSON; then the filter is applied again, since
    // the new rows have not been through it.
    vsc::admin::AddUserList(users(), sIP, inJSON);
    // The grid shows the filter that is checked.
    if (!EditSearch->text().isEmpty()) EditSearchChange();
    else FilterClick(RadioNormal->isChecked() ? 0 : RadioAdmin->isChecked() ? 1 : 2);
}

// The tag is cast straight to UserFilter, so only 0, 1 and 2 are passed in; the grid is then
// resynced because filtering can move the cursor.
void TForm_Usrs::FilterClick(int tag) {
    ApplyUserFilter(users(), sIP, static_cast<UserFilter>(tag));
    selectCurrentRow();
}

void TForm_Usrs::EditSearchChange() {
    const QString text = EditSearch->text();
    // An empty search goes back to every user and checks the matching button.
    if (text.isEmpty()) {
        RadioAll->setChecked(true);
        FilterClick(2);
        return;
    }
    ApplyUserSearch(users(), sIP, text);
    selectCurrentRow();
}

void TForm_Usrs::EditSearchEnter() {
    if (EditSearch->text().isEmpty()) return;
    // Moves the dataset's cursor to the row nearest the key (server, normalised text); the grid
    // follows through currentChanged.
    users().findNearest({sIP, NormalizePersian(EditSearch->text())});
}

void TForm_Usrs::BtnRefreshClick() {
    // Clearing fires textChanged, which already resets to "all"; the lines below repeat it so the
    // reset also holds when the box was empty.
    if (!EditSearch->text().isEmpty()) EditSearch->clear();
    RadioAll->setChecked(true);
    FilterClick(2);
    // The list itself is refilled later, when the dispatcher passes the reply to AddUserList.
    if (m_oics) m_oics->SendUsersInfoMsg(sIP);
}

void TForm_Usrs::BtnAddClick() {
    // Ctrl+Insert arrives here too, so a disabled button must still block it.
    if (!BtnAdd->isEnabled()) return;
    openEditor(true);
}

void TForm_Usrs::BtnEditClick() {
    ClientDataSet& t = users();
    // Nothing to edit on an empty list, and the "root" row never opens.
    if (t.isEmpty() || t.fieldByName(QStringLiteral("username")).asString() == u"root") return;
    openEditor(false);
    // Asks the server for the list again after editing.
    BtnRefreshClick();
}

void TForm_Usrs::openEditor(bool insert) {
    // The editor lives only for the modal run. It binds to the dataset's current row when it
    // opens, so that row must be the one shown selected.
    TForm_Uedt editor(m_oics, sIP, this);
    if (insert) {
        editor.GoInsertMode();
    } else {
        editor.GroupStatus->setEnabled(false);
        // Asks the session whether the signed-in user on sIP is root.
        editor.isRoot = m_oics && m_oics->CheckUserIsRoot(sIP);
    }
    if (onEditorCreated) onEditorCreated(editor);
    RunModal(editor);
    // The editor may have moved the dataset's cursor.
    selectCurrentRow();
}

void TForm_Usrs::BtnPrintClick() {
    vsc::ui::ListPrintJob job;
    job.templateName = QStringLiteral("r_usrs.xls");
    job.label = sIP;
    vsc::ui::PrintList(this, job, ReportTable::fromDataSet(users()));
}

void TForm_Usrs::keyPressEvent(QKeyEvent* event) {
    // Only Ctrl alone; with Shift or Alt added the key goes to the base class.
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier) {
        BtnAddClick();
        event->accept();
        return;
    }
    SecondaryWindow::keyPressEvent(event);
}

void TForm_Usrs::done(int result) {
    // m_closed makes the filter clear run once and tells the destructor it is done.
    if (!m_closed) {
        m_closed = true;
        users().clearFilter();
    }
    SecondaryWindow::done(result);
}

void TForm_Usrs::selectCurrentRow() {
    const int row = m_model->currentRow();
    // With no current row (-1) the selection is left as it is. Setting the index only when it
    // differs keeps currentRowChanged from looping.
    if (row < 0 || !GridUsers->selectionModel()) return;
    if (GridUsers->currentIndex().row() != row) GridUsers->setCurrentIndex(GridUsers->model()->index(row, 0));
}

}  // namespace vsc::admin::ui
