/*
 * A modal editor for one user account of the server at sIP, on three pages: the user, their
 * settings, and their camera rights. The UserEditor m_editor holds the record, and the window only
 * mirrors it: loadRow copies the editor's values into the controls, and user edits go back through
 * write(). Save checks the display name, the new user name and the number boxes before m_editor
 * sends through the main window m_oics. The camera page works on the shared camera data set, which
 * is filtered to this server, and closeEditor clears that filter once when the window is closed or
 * destroyed. The window edits an existing user unless GoInsertMode was called, which marks BtnSave
 * with tag 10.
 */
#include "admin/ui/tform_uedt.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>

#include "admin/ui/modalrun.h"
#include "admin/ui/numberedits.h"
#include "admin/users/userslogic.h"
#include "console/ui/tform_pass.h"
#include "foundation/calendar/datetexts.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/clientdataset.h"
#include "foundation/data/datasetmodel.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/platform/platform.h"
#include "foundation/report/listreport.h"
#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/component.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/listprint.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/panels.h"
#include "session/transport/tform_oics.h"

namespace vsc::admin::ui {

namespace {

// The data module's shared data sets. The window reads, filters and edits them in place, so the
// server filter set on cams() stays until closeEditor clears it.
ClientDataSet& users() { return dmvsc().CDSUsersInfo; }
ClientDataSet& cams() { return dmvsc().CDSCamsInfo; }

// eventFilter switches to kUsLayout when the user-name box gets the focus, and to kFaLayout when
// the display-name box does.
const QString kUsLayout = QStringLiteral("00000409");
const QString kFaLayout = QStringLiteral("00000429");
// In the same order as the GroupStatus items: a radio index picks the status text written, and
// loadRow maps the text back with indexOf. An unknown status gives -1.
const QStringList kStatuses = {QStringLiteral("active"), QStringLiteral("suspended"), QStringLiteral("blocked"),
                               QStringLiteral("deleted")};
// In the same order as each settings combo's items. loadRow shows index 2 for a text that is not
// in this list.
const QStringList kSecurity = {QStringLiteral("enabled"), QStringLiteral("disabled"), QStringLiteral("default")};

// The message number passed to dbPrsDlg when Save finds the display name empty.
constexpr int kNoDisplayName = 12177;

}  // namespace

// m_editor is built over the shared users data set, and sIP is given to it before any Load.
TForm_Uedt::TForm_Uedt(session::TForm_Oics* oics, const QString& ip, QWidget* parent)
    : SecondaryWindow(kClient, parent), sIP(ip), m_oics(oics), m_editor(users()) {
    setObjectName(QStringLiteral("Form_Uedt"));
    setModal(true);
    // Esc does not close this window; only the close button and the actions that call done() do.
    setClosesOnEsc(false);
    setPlacement(Placement::ScreenCentre);
    vsc::ui::ToolPanel* p = panel();
    const int w = kClient.width();

    LabelTitle = new vsc::ui::Label(QStringLiteral("ویرایش مشخصات کاربر"), p);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setGeometry(40, 6, w - 80, 24);
    LabelTitle->setAlignment(Qt::AlignCenter);
    setTitleLabel(LabelTitle);

    PagerUser = new vsc::ui::Pager(p);
    PagerUser->setObjectName(QStringLiteral("PagerUser"));
    PagerUser->setGeometry(10, 36, w - 20, 476);
    PagerUser->setTabPosition(vsc::ui::Pager::tpTop);
    PagerUser->setLayoutDirection(Qt::RightToLeft);  // the first page's tab on the right
    PageUser = new vsc::ui::PagerPage(QStringLiteral("مشخصات کاربر"));
    PageUser->setObjectName(QStringLiteral("PageUser"));
    PageSettings = new vsc::ui::PagerPage(QStringLiteral("تنظیمات"));
    PageSettings->setObjectName(QStringLiteral("PageSettings"));
    PageCams = new vsc::ui::PagerPage(QStringLiteral("دسترسی دوربینها"));
    PageCams->setObjectName(QStringLiteral("PageCams"));
    PagerUser->addPage(PageUser);
    PagerUser->addPage(PageSettings);
    PagerUser->addPage(PageCams);

    // Places each box by its right edge (right - width) with its caption on the right. It installs
    // this window as the event filter of every box it makes, so eventFilter sees their focus
    // changes.
    const auto edit = [this](QWidget* host, const QString& name, const QString& caption, int right, int top,
                             int width) {
        auto* e = new vsc::ui::AdvEdit(host);
        e->setObjectName(name);
        e->setGeometry(right - width, top, width, 36);
        e->setLabelCaption(caption);
        e->editLabel().setPosition(vsc::ui::AttachedLabel::lpRightCenter);
        e->installEventFilter(this);
        return e;
    };
    // Places a right-to-left check box by its right edge, 28 pixels high.
    const auto check = [](QWidget* host, const QString& name, const QString& caption, int right, int top,
                          int width) {
        auto* c = new vsc::ui::CheckBox(caption, host);
        c->setObjectName(name);
        c->setLayoutDirection(Qt::RightToLeft);
        c->setGeometry(right - width, top, width, 28);
        return c;
    };

    // ---- Page 1 -------------------------------------------------------------------------------
    QWidget* p1 = PageUser;
    EditUser = edit(p1, QStringLiteral("EditUser"), QStringLiteral("نام کاربری"), 400, 14, 230);
    vsc::ui::setLeftToRightEntry(EditUser);
    // Only GoInsertMode makes the user name editable again.
    EditUser->setReadOnly(true);
    EditDisplay = edit(p1, QStringLiteral("EditDisplay"), QStringLiteral("عنوان کاربر"), 400, 58, 230);
    EditDisplay->setLayoutDirection(Qt::RightToLeft);
    GroupStatus = new vsc::ui::RadioGroup(p1);
    GroupStatus->setObjectName(QStringLiteral("GroupStatus"));
    GroupStatus->setTitle(QStringLiteral("وضعیت"));
    GroupStatus->setLayoutDirection(Qt::RightToLeft);
    GroupStatus->setColumns(2);
    GroupStatus->setItems({QStringLiteral("فعال"), QStringLiteral("معلق"), QStringLiteral("مسدود"),
                           QStringLiteral("حذف شده")});
    GroupStatus->setGeometry(170, 102, 320, 84);
    ChkAdmin = check(p1, QStringLiteral("ChkAdmin"), QStringLiteral("دسترسی ارشد داشته باشد"), 490, 196, 320);
    ChkLano = check(p1, QStringLiteral("ChkLano"), QStringLiteral("فقط شبکه محلی"), 490, 226, 150);
    ChkAudo = check(p1, QStringLiteral("ChkAudo"), QStringLiteral("صدا"), 330, 226, 80);
    ChkPush = check(p1, QStringLiteral("ChkPush"), QStringLiteral("ارسال"), 240, 226, 80);
    // These three stay hidden, but loadRow still fills them and box() still writes their fields.
    for (QWidget* hidden : {static_cast<QWidget*>(ChkLano), static_cast<QWidget*>(ChkAudo),
                            static_cast<QWidget*>(ChkPush)})
        hidden->hide();
    // Read-only details of the user's connection. applyRules shows the group only when an address
    // is present, and GoInsertMode hides it.
    GroupConn = new vsc::ui::Panel(p1);
    GroupConn->setObjectName(QStringLiteral("GroupConn"));
    GroupConn->setCaption(QStringLiteral("اتصال"));
    GroupConn->setGeometry(10, 232, 480, 196);
    EditConnFrom = edit(GroupConn, QStringLiteral("EditConnFrom"), QStringLiteral("آدرس"), 380, 8, 220);
    EditConnHost = edit(GroupConn, QStringLiteral("EditConnHost"), QStringLiteral("رایانه"), 380, 46, 220);
    EditConnMac = edit(GroupConn, QStringLiteral("EditConnMac"), QStringLiteral("آدرس فیزیکی"), 380, 84, 220);
    EditConnTime = edit(GroupConn, QStringLiteral("EditConnTime"), QStringLiteral("زمان"), 380, 122, 220);
    EditConnVers = edit(GroupConn, QStringLiteral("EditConnVers"), QStringLiteral("نسخه"), 380, 160, 220);
    for (vsc::ui::AdvEdit* e : {EditConnFrom, EditConnHost, EditConnMac, EditConnTime, EditConnVers}) {
        e->setReadOnly(true);
        vsc::ui::setLeftToRightEntry(e);
    }

    // ---- Page 2 -------------------------------------------------------------------------------
    QWidget* p2 = PageSettings;
    // Each combo's item order must match kSecurity, because its index is written as
    // kSecurity[index].
    const auto combo = [p2](const QString& name, const QString& caption, int top) {
        auto* l = new vsc::ui::Label(caption, p2);
        l->setGeometry(300, top, 190, 30);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* c = new vsc::ui::ComboBox(p2);
        c->setObjectName(name);
        c->addItems({QStringLiteral("فعال"), QStringLiteral("غیرفعال"), QStringLiteral("پیش فرض")});
        c->setGeometry(170, top, 120, 30);
        return c;
    };
    CmbExpi = combo(QStringLiteral("CmbExpi"), QStringLiteral("انقضای کاربر"), 10);
    CmbCoki = combo(QStringLiteral("CmbCoki"), QStringLiteral("اعتبار کوکی"), 44);
    CmbIdle = combo(QStringLiteral("CmbIdle"), QStringLiteral("زمان بیکاری"), 78);
    CmbSign = combo(QStringLiteral("CmbSign"), QStringLiteral("مدت استفاده"), 112);
    ChkGroups = check(p2, QStringLiteral("ChkGroups"), QStringLiteral("گروهها"), 490, 154, 110);
    // Captionless boxes beside their check boxes; the check box's caption labels the row.
    EditGroups = edit(p2, QStringLiteral("EditGroups"), QString(), 370, 150, 250);
    ChkSchedule = check(p2, QStringLiteral("ChkSchedule"), QStringLiteral("زمانبندی"), 490, 196, 110);
    EditSchedule = edit(p2, QStringLiteral("EditSchedule"), QString(), 370, 192, 250);
    ChkSound = check(p2, QStringLiteral("ChkSound"), QStringLiteral("صدا"), 490, 238, 110);
    EditSound = edit(p2, QStringLiteral("EditSound"), QString(), 370, 234, 250);
    ChkTime = check(p2, QStringLiteral("ChkTime"), QStringLiteral("مدت اتصال"), 490, 280, 110);
    // EditConn, EditTotal, EditQual and EditStream are the whole-number boxes listed by
    // numberFields.
    EditConn = edit(p2, QStringLiteral("EditConn"), QStringLiteral("هر اتصال"), 300, 276, 80);
    EditTotal = edit(p2, QStringLiteral("EditTotal"), QStringLiteral("کل"), 120, 276, 80);
    ChkBand = check(p2, QStringLiteral("ChkBand"), QStringLiteral("پهنای باند"), 490, 322, 110);
    EditQual = edit(p2, QStringLiteral("EditQual"), QStringLiteral("کیفیت"), 300, 318, 80);
    EditStream = edit(p2, QStringLiteral("EditStream"), QStringLiteral("جریان"), 120, 318, 80);
    for (vsc::ui::AdvEdit* e : {EditGroups, EditSchedule, EditSound, EditConn, EditTotal, EditQual, EditStream})
        vsc::ui::setLeftToRightEntry(e);

    // ---- Page 3 -------------------------------------------------------------------------------
    GridCams = new vsc::ui::DBAdvGrid(PageCams);
    GridCams->setObjectName(QStringLiteral("GridCams"));
    GridCams->setGeometry(6, 6, w - 34, 420);
    GridCams->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridCams->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridCams->setLayoutDirection(Qt::RightToLeft);
    GridCams->setDefaultRowHeight(30);
    GridCams->verticalHeader()->hide();
    GridCams->setTabKeyNavigation(false);  // Tab goes on to the buttons, the arrows walk the grid
    GridCams->addColumn(QStringLiteral("shortName"), QStringLiteral("نام دوربین"), 100);
    GridCams->addColumn(QStringLiteral("displayName"), QStringLiteral("شرح"), 170);
    GridCams->addColumn(QStringLiteral("u_view"), QStringLiteral("تصویر"), 55)->setAlignment(Qt::AlignCenter);
    GridCams->addColumn(QStringLiteral("u_clip"), QStringLiteral("کلیپ"), 55)->setAlignment(Qt::AlignCenter);
    GridCams->addColumn(QStringLiteral("u_move"), QStringLiteral("حرکت"), 50)->setAlignment(Qt::AlignCenter);
    GridCams->horizontalHeader()->setStretchLastSection(true);
    // The grid shows the shared camera set, which PagerChange filters to this server.
    m_camsModel = new DataSetModel(&cams(), {}, this);
    GridCams->setSourceModel(m_camsModel);
    // Only the rights columns (fields starting with "u_") react. For example, a click in the
    // u_clip cell of row 3 flips that camera's clip right, while a click on the name column does
    // nothing.
    connect(GridCams, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (!index.isValid()) return;
        const QString field = GridCams->column(index.column())->fieldName();
        if (field.startsWith(QLatin1String("u_"))) ToggleRight(index.row(), field);
    });

    // ---- Buttons --------------------------------------------------------------------------------
    PanelButtons = new vsc::ui::Panel(p);
    PanelButtons->setObjectName(QStringLiteral("PanelButtons"));
    PanelButtons->setGeometry(10, kClient.height() - 60, w - 20, 52);
    // Places a 40 by 40 glyph button on the strip by its right edge.
    const auto button = [this](const QString& name, const QString& glyph, const QString& hint, int right) {
        return vsc::ui::makeGlyphButton(PanelButtons, name, glyph, hint, QRect(right - 40, 6, 40, 40));
    };
    // The buttons step 46 pixels leftwards from the strip's right edge, after a wider gap between
    // Save and Pin. Delete and PrintAccess share one place, and GoCameraMode shows one or the
    // other.
    const int r = PanelButtons->width() - 6;
    BtnSave = button(QStringLiteral("BtnSave"), QStringLiteral("✓"), QStringLiteral("ثبت تغییرات"), r);
    BtnPin = button(QStringLiteral("BtnPin"), QStringLiteral("#"), QStringLiteral("درخواست پین"), r - 60);
    BtnPass = button(QStringLiteral("BtnPass"), QStringLiteral("⚿"), QStringLiteral("بازسازی رمز"), r - 106);
    BtnActivate = button(QStringLiteral("BtnActivate"), QStringLiteral("▶"), QStringLiteral("فعال سازی کاربر"), r - 152);
    BtnSuspend = button(QStringLiteral("BtnSuspend"), QStringLiteral("❚❚"), QStringLiteral("تعلیق کاربر"), r - 198);
    BtnDisconnect = button(QStringLiteral("BtnDisconnect"), QStringLiteral("⏏"), QStringLiteral("قطع دسترسی کاربر"),
                           r - 244);
    BtnDelete = button(QStringLiteral("BtnDelete"), QStringLiteral("✕"), QStringLiteral("حذف کاربر"), 46);
    BtnPrintAccess = button(QStringLiteral("BtnPrintAccess"), QStringLiteral("⎙"),
                            QStringLiteral("چاپ فهرست دسترسی"), 46);
    BtnPrintAccess->hide();
    vsc::ui::OpenTemplateOnRightPress(BtnPrintAccess, QStringLiteral("r_ucam.xls"));
    // Tab runs from the pages' controls on to the buttons, right to left, then to the
    // close button; Ctrl+Tab turns the pages.
    setPressedByKeys({BtnSave, BtnPin, BtnPass, BtnActivate, BtnSuspend, BtnDisconnect, BtnDelete, BtnPrintAccess});
    PagerUser->setSwitchedByKeys(true);
    connect(BtnSave, &QAbstractButton::clicked, this, &TForm_Uedt::BtnSaveClick);
    connect(BtnPin, &QAbstractButton::clicked, this, &TForm_Uedt::BtnPinClick);
    connect(BtnPass, &QAbstractButton::clicked, this, &TForm_Uedt::BtnPassClick);
    connect(BtnActivate, &QAbstractButton::clicked, this, &TForm_Uedt::BtnActivateClick);
    connect(BtnSuspend, &QAbstractButton::clicked, this, &TForm_Uedt::BtnSuspendClick);
    connect(BtnDisconnect, &QAbstractButton::clicked, this, &TForm_Uedt::BtnDisconnectClick);
    connect(BtnDelete, &QAbstractButton::clicked, this, &TForm_Uedt::BtnDeleteClick);
    connect(BtnPrintAccess, &QAbstractButton::clicked, this, &TForm_Uedt::BtnPrintAccessClick);

    // The user of the current row, when it is one of this server's.
    m_editor.sIP = sIP;
    // The current users row is loaded only when its srvr_ip matches this server, compared in
    // narrow text. Otherwise the editor is left as constructed.
    if (!users().isEmpty() && users().fieldByName(QStringLiteral("srvr_ip")).asString() == codepage::narrow(sIP))
        m_editor.Load(users().fieldByName(QStringLiteral("username")).asString());
    // The number boxes are made numeric before loadRow fills them.
    for (const NumberField& n : numberFields()) MakeNumericEdit(n.box);
    // loadRow runs before any of the connections below, so this first fill writes nothing back and
    // does not enable Save.
    loadRow();

    // Changes are kept by the editor and enable Save; the user name, the status and
    // the security choices do not enable Save.
    const auto text = [this](vsc::ui::AdvEdit* e, const char* field) {
        connect(e, &QLineEdit::textEdited, this, [this, field](const QString& t) {
            write(QString::fromLatin1(field), t);
            BtnSave->setEnabled(true);
        });
    };
    // toggled also fires on setChecked, so this needs the m_loading check that the text handlers
    // don't.
    const auto box = [this](vsc::ui::CheckBox* c, const char* field) {
        connect(c, &QAbstractButton::toggled, this, [this, field](bool on) {
            if (m_loading) return;
            write(QString::fromLatin1(field), on);
            BtnSave->setEnabled(true);
        });
    };
    // The user name is lowercased as it is typed (typing "Ali" leaves "ali"). It is not written
    // here; Save reads it from the box.
    connect(EditUser, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString lower = t.toLower();
        if (lower != t) EditUser->setText(lower);
    });
    text(EditDisplay, "displayName");
    text(EditGroups, "g_list");
    text(EditSchedule, "d_conf");
    text(EditSound, "n_path");
    box(ChkAdmin, "p_admn");
    box(ChkLano, "p_lano");
    box(ChkAudo, "p_audo");
    box(ChkPush, "p_push");
    box(ChkGroups, "g_enbl");
    box(ChkSchedule, "d_enbl");
    box(ChkSound, "n_enbl");
    box(ChkTime, "l_enbl");
    box(ChkBand, "b_limt");
    // Whole numbers are checked and written at Save.
    for (const NumberField& n : numberFields())
        connect(n.box, &QLineEdit::textEdited, this, [this] { BtnSave->setEnabled(true); });
    // A click writes the chosen status, e.g. index 2 writes "blocked". Indexes outside kStatuses
    // are ignored.
    connect(GroupStatus, &vsc::ui::ButtonGroupBox::itemClicked, this, [this](int index) {
        if (index >= 0 && index < kStatuses.size()) write(QStringLiteral("status"), kStatuses[index]);
    });
    const QList<QPair<vsc::ui::ComboBox*, const char*>> choices = {
        {CmbExpi, "s_expi"}, {CmbCoki, "s_coki"}, {CmbIdle, "s_idle"}, {CmbSign, "s_sign"}};
    // activated fires only on the user's choice, e.g. index 1 writes "disabled"; loadRow's
    // setCurrentIndex writes nothing.
    for (const auto& [c, field] : choices)
        connect(c, &QComboBox::activated, this, [this, f = field](int index) {
            if (index >= 0 && index < kSecurity.size()) write(QString::fromLatin1(f), kSecurity[index]);
        });
    connect(PagerUser, &vsc::ui::Pager::currentChanged, this, &TForm_Uedt::PagerChange);
    PagerUser->setActivePageIndex(0);
}

// Clears the camera filter even when the window is destroyed without going through done().
TForm_Uedt::~TForm_Uedt() { closeEditor(); }

void TForm_Uedt::closeEditor() {
    // m_closed makes the clean-up run once, whether it is reached from done() or the destructor.
    if (m_closed) return;
    m_closed = true;
    cams().clearFilter();
}

// The tag is set only by GoInsertMode and nothing resets it, so a window in insert mode stays so.
bool TForm_Uedt::insertMode() const { return vsc::ui::tagOf(BtnSave) == 10; }

// Copies the editor's current values into every control under m_loading, and records the text each
// number box was filled with.
void TForm_Uedt::loadRow() {
    m_loading = true;
    const auto s = [&](const char* f) { return m_editor.value(QString::fromLatin1(f)).toString(); };
    const auto b = [&](const char* f) { return m_editor.value(QString::fromLatin1(f)).toBool(); };
    EditUser->setText(s("username"));
    EditDisplay->setText(s("displayName"));
    // An unknown status passes -1 to the radio group.
    GroupStatus->setItemIndex(static_cast<int>(kStatuses.indexOf(s("status"))));
    ChkAdmin->setChecked(b("p_admn"));
    ChkLano->setChecked(b("p_lano"));
    ChkAudo->setChecked(b("p_audo"));
    ChkPush->setChecked(b("p_push"));
    EditConnFrom->setText(s("c_from"));
    EditConnHost->setText(s("c_host"));
    EditConnMac->setText(s("c_maca"));
    // The connection time in the Persian calendar, as every other date; a text that
    // does not convert shows as it came.
    EditConnTime->setText(PersianDateCell(s("c_time"), mainState().clzone));
    EditConnVers->setText(s("c_vers"));
    const auto choice = [&](vsc::ui::ComboBox* c, const char* f) {
        const qsizetype i = kSecurity.indexOf(s(f));
        // An empty or unknown value selects index 2, "default".
        c->setCurrentIndex(i < 0 ? 2 : static_cast<int>(i));
    };
    choice(CmbExpi, "s_expi");
    choice(CmbCoki, "s_coki");
    choice(CmbIdle, "s_idle");
    choice(CmbSign, "s_sign");
    ChkGroups->setChecked(b("g_enbl"));
    EditGroups->setText(s("g_list"));
    ChkSchedule->setChecked(b("d_enbl"));
    EditSchedule->setText(s("d_conf"));
    ChkSound->setChecked(b("n_enbl"));
    EditSound->setText(s("n_path"));
    ChkTime->setChecked(b("l_enbl"));
    ChkBand->setChecked(b("b_limt"));
    // writeNumbers compares each box against these texts, so they must be rebuilt on every fill.
    m_filled.clear();
    for (const NumberField& n : numberFields()) {
        const QVariant v = m_editor.value(QString::fromLatin1(n.field));
        // A field with no value shows "0", and "0" is noted as its fill, so a box left at "0" is
        // not written.
        n.box->setText(v.isValid() ? v.toString() : QStringLiteral("0"));
        m_filled.insert(n.box, n.box->text());
    }
    m_loading = false;
}

// Drops every write made while loadRow is filling the controls.
void TForm_Uedt::write(const QString& field, const QVariant& value) {
    if (m_loading) return;
    m_editor.set(field, value);
}

// Each entry gives the caption named when a box is refused, the box, and the editor field it is
// written to. The list is rebuilt on every call, always in the same order.
QList<TForm_Uedt::NumberField> TForm_Uedt::numberFields() const {
    return {{QStringLiteral("مدت اتصال: هر اتصال"), EditConn, "l_conn"},
            {QStringLiteral("مدت اتصال: کل"), EditTotal, "l_totl"},
            {QStringLiteral("پهنای باند: کیفیت"), EditQual, "b_qual"},
            {QStringLiteral("پهنای باند: جریان"), EditStream, "b_strm"}};
}

// RefuseNumberBox judges the boxes with their captions and fill texts. On a refusal Save stops,
// and the settings page opens with the refused box focused.
bool TForm_Uedt::writeNumbers() {
    QList<FilledBox> boxes;
    for (const NumberField& n : numberFields()) boxes.append({n.caption, n.box, m_filled.value(n.box)});
    if (QWidget* refused = RefuseNumberBox(boxes)) {
        PagerUser->setActivePage(PageSettings);
        refused->setFocus();
        return false;
    }
    // A box left as it was loaded sends the row's value as it came.
    for (const NumberField& n : numberFields())
        if (n.box->text() != m_filled.value(n.box)) write(QString::fromLatin1(n.field), n.box->text().trimmed().toInt());
    return true;
}

// Switches the window to creating a user. The tag is set before loadRow, and the editor enters
// insert mode before loadRow, so the controls show the new record.
void TForm_Uedt::GoInsertMode() {
    for (QWidget* hidden : {static_cast<QWidget*>(BtnPin), static_cast<QWidget*>(BtnSuspend),
                            static_cast<QWidget*>(BtnActivate), static_cast<QWidget*>(BtnPass),
                            static_cast<QWidget*>(BtnDisconnect), static_cast<QWidget*>(BtnDelete),
                            static_cast<QWidget*>(GroupConn), static_cast<QWidget*>(GroupStatus)})
        hidden->hide();
    vsc::ui::setTag(BtnSave, 10);
    BtnSave->setEnabled(true);
    EditUser->setReadOnly(false);
    m_editor.GoInsertMode();
    loadRow();
    // The first status item is selected after the fill, since loadRow may have cleared the radio
    // for the new record.
    GroupStatus->setItemIndex(0);
    // With the camera tab hidden, PagerChange and GoCameraMode do nothing.
    PageSettings->setTabVisible(false);
    PageCams->setTabVisible(false);
    EditUser->setFocus();
    LabelTitle->setText(QStringLiteral("ایجاد کاربر جدید"));
}

// Runs on every show. In insert mode only Save is enabled. Otherwise Save waits for an edit, and
// EditorState decides, from isRoot, the admin flag, the status and c_runs, which pages and actions
// are open.
void TForm_Uedt::applyRules() {
    BtnSave->setEnabled(insertMode());
    if (!insertMode()) {
        const UserEditorState s = EditorState(isRoot, m_editor.value(QStringLiteral("p_admn")).toBool(),
                                              m_editor.value(QStringLiteral("status")).toString(),
                                              m_editor.value(QStringLiteral("c_runs")).toBool());
        for (vsc::ui::PagerPage* page : {PageUser, PageSettings, PageCams}) page->setEnabled(s.pagesEnabled);
        PanelButtons->setVisible(s.buttonStripVisible);
        BtnSuspend->setEnabled(s.suspendEnabled);
        BtnActivate->setEnabled(s.activateEnabled);
        BtnDisconnect->setEnabled(s.disconnectEnabled);
        // The connection group appears only when the row has a connection address.
        GroupConn->setVisible(!EditConnFrom->text().isEmpty());
    }
}

void TForm_Uedt::showEvent(QShowEvent* event) {
    SecondaryWindow::showEvent(event);
    applyRules();
}

void TForm_Uedt::skin() {
    SecondaryWindow::skin();
    // The captions' widths depend on the skin's font, so the boxes are refitted after each skin.
    fitConnectionBoxes();
}

// The first call keeps the boxes' designed left edge. Every box then moves left by the widest
// caption's overshoot, but never past the group's inside plus 8, and never to the right of the
// design. Example: left 160, width 220, margin 4 and caption 120 reach 504. With the inside ending
// at 478, excess is 504+8-478 = 34, so the boxes move to 126.
void TForm_Uedt::fitConnectionBoxes() {
    const QList<vsc::ui::AdvEdit*> boxes = {EditConnFrom, EditConnHost, EditConnMac, EditConnTime, EditConnVers};
    if (m_connLeft == 0) m_connLeft = EditConnFrom->x();
    int excess = 0;  // how far the widest caption reaches past the group's inside
    for (vsc::ui::AdvEdit* box : boxes) {
        const QLabel* label = box->editLabel().label();
        if (!label) continue;
        const int right = m_connLeft + box->width() + box->editLabel().margin() + label->sizeHint().width();
        excess = qMax(excess, right + 8 - GroupConn->contentsRect().right());
    }
    const int left = qMax(GroupConn->contentsRect().left() + 8, m_connLeft - excess);
    for (vsc::ui::AdvEdit* box : boxes) box->move(left, box->y());
}

void TForm_Uedt::PagerChange() {
    // The camera tab is hidden only in insert mode, so a new user never touches the camera set.
    if (!PageCams->tabVisible()) return;
    // The filter is set again on each page change, since closeEditor of another editor window can
    // clear it on the shared set.
    cams().setFilter({{QStringLiteral("srvr_ip"), sIP}});
    GoCameraMode(PagerUser->activePage() == PageCams);
}

// Entering the camera page asks the server for the user's rights. The user action buttons give way
// to the print button, and Save is enabled exactly while this page is active.
void TForm_Uedt::GoCameraMode(bool active) {
    if (insertMode()) return;
    if (active) act(UserEditor::Action::ReadRights);
    for (QWidget* b : {static_cast<QWidget*>(BtnPass), static_cast<QWidget*>(BtnPin),
                       static_cast<QWidget*>(BtnActivate), static_cast<QWidget*>(BtnSuspend),
                       static_cast<QWidget*>(BtnDisconnect), static_cast<QWidget*>(BtnDelete)})
        b->setVisible(!active);
    BtnPrintAccess->setVisible(active);
    BtnSave->setEnabled(active);
}

void TForm_Uedt::ToggleRight(int gridRow, const QString& field) {
    // Nothing changes while applyRules has disabled the pages, or when the model cannot move the
    // data set to the clicked row.
    if (!PageCams->isEnabled() || !m_camsModel->setCurrentRow(gridRow)) return;
    ClientDataSet& c = cams();
    const bool on = c.fieldByName(field).asBoolean();
    // The flip is posted only to the local data set; it reaches the server when Save sends
    // SaveRights.
    c.edit();
    c.fieldByName(field).setValue(!on);
    c.post();
}

bool TForm_Uedt::act(UserEditor::Action action) {
    // False when the main window is gone, or when the editor reports anything but Sent.
    return m_oics && m_editor.Act(*m_oics, action) == UserEditor::Result::Sent;
}

void TForm_Uedt::BtnSaveClick() {
    // Does nothing while Save is disabled, so the rules of applyRules and GoCameraMode also hold
    // for a key press.
    if (!BtnSave->isEnabled()) return;
    // An empty display name stops every save, including a rights save from the camera page.
    if (EditDisplay->text().trimmed().isEmpty()) {
        messages().dbPrsDlg(kNoDisplayName);
        PagerUser->setActivePage(PageUser);
        EditDisplay->setFocus();
        return;
    }
    // On the camera page Save sends only the rights and keeps the window open.
    if (!insertMode() && PagerUser->activePage() == PageCams) {
        act(UserEditor::Action::SaveRights);
        cams().setFilter({{QStringLiteral("srvr_ip"), sIP}});  // the grid keeps showing this server
        return;
    }
    // The name is normalized before it is checked and sent, so the server gets the normalized
    // form.
    const QString name = NormalizePersian(EditUser->text());
    if (insertMode() && name.trimmed().isEmpty()) {
        messages().PrsDlg(UserNameMissingMessage(), 1, 1);
        EditUser->setFocus();
        return;
    }
    if (!writeNumbers() || !m_oics) return;
    // The window closes only when the editor reports Sent; any other result keeps it open with the
    // edits.
    if (m_editor.Save(*m_oics, name) == UserEditor::Result::Sent) done(QDialog::Accepted);
}

void TForm_Uedt::BtnActivateClick() {
    // Activate, Suspend and Disconnect each close the window only when the request was sent.
    if (act(UserEditor::Action::Activate)) done(QDialog::Accepted);
}

void TForm_Uedt::BtnSuspendClick() {
    if (act(UserEditor::Action::Suspend)) done(QDialog::Accepted);
}

void TForm_Uedt::BtnDisconnectClick() {
    if (act(UserEditor::Action::Disconnect)) done(QDialog::Accepted);
}

void TForm_Uedt::BtnDeleteClick() {
    if (!m_oics) return;
    const UserEditor::Result r = m_editor.Act(*m_oics, UserEditor::Action::Delete);
    // Unlike the other actions, Delete also closes the window when the editor reports NotSent.
    if (r == UserEditor::Result::Sent || r == UserEditor::Result::NotSent) done(QDialog::Accepted);
}

// A PIN request never closes the window.
void TForm_Uedt::BtnPinClick() { act(UserEditor::Action::Pin); }

void TForm_Uedt::BtnPassClick() {
    // The password dialog opens only when the editor can locate the user, and it gets the server's
    // address and the server's name for that user.
    if (!m_editor.locateOrTell()) return;
    console::TForm_Pass dialog(this);
    dialog.sIP = sIP;
    dialog.onuser = m_editor.serverUserName();
    RunModal(dialog);
}

// Prints the camera rights as currently filtered, labelled with the server address and the user
// name joined by " : ".
void TForm_Uedt::BtnPrintAccessClick() {
    vsc::ui::ListPrintJob job;
    job.templateName = QStringLiteral("r_ucam.xls");
    job.label = sIP + QStringLiteral(" : ") + EditUser->text();
    vsc::ui::PrintList(this, job, ReportTable::fromDataSet(cams()));
}

void TForm_Uedt::done(int result) {
    // The camera filter is cleared before the base class ends the dialog.
    closeEditor();
    SecondaryWindow::done(result);
}

bool TForm_Uedt::eventFilter(QObject* watched, QEvent* event) {
    // Each box made by edit() reports here, but only the user-name and display-name boxes switch
    // the keyboard layout.
    if (event->type() == QEvent::FocusIn) {
        if (watched == EditUser) platform().switchKeyboardLayout(kUsLayout);
        else if (watched == EditDisplay) platform().switchKeyboardLayout(kFaLayout);
    }
    if (event->type() == QEvent::FocusOut && watched == EditUser) {
        // Leaving the user name goes on to the display name (not when the window itself
        // loses the focus or a menu opens over it, nor for the close button: the way out
        // stays open).
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Queued, so that the check runs after the new focus widget is in place; it sees where the
        // focus actually went.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            QMetaObject::invokeMethod(
                this, [this] {
                    if (focusWidget() != EditDisplay && focusWidget() != closeButton())
                        EditDisplay->setFocus(Qt::OtherFocusReason);
                },
                Qt::QueuedConnection);
    }
    // All events still go on to the base class, which keeps its own filtering.
    return SecondaryWindow::eventFilter(watched, event);
}

}  // namespace vsc::admin::ui
