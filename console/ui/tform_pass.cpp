/*
 * Builds and drives the password dialog, whose decisions are made by PasswordDialogLogic. The
 * constructor lays out, at design coordinates, three masked edits, the strength bar with three
 * coloured marks, the show-password box, the Caps Lock hint, the submit button and seven hidden
 * rule lines. On the first show the layout is scaled and the caller's onuser, sIP and pin go to
 * the logic. The logic then decides which edits, rule lines and Esc behaviour apply. Each submit
 * asks the logic for an Action, which the dialog carries out. The event filter on the three edits
 * switches the keyboard layout, measures strength and routes Enter.
 */
#include "console/ui/tform_pass.h"

#include <QKeyEvent>

#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/platform/platform.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/component.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/formskin.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/panels.h"

namespace vsc::console {

namespace {
// Passed to the platform's layout switch each time one of the three password edits takes focus.
const QString kUsLayout = QStringLiteral("00000409");
// Equal to kDesignHeight, so the rule lines start where the designed dialog ends and
// placeRuleLines grows the dialog from there.
constexpr int kRulesTop = 248;  // the first rule line, below the designed client area

// Builds one hidden strength mark: a 16 x 16 label with an 8-pixel corner radius, which shows as a
// filled circle. All three marks sit on the same spot; measureStrength hides them all and then
// shows at most one.
vsc::ui::Label* mark(QWidget* parent, const QString& name, const QColor& colour) {
    auto* l = new vsc::ui::Label(parent);
    l->setObjectName(name);
    l->setGeometry(322, 166, 16, 16);
    l->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 8px;").arg(colour.name()));
    l->hide();
    return l;
}
}  // namespace

// measureStrength writes the strength score into this 0-to-20 range; no percentage text is drawn
// over the bar.
AdvProgress::AdvProgress(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 20);
    setValue(0);
    setTextVisible(false);
}

// Controls are placed in design pixels; scaleFromDesign converts them to the screen on the first
// show.
TForm_Pass::TForm_Pass(QWidget* parent) : SecondaryWindow(QSize(444, kDesignHeight), parent) {
    setObjectName(QStringLiteral("Form_Pass"));
    setModal(true);
    vsc::ui::ToolPanel* p = panel();

    LabelTitle = new vsc::ui::Label(QStringLiteral("تغییر رمز عبور"), p);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setGeometry(20, 6, 404, 24);
    LabelTitle->setAlignment(Qt::AlignCenter);
    setTitleLabel(LabelTitle);

    // Each edit gets its caption as a label attached on its right, and gets this dialog as its
    // event filter, which is where Enter, F4 and focus get their handling.
    const auto edit = [this, p](const QString& name, const QString& caption, int top) {
        auto* e = new vsc::ui::AdvEdit(p);
        e->setObjectName(name);
        e->setGeometry(30, top, 280, 36);
        e->setLabelCaption(caption);
        e->editLabel().setPosition(vsc::ui::AttachedLabel::lpRightCenter);
        e->setEchoMode(QLineEdit::Password);  // masked from the start
        e->installEventFilter(this);
        return e;
    };
    EditCPass = edit(QStringLiteral("EditCPass"), QStringLiteral("رمز فعلی"), 40);
    EditP1 = edit(QStringLiteral("EditP1"), QStringLiteral("رمز جدید"), 84);
    EditP2 = edit(QStringLiteral("EditP2"), QStringLiteral("تکرار رمز"), 128);
    setTabOrder(EditCPass, EditP1);
    setTabOrder(EditP1, EditP2);
    // Strength is measured on every change except one that empties the field. Clearing the new
    // password therefore keeps the last marks until focus leaves it, when eventFilter measures the
    // empty text.
    connect(EditP1, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty()) measureStrength();
    });

    AdvProgress1 = new AdvProgress(p);
    AdvProgress1->setObjectName(QStringLiteral("AdvProgress"));
    AdvProgress1->setGeometry(30, 170, 280, 10);
    flg_r = mark(p, QStringLiteral("flg_r"), QColor(0xE0, 0x30, 0x30));
    flg_y = mark(p, QStringLiteral("flg_y"), QColor(0xE8, 0xC0, 0x20));
    flg_g = mark(p, QStringLiteral("flg_g"), QColor(0x30, 0xB0, 0x40));

    ChkPassShow = new vsc::ui::CheckBox(QStringLiteral("رویت رمز"), p);
    ChkPassShow->setObjectName(QStringLiteral("ChkPassShow"));
    ChkPassShow->setGeometry(30, 196, 150, 24);
    ChkPassShow->setFocusPolicy(Qt::NoFocus);
    connect(ChkPassShow, &QAbstractButton::toggled, this, &TForm_Pass::ChkPassShowClick);

    ImageCaps = new vsc::ui::Label(QStringLiteral("Caps Lock"), p);
    ImageCaps->setObjectName(QStringLiteral("ImageCaps"));
    ImageCaps->setGeometry(190, 198, 80, 20);
    ImageCaps->hide();

    BtnPass = new vsc::ui::GlowButton(QStringLiteral("ثبت"), p);
    BtnPass->setObjectName(QStringLiteral("BtnPass"));
    BtnPass->setToolTip(QStringLiteral("ثبت رمز عبور جدید"));
    BtnPass->setGeometry(330, 196, 90, 36);
    BtnPass->setFocusPolicy(Qt::NoFocus);
    connect(BtnPass, &QAbstractButton::clicked, this, &TForm_Pass::BtnPassClick);

    // These names must equal the RuleLine names the logic reports, because FormShow matches lines
    // by objectName. All seven start hidden and stacked at kRulesTop.
    for (const char* name :
         {"TxtPassLen", "cmpx_latn", "cmpx_sufx", "cmpx_alfa", "cmpx_case", "cmpx_numb", "cmpx_sign"}) {
        auto* line = new vsc::ui::Label(p);
        line->setObjectName(QString::fromLatin1(name));
        line->setGeometry(30, kRulesTop, 390, kRuleLineHeight);
        line->hide();
        ruleLines.append(line);
    }
}

void TForm_Pass::setTitle(const QString& title) { LabelTitle->setText(title); }

// Rounds a design length at the window's scale; for example, 248 at a scale of 1.25 gives 310.
int TForm_Pass::scaled(int designPixels) const { return qRound(designPixels * screenScale()); }

// The one-time setup runs before the base show, so the window is scaled and configured before it
// appears. Focus is set on every show, after the base class, to the edit the logic names; any name
// other than EditCPass means EditP1.
void TForm_Pass::showEvent(QShowEvent* event) {
    if (!m_shownOnce) {
        m_shownOnce = true;
        scaleFromDesign();
        FormShow();
    }
    SecondaryWindow::showEvent(event);
    if (m_logic.firstFocus() == QLatin1String("EditCPass"))
        EditCPass->setFocus();
    else
        EditP1->setFocus();
}

void TForm_Pass::FormShow() {
    ImageCaps->setVisible(platform().capsLockOn());
    // The logic works on its own copies of the caller's fields; onuser is copied back because the
    // logic's FormShow may change it.
    m_logic.onuser = onuser;
    m_logic.sIP = sIP;
    m_logic.pin = pin;
    m_logic.FormShow(dmvsc().CDSServerInfo);
    onuser = m_logic.onuser;  // a new profile's mode is emptied

    EditCPass->setVisible(m_logic.cpassVisible());
    EditCPass->setReadOnly(m_logic.cpassReadOnly());
    const bool newPassword = m_logic.newPasswordVisible();
    EditP1->setVisible(newPassword);
    EditP2->setVisible(newPassword);
    AdvProgress1->setVisible(newPassword);
    setClosesOnEsc(m_logic.escCloses());

    // The idle unlock keeps only the current-password edit: the button moves up to the
    // new-password row, the dialog shrinks to kIdleHeight, and no rule lines are placed.
    if (m_logic.mode() == PassMode::IdleUnlock) {
        BtnPass->move(BtnPass->x(), EditP1->y());
        ChkPassShow->hide();  // below the unlock's client area
        resize(width(), scaled(kIdleHeight));
        return;
    }
    if (!m_logic.rulesView()) return;
    // Only the lines the logic reports are shown, with the logic's text; a reported name that
    // matches no label is dropped.
    for (const PasswordDialogLogic::RuleLine& rule : m_logic.ruleLines()) {
        for (vsc::ui::Label* line : ruleLines) {
            if (line->objectName() != rule.name) continue;
            line->setText(rule.text);
            line->show();
        }
    }
    placeRuleLines();
}

void TForm_Pass::skin() {
    SecondaryWindow::skin();  // the rule lines take the height their letters need
    placeRuleLines();
}

void TForm_Pass::placeRuleLines() {
    if (!m_logic.rulesView()) return;
    // Example at scale 1: two shown lines of 20 and 24 pixels give 248 + 20 + 24 + 6 = 298, so the
    // dialog becomes 298 high. With no line shown it keeps kDesignHeight.
    int top = scaled(kRulesTop);
    int shown = 0;
    for (vsc::ui::Label* line : ruleLines) {
        if (line->isHidden()) continue;
        const int step = qMax(scaled(kRuleLineHeight), line->height());
        line->setGeometry(line->x(), top, line->width(), step);
        top += step;
        ++shown;
    }
    if (shown > 0) top += scaled(kRulesBottomRoom);
    resize(width(), qMax(top, scaled(kDesignHeight)));
}

// While the passwords are shown, the repeat edit is disabled. BtnPassClick passes that disabled
// state to Submit as its last argument.
void TForm_Pass::ChkPassShowClick() {
    const bool show = ChkPassShow->isChecked();
    EditP1->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    EditCPass->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    EditP2->setEnabled(!show);
}

// All marks are hidden and the bar zeroed first, so an earlier mark never stays beside the new
// one. The score also becomes the repeat edit's hint. The time figure becomes the current edit's
// hint: the seconds with 17 significant digits when the count overflowed, otherwise the whole
// figure.
void TForm_Pass::measureStrength() {
    flg_r->hide();
    flg_y->hide();
    flg_g->hide();
    AdvProgress1->setValue(0);
    const PasswordStrength s = MeasurePassword(EditP1->text());
    AdvProgress1->setValue(s.score);
    EditP2->setToolTip(QString::number(s.score));
    EditCPass->setToolTip(s.overflow ? QString::number(s.seconds, 'g', 17) : QString::number(s.whole));
    switch (s.mark) {
    case PasswordStrength::Red:
        flg_r->show();
        break;
    case PasswordStrength::Yellow:
        flg_y->show();
        break;
    case PasswordStrength::Green:
        flg_g->show();
        break;
    }
}

void TForm_Pass::BtnPassClick() {
    using Action = PasswordDialogLogic::Action;
    // The logic checks the three entries and returns what to do; the dialog only carries out the
    // action.
    const Action action =
        m_logic.Submit(EditCPass->text(), EditP1->text(), EditP2->text(), !EditP2->isEnabled());
    switch (action) {
    case Action::None:
        break;
    case Action::Accept:
        done(kAnswerYes);
        break;
    case Action::Close:
        reject();
        break;
    case Action::ClearRepeat:
        EditP2->clear();
        EditP2->setFocus();
        break;
    case Action::ClearCurrent:
        EditCPass->clear();
        EditCPass->setFocus();
        break;
    // With the passwords shown, the new password is kept so it can be corrected; when it is masked
    // it is cleared.
    case Action::ClearNew:
        EditP1->setFocus();
        if (!ChkPassShow->isChecked()) EditP1->clear();
        break;
    }
}

// Used for keys of both the dialog and its edits: it refreshes the Caps Lock hint on every press
// and reports F4, so both callers swallow that key.
bool TForm_Pass::formKey(QKeyEvent* event) {
    ImageCaps->setVisible(platform().capsLockOn());
    return event->key() == Qt::Key_F4;  // swallowed
}

void TForm_Pass::keyPressEvent(QKeyEvent* event) {
    if (formKey(event)) {
        event->accept();
        return;
    }
    // Enter on the dialog itself moves focus on rather than being passed to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        vsc::ui::FocusNextControl(this);
        event->accept();
        return;
    }
    SecondaryWindow::keyPressEvent(event);
}

bool TForm_Pass::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditCPass || watched == EditP1 || watched == EditP2) {
        if (event->type() == QEvent::FocusIn) {
            // Any of the three edits taking focus switches the keyboard to kUsLayout.
            platform().switchKeyboardLayout(kUsLayout);
        } else if (event->type() == QEvent::FocusOut && watched == EditP1) {
            measureStrength();
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (formKey(key)) return true;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Enter in the repeat edit submits. In the idle unlock, where only the
                // current-password edit is shown, Enter there submits too; anywhere else Enter
                // moves focus on. Returning true keeps the key from the edit.
                if (watched == EditP2) {
                    BtnPassClick();
                } else if (m_logic.mode() == PassMode::IdleUnlock && watched == EditCPass) {
                    BtnPassClick();
                } else {
                    vsc::ui::FocusNextControl(this);
                }
                return true;
            }
        }
    }
    return SecondaryWindow::eventFilter(watched, event);
}

void TForm_Pass::closeButtonClicked() {
    // When pin is set, the frame's close button does nothing, so the dialog has to be closed
    // another way.
    if (!pin) reject();
}

}  // namespace vsc::console
