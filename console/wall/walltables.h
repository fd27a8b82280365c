#pragma once
// The camera wall's bookkeeping on the shared tables: the pages (CDSPages, keyed by
// the serial pg_serl) and the panels (CDSPanls, keyed by panel_id). The rows of page
// S are contiguous in panel_id order from "vp_" + S + "01"; every walk over a page
// finds that row and moves on while cam_page is S.
//
// A panel row: srv_addr and cam_name (server and camera; both empty for an address
// typed by the operator), cam_vurl (the address handed to the player), cam_titl (the
// caption), cam_type (0 JPEG, 1 H.264, 9 typed address), cam_enbl (playing, or to be
// played when its page starts), cam_hwnd (the embedded player's window, 0 when none),
// cam_page (S).

#include <QList>
#include <QString>

#include <functional>

#include "foundation/platform/platform.h"

namespace vsc {
class ClientDataSet;
class Tdmvsc;
}  // namespace vsc

namespace vsc::console {

// Stream kinds of a panel.
enum StreamKind : int { kStreamJpeg = 0, kStreamH264 = 1, kStreamAddress = 9 };

struct PanelRow {
    QString panelId;
    int tag = 0;  // the number after "vp_"
    QString server, camera, address, title;
    int kind = 0;
    bool enabled = false;
    WindowId window = 0;
    int page = 0;
};

class WallTables {
public:
    explicit WallTables(Tdmvsc& dm);

    ClientDataSet& pages() { return m_pages; }
    ClientDataSet& panels() { return m_panels; }

    // --- Pages ------------------------------------------------------------------------
    // Moves CDSPages to the page's row; false when there is none.
    bool findPage(int serial);
    // Columns and rows of the page (0 when it has no row).
    int pageColumns(int serial);
    int pageRows(int serial);
    // Stores the page's matrix; false when it has no row.
    bool setPageMatrix(int serial, int columns, int rows);
    // Stores the page's caption; false when it has no row.
    bool setPageCaption(int serial, const QString& caption);
    // Deletes the page's row (when there is one).
    void deletePage(int serial);

    // --- Panels -----------------------------------------------------------------------
    // The panel's row, read; false (and row untouched) when there is none.
    bool readPanel(const QString& panelId, PanelRow* row);
    bool hasPanel(const QString& panelId);
    // Inserts the row (panel_id and cam_page) when it is missing.
    void ensurePanel(const QString& panelId, int page);
    // The rows of page S, in panel order (the walk from "vp_" + S + "01").
    QList<PanelRow> panelsOfPage(int page);
    // Every row, in panel order.
    QList<PanelRow> allPanels();
    // Deletes every row whose cam_page is S (one pass over the whole table).
    void deletePanelsOfPage(int page);
    // On: rows of page S with a server or an address are enabled; off: every row of
    // the page is disabled. Each change is posted.
    void SetPanelState(int page, bool on);
    // cam_enbl := false for the rows named (each posted).
    void disablePanels(const QList<QString>& panelIds);

    // The row of a started player: server, camera, address (the one handed to the
    // player), kind and title, enabled. Nothing when the row is missing.
    void storeStart(const QString& panelId, const QString& server, const QString& camera, const QString& address,
                    int kind, const QString& title);
    // RecordPlayerWindow: cam_vurl, cam_hwnd and cam_page (the tag's first three
    // digits) of the row "vp_" + tag. Nothing when the row is missing.
    void recordWindow(int tag, const QString& address, WindowId window);
    // cam_hwnd := 0 (and, when stop, cam_enbl := false) for the row "vp_" + tag.
    void clearWindow(int tag, bool stop);
    // cam_hwnd := 0 in every row whose window is `window`.
    void forgetWindow(WindowId window);

    // --- Order of a page's panels -------------------------------------------------------
    // The number of rows of page S that are not enabled.
    int CheckEmptyPanels(int page);
    // True when the enabled rows of page S all come before its other rows (and the
    // page and its first row exist).
    bool CheckDisorderPanels(int page);
    // Moves the enabled rows of page S to its first panels, the others after them
    // (keeping only panel_id and cam_page).
    void RemoveEmptyPanels(int page);

    // --- Files ------------------------------------------------------------------------
    // Loads stem + ".pnl" into CDSPanls and stem + ".tur" into CDSTours when they
    // exist; errors are swallowed (the table keeps what it held), and a file that
    // lacks a field of its table, or has it of another kind or under another key, is
    // such an error. The loaded rows'
    // windows are never trusted: each row gets the window liveWindow gives for its
    // panel id (the player of this run now playing in it), 0 otherwise.
    void LoadPageViewFiles(const QString& stem, const std::function<WindowId(int tag)>& liveWindow);
    // Loads stem + ".pgs" into CDSPages when it exists; false when it does not, cannot
    // be read or holds other fields (the table then keeps what it held).
    bool loadPagesFile(const QString& stem);

private:
    PanelRow readCurrent();

    Tdmvsc& m_dm;
    ClientDataSet& m_pages;
    ClientDataSet& m_panels;
};

}  // namespace vsc::console
