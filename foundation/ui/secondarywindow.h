#pragma once
// The borderless secondary window that most windows of the console are built on.
//
// A tool panel ("AdvToolPanel") fills the window and drags it (left button held,
// no modifier); a small close button ("BtnClose", Tag 100) sits at client width - 27;
// Esc closes the window unless the window says otherwise: a window that keeps Esc
// gives the keyboard another way out, Tab to the close button (the last stop of the
// window's tab order) and Return, Enter or Space on it. The window is designed at
// 96 pixels per inch and scaled to the screen's resolution before it is first shown.
// Each show restyles it (ApplyFormSkin with the main window's colours), gives its
// title the panel's focused-caption colour and places it: over the main window
//   left = main left + (main width - own width - RgtMrgn) / 2
//   top  = main top + TopMrgn
// or centred on the screen, or where it is.

#include <QDialog>
#include <QPointer>

#include <QLabel>

#include <functional>
#include <initializer_list>

class QAbstractButton;

namespace vsc::ui {

class GlowButton;
class ToolPanel;

// The main window that secondary windows are placed over (set by the main window).
void setMainWindow(QWidget* window);
QWidget* mainWindow();

// Scales the geometry of root's children (and root's own size) by factor; children
// held by a layout are left to it. Fonts are in points and follow the screen already.
void scaleWidgetTree(QWidget* root, double factor);

class SecondaryWindow;
// Called once for each window at its first show, after the scaling and before the
// skin (the language editor lays a window out in the interface language there).
using FirstShowHook = std::function<void(SecondaryWindow&)>;
void setFirstShowHook(FirstShowHook hook);

class SecondaryWindow : public QDialog {
    Q_OBJECT
public:
    enum class Placement { OverMainWindow, ScreenCentre, WorkAreaCentre, Keep };

    static constexpr int kDesignDpi = 96;
    // The close button's left edge from the window's right edge (it sits 3 px down).
    static constexpr int kCloseButtonFromRight = 27;

    // clientSize: the client area as designed at 96 pixels per inch.
    explicit SecondaryWindow(const QSize& clientSize, QWidget* parent = nullptr,
                             Qt::WindowFlags extraFlags = Qt::WindowFlags());

    ToolPanel* panel() const { return m_panel; }
    GlowButton* closeButton() const { return m_close; }

    // The title label takes the focused-caption colour at each show.
    void setTitleLabel(QLabel* title) { m_title = title; }
    QLabel* titleLabel() const { return m_title; }

    bool closesOnEsc() const { return m_closesOnEsc; }
    // Off: Esc does nothing and the close button is reached by Tab instead.
    void setClosesOnEsc(bool on);
    // Buttons the keyboard works: Tab reaches them (a click still leaves the focus
    // where it is) and Return or Enter on one presses it, as Space does.
    void setPressedByKeys(std::initializer_list<QAbstractButton*> buttons);
    bool isDraggable() const;
    void setDraggable(bool on);
    Placement placement() const { return m_placement; }
    void setPlacement(Placement placement) { m_placement = placement; }

    // The factor from the design resolution to the screen's (1 when they agree).
    static double screenScale();
    // Scales the window and its children to the screen once (also done before the
    // first show); answers whether it scaled.
    bool scaleFromDesign();

    // Where a window of size own goes over a main window whose frame is mainFrame.
    static QPoint overMainWindow(const QRect& mainFrame, const QSize& own, int rgtMrgn, int topMrgn);
    static QPoint centredOn(const QRect& area, const QSize& own);
    void place();

    // Closes the window (modal result 2, as closing a modal window gives).
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Restyles the window; called at each show. The default skins the window, colours
    // the title and puts the close button in place.
    virtual void skin();
    // The close button; the default closes the window like Esc.
    virtual void closeButtonClicked();
    void placeCloseButton();

private:
    // Gives the keys to the control after the close button in the tab order when the
    // window names none.
    void keysStartPastCloseButton();
    // Widens each pager whose side tabs a caption widened, and the window with it.
    void widenSideTabs();

    ToolPanel* m_panel;
    GlowButton* m_close;
    QPointer<QLabel> m_title;
    QObject* m_pressOnReturn = nullptr;  // presses the keyboard's buttons on Return
    bool m_closesOnEsc = true;
    bool m_scaled = false;
    bool m_shownOnce = false;
    Placement m_placement = Placement::OverMainWindow;
};

}  // namespace vsc::ui
