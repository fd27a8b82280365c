#pragma once
// The side panel's part of the main window: the server and camera side lists with
// their menus, the pan-tilt-zoom pad, the page section that the wall fills, the
// toolbar (main menu, connect all, server list, the panels' bars, the stream kind),
// the status panels 2, 3 and 5 to 8 with the processor and memory meter, the server
// list dialog and its connect-all run, and the session's calls that keep the lists
// current (AddServerToSidePanel, AddCameraToSidePanel, UpdateServerSidePanel,
// DispalySignout, AllowChangePassOnly, ShowServerInfo).
//
// Side-list items carry their key in their caption: a server item's caption is the
// server address, a camera item's the camera's shortName. A server item is found by
// its exact caption. The lists are the drag sources of the camera wall (sidedrag.h).
//
// The program block adds it to MainWindowOptions::parts; other parts reach it with
// TForm_Main::part<SidePanelPart>().

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

#include "console/serverlist/serverlist.h"
#include "console/ui/mainwindowpart.h"
#include "foundation/ui/lists.h"

class QMenu;
class QTimer;

namespace vsc::ui {
class GlowButton;
class MenuItem;
class PagerPage;
class SmoothExpanderPanel;
}  // namespace vsc::ui

namespace vsc::session {
class ServerInfoWindow;
class TForm_Oics;
}  // namespace vsc::session

namespace vsc::console {

class TForm_List;

// A side list: a smooth list box whose items are dragged to the camera wall.
class SideListBox : public vsc::ui::SmoothListBox {
    Q_OBJECT
public:
    explicit SideListBox(QWidget* parent = nullptr);
    // The index (SidePicture) of an item's picture, kept beside the picture.
    static constexpr int PictureIndexRole = Qt::UserRole + 201;
    void setPictureIndex(int row, int picture);
    int pictureIndex(int row) const;
    // Replaces every item by these, each with its picture.
    struct PictureItem {
        QString caption;
        QString info;
        int picture;
    };
    void setPictureItems(const QList<PictureItem>& items);
    // The drag data of an item (its row); null: that item is not dragged.
    std::function<QMimeData*(int row)> dragData;

protected:
    // A new interface font (the settings saved): the items, which are drawn in the
    // list's font, take the height their letters need at it.
    void changeEvent(QEvent* event) override;
    // A right press does not move the selection by itself: the list's menu decides
    // (the server list selects the item under the pointer before its menu opens, the
    // camera list keeps the camera the pad acts on).
    void mousePressEvent(QMouseEvent* event) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;

private:
    QPixmap picturePixmap(int picture);
    QHash<int, QPixmap> m_pictures;
};

class SidePanelPart : public QObject, public MainWindowPart, public ServerListHost {
    Q_OBJECT
public:
    static constexpr int kMemCpuIntervalMs = 5000;

    // timer: the server list's connect timer (null: a QTimer).
    explicit SidePanelPart(std::unique_ptr<ConnectTimer> timer = nullptr);
    ~SidePanelPart() override;

    // --- Components (made by formCreate) ------------------------------------------------
    vsc::ui::PagerPage* SidePage = nullptr;  // the side pager's page
    vsc::ui::SmoothExpanderPanel* sidexpnd_srvs = nullptr;  // "سرورهای متصل"
    vsc::ui::SmoothExpanderPanel* sidexpnd_cams = nullptr;  // "دوربینهای فعال"
    vsc::ui::SmoothExpanderPanel* sidexpnd_ptzs = nullptr;  // "تحرکات دوربین"
    vsc::ui::SmoothExpanderPanel* sidexpnd_pags = nullptr;  // the page section (the wall fills it)
    SideListBox* ListBoxServers = nullptr;
    SideListBox* ListBoxCameras = nullptr;
    vsc::ui::GlowButton* btnz_l = nullptr;
    vsc::ui::GlowButton* btnz_r = nullptr;
    vsc::ui::GlowButton* btnz_u = nullptr;
    vsc::ui::GlowButton* btnz_d = nullptr;
    vsc::ui::GlowButton* btnz_h = nullptr;
    vsc::ui::GlowButton* btnz_i = nullptr;
    vsc::ui::GlowButton* btnz_o = nullptr;

    QMenu* MenuServers = nullptr;  // the server menu
    vsc::ui::MenuItem* BtnSrvInfo = nullptr;
    vsc::ui::MenuItem* BtnSrvPass = nullptr;
    vsc::ui::MenuItem* BtnSrvUsers = nullptr;
    vsc::ui::MenuItem* BtnSrvCams = nullptr;
    vsc::ui::MenuItem* BtnSrvReports = nullptr;
    vsc::ui::MenuItem* BtnSrvName = nullptr;
    vsc::ui::MenuItem* BtnSrvPolicy = nullptr;
    vsc::ui::MenuItem* BtnRecClips = nullptr;  // not shown
    vsc::ui::MenuItem* BtnDisconnect = nullptr;
    QMenu* MenuCameras = nullptr;  // the camera menu
    vsc::ui::MenuItem* BtnCamFind = nullptr;
    vsc::ui::MenuItem* BtnCamName = nullptr;

    // The toolbar in the main window's top strip.
    vsc::ui::GlowButton* BtnMainMenu = nullptr;  // toggle: down while MenuMainSys is open
    vsc::ui::GlowButton* BtnLoginAll = nullptr;
    vsc::ui::GlowButton* ActLogin = nullptr;
    vsc::ui::GlowButton* BtnVHeader = nullptr;  // toggle: the panels' caption strips
    vsc::ui::GlowButton* BtnVFooter = nullptr;  // toggle: the panels' toolbars
    vsc::ui::GlowButton* BtnJpeg = nullptr;     // stream kind (one of the two is down)
    vsc::ui::GlowButton* BtnH264 = nullptr;
    // The main menu; its other entries are added by the idle-lock part.
    QMenu* MenuMainSys = nullptr;
    vsc::ui::MenuItem* ActLogs = nullptr;
    QMenu* MenuTools = nullptr;  // "ابزارها"
    vsc::ui::MenuItem* ActCalendar = nullptr;
    vsc::ui::MenuItem* ActLogHist = nullptr;

    QTimer* TimerMemCpu = nullptr;
    TForm_List* Form_List = nullptr;
    ServerList* serverList() const { return m_list.get(); }

    // --- The session's calls ------------------------------------------------------------
    void AddServerToSidePanel(const QString& ip, const QString& us, const QByteArray& cont);
    // Fills the camera list with ip's cameras at once (a server selected, a camera
    // renamed). The session's camera lists come through the MainWindowPart hook below,
    // which coalesces lists that come back to back.
    void AddCameraToSidePanel(const QString& ip);
    void UpdateServerSidePanel(const QString& ip, const QString& name);
    void ShowServerInfo(session::ServerInfoWindow* window);
    void AllowChangePassOnly();
    void DispalySignout(const QString& ip);

    // --- The server list and the connection ----------------------------------------------
    bool AddServerUserPass2List(const QString& ip, const QString& pt, const QString& us, const QString& ps,
                                const QString& hn, const QString& cn, bool connect) override;
    bool CheckServerIsConnected(const QString& ip) override;
    void SendTerminateSessionMsg(const QString& ip) override;
    bool ListDialogShown() const override;
    void CloseListDialog(bool ok) override;
    void ConnectAllEnded(bool loadVideo) override;

    // The toolbar's server-list button: the dialog, modal, then the list is saved.
    void ActLoginClick();
    // The toolbar's connect-all button (also the login's automatic connection).
    void BtnLoginAllClick();
    // The server menu's disconnect entry.
    void BtnDisconnectClick();

    // --- The lists ----------------------------------------------------------------------
    void ListBoxServersItemClick(int index);
    void ListBoxCamerasItemClick(int index);
    // The index of the server item whose caption is exactly ip, or -1.
    int serverItem(const QString& ip) const;
    // A pad button (tag 100 to 106).
    void PtzButtonClick(int tag);

    // --- Menus --------------------------------------------------------------------------
    // A right click on the server list (pos in its viewport): the server under the
    // pointer is selected as a click selects it, then the server menu opens for it.
    void ServerMenuRequested(const QPoint& pos);
    // The server the server menu's entries act on: while the menu is open (and while
    // the entry chosen from it runs), the server it was opened for, whatever logins and
    // camera lists select meanwhile (empty once that server has signed out); otherwise
    // the selected item's server.
    QString menuServer() const;
    void BtnSrvInfoClick();
    void BtnSrvPassClick();
    void BtnSrvUsersClick();
    void BtnSrvCamsClick();
    void BtnSrvReportsClick();
    void BtnSrvPolicyClick(bool serverNameMode);
    void BtnRecClipsClick();
    void BtnCamFindClick();
    void BtnCamNameClick();
    void BtnMainMenuClick();
    void ActCalendarClick();
    void ActLogsClick();
    void ActLogHistClick();

    // --- Toolbar switches and status ------------------------------------------------------
    void BtnVHeaderClick();
    void BtnVFooterClick();
    void BtnStreamKindClick();
    // Shows or hides the panels' caption strips and toolbars, then fits the players.
    void ApplyPanelBarsVisibility();
    void TimerMemCpuTimer();

    // --- MainWindowPart -------------------------------------------------------------------
    void formCreate(TForm_Main& main) override;
    void stopTimers(TForm_Main& main) override;
    void resumeTimers(TForm_Main& main) override;
    void DispalySignout(TForm_Main& main, const QString& ip) override;
    void AddServerToSidePanel(TForm_Main& main, const QString& ip, const QString& us,
                              const QByteArray& cont) override;
    void AddCameraToSidePanel(TForm_Main& main, const QString& ip) override;
    void UpdateServerSidePanel(TForm_Main& main, const QString& ip, const QString& name) override;
    void ShowServerInfo(TForm_Main& main, session::ServerInfoWindow* window) override;
    void AllowChangePassOnly(TForm_Main& main) override;
    void formDestroy(TForm_Main& main) override;
    void loadPages(TForm_Main& main) override;
    void connectAll(TForm_Main& main) override;
    void startCpuMeter(TForm_Main& main) override;

private:
    void buildSidePanel(TForm_Main& main);
    void buildMenus(TForm_Main& main);
    void buildToolbar(TForm_Main& main);
    void buildStatusPanels(TForm_Main& main);
    void layoutSide();
    void updateClockPanels();
    void syncServerAddresses();
    void setMenuStates(bool root, bool admin);
    void applyMenuStates(const QString& ip);
    void serverMenuClosed();
    void serverPasswordDialog(const QString& ip, bool pin);
    void fillPendingCameras();
    void dropPendingCameras();
    bool serverSelected() const;
    QString selectedServerCaption() const;
    session::TForm_Oics* session() const;

    TForm_Main* m_main = nullptr;
    std::unique_ptr<ConnectTimer> m_timer;  // until the server list takes it
    std::unique_ptr<ServerList> m_list;
    QTimer* m_clock = nullptr;
    QList<QObject*> m_watchers;  // resize watchers on the main window and the side page
    bool m_menuOpen = false;
    std::optional<QString> m_menuServer;  // the server the open server menu acts on
    bool m_menuStatesWait = false;  // a server was selected while the server menu was open

    // Camera lists that come back to back: after a fill the camera list rests
    // kCameraFillRest times as long as that fill took; the latest list that arrived
    // meanwhile is filled at the end of the rest.
    static constexpr int kCameraFillRest = 9;
    QTimer* m_cameraFill = nullptr;
    QString m_pendingCameras;
    QElapsedTimer m_lastFillEnd;
    qint64 m_lastFillMs = 0;
    bool m_meterWasRunning = false;  // TimerMemCpu ran when the close stopped it
};

}  // namespace vsc::console
