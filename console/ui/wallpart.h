#pragma once
// The camera wall's part of the main window: the pages (tabs of AdvPagerView) and
// their grids of cells, the page settings panel PanelPageConfig (in the side panel's
// page section "sidexpnd_pags", or on a page of its own of the side pager when there
// is no side panel), the players embedded in the cells, the drops from the side
// lists, the cells' camera menu, the snapshots, the zoom window and the wheel zoom.
//
// Reach it with TForm_Main::instance()->part<WallPart>(); the side panel and the
// server list use its WallActions (LoadVideoConfig, FirstPageChosenAfterConnect,
// FitAllPlayers). The side lists' drags (sidedrag.h) are dropped on the video panels
// and their logos.

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

#include "console/players/playermanager.h"
#include "console/ui/mainwindowpart.h"
#include "console/ui/wallactions.h"
#include "console/wall/walltables.h"
#include "session/http/serverhttp.h"

class QAction;
class QMenu;
class QMimeData;
class QTimer;

namespace vsc::ui {
class AdvEditBtn;
class AdvSpinEdit;
class GlowButton;
class Pager;
class PagerPage;
class Panel;
}  // namespace vsc::ui

namespace vsc::console {

class CellFrame;
class SmoothSlider;
class TForm_Zoom;
class VideoPanel;

class WallPart : public QObject, public MainWindowPart, public WallActions, public PlayerHost {
    Q_OBJECT
public:
    WallPart();
    ~WallPart() override;

    TForm_Main* main() const { return m_main; }
    PlayerManager& players() { return *m_players; }
    WallTables& tables() { return *m_tables; }

    // --- Components -----------------------------------------------------------------------
    vsc::ui::PagerPage* PageSideWall = nullptr;  // the page of the side pager
    vsc::ui::Panel* PanelPageConfig = nullptr;
    QList<vsc::ui::GlowButton*> btnCamW;  // btnCamW4 ... btnCamW56, Tag = cells
    vsc::ui::AdvSpinEdit* SpinCol = nullptr;
    vsc::ui::AdvSpinEdit* SpinRow = nullptr;
    vsc::ui::GlowButton* BtnSetMatrix = nullptr;
    vsc::ui::GlowButton* BtnPageAdd = nullptr;
    vsc::ui::GlowButton* BtnPageClose = nullptr;
    vsc::ui::GlowButton* BtnPageRen = nullptr;
    vsc::ui::AdvEditBtn* EditPageName = nullptr;
    SmoothSlider* BtnPgStart = nullptr;
    vsc::ui::GlowButton* BtnPageEdit = nullptr;
    vsc::ui::GlowButton* BtnPageOut = nullptr;
    QMenu* MenuSrvsCams = nullptr;

    // --- Pages and the grid -----------------------------------------------------------------
    void BtnPageAddClick();
    void BtnPageCloseClick();
    void BtnPageRenClick();
    void EditPageNameEnter();
    void EditPageNameExit();
    void EditPageNameKeyDown(int key);
    void EditPageNameClickBtn();
    void btnCamW4Click(QObject* sender);
    void SpinColChange(QObject* sender);
    void SpinColKeyDown(int key);
    void BtnSetMatrixClick();
    bool PagePanelsBuilt(int page) const;
    void BuildPagePanels(int page, bool fresh);
    void LayoutPageCells(int page);
    void FitPageTabs();
    // Fits the player of a cell to its video panel.
    void sidexpnd_pagsResize(QWidget* sender);
    void FitAllPlayers() override;
    void AdvPagerViewChange();
    void BtnPgStartClick();
    void SetPanelState(int page, bool on);
    void ShutdownVideoProcessPage(int page);
    void LoadPages();
    // Loads stem + ".pnl" and ".tur"; every cell on the screen then has its panel row
    // (those the file holds as loaded). Answers cam_page of the first row loaded (0
    // when the table is empty).
    int LoadPageViewFiles(const QString& stem);
    void LoadVideoConfig(int page) override;
    // After a connect-all run's LoadVideoConfig(0): when the first page is the active
    // one, it is marked as playing and the tab change runs.
    void FirstPageChosenAfterConnect() override;
    // Both, as the end of a connect-all run does them.
    void connectAllFinished();

    // The tab of a page (null when there is none), the active page's serial (0 when
    // the pager is empty), and the playing mark of a tab.
    vsc::ui::PagerPage* pageTab(int page) const;
    int activePage() const;
    bool isPageMarked(int page) const;
    void markPage(int page, bool playing);
    // The cell controls of a tag (null when the cell does not exist).
    CellFrame* cellFrame(int tag) const;
    VideoPanel* videoPanel(int tag) const;

    // --- Players --------------------------------------------------------------------------
    void StartCameraInPanel(const QString& server, const QString& camera, const QString& address, int tag, int kind,
                            bool queued);
    WindowId GetVPanelffplayHWND(int tag);
    // The cell's stop button (Sender's Tag), and the same by tag.
    void ActStopClick(QObject* sender);
    void ActStop(int tag);
    void ShutdownVideoProcessSrvr(const QString& server);
    // The drop rule: a drag from a side list carrying a camera or a server.
    bool ImageBackDragOver(QObject* source, const QMimeData* data) const;
    void ImageBackDragDrop(int tag, QObject* source, const QMimeData* data);
    void ActCamsClick(QWidget* sender);
    void BuildCameraMenu(int tag);
    void SelectCameraClick(QAction* item);

    // --- Addresses, snapshots, zoom ---------------------------------------------------------
    void ActSaveClick(QObject* sender);
    void ActZoomClick(QObject* sender);
    // The main window's wheel: zooms the video panel under the pointer inside its cell.
    void WheelZoomPanel(int delta, const QPoint& globalPos);
    // The zoom window gives its player back to the cell (or, the cell gone, closes it).
    void returnZoomedPlayer(int tag, WindowId window);

    // The main window's busy state, and the connection test (the server's item is in
    // the side list).
    void SetBusyState(bool on);
    bool isBusy() const;
    static bool CheckServerIsConnected(const QString& ip);
    // The session user of the server is "root" (may not play): the session's test.
    static bool CheckUserIsRoot(const QString& ip);
    // The cameras the side list shows for a server, in its order.
    static QStringList ServerCameras(const QString& ip);

    // --- Hooks (tests and automation) -------------------------------------------------------
    // Replace the modal windows: the save dialog of a snapshot (a file name, empty
    // when cancelled), the address prompt (true and the text when confirmed), the zoom
    // window (called instead of its modal run, the window shown).
    std::function<QString()> askSnapshotFile;
    std::function<bool(QString*)> askStreamAddress;
    std::function<void(TForm_Zoom&)> runZoomWindow;
    // Replaces the waits for player windows (ms, user input handled).
    std::function<void(int, bool)> pauseHook;
    // Runs before a page is closed (its serial), while its tab still exists.
    std::function<void(int)> beforePageClose;

    // --- MainWindowPart ---------------------------------------------------------------------
    void formCreate(TForm_Main& main) override;
    void relayoutPages(TForm_Main& main) override;
    void ShutdownVideoProcessSrvr(TForm_Main& main, const QString& sv) override;
    void loadPages(TForm_Main& main) override;
    void formDestroy(TForm_Main& main) override;

    // --- PlayerHost -------------------------------------------------------------------------
    WindowId GetPanelHandle(int tag) override;
    QSize GetPanelSize(int tag) override;
    void RecordPlayerWindow(const QString& address, int tag, WindowId window) override;
    void playerGone(int tag, WindowId window) override;
    void pause(int ms, bool input) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPageConfig();
    CellFrame* createCell(QWidget* pageFrame, int page, int n, const QRect& bounds);
    QWidget* pageFrame(int page) const;
    QSize pageArea() const;
    void freeCell(QWidget* frame);
    void closePagePlayers(int page);
    void commitPageName();
    void dropServer(const QString& server);
    // Closes the page's players and starts those its rows name (after a reorder).
    void restartPagePlayers(int page);
    void setSliderFromActivePage();
    void showActivePageMatrix();
    // The page panel shows the active page: its name and its slider (whatever the
    // number of pages, after every add, close and switch).
    void showActivePageInPanel();
    template <typename T>
    T* named(const QString& name) const;

    TForm_Main* m_main = nullptr;
    std::unique_ptr<WallTables> m_tables;
    std::unique_ptr<PlayerManager> m_players;
    session::ServerHttp m_http;
    QTimer* m_sweep = nullptr;
    int m_renamePage = 0;  // the page being renamed (0: none)
    int m_zoomedTag = 0;   // the cell whose player the zoom window holds (0: none)
    QString m_snapshotFolder;  // where the last snapshot of this run was saved
};

}  // namespace vsc::console
