/*
 * Builds the modal personal-settings dialog: a right-tabbed pager with colour, personal, video and
 * tab-less stream pages, two columns of numeric edits and check boxes, picker edits for font,
 * language and temporary folder, and a strip of tool buttons. The widgets only mirror a
 * SettingsForm. The first show fills them from FillSettingsForm over the shared state. done()
 * reads them back through form() into ApplySettingsForm and stays open on an error, moving to the
 * named field. fitColumns runs after each skin and widens columns, page and dialog from the
 * remembered design geometry. Some clicks act at once; others only raise ResetReq.
 */
#include "console/ui/tform_sets.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QPainter>

#include "console/profile/profilestore.h"
#include "console/settings/kioskswitch.h"
#include "console/settings/themecolors.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/platform/platform.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/component.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/filedialogs.h"
#include "foundation/ui/formskin.h"
#include "foundation/ui/formstyler.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/panels.h"

namespace vsc::console {

using namespace vsc::ui;

namespace {
// The language picker and editor live in function-local statics shared by every dialog and set
// through the static setters; an empty function leaves the matching button disabled.
TForm_Sets::LanguagePicker& languagePicker() {
    static TForm_Sets::LanguagePicker picker;
    return picker;
}
TForm_Sets::LanguageEditor& languageEditor() {
    static TForm_Sets::LanguageEditor editor;
    return editor;
}

// Page layout (96 dpi): two columns of short edits, labels on their right.
constexpr int kRightColumn = 236;
constexpr int kLeftColumn = 8;
// Number edits are 64 wide and right-aligned in a 100-pixel slot: an edit placed at x starts at x
// + 36 and its label follows from x + 100.
constexpr int kNumberWidth = 64;
// With 34-pixel edits, a 42-pixel step leaves 8 pixels between rows.
constexpr int kRowStep = 42;
constexpr int kCheckWidth = 218;  // a column's check box, within the page's 454 pixels
constexpr int kColumnGap = 8;     // between the left column's labels and the right column
constexpr int kPageMargin = 4;    // right of the right column's labels

// The right edge of a control with the label attached to its right (where the label
// goes: a hidden page moves its labels only when it is shown).
int rightEdge(QWidget* w) {
    const int right = w->geometry().right();
    const AttachedLabel* attached = nullptr;
    if (auto* e = qobject_cast<AdvEdit*>(w)) attached = &e->editLabel();
    if (auto* e = qobject_cast<AdvSpinEdit*>(w)) attached = &e->editLabel();
    // Only AdvEdit and AdvSpinEdit carry an attached label here; any other widget, or one whose
    // label is hidden, ends at its own right edge. Example: an edit ending at 335 with a 4-pixel
    // margin and an 80-pixel label reaches 419.
    if (!attached || !attached->label() || attached->label()->isHidden()) return right;
    return right + attached->margin() + attached->label()->width();
}
}  // namespace

// --- Colour selector --------------------------------------------------------------------------

ColorSelector::ColorSelector(QWidget* parent) : QToolButton(parent) {
    // A supplied pickColor replaces the standard colour dialog. Either way the colour is kept as
    // an integer in the stored format, converted with colorFromTColor and tcolorFromColor, and a
    // cancelled pick leaves the selection as it was.
    connect(this, &QToolButton::clicked, this, [this] {
        std::optional<int> chosen;
        if (pickColor) {
            chosen = pickColor(m_color);
        } else {
            const QColor c = QColorDialog::getColor(colorFromTColor(unsigned(m_color)), window());
            if (c.isValid()) chosen = int(tcolorFromColor(c));
        }
        if (chosen) setSelectedColor(*chosen);
    });
}

void ColorSelector::setSelectedColor(int color) {
    m_color = color;
    update();
}

void ColorSelector::paintEvent(QPaintEvent* event) {
    // The swatch is painted over the normal button face, inset 5 pixels on each side.
    QToolButton::paintEvent(event);
    QPainter p(this);
    p.setPen(QColor(0x60, 0x60, 0x60));
    p.setBrush(colorFromTColor(unsigned(m_color)));
    p.drawRect(rect().adjusted(5, 5, -6, -6));
}

// --- The dialog ----------------------------------------------------------------------------

void TForm_Sets::setLanguagePicker(LanguagePicker picker) { languagePicker() = std::move(picker); }
bool TForm_Sets::hasLanguagePicker() { return bool(languagePicker()); }
void TForm_Sets::setLanguageEditor(LanguageEditor editor) { languageEditor() = std::move(editor); }
bool TForm_Sets::hasLanguageEditor() { return bool(languageEditor()); }

// Number edits and check boxes are recorded in m_leftColumn or m_rightColumn by their x, and
// picker edits in m_fullRows; these lists are what fitColumns later moves and widens.
TForm_Sets::TForm_Sets(QWidget* parent) : SecondaryWindow(kClient, parent) {
    setObjectName(QStringLiteral("Form_Sets"));
    setModal(true);
    setLayoutDirection(Qt::RightToLeft);
    ToolPanel* p = panel();

    LabelTitle = new Label(QStringLiteral("رنگبندی و تنظیمات شخصی"), p);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setGeometry(40, 6, 460, 24);
    LabelTitle->setAlignment(Qt::AlignCenter);
    setTitleLabel(LabelTitle);

    Pager = new vsc::ui::Pager(p);
    Pager->setObjectName(QStringLiteral("PagerSets"));
    Pager->setTabPosition(vsc::ui::Pager::tpRight);
    Pager->setTabSize(QSize(70, 70));
    Pager->setGeometry(8, 36, 524, 372);
    const auto page = [this](const char* name, const QString& caption) {
        auto* pg = new PagerPage(caption);
        pg->setObjectName(QString::fromLatin1(name));
        pg->setLayoutDirection(Qt::RightToLeft);
        Pager->addPage(pg);
        return pg;
    };
    PageColors = page("PageColors", QStringLiteral("رنگبندی"));
    PagePersonal = page("PagePersonal", QStringLiteral("شخصی"));
    PageVideo = page("PageVideo", QStringLiteral("ویدئو"));
    PageStream = page("PageStream", QStringLiteral("استریم"));
    // The stream page has no visible tab, but its values still pass through form() and setForm().
    PageStream->setTabVisible(false);

    // Colours.
    rdoTheme = new RadioGroup(PageColors);
    rdoTheme->setObjectName(QStringLiteral("rdoTheme"));
    rdoTheme->setTitle(QStringLiteral("رنگبندی محیط برنامه"));
    rdoTheme->setColumns(3);
    // Item indices are zero-based; rdoThemeClick adds one to get the theme number.
    rdoTheme->setItems(ThemeItemCaptions());
    rdoTheme->setGeometry(8, 8, 430, 200);
    connect(rdoTheme, &ButtonGroupBox::itemClicked, this, &TForm_Sets::rdoThemeClick);

    // Personal.
    edt_fntn = pickerEdit(PagePersonal, QStringLiteral("edt_fntn"), QStringLiteral("فونت محیط"), 8);
    edt_fntn->setReadOnly(true);
    edt_lang = pickerEdit(PagePersonal, QStringLiteral("edt_lang"), QStringLiteral("زبان برنامه"), 8 + kRowStep);
    edt_lang->setMaxLength(3);
    EditTempPath =
        pickerEdit(PagePersonal, QStringLiteral("EditTempPath"), QStringLiteral("مسیر فایلهای موقت"), 8 + 2 * kRowStep);
    setLeftToRightEntry(EditTempPath);  // a path
    connect(edt_fntn, &AdvEditBtn::clickBtn, this, &TForm_Sets::btnFontClick);
    connect(edt_lang, &AdvEditBtn::clickBtn, this, &TForm_Sets::btnLangClick);
    connect(EditTempPath, &AdvEditBtn::clickBtn, this, &TForm_Sets::btnFolderClick);
    // The picker is checked only here, so a picker installed while the dialog is open does not
    // enable the button.
    edt_lang->button()->setEnabled(hasLanguagePicker());
    edt_lang->button()->setToolTip(QStringLiteral("انتخاب زبان"));
    // The font and folder edits repeat their full text as a hint, because a long name or path may
    // not fit the 310-pixel edit.
    for (AdvEditBtn* e : {edt_fntn, EditTempPath})
        connect(e, &QLineEdit::textChanged, e, [e](const QString& t) { e->setToolTip(t); });

    // The number edits start on the fourth row, under the three picker edits; the check boxes
    // start three rows below that and are 30 pixels apart.
    const int r0 = 8 + 3 * kRowStep;
    edt_msgt = numberEdit(PagePersonal, QStringLiteral("edt_msgt"), QStringLiteral("مدت نمایش پیغام"), kRightColumn, r0);
    edt_rowh = numberEdit(PagePersonal, QStringLiteral("edt_rowh"), QStringLiteral("ارتفاع سطر گزارش"), kLeftColumn, r0);
    EditIdleTime = numberEdit(PagePersonal, QStringLiteral("EditIdleTime"), QStringLiteral("زمان مجاز بیکاری"),
                              kRightColumn, r0 + kRowStep);
    edtClCpu = numberEdit(PagePersonal, QStringLiteral("edtClCpu"), QStringLiteral("سقف پردازش برنامه"), kLeftColumn,
                          r0 + kRowStep);
    EditCPU = numberEdit(PagePersonal, QStringLiteral("EditCPU"), QStringLiteral("حد مجاز پردازشگر"), kRightColumn,
                         r0 + 2 * kRowStep);
    EditRAM = numberEdit(PagePersonal, QStringLiteral("EditRAM"), QStringLiteral("حد مجاز حافظه"), kLeftColumn,
                         r0 + 2 * kRowStep);
    const int c0 = r0 + 3 * kRowStep;
    ChkShowHint = checkBox(PagePersonal, QStringLiteral("ChkShowHint"), QStringLiteral("نمایش توضیحات شناور"), kRightColumn, c0);
    ChkMsgLog = checkBox(PagePersonal, QStringLiteral("ChkMsgLog"), QStringLiteral("ذخیره سازی سوابق پیامها"), kLeftColumn, c0);
    chkDisplayCPU =
        checkBox(PagePersonal, QStringLiteral("chkDisplayCPU"), QStringLiteral("نمایش مصرف پردازشگر"), kRightColumn, c0 + 30);
    chkExpReplace =
        checkBox(PagePersonal, QStringLiteral("chkExpReplace"), QStringLiteral("حذف کامل محیط ویندوز"), kLeftColumn, c0 + 30);
    ChkAutoLogin = checkBox(PagePersonal, QStringLiteral("ChkAutoLogin"), QStringLiteral("اتصال خودکار هنگام ورود"),
                            kRightColumn, c0 + 60);
    // Hidden controls still carry their values through form() and setForm(); fitColumns leaves
    // them out when it measures the columns' extents.
    ChkAutoLogin->hide();
    edt_fnts = numberEdit(PagePersonal, QStringLiteral("edt_fnts"), QStringLiteral("اندازه فونت"), kLeftColumn, c0 + 60);
    edt_fnts->hide();
    // The attached label is a widget of its own, so it has to be hidden as well as the edit.
    edt_fnts->editLabel().label()->hide();
    cmb_chset = new ComboBox(PagePersonal);
    cmb_chset->setObjectName(QStringLiteral("cmb_chset"));
    cmb_chset->addItems({QStringLiteral("DEFAULT"), QStringLiteral("ANSI"), QStringLiteral("ARABIC")});
    cmb_chset->setGeometry(kLeftColumn, c0 + 60, 120, 30);
    cmb_chset->hide();
    // These settings need a restart: their clicks only raise ResetReq for the caller to act on.
    connect(chkDisplayCPU, &QAbstractButton::clicked, this, &TForm_Sets::restartSettingClick);
    connect(ChkAutoLogin, &QAbstractButton::clicked, this, &TForm_Sets::restartSettingClick);
    connect(chkExpReplace, &QAbstractButton::clicked, this, &TForm_Sets::chkExpReplaceClick);

    // Video.
    ColorSelector1 = new ColorSelector(PageVideo);
    ColorSelector1->setObjectName(QStringLiteral("ColorSelector"));
    ColorSelector1->setToolTip(QStringLiteral("رنگ زمینه ویدئو"));
    // The swatch and its label are placed by hand in the right column's number slot and added to
    // m_rightColumn, so that fitColumns moves them with the column.
    ColorSelector1->setGeometry(kRightColumn + 100 - kNumberWidth, 8, kNumberWidth, 34);
    auto* colorLabel = new Label(QStringLiteral("پنجره ویدئو"), PageVideo);
    colorLabel->setObjectName(QStringLiteral("LabelVideoColor"));
    colorLabel->setGeometry(kRightColumn + 104, 8, 100, 34);
    colorLabel->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    m_rightColumn << ColorSelector1 << colorLabel;
    edt_dmar = numberEdit(PageVideo, QStringLiteral("edt_dmar"), QStringLiteral("حاشیه تصاویر"), kLeftColumn, 8);
    edt_dmar->setToolTip(QStringLiteral("اندازه حاشیه بین تصاویر دوربینها"));
    SpinZF = new AdvSpinEdit(PageVideo);
    SpinZF->setObjectName(QStringLiteral("SpinZF"));
    SpinZF->setRange(kZoomMin, kZoomMax);
    SpinZF->setLabelCaption(QStringLiteral("فاکتور زوم"));
    // The zoom spin box takes the same slot as a number edit, one row down.
    SpinZF->setGeometry(kRightColumn + 100 - kNumberWidth, 8 + kRowStep, kNumberWidth, 34);
    // As the number boxes: the number left to right, the label on the box's right.
    setLeftToRightEntry(SpinZF);
    SpinZF->setAlignment(Qt::AlignCenter);
    SpinZF->editLabel().setPosition(AttachedLabel::lpRightCenter);
    m_rightColumn << SpinZF;
    EditStrVid = numberEdit(PageVideo, QStringLiteral("EditStrVid"), QStringLiteral("شماره استریم تصویر"), kLeftColumn,
                            8 + kRowStep);
    edt_tour = numberEdit(PageVideo, QStringLiteral("edt_tour"), QStringLiteral("زمان نمایش دورهای"), kRightColumn,
                          8 + 2 * kRowStep);
    EditAutoTime = numberEdit(PageVideo, QStringLiteral("EditAutoTime"), QStringLiteral("زمان اتصال خودکار"), kLeftColumn,
                              8 + 2 * kRowStep);
    EditFPS = numberEdit(PageVideo, QStringLiteral("EditFPS"), QStringLiteral("تعداد تصاویر در ثانیه"), kRightColumn,
                         8 + 3 * kRowStep);
    EditPacket = numberEdit(PageVideo, QStringLiteral("EditPacket"), QStringLiteral("بازه ارتباط با سرور"), kLeftColumn,
                            8 + 3 * kRowStep);
    EditVideoWait = numberEdit(PageVideo, QStringLiteral("EditVideoWait"), QStringLiteral("انتظار دریافت ویدئو"),
                               kRightColumn, 8 + 4 * kRowStep);
    const int v0 = 8 + 5 * kRowStep;
    chkAddCamQ =
        checkBox(PageVideo, QStringLiteral("chkAddCamQ"), QStringLiteral("دریافت استریم با سایز پنجره"), kRightColumn, v0);
    chkStrAud = checkBox(PageVideo, QStringLiteral("chkStrAud"), QStringLiteral("دریافت استریم صدا"), kLeftColumn, v0);
    ChkResize = checkBox(PageVideo, QStringLiteral("ChkResize"), QStringLiteral("حفظ تناسب ویدئو"), kRightColumn, v0 + 30);
    chkVideoBtns =
        checkBox(PageVideo, QStringLiteral("chkVideoBtns"), QStringLiteral("نوار ابزار پایین همیشه نمایان"), kLeftColumn, v0 + 30);
    chkVideoBtns->hide();
    connect(chkAddCamQ, &QAbstractButton::clicked, this, &TForm_Sets::restartSettingClick);

    // Stream (its tab hidden).
    rdoStream = new RadioGroup(PageStream);
    rdoStream->setObjectName(QStringLiteral("rdoStream"));
    rdoStream->setTitle(QStringLiteral("فرمت دریافت تصاویر"));
    rdoStream->setItems({QStringLiteral("JPEG"), QStringLiteral("H.264")});
    rdoStream->setColumns(2);
    rdoStream->setGeometry(8, 8, 430, 70);
    // A change of stream format also needs a restart.
    connect(rdoStream, &ButtonGroupBox::itemClicked, this, [this](int) { restartSettingClick(); });
    rdoVideo = new RadioGroup(PageStream);
    rdoVideo->setObjectName(QStringLiteral("rdoVideo"));
    rdoVideo->setItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    rdoVideo->setGeometry(8, 90, 430, 60);
    rdoVideo->hide();
    rdoResize = new RadioGroup(PageStream);
    rdoResize->setObjectName(QStringLiteral("rdoResize"));
    rdoResize->setItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    rdoResize->setGeometry(8, 160, 430, 60);
    rdoResize->hide();

    // Bottom strip.
    const auto button = [p](const char* name, const QString& glyph, const QString& hint, int left, int width) {
        auto* b = new GlowButton(p);
        b->setObjectName(QString::fromLatin1(name));
        b->setGlyphText(glyph);
        b->setToolTip(hint);
        b->setFocusPolicy(Qt::NoFocus);
        setTag(b, 100);
        b->setGeometry(left, 420, width, 40);
        return b;
    };
    btnSave = button("btnSave", QStringLiteral("✓"), QStringLiteral("ثبت تغییرات"), 392, 140);
    // Only the save button shows a caption beside its mark; fitColumns widens it to the left when
    // the caption needs more room.
    btnSave->setText(QStringLiteral("ثبت تغییرات"));
    btnSave->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    BtnDBErrors = button("BtnDBErrors", QStringLiteral("⟳"), QStringLiteral("بروزآوری پیغامهای سیستمی"), 8, 40);
    BtnExcelToForegroung =
        button("BtnExcelToForegroung", QStringLiteral("⇪"), QStringLiteral("انتقال گزارشات اکسل به پیش زمینه"), 52, 40);
    BtnLanguages = button("BtnLanguages", QStringLiteral("ع"), QStringLiteral("تنظیمات زبان و پیامهای سیستم"), 96, 40);
    BtnMouseWheel = button("BtnMouseWheel", QStringLiteral("◎"), QStringLiteral("غیرفعال نمودن غلطک ماوس"), 140, 40);
    BtnMouseWheel->hide();
    // Save goes through done(), which applies the settings and may keep the dialog open.
    connect(btnSave, &QAbstractButton::clicked, this, [this] { done(kAnswerYes); });
    connect(BtnDBErrors, &QAbstractButton::clicked, this, &TForm_Sets::BtnDBErrorsClick);
    connect(BtnExcelToForegroung, &QAbstractButton::clicked, this, &TForm_Sets::BtnExcelToForegroungClick);
    connect(BtnMouseWheel, &QAbstractButton::clicked, this, &TForm_Sets::BtnMouseWheelClick);
    connect(BtnLanguages, &QAbstractButton::clicked, this, &TForm_Sets::BtnLanguagesClick);

    // Creation: the hidden character-set item, the language editor only for "root".
    cmb_chset->setCurrentIndex(uiGlobals().UiCharset);
    // The language-editor button appears only for the root profile and is enabled only when an
    // editor is installed.
    BtnLanguages->setVisible(mainState().lgnUSER == QLatin1String(kRootProfile));
    BtnLanguages->setEnabled(hasLanguageEditor());
}

TForm_Sets::~TForm_Sets() = default;

AdvEdit* TForm_Sets::numberEdit(QWidget* page, const QString& name, const QString& caption, int x, int y) {
    auto* e = new AdvEdit(page);
    e->setObjectName(name);
    setLeftToRightEntry(e);
    e->setAlignment(Qt::AlignCenter);
    e->setGeometry(x + 100 - kNumberWidth, y, kNumberWidth, 34);
    e->setLabelCaption(caption);
    e->editLabel().setPosition(AttachedLabel::lpRightCenter);
    MakeNumericEdit(e);
    (x == kRightColumn ? m_rightColumn : m_leftColumn) << e;
    return e;
}

CheckBox* TForm_Sets::checkBox(QWidget* page, const QString& name, const QString& caption, int x, int y) {
    auto* c = new CheckBox(caption, page);
    c->setObjectName(name);
    c->setLayoutDirection(Qt::RightToLeft);
    // A check box takes the full 218-pixel column width from x, unlike a number edit, which sits
    // in its 100-pixel slot.
    c->setGeometry(x, y, kCheckWidth, 26);
    (x == kRightColumn ? m_rightColumn : m_leftColumn) << c;
    return c;
}

AdvEditBtn* TForm_Sets::pickerEdit(QWidget* page, const QString& name, const QString& caption, int y) {
    auto* e = new AdvEditBtn(page);
    e->setObjectName(name);
    e->setLayoutDirection(Qt::RightToLeft);
    e->setGeometry(kLeftColumn, y, 310, 34);
    e->setLabelCaption(caption);
    e->editLabel().setPosition(AttachedLabel::lpRightCenter);
    // Picker edits are 310 wide from the left column and kept in m_fullRows, which fitColumns may
    // widen but never shifts.
    m_fullRows << e;
    return e;
}

void TForm_Sets::showEvent(QShowEvent* event) {
    SecondaryWindow::showEvent(event);
    // The fill runs once, after the base show, so showing the dialog again keeps what the operator
    // has typed.
    if (!m_filledOnce) {
        m_filledOnce = true;
        FormShow();
    }
}

void TForm_Sets::skin() {
    SecondaryWindow::skin();
    // Columns are refitted after every skin, because the skin can change fonts and therefore the
    // width the text needs.
    fitColumns();
}

void TForm_Sets::fitColumns() {
    QList<QWidget*> all = m_leftColumn + m_rightColumn + m_fullRows;
    all << this << Pager << LabelTitle << btnSave;
    // The design geometry is captured on the first call only, so every later fit starts again from
    // the design instead of compounding earlier shifts and growth.
    if (m_designed.isEmpty())
        for (QWidget* w : all) m_designed.insert(w, w->geometry());
    // From the design on: the columns' places and widths (the skin keeps their heights).
    const auto designed = [this](QWidget* w, int dx = 0, int width = -1) {
        const QRect d = m_designed.value(w);
        w->setGeometry(d.x() + dx, w->y(), width < 0 ? d.width() : width, w->height());
    };
    // Each column widget returns to its design x and is widened if its text needs more. For
    // example, a 218-pixel check box whose size hint is 240 becomes 240 wide.
    for (QWidget* w : m_leftColumn + m_rightColumn + m_fullRows) {
        int width = m_designed.value(w).width();
        if (auto* check = qobject_cast<QCheckBox*>(w)) width = qMax(width, check->sizeHint().width());
        if (auto* label = qobject_cast<QLabel*>(w))
            width = qMax(width, label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin() + 4);
        designed(w, 0, width);
    }
    // The page's usable width: the pager's design width less its tab strip.
    const int pageWidth = m_designed.value(Pager).width() - Pager->shownTabSize().width();
    int leftEnd = 0;
    for (QWidget* w : m_leftColumn)
        if (!w->isHidden()) leftEnd = qMax(leftEnd, rightEdge(w));
    int rightStart = pageWidth;
    for (QWidget* w : m_rightColumn)
        if (!w->isHidden()) rightStart = qMin(rightStart, w->x());
    // Example: if the left column's labels reach 230 and the right column starts at 272, then 230
    // + 1 + 8 - 272 is negative and nothing moves. If the labels reach 270, the right column moves
    // 7 pixels right.
    const int shift = qMax(0, leftEnd + 1 + kColumnGap - rightStart);
    for (QWidget* w : m_rightColumn) w->move(w->x() + shift, w->y());
    int need = 0;
    for (QWidget* w : m_rightColumn + m_fullRows)
        if (!w->isHidden()) need = qMax(need, rightEdge(w) + 1 + kPageMargin);
    // If the right column or a full row now ends past the page, the dialog, pager and title grow
    // by the excess; their heights stay as the skin left them.
    const int grow = qMax(0, need - pageWidth);
    designed(this, 0, m_designed.value(this).width() + grow);
    designed(Pager, 0, m_designed.value(Pager).width() + grow);
    designed(LabelTitle, 0, m_designed.value(LabelTitle).width() + grow);
    // The save button's caption beside its mark when the font is too large for it under
    // the mark, the button growing to the left.
    const QRect save = m_designed.value(btnSave);
    // The needed width is the caption plus the button's height, as room for the mark, plus 16. The
    // right edge is held at its design place plus the growth, so any extra width goes to the left.
    const int saveWidth = qMax(save.width(), QFontMetrics(btnSave->font()).horizontalAdvance(btnSave->text()) +
                                                btnSave->height() + 16);
    btnSave->setGeometry(save.right() + 1 + grow - saveWidth, btnSave->y(), saveWidth, btnSave->height());
}

void TForm_Sets::FormShow() {
    // The dialog always opens on the first page. The kiosk box is read from the platform rather
    // than from the settings form, and may be disabled.
    Pager->setActivePageIndex(0);
    setForm(FillSettingsForm(mainState(), uiGlobals()));
    const KioskBox kiosk = ReadKioskBox(platform());
    chkExpReplace->setChecked(kiosk.checked);
    chkExpReplace->setEnabled(kiosk.enabled);
}

SettingsForm TForm_Sets::form() const {
    // Number edits are returned as raw text, so any check of their values is left to
    // ApplySettingsForm.
    SettingsForm f;
    f.themeItem = rdoTheme->itemIndex();
    f.fontName = edt_fntn->text();
    f.fontSize = edt_fnts->text();
    f.charsetItem = cmb_chset->currentIndex();
    f.langCode = edt_lang->text();
    f.msgTime = edt_msgt->text();
    f.rptRowH = edt_rowh->text();
    f.hintShow = ChkShowHint->isChecked();
    f.idleTime = EditIdleTime->text();
    f.lCPU = EditCPU->text();
    f.lRAM = EditRAM->text();
    f.clMxCPU = edtClCpu->text();
    f.saveUserLog = ChkMsgLog->isChecked();
    f.showUsage = chkDisplayCPU->isChecked();
    f.autoLogin = ChkAutoLogin->isChecked();
    f.tmpPath = EditTempPath->text();
    f.emptyColor = ColorSelector1->selectedColor();
    f.dMargin = edt_dmar->text();
    f.zFactor = SpinZF->value();
    f.strVideo = EditStrVid->text();
    f.addCamQ = chkAddCamQ->isChecked();
    f.strAudio = chkStrAud->isChecked();
    f.scaledBmp = ChkResize->isChecked();
    f.tourTime = edt_tour->text();
    f.lAUT = EditAutoTime->text();
    f.videofps = EditFPS->text();
    f.packetTm = EditPacket->text();
    f.videoWait = EditVideoWait->text();
    f.videoBtns = chkVideoBtns->isChecked();
    f.streamItem = rdoStream->itemIndex();
    f.videoItem = rdoVideo->itemIndex();
    f.resizeItem = rdoResize->itemIndex();
    return f;
}

void TForm_Sets::setForm(const SettingsForm& f) {
    // The exact mirror of form(): each field goes back to the control it was read from.
    rdoTheme->setItemIndex(f.themeItem);
    edt_fntn->setText(f.fontName);
    edt_fnts->setText(f.fontSize);
    cmb_chset->setCurrentIndex(f.charsetItem);
    edt_lang->setText(f.langCode);
    edt_msgt->setText(f.msgTime);
    edt_rowh->setText(f.rptRowH);
    ChkShowHint->setChecked(f.hintShow);
    EditIdleTime->setText(f.idleTime);
    EditCPU->setText(f.lCPU);
    EditRAM->setText(f.lRAM);
    edtClCpu->setText(f.clMxCPU);
    ChkMsgLog->setChecked(f.saveUserLog);
    chkDisplayCPU->setChecked(f.showUsage);
    ChkAutoLogin->setChecked(f.autoLogin);
    EditTempPath->setText(f.tmpPath);
    ColorSelector1->setSelectedColor(f.emptyColor);
    edt_dmar->setText(f.dMargin);
    SpinZF->setValue(f.zFactor);
    EditStrVid->setText(f.strVideo);
    chkAddCamQ->setChecked(f.addCamQ);
    chkStrAud->setChecked(f.strAudio);
    ChkResize->setChecked(f.scaledBmp);
    edt_tour->setText(f.tourTime);
    EditAutoTime->setText(f.lAUT);
    EditFPS->setText(f.videofps);
    EditPacket->setText(f.packetTm);
    EditVideoWait->setText(f.videoWait);
    chkVideoBtns->setChecked(f.videoBtns);
    rdoStream->setItemIndex(f.streamItem);
    rdoVideo->setItemIndex(f.videoItem);
    rdoResize->setItemIndex(f.resizeItem);
}

bool TForm_Sets::applySettings() {
    const std::optional<SettingsError> error =
        ApplySettingsForm(form(), mainState(), uiGlobals(), vsc::ui::screenDpi());
    if (!error) return true;
    // An empty language code is restored from the current UI language before the message is shown.
    if (error->kind == SettingsError::EmptyLanguage) edt_lang->setText(uiGlobals().UiLangCode);
    messages().PrsDlg(SettingsErrorText(*error), 1, 1);
    // The control whose objectName equals the error's field is found. Every page is tested, the
    // one holding it becomes active, and the control takes focus.
    if (auto* edit = findChild<QWidget*>(error->field)) {
        for (int i = 0; i < Pager->pageCount(); ++i)
            if (Pager->page(i)->isAncestorOf(edit)) Pager->setActivePageIndex(i);
        edit->setFocus();
    }
    return false;
}

void TForm_Sets::done(int result) {
    // m_closing stops a nested call from applying the settings again while the base done() runs. A
    // failed apply returns without closing, whatever result was asked for.
    if (m_closing) return;
    if (!applySettings()) return;  // the dialog stays open
    m_closing = true;
    SecondaryWindow::done(result);
    m_closing = false;
}

// --- Reactions ----------------------------------------------------------------------------------

void TForm_Sets::rdoThemeClick(int item) {
    // The item is zero-based and the theme number one-based, so item 0 stores theme 1. The colours
    // are previewed on this dialog at once; a theme with no colours changes only the stored
    // number.
    uiGlobals().UiTheme = item + 1;
    if (const std::optional<ThemeColors> t = ThemeColorsOf(item + 1)) FormStyler::of(this, true)->setStyle(t->style);
    update();
}

void TForm_Sets::restartSettingClick() { ResetReq = true; }

// A supplied pickFont replaces the font dialog. The standard path starts from the edit's family
// and size, using the size only when it is positive. It records whether the family covers Arabic
// and Latin script, which chooses the character-set item starting from the current one.
void TForm_Sets::btnFontClick() {
    std::optional<PickedFont> picked;
    if (pickFont) {
        picked = pickFont(edt_fntn->text(), edt_fnts->text().toInt());
    } else {
        bool ok = false;
        QFont current(edt_fntn->text());
        if (edt_fnts->text().toInt() > 0) current.setPointSize(edt_fnts->text().toInt());
        const QFont font = QFontDialog::getFont(&ok, current, this);
        if (ok) {
            const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(font.family());
            picked = PickedFont{font.family(), font.pointSize(), systems.contains(QFontDatabase::Arabic),
                                systems.contains(QFontDatabase::Latin)};
        }
    }
    if (!picked) return;
    edt_fntn->setText(picked->family);
    edt_fnts->setText(QString::number(picked->pointSize));
    cmb_chset->setCurrentIndex(CharsetItemForFont(cmb_chset->currentIndex(), picked->arabic, picked->latin));
}

void TForm_Sets::btnLangClick() {
    if (!hasLanguagePicker()) return;
    // A cancelled pick leaves the code unchanged.
    if (const std::optional<QString> code = languagePicker()(this)) edt_lang->setText(*code);
}

void TForm_Sets::btnFolderClick() {
    std::optional<QString> folder;
    if (pickFolder) {
        folder = pickFolder(EditTempPath->text());
    } else {
        QFileDialog dialog(this);
        vsc::ui::PrepareFileDialog(dialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setDirectory(EditTempPath->text());
        // An empty selection leaves the path unchanged.
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().value(0).isEmpty())
            folder = dialog.selectedFiles().value(0);
    }
    if (folder) EditTempPath->setText(*folder);
}

void TForm_Sets::chkExpReplaceClick() {
    // The box has already flipped when this runs. A declined switch flips it back. A restart asks
    // the program to end through terminateProgram when that is set.
    const bool checked = chkExpReplace->isChecked();
    switch (SwitchKiosk(checked, mainState().exc_Name, platform(), messages())) {
    case KioskOutcome::Declined:
        chkExpReplace->setChecked(!checked);
        break;
    case KioskOutcome::Restarting:
        if (terminateProgram) terminateProgram();
        break;
    case KioskOutcome::NotWritten:
        break;  // the box keeps its new state
    }
}

void TForm_Sets::BtnDBErrorsClick() {
    LocalDatabase& db = dmvsc().LocalDb;
    // Returns quietly when the message table is refilled; otherwise it shows the database's
    // failure text.
    if (db.FillTableOfMsgs()) return;
    // The rewrite runs in one transaction: the messages are as they were.
    messages().PrsDlg(QStringLiteral("بروزآوری پیغامهای سیستمی انجام نشد و پیغامهای قبلی بدون تغییر ماندند.\r\n") +
                          db.failureText(),
                      1, 1);
}

void TForm_Sets::BtnExcelToForegroungClick() {
    // Asks the operator first; only a yes answer runs the platform call, and any exception from it
    // is swallowed.
    if (messages().dbPrsDlg(12171) != kAnswerYes) return;
    try {
        platform().ClearForegroundLockTimeout();
    } catch (...) {
        // Ignored, as the tool promises nothing.
    }
}

void TForm_Sets::BtnMouseWheelClick() {
    try {
        // Passes 0 to the platform's wheel-scroll setting; exceptions are swallowed.
        platform().SetWheelScroll(0);
    } catch (...) {
    }
}

void TForm_Sets::BtnLanguagesClick() {
    // Without an installed editor the click does nothing; construction also leaves the button
    // disabled in that case.
    if (hasLanguageEditor()) languageEditor()(this);
}

}  // namespace vsc::console
