/*
 * Builds and runs the server-policy window: a right-tabbed pager with one page per PolicyPage,
 * each filled from a server reply and saved back as packed content. The constructor registers the
 * window with the ReplyDispatcher of the given TForm_Oics. Turning to a page disables that page
 * and asks the server for it. The Update* methods read a reply, fill the page's controls and
 * re-enable it through pageFilled. Saving checks the active page's number boxes, asks the
 * operator, builds text for that page alone, sends it and closes. GoEditNameMode and
 * GoEditCamnMode shrink the window to one name page, and closing clears mainState().PrivacyShow.
 */
#include "admin/ui/tform_srvp.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "foundation/core/sharedstate.h"
#include "foundation/data/clientdataset.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/platform/platform.h"
#include "foundation/text/textcodec.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/component.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/panels.h"
#include "session/dispatch/replydispatcher.h"
#include "session/transport/tform_oics.h"

namespace vsc::admin::ui {

namespace {

// Message numbers for messages().dbPrsDlg: the save and unblock questions. Only a kAnswerYes
// answer goes on.
constexpr int kAskSave = 12167;
constexpr int kAskUnblock = 12166;
// Keyboard layout identifier handed to platform().switchKeyboardLayout when a name box gets focus.
const QString kFaLayout = QStringLiteral("00000429");
// The row types a list page offers. listRows keeps only grid rows whose first cell is one of
// these, which drops the blank row 0 and cleared rows.
const QStringList kListTypes = {QStringLiteral("IP"), QStringLiteral("HOST"), QStringLiteral("MAC"),
                                QStringLiteral("USER")};

// A cell with no item reads as an empty string.
QString cell(const QTableWidget* grid, int row, int col) {
    const QTableWidgetItem* it = grid->item(row, col);
    return it ? it->text() : QString();
}

// Cells are made read-only on the item itself, whatever the grid's edit triggers are.
void setCell(QTableWidget* grid, int row, int col, const QString& text) {
    auto* it = new QTableWidgetItem(text);
    it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    grid->setItem(row, col, it);
}

}  // namespace

// m_nameMode is set here, before PagerChange runs at the end of the constructor, so a window
// opened for a name requests no policy page.
TForm_Srvp::TForm_Srvp(session::TForm_Oics* oics, const QString& ip, QWidget* parent, OpenFor openFor)
    : SecondaryWindow(kClient, parent), sIP(ip), m_oics(oics), m_nameMode(openFor == OpenFor::Name) {
    setObjectName(QStringLiteral("Form_Srvp"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Esc does not close this window.
    setClosesOnEsc(false);
    vsc::ui::ToolPanel* p = panel();
    const int w = kClient.width();

    LabelTitle = new vsc::ui::Label(QString(), p);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setGeometry(40, 6, w - 80, 24);
    LabelTitle->setAlignment(Qt::AlignCenter);
    setTitleLabel(LabelTitle);

    PagerPolicy = new vsc::ui::Pager(p);
    PagerPolicy->setObjectName(QStringLiteral("PagerPolicy"));
    PagerPolicy->setGeometry(10, 36, w - 20, kClient.height() - 96);
    PagerPolicy->setTabPosition(vsc::ui::Pager::tpRight);
    PagerPolicy->setTabSize(QSize(130, 36));
    // One page per PolicyPage value up to CmName, in order. The pager index therefore equals the
    // enum value, which activePage and setActivePage rely on.
    for (int i = 0; i <= static_cast<int>(PolicyPage::CmName); ++i) {
        const PolicyPageInfo info = PageInfo(static_cast<PolicyPage>(i));
        auto* page = new vsc::ui::PagerPage(info.hint);
        page->setObjectName(QString::fromLatin1(info.name));
        page->setToolTip(info.hint);
        PagerPolicy->addPage(page);
        m_pages.append(page);
    }
    // The two name pages have no tabs; GoEditNameMode and GoEditCamnMode bring them forward.
    page(PolicyPage::SvName)->setTabVisible(false);
    page(PolicyPage::CmName)->setTabVisible(false);
    // 690 - 20 - 130 = 540 px.
    const int pw = w - 20 - 130;  // a page's width beside the tabs

    // A number box beside its label, its digits centred.
    const auto placeNumber = [this, pw](auto* e, const QString& name, const QString& caption, int top) {
        e->setObjectName(name);
        e->setGeometry(pw - 250, top, 90, 36);
        m_numberColumn.insert(e, pw - 250);
        e->setLabelCaption(caption);
        e->editLabel().setPosition(vsc::ui::AttachedLabel::lpRightCenter);
        vsc::ui::setLeftToRightEntry(e);
        e->setAlignment(Qt::AlignCenter);
        return e;
    };
    // A numeric text box with a default text; any typing enables save.
    const auto number = [this, placeNumber](QWidget* host, const QString& name, const QString& caption, int top,
                                            const QString& text) {
        auto* e = placeNumber(new vsc::ui::AdvEdit(host), name, caption, top);
        e->setText(text);
        MakeNumericEdit(e);
        connect(e, &QLineEdit::textEdited, this, [this] { BtnSave->setEnabled(true); });
        return e;
    };
    // A spin box limited to 1..max; any change of its text enables save.
    const auto spin = [this, placeNumber](QWidget* host, const QString& name, const QString& caption, int top,
                                          int max) {
        auto* e = placeNumber(new RangeSpinEdit(1, max, host), name, caption, top);
        connect(e, &QSpinBox::textChanged, this, [this] { BtnSave->setEnabled(true); });
        return e;
    };
    const auto check = [this, pw](QWidget* host, const QString& name, const QString& caption, int top) {
        auto* c = new vsc::ui::CheckBox(caption, host);
        c->setObjectName(name);
        c->setLayoutDirection(Qt::RightToLeft);
        c->setGeometry(10, top, pw - 20, 28);
        connect(c, &QAbstractButton::clicked, this, [this] { BtnSave->setEnabled(true); });
        return c;
    };

    // Password structure.
    QWidget* pc = page(PolicyPage::Complex);
    cmpx_enabled = check(pc, QStringLiteral("cmpx_enabled"), QStringLiteral("ساختار رمز عبور بررسی شود"), 10);
    cmpx_useAlphabet = check(pc, QStringLiteral("cmpx_useAlphabet"), QStringLiteral("حروف الفبا داشته باشد"), 40);
    cmpx_useNumeral = check(pc, QStringLiteral("cmpx_useNumeral"), QStringLiteral("عدد داشته باشد"), 70);
    cmpx_useSigns = check(pc, QStringLiteral("cmpx_useSigns"), QStringLiteral("علامت داشته باشد"), 100);
    // The server's suffix check refuses a password that ends with a digit; the
    // caption says so.
    cmpx_checkSuffix = check(pc, QStringLiteral("cmpx_checkSuffix"), QStringLiteral("به عدد ختم نشود"), 130);
    cmpx_allowNonLatin =
        check(pc, QStringLiteral("cmpx_allowNonLatin"), QStringLiteral("حروف غیر لاتین مجاز باشد"), 160);
    cmpx_useBothCases = check(pc, QStringLiteral("cmpx_useBothCases"), QStringLiteral("حروف کوچک و بزرگ داشته باشد"), 190);
    // Ranges: minimum length and pin length 1 to 20, expiry days 1 to 9999.
    cmpx_minLength = spin(pc, QStringLiteral("cmpx_minLength"), QStringLiteral("حداقل کاراکتر"), 226, 20);
    cmpx_pinLength = spin(pc, QStringLiteral("cmpx_pinLength"), QStringLiteral("طول پین کد"), 268, 20);
    cmpx_defaultExpireDays = spin(pc, QStringLiteral("cmpx_defaultExpireDays"), QStringLiteral("روز انقضا"), 310, 9999);

    // Ban limits.
    QWidget* pb = page(PolicyPage::BanLimit);
    // These defaults show until the server's reply replaces them.
    ban_address = number(pb, QStringLiteral("ban_address"), QStringLiteral("از یک آدرس"), 10, QStringLiteral("10"));
    ban_hostname = number(pb, QStringLiteral("ban_hostname"), QStringLiteral("از یک رایانه"), 52, QStringLiteral("10"));
    ban_mac = number(pb, QStringLiteral("ban_mac"), QStringLiteral("از یک آدرس فیزیکی"), 94, QStringLiteral("10"));
    ban_user = number(pb, QStringLiteral("ban_user"), QStringLiteral("برای یک کاربر"), 136, QStringLiteral("4"));
    auto* note = new vsc::ui::Label(QStringLiteral("اعداد کمتر از 20 و کاربر کمتر از بقیه مجاز است"), pb);
    note->setGeometry(10, 184, pw - 20, 28);
    note->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Block durations.
    QWidget* pt = page(PolicyPage::TimeLimit);
    const QString minutes = QStringLiteral("مقدار به دقیقه");
    time_address = number(pt, QStringLiteral("time_address"), QStringLiteral("مسدود شده از آدرس"), 10, QStringLiteral("1440"));
    time_hostname = number(pt, QStringLiteral("time_hostname"), QStringLiteral("مسدود شده از رایانه"), 52, QStringLiteral("1440"));
    time_mac = number(pt, QStringLiteral("time_mac"), QStringLiteral("مسدود شده از آدرس فیزیکی"), 94, QStringLiteral("1440"));
    time_user = number(pt, QStringLiteral("time_user"), QStringLiteral("مسدود شدن کاربر"), 136, QStringLiteral("1440"));
    for (vsc::ui::AdvEdit* e : {time_address, time_hostname, time_mac, time_user}) e->setToolTip(minutes);

    // User limits.
    QWidget* pu = page(PolicyPage::UserLimit);
    // A user-limit box with its range as a label in the 260 px to its left, and its hint as the
    // box's tooltip.
    const auto limit = [&](const QString& name, const QString& caption, const QString& hint, const QString& range,
                           int top, const QString& text) {
        vsc::ui::AdvEdit* e = number(pu, name, caption, top, text);
        e->setToolTip(hint);
        auto* r = new vsc::ui::Label(range, pu);
        r->setGeometry(10, top, pw - 270 - 10, 36);
        r->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return e;
    };
    user_cookie = limit(QStringLiteral("user_cookie"), QStringLiteral("مدت اعتبار کوکی"),
                        QStringLiteral("[2880] مقدار به دقیقه"), QStringLiteral("120~10080"), 10, QStringLiteral("2880"));
    user_expire = limit(QStringLiteral("user_expire"), QStringLiteral("مدت انقضای کاربر"),
                        QStringLiteral("[86400] مقدار به دقیقه"), QStringLiteral("60~525600"), 52, QStringLiteral("0"));
    user_idle = limit(QStringLiteral("user_idle"), QStringLiteral("فاصله زمانی بیکاری"),
                      QStringLiteral("[240] مقدار به دقیقه"), QStringLiteral("5~480"), 94, QStringLiteral("0"));
    user_signIns = limit(QStringLiteral("user_signIns"), QStringLiteral("مدت زمان استفاده"),
                         QStringLiteral("[10080] مقدار به دقیقه"), QStringLiteral("2880~86400"), 136, QStringLiteral("0"));

    // Records the starting texts as the fill-time values, so numberBoxes has a value for every box
    // before any reply.
    for (const PolicyPage pg : {PolicyPage::Complex, PolicyPage::BanLimit, PolicyPage::TimeLimit, PolicyPage::UserLimit})
        noteFilled(pg);

    // Black and white lists.
    const auto list = [&](PolicyPage pg, int tag, const QString& suffix, int rows, vsc::ui::StringGrid** grid,
                          vsc::ui::ComboBox** chooser, vsc::ui::AdvEdit** entry) {
        QWidget* pl = page(pg);
        auto* c = new vsc::ui::ComboBox(pl);
        c->setObjectName(QStringLiteral("cmb") + suffix);
        c->addItems(kListTypes);
        c->setGeometry(pw - 90, 10, 80, 34);
        auto* e = new vsc::ui::AdvEdit(pl);
        e->setObjectName(QStringLiteral("edt") + suffix);
        e->setGeometry(50, 10, pw - 150, 34);
        vsc::ui::setLeftToRightEntry(e);
        auto* add = new vsc::ui::GlowButton(pl);
        add->setObjectName(QStringLiteral("btnAdd") + suffix);
        add->setGlyphText(QStringLiteral("+"));
        add->setToolTip(QStringLiteral("افزودن"));
        add->setGeometry(10, 10, 34, 34);
        auto* g = new vsc::ui::StringGrid(pl);
        g->setObjectName(QStringLiteral("Grid") + suffix);
        g->setColumnCount(2);
        g->setRowCount(rows);
        g->setHorizontalHeaderLabels({QStringLiteral("نوع"), QStringLiteral("مقدار")});
        // Column widths follow the chooser and the entry above them, and the last column
        // stretches.
        g->setColumnWidth(0, c->width() + 2);
        g->setColumnWidth(1, e->width() - 36);
        g->horizontalHeader()->setStretchLastSection(true);
        g->verticalHeader()->hide();
        g->setDefaultRowHeight(32);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setLayoutDirection(Qt::RightToLeft);
        g->setGeometry(10, 54, pw - 20, PagerPolicy->height() - 70);
        g->setTabKeyNavigation(false);
        g->installEventFilter(this);
        setPressedByKeys({add});
        connect(add, &QAbstractButton::clicked, this, [this, tag] { ListEntryAdd(tag); });
        connect(e, &QLineEdit::returnPressed, this, [this, tag] { ListEntryAdd(tag); });
        connect(c, &QComboBox::activated, e, [e] { e->setFocus(); });
        *grid = g;
        *chooser = c;
        *entry = e;
    };
    // Starting row counts only; fillListGrid resets a grid to one blank row before adding the
    // server's rows.
    list(PolicyPage::BlackList, 0, QStringLiteral("Bl"), 2, &GridBl, &cmbBl, &edtBl);
    list(PolicyPage::WhiteList, 1, QStringLiteral("Wl"), 1, &GridWl, &cmbWl, &edtWl);

    // Failed logins.
    QWidget* pf = page(PolicyPage::FailedLog);
    GridFailed = new vsc::ui::StringGrid(pf);
    GridFailed->setObjectName(QStringLiteral("GridFailed"));
    GridFailed->setColumnCount(3);
    // Row 0 stays blank. UpdateFailedlist writes from row 1, and BtnUnblockClick maps row r to
    // m_failed[r - 1].
    GridFailed->setRowCount(1);
    GridFailed->setHorizontalHeaderLabels({QString(), QStringLiteral("Data"), QStringLiteral("Value")});
    GridFailed->setColumnWidth(0, 70);
    GridFailed->setColumnWidth(1, 156);
    GridFailed->setColumnWidth(2, 60);
    GridFailed->horizontalHeader()->setFixedHeight(32);
    GridFailed->horizontalHeader()->setStretchLastSection(true);
    GridFailed->verticalHeader()->hide();
    GridFailed->setDefaultRowHeight(32);
    GridFailed->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridFailed->setSelectionMode(QAbstractItemView::SingleSelection);
    GridFailed->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridFailed->setLayoutDirection(Qt::RightToLeft);
    GridFailed->setTabKeyNavigation(false);
    GridFailed->setGeometry(10, 10, pw - 20, PagerPolicy->height() - 26);

    // Names.
    const auto name = [&](PolicyPage pg, const QString& objectName) {
        auto* e = new vsc::ui::AdvEdit(page(pg));
        e->setObjectName(objectName);
        e->setGeometry(10, 20, pw - 80, 36);  // its caption on the right
        e->setLabelCaption(QStringLiteral("عنوان"));
        e->editLabel().setPosition(vsc::ui::AttachedLabel::lpRightCenter);
        e->setLayoutDirection(Qt::RightToLeft);
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, this, [this] { BtnSave->setEnabled(true); });
        return e;
    };
    EditSvName = name(PolicyPage::SvName, QStringLiteral("EditSvName"));
    EditCamName = name(PolicyPage::CmName, QStringLiteral("EditCamName"));

    // Buttons.
    const auto button = [p](const QString& objectName, const QString& glyph, const QString& hint, int left) {
        // All three buttons sit in a row 52 px above the window's bottom: save at the right edge,
        // refresh beside it, unblock at the left.
        return vsc::ui::makeGlyphButton(p, objectName, glyph, hint, QRect(left, kClient.height() - 52, 40, 40));
    };
    BtnSave = button(QStringLiteral("BtnSave"), QStringLiteral("✓"), QStringLiteral("ثبت تغییرات"), w - 50);
    BtnRefresh = button(QStringLiteral("BtnRefresh"), QStringLiteral("↻"), QStringLiteral("بازخوانی"), w - 96);
    BtnUnblock = button(QStringLiteral("BtnUnblock"), QStringLiteral("⊘"), QStringLiteral("رفع مسدودی"), 10);
    // Tab runs from the page's controls on to the buttons (the grids keep the arrows,
    // not Tab), then to the close button; Ctrl+Tab turns the policy pages.
    setPressedByKeys({BtnSave, BtnRefresh, BtnUnblock});
    PagerPolicy->setSwitchedByKeys(true);
    connect(BtnSave, &QAbstractButton::clicked, this, &TForm_Srvp::BtnSaveClick);
    connect(BtnRefresh, &QAbstractButton::clicked, this, &TForm_Srvp::BtnRefreshClick);
    connect(BtnUnblock, &QAbstractButton::clicked, this, &TForm_Srvp::BtnUnblockClick);

    // Registered as the dispatcher's policy window; the destructor unregisters it only if it is
    // still the one registered.
    if (m_oics)
        if (session::ReplyDispatcher* d = session::ReplyDispatcher::of(*m_oics)) d->setPolicyWindow(this);
    connect(PagerPolicy, &vsc::ui::Pager::currentChanged, this, &TForm_Srvp::PagerChange);
    // PagerChange is called directly so the first page is requested even if setting index 0 emits
    // no change.
    PagerPolicy->setActivePageIndex(0);
    PagerChange();
}

TForm_Srvp::~TForm_Srvp() {
    if (m_oics)
        if (session::ReplyDispatcher* d = session::ReplyDispatcher::of(*m_oics); d && d->policyWindow() == this)
            d->setPolicyWindow(nullptr);
    // If done never ran, the destructor still clears the flag.
    if (!m_closed) mainState().PrivacyShow = false;
}

void TForm_Srvp::done(int result) {
    m_closed = true;
    mainState().PrivacyShow = false;
    SecondaryWindow::done(result);
}

// No active page (-1) is read as enum value 0.
PolicyPage TForm_Srvp::activePage() const {
    return static_cast<PolicyPage>(qMax(0, PagerPolicy->activePageIndex()));
}

void TForm_Srvp::setActivePage(PolicyPage pg) { PagerPolicy->setActivePageIndex(static_cast<int>(pg)); }

// The short name is kept for the save command and shown as the tooltip; the box shows the display
// name.
void TForm_Srvp::setCamera(const QString& shortName, const QString& displayName) {
    m_camera = shortName;
    EditCamName->setToolTip(shortName);
    EditCamName->setText(displayName);
}

// In name mode nothing is requested. Otherwise the title becomes "ip : hint", save and the page
// are disabled until the page's reply arrives, and unblock is hidden.
void TForm_Srvp::PagerChange() {
    if (m_nameMode) return;
    const PolicyPage pg = activePage();
    LabelTitle->setText(sIP + QStringLiteral(" : ") + PageInfo(pg).hint);
    BtnSave->setEnabled(false);
    BtnRefresh->setEnabled(true);
    BtnUnblock->hide();
    page(pg)->setEnabled(false);
    BtnRefreshClick();
}

void TForm_Srvp::BtnRefreshClick() {
    const PolicyPage pg = activePage();
    const QString action = PageInfo(pg).fillAction;
    // A page without a fill action, such as the name pages, sends no request.
    if (action.isEmpty()) return;
    // Unblock is shown only for the failed-logins page; the next PagerChange hides it again.
    if (pg == PolicyPage::FailedLog) BtnUnblock->show();
    if (m_oics) m_oics->SendServerInfoMsg(sIP, action);
}

// Records the page's filled number texts, enables the page, and enables save even before any edit.
void TForm_Srvp::pageFilled(PolicyPage pg) {
    noteFilled(pg);
    page(pg)->setEnabled(true);
    BtnSave->setEnabled(true);
}

void TForm_Srvp::UpdateComplexity(const QByteArray& cont) {
    Complexity c;
    // An unreadable reply leaves the page disabled and its controls as they were.
    if (!ReadComplexity(cont, &c)) return;
    cmpx_enabled->setChecked(c.enabled);
    cmpx_useAlphabet->setChecked(c.useAlphabet);
    cmpx_useNumeral->setChecked(c.useNumeral);
    cmpx_useSigns->setChecked(c.useSigns);
    cmpx_checkSuffix->setChecked(c.checkSuffix);
    cmpx_allowNonLatin->setChecked(c.allowNonLatin);
    cmpx_useBothCases->setChecked(c.useBothCases);
    cmpx_minLength->showValue(c.minLength);
    cmpx_pinLength->showValue(c.pinLength);
    cmpx_defaultExpireDays->showValue(c.defaultExpireDays);
    pageFilled(PolicyPage::Complex);
}

void TForm_Srvp::UpdateBanlimit(const QByteArray& cont) {
    FourLimits l;
    if (!ReadFourLimits(cont, &l)) return;
    ban_address->setText(QString::number(l.address));
    ban_hostname->setText(QString::number(l.hostname));
    ban_mac->setText(QString::number(l.mac));
    ban_user->setText(QString::number(l.user));
    pageFilled(PolicyPage::BanLimit);
}

void TForm_Srvp::UpdateTimelimit(const QByteArray& cont) {
    FourLimits l;
    if (!ReadFourLimits(cont, &l)) return;
    time_address->setText(QString::number(l.address));
    time_hostname->setText(QString::number(l.hostname));
    time_mac->setText(QString::number(l.mac));
    time_user->setText(QString::number(l.user));
    pageFilled(PolicyPage::TimeLimit);
}

void TForm_Srvp::UpdateUserlimit(const QByteArray& cont) {
    UserLimits l;
    if (!ReadUserLimits(cont, &l)) return;
    user_cookie->setText(l.cookie);
    user_expire->setText(l.expiration);
    user_idle->setText(l.idleTime);
    user_signIns->setText(l.signIns);
    pageFilled(PolicyPage::UserLimit);
}

// Row 0 stays blank and the server's rows follow it: three rows give a row count of 4.
void TForm_Srvp::fillListGrid(vsc::ui::StringGrid* grid, const QList<ListRow>& rows) {
    grid->clearContents();
    grid->setRowCount(1);
    for (const ListRow& r : rows) {
        const int at = grid->rowCount();
        grid->setRowCount(at + 1);
        setCell(grid, at, 0, r.type);
        setCell(grid, at, 1, r.value);
    }
}

void TForm_Srvp::UpdateBlacklist(const QByteArray& cont, bool bl) {
    QList<ListRow> rows;
    if (!ReadList(cont, &rows)) return;
    // The page is enabled before its grid is filled. A list page has no number boxes, so noting
    // its values records nothing.
    pageFilled(bl ? PolicyPage::BlackList : PolicyPage::WhiteList);
    fillListGrid(bl ? GridBl : GridWl, rows);
}

void TForm_Srvp::UpdateFailedlist(const QByteArray& cont) {
    QList<FailedRow> rows;
    if (!ReadFailedList(cont, &rows)) return;
    // The rows are kept so an unblock can find the selected row's type and name. Row i + 1 of the
    // grid shows m_failed[i].
    m_failed = rows;
    GridFailed->clearContents();
    GridFailed->setRowCount(1 + static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        setCell(GridFailed, i + 1, 0, rows[i].type);
        setCell(GridFailed, i + 1, 1, rows[i].data);
        setCell(GridFailed, i + 1, 2, rows[i].value);
    }
    // This page has nothing to save; it is enabled directly rather than through pageFilled.
    BtnSave->setEnabled(false);
    page(PolicyPage::FailedLog)->setEnabled(true);
}

QList<ListRow> TForm_Srvp::listRows(const vsc::ui::StringGrid* grid) {
    QList<ListRow> rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QString type = cell(grid, r, 0);
        if (kListTypes.contains(type)) rows.append({type, cell(grid, r, 1)});
    }
    return rows;
}

// Each number box of the page with its caption and the text noted at fill time, for
// RefuseNumberBox. List, log and name pages give an empty list.
QList<FilledBox> TForm_Srvp::numberBoxes(PolicyPage pg) const {
    QList<QPair<QString, QWidget*>> boxes;
    switch (pg) {
    case PolicyPage::Complex:
        boxes = {{QStringLiteral("حداقل کاراکتر"), cmpx_minLength},
                 {QStringLiteral("طول پین کد"), cmpx_pinLength},
                 {QStringLiteral("روز انقضا"), cmpx_defaultExpireDays}};
        break;
    case PolicyPage::BanLimit:
        boxes = {{QStringLiteral("تکرار مجاز از یک آدرس"), ban_address},
                 {QStringLiteral("تکرار مجاز از یک رایانه"), ban_hostname},
                 {QStringLiteral("تکرار مجاز از یک آدرس فیزیکی"), ban_mac},
                 {QStringLiteral("تکرار مجاز برای یک کاربر"), ban_user}};
        break;
    case PolicyPage::TimeLimit:
        boxes = {{QStringLiteral("مسدود شده از آدرس"), time_address},
                 {QStringLiteral("مسدود شده از رایانه"), time_hostname},
                 {QStringLiteral("مسدود شده از آدرس فیزیکی"), time_mac},
                 {QStringLiteral("مسدود شدن کاربر"), time_user}};
        break;
    case PolicyPage::UserLimit:
        boxes = {{QStringLiteral("مدت اعتبار کوکی"), user_cookie},
                 {QStringLiteral("مدت انقضای کاربر"), user_expire},
                 {QStringLiteral("فاصله زمانی بیکاری"), user_idle},
                 {QStringLiteral("مدت زمان استفاده"), user_signIns}};
        break;
    default: break;
    }
    QList<FilledBox> out;
    // A box never noted gets an empty fill-time text.
    for (const auto& [caption, box] : boxes) out.append({caption, box, m_filled.value(box)});
    return out;
}

void TForm_Srvp::noteFilled(PolicyPage pg) {
    for (const FilledBox& b : numberBoxes(pg)) m_filled.insert(b.box, NumberBoxText(b.box));
}

// Builds content for the active page only, from the controls as they stand. It returns false for
// the failed-logins page, which has nothing to save.
bool TForm_Srvp::buildContent(QString* text) {
    const PolicyPage pg = activePage();
    // A trimmed text that is not a number converts to 0.
    const auto n = [](const QWidget* box) { return NumberBoxText(box).trimmed().toInt(); };
    switch (pg) {
    case PolicyPage::Complex: {
        Complexity c;
        c.enabled = cmpx_enabled->isChecked();
        c.useAlphabet = cmpx_useAlphabet->isChecked();
        c.useNumeral = cmpx_useNumeral->isChecked();
        c.useSigns = cmpx_useSigns->isChecked();
        c.checkSuffix = cmpx_checkSuffix->isChecked();
        c.allowNonLatin = cmpx_allowNonLatin->isChecked();
        c.useBothCases = cmpx_useBothCases->isChecked();
        c.minLength = n(cmpx_minLength);
        c.pinLength = n(cmpx_pinLength);
        c.defaultExpireDays = n(cmpx_defaultExpireDays);
        *text = ComplexityContentText(c);
        break;
    }
    case PolicyPage::BanLimit:
        *text = BanLimitContentText({n(ban_address), n(ban_hostname), n(ban_mac), n(ban_user)});
        break;
    case PolicyPage::TimeLimit:
        *text = TimeLimitContentText({n(time_address), n(time_hostname), n(time_mac), n(time_user)});
        break;
    case PolicyPage::UserLimit:
        *text = UserLimitContentText({user_cookie->text(), user_expire->text(), user_idle->text(), user_signIns->text()});
        break;
    case PolicyPage::BlackList: *text = ListContentText(listRows(GridBl)); break;
    case PolicyPage::WhiteList: *text = ListContentText(listRows(GridWl)); break;
    case PolicyPage::SvName: {
        // The new name goes into the server's row first; the content is built from it.
        ClientDataSet& servers = dmvsc().CDSServerInfo;
        if (servers.findKey({sIP})) {
            servers.edit();
            servers.fieldByName(QStringLiteral("srvr_name")).setValue(EditSvName->text());
            servers.post();
            *text = ServerNameContentText(sIP, servers.fieldByName(QStringLiteral("srvr_name")).asString());
        } else {
            *text = ServerNameContentText(sIP, EditSvName->text());
        }
        break;
    }
    case PolicyPage::CmName: *text = CameraNameContentText(m_camera, EditCamName->text()); break;
    case PolicyPage::FailedLog: return false;
    }
    return true;
}

void TForm_Srvp::BtnSaveClick() {
    // A call while the button is disabled does nothing.
    if (!BtnSave->isEnabled()) return;
    const PolicyPage pg = activePage();
    if (pg == PolicyPage::FailedLog) return;
    // A number the operator typed that is not a whole number without a sign, or lies
    // outside its box's range, stops the save before the question.
    if (QWidget* refused = RefuseNumberBox(numberBoxes(pg))) {
        refused->setFocus();
        return;
    }
    if (messages().dbPrsDlg(kAskSave) != kAnswerYes) return;
    QString text;
    if (!buildContent(&text)) return;
    const QByteArray content = PackContent(text);
    bool sent = false;
    if (m_oics) {
        // The camera page sends an "update" camera command for the kept short name. Every other
        // page sends its PageInfo saveAction as a privacy command.
        if (pg == PolicyPage::CmName) sent = m_oics->SendCameraSetCommand(sIP, QStringLiteral("update"), m_camera, content);
        else sent = m_oics->SendPrivacySetCommand(sIP, PageInfo(pg).saveAction, content);
    }
    // If nothing was sent, the window stays open and no callback runs.
    if (!sent) return;
    if (pg == PolicyPage::SvName && onServerNamed) onServerNamed(sIP, EditSvName->text());
    if (pg == PolicyPage::CmName) {
        ClientDataSet& c = dmvsc().CDSCamsInfo;
        // The camera's displayName is stored only after a successful send, unlike the server name,
        // which buildContent stores before sending.
        if (c.findKey({sIP, m_camera})) {
            c.edit();
            c.fieldByName(QStringLiteral("displayName")).setValue(EditCamName->text());
            c.post();
        }
        if (onCameraNamed) onCameraNamed(sIP, m_camera);
    }
    // Every save that gets this far closes the window.
    close();
}

void TForm_Srvp::BtnUnblockClick() {
    // The question is asked before the row is checked. Row 0 (the blank row) or no current row
    // (-1) then sends nothing: row 3 means m_failed[2].
    if (messages().dbPrsDlg(kAskUnblock) != kAnswerYes) return;
    const int row = GridFailed->currentRow();
    if (row < 1 || row > m_failed.size()) return;  // the blank row, or none
    const FailedRow& r = m_failed[row - 1];
    const QString text = UnblockContentText(r.type, r.name);
    if (text.isEmpty() || !m_oics) return;
    // The window stays open and the failed list is not re-requested here.
    m_oics->SendPrivacySetCommand(sIP, QStringLiteral("unblockList"), PackContent(text));
}

void TForm_Srvp::ListEntryAdd(int tag) {
    vsc::ui::ComboBox* chooser = tag == 0 ? cmbBl : cmbWl;
    vsc::ui::AdvEdit* entry = tag == 0 ? edtBl : edtWl;
    vsc::ui::StringGrid* grid = tag == 0 ? GridBl : GridWl;
    const QString text = entry->text();
    // An empty entry is ignored. A non-zero CheckListEntry code is shown as a message and the
    // entry keeps its text.
    if (text.isEmpty()) return;
    const int code = CheckListEntry(chooser->currentText(), text);
    if (code != 0) {
        messages().dbPrsDlg(code);
        return;
    }
    // The new row goes at the end; the entry is cleared and save enabled.
    const int at = grid->rowCount();
    grid->setRowCount(at + 1);
    setCell(grid, at, 0, chooser->currentText());
    setCell(grid, at, 1, text);
    entry->clear();
    BtnSave->setEnabled(true);
}

// Takes the selected rows, or else the current row. Sorting them in descending order keeps earlier
// removals from shifting later indices: rows 1 and 3 are removed as 3, then 1.
void TForm_Srvp::ListGridDelete(vsc::ui::StringGrid* grid) {
    if (grid->rowCount() >= 2) {
        QList<int> rows;
        for (const QModelIndex& i : grid->selectionModel()->selectedRows()) rows.append(i.row());
        if (rows.isEmpty() && grid->currentRow() >= 0) rows.append(grid->currentRow());
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        for (int r : rows) grid->removeRow(r);
    } else if (grid->rowCount() == 1) {
        grid->setItem(0, 0, nullptr);
        grid->setItem(0, 1, nullptr);
    }
    BtnSave->setEnabled(true);
}

// Shrinks the window to the server-name page: height 136 scaled to the screen, a pager 80 px high,
// and save moved near the new bottom. The box gets the stored name, or empty without a row, and
// save waits for typing.
void TForm_Srvp::GoEditNameMode() {
    m_nameMode = true;
    LabelTitle->hide();
    BtnRefresh->hide();
    BtnUnblock->hide();
    setActivePage(PolicyPage::SvName);
    resize(width(), qRound(136 * screenScale()));
    // Every tab is hidden first, then only the name page's tab is shown.
    for (int i = 0; i < kPolicyPageCount; ++i) m_pages[i]->setTabVisible(false);
    vsc::ui::PagerPage* pg = page(PolicyPage::SvName);
    pg->setTabVisible(true);
    pg->setTabEnabled(false);  // shown, but as a disabled tab; the page itself works
    pg->setEnabled(true);
    PagerPolicy->setGeometry(PagerPolicy->x(), PagerPolicy->y(), PagerPolicy->width(), 80);
    BtnSave->move(BtnSave->x(), height() - 48);
    ClientDataSet& servers = dmvsc().CDSServerInfo;
    EditSvName->setText(servers.findKey({sIP}) ? servers.fieldByName(QStringLiteral("srvr_name")).asString() : QString());
    BtnSave->setEnabled(false);
    EditSvName->setFocus();
}

// Same shrinking for the camera-name page. Save is enabled at once, and the box keeps what
// setCamera put in it.
void TForm_Srvp::GoEditCamnMode() {
    m_nameMode = true;
    LabelTitle->hide();
    BtnRefresh->hide();
    BtnUnblock->hide();
    setActivePage(PolicyPage::CmName);
    resize(width(), qRound(136 * screenScale()));
    for (int i = 0; i < kPolicyPageCount; ++i) m_pages[i]->setTabVisible(false);
    vsc::ui::PagerPage* pg = page(PolicyPage::CmName);
    pg->setTabVisible(true);
    pg->setTabEnabled(false);  // shown, but as a disabled tab; the page itself works
    pg->setEnabled(true);
    PagerPolicy->setGeometry(PagerPolicy->x(), PagerPolicy->y(), PagerPolicy->width(), 80);
    BtnSave->move(BtnSave->x(), height() - 48);
    BtnSave->setEnabled(true);
    EditCamName->setFocus();
}

void TForm_Srvp::skin() {
    SecondaryWindow::skin();
    // Number columns are refitted after the base skin, since its font can widen the captions.
    fitNumberColumns();
}

// First pass: for each page, how far the furthest box-plus-caption reaches past the page width
// with 8 px spare. Second pass: every box of that page moves left by that excess from its designed
// left, never past x = 10. Example: left 290, box 90, margin 4, caption 200 give 584 + 8 - 540 =
// 52, so all boxes go to 238 and the column stays aligned.
void TForm_Srvp::fitNumberColumns() {
    QHash<QWidget*, int> excess;  // per page: how far the widest caption reaches past it
    for (auto it = m_numberColumn.cbegin(); it != m_numberColumn.cend(); ++it) {
        QWidget* box = it.key();
        QWidget* pg = box->parentWidget();
        const vsc::ui::AttachedLabel* label = nullptr;
        if (auto* e = qobject_cast<vsc::ui::AdvEdit*>(box)) label = &e->editLabel();
        else if (auto* s = qobject_cast<vsc::ui::AdvSpinEdit*>(box)) label = &s->editLabel();
        if (!label || !label->label()) continue;
        // A page not shown yet has not been given its size: the pager's beside the tabs.
        int pageWidth = pg->width();
        // For a pager page the width comes from the pager less its tab width, which holds even
        // before the page is shown.
        if (auto* p = qobject_cast<vsc::ui::PagerPage*>(pg); p && p->pager())
            pageWidth = p->pager()->width() - p->pager()->shownTabSize().width();
        const int right = it.value() + box->width() + label->margin() + label->label()->width();
        excess[pg] = qMax(excess.value(pg), right + 8 - pageWidth);
    }
    for (auto it = m_numberColumn.cbegin(); it != m_numberColumn.cend(); ++it) {
        QWidget* box = it.key();
        const int left = qMax(10, it.value() - qMax(0, excess.value(box->parentWidget())));
        box->move(left, box->y());
    }
}

bool TForm_Srvp::eventFilter(QObject* watched, QEvent* event) {
    // Gaining focus in either name box switches the keyboard layout.
    if (event->type() == QEvent::FocusIn && (watched == EditSvName || watched == EditCamName))
        platform().switchKeyboardLayout(kFaLayout);
    // Delete in a list grid removes rows and is consumed; all other events go on to the base
    // filter.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (watched == GridBl || watched == GridWl) {
            ListGridDelete(static_cast<vsc::ui::StringGrid*>(watched));
            return true;
        }
    }
    return SecondaryWindow::eventFilter(watched, event);
}

}  // namespace vsc::admin::ui
