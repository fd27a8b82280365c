/*
 * Builds and runs the console's side panel. It holds four expanding sections laid out by hand (the
 * servers, the cameras, the pan-tilt-zoom pad and a page section), the buttons of the top toolbar
 * strip, the status bar's clock and meter panels, and the server and camera context menus.
 * formCreate must run first: it creates the server list, builds every widget and wires the timers,
 * and most handlers dereference those widgets. The session calls in through AddServerToSidePanel,
 * AddCameraToSidePanel, DispalySignout and their kin, which keep the server list box, the shared
 * state's selected server and camera, and its address list in step. Menu entries act on the server
 * the menu was opened for, and the entries that open windows ask each ConsoleWindows part in turn.
 */
#include "console/ui/sidepanelpart.h"

#include <QButtonGroup>
#include <QDate>
#include <QEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTime>
#include <QTimer>

#include <utility>

#include "console/sidepanel/sidepanellogic.h"
#include "console/ui/busystate.h"
#include "console/ui/consolewindows.h"
#include "console/ui/profilepart.h"
#include "console/ui/sidedrag.h"
#include "console/ui/sidepanelicons.h"
#include "console/ui/tform_camf.h"
#include "console/ui/tform_list.h"
#include "console/ui/tform_main.h"
#include "console/ui/tform_pass.h"
#include "console/ui/wallactions.h"
#include "foundation/core/programsettings.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/platform/platform.h"
#include "foundation/text/textcodec.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/calendar/tform_calendar.h"
#include "foundation/ui/component.h"
#include "foundation/ui/misc.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/panels.h"
#include "session/dispatch/dispatchcallbacks.h"
#include "session/transport/clientkey.h"
#include "session/transport/tform_oics.h"

namespace vsc::console {

using vsc::ui::GlowButton;
using vsc::ui::MenuItem;
using vsc::ui::SmoothExpanderPanel;

namespace {

// These are pixel heights used by layoutSide; kGap separates the sections from each other and from
// the page edges.
constexpr int kPadExpanded = 136;     // the pad's buttons below its caption strip
constexpr int kPagesExpanded = 190;   // the page section, unless it says otherwise
constexpr int kGap = 4;

// A collapsed section shows only its caption strip: the font height plus 8, and at least 24
// pixels.
int stripHeight(const SmoothExpanderPanel* e) { return qMax(QFontMetrics(e->captionFont()).height() + 8, 24); }

// Lays the side page out again when it is resized, or when the page section asks for
// another height (its "expandedHeight").
class ResizeWatcher : public QObject {
public:
    ResizeWatcher(QObject* parent, std::function<void()> onResize) : QObject(parent), m_onResize(std::move(onResize)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A Show counts as well as a Resize, so the layout is also done when the page first
        // appears.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) m_onResize();
        if (event->type() == QEvent::DynamicPropertyChange &&
            static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "expandedHeight")
            m_onResize();
        // The event is never consumed: the watched object still receives it.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onResize;
};

}  // namespace

// --- SideListBox -----------------------------------------------------------------------------

SideListBox::SideListBox(QWidget* parent) : SmoothListBox(parent) {
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

QPixmap SideListBox::picturePixmap(int picture) {
    // Drawn once per picture: every item of a long list shares the same pixmap.
    auto it = m_pictures.constFind(picture);
    // insert returns an iterator to the new entry, so a lookup and a fill end on the same return.
    if (it == m_pictures.constEnd()) it = m_pictures.insert(picture, SidePicturePixmap(picture));
    return *it;
}

void SideListBox::setPictureIndex(int row, int picture) {
    setPicture(row, picturePixmap(picture));
    // The index is kept beside the pixmap so that pictureIndex can answer it later.
    if (QListWidgetItem* it = item(row)) it->setData(PictureIndexRole, picture);
}

void SideListBox::setPictureItems(const QList<PictureItem>& items) {
    clear();
    // Items get their data before they join the list: a long list is not announced to
    // the view once per item and value.
    setUpdatesEnabled(false);
    for (const PictureItem& p : items) {
        auto* item = new QListWidgetItem(p.caption);
        item->setData(InfoRole, p.info);
        item->setData(PictureRole, picturePixmap(p.picture));
        item->setData(PictureIndexRole, p.picture);
        QListWidget::addItem(item);
    }
    // Updates come back on only after the last item, so the view repaints once.
    setUpdatesEnabled(true);
}

void SideListBox::changeEvent(QEvent* event) {
    SmoothListBox::changeEvent(event);
    // A new font changes the text height, so the item heights are fitted again; an empty list is
    // left alone.
    if (event->type() == QEvent::FontChange && count() > 0) fitItemHeight();
}

int SideListBox::pictureIndex(int row) const {
    const QListWidgetItem* it = item(row);
    // The answer is -1 for a missing row, or for a row whose item carries no picture index.
    return it && it->data(PictureIndexRole).isValid() ? it->data(PictureIndexRole).toInt() : -1;
}

void SideListBox::mousePressEvent(QMouseEvent* event) {
    // A right press is eaten before the base class sees it, so it neither changes the selection
    // nor starts a drag; the context menu comes through customContextMenuRequested instead.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    SmoothListBox::mousePressEvent(event);
}

QStringList SideListBox::mimeTypes() const {
    return {QString::fromLatin1(kCameraMimeType), QString::fromLatin1(kServerMimeType)};
}

QMimeData* SideListBox::mimeData(const QList<QListWidgetItem*>& items) const {
    // The drag's payload comes from the owner's dragData for the first item's row; without
    // dragData, or with no items, no drag data is made.
    if (items.isEmpty() || !dragData) return nullptr;
    return dragData(row(items.first()));
}

// --- SidePanelPart ---------------------------------------------------------------------------

SidePanelPart::SidePanelPart(std::unique_ptr<ConnectTimer> timer) : m_timer(std::move(timer)) {}

SidePanelPart::~SidePanelPart() = default;

session::TForm_Oics* SidePanelPart::session() const { return m_main ? m_main->Form_Oics : nullptr; }

void SidePanelPart::formCreate(TForm_Main& main) {
    m_main = &main;
    // The list takes the connect timer given to the constructor. m_timer is empty after the move,
    // so a second call would hand the list no timer.
    m_list = std::make_unique<ServerList>(dmvsc().CDSSvList, *this, std::move(m_timer));
    buildSidePanel(main);
    buildMenus(main);
    buildToolbar(main);
    buildStatusPanels(main);
    // The stream-kind panel is set from the shared state at creation: 0 is JPEG, any other value
    // H264.
    main.setStatusPanel(2, mainState().StreamTP == 0 ? QStringLiteral("JPEG") : QStringLiteral("H264"));
    TimerMemCpu = new QTimer(this);
    TimerMemCpu->setObjectName(QStringLiteral("TimerMemCpu"));
    TimerMemCpu->setInterval(kMemCpuIntervalMs);
    connect(TimerMemCpu, &QTimer::timeout, this, &SidePanelPart::TimerMemCpuTimer);
    Form_List = new TForm_List(*m_list, &main);
    m_cameraFill = new QTimer(this);
    // The timer is single shot: AddCameraToSidePanel starts each wait for the camera list's rest
    // anew.
    m_cameraFill->setSingleShot(true);
    connect(m_cameraFill, &QTimer::timeout, this, &SidePanelPart::fillPendingCameras);
}

void SidePanelPart::buildSidePanel(TForm_Main& main) {
    SidePage = new vsc::ui::PagerPage(QStringLiteral("پنل کنترل"));
    SidePage->setObjectName(QStringLiteral("SidePage"));
    main.PagerSide->addPage(SidePage);

    const auto expander = [this](const char* name, const QString& caption) {
        auto* e = new SmoothExpanderPanel(SidePage);
        e->setObjectName(QString::fromLatin1(name));
        e->setCaptionText(caption);
        e->setCaptionAlignment(Qt::AlignCenter);  // a centred title
        // Opening or closing any section lays out the whole side page again, since the sections
        // share its height.
        connect(e, &SmoothExpanderPanel::expandedChanged, this, [this] { layoutSide(); });
        return e;
    };
    sidexpnd_srvs = expander("sidexpnd_srvs", QStringLiteral("سرورهای متصل"));
    sidexpnd_cams = expander("sidexpnd_cams", QStringLiteral("دوربینهای فعال"));
    sidexpnd_ptzs = expander("sidexpnd_ptzs", QStringLiteral("تحرکات دوربین"));
    sidexpnd_pags = expander("sidexpnd_pags", QString());
    // The page section's height is a dynamic property that can be changed later; the watcher lays
    // the page out again when it is.
    sidexpnd_pags->setProperty("expandedHeight", kPagesExpanded);

    const auto list = [this](SmoothExpanderPanel* parent, const char* name) {
        auto* l = new SideListBox(parent);
        l->setObjectName(QString::fromLatin1(name));
        l->setItemHeight(36);
        l->setLayoutDirection(Qt::RightToLeft);
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        l->clear();  // no items at creation
        return l;
    };
    ListBoxServers = list(sidexpnd_srvs, "ListBoxServers");
    ListBoxCameras = list(sidexpnd_cams, "ListBoxCameras");
    connect(ListBoxServers, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ListBoxServersItemClick(ListBoxServers->row(item)); });
    connect(ListBoxCameras, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ListBoxCamerasItemClick(ListBoxCameras->row(item)); });
    // A drag takes the item it starts on as selected.
    ListBoxServers->dragData = [this](int row) -> QMimeData* {
        if (row < 0) return nullptr;
        // Selecting through the click handler also fills the camera list and sets the menu states
        // for that server.
        ListBoxServersItemClick(row);
        return MakeServerDrag(ListBoxServers->caption(row));
    };
    ListBoxCameras->dragData = [this](int row) -> QMimeData* {
        if (row < 0) return nullptr;
        MainState& s = mainState();
        // A camera drag writes the selection to the shared state, but it does not change the
        // server list's selection.
        s.selectedServerIP = selectedServerCaption();
        s.selectedCamName = ListBoxCameras->caption(row);
        return MakeCameraDrag(s.selectedServerIP, s.selectedCamName);
    };

    // The pan-tilt-zoom pad: n = tag - 100.
    struct Pad {
        GlowButton** button;
        const char* name;
        const char* glyph;
        const char* hint;
        int tag;
    };
    // The tags run from 100 to 106. PtzButtonClick sends tag - 100, so left is 0 and zoom out is
    // 6.
    const Pad pads[] = {
        {&btnz_l, "btnz_l", "◀", "چپ", 100},   {&btnz_r, "btnz_r", "▶", "راست", 101},
        {&btnz_u, "btnz_u", "▲", "بالا", 102},  {&btnz_d, "btnz_d", "▼", "پایین", 103},
        {&btnz_h, "btnz_h", "●", "مرکز", 104},  {&btnz_i, "btnz_i", "+", "+زوم", 105},
        {&btnz_o, "btnz_o", "−", "-زوم", 106},
    };
    for (const Pad& p : pads) {
        auto* b = new GlowButton(sidexpnd_ptzs);
        b->setObjectName(QString::fromLatin1(p.name));
        b->setGlyphText(QString::fromUtf8(p.glyph));
        b->setToolTip(QString::fromUtf8(p.hint));
        b->setFocusPolicy(Qt::NoFocus);
        vsc::ui::setTag(b, p.tag);
        b->resize(36, 36);
        const int tag = p.tag;
        // The tag is copied into the lambda by value, because p goes out of scope after the loop.
        connect(b, &QAbstractButton::clicked, this, [this, tag] { PtzButtonClick(tag); });
        *p.button = b;
    }
    sidexpnd_ptzs->setExpanded(false);  // collapsed when the window opens

    // One watcher serves both the side page (resize, show) and the page section (its
    // expandedHeight property). It is also recorded in m_watchers so that formDestroy can delete
    // it.
    auto* sideWatcher = new ResizeWatcher(SidePage, [this] { layoutSide(); });
    SidePage->installEventFilter(sideWatcher);
    sidexpnd_pags->installEventFilter(sideWatcher);
    m_watchers.append(sideWatcher);
    layoutSide();
}

void SidePanelPart::layoutSide() {
    if (!SidePage) return;
    const int w = SidePage->width(), h = SidePage->height();
    const int inner = w - 2 * kGap;
    const auto height = [](SmoothExpanderPanel* e, int expanded) {
        return e->isExpanded() ? expanded : stripHeight(e);
    };
    const int padH = height(sidexpnd_ptzs, stripHeight(sidexpnd_ptzs) + kPadExpanded);
    const int pagesExpanded = sidexpnd_pags->property("expandedHeight").toInt();
    const int pagesH = height(sidexpnd_pags, pagesExpanded > 0 ? pagesExpanded : kPagesExpanded);
    // The two lists share what is left after the pad, the page section and five gaps (the top,
    // three between sections, and the bottom); this never goes below zero.
    const int rest = qMax(0, h - padH - pagesH - 5 * kGap);
    int srvH = stripHeight(sidexpnd_srvs), camH = stripHeight(sidexpnd_cams);
    // With both sections open, the servers get 42 percent of the rest and the cameras the
    // remainder, each at least one strip. With a rest of 500, the servers take 210 and the cameras
    // 290.
    if (sidexpnd_srvs->isExpanded() && sidexpnd_cams->isExpanded()) {
        srvH = qMax(srvH, rest * 42 / 100);
        camH = qMax(camH, rest - srvH);
    } else if (sidexpnd_srvs->isExpanded()) {
        srvH = qMax(srvH, rest - camH);
    } else if (sidexpnd_cams->isExpanded()) {
        camH = qMax(camH, rest - srvH);
    }
    int top = kGap;
    // The sections are stacked from top to bottom in this order, each kGap below the last.
    for (auto [e, eh] : {std::pair{sidexpnd_srvs, srvH}, std::pair{sidexpnd_cams, camH},
                          std::pair{sidexpnd_ptzs, padH}, std::pair{sidexpnd_pags, pagesH}}) {
        e->setGeometry(kGap, top, inner, eh);
        top += eh + kGap;
    }
    for (auto [e, l] : {std::pair{sidexpnd_srvs, ListBoxServers}, std::pair{sidexpnd_cams, ListBoxCameras}}) {
        const int s = stripHeight(e);
        // Each list starts 2 pixels below its strip and leaves 6 pixels at the sides and at the
        // foot, with no size below zero.
        l->setGeometry(6, s + 2, qMax(0, e->width() - 12), qMax(0, e->height() - s - 8));
        l->setVisible(e->isExpanded());
    }
    // The pad: a cross of the four directions around the centre, the zoom beside it.
    const int s = stripHeight(sidexpnd_ptzs);
    // The cross is three buttons of 36 on a step of 42, with the zoom column 110 to the right of
    // cx. For an inner width of 200, cx is 52, so left sits at 10, right at 94 and the zoom
    // buttons at 162.
    const int cx = inner / 2 - 18 - 30, cy = s + 6;
    btnz_u->move(cx, cy);
    btnz_l->move(cx - 42, cy + 42);
    btnz_h->move(cx, cy + 42);
    btnz_r->move(cx + 42, cy + 42);
    btnz_d->move(cx, cy + 84);
    btnz_i->move(cx + 110, cy + 21);
    btnz_o->move(cx + 110, cy + 63);
    // The pad buttons show only while the pad section is open.
    for (GlowButton* b : {btnz_l, btnz_r, btnz_u, btnz_d, btnz_h, btnz_i, btnz_o})
        b->setVisible(sidexpnd_ptzs->isExpanded());
}

void SidePanelPart::buildMenus(TForm_Main& main) {
    // Each entry is added to its menu and its handler connected with this part as the context, so
    // the connection ends with the part.
    const auto item = [this](QMenu* menu, const char* name, const QString& caption, auto handler) {
        auto* a = new MenuItem(caption, menu);
        a->setObjectName(QString::fromLatin1(name));
        menu->addAction(a);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    // The menus are parented to their lists, so each menu goes with its list.
    MenuServers = new QMenu(ListBoxServers);
    MenuServers->setObjectName(QStringLiteral("MenuServers"));
    MenuServers->setLayoutDirection(Qt::RightToLeft);
    BtnSrvInfo = item(MenuServers, "BtnSrvInfo", QStringLiteral("مشخصات سرور"), [this] { BtnSrvInfoClick(); });
    BtnSrvPass = item(MenuServers, "BtnSrvPass", QStringLiteral("تغییر رمز کاربری"), [this] { BtnSrvPassClick(); });
    MenuServers->addSeparator();
    BtnSrvUsers = item(MenuServers, "BtnSrvUsers", QStringLiteral("تنظیمات کاربران"), [this] { BtnSrvUsersClick(); });
    BtnSrvCams = item(MenuServers, "BtnSrvCams", QStringLiteral("تنظیمات دوربینها"), [this] { BtnSrvCamsClick(); });
    BtnSrvReports =
        item(MenuServers, "BtnSrvReports", QStringLiteral("طراحی گزارشات"), [this] { BtnSrvReportsClick(); });
    MenuServers->addSeparator();
    BtnSrvName = item(MenuServers, "BtnSrvName", QStringLiteral("تعیین نام سرور"), [this] { BtnSrvPolicyClick(true); });
    // Tag 10 marks the server-name entry. It and the policy entry both open the policy window,
    // with serverNameMode true and false.
    vsc::ui::setTag(BtnSrvName, 10);
    BtnSrvPolicy =
        item(MenuServers, "BtnSrvPolicy", QStringLiteral("تنظیمات امنیتی"), [this] { BtnSrvPolicyClick(false); });
    BtnRecClips = item(MenuServers, "BtnRecClips", QStringLiteral("کلیپهای ضبط شده"), [this] { BtnRecClipsClick(); });
    // The recorded clips entry exists but starts hidden.
    BtnRecClips->setVisible(false);
    MenuServers->addSeparator();
    BtnDisconnect =
        item(MenuServers, "BtnDisconnect", QStringLiteral("قطع ارتباط با سرور"), [this] { BtnDisconnectClick(); });

    MenuCameras = new QMenu(ListBoxCameras);
    MenuCameras->setObjectName(QStringLiteral("MenuCameras"));
    MenuCameras->setLayoutDirection(Qt::RightToLeft);
    BtnCamFind = item(MenuCameras, "BtnCamFind", QStringLiteral("جستجوی دوربین در سرورها"), [this] { BtnCamFindClick(); });
    BtnCamName = item(MenuCameras, "BtnCamName", QStringLiteral("تعیین عنوان دوربین"), [this] { BtnCamNameClick(); });

    connect(ListBoxServers, &QWidget::customContextMenuRequested, this, &SidePanelPart::ServerMenuRequested);
    // Done with once the menu has closed and the entry chosen from it has run (a menu
    // hides before it triggers its entry).
    connect(MenuServers, &QMenu::aboutToHide, this, [this] {
        // The call is queued so that serverMenuClosed runs after the chosen entry's handler, while
        // menuServer still answers the menu's server.
        QMetaObject::invokeMethod(this, &SidePanelPart::serverMenuClosed, Qt::QueuedConnection);
    });
    connect(ListBoxCameras, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { MenuCameras->popup(ListBoxCameras->viewport()->mapToGlobal(pos)); });

    MenuMainSys = new QMenu(&main);
    MenuMainSys->setObjectName(QStringLiteral("MenuMainSys"));
    MenuMainSys->setLayoutDirection(Qt::RightToLeft);
    ActLogs = item(MenuMainSys, "ActLogs", QStringLiteral("رخدادها"), [this] { ActLogsClick(); });
    MenuTools = MenuMainSys->addMenu(QStringLiteral("ابزارها"));
    MenuTools->setObjectName(QStringLiteral("MenuTools"));
    MenuTools->setLayoutDirection(Qt::RightToLeft);  // a submenu is a window of its own: it inherits nothing
    ActCalendar = item(MenuTools, "ActCalendar", QStringLiteral("تقویم"), [this] { ActCalendarClick(); });
    ActLogHist = item(MenuTools, "ActLogHist", QStringLiteral("پیغامها"), [this] { ActLogHistClick(); });
    // However the main menu closes, the toolbar button is unchecked, so the next click opens the
    // menu again.
    connect(MenuMainSys, &QMenu::aboutToHide, this, [this] {
        m_menuOpen = false;
        if (BtnMainMenu) BtnMainMenu->setChecked(false);
    });
}

void SidePanelPart::buildToolbar(TForm_Main& main) {
    const auto button = [&main](const char* name, const QString& glyph, const QString& hint, bool toggle) {
        auto* b = new GlowButton(main.AdvToolPanel);
        b->setObjectName(QString::fromLatin1(name));
        b->setGlyphText(glyph);
        b->setToolTip(hint);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCheckable(toggle);
        vsc::ui::setTag(b, 100);  // keeps its height in the strip
        b->resize(24, 24);
        b->show();
        return b;
    };
    BtnMainMenu = button("BtnMainMenu", QStringLiteral("☰"), QStringLiteral("منوی اصلی"), true);
    BtnLoginAll = button("BtnLoginAll", QStringLiteral("⇆"), QStringLiteral("اتصال به سرورها"), false);
    ActLogin = button("ActLogin", QStringLiteral("⚙"), QStringLiteral("تنظیمات سرورها"), false);
    BtnVHeader = button("BtnVHeader", QStringLiteral("▔"), QStringLiteral("نمایش نوار ابزار بالا"), true);
    BtnVFooter = button("BtnVFooter", QStringLiteral("▁"), QStringLiteral("نمایش نوار ابزار پایین"), true);
    BtnJpeg = button("BtnJpeg", QStringLiteral("J"), QStringLiteral("JPEG"), true);
    BtnH264 = button("BtnH264", QStringLiteral("H"), QStringLiteral("H264"), true);
    // In this exclusive group only one of JPEG and H264 can be checked.
    auto* kind = new QButtonGroup(this);
    kind->setExclusive(true);
    kind->addButton(BtnJpeg);
    kind->addButton(BtnH264);
    BtnJpeg->setChecked(mainState().StreamTP == 0);
    BtnH264->setChecked(mainState().StreamTP != 0);

    connect(BtnMainMenu, &QAbstractButton::clicked, this, &SidePanelPart::BtnMainMenuClick);
    connect(BtnLoginAll, &QAbstractButton::clicked, this, &SidePanelPart::BtnLoginAllClick);
    connect(ActLogin, &QAbstractButton::clicked, this, &SidePanelPart::ActLoginClick);
    connect(BtnVHeader, &QAbstractButton::clicked, this, &SidePanelPart::BtnVHeaderClick);
    connect(BtnVFooter, &QAbstractButton::clicked, this, &SidePanelPart::BtnVFooterClick);
    connect(BtnJpeg, &QAbstractButton::clicked, this, &SidePanelPart::BtnStreamKindClick);
    connect(BtnH264, &QAbstractButton::clicked, this, &SidePanelPart::BtnStreamKindClick);

    // Left end of the top strip; the main menu beside the window's own buttons.
    const auto place = [this, &main] {
        // From x 8 the six buttons are laid side by side, 2 pixels apart; at a width of 24 they
        // sit at 8, 34, 60, 86, 112 and 138.
        int x = 8;
        for (GlowButton* b : {BtnLoginAll, ActLogin, BtnVHeader, BtnVFooter, BtnJpeg, BtnH264}) {
            b->move(x, 3);
            b->raise();
            x += b->width() + 2;
        }
        // Beside the window's own buttons (close at width - 27, minimise 42 to its left).
        BtnMainMenu->move(main.width() - 27 - 42 - 30, 3);
        BtnMainMenu->raise();
    };
    // The buttons are placed again on every resize or show of the main window.
    auto* mainWatcher = new ResizeWatcher(&main, place);
    main.installEventFilter(mainWatcher);
    m_watchers.append(mainWatcher);
    place();
}

void SidePanelPart::buildStatusPanels(TForm_Main& main) {
    // 0 identity, 1 profile, 2 stream kind, 3 date, 4 Persian date, 5 time, 6 CPU,
    // 7 memory, 8 Num Lock, 9 empty.
    main.StatusBar1->setPanelWidths({330, 170, 70, 90, 110, 70, 120, 110, 50, 0});
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &SidePanelPart::updateClockPanels);
    // The clock ticks every second; the first update is done at once so the panels are not empty
    // for that second.
    m_clock->start();
    updateClockPanels();
}

void SidePanelPart::updateClockPanels() {
    if (!m_main) return;
    m_main->setStatusPanel(3, QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
    m_main->setStatusPanel(5, QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    // Panel 8 is empty while Num Lock is off.
    m_main->setStatusPanel(8, platform().numLockOn() ? QStringLiteral("NUM") : QString());
}

// --- The session's calls -----------------------------------------------------------------------

void SidePanelPart::AddServerToSidePanel(const QString& ip, const QString& /*us*/, const QByteArray& cont) {
    if (!ListBoxServers) return;
    QString error;
    // The login content is parsed and stored first; content that is not valid adds no server item.
    const LoginContent login = StoreLoginContent(dmvsc(), ip, cont, &error);
    if (!login.valid) {
        // Not a numbered message: the reason goes to the session's state list.
        if (session::TForm_Oics* oics = session())
            oics->addStateLine(oics->slotOfAddress(ip), QStringLiteral("login content not understood: ") + error);
        qWarning("vsc: the login content of %s is not a JSON object", qPrintable(ip));
        return;
    }
    const int index = ListBoxServers->addItem(ip);
    ListBoxServers->setButton(index, QStringLiteral("+"));
    ListBoxServers->setCurrentRow(index);
    const bool root = session() && session()->CheckUserIsRoot(ip);
    // The picture follows the login's admin flag and whether the session counts the user as root.
    ListBoxServers->setPictureIndex(index, ServerPicture(login.admin, root));
    ListBoxServers->fitItemHeight();
    ListBoxServers->viewport()->update();
    // The shared address list is rebuilt from the list box after every add or remove.
    syncServerAddresses();
    // Selecting the new server fills its camera list and sets its menu states.
    ListBoxServersItemClick(index);
}

void SidePanelPart::AddCameraToSidePanel(const QString& ip) {
    if (!ListBoxCameras) return;
    // The fill is timed; its duration and its end feed the rest computed by the TForm_Main
    // overload.
    QElapsedTimer took;
    took.start();
    QList<SideCamera> cameras;
    // When the server's cameras cannot be read, the list is left as it is and a waiting fill stays
    // pending.
    if (!ServerCameras(dmvsc(), ip, &cameras)) return;
    dropPendingCameras();  // this fill is newer than the list waiting
    // The shared selection follows the server whose list is filled, even when a delayed fill shows
    // a server other than the selected item.
    mainState().selectedServerIP = ip;
    QList<SideListBox::PictureItem> items;
    items.reserve(cameras.size());
    for (const SideCamera& c : cameras) items.append({c.shortName, c.info, c.picture});
    ListBoxCameras->setPictureItems(items);
    ListBoxCameras->fitItemHeight();
    m_lastFillMs = took.elapsed();
    m_lastFillEnd.start();
}

void SidePanelPart::fillPendingCameras() {
    // Taking the address clears it, so a timer tick after a fill finds nothing to do.
    const QString ip = std::exchange(m_pendingCameras, QString());
    if (!ip.isEmpty()) AddCameraToSidePanel(ip);
}

void SidePanelPart::dropPendingCameras() {
    m_pendingCameras.clear();
    if (m_cameraFill) m_cameraFill->stop();
}

void SidePanelPart::UpdateServerSidePanel(const QString& ip, const QString& name) {
    const int index = serverItem(ip);
    if (index < 0) return;
    ListBoxServers->setInfo(index, name);
    ListBoxServers->fitItemHeight();
}

void SidePanelPart::ShowServerInfo(session::ServerInfoWindow* window) {
    // Only a window that is a QWidget is shown; anything else is ignored.
    if (auto* w = dynamic_cast<QWidget*>(window)) {
        w->show();  // without waiting
        w->raise();
    }
}

void SidePanelPart::AllowChangePassOnly() {
    // The PIN mode, for the server that has just logged in: its item is the selected one.
    serverPasswordDialog(selectedServerCaption(), true);
}

void SidePanelPart::DispalySignout(const QString& ip) {
    const int index = serverItem(ip);  // the exact caption: 10.0.0.1 is not 10.0.0.12
    if (index < 0) return;
    ListBoxServers->removeItemAt(index);
    // The camera list is cleared when any server signs out, not only the selected one.
    ListBoxCameras->clear();
    dropPendingCameras();  // a list that came before the end is not shown after it
    syncServerAddresses();
}

void SidePanelPart::DispalySignout(TForm_Main&, const QString& ip) { DispalySignout(ip); }

void SidePanelPart::AddServerToSidePanel(TForm_Main&, const QString& ip, const QString& us, const QByteArray& cont) {
    AddServerToSidePanel(ip, us, cont);
}

void SidePanelPart::AddCameraToSidePanel(TForm_Main&, const QString& ip) {
    // A camera list the session has just stored. After each fill the camera list rests
    // kCameraFillRest times as long as that fill took. A list that comes after the rest
    // is shown at once; one that comes during it waits for its end, and a later one
    // takes its place unseen. A server sending lists back to back thus gets one fill
    // per rest, and the camera list never takes more than a tenth of the time.
    m_pendingCameras = ip;
    // While the timer runs, the newer address only replaces the pending one, and the running wait
    // is kept.
    if (!m_cameraFill || m_cameraFill->isActive()) return;
    // With a fill of 30 ms that ended 50 ms ago, the wait is 30 × kCameraFillRest − 50 ms. A wait
    // is capped at 60 s, and before the first fill the list fills at once.
    const qint64 rest = m_lastFillEnd.isValid() ? kCameraFillRest * m_lastFillMs - m_lastFillEnd.elapsed() : 0;
    if (rest > 0) m_cameraFill->start(int(qMin<qint64>(rest, 60000)));
    else fillPendingCameras();
}

void SidePanelPart::UpdateServerSidePanel(TForm_Main&, const QString& ip, const QString& name) {
    UpdateServerSidePanel(ip, name);
}

void SidePanelPart::ShowServerInfo(TForm_Main&, session::ServerInfoWindow* window) { ShowServerInfo(window); }

void SidePanelPart::AllowChangePassOnly(TForm_Main&) { AllowChangePassOnly(); }

int SidePanelPart::serverItem(const QString& ip) const { return ListBoxServers ? ListBoxServers->findCaption(ip) : -1; }

void SidePanelPart::syncServerAddresses() {
    QStringList addresses;
    // The shared state's ListBoxServers is a copy of the captions in list order.
    for (int i = 0; i < ListBoxServers->count(); ++i) addresses.append(ListBoxServers->caption(i));
    mainState().ListBoxServers = addresses;
}

// --- The server list and the connection --------------------------------------------------------

bool SidePanelPart::AddServerUserPass2List(const QString& ip, const QString& pt, const QString& us,
                                           const QString& ps, const QString&, const QString&, bool connect) {
    // Every path answers true; only a call with connect set, and with a session, starts the
    // socket.
    if (!connect) return true;
    session::TForm_Oics* oics = session();
    if (!oics) return true;
    MainState& s = mainState();
    const QString clCert = s.folder.filePath(QStringLiteral("pem/clients-cert.pem"));
    const QString clKey = s.folder.filePath(QStringLiteral("pem/certified-key.pem"));
    // The client certificate and key come from the profile folder, and the key's pass phrase from
    // the program settings.
    const QString clPass = session::BuildClientKeyPassPhrase(ProgramSettings(s.folder));
    // cStablished records the address only when the socket start reports success.
    if (oics->StartSSLSocket(ip, pt, us, ps, clCert, clKey, clPass)) s.cStablished = ip;
    return true;
}

// A server counts as connected while its item is in the list.
bool SidePanelPart::CheckServerIsConnected(const QString& ip) { return serverItem(ip) >= 0; }

void SidePanelPart::SendTerminateSessionMsg(const QString& ip) {
    if (session::TForm_Oics* oics = session()) oics->SendTerminateSessionMsg(ip);
}

bool SidePanelPart::ListDialogShown() const { return Form_List && Form_List->isVisible(); }

void SidePanelPart::CloseListDialog(bool ok) {
    // A false ok closes the dialog with result 2, not with Rejected, which is 0.
    if (Form_List && Form_List->isVisible()) Form_List->done(ok ? QDialog::Accepted : 2);
}

void SidePanelPart::ConnectAllEnded(bool loadVideo) {
    if (BtnLoginAll) BtnLoginAll->setEnabled(true);
    WallActions* wall = m_main ? m_main->part<WallActions>() : nullptr;
    // The video configuration is loaded before the busy state ends; the first page is chosen after
    // it.
    if (loadVideo && wall) wall->LoadVideoConfig(0);
    if (m_main) SetBusyState(*m_main, false);
    if (loadVideo && wall) wall->FirstPageChosenAfterConnect();
}

void SidePanelPart::ActLoginClick() {
    if (!Form_List) return;
    Form_List->exec();
    const MainState& s = mainState();
    // After the server list dialog, a logged-in profile saves its server list keyed with
    // Md5HexLower of the login password; a failed save is reported to the operator.
    if (s.lgnUSER.isEmpty() || !m_main) return;
    if (ProfilePart* profile = m_main->part<ProfilePart>())
        if (!profile->store().SaveServerList(Md5HexLower(s.lgnPASS)))
            messages().PrsDlg(ProfileNotSavedText(profile->store().saveFailures()), 1, 1);
}

void SidePanelPart::BtnLoginAllClick() {
    // The click is ignored while the list is already connecting automatically. ConnectAllEnded
    // enables the button again and ends the busy state.
    if (!m_main || !m_list || m_list->AutoCon) return;
    SetBusyState(*m_main, true);
    BtnLoginAll->setEnabled(false);
    m_list->chkVideoLoad = true;
    m_list->BtnLoginAllClick();
}

void SidePanelPart::BtnDisconnectClick() {
    const QString ip = menuServer();
    if (ip.isEmpty()) return;
    // The session ends only after the operator answers yes to message 12174.
    if (messages().dbPrsDlg(12174) != kAnswerYes) return;
    SendTerminateSessionMsg(ip);
}

// --- The lists ---------------------------------------------------------------------------------

bool SidePanelPart::serverSelected() const { return ListBoxServers && ListBoxServers->selectedIndex() >= 0; }

QString SidePanelPart::selectedServerCaption() const {
    return serverSelected() ? ListBoxServers->caption(ListBoxServers->selectedIndex()) : QString();
}

void SidePanelPart::setMenuStates(bool root, bool admin) {
    // MenuStatesFor turns the user's root and admin rights on that server into the enabled state
    // of each entry.
    const MenuStates m = MenuStatesFor(root, admin);
    BtnSrvInfo->setEnabled(m.srvInfo);
    BtnSrvPass->setEnabled(m.srvPass);
    BtnSrvUsers->setEnabled(m.srvUsers);
    BtnSrvCams->setEnabled(m.srvCams);
    BtnSrvReports->setEnabled(m.srvReports);
    BtnSrvName->setEnabled(m.srvName);
    BtnSrvPolicy->setEnabled(m.srvPolicy);
    BtnDisconnect->setEnabled(m.disconnect);
    BtnCamFind->setEnabled(m.camFind);
    BtnCamName->setEnabled(m.camName);
}

void SidePanelPart::applyMenuStates(const QString& ip) {
    session::TForm_Oics* oics = session();
    // Without a session both rights count as false.
    setMenuStates(oics && oics->CheckUserIsRoot(ip), oics && oics->CheckUserIsAdmin(ip));
}

void SidePanelPart::ListBoxServersItemClick(int index) {
    if (!ListBoxServers || index < 0 || index >= ListBoxServers->count()) return;
    MainState& s = mainState();
    s.selectedServerIP = ListBoxServers->caption(index);
    // An open server menu keeps the entries of the server it was opened for; they
    // follow this selection once it has closed.
    if (m_menuServer) m_menuStatesWait = true;
    else applyMenuStates(s.selectedServerIP);
    AddCameraToSidePanel(s.selectedServerIP);
}

void SidePanelPart::ListBoxCamerasItemClick(int index) {
    if (!ListBoxCameras || index < 0 || index >= ListBoxCameras->count()) return;
    MainState& s = mainState();
    s.selectedServerIP = selectedServerCaption();
    // The camera name is taken from the selected row, not from the clicked index.
    s.selectedCamName = ListBoxCameras->caption(ListBoxCameras->selectedIndex());
    // Nothing more happens for a server without an info row, or while the main window is busy.
    if (!dmvsc().CDSServerInfo.findKey({s.selectedServerIP})) return;
    if (m_main && IsBusy(*m_main)) return;
    // A camera whose info text starts with ± counts as pan-tilt-zoom.
    const bool ptz = CameraInfoText(dmvsc(), s.selectedServerIP, s.selectedCamName).startsWith(QStringLiteral("±"));
    // A pan-tilt-zoom camera opens a closed pad. Any other click closes an open pad, including a
    // click on a pan-tilt-zoom camera while the pad is open.
    if (ptz && !sidexpnd_ptzs->isExpanded()) sidexpnd_ptzs->setExpanded(true);
    else if (sidexpnd_ptzs->isExpanded()) sidexpnd_ptzs->setExpanded(false);
}

void SidePanelPart::PtzButtonClick(int tag) {
    const MainState& s = mainState();
    // The command is tag − 100, sent for the server and camera last stored as selected.
    if (session::TForm_Oics* oics = session()) oics->SendCamPtzCommand(s.selectedServerIP, s.selectedCamName, tag - 100);
}

// --- Menus -------------------------------------------------------------------------------------

namespace {
// Several parts build windows of the console: each opener asks them in turn until one
// opens the window (or, for a question, answers yes).
template <class F>
bool openInAnyPart(TForm_Main* main, F&& open) {
    // Parts are asked in the order parts() gives them; with no part, the opener returns false.
    for (ConsoleWindows* windows : main->parts<ConsoleWindows>())
        if (open(*windows)) return true;
    return false;
}
}  // namespace

void SidePanelPart::ServerMenuRequested(const QPoint& pos) {
    if (!ListBoxServers || !MenuServers) return;
    // A right click that closed the menu of another server opens this one before the
    // other's closing has been handled: that menu is done with.
    if (!MenuServers->isVisible()) {
        m_menuServer.reset();
        m_menuStatesWait = false;
    }
    // A click below the last item gives row −1 and keeps the current selection.
    const int row = ListBoxServers->indexAt(pos).row();
    if (row >= 0) {
        ListBoxServers->setCurrentRow(row);
        ListBoxServersItemClick(row);
    }
    // The menu's server is captured after the selection changes, so its entries act on the server
    // that was clicked.
    m_menuServer = selectedServerCaption();
    MenuServers->popup(ListBoxServers->viewport()->mapToGlobal(pos));
}

void SidePanelPart::serverMenuClosed() {
    if (MenuServers && MenuServers->isVisible()) return;  // opened again meanwhile
    m_menuServer.reset();
    // Menu states deferred while the menu was open are applied now to the current selection.
    if (std::exchange(m_menuStatesWait, false) && serverSelected()) applyMenuStates(selectedServerCaption());
}

QString SidePanelPart::menuServer() const {
    if (!m_menuServer) return selectedServerCaption();
    // A menu server that has since signed out gives an empty address, and each entry then does
    // nothing.
    return serverItem(*m_menuServer) >= 0 ? *m_menuServer : QString();
}

void SidePanelPart::BtnSrvInfoClick() {
    const QString ip = menuServer();
    if (ip.isEmpty()) return;
    session::TForm_Oics* oics = session();
    // The reply opens the information window; until it exists the entry opens nothing.
    const bool hasWindow =
        m_main && openInAnyPart(m_main, [](ConsoleWindows& w) { return w.HasServerInfoWindow(); });
    // Without a session, or without an information window, nothing is sent.
    if (!oics || !hasWindow) return;
    oics->flgShowSrvInfo = true;
    oics->SendServerInfoMsg(ip, QStringLiteral("info"));
}

void SidePanelPart::BtnSrvPassClick() { serverPasswordDialog(menuServer(), false); }

void SidePanelPart::serverPasswordDialog(const QString& ip, bool pin) {
    if (ip.isEmpty() || !m_main) return;
    ClientDataSet& servers = dmvsc().CDSServerInfo;
    // The dialog takes the address and the user from the server's stored row, found by its
    // address.
    if (!servers.findKey({ip})) return;
    TForm_Pass dialog(m_main);
    dialog.pin = pin;
    dialog.sIP = servers.fieldByName(QStringLiteral("srvr_ip")).asString();
    dialog.onuser = servers.fieldByName(QStringLiteral("srvr_user")).asString();
    dialog.setTitle(QStringLiteral("تغییر رمز عبور در سرور"));
    dialog.exec();
}

void SidePanelPart::BtnSrvUsersClick() {
    const QString ip = menuServer();
    if (ip.isEmpty() || !m_main) return;
    session::TForm_Oics* oics = session();
    // The users request is sent first; the window is then opened by the first part that can open
    // it.
    if (m_main->parts<ConsoleWindows>().empty() || !oics) return;
    oics->SendUsersInfoMsg(ip);
    openInAnyPart(m_main, [&](ConsoleWindows& w) { return w.ShowUsersWindow(ip); });
}

void SidePanelPart::BtnSrvCamsClick() {
    const QString ip = menuServer();
    if (ip.isEmpty() || !m_main) return;
    openInAnyPart(m_main, [&](ConsoleWindows& w) { return w.ShowCamerasWindow(ip); });
}

void SidePanelPart::BtnSrvReportsClick() {
    const QString ip = menuServer();
    if (ip.isEmpty() || !m_main) return;
    openInAnyPart(m_main, [&](ConsoleWindows& w) { return w.ShowReportsWindow(ip); });
}

void SidePanelPart::BtnSrvPolicyClick(bool serverNameMode) {
    const QString ip = menuServer();
    if (ip.isEmpty() || !m_main) return;
    session::TForm_Oics* oics = session();
    // Server naming and security settings are for root users only; others get message 12159.
    if (!oics || !oics->CheckUserIsRoot(ip)) {
        messages().dbPrsDlg(12159);
        return;
    }
    // PrivacyShow is set before any part opens the policy window.
    mainState().PrivacyShow = true;
    openInAnyPart(m_main, [&](ConsoleWindows& w) { return w.ShowPolicyWindow(ip, serverNameMode); });
}

void SidePanelPart::BtnRecClipsClick() {
    const QString ip = menuServer();
    if (ip.isEmpty() || !m_main) return;
    openInAnyPart(m_main, [&](ConsoleWindows& w) { return w.ShowClipsWindow(ip); });
}

void SidePanelPart::BtnCamFindClick() {
    TForm_CamF finder(m_main);
    finder.exec();  // the finder only shows where a camera is
}

void SidePanelPart::BtnCamNameClick() {
    if (!m_main || !ListBoxCameras || ListBoxCameras->selectedIndex() < 0) return;
    const MainState& s = mainState();
    ClientDataSet& cams = dmvsc().CDSCamsInfo;
    // The camera is looked up by server and name; its stored shortName and displayName go to the
    // naming window.
    if (!cams.findKey({s.selectedServerIP, s.selectedCamName})) return;
    const QString shortName = cams.fieldByName(QStringLiteral("shortName")).asString();
    const QString displayName = cams.fieldByName(QStringLiteral("displayName")).asString();
    openInAnyPart(m_main, [&](ConsoleWindows& w) {
        return w.ShowCameraNameWindow(s.selectedServerIP, shortName, displayName);
    });
}

void SidePanelPart::BtnMainMenuClick() {
    // The toggle's checked state says whether to open the menu or close it.
    if (!BtnMainMenu->isChecked()) {
        if (MenuMainSys->isVisible()) MenuMainSys->close();
        return;
    }
    const QPoint topLeft = BtnMainMenu->mapToGlobal(QPoint(0, 0));
    m_menuOpen = true;
    // The menu opens below the button, shifted left by the button's width plus 80. For a button at
    // global x 1181 and 24 wide, the menu's left edge is 1077.
    MenuMainSys->popup(QPoint(topLeft.x() - BtnMainMenu->width() - 80, topLeft.y() + BtnMainMenu->height()));
}

void SidePanelPart::ActCalendarClick() {
    if (!m_main || !m_main->Form_Calendar) return;
    // The calendar opens on the shared current date.
    m_main->Form_Calendar->SetCal(mainState().CurDate);
    m_main->Form_Calendar->show();  // without waiting
    m_main->Form_Calendar->raise();
}

void SidePanelPart::ActLogsClick() {
    if (m_main) openInAnyPart(m_main, [](ConsoleWindows& w) { return w.ShowMessageLog(); });
}

void SidePanelPart::ActLogHistClick() {
    if (!m_main) return;
    openInAnyPart(m_main, [](ConsoleWindows& w) { return w.ShowMessageHistory(); });
}

// --- Toolbar switches and status ----------------------------------------------------------------

void SidePanelPart::BtnVHeaderClick() {
    mainState().CaptionBtns = BtnVHeader->isChecked();
    ApplyPanelBarsVisibility();
}

void SidePanelPart::BtnVFooterClick() {
    mainState().VideoBtns = BtnVFooter->isChecked();
    ApplyPanelBarsVisibility();
}

void SidePanelPart::BtnStreamKindClick() {
    const bool jpeg = BtnJpeg->isChecked();
    // StreamTP 0 is JPEG and 1 is H264.
    mainState().StreamTP = jpeg ? 0 : 1;
    if (m_main) m_main->setStatusPanel(2, jpeg ? QStringLiteral("JPEG") : QStringLiteral("H264"));
}

void SidePanelPart::ApplyPanelBarsVisibility() {
    if (!m_main) return;
    const MainState& s = mainState();
    // Every child of the main window whose name starts with cp_ follows CaptionBtns, and every one
    // starting with tp_ follows VideoBtns; the players are fitted again afterwards.
    for (QWidget* w : m_main->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.startsWith(QStringLiteral("cp_"))) w->setVisible(s.CaptionBtns);
        else if (name.startsWith(QStringLiteral("tp_"))) w->setVisible(s.VideoBtns);
    }
    if (WallActions* wall = m_main->part<WallActions>()) wall->FitAllPlayers();
}

void SidePanelPart::TimerMemCpuTimer() {
    if (!m_main) return;
    Platform& os = platform();
    m_main->setStatusPanel(6, CpuPanelText(os.GetTotalCpuUsage()));
    m_main->setStatusPanel(7, RamPanelText(os.GetMemoryInUse()));
}

// --- MainWindowPart ----------------------------------------------------------------------------

void SidePanelPart::stopTimers(TForm_Main&) {
    // stopTimers remembers whether the meter ran, so resumeTimers restarts it only in that case.
    m_meterWasRunning = TimerMemCpu && TimerMemCpu->isActive();
    if (TimerMemCpu) TimerMemCpu->stop();
}

void SidePanelPart::resumeTimers(TForm_Main&) {
    if (m_meterWasRunning && TimerMemCpu) TimerMemCpu->start();
    m_meterWasRunning = false;
}

void SidePanelPart::formDestroy(TForm_Main&) {
    qDeleteAll(m_watchers);  // they call into this part
    m_watchers.clear();
    // Both timers of this part and the server list's connect timer are stopped, and a waiting
    // camera fill is dropped.
    if (TimerMemCpu) TimerMemCpu->stop();
    if (m_clock) m_clock->stop();
    dropPendingCameras();
    if (m_list) m_list->TimerConnect().stop();
}

void SidePanelPart::loadPages(TForm_Main&) {
    // The profile's switches are loaded by now: the toolbar shows them.
    const MainState& s = mainState();
    BtnJpeg->setChecked(s.StreamTP == 0);
    BtnH264->setChecked(s.StreamTP != 0);
    BtnVHeader->setChecked(s.CaptionBtns);
    BtnVFooter->setChecked(s.VideoBtns);
}

void SidePanelPart::connectAll(TForm_Main&) { BtnLoginAllClick(); }

void SidePanelPart::startCpuMeter(TForm_Main&) {
    // The meter starts only here, when the login asks for it; the timer must already have been
    // made by formCreate.
    TimerMemCpu->start();
}

}  // namespace vsc::console
