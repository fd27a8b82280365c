/*
 * Undocks a page's frame into its own top-level WallWindow and docks it back into its tab. Moving
 * the frame moves the native widgets the players are embedded in, so before each move the page's
 * live player windows are parked in a temporary tool window, one holder per panel, and placed back
 * into their video panels once the frame sits in its new parent. A page's open window is found by
 * its object name among the main window's direct children, and its tag carries the page number.
 * The window's resized signal lays the cells out again, and its closing signal sends the frame
 * home.
 */
#include "console/ui/pagedocking.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QVBoxLayout>

#include "console/players/playermanager.h"
#include "console/ui/tform_main.h"
#include "console/ui/wallcells.h"
#include "console/ui/wallpart.h"
#include "console/wall/wallgrid.h"
#include "console/wall/walltables.h"
#include "foundation/data/clientdataset.h"
#include "foundation/platform/windowmanager.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/component.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/panels.h"

namespace vsc::console {

using namespace vsc::ui;

namespace {
// Side of each parked player's holder. While the parking is 200 wide, the first holder sits at
// (0,0), the second at (-200,200), each further one a step left and down.
constexpr int kParkSize = 200;
// Put before a tab's caption while its page is undocked; the return strips one leading character.
const QString kUndockedMark = QString::fromUtf8("«");
}  // namespace

// --- The wall window ---------------------------------------------------------------------------

WallWindow::WallWindow(int page, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_page(page) {
    // PageDocking::wallWindow looks the window up by this name, and ReturnScreenToPage reads the
    // page back from the tag.
    setObjectName(QStringLiteral("Wall_%1").arg(page));
    setTag(this, page);
    // A close only hides the window; the closing signal lets the docking move the frame out and
    // delete the window later.
    setAttribute(Qt::WA_DeleteOnClose, false);  // the docking releases it
    setLayoutDirection(Qt::RightToLeft);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSpacing(0);

    PanelTitle = new ToolPanel(this);
    PanelTitle->setObjectName(QStringLiteral("PanelTitle"));
    PanelTitle->setFixedHeight(kStripHeight);
    PanelTitle->setCaptionHeight(kStripHeight);
    PanelTitle->setShowCaption(true);
    PanelTitle->setShowCaptionBorder(true);
    PanelTitle->setDragsWindow(true);
    fill->addWidget(PanelTitle);

    LabelTitle = makeTitleLabel(PanelTitle, QString(), 11);
    LabelTitle->setAttribute(Qt::WA_TransparentForMouseEvents);  // the strip under it drags

    const QRect button(0, 0, 20, 20);  // placed by placeStripControls
    BtnClose = makeGlyphButton(PanelTitle, QStringLiteral("BtnClose"), QStringLiteral("✕"),
                               QString::fromUtf8("بازگشت به صفحه"), button);
    BtnMax = makeGlyphButton(PanelTitle, QStringLiteral("BtnMax"), QStringLiteral("□"), QString::fromUtf8("تمام صفحه"),
                             button);
    BtnMax->setCheckable(true);
    connect(BtnClose, &QAbstractButton::clicked, this, &QWidget::close);
    connect(BtnMax, &QAbstractButton::clicked, this, [this] { toggleFullScreen(); });
    // The strip's buttons are placed again whenever the strip is resized.
    PanelTitle->installEventFilter(this);
}

// True for the geometry-made full screen used without a window manager, as well as for the real
// window state.
bool WallWindow::fullScreen() const { return m_ownFullScreen || isFullScreen(); }

void WallWindow::toggleFullScreen() {
    // Without a window manager, the current geometry is saved and the screen's geometry is taken.
    // No window-state change occurs, so changeEvent never updates BtnMax and it is set here.
    if (!WindowManagerRunning()) {
        // Nobody acts on a window state on a bare X server: full screen is the screen's
        // geometry, which the window takes itself, and the previous one comes back.
        if (m_ownFullScreen) {
            m_ownFullScreen = false;
            setGeometry(m_normalGeometry);
        } else {
            m_normalGeometry = geometry();
            m_ownFullScreen = true;
            if (const QScreen* s = screen()) setGeometry(s->geometry());
            raise();
        }
        BtnMax->setChecked(m_ownFullScreen);
        return;
    }
    // Only the window state changes: the flags, and so the native window, stay.
    if (isFullScreen()) showNormal();
    else showFullScreen();
}

// The frame's area below the strip. A window shorter than the strip gets an empty area instead of
// a negative height.
QRect WallWindow::pageArea() const { return QRect(0, kStripHeight, width(), qMax(0, height() - kStripHeight)); }

void WallWindow::placeStripControls() {
    // As on the main window: the close button at the right end, the switch beside it.
    const int w = PanelTitle->width();
    // Example: a strip 800 wide puts the close button at x 773, the switch at 752, and the title
    // across 60 to 740.
    BtnClose->move(w - 27, (kStripHeight - BtnClose->height()) / 2);
    BtnMax->move(BtnClose->x() - 21, BtnClose->y());
    LabelTitle->setGeometry(60, 0, qMax(0, w - 120), kStripHeight);
}

void WallWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit resized(this);
}

void WallWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange) LabelTitle->setText(windowTitle());
    // Keeps the switch's checked state in step with full screen when the window manager changes
    // the state.
    if (event->type() == QEvent::WindowStateChange) BtnMax->setChecked(fullScreen());
}

bool WallWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PanelTitle && event->type() == QEvent::Resize) placeStripControls();
    return QWidget::eventFilter(watched, event);
}

void WallWindow::closeEvent(QCloseEvent* event) {
    // The window is not deleted here; the closing handler releases it.
    event->accept();
    emit closing(this);
}

void WallWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F11) {
        toggleFullScreen();
        return;
    }
    // Escape only leaves full screen; otherwise it goes on to the default handling.
    if (event->key() == Qt::Key_Escape && fullScreen()) {
        toggleFullScreen();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WallWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    toggleFullScreen();
    event->accept();
}

// --- Docking -----------------------------------------------------------------------------------

PageDocking::PageDocking(WallPart& wall) : QObject(wall.main()), m_wall(wall) {}

// findPage positions the pages table on the page's row, whose pg_panl names the frame. The search
// runs through all descendants of the main window, so it finds the frame in its tab or in a wall
// window, which is a child of the main window. Returns null for an unknown page.
QWidget* PageDocking::frameOf(int page) const {
    WallTables& t = m_wall.tables();
    if (!t.findPage(page)) return nullptr;
    return m_wall.main()->findChild<QWidget*>(t.pages().fieldByName(QStringLiteral("pg_panl")).asString());
}

WallWindow* PageDocking::wallWindow(int page) const {
    return m_wall.main() ? m_wall.main()->findChild<WallWindow*>(QStringLiteral("Wall_%1").arg(page),
                                                                 Qt::FindDirectChildrenOnly)
                         : nullptr;
}

// A shown tool window, so its holders get native windows for the players to be reparented into.
QWidget* PageDocking::createParking(int page) {
    auto* parking = new QWidget(m_wall.main(), Qt::Window | Qt::Tool);
    parking->setObjectName(QStringLiteral("SWll_%1").arg(page));
    parking->setWindowTitle(QStringLiteral("Wait..."));
    parking->resize(kParkSize, 20);
    parking->show();
    return parking;
}

// Only enabled panels of the page with a live player window count. k counts the parked ones, so
// the holders' places leave no gaps.
void PageDocking::ParkPagePlayers(int page, QWidget* parking) {
    PlayerManager& players = m_wall.players();
    Platform& os = platform();
    int k = 0;
    for (const PanelRow& r : m_wall.tables().allPanels()) {
        if (!r.enabled || r.page != page) continue;
        const WindowId window = players.liveWindow(r.tag);
        if (window == 0) continue;
        ++k;
        auto* holder = new QWidget(parking);
        holder->setObjectName(QStringLiteral("sw_") + r.panelId);
        holder->setGeometry(parking->width() - kParkSize * k, kParkSize * (k - 1), kParkSize, kParkSize);
        os.setParentWindow(window, holder->winId());
        os.showWindow(window, true);
        holder->show();
    }
}

// Run after the frame is in its new parent, so each panel's native window and size are the new
// ones. Panels without a widget or a live player are skipped.
void PageDocking::RestorePagePlayers(int page) {
    PlayerManager& players = m_wall.players();
    for (const PanelRow& r : m_wall.tables().allPanels()) {
        if (!r.enabled || r.page != page) continue;
        VideoPanel* panel = m_wall.videoPanel(r.tag);
        const WindowId window = players.liveWindow(r.tag);
        if (!panel || window == 0) continue;
        players.placeWindow(window, panel->winId(), panel->size());
    }
}

// Returns the new window, or null when nothing was undocked: no main window, page 0, an unmarked
// page, a window already open, or a missing tab or frame.
WallWindow* PageDocking::BtnPageOutClick() {
    TForm_Main* main = m_wall.main();
    const int page = m_wall.activePage();
    if (!main || page == 0 || !m_wall.isPageMarked(page)) return nullptr;
    // A page plays in one wall window at a time: a second undock shows the one it has.
    if (WallWindow* open = wallWindow(page)) {
        open->raise();
        open->activateWindow();
        return nullptr;
    }
    PagerPage* tab = m_wall.pageTab(page);
    QWidget* frame = frameOf(page);
    if (!tab || !frame) return nullptr;

    // The players leave the frame's panels before it is reparented. The parking is deleted only
    // after RestorePagePlayers has moved every player out of its holders.
    QWidget* parking = createParking(page);
    ParkPagePlayers(page, parking);

    auto* window = new WallWindow(page, main);
    window->setWindowTitle(tab->caption());
    // Same size as the main window, centred on the main window's screen.
    window->resize(main->size());
    if (const QScreen* screen = main->screen())
        window->move(screen->geometry().center() - QPoint(window->width() / 2, window->height() / 2));
    connect(window, &WallWindow::resized, this, &PageDocking::layoutWallWindow);
    connect(window, &WallWindow::closing, this, &PageDocking::ReturnScreenToPage);
    window->show();

    frame->setParent(window);
    window->layout()->addWidget(frame);
    frame->show();
    // Fits the frame to the page area and lays the cells out before the players are placed in
    // them.
    layoutWallWindow(window);
    RestorePagePlayers(page);

    tab->setCaption(kUndockedMark + tab->caption());
    delete parking;
    return window;
}

// Ignores a window whose frame is no longer in it. The layout is activated first, and then the
// frame is set to pageArea.
void PageDocking::layoutWallWindow(WallWindow* window) {
    if (!window) return;
    QWidget* frame = frameOf(window->page());
    if (!frame || frame->parentWidget() != window) return;
    if (QLayout* l = window->layout()) l->activate();
    frame->setGeometry(window->pageArea());
    m_wall.LayoutPageCells(window->page());
}

// The tab is found by the page row's pg_name. Without the row, tab or frame, the window is only
// released.
void PageDocking::ReturnScreenToPage(WallWindow* window) {
    if (!window) return;
    const int page = tagOf(window);
    WallTables& t = m_wall.tables();
    PagerPage* tab = nullptr;
    QWidget* frame = nullptr;
    if (t.findPage(page)) {
        tab = m_wall.main()->findChild<PagerPage*>(t.pages().fieldByName(QStringLiteral("pg_name")).asString());
        frame = frameOf(page);
    }
    // Disconnected first, so resizes caused by moving the frame or hiding the window no longer
    // call layoutWallWindow.
    disconnect(window, nullptr, this, nullptr);
    if (tab && frame) {
        QWidget* parking = createParking(page);
        ParkPagePlayers(page, parking);
        frame->setParent(tab);
        // A tab that had no layout gets a margin-free one for the frame.
        if (!tab->layout()) new QVBoxLayout(tab);
        tab->layout()->setContentsMargins(0, 0, 0, 0);
        tab->layout()->addWidget(frame);
        frame->show();
        tab->layout()->activate();
        // Pages and cells are laid out before the players are placed, so each player gets its
        // panel's final size.
        m_wall.relayoutPages(*m_wall.main());
        m_wall.LayoutPageCells(page);
        RestorePagePlayers(page);
        const QString caption = tab->caption();
        // Example: "«Gate" becomes "Gate"; mid(1, 99) keeps at most 99 characters.
        tab->setCaption(caption.startsWith(kUndockedMark) ? caption.mid(1, 99) : caption);
        delete parking;
    }
    window->setObjectName(QString());  // released: the page can be undocked again
    window->hide();
    // Deleted later, because this runs from the window's own closeEvent through the closing
    // signal.
    window->deleteLater();
}

void PageDocking::dockAll() {
    if (!m_wall.main()) return;
    // Hidden windows, already returned and waiting for deletion, are skipped.
    for (WallWindow* w : m_wall.main()->findChildren<WallWindow*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisible()) ReturnScreenToPage(w);
}

}  // namespace vsc::console
