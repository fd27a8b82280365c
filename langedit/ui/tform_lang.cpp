/*
 * Builds the language editor, a secondary window over two database tables that it owns. The first
 * page edits the message table in the grid. Rows are inserted, posted and deleted through the
 * buttons, and leaving an edited row posts it. The second page lists the layout table: its boxes
 * search it, and its buttons reload, save or auto-flip the stored layout of a chosen open window.
 * The third page holds sample controls to try records on. Only the root profile gets the tables
 * loaded and all page tabs shown. Pages are laid out by hand in eventFilter on each resize.
 */
#include "langedit/ui/tform_lang.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShortcut>

#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/db/localdatabase.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/report/listreport.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/component.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/listprint.h"
#include "foundation/ui/lists.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/panels.h"
#include "langedit/languages.h"
#include "langedit/layouttable.h"
#include "langedit/messagetable.h"
#include "langedit/ui/formdescription.h"
#include "langedit/ui/tform_langsl.h"

namespace vsc::langedit::ui {

using namespace vsc::ui;

namespace {
constexpr const char* kRootProfile = "root";
constexpr int kStripHeight = 30;

// One hook for the whole program; when set, runLanguageEditor hands it the built editor instead of
// running the editor modally.
std::function<void(TForm_Lang&)>& editorRunHook() {
    static std::function<void(TForm_Lang&)> hook;
    return hook;
}

// Builds a 56 by 36 toolbar button; its place is set later by eventFilter.
GlowButton* barButton(QWidget* parent, const QString& name, const QString& glyph, const QString& hint) {
    auto* b = new GlowButton(parent);
    b->setObjectName(name);
    b->setGlyphText(glyph);
    b->setToolTip(hint);
    b->resize(56, 36);
    return b;
}
}  // namespace

void setLanguageEditorRunHook(std::function<void(TForm_Lang&)> hook) { editorRunHook() = std::move(hook); }

// The editor lives on the stack, so it is destroyed as soon as the hook or the modal run returns.
void runLanguageEditor(QWidget* parent) {
    TForm_Lang editor(dmvsc().LocalDb, parent);
    if (editorRunHook()) editorRunHook()(editor);
    else editor.exec();
}

// Both tables are parented to the window, so they are freed with it and must outlive no caller's
// reference.
TForm_Lang::TForm_Lang(LocalDatabase& db, QWidget* parent)
    : SecondaryWindow(kClient, parent), m_db(db), m_messages(new MessageTable(db, this)),
      m_layout(new LayoutTable(db, this)) {
    setObjectName(QStringLiteral("Form_Lang"));
    setLayoutDirection(Qt::RightToLeft);
    // With Esc left alone, a key pressed while editing a grid cell cannot close the window and
    // drop the edit.
    setClosesOnEsc(false);

    LabelTitle = new Label(QStringLiteral("تنظیمات نمایش زبان"), panel());
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setGeometry(40, 4, kClient.width() - 80, 24);
    LabelTitle->setAlignment(Qt::AlignCenter);
    setTitleLabel(LabelTitle);

    PagerLang = new Pager(panel());
    PagerLang->setObjectName(QStringLiteral("PagerLang"));
    PagerLang->setTabPosition(Pager::tpRight);
    PagerLang->setTabSize(QSize(34, 140));
    PagerLang->setGeometry(4, kStripHeight, kClient.width() - 8, kClient.height() - kStripHeight - 4);
    pg_msg = new PagerPage(QStringLiteral("پیغامهای سیستم"));
    pg_msg->setObjectName(QStringLiteral("pg_msg"));
    pg_lng = new PagerPage(QStringLiteral("تنظیمات نمایش زبان"));
    pg_lng->setObjectName(QStringLiteral("pg_lng"));
    pg_cmp = new PagerPage(QStringLiteral("اجزاء محیط برنامه"));
    pg_cmp->setObjectName(QStringLiteral("pg_cmp"));
    PagerLang->addPage(pg_msg);
    PagerLang->addPage(pg_lng);
    PagerLang->addPage(pg_cmp);
    // These two tabs stay hidden unless FormCreate finds the root profile.
    pg_lng->setTabVisible(false);
    pg_cmp->setTabVisible(false);

    buildMessagesPage();
    buildLayoutPage();
    buildSamplesPage();
    // The keyboard's way through: Tab from a page's grid and boxes to its buttons (Return
    // or Space presses them) and on to the close button; Ctrl+Tab turns the pages.
    setPressedByKeys({BtnIns, BtnPost, BtnDel, BtnPrint, BtnLoad, BtnSave, BtnAutoFlip});
    PagerLang->setSwitchedByKeys(true);
    // The filter watches the two pages' resizes, so eventFilter can place their grids, boxes and
    // buttons.
    pg_msg->installEventFilter(this);
    pg_lng->installEventFilter(this);

    // Ctrl+Insert inserts only while the messages page is showing and insert is allowed.
    auto* ins = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert), this);
    connect(ins, &QShortcut::activated, this, [this] {
        if (BtnIns->isEnabled() && PagerLang->activePage() == pg_msg) BtnInsClick();
    });
    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F10), this);
    connect(save, &QShortcut::activated, this, &TForm_Lang::SaveThroughPicker);

    // Runs last, after every page and button it touches has been built.
    FormCreate();
}

TForm_Lang::~TForm_Lang() = default;

void TForm_Lang::buildMessagesPage() {
    DBPGridErrors = new DBAdvGrid(pg_msg);
    DBPGridErrors->setObjectName(QStringLiteral("DBPGridErrors"));
    DBPGridErrors->setLayoutDirection(Qt::RightToLeft);
    DBPGridErrors->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    DBPGridErrors->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    DBPGridErrors->setSourceModel(m_messages);
    // An unbound, read-only first column 20 wide, so the bound columns start at index 1: language
    // 1, code 2, text 3, type 4.
    DBPGridErrors->addColumn(QString(), QString(), 20)->setReadOnly(true);
    const auto centred = [](GridColumn* c) { c->setAlignment(Qt::AlignCenter); };
    centred(DBPGridErrors->addColumn(QStringLiteral("err_lang"), QStringLiteral("کد زبان"), 62));
    centred(DBPGridErrors->addColumn(QStringLiteral("err_code"), QStringLiteral("کد پیغام"), 62));
    DBPGridErrors->addColumn(QStringLiteral("err_text"), QStringLiteral("متن"), 630)
        ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);  // the leading edge: right in this grid
    centred(DBPGridErrors->addColumn(QStringLiteral("err_pidx"), QStringLiteral("نوع"), 60));
    // Any key typed on a cell starts editing it, as well as a double click or the edit key.
    DBPGridErrors->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
    DBPGridErrors->horizontalHeader()->setStretchLastSection(false);
    // Turning Tab navigation off lets Tab leave the grid for the buttons named in
    // setPressedByKeys.
    DBPGridErrors->setTabKeyNavigation(false);  // Tab goes on to the buttons, the arrows walk the cells

    BtnIns = barButton(pg_msg, QStringLiteral("BtnIns"), QStringLiteral("+"), QStringLiteral("[^Insert] ایجاد"));
    BtnPost = barButton(pg_msg, QStringLiteral("BtnPost"), QStringLiteral("✓"), QStringLiteral("[F10] ثبت"));
    BtnDel = barButton(pg_msg, QStringLiteral("BtnDel"), QStringLiteral("−"), QStringLiteral("حذف ردیف"));
    BtnPrint = barButton(pg_msg, QStringLiteral("BtnPrint"), QStringLiteral("⎙"), QStringLiteral("چاپ فهرست پیغامها"));
    connect(BtnIns, &QAbstractButton::clicked, this, &TForm_Lang::BtnInsClick);
    connect(BtnPost, &QAbstractButton::clicked, this, &TForm_Lang::BtnPostClick);
    connect(BtnDel, &QAbstractButton::clicked, this, &TForm_Lang::BtnDelClick);
    connect(BtnPrint, &QAbstractButton::clicked, this, &TForm_Lang::BtnPrintClick);
    OpenTemplateOnRightPress(BtnPrint, QStringLiteral("c_errs.xls"));
    // The buttons follow the table's editing state and each reset, so Post and Delete never lag
    // behind a reload or a post.
    connect(m_messages, &MessageTable::editingChanged, this, [this] { updateButtons(); });
    connect(m_messages, &QAbstractItemModel::modelReset, this, [this] { updateButtons(); });
    // The edited row is posted before m_rowChosen and the buttons are updated. A failed post is
    // only reported, and the move to the new row still happens.
    connect(DBPGridErrors->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                // Leaving a row being edited posts it, as a data set does.
                if (m_messages->isEditing() && previous.isValid() && current.row() != previous.row() &&
                    previous.row() == m_messages->editingRow())
                    postOrSay();
                m_rowChosen = current.isValid();
                updateButtons();
            });
    // A click on the row the window opened on chooses it too.
    connect(DBPGridErrors, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) {
        m_rowChosen = index.isValid();
        updateButtons();
    });
}

void TForm_Lang::buildLayoutPage() {
    DBPGrid_2 = new DBAdvGrid(pg_lng);
    DBPGrid_2->setObjectName(QStringLiteral("DBPGrid_2"));
    DBPGrid_2->setSourceModel(m_layout);
    DBPGrid_2->setTabKeyNavigation(false);
    struct Col {
        const char* field;
        int width;
        bool readOnly, centred;
    };
    // The form, name, sub-component and type fields are read-only keys; only text, hint, position
    // and size cells are editable. Each column's header is its field name.
    static const Col cols[] = {{"lng_form", 110, true, false}, {"lng_name", 130, true, false},
                               {"lng_scmp", 90, true, false},  {"lng_type", 140, true, false},
                               {"lng_text", 150, false, false}, {"lng_hint", 110, false, false},
                               {"lng_itop", 56, false, true},  {"lng_left", 56, false, true},
                               {"lng_alin", 60, false, false}, {"lng_heit", 56, false, false},
                               {"lng_with", 56, false, false}, {"lng_pwith", 60, false, false}};
    for (const Col& c : cols) {
        GridColumn* col = DBPGrid_2->addColumn(QString::fromLatin1(c.field), QString::fromLatin1(c.field), c.width);
        col->setReadOnly(c.readOnly);
        if (c.centred) col->setAlignment(Qt::AlignCenter);
    }
    const auto box = [this](const QString& name, const QString& caption) {
        auto* e = new AdvEdit(pg_lng);
        e->setObjectName(name);
        e->setLabelCaption(caption);
        e->setToolTip(QStringLiteral("Type to find"));
        e->resize(110, 28);
        return e;
    };
    EditCode = box(QStringLiteral("EditCode"), QStringLiteral("Lang"));
    // Three characters: language codes are three letters long.
    EditCode->setMaxLength(3);
    EditForm = box(QStringLiteral("EditForm"), QStringLiteral("Form"));
    EditName = box(QStringLiteral("EditName"), QStringLiteral("Object"));
    // Each keystroke moves the grid to the row findRow answers for the box's text. When it answers
    // below zero, the current row stays.
    const auto finder = [this](AdvEdit* e, const QString& field) {
        connect(e, &QLineEdit::textEdited, this, [this, field](const QString& text) {
            const int row = m_layout->findRow(field, text);
            if (row >= 0) DBPGrid_2->setCurrentIndex(DBPGrid_2->model()->index(row, 0));
        });
    };
    // The Lang box searches lng_code, a field with no column in this grid.
    finder(EditCode, QStringLiteral("lng_code"));
    finder(EditForm, QStringLiteral("lng_form"));
    finder(EditName, QStringLiteral("lng_name"));

    BtnLoad = barButton(pg_lng, QStringLiteral("BtnLoad"), QStringLiteral("↻"), QStringLiteral("بازخوانی"));
    BtnSave = barButton(pg_lng, QStringLiteral("BtnSave"), QStringLiteral("✓"), QStringLiteral("ثبت"));
    BtnAutoFlip = barButton(pg_lng, QStringLiteral("BtnAutoFlip"), QStringLiteral("⇄"), QStringLiteral("Auto Flip"));
    connect(BtnLoad, &QAbstractButton::clicked, this, &TForm_Lang::BtnLoadClick);
    connect(BtnSave, &QAbstractButton::clicked, this, &TForm_Lang::BtnSaveClick);
    connect(BtnAutoFlip, &QAbstractButton::clicked, this, &TForm_Lang::BtnAutoFlipClick);
}

void TForm_Lang::buildSamplesPage() {
    // One control of each kind the records know, to try a language's texts and layout:
    // four columns of cells, room on the left of each cell for an edit's label.
    constexpr int kCellWidth = 240, kCellHeight = 60, kLabelRoom = 100;
    // Counts placed controls, so each control's cell follows from the order of the place calls.
    int cell = 0;
    const auto place = [&](QWidget* w, const QString& name, int width, int height, bool labelled = false) {
        w->setObjectName(name);
        // Four cells to a row. For example, the sixth control (cell 5) is in column 1 and row 1: x
        // = 8 + 240 = 248, or 348 with label room, and y = 8 + 60 = 68.
        const int x = 8 + (cell % 4) * kCellWidth + (labelled ? kLabelRoom : 0);
        const int y = 8 + (cell / 4) * kCellHeight;
        w->setGeometry(x, y, width, height);
        ++cell;
    };
    place(new GlowButton(QStringLiteral("دکمه"), pg_cmp), QStringLiteral("SampleGlowButton"), 110, 36);
    place(new DBGlowButton(QStringLiteral("دکمه داده"), pg_cmp), QStringLiteral("SampleDBGlowButton"), 110, 36);
    place(new Label(QStringLiteral("برچسب"), pg_cmp), QStringLiteral("SampleLabel"), 110, 24);
    auto* st = new StaticText(pg_cmp);
    st->setText(QStringLiteral("متن ثابت"));
    place(st, QStringLiteral("SampleStaticText"), 110, 36);
    place(new DBText(QStringLiteral("متن داده"), pg_cmp), QStringLiteral("SampleDBText"), 110, 24);
    place(new CheckBox(QStringLiteral("گزینه"), pg_cmp), QStringLiteral("SampleCheckBox"), 130, 28);
    place(new RadioButton(QStringLiteral("انتخاب"), pg_cmp), QStringLiteral("SampleRadioButton"), 130, 28);
    const auto group = [&](ButtonGroupBox* g, const QString& name, const QString& title) {
        g->setTitle(title);
        g->setItems({QStringLiteral("یک"), QStringLiteral("دو")});
        g->setColumns(2);
        place(g, name, 220, 52);
    };
    group(new RadioGroup(pg_cmp), QStringLiteral("SampleRadioGroup"), QStringLiteral("گروه انتخاب"));
    group(new DBRadioGroup(pg_cmp), QStringLiteral("SampleDBRadioGroup"), QStringLiteral("گروه انتخاب داده"));
    group(new DBCheckGroup(pg_cmp), QStringLiteral("SampleDBCheckGroup"), QStringLiteral("گروه گزینه داده"));
    const auto edit = [&](AdvEdit* e, const QString& name, const QString& caption) {
        e->setLabelCaption(caption);
        place(e, name, 130, 36, true);
    };
    edit(new AdvEdit(pg_cmp), QStringLiteral("SampleAdvEdit"), QStringLiteral("ورودی"));
    edit(new AdvEditBtn(pg_cmp), QStringLiteral("SampleAdvEditBtn"), QStringLiteral("ورودی دکمه"));
    edit(new DBAdvEdit(pg_cmp), QStringLiteral("SampleDBAdvEdit"), QStringLiteral("ورودی داده"));
    edit(new DBAdvEditBtn(pg_cmp), QStringLiteral("SampleDBAdvEditBtn"), QStringLiteral("ورودی داده"));
    edit(new AdvMaskEdit(pg_cmp), QStringLiteral("SampleAdvMaskEdit"), QStringLiteral("قالب"));
    edit(new DBAdvMaskEdit(pg_cmp), QStringLiteral("SampleDBAdvMaskEdit"), QStringLiteral("قالب داده"));
    auto* spin = new AdvSpinEdit(pg_cmp);
    spin->setLabelCaption(QStringLiteral("عدد"));
    place(spin, QStringLiteral("SampleAdvSpinEdit"), 80, 28, true);
    place(new AdvMemo(pg_cmp), QStringLiteral("SampleAdvMemo"), 220, 50);
    place(new DBAdvMemo(pg_cmp), QStringLiteral("SampleDBAdvMemo"), 220, 50);
    place(new DBMemo(pg_cmp), QStringLiteral("SampleDBMemo"), 220, 50);
    place(new DBLookupComboBox(pg_cmp), QStringLiteral("SampleLookupComboBox"), 140, 28);
    place(new Outline(pg_cmp), QStringLiteral("SampleOutline"), 220, 50);
    auto* grid = new DBAdvGrid(pg_cmp);
    grid->addColumn(QStringLiteral("field1"), QStringLiteral("ستون یک"), 100);
    grid->addColumn(QStringLiteral("field2"), QStringLiteral("ستون دو"), 100);
    place(grid, QStringLiteral("SampleGrid"), 220, 54);
    auto* p = new Panel(pg_cmp);
    p->setCaption(QStringLiteral("پنل"));
    place(p, QStringLiteral("SamplePanel"), 220, 50);
    auto* sp = new SmoothPanel(pg_cmp);
    sp->setCaptionText(QStringLiteral("پنل نرم"));
    place(sp, QStringLiteral("SampleSmoothPanel"), 220, 50);
}

void TForm_Lang::FormCreate() {
    // Any other profile gets no reload, and the layout and sample tabs stay hidden.
    if (mainState().lgnUSER != QLatin1String(kRootProfile)) {
        updateButtons();
        return;
    }
    m_layout->reload();
    m_messages->reload();
    pg_msg->setTabVisible(true);
    pg_lng->setTabVisible(true);
    pg_cmp->setTabVisible(true);
    // Column 1 is the language column, the first bound one.
    if (m_messages->rowCount() > 0) DBPGridErrors->setCurrentIndex(DBPGridErrors->model()->index(0, 1));
    m_rowChosen = false;  // the first row is current, but delete waits for a chosen one
    updateButtons();
}

int TForm_Lang::currentMessageRow() const { return DBPGridErrors->currentSourceRow(); }

void TForm_Lang::updateButtons() {
    const bool editing = m_messages->isEditing();
    BtnPost->setEnabled(editing);
    // Delete needs a chosen row, no edit in progress, a non-empty table and a current row that
    // maps to a table row.
    BtnDel->setEnabled(m_rowChosen && !editing && m_messages->rowCount() > 0 && currentMessageRow() >= 0);
    BtnIns->setEnabled(true);
}

void TForm_Lang::showError(const QString& text) { messages().PrsDlg(text, 1, 1); }

// Reports the table's last error in a dialog when the post fails, so callers only need to stop.
bool TForm_Lang::postOrSay() {
    if (m_messages->post()) return true;
    showError(m_messages->lastError());
    return false;
}

void TForm_Lang::BtnInsClick() {
    // A pending edit is posted first. If it fails, the insert is dropped and the edited row is
    // kept.
    if (!postOrSay()) return;
    // The current row's language; with no rows none, and the new row waits for the
    // operator to type one into its language cell.
    const QString lang = m_messages->lang(currentMessageRow());
    const int row = m_messages->appendMessage(lang);
    if (row < 0) {
        showError(m_messages->lastError());
        return;
    }
    DBPGridErrors->setFocus();
    // A row without a language gets the cursor in its language cell (column 1); otherwise in its
    // text cell (column 3).
    DBPGridErrors->setCurrentIndex(DBPGridErrors->model()->index(row, m_messages->lang(row).isEmpty() ? 1 : 3));
    updateButtons();
}

void TForm_Lang::BtnPostClick() {
    // The code and language are read before the post, while editingRow still names the edited row.
    // Afterwards the row is found again by them, since the post may leave it at another index.
    const int code = m_messages->code(m_messages->editingRow());
    const QString lang = m_messages->lang(m_messages->editingRow());
    if (!postOrSay()) return;
    const int row = m_messages->rowOf(code, lang);
    if (row >= 0) DBPGridErrors->setCurrentIndex(DBPGridErrors->model()->index(row, 3));
    updateButtons();
}

void TForm_Lang::BtnDelClick() {
    const int row = currentMessageRow();
    // Checked again here because the method is public and can run without the button.
    if (row < 0 || m_messages->isEditing()) return;
    // Goes on only when the dialog answers 6.
    if (messages().PrsDlg(QStringLiteral("Delete current message?"), 2, 2) != 6) return;
    if (!m_messages->deleteRow(row)) showError(m_messages->lastError());
    if (m_messages->rowCount() > 0)
        DBPGridErrors->setCurrentIndex(DBPGridErrors->model()->index(qMin(row, m_messages->rowCount() - 1), 3));
    updateButtons();
}

void TForm_Lang::BtnPrintClick() {
    // Posting first puts a pending edit into the printed list.
    if (!postOrSay()) return;
    ListPrintJob job;
    job.templateName = QStringLiteral("c_errs.xls");
    // The print is labelled with the interface language code.
    job.label = uiGlobals().UiLangCode;
    PrintList(this, job, m_messages->reportTable());
}

void TForm_Lang::SaveThroughPicker() {
    // An empty optional means the picker was closed without a confirmation, and nothing is saved.
    const std::optional<QString> lng = TForm_LangSl::pick(this);
    if (!lng) return;
    QString error;
    // Saves the editor's own controls, not the Form box's target, under the picked language.
    if (!SaveFormObjects(m_db, *lng, QString::fromLatin1(kProjectCode), this, &error)) showError(error);
    // Reloaded even after a failure, so the grid shows what is now stored.
    m_layout->reload();
}

// The first top-level widget whose object name equals the Form box's trimmed text. An empty box,
// the editor's own name or no match answers the editor itself.
QWidget* TForm_Lang::layoutTargetForm() const {
    const QString name = EditForm->text().trimmed();
    if (!name.isEmpty() && name != objectName()) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name) return w;
    }
    return const_cast<TForm_Lang*>(this);
}

QString TForm_Lang::layoutLanguage() const {
    const QString typed = EditCode->text().trimmed();
    return typed.isEmpty() ? uiGlobals().UiLangCode : typed;
}

void TForm_Lang::BtnLoadClick() {
    const QString lang = layoutLanguage();
    // The code is checked before any database work; a rejected one shows the empty-code message.
    if (!acceptedLanguageCode(lang)) {
        showError(emptyLanguageCodeText());
        return;
    }
    QString error;
    switch (LoadFormObjects(m_db, lang, QString::fromLatin1(kProjectCode), layoutTargetForm(), &error)) {
    case LoadResult::Applied: break;
    // Finding no rows is not an error; it gets its own message dialog.
    case LoadResult::NoRows: messages().PrsDlg(noLanguageDataText(), 1, 3); break;
    case LoadResult::Failed: showError(error); break;
    }
}

void TForm_Lang::BtnSaveClick() {
    QString error;
    if (!SaveFormObjects(m_db, layoutLanguage(), QString::fromLatin1(kProjectCode), layoutTargetForm(), &error))
        showError(error);
    m_layout->reload();
}

void TForm_Lang::BtnAutoFlipClick() {
    const int row = DBPGrid_2->currentSourceRow();
    if (row < 0) return;
    // The current record's key is kept across the reload, which rebuilds the rows, so the same
    // record can be found again.
    const LayoutKey start = keyOf(m_layout->record(row));
    QString error;
    // The Form box text goes to AutoFlip as typed, untrimmed.
    if (!AutoFlip(m_db, start, EditForm->text(), &error)) showError(error);
    m_layout->reload();
    const int again = m_layout->rowOf(start);
    // When the record is gone after the flip, the current row is left where the reload put it.
    if (again >= 0) DBPGrid_2->setCurrentIndex(DBPGrid_2->model()->index(again, 0));
}

bool TForm_Lang::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && (watched == pg_msg || watched == pg_lng)) {
        auto* page = static_cast<QWidget*>(watched);
        const int w = page->width(), h = page->height();
        // Height of the bottom button strip; the grid fills the page above it.
        constexpr int bar = 44;
        if (watched == pg_msg) {
            DBPGridErrors->setGeometry(4, 4, w - 8, h - bar - 8);
            int right = w - 8;
            // Buttons are placed leftward from the right edge, 6 px apart. For a page 1000 wide,
            // BtnIns sits at x = 992 − 56 = 936 and BtnPost at 930 − 56 = 874.
            for (GlowButton* b : {BtnIns, BtnPost, BtnDel, BtnPrint}) {
                b->move(right - b->width(), h - bar + 2);
                right -= b->width() + 6;
            }
        } else {
            DBPGrid_2->setGeometry(4, 4, w - 8, h - bar - 8);
            int right = w - 8;
            for (AdvEdit* e : {EditCode, EditForm, EditName}) {
                // Each box leaves 52 px on its left for its label, and the next box starts 12 px
                // further left. With width 1000, EditCode is at 830 and EditForm at 656.
                e->move(right - e->width() - 52, h - bar + 6);
                right -= e->width() + 64;
            }
            int left = 8;
            // The layout buttons run rightward from the left edge: AutoFlip at 8, Save at 70, Load
            // at 132.
            for (GlowButton* b : {BtnAutoFlip, BtnSave, BtnLoad}) {
                b->move(left, h - bar + 2);
                left += b->width() + 6;
            }
        }
    }
    // Every event is still passed on, so the base class keeps its own handling of these pages.
    return SecondaryWindow::eventFilter(watched, event);
}

}  // namespace vsc::langedit::ui
