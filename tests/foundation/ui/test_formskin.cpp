// Skinning a small form of each widget kind, the component classes the kit reports,
// and the Enter-moves-focus rule.

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include "foundation/core/sharedstate.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/component.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/formskin.h"
#include "foundation/ui/formstyler.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/lists.h"
#include "foundation/ui/misc.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/panels.h"

using namespace vsc;
using namespace vsc::ui;

namespace {

// The colour handed to the skin as an integer with red in the low byte: 0xF1F0E6 splits into red
// E6, green F0 and blue F1. That is kMediumColor below, which the tests compare against each
// skinned widget's Base palette role.
constexpr unsigned kMedium = 0xF1F0E6;  // $00BBGGRR
const QColor kMediumColor(0xE6, 0xF0, 0xF1);

// Each test builds widgets on one top-level form, skins it once through skin(), then checks what
// changed; the shared UI globals set in SetUp are the font and theme the skin reads.
class FormSkin : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears the shared globals left by earlier tests, then fixes the UI font at DejaVu Sans
        // 11 and theme 6, so isUiFont can tell a skinned font from a kept one.
        resetSharedState();
        uiGlobals().UiFontName = "DejaVu Sans";
        uiGlobals().UiFontSize = 11;
        uiGlobals().UiTheme = 6;
    }
    // Every fixture test skins with the same arguments; only TheFormStylerFollowsUiTheme calls
    // ApplyFormSkin with other values, to show its theme argument changes nothing.
    void skin() { ApplyFormSkin(&form, 0x808080, kMedium, 6); }
    // Creates a kit widget owned by the form, or by the given parent, and gives it an object name
    // and a tag; tag 100 is the value the tests use to ask the skin to keep a widget's designed
    // settings.
    template <typename T>
    T* add(const QString& name, int tag = 0, QWidget* parent = nullptr) {
        T* w = new T(parent ? parent : &form);
        w->setObjectName(name);
        setTag(w, tag);
        return w;
    }
    // Only the family and point size set in SetUp are checked, so a font that merely inherits a
    // different size does not count.
    static bool isUiFont(const QFont& f) { return f.family() == "DejaVu Sans" && f.pointSize() == 11; }
    // Children made by add are deleted with this form when the fixture ends.
    QWidget form;
};

}  // namespace

// Each kit class must report its own component class name and pass both the exact and the ancestor
// test for that name.
TEST(WidgetKit, EachClassReportsItsComponentClassAndItsAncestors) {
    QWidget form;
    const std::pair<QObject*, const char*> cases[] = {
        {new Label(&form), "TLabel"},
        {new DBText(&form), "TDBText"},
        {new StaticText(&form), "TStaticText"},
        {new Image(&form), "TImage"},
        {new Edit(&form), "TEdit"},
        {new MaskEdit(&form), "TMaskEdit"},
        {new ComboBox(&form), "TComboBox"},
        {new DBLookupComboBox(&form), "TAdvDBLookupComboBox"},
        {new AdvEdit(&form), "TAdvEdit"},
        {new AdvEditBtn(&form), "TAdvEditBtn"},
        {new DBAdvEdit(&form), "TDBAdvEdit"},
        {new DBAdvEditBtn(&form), "TDBAdvEditBtn"},
        {new AdvMaskEdit(&form), "TAdvMaskEdit"},
        {new DBAdvMaskEdit(&form), "TDBAdvMaskEdit"},
        {new AdvSpinEdit(&form), "TAdvSpinEdit"},
        {new Memo(&form), "TMemo"},
        {new AdvMemo(&form), "TAdvMemo"},
        {new DBAdvMemo(&form), "TDBAdvMemo"},
        {new DBMemo(&form), "TDBMemo"},
        {new CheckBox(&form), "TAdvOfficeCheckBox"},
        {new RadioButton(&form), "TAdvOfficeRadioButton"},
        {new CheckGroup(&form), "TAdvOfficeCheckGroup"},
        {new DBCheckGroup(&form), "TDBAdvOfficeCheckGroup"},
        {new RadioGroup(&form), "TAdvOfficeRadioGroup"},
        {new DBRadioGroup(&form), "TDBAdvOfficeRadioGroup"},
        {new GlowButton(&form), "TAdvGlowButton"},
        {new DBGlowButton(&form), "TDBAdvGlowButton"},
        {new PagerStyler(&form), "TAdvOfficePagerOfficeStyler"},
        {new Pager(&form), "TAdvOfficePager"},
        {new PagerPage(QString(), &form), "TAdvOfficePage"},
        {new ToolPanel(&form), "TAdvToolPanel"},
        {new ToolPanelTab(&form), "TAdvToolPanelTab"},
        {new Panel(&form), "TAdvPanel"},
        {new SmoothPanel(&form), "TAdvSmoothPanel"},
        {new SmoothExpanderPanel(&form), "TAdvSmoothExpanderPanel"},
        {new SmoothListBox(&form), "TAdvSmoothListBox"},
        {new DBAdvGrid(&form), "TDBAdvGrid"},
        {new StringGrid(&form), "TAdvStringGrid"},
        {new Outline(&form), "TOutline"},
        {new CheckListBox(&form), "TCheckListBox"},
        {new ListBox(&form), "TListBox"},
        {new DriveComboBox(&form), "TDriveComboBox"},
        {new DirectoryListBox(&form), "TDirectoryListBox"},
        {new FileListBox(&form), "TFileListBox"},
        {new FormStyler(&form), "TAdvFormStyler"},
        {new MenuItem(&form), "TMenuItem"},
        {new StatusBar(&form), "TStatusBar"},
    };
    for (const auto& [obj, cls] : cases) {
        EXPECT_EQ(componentClass(obj), QString::fromLatin1(cls));
        EXPECT_TRUE(componentIsExactly(obj, cls));
        EXPECT_TRUE(componentIs(obj, cls));
    }
    // A data-aware glow button counts as a TAdvGlowButton for componentIs but not for
    // componentIsExactly, which compares only the most derived class.
    auto* dbButton = new DBGlowButton(&form);
    EXPECT_TRUE(componentIs(dbButton, "TAdvGlowButton"));
    EXPECT_FALSE(componentIsExactly(dbButton, "TAdvGlowButton"));
    auto* dbEditBtn = new DBAdvEditBtn(&form);
    // The ancestry runs from the object's own class towards its bases, stopping at the last kit
    // class shown.
    EXPECT_EQ(componentAncestry(dbEditBtn), (QStringList{"TDBAdvEditBtn", "TAdvEditBtn", "TAdvEdit"}));
    // AdvSpinEdit's ancestry holds no TAdvEdit, so rules written for labelled edits never reach it
    // (see LabelledEditsAlwaysBecome36High).
    EXPECT_FALSE(componentIs(new AdvSpinEdit(&form), "TAdvEdit"));
    // Plain Qt widgets and the kit's own inner parts are not components.
    auto* plain = new QLabel(&form);
    EXPECT_TRUE(componentClass(plain).isEmpty());
    EXPECT_FALSE(ownedComponents(&form).contains(plain));
    // findComponent looks a component up by its object name among the form's components.
    auto* named = new Edit(&form);
    named->setObjectName("EditName");
    EXPECT_EQ(findComponent(&form, "EditName"), named);
}

// With no font name and size 0, skinning writes Tahoma 9 back into the globals as well as onto the
// form, so later skins find a font already set.
TEST_F(FormSkin, TheFirstSkinWithoutAFontUsesTahomaNine) {
    uiGlobals().UiFontName.clear();
    uiGlobals().UiFontSize = 0;
    skin();
    EXPECT_EQ(uiGlobals().UiFontName, "Tahoma");
    EXPECT_EQ(uiGlobals().UiFontSize, 9);
    EXPECT_EQ(form.font().family(), "Tahoma");
    EXPECT_EQ(form.font().pointSize(), 9);
}

// Tag 100 keeps the 20-point designed font, while tag 99 gets the UI font. Auto-fill is turned off
// for both, so the label stays transparent whatever its tag.
TEST_F(FormSkin, LabelsKeepTheirDesignedFontFromTag100) {
    auto* own = add<Label>("LabelOwn", 100);
    auto* skinned = add<Label>("LabelSkinned", 99);
    QFont designed("Tahoma");
    designed.setPointSize(20);
    own->setFont(designed);
    skinned->setFont(designed);
    own->setAutoFillBackground(true);
    skin();
    EXPECT_EQ(own->font().pointSize(), 20);
    EXPECT_TRUE(isUiFont(skinned->font()));
    EXPECT_FALSE(own->autoFillBackground());  // transparent either way
}

// The 40-high button keeps its height and a glyph on top; the 30-high one grows to 36 with its
// glyph on the right. With tag 100 the 30-high button keeps both its height and its glyph on top.
// Font, hint and hot-border focus apply to all four, tagged or not.
TEST_F(FormSkin, GlowButtonsTakeHeightAndLayoutByHeightAndTag) {
    auto* tall = add<GlowButton>("BtnTall");
    tall->setGeometry(10, 10, 80, 40);
    auto* low = add<GlowButton>("BtnLow");
    low->setGeometry(10, 60, 80, 30);
    auto* kept = add<GlowButton>("BtnKept", 100);
    kept->setGeometry(10, 100, 80, 30);
    auto* db = add<DBGlowButton>("BtnDb");
    db->setGeometry(10, 140, 80, 20);
    skin();
    EXPECT_EQ(tall->height(), 40);
    EXPECT_EQ(tall->glyphLayout(), GlowButton::blGlyphTop);
    EXPECT_EQ(low->geometry(), QRect(10, 60, 80, 36));
    EXPECT_EQ(low->glyphLayout(), GlowButton::blGlyphRight);
    EXPECT_EQ(kept->height(), 30);
    EXPECT_EQ(kept->glyphLayout(), GlowButton::blGlyphTop);
    EXPECT_EQ(db->height(), 36);  // a data-aware glow button follows the same rule
    for (GlowButton* b : std::initializer_list<GlowButton*>{tall, low, kept, db}) {
        EXPECT_TRUE(isUiFont(b->font()));
        EXPECT_TRUE(showHint(b));
        EXPECT_EQ(b->focusType(), GlowButton::ftHotBorder);
    }
}

// Untagged edits become 36 high (24 and 22 both become 36) while tag 100 keeps 24. The medium
// colour and the dropped own font apply to the tagged edit too.
TEST_F(FormSkin, PlainEditsTakeTheMediumColourAndHeightUnlessTagged) {
    auto* edit = add<Edit>("Edit1");
    edit->setGeometry(5, 5, 100, 24);
    auto* kept = add<Edit>("Edit2", 100);
    kept->setGeometry(5, 40, 100, 24);
    auto* mask = add<MaskEdit>("Mask1");
    mask->setGeometry(5, 80, 100, 22);
    skin();
    EXPECT_EQ(edit->geometry(), QRect(5, 5, 100, 36));
    EXPECT_EQ(kept->height(), 24);
    EXPECT_EQ(mask->height(), 36);
    for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(kept), static_cast<QWidget*>(mask)}) {
        EXPECT_EQ(w->palette().color(QPalette::Base), kMediumColor);
        // WA_SetFont off means the widget has no font of its own and inherits the form's.
        EXPECT_FALSE(w->testAttribute(Qt::WA_SetFont));  // parent font
    }
}

// Unlike plain edits, labelled edits become 36 high even with tag 100, as adv shows. Each gets a
// focus border in (255, 218, 89), a label margin of 5 and auto-size off.
TEST_F(FormSkin, LabelledEditsAlwaysBecome36High) {
    auto* adv = add<AdvEdit>("EditAdv", 100);
    adv->setGeometry(120, 5, 100, 24);
    adv->setLabelCaption("نام");
    auto* btn = add<AdvEditBtn>("EditBtn");
    btn->setGeometry(120, 50, 100, 20);
    auto* db = add<DBAdvEdit>("EditDb");
    db->setGeometry(120, 90, 100, 20);
    auto* mask = add<AdvMaskEdit>("EditMask");
    mask->setGeometry(120, 130, 100, 20);
    auto* spin = add<AdvSpinEdit>("SpinRow");
    spin->setGeometry(120, 170, 60, 20);
    skin();
    for (AdvEdit* e : std::initializer_list<AdvEdit*>{adv, btn, db, mask}) {
        EXPECT_EQ(e->height(), 36) << e->objectName().toStdString();
        EXPECT_TRUE(e->focusBorder());
        EXPECT_EQ(e->focusBorderColor(), QColor(255, 218, 89));
        EXPECT_EQ(e->editLabel().margin(), 5);
        EXPECT_FALSE(e->autoSize());
    }
    EXPECT_EQ(spin->height(), 20);  // the spin edit has no rule
    // The label stands beside the box, on the form.
    ASSERT_NE(adv->editLabel().label(), nullptr);
    EXPECT_EQ(adv->editLabel().label()->parentWidget(), &form);
    EXPECT_LT(adv->editLabel().label()->geometry().right(), adv->geometry().left());
}

// A combo box becomes owner-drawn with 22-pixel items, right-to-left reading and the medium
// colour. A lookup combo instead becomes 16 x 20 and takes Tahoma 9 even though the UI font here
// is DejaVu Sans 11.
TEST_F(FormSkin, CombosAndLookupCombos) {
    auto* combo = add<ComboBox>("ComboLang");
    combo->setGeometry(5, 5, 120, 24);
    auto* lookup = add<DBLookupComboBox>("LookupCam");
    lookup->setGeometry(5, 40, 120, 24);
    skin();
    EXPECT_EQ(combo->style(), ComboBox::csOwnerDrawFixed);
    EXPECT_EQ(combo->itemHeight(), 22);
    EXPECT_EQ(biDiMode(combo), bdRightToLeftReadingOnly);
    EXPECT_EQ(combo->palette().color(QPalette::Base), kMediumColor);
    EXPECT_EQ(lookup->size(), QSize(16, 20));
    EXPECT_EQ(lookup->font().family(), "Tahoma");
    EXPECT_EQ(lookup->font().pointSize(), 9);
}

// The group has a tooltip and ends with its hint shown. The check box's hint was turned off by
// hand and stays off, since it has no hint text. All three take the UI font and DEFAULT_CHARSET.
TEST_F(FormSkin, GroupsAndChecksTakeTheUiFontAndShowTheirHints) {
    auto* group = add<RadioGroup>("rdoTheme");
    group->setItems({"آبی", "کلاسیک"});
    group->setToolTip("رنگبندی");
    auto* check = add<CheckBox>("chkLog");
    auto* dbCheck = add<DBCheckGroup>("chkRights");
    setShowHint(check, false);
    skin();
    for (QWidget* w : {static_cast<QWidget*>(group), static_cast<QWidget*>(check), static_cast<QWidget*>(dbCheck)}) {
        EXPECT_TRUE(isUiFont(w->font()));
        EXPECT_EQ(fontCharset(w), DEFAULT_CHARSET);
    }
    EXPECT_TRUE(showHint(group));
    EXPECT_FALSE(showHint(check));  // no hint: left as it was
}

// With UiCharset set to 2 the tool panels report ARABIC_CHARSET. The untagged panel gets close,
// caption and caption border on and lock and hint off; tag 100 keeps the caption options set by
// hand. Border and bevel settings, charset and font apply to both.
TEST_F(FormSkin, ToolPanelsKeepTheirCaptionOptionsFromTag100) {
    uiGlobals().UiCharset = 2;
    auto* panel = add<ToolPanel>("AdvToolPanel");
    auto* kept = add<ToolPanel>("PanelKept", 100);
    kept->setShowClose(false);
    kept->setShowCaption(false);
    kept->setShowLock(true);
    skin();
    EXPECT_TRUE(panel->showClose());
    EXPECT_TRUE(panel->showCaption());
    EXPECT_TRUE(panel->showCaptionBorder());
    EXPECT_FALSE(panel->showLock());
    EXPECT_FALSE(showHint(panel));
    EXPECT_FALSE(kept->showClose());
    EXPECT_FALSE(kept->showCaption());
    EXPECT_TRUE(kept->showLock());
    for (ToolPanel* t : std::initializer_list<ToolPanel*>{panel, kept}) {
        EXPECT_EQ(t->borderStyle(), ToolPanel::bsSingle);
        EXPECT_EQ(t->bevelInner(), ToolPanel::bvNone);
        EXPECT_EQ(t->bevelOuter(), ToolPanel::bvRaised);
        EXPECT_EQ(t->bevelWidth(), 1);
        EXPECT_EQ(t->borderWidth(), 1);
        EXPECT_EQ(fontCharset(t), ARABIC_CHARSET);
        EXPECT_TRUE(isUiFont(t->font()));
    }
}

// The smooth panel and the smooth list box get the UI family at size 10 (the UI size here is 11)
// and the smooth panel a shadow of 6. The expander matches its own rule first: full UI font and
// shadow 0. The plain panel loses the 30-point font set on it.
TEST_F(FormSkin, SmoothPanelsListsAndPagerStyler) {
    auto* smooth = add<SmoothPanel>("PanelSmooth");
    auto* expander = add<SmoothExpanderPanel>("PanelExpander");
    auto* list = add<SmoothListBox>("ListBoxServers");
    auto* styler = new PagerStyler(&form);
    auto* plain = add<Panel>("PanelPlain");
    plain->setFont(QFont("Tahoma", 30));
    skin();
    EXPECT_EQ(smooth->shadowOffset(), 6);
    EXPECT_EQ(smooth->captionFont().family(), "DejaVu Sans");
    EXPECT_EQ(smooth->captionFont().pointSize(), 10);
    EXPECT_TRUE(isUiFont(expander->captionFont()));  // its own rule, before the smooth panel's
    EXPECT_TRUE(isUiFont(expander->captionHtmlFont()));
    EXPECT_EQ(expander->shadowOffset(), 0);
    EXPECT_EQ(list->headerFont().family(), "DejaVu Sans");
    EXPECT_EQ(list->headerFont().pointSize(), 10);
    EXPECT_TRUE(isUiFont(styler->tabFont()));
    EXPECT_FALSE(plain->testAttribute(Qt::WA_SetFont));
}

// AdvMemo takes Tahoma 9 regardless of the UI font. The plain memo, the lists and the file list
// take the medium colour. A DBMemo matches no rule, so its Base colour is compared with the one it
// had before skinning.
TEST_F(FormSkin, MemosListsAndFileListsTakeTheirRules) {
    auto* advMemo = add<AdvMemo>("MemoAdv");
    auto* memo = add<Memo>("MemoPlain");
    auto* list = add<ListBox>("ListBoxMsgLog");
    auto* checks = add<CheckListBox>("ListChecks");
    auto* outline = add<Outline>("Outline1");
    auto* files = add<FileListBox>("Files");
    auto* dbMemo = add<DBMemo>("MemoDb");
    const QColor before = dbMemo->palette().color(QPalette::Base);
    skin();
    EXPECT_EQ(advMemo->font().family(), "Tahoma");
    EXPECT_EQ(advMemo->font().pointSize(), 9);
    for (QWidget* w : std::initializer_list<QWidget*>{memo, list, checks, outline, files})
        EXPECT_EQ(w->palette().color(QPalette::Base), kMediumColor) << w->objectName().toStdString();
    EXPECT_EQ(dbMemo->palette().color(QPalette::Base), before);  // no rule for it
}

// Columns without a tag or with tag 100 take the UI font; tag 101 gets Tahoma one point below the
// UI size (11 gives 10). Headers always take the UI font. UiRightToLeft turns the grid fully
// right-to-left. Data grids get rows 32 high and string grids 26, and a string grid's fixed font
// matches its own.
TEST_F(FormSkin, GridColumnsAbove100GetTahomaOnePointSmaller) {
    uiGlobals().UiRightToLeft = true;
    auto* grid = add<DBAdvGrid>("DBPGrid_1");
    GridColumn* c99 = grid->addColumn("username", "کاربر");
    GridColumn* c100 = grid->addColumn("displayName", "نام");
    GridColumn* c101 = grid->addColumn("log_time", "زمان");
    setTag(c100, 100);
    setTag(c101, 101);
    auto* strings = add<StringGrid>("GridStrings");
    skin();
    EXPECT_EQ(grid->defaultRowHeight(), 32);
    EXPECT_TRUE(isUiFont(grid->font()));
    EXPECT_TRUE(isUiFont(c99->font()));
    EXPECT_TRUE(isUiFont(c100->font()));
    EXPECT_TRUE(isUiFont(c100->headerFont()));
    EXPECT_EQ(c101->font().family(), "Tahoma");
    EXPECT_EQ(c101->font().pointSize(), 10);
    EXPECT_TRUE(isUiFont(c101->headerFont()));
    EXPECT_EQ(biDiMode(grid), bdRightToLeft);
    EXPECT_EQ(grid->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(strings->defaultRowHeight(), 26);
    EXPECT_EQ(strings->fixedFont(), strings->font());
    EXPECT_TRUE(isUiFont(strings->font()));
}

// The styler is set from uiGlobals().UiTheme, not from ApplyFormSkin's last argument: 10 with an
// argument of 3 still gives tsWindows7. After theme 13 the style is still tsWindows7, and theme 0
// gives tsCustom.
TEST_F(FormSkin, TheFormStylerFollowsUiThemeAndIgnoresOtherNumbers) {
    auto* styler = FormStyler::of(&form, true);
    uiGlobals().UiTheme = 10;
    ApplyFormSkin(&form, 0, kMedium, 3);  // the theme argument is not used
    EXPECT_EQ(styler->style(), StylerStyle::tsWindows7);
    uiGlobals().UiTheme = 13;
    skin();
    EXPECT_EQ(styler->style(), StylerStyle::tsWindows7);
    uiGlobals().UiTheme = 0;
    skin();
    EXPECT_EQ(styler->style(), StylerStyle::tsCustom);
}

// The grid shows a source model through columns bound to field names. A name is matched to a
// header label ignoring case (SRVR_IP finds srvr_ip), and a name with no match gives invalid data.
TEST(DataGrid, ShowsTheFieldsOfItsColumnsByName) {
    QStandardItemModel table(2, 3);
    table.setHorizontalHeaderLabels({"srvr_ip", "username", "p_admn"});
    table.setItem(0, 0, new QStandardItem("10.0.0.5"));
    table.setItem(0, 1, new QStandardItem("ali"));
    table.setItem(1, 1, new QStandardItem("reza"));
    DBAdvGrid grid;
    grid.setSourceModel(&table);
    GridColumn* user = grid.addColumn("username", "کاربر", 90);
    grid.addColumn("SRVR_IP", "سرور", 120);
    grid.addColumn("missing", "?");
    user->setAlignment(Qt::AlignHCenter);
    QAbstractItemModel* m = grid.model();
    ASSERT_EQ(m->columnCount(), 3);
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->index(1, 0).data().toString(), "reza");
    EXPECT_EQ(m->index(0, 1).data().toString(), "10.0.0.5");  // field names ignore case
    EXPECT_FALSE(m->index(0, 2).data().isValid());
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "کاربر");
    // The column's alignment is reported per cell through TextAlignmentRole, not only in the
    // header.
    EXPECT_EQ(m->index(0, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // Moving column 0 to 2 moves the GridColumn object itself, so its width and its field's data
    // follow it.
    grid.moveColumn(0, 2);
    EXPECT_EQ(grid.column(2), user);
    EXPECT_EQ(user->width(), 90);
    EXPECT_EQ(m->index(0, 2).data().toString(), "ali");
    // The grid's model tracks rows added to the source after the columns were set up.
    table.insertRow(2);
    EXPECT_EQ(m->rowCount(), 3);
}

// Tab-order values are compared across the whole form, so e2 inside the panel is reached between
// e1 and the rest.
TEST(FocusNextControl, MovesAlongTheTabOrderAndWrapsToTheLowest) {
    QWidget form;
    auto* panel = new Panel(&form);
    auto* e0 = new Edit(&form);
    auto* e1 = new Edit(&form);
    auto* e2 = new Edit(panel);  // on another parent
    auto* skipped = new Edit(&form);
    skipped->setEnabled(false);
    setTabOrderValue(panel, 5);
    setTabOrderValue(e0, 0);
    setTabOrderValue(e1, 1);
    setTabOrderValue(e2, 2);
    setTabOrderValue(skipped, 3);
    auto* last = new Edit(&form);
    setTabOrderValue(last, 4);
    // ClickFocus lets the edit be focused directly but not by tabbing, which is why it is skipped
    // below yet can still start a move.
    last->setFocusPolicy(Qt::ClickFocus);  // can take the focus, but no tab stop
    // The form is shown so that setFocus actually moves the focus and focusWidget reports it.
    form.show();

    e0->setFocus();
    FocusNextControl(&form);
    EXPECT_EQ(form.focusWidget(), e1);
    FocusNextControl(&form);
    EXPECT_EQ(form.focusWidget(), e2);
    FocusNextControl(&form);  // 3 disabled, 4 no tab stop, 5 a panel: back to 0
    EXPECT_EQ(form.focusWidget(), e0);
    // Starting from value 4, nothing above it can take the focus (5 is the panel), so the move
    // wraps to the lowest value, e0.
    last->setFocus();  // the highest that can take the focus
    FocusNextControl(&form);
    EXPECT_EQ(form.focusWidget(), e0);
}

// Without an explicit value, a control's tab order is its index among the parent's kit components,
// so the label between the two edits makes b's order 2. From b the move wraps back to a.
TEST(FocusNextControl, DefaultOrderIsThePositionAmongTheParentsComponents) {
    QWidget form;
    auto* a = new AdvEdit(&form);
    new Label(&form);  // counts as a component position but takes no focus
    auto* b = new AdvEdit(&form);
    EXPECT_EQ(tabOrderOf(a), 0);
    EXPECT_EQ(tabOrderOf(b), 2);
    form.show();
    a->setFocus();
    FocusNextControl(&form);
    EXPECT_EQ(form.focusWidget(), b);
    FocusNextControl(&form);
    EXPECT_EQ(form.focusWidget(), a);
}

// With only a label and a disabled edit, the search must end after one pass instead of wrapping
// forever; the form is never shown and no focus is set.
TEST(FocusNextControl, StopsWhenNothingCanTakeTheFocus) {
    QWidget form;
    new Label(&form);
    auto* e = new Edit(&form);
    e->setEnabled(false);
    FocusNextControl(&form);  // must return
    EXPECT_EQ(form.focusWidget(), nullptr);
}
