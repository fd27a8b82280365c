/*
 * Restyles the components a window owns from the interface globals, and moves the focus along a
 * tab order. ApplyFormSkin sets the form's font and character set, converts the medium colour
 * once, then passes each owned component to skinComponent. skinComponent runs a chain of class
 * tests and applies only the first branch that matches. In several branches a tag of 100 or more
 * skips the size or font changes. FocusNextControl reads each control's place through tabOrderOf,
 * which prefers the "TabOrder" property written by setTabOrderValue and otherwise counts component
 * siblings.
 */
#include "foundation/ui/formskin.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <cmath>

#include "foundation/core/sharedstate.h"
#include "foundation/skin/skinrules.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/component.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/formstyler.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/textfit.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/lists.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/panels.h"

namespace vsc::ui {

namespace {

// Changes the character set only when charsetOf gives one for UiCharset; otherwise the object
// keeps its current one.
void setCharsetByUi(QObject* obj) {
    if (const auto cs = charsetOf(uiGlobals().UiCharset)) setFontCharset(obj, *cs);
}

// Gives w a default-constructed QFont, the application's default font, in place of the UI font the
// form was given.
void parentFont(QWidget* w) { w->setFont(QFont()); }

// With the default Base role, Window is set too, so the area around an edit matches its field; any
// other role sets only that role. The "Color" property stores the Windows value, so pure red
// becomes 0x0000FF.
void setColor(QWidget* w, const QColor& c, QPalette::ColorRole role = QPalette::Base) {
    QPalette p = w->palette();
    p.setColor(role, c);
    if (role == QPalette::Base) p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setProperty("Color", tcolorFromColor(c));
}

// A size of zero or less keeps the family's default point size.
QFont namedFont(const QString& family, int points) {
    QFont f(family);
    if (points > 0) f.setPointSize(points);
    return f;
}

// Applies the first rule whose class obj is or descends from.
void skinComponent(QObject* obj, const QColor& medium) {
    const UiGlobals& g = uiGlobals();
    QWidget* w = qobject_cast<QWidget*>(obj);
    const int tag = tagOf(obj);
    auto is = [obj](const char* cls) { return componentIs(obj, cls); };

    if (is("TLabel") || is("TDBText")) {  // 1
        auto* l = qobject_cast<QLabel*>(w);
        if (l) l->setAutoFillBackground(false);
        // Components tagged 100 or more keep their own font, though the height fit below still
        // applies.
        if (tag < 100 && w) w->setFont(uiFont());
        // A line of text as high as its letters need at its font.
        if (l && !l->wordWrap() && !l->text().contains(QLatin1Char('\n')) && l->pixmap().isNull())
            fitHeightToLetters(l, l->alignment(), l->text());
    } else if (is("TStaticText")) {  // 2
        auto* t = qobject_cast<StaticText*>(w);
        // The box fills its background with the medium colour through the Window role and forces
        // black text, whatever the skin colours are.
        setColor(w, medium, QPalette::Window);
        w->setAutoFillBackground(true);
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        w->setPalette(p);
        if (t) t->setBorderStyle(StaticText::sbsSingle);
        parentFont(w);
        // Only an auto-sizing StaticText keeps its height; a component whose cast fails is also
        // set to 36.
        if (!t || !t->autoSize()) setComponentHeight(w, 36);
    } else if (is("TEdit") || is("TMaskEdit")) {  // 3
        setColor(w, medium);
        w->setProperty("AutoSize", false);
        if (tag < 100) setComponentHeight(w, 36);
        setCtl3D(w, false);
        parentFont(w);
    } else if (is("TComboBox")) {  // 4
        auto* c = qobject_cast<ComboBox*>(w);
        setColor(w, medium);
        parentFont(w);
        if (c) {
            // Items are drawn by the box itself at a fixed 22 pixels, so the UI font size does not
            // change the item height.
            c->setStyle(ComboBox::csOwnerDrawFixed);
            c->setItemHeight(22);
        }
        setBiDiMode(w, bdRightToLeftReadingOnly);
        setCtl3D(w, false);
    } else if (is("TAdvDBLookupComboBox")) {  // 5
        setColor(w, medium);
        w->setFont(namedFont(QStringLiteral("Tahoma"), 9));
        w->resize(16, 20);
        setBiDiMode(w, bdRightToLeftReadingOnly);
        setCtl3D(w, false);
    } else if (is("TAdvOfficeCheckGroup") || is("TDBAdvOfficeCheckGroup") || is("TAdvOfficeRadioGroup") ||
               is("TDBAdvOfficeRadioGroup") || is("TAdvOfficeRadioButton") || is("TAdvOfficeCheckBox")) {  // 6
        setFontCharset(w, DEFAULT_CHARSET);
        w->setFont(uiFont());
        // Hints are switched on only for components that already have a tool tip; the others keep
        // their current setting.
        if (!w->toolTip().isEmpty()) setShowHint(w, true);
        // The items as high as their letters need at the UI font.
        if (auto* group = qobject_cast<ButtonGroupBox*>(w)) {
            // A group box fits all its items at once. A single check box or radio button is fitted
            // in height and then widened to its caption.
            group->fitHeightToItems();
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            fitHeightToLetters(b, Qt::AlignVCenter, b->text());
            fitWidthToCaption(b);
        }
    } else if (is("TAdvGlowButton") || is("TDBAdvGlowButton")) {  // 7
        auto* b = qobject_cast<GlowButton*>(w);
        // A button already 36 pixels high or taller, or tagged 100 or more, keeps its height and
        // puts its glyph above the text. A shorter one is raised to 36 and puts the glyph on the
        // right.
        if (w->height() >= 36 || tag >= 100) {
            if (b) b->setGlyphLayout(GlowButton::blGlyphTop);
        } else {
            setComponentHeight(w, 36);
            if (b) b->setGlyphLayout(GlowButton::blGlyphRight);
        }
        w->setFont(uiFont());
        setShowHint(w, true);
        if (b) b->setFocusType(GlowButton::ftHotBorder);
    } else if (is("TAdvOfficePagerOfficeStyler")) {  // 8
        if (auto* s = qobject_cast<PagerStyler*>(obj)) s->setTabFont(uiFont());
    } else if (is("TAdvToolPanel")) {  // 9
        auto* t = qobject_cast<ToolPanel*>(w);
        setCharsetByUi(w);
        if (t) {
            // Only panels tagged below 100 get the caption, the close button, no lock and no
            // hints. Border and bevels are set on every panel.
            if (tag < 100) {
                setShowHint(w, false);
                t->setShowLock(false);
                t->setShowClose(true);
                t->setShowCaption(true);
                t->setShowCaptionBorder(true);
            }
            t->setBorderStyle(ToolPanel::bsSingle);
            t->setBevelInner(ToolPanel::bvNone);
            t->setBevelOuter(ToolPanel::bvRaised);
            t->setBevelWidth(1);
            t->setBorderWidth(1);
        }
        w->setFont(uiFont());
    } else if (is("TAdvToolPanelTab")) {  // 10
        setCharsetByUi(w);
        w->setFont(uiFont());
    } else if (is("TAdvPanel")) {  // 11
        parentFont(w);
    } else if (is("TAdvSmoothExpanderPanel")) {  // 12
        if (auto* e = qobject_cast<SmoothExpanderPanel*>(w)) {
            e->setCaptionFont(uiFont());
            e->setCaptionHtmlFont(uiFont());
        }
    } else if (is("TAdvSmoothPanel")) {  // 13
        if (auto* s = qobject_cast<SmoothPanel*>(w)) {
            s->setShadowOffset(6);
            s->setCaptionFont(namedFont(g.UiFontName, 10));
        }
    } else if (is("TAdvSmoothListBox")) {  // 14
        if (auto* l = qobject_cast<SmoothListBox*>(w)) {
            setCharsetByUi(l->header());
            l->setHeaderFont(namedFont(g.UiFontName, 10));
        }
    } else if (is("TAdvEdit") || is("TAdvEditBtn") || is("TDBAdvEdit") || is("TDBAdvEditBtn") ||
               is("TAdvMaskEdit")) {  // 15
        auto* e = qobject_cast<AdvEdit*>(w);
        if (e) {
            e->setAutoSize(false);
            e->setTransparent(false);
            e->setFocusBorder(true);
            e->setFocusBorderColor(colorFromTColor(5888767));
            e->setFocusWidthInc(0);
            e->setFocusLabel(false);
            e->editLabel().setMargin(5);
            e->editLabel().setTransparent(true);
        }
        setComponentHeight(w, 36);
        parentFont(w);
        setCtl3D(w, false);
    } else if (is("TAdvMemo") || is("TDBAdvMemo")) {  // 16
        w->setFont(namedFont(QStringLiteral("Tahoma"), 9));
    } else if (is("TDBAdvGrid")) {  // 17
        auto* grid = qobject_cast<DBAdvGrid*>(w);
        setCharsetByUi(w);
        w->setFont(uiFont());
        if (grid) {
            grid->setDefaultRowHeight(32);
            for (int i = 0; i < grid->columnCount(); ++i) {
                GridColumn* c = grid->column(i);
                // The charset values go through properties, and the UI font is set for both cells
                // and header. A tag above 100 (strictly, unlike the tag < 100 tests elsewhere)
                // then replaces the cell font with Tahoma one point below UiFontSize.
                c->setProperty("FontCharset", int(DEFAULT_CHARSET));
                c->setProperty("HeaderFontCharset", int(DEFAULT_CHARSET));
                c->setFont(uiFont());
                c->setHeaderFont(uiFont());
                if (tagOf(c) > 100) c->setFont(namedFont(QStringLiteral("Tahoma"), g.UiFontSize - 1));
                if (g.UiRightToLeft) {
                    setBiDiMode(grid, bdRightToLeft);
                    c->setProperty("BiDiMode", int(bdRightToLeft));
                }
            }
            // Set again after the loop so that a grid with no columns still reads right to left.
            if (g.UiRightToLeft) setBiDiMode(grid, bdRightToLeft);
            // A larger font: long texts on more lines (the rows taller first, as they
            // may need a scroll bar beside the columns), titles whole.
            FitRowsToWrappedColumns(grid);
            FitColumnsToTitles(grid);
            // Second pass: FitColumnsToTitles may take width from a wrapping column, which can
            // then need more lines. The row height only ever grows, so the first pass is never
            // undone.
            FitRowsToWrappedColumns(grid);
        }
    } else if (is("TAdvStringGrid")) {  // 18
        setCharsetByUi(w);
        w->setFont(uiFont());
        if (auto* sg = qobject_cast<StringGrid*>(w)) {
            sg->setDefaultRowHeight(26);
            // The fixed (header) font follows the cell font set just above.
            sg->setFixedFont(sg->font());
            FitColumnsToTitles(sg);  // a larger font: titles whole
        }
    } else if (is("TOutline") || is("TCheckListBox") || is("TListBox") || is("TMemo")) {  // 19
        setColor(w, medium);
        parentFont(w);
    } else if (is("TDriveComboBox") || is("TDirectoryListBox") || is("TFileListBox")) {  // 20
        setColor(w, medium);
    } else if (is("TAdvFormStyler")) {  // 21
        // The style changes only when themeStyle maps UiTheme to one; otherwise the styler keeps
        // its style.
        if (auto* s = qobject_cast<FormStyler*>(obj))
            if (const auto style = themeStyle(g.UiTheme)) s->setStyle(*style);
    }
}

}  // namespace

// A UiFontSize of zero or less leaves the family's default size (see namedFont).
QFont uiFont() {
    const UiGlobals& g = uiGlobals();
    return namedFont(g.UiFontName, g.UiFontSize);
}

void ApplyFormSkin(QWidget* form, unsigned /*darkColor*/, unsigned mediumColor, int /*theme*/) {
    if (!form) return;
    // ensureUiFont runs before uiFont so that the globals it prepares are read.
    ensureUiFont();
    form->setFont(uiFont());
    setCharsetByUi(form);
    const QColor medium = colorFromTColor(mediumColor);
    for (QObject* obj : ownedComponents(form)) skinComponent(obj, medium);
}

void ApplyFormSkin(QWidget* form) {
    const MainState& m = mainState();
    ApplyFormSkin(form, m.ClrD, m.ClrM, uiGlobals().UiTheme);
}

int screenDpi() {
    const QScreen* s = QGuiApplication::primaryScreen();
    // Without a primary screen the result is 96. Otherwise the logical value is rounded, so 120.4
    // gives 120.
    return s ? int(std::lround(s->logicalDotsPerInchY())) : 96;
}

void ClampFontAndSetRtl() { vsc::ClampFontAndSetRtl(screenDpi()); }

// The property wins when set. Otherwise the result counts the widget children of the parent that
// have a component class and come before w. For example, children [component label, non-widget
// object, component edit, w] give 2. Without a parent the result is 0.
int tabOrderOf(const QWidget* w) {
    const QVariant v = w->property("TabOrder");
    if (v.isValid()) return v.toInt();
    const QWidget* parent = w->parentWidget();
    if (!parent) return 0;
    int order = 0;
    for (const QObject* sibling : parent->children()) {
        if (sibling == w) return order;
        if (sibling->isWidgetType() && !componentClass(sibling).isEmpty()) ++order;
    }
    // Reached only when w is not among its parent's children; the count of all component siblings
    // is then returned.
    return order;
}

void setTabOrderValue(QWidget* w, int order) { w->setProperty("TabOrder", order); }

void FocusNextControl(QWidget* form) {
    if (!form) return;
    QList<QWidget*> controls;
    for (QObject* obj : ownedComponents(form))
        if (obj->isWidgetType()) controls.append(static_cast<QWidget*>(obj));
    // The active control: the component that holds the focus (or contains it).
    QWidget* active = form->focusWidget();
    while (active && active != form && !controls.contains(active)) active = active->parentWidget();
    // The search starts one past the active control's order; with no active control it starts at
    // 0.
    int t = (active && active != form ? tabOrderOf(active) : -1) + 1;
    for (int tries = 0;; ++tries) {
        int highest = 0;
        QWidget* target = nullptr;
        for (QWidget* w : controls) {
            // The highest order counts every focusable control, including click-only ones, but
            // only controls that accept Tab can be the target.
            const bool canFocus = w->focusPolicy() != Qt::NoFocus && w->isEnabled() && w->isVisibleTo(form);
            if (!canFocus) continue;
            const int order = tabOrderOf(w);
            if (order > highest) highest = order;
            if ((w->focusPolicy() & Qt::TabFocus) && order == t) target = w;  // a later one wins
        }
        if (target) {
            target->setFocus(Qt::TabFocusReason);
            return;
        }
        // Example: highest 3, active order 2, only order 1 takes Tab. The passes test t = 3, then
        // 0 (after wrapping), then 1, which takes the focus. When nothing qualifies, the loop
        // returns at tries = highest + 2.
        if (tries > highest + 1) return;  // every tab order tried: nothing takes the focus
        ++t;
        // After the highest order the search wraps to 0.
        if (t > highest) t = 0;
    }
}

}  // namespace vsc::ui
