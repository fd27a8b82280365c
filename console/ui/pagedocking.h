#pragma once
// A playing page of the wall in a window of its own, and back into its tab.
//
// Undocking moves the page frame (pg_panl) of the active page into the wall window
// "Wall_" + serial; closing that window docks the page again. While the frame moves,
// the page's players wait in the parking window "SWll_" + serial: their X windows are
// re-parented into its panels "sw_" + panel id first and into the video panels after
// the move, so whatever Qt does with the native windows of the moving widgets, no
// player window is destroyed with them and no player restarts.
//
// The wall window and the parking window are windows of their own owned by the main
// window (children with Qt::Window), so the cells keep being found by name through
// the main window and go with it.

#include <QPointer>
#include <QWidget>

#include "foundation/platform/platform.h"

namespace vsc::ui {
class GlowButton;
class Label;
class ToolPanel;
}  // namespace vsc::ui

namespace vsc::console {

class WallPart;

// The window an undocked page plays in: sizable, without a minimise button; Tag is
// the page's serial. F11 (or a double click, or the strip's switch) switches full
// screen on and off, Esc switches it off; closing it docks the page again. As the main
// window, it carries its own frame, so that it can be closed, and moved, where no
// window manager draws one (a kiosk station): a title strip with the caption, a
// full-screen switch and a close button; the strip drags the window. There, with no
// window manager to act on a window state, full screen is the screen's geometry set by
// the window itself, and switching it off gives the previous geometry back.
class WallWindow : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TForm")
public:
    static constexpr int kStripHeight = 30;

    WallWindow(int page, QWidget* owner);
    int page() const { return m_page; }
    void toggleFullScreen();
    bool fullScreen() const;
    // Where the page frame goes: the window below its title strip.
    QRect pageArea() const;

    vsc::ui::ToolPanel* PanelTitle;
    vsc::ui::Label* LabelTitle;
    vsc::ui::GlowButton* BtnMax;
    vsc::ui::GlowButton* BtnClose;

signals:
    void resized(vsc::console::WallWindow* window);
    void closing(vsc::console::WallWindow* window);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeStripControls();

    int m_page;
    bool m_ownFullScreen = false;  // full screen set by the window's own geometry
    QRect m_normalGeometry;
};

class PageDocking : public QObject {
    Q_OBJECT
public:
    explicit PageDocking(WallPart& wall);

    // Undocks the active page when it is marked as playing and not undocked already;
    // answers the wall window (null when nothing happened).
    WallWindow* BtnPageOutClick();
    // The wall window's close: the page frame goes back into its tab (when tab and
    // frame exist) and the window is released.
    void ReturnScreenToPage(WallWindow* window);
    // The players of page S into panels of the parking window.
    void ParkPagePlayers(int page, QWidget* parking);
    // The players of page S into their video panels.
    void RestorePagePlayers(int page);

    // The wall window of a page (null while the page is docked).
    WallWindow* wallWindow(int page) const;
    // Docks every undocked page (before the page itself goes, or the wall).
    void dockAll();

    // The layout of an undocked page after its window changed size.
    void layoutWallWindow(WallWindow* window);

private:
    QWidget* createParking(int page);
    QWidget* frameOf(int page) const;

    WallPart& m_wall;
};

}  // namespace vsc::console
