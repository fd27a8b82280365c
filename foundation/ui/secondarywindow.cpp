/*
 * Builds the frameless dialog base for the console's secondary windows, along with a main-window
 * pointer, a first-show hook and a recursive geometry scaler shared across the process. The
 * constructor lays the tool panel over the whole client area and puts the close button on it, and
 * resizeEvent keeps both in step. Each show runs a fixed sequence: the one-time scaling to the
 * screen's DPI, the hook (first show only), focus placement, the skin, then placement. Scaling
 * comes first so later steps see scaled geometry, and the skin runs before placement because it
 * can change the size that placement centres. Esc and the close button both end in reject, which
 * finishes with result 2.
 */
#include "foundation/ui/secondarywindow.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QScreen>

#include "foundation/core/sharedstate.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/component.h"
#include "foundation/ui/formskin.h"
#include "foundation/ui/formstyler.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/panels.h"
#include "foundation/ui/textfit.h"

namespace vsc::ui {

namespace {
// A QPointer reads null once the main window is destroyed, so place() falls back to centring
// instead of using a dead widget.
QPointer<QWidget> g_mainWindow;

// True only when the parent's layout lists w among its own items; such widgets get their geometry
// from the layout, so scaling, group growth and pager widening leave them alone.
bool heldByLayout(const QWidget* w) {
    const QWidget* p = w->parentWidget();
    return p && p->layout() && p->layout()->indexOf(const_cast<QWidget*>(w)) >= 0;
}

// Return or Enter (the keypad's) on a button the filter watches presses the button.
class PressOnReturn : public QObject {
public:
    using QObject::QObject;

protected:
    // A matching key is swallowed even on a disabled button or an auto-repeat, so it never reaches
    // the dialog's own Return handling. Keypad Enter carries KeypadModifier, which is masked out;
    // Shift+Return and similar combinations pass through untouched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<QKeyEvent*>(event);
        const bool press = (k->key() == Qt::Key_Return && k->modifiers() == Qt::NoModifier) ||
                           (k->key() == Qt::Key_Enter && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier);
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!press || !button) return false;
        if (!k->isAutoRepeat() && button->isEnabled()) button->click();
        return true;
    }
};

// Walks every non-window child depth first, including those held by layouts, since their own
// children may stand free. With factor 1.25, geometry (8,10,100,21) becomes (10,13,125,26).
void scaleChildren(QWidget* parent, double f) {
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow()) continue;
        if (!heldByLayout(w)) {
            const QRect g = w->geometry();
            const int minH = w->minimumHeight(), maxH = w->maximumHeight();
            const QRect to(qRound(g.x() * f), qRound(g.y() * f), qRound(g.width() * f), qRound(g.height() * f));
            // setGeometry is clamped to a fixed height, so the fixed height is moved to the scaled
            // value first.
            if (minH == maxH) w->setFixedHeight(to.height());
            w->setGeometry(to);
        }
        scaleChildren(w, f);
    }
}
}  // namespace

void setMainWindow(QWidget* window) { g_mainWindow = window; }

namespace {
FirstShowHook& firstShowHook() {
    static FirstShowHook hook;
    return hook;
}
}  // namespace

void setFirstShowHook(FirstShowHook hook) { firstShowHook() = std::move(hook); }
QWidget* mainWindow() { return g_mainWindow; }

// The root keeps its position and only its size changes; its children are scaled first.
void scaleWidgetTree(QWidget* root, double factor) {
    if (!root || factor == 1.0) return;
    scaleChildren(root, factor);
    root->resize(qRound(root->width() * factor), qRound(root->height() * factor));
}

SecondaryWindow::SecondaryWindow(const QSize& clientSize, QWidget* parent, Qt::WindowFlags extraFlags)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | extraFlags),
      m_panel(new ToolPanel(this)),
      m_close(new GlowButton(this)) {
    // Sized before the panel takes rect(), so the panel starts at the full client size.
    resize(clientSize);
    m_panel->setObjectName(QStringLiteral("AdvToolPanel"));
    m_panel->setGeometry(rect());
    m_panel->setDragsWindow(true);
    m_panel->setShowClose(true);  // its caption keeps clear of the close button
    // As a child of the panel, the button is drawn over it.
    m_close->setParent(m_panel);
    m_close->setObjectName(QStringLiteral("BtnClose"));
    m_close->setGlyphText(QStringLiteral("✕"));
    // NoFocus matches the default of closing on Esc: Tab skips the button while Esc is the way
    // out.
    m_close->setFocusPolicy(Qt::NoFocus);
    setTag(m_close, 100);
    m_close->resize(22, 22);
    placeCloseButton();
    connect(m_close, &QAbstractButton::clicked, this, [this] { closeButtonClicked(); });
    FormStyler::of(this, true);
}

// Turning Esc back on takes the filter off the close button only; other buttons given to
// setPressedByKeys keep it.
void SecondaryWindow::setClosesOnEsc(bool on) {
    m_closesOnEsc = on;
    if (on) {
        m_close->setFocusPolicy(Qt::NoFocus);
        if (m_pressOnReturn) m_close->removeEventFilter(m_pressOnReturn);
    } else {
        setPressedByKeys({m_close});
    }
}

void SecondaryWindow::setPressedByKeys(std::initializer_list<QAbstractButton*> buttons) {
    // One filter serves all buttons and is owned by the window.
    if (!m_pressOnReturn) m_pressOnReturn = new PressOnReturn(this);
    for (QAbstractButton* b : buttons) {
        // TabFocus rather than StrongFocus, so a mouse click does not move the focus.
        b->setFocusPolicy(Qt::TabFocus);
        b->installEventFilter(m_pressOnReturn);
    }
}

void SecondaryWindow::keysStartPastCloseButton() {
    // Does nothing when the close button is out of the tab order, or when another control already
    // holds the focus (for example one a subclass focused).
    if (!(m_close->focusPolicy() & Qt::TabFocus) || (focusWidget() && focusWidget() != m_close)) return;
    // The tab order runs round from the window's last control to the close button and on
    // to its first, which takes the keys when the window opens.
    for (QWidget* w = m_close->nextInFocusChain(); w && w != m_close; w = w->nextInFocusChain()) {
        // isVisibleTo counts controls that will show with the window, since this runs before the
        // window is visible; isAncestorOf stops the chain at controls outside this window.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this) && isAncestorOf(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

bool SecondaryWindow::isDraggable() const { return m_panel->dragsWindow(); }

void SecondaryWindow::setDraggable(bool on) { m_panel->setDragsWindow(on); }

double SecondaryWindow::screenScale() {
    const int dpi = screenDpi();
    // For example, 144 dpi gives 1.5 and 120 gives 1.25.
    return dpi == kDesignDpi ? 1.0 : double(dpi) / kDesignDpi;
}

bool SecondaryWindow::scaleFromDesign() {
    if (m_scaled) return false;
    // Marked done before the factor test, so a window first shown at 96 dpi is never scaled later.
    m_scaled = true;
    const double f = screenScale();
    if (f == 1.0) return false;
    scaleWidgetTree(this, f);
    return true;
}

QPoint SecondaryWindow::overMainWindow(const QRect& mainFrame, const QSize& own, int rgtMrgn, int topMrgn) {
    // Main frame left 100, width 1000, own width 400, RgtMrgn 20: left = 100 + (1000 - 400 - 20) /
    // 2 = 390. Integer division truncates.
    return {mainFrame.left() + (mainFrame.width() - own.width() - rgtMrgn) / 2, mainFrame.top() + topMrgn};
}

QPoint SecondaryWindow::centredOn(const QRect& area, const QSize& own) {
    // Area 1920x1080 at the origin, own 1024x500: (448, 290). A window larger than the area gets a
    // negative offset.
    return {area.left() + (area.width() - own.width()) / 2, area.top() + (area.height() - own.height()) / 2};
}

void SecondaryWindow::place() {
    // With no primary screen, the centring cases leave the window where it is.
    const QScreen* screen = QGuiApplication::primaryScreen();
    switch (m_placement) {
    case Placement::OverMainWindow:
        // Over the main window once it is on the screen; before that (the dialogs of the
        // profile login) in the middle of the screen.
        if (QWidget* main = mainWindow(); main && main != this && main->isVisible()) {
            const MainState& m = mainState();
            move(overMainWindow(main->frameGeometry(), frameGeometry().size(), m.RgtMrgn, m.TopMrgn));
            break;
        }
        [[fallthrough]];
    case Placement::ScreenCentre:
        if (screen) move(centredOn(screen->geometry(), frameGeometry().size()));
        break;
    case Placement::WorkAreaCentre:
        if (screen) move(centredOn(screen->availableGeometry(), frameGeometry().size()));
        break;
    case Placement::Keep:
        break;
    }
}

// QDialog's own reject would give 0; done(2) makes exec() answer 2.
void SecondaryWindow::reject() { done(2); }

void SecondaryWindow::showEvent(QShowEvent* event) {
    scaleFromDesign();
    if (!m_shownOnce) {
        m_shownOnce = true;
        // The hook runs after the scaling, so it sees the scaled geometry.
        if (firstShowHook()) firstShowHook()(*this);
    }
    // Created first, the close button would be the first control to take the keys.
    keysStartPastCloseButton();
    skin();
    // Placed after the skin because the skin and widenSideTabs can resize the window.
    place();
    if (WindowDragger* d = WindowDragger::of(m_panel)) d->reset();
    QDialog::showEvent(event);
}

void SecondaryWindow::keyPressEvent(QKeyEvent* event) {
    // Esc is consumed even when closesOnEsc is off, so QDialog's own Esc handling, which would
    // reject, never runs.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_closesOnEsc) reject();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SecondaryWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    m_panel->setGeometry(rect());
    placeCloseButton();
}

void SecondaryWindow::skin() {
    // A group of choices the skin makes taller pushes what stands below it down (and
    // the window longer when that would leave it).
    QList<QPair<QPointer<ButtonGroupBox>, int>> groups;
    // The bottoms are recorded before the skin can grow the groups; the QPointer drops any group
    // deleted meanwhile.
    for (ButtonGroupBox* g : findChildren<ButtonGroupBox*>())
        if (!heldByLayout(g)) groups.append({g, g->geometry().bottom()});
    ApplyFormSkin(this);
    for (const auto& [g, bottom] : groups)
        if (g) makeRoomBelow(g, bottom);
    widenSideTabs();
    if (m_title) {
        QPalette p = m_title->palette();
        p.setColor(QPalette::WindowText, m_panel->focusCaptionFontColor());
        m_title->setPalette(p);
    }
    placeCloseButton();
}

void SecondaryWindow::widenSideTabs() {
    // A pager whose side tabs widen for a caption (a larger font) grows by as much, its
    // pages keeping their width, and the window with it.
    for (Pager* pager : findChildren<Pager*>()) {
        if (heldByLayout(pager) || !pager->isVisibleTo(this)) continue;
        if (pager->tabPosition() != Pager::tpLeft && pager->tabPosition() != Pager::tpRight) continue;
        // Designed widths are stored on the first pass, so later shows compute from them instead
        // of compounding growth.
        if (!pager->property("designedWidth").isValid()) pager->setProperty("designedWidth", pager->width());
        if (!property("designedWidth").isValid()) setProperty("designedWidth", width());
        // Example: designed pager width 600, tab width 80, shown tab width 110, window 1024 on a
        // 1366-wide work area with no frame: room 342, grow 30, want 630. The next show finds want
        // equal to the width and skips.
        int grow = pager->shownTabSize().width() - pager->tabSize().width();
        // Within the screen: what the window cannot take, the pages give up.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const int frame = frameGeometry().width() - width();
            const int room = screen->availableGeometry().width() - frame - property("designedWidth").toInt();
            grow = qMax(0, qMin(grow, room));
        }
        const int want = pager->property("designedWidth").toInt() + grow;
        if (want == pager->width()) continue;
        const int by = want - pager->width();
        const int oldRight = pager->geometry().right();
        pager->resize(want, pager->height());
        // Only siblings starting right of the pager's old right edge shift; the window then widens
        // by the same amount.
        for (QObject* o : pager->parentWidget()->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && w != pager && !w->isWindow() && w->x() > oldRight)
                w->move(w->x() + by, w->y());
        resize(width() + by, height());
    }
}

void SecondaryWindow::closeButtonClicked() { reject(); }

// In a 1024-wide window the button's left edge is at 997.
void SecondaryWindow::placeCloseButton() { m_close->move(width() - kCloseButtonFromRight, 3); }

}  // namespace vsc::ui
