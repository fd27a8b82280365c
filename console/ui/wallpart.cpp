/*
 * Builds and runs the camera wall: page tabs on the main pager, each holding a frame with a grid
 * of cell frames, plus the page settings panel (matrix presets, spins, page buttons, start slider)
 * and the shared camera menu. The page and panel rows live in WallTables, and the players, keyed
 * by cell tag, live in PlayerManager, which is swept every two seconds. formCreate must run first,
 * because everything else reaches the window, tables and players through it. A matrix choice flows
 * from preset or spins to BtnSetMatrixClick, setPageMatrix and BuildPagePanels, and cameras reach
 * a cell through StartCameraInPanel. A tag of 10 on BtnPageAdd or BtnSetMatrix marks a load from
 * file and skips their confirmations.
 */
#include "console/ui/wallpart.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileDialog>
#include <QGridLayout>
#include <QImage>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "console/profile/profilestore.h"
#include "console/sidepanel/sidepanellogic.h"
#include "console/ui/busystate.h"
#include "console/ui/profilepart.h"
#include "console/ui/sidedrag.h"
#include "console/ui/sidepanelpart.h"
#include "console/ui/tform_curl.h"
#include "console/ui/tform_main.h"
#include "console/ui/tform_zoom.h"
#include "console/ui/wallcells.h"
#include "console/wall/snapshotfile.h"
#include "console/wall/streamaddress.h"
#include "console/wall/wallgrid.h"
#include "foundation/core/savefile.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/component.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/filedialogs.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/panels.h"
#include "session/transport/tform_oics.h"

namespace vsc::console {

using namespace vsc::ui;

namespace {

// How often, in milliseconds, the player manager's sweep runs; the timer is started in formCreate.
constexpr int kSweepMs = 2000;
constexpr int kMsgSavingDone = 12195;  // "ذخیره سازی پایان یافت"

// Each cell widget is found again by prefix plus panel id through findChild. These prefixes must
// therefore match the names createCell gives.
const QString kLogoPrefix = QStringLiteral("lg_");
const QString kFramePrefix = QStringLiteral("frame_");
const QString kCaptionPrefix = QStringLiteral("cp_");
const QString kToolbarPrefix = QStringLiteral("tp_");

// The caption prefix of a stream kind.
QString titlePrefix(int kind) {
    // An unknown kind gives no prefix, so the caption is the camera text alone.
    switch (kind) {
    case kStreamJpeg: return QString::fromUtf8("J« ");
    case kStreamH264: return QString::fromUtf8("H« ");
    case kStreamAddress: return QStringLiteral("url");
    default: return QString();
    }
}

// The logo a cell shows until a player plays in it.
QPixmap wallLogo() {
    // Drawn at run time and used only when the main window's ImageLogo has no picture.
    QPixmap pm(96, 96);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x50, 0x60, 0x70), 5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(14, 26, 52, 44), 6, 6);
    p.setBrush(QColor(0x50, 0x60, 0x70));
    p.drawPolygon(QPolygonF({QPointF(66, 40), QPointF(84, 30), QPointF(84, 66), QPointF(66, 56)}));
    return pm;
}

QIcon playingMark() {
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3C, 0xB0, 0x4A));
    p.drawEllipse(QRectF(1, 1, 10, 10));
    return QIcon(pm);
}

QColor colorOf(int windowsColor) {
    // The low byte is red, then green, then blue, and the high byte is dropped. For example,
    // 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
    const auto v = static_cast<unsigned>(windowsColor);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Menu captions show '&' as it is (no hot keys).
QString plainCaption(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace

WallPart::WallPart() = default;

WallPart::~WallPart() = default;

template <typename T>
T* WallPart::named(const QString& name) const {
    // Searches every descendant of the main window by object name and returns the first match, so
    // cell names must be unique across pages. Before formCreate it returns null.
    return m_main ? m_main->findChild<T*>(name) : nullptr;
}

// --- Creation -----------------------------------------------------------------------------------

void WallPart::formCreate(TForm_Main& main) {
    m_main = &main;
    // The tables and the player manager exist before buildPageConfig wires any handler that uses
    // them.
    m_tables = std::make_unique<WallTables>(dmvsc());
    m_players = std::make_unique<PlayerManager>(*this);
    buildPageConfig();
    // Every page change lays out the new page's cells, then shows its matrix in the spins, then
    // its name and slider state.
    connect(main.AdvPagerView, &Pager::currentChanged, this, [this] {
        AdvPagerViewChange();
        showActivePageMatrix();
        showActivePageInPanel();
    });
    // The main window's wheel: wheel events that no control takes reach the window.
    main.installEventFilter(this);
    m_sweep = new QTimer(this);
    m_sweep->setInterval(kSweepMs);
    // The sweep needs the player manager, which formCreate created above.
    connect(m_sweep, &QTimer::timeout, this, [this] { m_players->sweep(); });
    m_sweep->start();
}

void WallPart::formDestroy(TForm_Main&) {
    // The main window ended every player before this hook runs.
    if (m_sweep) m_sweep->stop();
}

void WallPart::buildPageConfig() {
    // The side panel's page section holds the settings; without a side panel they get
    // a page of their own on the side pager.
    QWidget* section = m_main->findChild<SmoothExpanderPanel*>(QStringLiteral("sidexpnd_pags"));
    // With no side panel section, the settings go on a page of their own, which is added to
    // PagerSide at the end.
    if (!section) {
        PageSideWall = new PagerPage(QString::fromUtf8("صفحات"));
        PageSideWall->setObjectName(QStringLiteral("PageSideWall"));
        PageSideWall->setLayoutDirection(Qt::RightToLeft);
        section = PageSideWall;
    }
    PanelPageConfig = new Panel(section);
    PanelPageConfig->setObjectName(QStringLiteral("PanelPageConfig"));
    auto* outer = new QVBoxLayout(section);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(PanelPageConfig);
    outer->addStretch(1);

    auto* grid = new QGridLayout(PanelPageConfig);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(4);
    auto button = [this](const QString& name, const QString& glyph, const QString& hint) {
        auto* b = new GlowButton(PanelPageConfig);
        b->setObjectName(name);
        b->setText(glyph);
        b->setToolTip(hint);
        b->setMinimumSize(36, 30);
        return b;
    };
    // The matrix presets, four to a row.
    const int presets[] = {4, 6, 9, 12, 16, 20, 25, 30, 36, 42, 49, 56};
    // Twelve presets, four to a row, fill grid rows 0 to 2, which is why the spins start at row 3.
    // For example, the sixth preset (20) lands at row 1, column 1.
    int i = 0;
    for (const int cells : presets) {
        GlowButton* b = button(QStringLiteral("btnCamW%1").arg(cells), QString::number(cells), QString());
        // The tag carries the cell count, which btnCamW4Click turns into columns and rows through
        // MatrixOfPreset.
        setTag(b, cells);
        connect(b, &QAbstractButton::clicked, this, [this, b] { btnCamW4Click(b); });
        grid->addWidget(b, i / 4, i % 4);
        btnCamW << b;
        ++i;
    }
    int row = 3;
    SpinCol = new AdvSpinEdit(PanelPageConfig);
    SpinCol->setObjectName(QStringLiteral("SpinCol"));
    SpinCol->setToolTip(QString::fromUtf8("تعداد ستون"));
    SpinRow = new AdvSpinEdit(PanelPageConfig);
    SpinRow->setObjectName(QStringLiteral("SpinRow"));
    SpinRow->setToolTip(QString::fromUtf8("تعداد ردیف"));
    for (AdvSpinEdit* spin : {SpinCol, SpinRow}) {
        // The spins take any number typed; a change bounds it to 1 ... 8.
        spin->setRange(-99, 99);
        spin->setValue(2);
        // Key presses reach eventFilter, where Enter applies the matrix through SpinColKeyDown.
        spin->installEventFilter(this);
        connect(spin, &QSpinBox::valueChanged, this, [this, spin] { SpinColChange(spin); });
    }
    BtnSetMatrix = button(QStringLiteral("BtnSetMatrix"), QStringLiteral("▦"), QString::fromUtf8("تعیین ماتریس نمایش"));
    // It starts at 10, so no confirmation is asked while LoadPages builds the pages; LoadPages
    // sets it to 0 when done.
    setTag(BtnSetMatrix, 10);
    connect(BtnSetMatrix, &QAbstractButton::clicked, this, [this] { BtnSetMatrixClick(); });
    grid->addWidget(SpinCol, row, 0);
    grid->addWidget(SpinRow, row, 1);
    grid->addWidget(BtnSetMatrix, row, 2, 1, 2);
    ++row;

    BtnPageAdd = button(QStringLiteral("BtnPageAdd"), QStringLiteral("+"), QString::fromUtf8("ایجاد صفحه"));
    BtnPageClose = button(QStringLiteral("BtnPageClose"), QStringLiteral("−"), QString::fromUtf8("حذف صفحه"));
    BtnPageRen = button(QStringLiteral("BtnPageRen"), QStringLiteral("✎"), QString::fromUtf8("تغییر نام صفحه"));
    // Its down state means a rename is in progress, and raising it commits the name
    // (BtnPageRenClick).
    BtnPageRen->setCheckable(true);
    BtnPageEdit = button(QStringLiteral("BtnPageEdit"), QStringLiteral("☰"), QString::fromUtf8("ویرایش صفحه"));
    BtnPageOut = button(QStringLiteral("BtnPageOut"), QStringLiteral("⇱"),
                        QString::fromUtf8("تبدیل صفحه به پنجره مستقل"));
    connect(BtnPageAdd, &QAbstractButton::clicked, this, [this] { BtnPageAddClick(); });
    connect(BtnPageClose, &QAbstractButton::clicked, this, [this] { BtnPageCloseClick(); });
    connect(BtnPageRen, &QAbstractButton::clicked, this, [this] { BtnPageRenClick(); });
    grid->addWidget(BtnPageAdd, row, 0);
    grid->addWidget(BtnPageClose, row, 1);
    grid->addWidget(BtnPageRen, row, 2);
    grid->addWidget(BtnPageEdit, row, 3);
    ++row;

    EditPageName = new AdvEditBtn(PanelPageConfig);
    EditPageName->setObjectName(QStringLiteral("EditPageName"));
    EditPageName->setPlaceholderText(QString::fromUtf8("نام صفحه"));
    EditPageName->setLayoutDirection(Qt::RightToLeft);
    // The edit is enabled only between BtnPageRenClick and commitPageName.
    EditPageName->setEnabled(false);
    // Its keys and focus changes go to eventFilter, which routes them to the EditPageName
    // handlers.
    EditPageName->installEventFilter(this);
    connect(EditPageName, &AdvEditBtn::clickBtn, this, [this] { EditPageNameClickBtn(); });
    grid->addWidget(EditPageName, row, 0, 1, 4);
    ++row;

    BtnPgStart = new SmoothSlider(PanelPageConfig);
    BtnPgStart->setObjectName(QStringLiteral("BtnPgStart"));
    connect(BtnPgStart, &QAbstractButton::clicked, this, [this] { BtnPgStartClick(); });
    grid->addWidget(BtnPgStart, row, 0, 1, 3);
    grid->addWidget(BtnPageOut, row, 3);

    // One menu serves every cell: BuildCameraMenu refills it with that cell's tag before each
    // popup.
    MenuSrvsCams = new QMenu(m_main);
    MenuSrvsCams->setObjectName(QStringLiteral("MenuSrvsCams"));
    MenuSrvsCams->setLayoutDirection(Qt::RightToLeft);

    if (PageSideWall) {
        m_main->PagerSide->addPage(PageSideWall);
    } else {
        // The side panel's section opens to expandedHeight. It is seeded here and kept up to date
        // in eventFilter on each LayoutRequest of PanelPageConfig.
        section->setProperty("expandedHeight", PanelPageConfig->sizeHint().height() + 12);
        section->setLayoutDirection(Qt::RightToLeft);
        // The skin makes the buttons taller (and a larger font the spins): the section
        // then asks for the height the settings need.
        PanelPageConfig->installEventFilter(this);
    }
}

// --- Pages ----------------------------------------------------------------------------------------

PagerPage* WallPart::pageTab(int page) const {
    // Page serials are never 0 (activePage returns 0 when there is no page), so 0 finds no tab.
    if (!m_main || page == 0) return nullptr;
    const Pager* pager = m_main->AdvPagerView;
    for (int i = 0; i < pager->pageCount(); ++i)
        if (tagOf(pager->page(i)) == page) return pager->page(i);
    return nullptr;
}

int WallPart::activePage() const {
    const PagerPage* p = m_main ? m_main->AdvPagerView->activePage() : nullptr;
    // A tab's tag is its page serial.
    return p ? tagOf(p) : 0;
}

bool WallPart::isPageMarked(int page) const {
    const PagerPage* tab = pageTab(page);
    // The Checked property of the tab holds whether the page is marked as playing.
    return tab && tab->property("Checked").toBool();
}

void WallPart::markPage(int page, bool playing) {
    PagerPage* tab = pageTab(page);
    if (!tab) return;
    tab->setProperty("Checked", playing);
    tab->setIcon(playing ? playingMark() : QIcon());
    // The slider shows only the active page, so marking another page leaves it as it is.
    if (page == activePage()) BtnPgStart->setOn(playing);
}

QWidget* WallPart::pageFrame(int page) const {
    // findPage leaves the pages table on that page's row, whose pg_panl names the page frame.
    if (!m_tables || !m_tables->findPage(page)) return nullptr;
    return named<QWidget>(m_tables->pages().fieldByName(QStringLiteral("pg_panl")).asString());
}

QSize WallPart::pageArea() const {
    // The pages fill the pager beside its tab strip.
    const Pager* pager = m_main->AdvPagerView;
    // For example, a pager 1000 wide with tabs 120 wide gives pages 880 wide at the pager's full
    // height.
    return QSize(qMax(0, pager->width() - pager->tabSize().width()), pager->height());
}

CellFrame* WallPart::cellFrame(int tag) const { return named<CellFrame>(kFramePrefix + PanelIdOfTag(tag)); }

VideoPanel* WallPart::videoPanel(int tag) const { return named<VideoPanel>(PanelIdOfTag(tag)); }

void WallPart::BtnPageAddClick() {
    Pager* pager = m_main->AdvPagerView;
    // Beyond the pager's limit the click does nothing.
    if (pager->pageCount() >= kMaxPages) return;
    ClientDataSet& pages = m_tables->pages();
    // The tag is 10 only inside LoadPages, which has already positioned the pages table on the row
    // to build. A plain click first asks, then appends a new row.
    if (tagOf(BtnPageAdd) != 10) {
        if (messages().dbPrsDlg(12201) != kAnswerYes) return;
        pages.append();  // the new-row rule gives serial, matrix, names and caption, and posts
        pages.post();
    }
    // No row means nothing to build a tab from.
    if (pages.isEmpty()) return;
    // The fields come from the pages table's current row: the new row after append, or the row
    // LoadPages found.
    const int serial = pages.fieldByName(QStringLiteral("pg_serl")).asInteger();
    const QString frameName = pages.fieldByName(QStringLiteral("pg_panl")).asString();
    auto* tab = new PagerPage(pages.fieldByName(QStringLiteral("pg_desc")).asString());
    tab->setObjectName(pages.fieldByName(QStringLiteral("pg_name")).asString());
    setTag(tab, serial);
    pager->addPage(tab);
    FitPageTabs();
    // With fewer than two pages AdvPagerViewChange returns at once, so the first page is set up by
    // showActivePageInPanel below.
    AdvPagerViewChange();
    pager->setActivePage(tab);

    auto* frame = new QFrame(tab);
    frame->setObjectName(frameName);
    setTag(frame, serial);
    frame->setLayoutDirection(Qt::LeftToRight);  // cell 1 stands at the top left
    auto* fill = new QVBoxLayout(tab);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(frame);
    // The tab gets its size at once, so the cells built right after have the page area to work
    // with.
    tab->setGeometry(QRect(QPoint(0, 0), pageArea()));  // as the pager places its pages
    showActivePageInPanel();
}

void WallPart::BtnPageCloseClick() {
    Pager* pager = m_main->AdvPagerView;
    // The last page is never removed.
    if (pager->pageCount() <= 1) return;
    if (messages().dbPrsDlg(12123) != kAnswerYes) return;
    const int serial = activePage();
    if (!m_tables->findPage(serial)) return;
    // findPage has left the table on the active page's row, whose pg_name is the tab's object
    // name.
    PagerPage* tab = named<PagerPage>(m_tables->pages().fieldByName(QStringLiteral("pg_name")).asString());
    if (!tab) return;
    if (beforePageClose) beforePageClose(serial);
    // Players go before the rows: ShutdownVideoProcessPage finds them through the enabled rows of
    // the page.
    ShutdownVideoProcessPage(serial);
    closePagePlayers(serial);  // a player not yet playing goes as well
    m_tables->deletePage(serial);
    m_tables->deletePanelsOfPage(serial);
    // A rename aimed at the removed page is dropped, so commitPageName does not write to a page
    // that no longer exists.
    if (m_renamePage == serial) m_renamePage = 0;
    pager->removePage(tab);
    // Deleting the tab deletes its frame and cells; their players were closed above.
    delete tab;
    FitPageTabs();
    showActivePageInPanel();
}

void WallPart::BtnPageRenClick() {
    // The button toggles: pressed, a rename starts; raised, what was typed is committed.
    const bool down = BtnPageRen->isChecked();
    if (!down) {  // raised again: the name typed so far stays
        commitPageName();
        return;
    }
    const int serial = activePage();
    PagerPage* tab = pageTab(serial);
    // With no tab or no page row, the button springs back and nothing is renamed.
    if (!tab || !m_tables->findPage(serial)) {
        BtnPageRen->setChecked(false);
        return;
    }
    EditPageName->setText(tab->caption());
    m_renamePage = serial;
    EditPageName->setEnabled(true);
    EditPageName->setFocus();
}

// Switches the keyboard layout while the name edit has the focus.
void WallPart::EditPageNameEnter() { platform().switchKeyboardLayout(QStringLiteral("00000429")); }

void WallPart::EditPageNameExit() { commitPageName(); }

void WallPart::EditPageNameKeyDown(int key) {
    // Enter and Esc both keep what was typed.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) commitPageName();
}

void WallPart::EditPageNameClickBtn() { commitPageName(); }

void WallPart::commitPageName() {
    const int serial = m_renamePage;
    if (serial == 0) return;
    // Cleared first: setEnabled(false) below takes the focus from the edit, and the FocusOut that
    // follows calls commitPageName again, which must then return at once.
    m_renamePage = 0;
    const QString text = EditPageName->text();
    if (PagerPage* tab = pageTab(serial)) tab->setCaption(text);
    m_tables->setPageCaption(serial, text);
    EditPageName->setEnabled(false);
    BtnPageRen->setChecked(false);
}

void WallPart::btnCamW4Click(QObject* sender) {
    int columns = 0, rows = 0;
    // A tag that is not a preset leaves the spins as they are, and the matrix is still applied
    // from them.
    if (MatrixOfPreset(tagOf(sender), &columns, &rows)) {
        SpinCol->setValue(columns);
        SpinRow->setValue(rows);
    }
    BtnSetMatrixClick();
}

void WallPart::SpinColChange(QObject* sender) {
    auto* spin = qobject_cast<QSpinBox*>(sender);
    if (!spin) return;
    const int bounded = ClampMatrixValue(spin->value());
    // setValue fires valueChanged again, and that second run finds the value in range and stops.
    // For example, 12 typed becomes 8.
    if (bounded != spin->value()) spin->setValue(bounded);
}

void WallPart::SpinColKeyDown(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) BtnSetMatrixClick();
}

void WallPart::BtnSetMatrixClick() {
    // Nothing is done while busy or without a page. A zero in a spin also stops it.
    if (isBusy() || m_main->AdvPagerView->pageCount() == 0 || SpinCol->value() == 0 || SpinRow->value() == 0)
        return;
    const int serial = activePage();
    const bool hasCams = dmvsc().PageHasCams(serial);
    // On a page with cameras an ordinary click asks first; during LoadPages (tag 10) it does not.
    if (hasCams && tagOf(BtnSetMatrix) != 10 && messages().dbPrsDlg(12207) != kAnswerYes) return;
    // When the table refuses the matrix, the cells stay as they are.
    if (!m_tables->setPageMatrix(serial, ClampMatrixValue(SpinCol->value()), ClampMatrixValue(SpinRow->value())))
        return;
    bool fresh = true;
    if (hasCams && PagePanelsBuilt(serial)) {
        // Yes keeps the players and rows and moves them into the new cells. No ends the page's
        // players before a fresh build.
        if (messages().dbPrsDlg(12176) == kAnswerYes) fresh = false;
        else ShutdownVideoProcessPage(serial);
    }
    // The tab is not drawn while its cells are rebuilt.
    PagerPage* tab = pageTab(serial);
    if (tab) tab->setUpdatesEnabled(false);
    BuildPagePanels(serial, fresh);
    if (tab) tab->setUpdatesEnabled(true);
}

// Cell 1 exists exactly when the page's cells were built, since every matrix has at least one
// cell.
bool WallPart::PagePanelsBuilt(int page) const { return named<QWidget>(PanelIdOf(page, 1)) != nullptr; }

void WallPart::freeCell(QWidget* frame) {
    if (!frame) return;
    // An embedded window dies with the panel it is in: the cell's player goes first.
    const int tag = tagOf(frame);
    // freeCell needs the frame's tag, the cell tag that createCell gave it.
    if (m_players->hasPlayer(tag)) m_players->closePlayers({tag});
    delete frame;
}

void WallPart::closePagePlayers(int page) {
    QList<int> tags;
    // PageOfTag picks out the players of this page from the tags of all pages.
    for (const int tag : m_players->tags())
        if (PageOfTag(tag) == page) tags << tag;
    m_players->closePlayers(tags);
}

// For each cell of the new grid: read the cell's row when keeping, park its player, replace the
// old frame with a new one, make sure a row exists and re-embed the player. Cells beyond the new
// count are then removed.
void WallPart::BuildPagePanels(int page, bool fresh) {
    QWidget* frame = pageFrame(page);
    if (!frame) return;  // also: no page row
    const int columns = ClampMatrixValue(m_tables->pageColumns(page));
    const int rows = ClampMatrixValue(m_tables->pageRows(page));
    // Fresh: every player and panel row of the page goes, and each cell starts empty.
    if (fresh) {
        closePagePlayers(page);
        m_tables->deletePanelsOfPage(page);
    }
    MainState& s = mainState();
    const CellGrid grid(pageArea(), columns, rows, s.dMargin);
    Platform& os = platform();
    for (int n = 1; n <= grid.count(); ++n) {
        const QString id = PanelIdOf(page, n);
        const int tag = CellTagOf(page, n);
        PanelRow row;
        const bool hadRow = !fresh && m_tables->readPanel(id, &row);
        // A kept player waits in a hidden holder window while its cell is replaced.
        WindowId kept = hadRow ? GetVPanelffplayHWND(tag) : 0;
        std::unique_ptr<QWidget> holder;
        if (kept != 0) {
            holder = std::make_unique<QWidget>();
            // The holder is never seen, but it still has a native window to hold the player. The
            // unique_ptr deletes it at the end of the iteration, after the player has moved into
            // the new cell.
            holder->setAttribute(Qt::WA_DontShowOnScreen);
            os.setParentWindow(kept, holder->winId());
            os.showWindow(kept, true);
        }
        QWidget* old = named<QWidget>(kFramePrefix + id);
        // freeCell would close the kept player, so the old frame is deleted directly.
        if (old && kept != 0) delete old;  // its player is in the holder
        else freeCell(old);
        CellFrame* cell = createCell(frame, page, n, grid.cell(n));
        // The cell size of the last matrix built is kept in the shared state; all cells of a grid
        // share one size.
        s.actWdth = static_cast<qint16>(grid.cellWidth());
        s.actHght = static_cast<qint16>(grid.cellHeight());
        // Every cell gets a row, so that a camera later placed in it is stored.
        m_tables->ensurePanel(id, page);
        if (kept != 0) {
            m_players->placeWindow(kept, cell->video->winId(), cell->video->size());
            cell->video->logo->hide();
        }
        // A kept cell shows the title its row held.
        if (hadRow) cell->captionStrip->setCaption(row.title);
    }
    // Cells left from a larger matrix go, with their players and rows.
    for (int n = grid.count() + 1; n <= kMaxMatrix * kMaxMatrix; ++n) {
        const QString id = PanelIdOf(page, n);
        const int tag = CellTagOf(page, n);
        if (m_players->hasPlayer(tag)) m_players->closePlayers({tag});
        freeCell(named<QWidget>(kFramePrefix + id));
        // The row is deleted only when hasPanel finds it.
        if (m_tables->hasPanel(id)) m_tables->panels().deleteRecord();
    }
}

// Builds one cell: a CellFrame holding the VideoPanel with its logo, the caption strip and the
// toolbar with four buttons. Each widget is named prefix plus panel id and tagged with the cell
// tag, which every handler uses to find the cell again.
CellFrame* WallPart::createCell(QWidget* pageFrame, int page, int n, const QRect& bounds) {
    const MainState& s = mainState();
    const QString id = PanelIdOf(page, n);
    const int tag = CellTagOf(page, n);

    auto* cell = new CellFrame(pageFrame);
    cell->setObjectName(kFramePrefix + id);
    setTag(cell, tag);
    cell->setGeometry(bounds);

    auto* video = new VideoPanel(cell);
    video->setObjectName(id);
    setTag(video, tag);
    QPalette pal = video->palette();
    // An empty cell shows the configured EmptyColor, converted from its stored byte order by
    // colorOf.
    pal.setColor(QPalette::Window, colorOf(s.EmptyColor));
    pal.setColor(QPalette::WindowText, Qt::white);
    video->setPalette(pal);
    video->setAutoFillBackground(true);
    video->setFrameShape(QFrame::Box);
    video->setFrameShadow(QFrame::Plain);
    video->setLineWidth(1);
    setCtl3D(video, false);
    video->setAcceptDrops(true);
    // Drags, drops and the context menu on the panel are handled in eventFilter.
    video->installEventFilter(this);
    // Whenever the video panel changes size, for example after a wheel zoom, the player is
    // refitted to it.
    connect(video, &VideoPanel::resized, this, [this](VideoPanel* p) { sidexpnd_pagsResize(p->parentWidget()); });

    auto* logo = new Image(video);
    logo->setObjectName(kLogoPrefix + id);
    setTag(logo, tag);
    logo->setStretch(false);
    logo->setAlignment(Qt::AlignCenter);
    // The main window's logo picture is used when it has one, and the drawn one otherwise.
    logo->setPicture(m_main->ImageLogo->picture().isNull() ? wallLogo() : m_main->ImageLogo->picture());
    logo->setAcceptDrops(true);
    logo->installEventFilter(this);
    video->logo = logo;

    auto* caption = new Panel(cell);
    caption->setObjectName(kCaptionPrefix + id);
    setTag(caption, tag);
    caption->setFrameShape(QFrame::NoFrame);
    // Both strips follow the current settings for caption strips and cell buttons.
    caption->setVisible(s.CaptionBtns);
    // A Persian caption: the pan-tilt-zoom mark stands at the start (right end) of the
    // camera's name, whatever the direction of the cell around it.
    caption->setLayoutDirection(Qt::RightToLeft);

    auto* toolbar = new Panel(cell);
    toolbar->setObjectName(kToolbarPrefix + id);
    setTag(toolbar, tag);
    toolbar->setFrameShape(QFrame::Box);
    toolbar->setFrameShadow(QFrame::Plain);
    setCtl3D(toolbar, false);
    toolbar->setVisible(s.VideoBtns);
    auto* bar = new QHBoxLayout(toolbar);
    bar->setContentsMargins(1, 0, 1, 0);
    bar->setSpacing(0);
    auto tool = [&](const QString& prefix, const QString& glyph, const QString& hint) {
        auto* b = new GlowButton(toolbar);
        b->setObjectName(prefix + id);
        setTag(b, tag);
        b->setGlyphText(glyph);
        b->setToolTip(hint);
        b->setFixedWidth(24);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    // Created in the order zoom, camera, snapshot, stop: the camera button on the
    // left, the others from the right edge inwards.
    GlowButton* zoom = tool(QStringLiteral("tbZom_"), QStringLiteral("▣"), QString::fromUtf8("انتقال به صفحه مستقل"));
    GlowButton* cams = tool(QStringLiteral("tbCam_"), QStringLiteral("◉"), QString::fromUtf8("تخصیص دوربین"));
    GlowButton* save = tool(QStringLiteral("tbSav_"), QStringLiteral("▼"), QString::fromUtf8("ذخیره تصویر جاری"));
    GlowButton* stop = tool(QStringLiteral("tbStp_"), QStringLiteral("■"), QString::fromUtf8("قطع نمایش"));
    // The buttons are laid out in this order, so the zoom button ends at the right edge.
    bar->addWidget(cams);
    bar->addStretch(1);
    bar->addWidget(stop);
    bar->addWidget(save);
    bar->addWidget(zoom);
    connect(zoom, &QAbstractButton::clicked, this, [this, zoom] { ActZoomClick(zoom); });
    connect(cams, &QAbstractButton::clicked, this, [this, cams] { ActCamsClick(cams); });
    connect(save, &QAbstractButton::clicked, this, [this, save] { ActSaveClick(save); });
    connect(stop, &QAbstractButton::clicked, this, [this, stop] { ActStopClick(stop); });
    cams->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click opens the camera menu where it was clicked; a left click opens it at the
    // button's top-left corner (ActCamsClick).
    connect(cams, &QWidget::customContextMenuRequested, this, [this, cams](const QPoint& at) {
        BuildCameraMenu(tagOf(cams));
        MenuSrvsCams->popup(cams->mapToGlobal(at));
    });

    cell->captionStrip = caption;
    cell->toolbar = toolbar;
    cell->video = video;
    cell->relayout();
    // The video panel and logo get their areas now, so a player embedded straight after creation
    // has a size to take.
    video->setGeometry(cell->videoArea());
    logo->setGeometry(video->rect());
    cell->show();
    return cell;
}

// Moves and resizes the existing cells to the page's matrix without rebuilding them or touching
// their players.
void WallPart::LayoutPageCells(int page) {
    QWidget* frame = pageFrame(page);
    if (!frame) return;
    const int columns = ClampMatrixValue(m_tables->pageColumns(page));
    const int rows = ClampMatrixValue(m_tables->pageRows(page));
    // In its tab the page takes the pager's page area; elsewhere (a window of its
    // own) the frame's own size.
    const QSize area = frame->parentWidget() == pageTab(page) ? pageArea() : frame->size();
    MainState& s = mainState();
    const CellGrid grid(area, columns, rows, s.dMargin);
    s.actWdth = static_cast<qint16>(grid.cellWidth());
    s.actHght = static_cast<qint16>(grid.cellHeight());
    // A missing cell is skipped.
    for (int n = 1; n <= grid.count(); ++n)
        if (CellFrame* cell = named<CellFrame>(kFramePrefix + PanelIdOf(page, n))) cell->setGeometry(grid.cell(n));
}

void WallPart::FitPageTabs() {
    Pager* pager = m_main->AdvPagerView;
    if (pager->pageCount() == 0) return;
    // For example, a pager 600 high with 4 pages gives tabs 142 long; with many pages the length
    // never goes below 16.
    const int length = pager->height() / pager->pageCount() - 8;
    pager->setTabSize(QSize(pager->tabSize().width(), qMax(16, length)));
}

// Fits the cell's player window to the video panel, at its top-left corner, beneath other windows.
// A cell with no live player is left alone.
void WallPart::sidexpnd_pagsResize(QWidget* sender) {
    auto* frame = qobject_cast<CellFrame*>(sender);
    if (!frame || !frame->video) return;
    // The zoom window holds that cell's player meanwhile: a new layout of the cell (the
    // lock's maximise, say) does not pull it into a cell-sized corner of the zoom window.
    if (m_zoomedTag != 0 && tagOf(frame) == m_zoomedTag) return;
    const WindowId w = GetVPanelffplayHWND(tagOf(frame));
    if (w == 0) return;
    const QSize size = frame->video->size();
    platform().setWindowPosBottom(w, 0, 0, size.width(), size.height());
}

void WallPart::FitAllPlayers() {
    if (!m_main) return;
    for (CellFrame* frame : m_main->findChildren<CellFrame*>()) {
        // Only the wall's own cell frames are refitted.
        if (!frame->objectName().startsWith(kFramePrefix)) continue;
        frame->relayout();
        sidexpnd_pagsResize(frame);
    }
}

void WallPart::AdvPagerViewChange() {
    // With fewer than two pages there is no change of page to handle.
    if (!m_main || m_main->AdvPagerView->pageCount() < 2) return;
    const int serial = activePage();
    EditPageName->setEnabled(false);  // a rename in progress is committed as the edit loses the focus
    commitPageName();
    // After a possible commit, the edit shows the new active page's name.
    if (const PagerPage* tab = pageTab(serial)) EditPageName->setText(tab->caption());
    LayoutPageCells(serial);
    BtnPgStart->setOn(isPageMarked(serial));
}

// The slider always follows the mark of the active page, never its own click.
void WallPart::setSliderFromActivePage() { BtnPgStart->setOn(isPageMarked(activePage())); }

void WallPart::showActivePageInPanel() {
    const int serial = activePage();
    // A rename of another page ends once that page is no longer shown.
    if (m_renamePage != 0 && m_renamePage != serial) commitPageName();
    // The name, in the disabled edit, unless the page shown is being renamed.
    if (m_renamePage == 0) {
        EditPageName->setEnabled(false);
        BtnPageRen->setChecked(false);
        const PagerPage* tab = pageTab(serial);
        EditPageName->setText(tab ? tab->caption() : QString());
    }
    setSliderFromActivePage();
}

void WallPart::showActivePageMatrix() {
    // The spins show the active page's matrix (a page without one leaves them as they are).
    const int serial = activePage();
    if (serial == 0 || !m_tables->findPage(serial)) return;
    const int columns = m_tables->pageColumns(serial), rows = m_tables->pageRows(serial);
    if (columns <= 0 || rows <= 0) return;
    // Blocked so that these values do not run SpinColChange.
    const QSignalBlocker blockColumns(SpinCol), blockRows(SpinRow);
    SpinCol->setValue(ClampMatrixValue(columns));
    SpinRow->setValue(ClampMatrixValue(rows));
}

// Off to on enables the page's rows, marks the page and starts its enabled panels. On to off
// unmarks the page, closes its players and disables its rows. The slider is then set from the
// mark.
void WallPart::BtnPgStartClick() {
    const int serial = activePage();
    if (serial == 0) return;
    if (!BtnPgStart->isOn()) {
        // Marked first: a second click while the players start stops them.
        SetPanelState(serial, true);
        markPage(serial, true);
        // LoadVideoConfig also ends the busy state.
        LoadVideoConfig(serial);
    } else {
        markPage(serial, false);
        ShutdownVideoProcessPage(serial);
        SetPanelState(serial, false);
    }
    setSliderFromActivePage();
}

void WallPart::SetPanelState(int page, bool on) { m_tables->SetPanelState(page, on); }

// Collects the enabled rows of the page, closes their players and the page's unnamed ones, then
// disables those rows so they do not start again.
void WallPart::ShutdownVideoProcessPage(int page) {
    QList<int> tags;
    QStringList ids;
    for (const PanelRow& r : m_tables->allPanels()) {
        if (!r.enabled || r.page != page) continue;
        tags << r.tag;
        ids << r.panelId;
    }
    // Players of the page that no enabled row names (still starting) go as well.
    for (const int tag : m_players->tags())
        if (PageOfTag(tag) == page && !tags.contains(tag)) tags << tag;
    m_players->closePlayers(tags);
    m_tables->disablePanels(ids);
}

void WallPart::LoadPages() {
    const MainState& s = mainState();
    // The panels file is not read here; LoadVideoConfig(0) reads it after connect-all.
    m_tables->loadPagesFile(s.logUSRi);
    // Tag 10 makes BtnPageAddClick build each tab from an existing row without asking.
    setTag(BtnPageAdd, 10);
    ClientDataSet& pages = m_tables->pages();
    // With no saved pages, one default page is made; its cells are built when the operator first
    // picks a matrix.
    if (pages.isEmpty()) {
        pages.append();  // the defaults, posted by the new-row rule
        pages.post();
        BtnPageAddClick();  // its cells wait for the operator's first matrix
    } else {
        QList<int> serials;
        const int serl = pages.fieldIndex(QStringLiteral("pg_serl"));
        // The serials are collected first because the builds below move the pages table's current
        // row.
        pages.forEachRecord([&](const RecordView& r) { serials << r.field(serl).asInteger(); });
        for (const int serial : serials) {
            if (m_main->AdvPagerView->pageCount() >= kMaxPages) break;  // never more than the pager takes
            if (!m_tables->findPage(serial)) continue;
            // The spins take the page's matrix, which BtnSetMatrixClick then applies.
            SpinCol->setValue(pages.fieldByName(QStringLiteral("pg_cols")).asInteger());
            SpinRow->setValue(pages.fieldByName(QStringLiteral("pg_rows")).asInteger());
            m_tables->findPage(serial);
            BtnPageAddClick();
            setTag(BtnSetMatrix, 10);
            BtnSetMatrixClick();  // a fresh build: the panels file is read after connect-all
            setTag(BtnSetMatrix, 0);
        }
    }
    setTag(BtnPageAdd, 0);
    setTag(BtnSetMatrix, 0);
    // The first tab is shown after loading, whichever one was added last.
    if (m_main->AdvPagerView->pageCount() > 0) m_main->AdvPagerView->setActivePageIndex(0);
    showActivePageInPanel();
    showActivePageMatrix();
}

int WallPart::LoadPageViewFiles(const QString& stem) {
    // The loader is given each cell's live player window through this lambda.
    m_tables->LoadPageViewFiles(stem, [this](int tag) { return m_players->liveWindow(tag); });
    ClientDataSet& panels = m_tables->panels();
    panels.first();
    // The page of the file's first row, or 0 when the file held no rows.
    const int firstPage = panels.isEmpty() ? 0 : panels.fieldByName(QStringLiteral("cam_page")).asInteger();
    // The file holds the rows it was saved with: a page built since (its first matrix
    // never chosen before that save, or the file saved from another layout) has cells
    // the file names no row for. Each cell on the screen gets its row, as building the
    // cells gives it, so that a camera placed there is stored and saved; the rows the
    // file holds stay as loaded.
    if (m_main)
        for (const CellFrame* cell : m_main->findChildren<CellFrame*>()) {
            const int tag = tagOf(cell);
            m_tables->ensurePanel(PanelIdOfTag(tag), PageOfTag(tag));
        }
    return firstPage;
}

void WallPart::LoadVideoConfig(int page) {
    // A page given by number must have a row for cell 1. Without one nothing is started, and only
    // the busy state ends.
    if (page != 0) {
        if (!m_tables->hasPanel(PanelIdOf(page, 1))) {
            SetBusyState(false);
            return;
        }
    } else {
        page = LoadPageViewFiles(mainState().logUSRi);  // the page of the file's first row
    }
    // All of the page's enabled rows start queued, and EmbedQueuedPlayers then places them
    // together.
    m_players->ClearPlayerQueue();
    for (const PanelRow& r : m_tables->panelsOfPage(page))
        if (r.enabled) StartCameraInPanel(r.server, r.camera, r.address, r.tag, r.kind, true);
    m_players->EmbedQueuedPlayers();
    SetBusyState(false);
}

void WallPart::FirstPageChosenAfterConnect() {
    Pager* pager = m_main->AdvPagerView;
    if (pager->pageCount() > 0 && pager->activePageIndex() == 0) {
        markPage(activePage(), true);
        AdvPagerViewChange();
    }
}

void WallPart::connectAllFinished() {
    // Must run before FirstPageChosenAfterConnect, which acts on what it loaded.
    LoadVideoConfig(0);
    FirstPageChosenAfterConnect();
}

// --- Players --------------------------------------------------------------------------------------

bool WallPart::CheckServerIsConnected(const QString& ip) {
    // An empty address is never connected.
    return !ip.isEmpty() && mainState().ListBoxServers.contains(ip);
}

bool WallPart::CheckUserIsRoot(const QString& ip) {
    const TForm_Main* main = TForm_Main::instance();
    // Without the main window or its Form_Oics, no server counts as root.
    return main && main->Form_Oics && main->Form_Oics->CheckUserIsRoot(ip);
}

QStringList WallPart::ServerCameras(const QString& ip) {
    QList<SideCamera> cameras;
    // Only the short names are kept, in the order ServerCameras gives them.
    console::ServerCameras(dmvsc(), ip, &cameras);
    QStringList out;
    for (const SideCamera& c : cameras) out << c.shortName;
    return out;
}

void WallPart::SetBusyState(bool on) {
    if (m_main) console::SetBusyState(*m_main, on);
}

bool WallPart::isBusy() const { return m_main && IsBusy(*m_main); }

void WallPart::StartCameraInPanel(const QString& server, const QString& camera, const QString& address, int tag,
                                  int kind, bool queued) {
    // A named server that is not connected starts nothing. An empty server, as with a typed
    // address, passes.
    if (!server.isEmpty() && !CheckServerIsConnected(server)) return;
    const QString id = PanelIdOfTag(tag);
    // The caption reads "server/camera . . ." while the player starts.
    if (auto* caption = named<Panel>(kCaptionPrefix + id)) caption->setCaption(server + QStringLiteral("/") + camera +
                                                                               QStringLiteral(" . . ."));
    if (auto* logo = named<Image>(kLogoPrefix + id)) logo->hide();
    QString target = address;
    // Only a typed address with no server and no camera plays as an address; otherwise the URL is
    // built from server and camera with credentials added.
    if (server.isEmpty() && camera.isEmpty() && !address.isEmpty()) kind = kStreamAddress;
    if (kind != kStreamAddress) {
        const QString url = MakeCamUrl(server, camera, kind == kStreamJpeg);
        target = kind == kStreamJpeg ? AddJpegStreamCredentials(url) : AddStreamCredentials(url);
    }
    const MainState& s = mainState();
    // A JPEG player also takes the scaling setting and the frame rate (the default when none is
    // set).
    if (kind == kStreamJpeg) m_players->StartJpegPlayer(target, tag, queued, s.ScaledBmp, ValueOrDefault(s.Videofps, kDefaultVideofps));
    else m_players->StartVideoPlayer(target, tag, queued);
    // Without a panel row the player still runs, but nothing is stored and the caption keeps the
    // starting text.
    if (!m_tables->hasPanel(id)) return;
    const QString title = titlePrefix(kind) + CameraInfoText(dmvsc(), server, camera);
    if (auto* caption = named<Panel>(kCaptionPrefix + id)) caption->setCaption(title);
    m_tables->storeStart(id, server, camera, target, kind, title);
    if (m_main) m_main->activateWindow();
}

WindowId WallPart::GetVPanelffplayHWND(int tag) {
    // Only a player of this run that plays in the panel now gives a window.
    if (!m_tables->hasPanel(PanelIdOfTag(tag))) return 0;
    return m_players->liveWindow(tag);
}

WindowId WallPart::GetPanelHandle(int tag) {
    // Returns 0 when the cell does not exist.
    VideoPanel* panel = videoPanel(tag);
    return panel ? panel->winId() : 0;
}

QSize WallPart::GetPanelSize(int tag) {
    const VideoPanel* panel = videoPanel(tag);
    return panel ? panel->size() : QSize();
}

void WallPart::RecordPlayerWindow(const QString& address, int tag, WindowId window) {
    m_tables->recordWindow(tag, address, window);
}

void WallPart::playerGone(int, WindowId window) {
    // Before formCreate there are no tables, and the call is ignored.
    if (m_tables) m_tables->forgetWindow(window);
}

void WallPart::pause(int ms, bool input) {
    // pauseHook, when set, replaces the wait.
    if (pauseHook) {
        pauseHook(ms, input);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // A local event loop keeps the window painting during the wait. With input false, clicks and
    // keys are not handled until it ends.
    loop.exec(input ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

void WallPart::ActStopClick(QObject* sender) { ActStop(tagOf(sender)); }

// Closes the cell's player, clears the window its row records, and blanks both captions; the row's
// other fields stay.
void WallPart::ActStop(int tag) {
    m_players->closePlayers({tag});
    m_tables->clearWindow(tag, true);
    const QString id = PanelIdOfTag(tag);
    if (VideoPanel* panel = videoPanel(tag)) panel->setCaption(QString());
    if (auto* caption = named<Panel>(kCaptionPrefix + id)) caption->setCaption(QString());
}

void WallPart::ShutdownVideoProcessSrvr(const QString& server) {
    QList<int> tags;
    QStringList ids;
    // Every enabled row of the server is disabled, even one whose player was not found.
    for (const PanelRow& r : m_tables->allPanels()) {
        if (!r.enabled || r.server != server) continue;
        ids << r.panelId;
        // The row's own player, found by the window the row records: the page editor
        // moves rows between cells while the cells keep their players until a restart.
        if (const int tag = m_players->tagOfWindow(r.window)) tags << tag;
        else if (m_players->hasPlayer(r.tag) && m_players->player(r.tag).address == r.address) tags << r.tag;  // not embedded yet
    }
    m_players->closePlayers(tags);
    m_tables->disablePanels(ids);
}

void WallPart::ShutdownVideoProcessSrvr(TForm_Main&, const QString& sv) { ShutdownVideoProcessSrvr(sv); }

bool WallPart::ImageBackDragOver(QObject* source, const QMimeData* data) const {
    // Only the side lists of this window drag cameras and servers.
    if (!source || !componentIs(source, "TAdvSmoothListBox") || !data) return false;
    return data->hasFormat(QString::fromLatin1(kCameraMimeType)) || data->hasFormat(QString::fromLatin1(kServerMimeType));
}

// A camera drag needs both server and name; a server drag needs a non-blank server. Both become
// the current selection. A root server is refused with a message, a server drop fills the page
// through dropServer, and a camera drop replaces the cell's player at once, unqueued, with the
// selected stream kind.
void WallPart::ImageBackDragDrop(int tag, QObject* source, const QMimeData* data) {
    if (!ImageBackDragOver(source, data)) return;
    MainState& s = mainState();
    QString server, name;
    const bool camera = ReadCameraDrag(data, &server, &name);
    if (camera) {
        if (server.isEmpty() || name.isEmpty()) return;
        s.selectedServerIP = server;
        s.selectedCamName = name;
    } else {
        if (!ReadServerDrag(data, &server) || server.trimmed().isEmpty()) return;
        s.selectedServerIP = server.trimmed();
    }
    if (CheckUserIsRoot(s.selectedServerIP)) {
        messages().dbPrsDlg(12170);
        return;
    }
    if (!camera) {
        dropServer(s.selectedServerIP);
        return;
    }
    SetBusyState(true);
    ActStop(tag);
    StartCameraInPanel(s.selectedServerIP, s.selectedCamName, QString(), tag, s.StreamTP, false);
    markPage(activePage(), true);
    SetBusyState(false);
}

// Fills the active page's idle panels with all cameras of a server. For example, a 3 x 3 page (9
// cells) with 4 empty panels refuses a 5-camera server with message 12210; a 12-camera server gets
// 12208 with the count.
void WallPart::dropServer(const QString& server) {
    const int page = activePage();
    if (page == 0 || !m_tables->findPage(page)) return;
    markPage(page, true);
    const int empty = m_tables->CheckEmptyPanels(page);
    const QStringList cameras = ServerCameras(server);
    const int count = int(cameras.size());
    const int cells = m_tables->pageColumns(page) * m_tables->pageRows(page);
    if (cells < count) {
        messages().dbPrsDlg(12208, QString::number(count));
        return;
    }
    if (count > empty) {
        messages().dbPrsDlg(12210);
        return;
    }
    // When CheckDisorderPanels reports false, the operator may choose to close the gaps, then to
    // restart.
    if (!m_tables->CheckDisorderPanels(page) && messages().dbPrsDlg(12209) == kAnswerYes) {
        m_tables->RemoveEmptyPanels(page);
        // The reordered panels take effect in a new run of the program; a profile that
        // could not be saved keeps this run going instead.
        auto* profile = m_main->part<ProfilePart>();
        if (messages().dbPrsDlg(12194) == kAnswerYes && (!profile || profile->saveBeforeRestart(*m_main))) {
            m_main->RestartForced();
            return;
        }
        // No restart: the reordered rows take effect now, so the page's players start
        // again in the panels their rows name (none stays in a panel another row owns).
        restartPagePlayers(page);
    }
    SetBusyState(true);
    m_players->ClearPlayerQueue();
    // The cameras go to the panels that do not play, in panel order (when the playing
    // panels come first, from panel Cells - Empty + 1 on).
    QList<int> free;
    for (const PanelRow& r : m_tables->panelsOfPage(page))
        if (!r.enabled) free << r.tag;
    MainState& s = mainState();
    // The side camera list follows the cameras as they start when it shows this server.
    SidePanelPart* side = m_main->part<SidePanelPart>();
    SideListBox* list = side && s.selectedServerIP == server ? side->ListBoxCameras : nullptr;
    // Stops at whichever runs out first: the cameras or the idle panels.
    for (int k = 0; k < count && k < free.size(); ++k) {
        // The side list is moved only when its k-th item is that same camera.
        if (list && list->count() > k && ItemKeyText(list->caption(k)) == cameras[k]) list->setCurrentRow(k);
        s.selectedCamName = cameras[k];
        StartCameraInPanel(server, cameras[k], QString(), free[k], s.StreamTP, true);
    }
    m_players->EmbedQueuedPlayers();
    SetBusyState(false);
}

// Closes every player of the page, clears the captions, then starts the page again from its rows.
void WallPart::restartPagePlayers(int page) {
    SetBusyState(true);
    QList<int> tags;
    for (const int tag : m_players->tags())
        if (PageOfTag(tag) == page) tags << tag;
    m_players->closePlayers(tags);
    for (const int tag : tags) {
        const QString id = PanelIdOfTag(tag);
        if (VideoPanel* panel = videoPanel(tag)) panel->setCaption(QString());
        if (auto* caption = named<Panel>(kCaptionPrefix + id)) caption->setCaption(QString());
    }
    LoadVideoConfig(page);  // ends the busy state
}

void WallPart::ActCamsClick(QWidget* sender) {
    BuildCameraMenu(tagOf(sender));
    MenuSrvsCams->popup(sender->mapToGlobal(QPoint(0, 0)));
}

void WallPart::BuildCameraMenu(int tag) {
    MenuSrvsCams->clear();
    Tdmvsc& dm = dmvsc();
    ClientDataSet& cams = dm.CDSCamsInfo;
    // The whole camera table is listed, with no filter left from elsewhere.
    cams.clearFilter();
    struct Camera {
        QString server, name, display;
    };
    QList<Camera> list;
    const int server = cams.fieldIndex(QStringLiteral("srvr_ip"));
    const int name = cams.fieldIndex(QStringLiteral("shortName"));
    const int display = cams.fieldIndex(QStringLiteral("displayName"));
    cams.forEachRecord([&](const RecordView& r) {
        list << Camera{r.field(server).asString(), r.field(name).asString(), r.field(display).asString()};
    });
    QString current;
    QMenu* sub = nullptr;
    for (const Camera& c : list) {
        // A new submenu starts whenever the server changes from the row before, so each submenu
        // covers a run of consecutive rows.
        if (!sub || c.server != current) {
            current = c.server;
            sub = MenuSrvsCams->addMenu(plainCaption(c.server + QStringLiteral(" ::") + dm.DisplayServerName(c.server)));
            sub->setLayoutDirection(Qt::RightToLeft);  // a submenu inherits no direction
        }
        const QString caption = c.name + QStringLiteral(" ::") + c.display;
        QAction* item = sub->addAction(plainCaption(caption));
        // Caption, server (Hint) and the cell's tag ride on each item for SelectCameraClick.
        item->setProperty("Caption", caption);
        item->setProperty("Hint", c.server);
        item->setToolTip(c.server);
        setTag(item, tag);
        connect(item, &QAction::triggered, this, [this, item] { SelectCameraClick(item); });
    }
    // This item has no Hint, so it carries an empty server.
    QAction* url = MenuSrvsCams->addAction(QStringLiteral("RTSP/URL"));
    url->setProperty("Caption", QStringLiteral("RTSP/URL"));
    setTag(url, tag);
    connect(url, &QAction::triggered, this, [this, url] { SelectCameraClick(url); });
}

// Stops the cell, then starts what was chosen. The RTSP item asks for an address and plays it as
// H264. Otherwise the camera name is the caption left of the colon, less one character: "cam1
// ::Front" has its colon at 5, giving left(4) = "cam1".
void WallPart::SelectCameraClick(QAction* item) {
    if (!item || isBusy()) return;
    MainState& s = mainState();
    const QString server = item->property("Hint").toString();
    const QString caption = item->property("Caption").toString();
    // The server to be played is the one tested (a typed address plays from no server).
    if (CheckUserIsRoot(server)) {
        messages().dbPrsDlg(12170);
        return;
    }
    const int tag = tagOf(item);
    markPage(activePage(), true);
    int kind = s.StreamTP;
    // The cell is stopped before the prompt, so cancelling it leaves the cell empty.
    ActStop(tag);
    QString address;
    if (caption.contains(QLatin1String("RTSP"))) {
        QString typed;
        bool confirmed = false;
        if (askStreamAddress) {
            confirmed = askStreamAddress(&typed);
        } else {
            TForm_Curl prompt(m_main);
            confirmed = prompt.exec() == kAnswerYes;
            typed = prompt.text();
        }
        // A cancelled prompt leaves no address, and with the empty server and name of the RTSP
        // item nothing starts.
        if (confirmed) {
            address = typed;
            kind = kStreamH264;
        }
    }
    s.selectedServerIP = server;
    const qsizetype colon = caption.indexOf(QLatin1Char(':'));
    s.selectedCamName = colon < 0 ? QString() : caption.left(qMax<qsizetype>(0, colon - 1));
    if (!server.isEmpty() || !s.selectedCamName.isEmpty() || !address.isEmpty())
        StartCameraInPanel(server, s.selectedCamName, address, tag, kind, false);
}

// --- Snapshots, zoom, wheel --------------------------------------------------------------------------

void WallPart::ActSaveClick(QObject* sender) {
    // "tbSav_" is six characters long, so the panel id follows it.
    const QString id = sender->objectName().mid(6, 10);
    PanelRow row;
    // A snapshot needs an enabled row that names both a server and a camera.
    if (!m_tables->readPanel(id, &row) || !row.enabled || row.server.isEmpty() || row.camera.isEmpty()) return;
    const QString address = MakeCamUrl(row.server, row.camera, true);
    m_http.AuthenticateHttpServer(address);
    QByteArray picture;
    bool got = false;
    // Up to three tries, each after a 500 ms wait without user input and a fresh authentication. A
    // failed download counts as a failed try.
    for (int attempt = 0; attempt < 3 && !got; ++attempt) {
        picture.clear();
        pause(500, false);
        m_http.AuthenticateHttpServer(address);
        try {
            // The credentials go in the request's Authorization header.
            platform().DownloadUrl(AddJpegStreamCredentials(address), QString(), picture);
        } catch (const PlatformError&) {
        }
        got = picture.size() > 1023;
    }
    // Fewer than about a kilobyte, or an image that is not JPEG or is 100 pixels wide or less, is
    // dropped without a word.
    if (!got || picture.size() <= 1024) return;
    QImage image;
    if (!image.loadFromData(picture, "JPEG") || image.width() <= 100) return;
    QString file;
    if (askSnapshotFile) {
        file = askSnapshotFile();
    } else {
        // Qt's own dialog (not the desktop's), so that it speaks Persian right to left.
        QFileDialog dialog(m_main, QString::fromUtf8("ذخیره تصویر دوربین"));
        dialog.setObjectName(QStringLiteral("SaveSnapshotDialog"));
        vsc::ui::PrepareFileDialog(dialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        const QString jpeg = QStringLiteral("Jpeg Image (*.jpg)");
        dialog.setNameFilters({QStringLiteral("Comma Separated Values (*.csv)"), jpeg});
        dialog.selectNameFilter(jpeg);
        dialog.setDefaultSuffix(QStringLiteral("jpg"));
        // The folder of the last saved snapshot is offered again.
        dialog.setDirectory(SnapshotFolder(m_snapshotFolder));
        dialog.selectFile(SnapshotFileName(row.camera, QDateTime::currentDateTime()));
        if (dialog.exec() == QDialog::Accepted) file = dialog.selectedFiles().value(0);
    }
    if (file.isEmpty()) return;
    QString error;
    if (SaveFileAtomically(file, picture, &error)) {
        // Only a successful save moves the remembered folder.
        m_snapshotFolder = QFileInfo(file).absolutePath();
        // The path is isolated as left-to-right text, so that its slashes keep their places.
        messages().DispalyMessage(kMsgSavingDone, QString(), QStringLiteral("\r\n") + IsolatedPath(file), kToastInfo);
    } else {
        messages().PrsDlg(QString::fromUtf8("ذخیره تصویر در این پرونده مقدور نیست") + QStringLiteral("\r\n") +
                              IsolatedPath(file) + QStringLiteral("\r\n") + error,
                          1, 1);
    }
}

void WallPart::ActZoomClick(QObject* sender) {
    const int tag = tagOf(sender);
    TForm_Zoom zoom(*this, m_main);
    zoom.vhandle = GetVPanelffplayHWND(tag);
    zoom.pnlId = tag;
    // While set, sidexpnd_pagsResize leaves this cell's player to the zoom window; the scope guard
    // clears it on every way out.
    m_zoomedTag = tag;
    const auto unzoomed = qScopeGuard([this] { m_zoomedTag = 0; });
    if (auto* caption = named<Panel>(kCaptionPrefix + PanelIdOfTag(tag))) zoom.setWindowTitle(caption->caption());
    // runZoomWindow replaces the modal loop. A window still open afterwards is closed through
    // done, so the player is returned.
    if (runZoomWindow) {
        zoom.show();
        runZoomWindow(zoom);
        if (zoom.isVisible()) zoom.done(QDialog::Rejected);
    } else {
        zoom.exec();
    }
}

void WallPart::returnZoomedPlayer(int tag, WindowId window) {
    // Only the cell's current live player is handled; one that ended or was replaced while zoomed
    // is ignored.
    if (window == 0 || m_players->liveWindow(tag) != window) return;
    if (VideoPanel* panel = videoPanel(tag)) {
        m_players->placeWindow(window, panel->winId(), panel->size());
    } else {
        m_players->closePlayers({tag});  // its cell is gone: nowhere to play
    }
}

void WallPart::WheelZoomPanel(int delta, const QPoint& globalPos) {
    auto* panel = qobject_cast<VideoPanel*>(QApplication::widgetAt(globalPos));
    // Only cell video panels, named with "vp_", zoom.
    if (!panel || !panel->objectName().startsWith(QLatin1String("vp_"))) return;
    auto* frame = qobject_cast<CellFrame*>(panel->parentWidget());
    if (frame) {
        WheelZoomInput in;
        in.filling = panel->fills();
        in.panel = panel->geometry();
        in.base = frame->videoArea().size();
        in.mouse = frame->mapFromGlobal(globalPos);
        in.delta = delta;
        in.factor = ValueOrDefault(mainState().zFactor, kDefaultZoomFactor);
        // WheelZoomStep works in the frame's coordinates, from the panel's current place, the area
        // it fills and the mouse point; an unchanged result does nothing.
        const WheelZoomResult out = WheelZoomStep(in);
        if (!out.changed) return;
        if (out.filling) {
            panel->setFills(true);
        } else {
            panel->setFills(false);
            panel->setGeometry(out.panel);
        }
        // The player follows the panel's new size.
        sidexpnd_pagsResize(frame);
    }
    // Reached whenever a cell's video panel was under the wheel.
    m_main->activateWindow();
}

// --- Events ----------------------------------------------------------------------------------------

void WallPart::relayoutPages(TForm_Main&) {
    FitPageTabs();
    // Only the active page is laid out; other pages are laid out when they become active.
    LayoutPageCells(activePage());
}

void WallPart::loadPages(TForm_Main&) { LoadPages(); }

bool WallPart::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // Keeps the side section's open height equal to what the settings now need.
        if (watched == PanelPageConfig && !PageSideWall) {
            QWidget* section = PanelPageConfig->parentWidget();
            const int need = PanelPageConfig->sizeHint().height() + 12;
            if (section && section->property("expandedHeight").toInt() != need)
                section->setProperty("expandedHeight", need);
        }
        break;
    case QEvent::Wheel:
        // Wheel events that no control took arrive at the main window and zoom the cell under the
        // mouse.
        if (watched == m_main) {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            WheelZoomPanel(wheel->angleDelta().y(), wheel->globalPosition().toPoint());
        }
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (ImageBackDragOver(drag->source(), drag->mimeData())) drag->acceptProposedAction();
        else drag->ignore();
        // Consumed either way, so the cell widgets never handle a drag themselves.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!ImageBackDragOver(drop->source(), drop->mimeData())) return true;
        drop->acceptProposedAction();
        // The players start after the drag has ended.
        auto data = std::make_shared<QMimeData>();
        // The drop's own mime data belongs to the drag, which ends when this event returns, so its
        // formats are copied into data the lambda keeps.
        for (const QString& format : drop->mimeData()->formats()) data->setData(format, drop->mimeData()->data(format));
        QPointer<QObject> source = drop->source();
        const int tag = tagOf(watched);
        QTimer::singleShot(0, this, [this, tag, source, data] {
            // QPointer: a source list deleted in the meantime cancels the drop.
            if (source) ImageBackDragDrop(tag, source, data.get());
        });
        return true;
    }
    case QEvent::ContextMenu:
        // A right click on an empty cell's panel opens the camera menu for it.
        if (qobject_cast<VideoPanel*>(watched)) {
            BuildCameraMenu(tagOf(watched));
            MenuSrvsCams->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == SpinCol || watched == SpinRow) {
            SpinColKeyDown(key);
        } else if (watched == EditPageName) {
            EditPageNameKeyDown(key);
            // Escape is consumed after the commit; other keys still reach the edit.
            if (key == Qt::Key_Escape) return true;
        }
        break;
    }
    case QEvent::FocusIn:
        if (watched == EditPageName) EditPageNameEnter();
        break;
    case QEvent::FocusOut:
        if (watched == EditPageName) EditPageNameExit();
        break;
    default: break;
    }
    // All other events, and the ones above not consumed, go on to their targets.
    return false;
}

}  // namespace vsc::console
