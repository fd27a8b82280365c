/*
 * Shows the server list's table in a read-only grid through a DataSetModel, and keeps the grid's
 * current row and the table's current row in step both ways. The buttons hand their work to
 * ServerList (connect, add a row) or to PingConsole (start, stop), and the ping console's output
 * lines go into the memo. Add and edit open a modal TForm_Ledt and reselect the table's current
 * row when it closes. The ping panel is hidden at creation and shown by a ping run. The window
 * height follows the panel, scaled by the screen once the first show has placed the window.
 */
#include "console/ui/tform_list.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include "console/serverlist/pingconsole.h"
#include "console/serverlist/serverlist.h"
#include "console/ui/tform_ledt.h"
#include "foundation/data/clientdataset.h"
#include "foundation/data/datasetmodel.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/component.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/panels.h"

namespace vsc::console {

// The PingConsole is parented to this window, so Qt deletes it with the window.
TForm_List::TForm_List(ServerList& list, QWidget* parent)
    : SecondaryWindow(QSize(kWidth, kHeight), parent), m_list(list), m_ping(new PingConsole(this)) {
    setObjectName(QStringLiteral("Form_List"));
    setModal(true);
    setPlacement(Placement::WorkAreaCentre);
    vsc::ui::ToolPanel* p = panel();

    LabelTitle = new vsc::ui::Label(QStringLiteral("تنظیمات اتصال به سرورها"), p);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setGeometry(30, 6, kWidth - 60, 24);
    LabelTitle->setAlignment(Qt::AlignCenter);
    setTitleLabel(LabelTitle);

    GridServers = new vsc::ui::DBAdvGrid(p);
    GridServers->setObjectName(QStringLiteral("GridServers"));
    GridServers->setGeometry(10, 38, kWidth - 20, 238);
    GridServers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridServers->setLayoutDirection(Qt::RightToLeft);
    GridServers->setDefaultRowHeight(32);
    GridServers->verticalHeader()->hide();
    GridServers->horizontalHeader()->setMinimumSectionSize(10);  // the narrow row marker
    GridServers->addColumn(QString(), QString(), 14);  // the row marker
    GridServers->addColumn(QStringLiteral("sv_adrs"), QStringLiteral("آدرس"), 140)->setAlignment(Qt::AlignRight);
    GridServers->addColumn(QStringLiteral("sv_port"), QStringLiteral("درگاه"), 70)->setAlignment(Qt::AlignCenter);
    GridServers->addColumn(QStringLiteral("sv_user"), QStringLiteral("کاربر"), 130)->setAlignment(Qt::AlignCenter);
    GridServers->addColumn(QStringLiteral("sv_show"), QStringLiteral("رمز"), 90)->setAlignment(Qt::AlignCenter);
    GridServers->addColumn(QStringLiteral("sv_actv"), QStringLiteral("فعال"), 60)->setAlignment(Qt::AlignCenter);
    GridServers->horizontalHeader()->setStretchLastSection(true);
    // The model is built over the ServerList's own table, not a copy, and the table's signals
    // below drive the grid's selection.
    m_model = new DataSetModel(&list.table(), {}, this);
    GridServers->setSourceModel(m_model);
    // The grid's selection is the table's current row, and the other way round.
    connect(GridServers->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Skips invalid indexes and the case where the table is already on that row. That
                // also stops the echo when selectCurrentRow moves the grid after the table has
                // moved.
                if (current.isValid() && m_model->currentRow() != current.row()) {
                    // A DataSetError from moving the row is swallowed: the table keeps its row and
                    // the grid's selection is not put back.
                    try {
                        m_model->setCurrentRow(current.row());
                    } catch (const DataSetError&) {
                    }
                }
            });
    // Both a move of the current row and a change in the rows bring the grid back onto the table's
    // current row.
    connect(&list.table(), &ClientDataSet::currentChanged, this, &TForm_List::selectCurrentRow);
    connect(&list.table(), &ClientDataSet::rowsChanged, this, &TForm_List::selectCurrentRow);
    // A double-click goes through BtnEditClick, with its empty-table check.
    connect(GridServers, &QAbstractItemView::doubleClicked, this, &TForm_List::BtnEditClick);

    // All five buttons are 40×40 on one line at y 288; the last argument is the left edge.
    const auto button = [p](const QString& name, const QString& glyph, const QString& hint, int left) {
        return vsc::ui::makeGlyphButton(p, name, glyph, hint, QRect(left, 288, 40, 40));
    };
    // From the right, in reading order.
    BtnLogin = button(QStringLiteral("BtnLogin"), QStringLiteral("⇆"), QStringLiteral("اتصال به سرور"), kWidth - 50);
    // Right to left with a 6 px gap: kWidth - 50, - 96 and - 142 give 510, 464 and 418.
    BtnPing = button(QStringLiteral("BtnPing"), QStringLiteral("◎"), QStringLiteral("[Ping] کنترل ارتباط شبکه"),
                     kWidth - 96);
    BtnStopPing = button(QStringLiteral("BtnStopPing"), QStringLiteral("■"), QStringLiteral("Stop Ping"), kWidth - 142);
    // Stop is enabled only while a run goes: BtnPingClick enables it, and the console's finished
    // signal disables it.
    BtnStopPing->setEnabled(false);
    // Add and Edit sit at the left edge: Edit at 10, Add 46 px further at 56.
    BtnAdd = button(QStringLiteral("BtnAdd"), QStringLiteral("+"), QStringLiteral("[Insert] افزودن سرور"), 56);
    BtnEdit = button(QStringLiteral("BtnEdit"), QStringLiteral("✎"), QStringLiteral("ویرایش و حذف سرور"), 10);
    connect(BtnLogin, &QAbstractButton::clicked, this, &TForm_List::BtnLoginClick);
    connect(BtnPing, &QAbstractButton::clicked, this, &TForm_List::BtnPingClick);
    connect(BtnStopPing, &QAbstractButton::clicked, this, &TForm_List::BtnStopPingClick);
    connect(BtnAdd, &QAbstractButton::clicked, this, &TForm_List::BtnAddClick);
    connect(BtnEdit, &QAbstractButton::clicked, this, &TForm_List::BtnEditClick);

    PanelPing = new vsc::ui::Panel(p);
    PanelPing->setObjectName(QStringLiteral("PanelPing"));
    // The panel fills the bottom kConsoleHeight strip less a 10 px margin: y 336, height 214,
    // inside the 560 px design height.
    PanelPing->setGeometry(10, kHeight - kConsoleHeight, kWidth - 20, kConsoleHeight - 10);
    MemoPing = new vsc::ui::Memo(PanelPing);
    MemoPing->setObjectName(QStringLiteral("MemoPing"));
    MemoPing->setGeometry(0, 0, PanelPing->width(), PanelPing->height());
    MemoPing->setReadOnly(true);
    // The ping output reads left to right even though the grid is right to left.
    MemoPing->setLayoutDirection(Qt::LeftToRight);
    // Each line the console emits is appended, so the memo keeps the whole run.
    connect(m_ping, &PingConsole::line, MemoPing, &QPlainTextEdit::appendPlainText);
    connect(m_ping, &PingConsole::finished, this, [this] { BtnStopPing->setEnabled(false); });

    // Created with the console hidden: the client is 224 px lower.
    showConsole(false);
    // Puts the grid on the table's current row from the start.
    selectCurrentRow();
}

TForm_List::~TForm_List() = default;

// Shows or hides the ping panel and sets the height: 560 with it, 336 without, times the screen
// scale once the window is placed. At a scale of 1.5 an open console gives 840 px. The width stays
// as it is.
void TForm_List::showConsole(bool on) {
    PanelPing->setVisible(on);
    // Design pixels until the first show scales the window to the screen.
    const double f = m_placedOnce ? screenScale() : 1.0;
    resize(width(), qRound((on ? kHeight : kHeight - kConsoleHeight) * f));
}

// Uses isHidden rather than isVisible, so the answer holds while the window itself is not shown.
bool TForm_List::consoleShown() const { return !PanelPing->isHidden(); }

// Moves the grid's current index to the table's current row, column 1, the first column past the
// row marker.
void TForm_List::selectCurrentRow() {
    const int row = m_model->currentRow();
    // A negative current row leaves the grid alone, and so does a grid with no selection model.
    if (row < 0 || !GridServers->selectionModel()) return;
    const QModelIndex idx = GridServers->model()->index(row, 1);
    // Sets the index only when the rows differ, so the currentRowChanged connection is not fired
    // for nothing.
    if (GridServers->currentIndex().row() != row) GridServers->setCurrentIndex(idx);
}

void TForm_List::showEvent(QShowEvent* event) {
    SecondaryWindow::showEvent(event);
    // Centred in the work area the first time, then where it was left.
    if (!m_placedOnce) {
        m_placedOnce = true;
        // Keep stops later shows from centring again. From now on showConsole multiplies by the
        // screen scale.
        setPlacement(Placement::Keep);
    }
    // The table may have moved while the window was hidden.
    selectCurrentRow();
}

void TForm_List::skin() {
    SecondaryWindow::skin();
    // The console: Courier New 9 pt, white on black, at each show.
    QFont f(QStringLiteral("Courier New"));
    // The monospace hint lets another fixed-width font stand in when Courier New is missing.
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(9);
    MemoPing->setFont(f);
    QPalette pal = MemoPing->palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, Qt::white);
    MemoPing->setPalette(pal);
}

void TForm_List::keyPressEvent(QKeyEvent* event) {
    // Insert with no modifier adds a server; every other key goes to the base window.
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        BtnAddClick();
        event->accept();
        return;
    }
    SecondaryWindow::keyPressEvent(event);
}

void TForm_List::BtnLoginClick() { m_list.BtnLoginClick(); }

void TForm_List::BtnPingClick() {
    // Nothing changes when the console refuses to start. Otherwise the console opens, and Stop
    // stays enabled until the run finishes.
    if (!m_ping->start(m_list.table())) return;
    showConsole(true);
    BtnStopPing->setEnabled(true);
}

void TForm_List::BtnStopPingClick() { m_ping->stop(); }

void TForm_List::BtnAddClick() {
    // The grid takes the focus, then ServerList adds the row, and the new row is edited in the
    // modal editor.
    GridServers->setFocus();
    m_list.AddRow();
    openEditor();
}

void TForm_List::BtnEditClick() {
    // An empty table has no row to edit, so no editor opens.
    if (m_list.table().isEmpty()) return;
    openEditor();
}

void TForm_List::openEditor() {
    // The editor lives on the stack for one exec. On its return the grid follows whatever row the
    // editor left current.
    TForm_Ledt editor(m_list, this);
    editor.exec();
    selectCurrentRow();
}

}  // namespace vsc::console
