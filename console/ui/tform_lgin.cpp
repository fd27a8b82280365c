/*
 * Builds the profile login window and leaves the login decisions to m_login. BtnOkClick passes it
 * the name, the password and the remember choice, then only adjusts the edits according to the
 * outcome it returns. Keys reach formKey both from the window and from the two edits, so Esc,
 * Ctrl+Q and Ctrl+F2 end the program from anywhere, and F4 is swallowed. Each show refills the
 * remembered name and starts a one-second timer, which then puts the focus in the password box
 * when a name is present and in the name box otherwise.
 */
#include "console/ui/tform_lgin.h"

#include <QKeyEvent>

#include "console/profile/profilestore.h"
#include "foundation/core/sharedstate.h"
#include "foundation/platform/platform.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/component.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/panels.h"

namespace vsc::console {

namespace {
const QString kUsLayout = QStringLiteral("00000409");

// Both roles are set so the colour holds whichever role the widget paints its text with.
void setTextColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}
}  // namespace

TForm_Lgin::TForm_Lgin(ProfileStore& store, LoginHost& host, const QString& rootPassPhrase, QWidget* parent)
    : SecondaryWindow(QSize(500, 366), parent), m_login(store, host, rootPassPhrase), m_host(host) {
    setObjectName(QStringLiteral("Form_Lgin"));
    setModal(false);
    closeButton()->hide();  // no visible buttons: Esc leaves
    vsc::ui::ToolPanel* p = panel();

    LabelTitle = new vsc::ui::Label(QStringLiteral("ورود به پروفایل کاربری"), p);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setGeometry(20, 8, 460, 28);
    LabelTitle->setAlignment(Qt::AlignCenter);
    setTitleLabel(LabelTitle);

    EditUser = new vsc::ui::AdvEdit(p);
    EditUser->setObjectName(QStringLiteral("EditUser"));
    EditUser->setGeometry(120, 120, 240, 36);
    EditUser->setLabelCaption(QStringLiteral("نام پروفایل"));
    EditUser->setMaxLength(50);
    // Names are lowercased as they are typed, and the cursor is put back because setText moves it
    // to the end. Example: typing "A" at position 1 of "ab" gives "aAb", which becomes "aab" with
    // the cursor at 2. setText does not emit textEdited, so this does not recurse.
    connect(EditUser, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString lower = text.toLower();
        if (lower == text) return;
        const int at = EditUser->cursorPosition();
        EditUser->setText(lower);
        EditUser->setCursorPosition(at);
    });

    EditPass = new vsc::ui::AdvEdit(p);
    EditPass->setObjectName(QStringLiteral("EditPass"));
    EditPass->setGeometry(120, 170, 240, 36);
    EditPass->setLabelCaption(QStringLiteral("رمز عبور"));
    EditPass->setToolTip(QStringLiteral("حساس به بزرگ و کوچکی حروف"));
    EditPass->setEchoMode(QLineEdit::Password);  // masked from the start
    EditPass->setMaxLength(100);

    for (vsc::ui::AdvEdit* e : {EditUser, EditPass}) {
        e->editLabel().setPosition(vsc::ui::AttachedLabel::lpRightCenter);
        e->installEventFilter(this);
    }
    setTabOrder(EditUser, EditPass);

    ChkRemember = new vsc::ui::CheckBox(QStringLiteral("به خاطر سپردن"), p);
    ChkRemember->setObjectName(QStringLiteral("ChkRemember"));
    ChkRemember->setGeometry(120, 220, 240, 24);
    ChkRemember->setFocusPolicy(Qt::NoFocus);  // the focus stays in the two edits

    ImageCaps = new vsc::ui::Label(QStringLiteral("Caps Lock"), p);
    ImageCaps->setObjectName(QStringLiteral("ImageCaps"));
    ImageCaps->setGeometry(120, 252, 100, 20);
    // Shown and hidden again at each show and each key formKey sees, following the Caps Lock
    // state.
    ImageCaps->hide();

    BtnOk = new vsc::ui::GlowButton(p);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    // BtnOk and LabelClose stay hidden. The login runs only from Return or Enter in the password
    // box.
    BtnOk->hide();
    LabelClose = new vsc::ui::Label(p);
    LabelClose->setObjectName(QStringLiteral("LabelClose"));
    LabelClose->hide();

    TimerFocus = new QTimer(this);
    TimerFocus->setObjectName(QStringLiteral("TimerFocus"));
    TimerFocus->setInterval(1000);
    TimerFocus->setSingleShot(true);
    connect(TimerFocus, &QTimer::timeout, this, &TForm_Lgin::TimerFocusTimer);
}

void TForm_Lgin::skin() {
    SecondaryWindow::skin();
    // Both edits: navy text at size 8.
    for (vsc::ui::AdvEdit* e : {EditUser, EditPass}) {
        setTextColor(e, QColor(0x00, 0x00, 0x80));
        QFont f = e->font();
        f.setPointSize(8);
        e->setFont(f);
    }
}

void TForm_Lgin::showEvent(QShowEvent* event) {
    SecondaryWindow::showEvent(event);
    // The focus moves only when the timer fires, one second after each show. The name box is
    // refilled and remember is ticked again every time the window shows.
    TimerFocus->start();
    ImageCaps->setVisible(platform().capsLockOn());
    EditUser->setText(RememberedUserName(mainState().folder));
    ChkRemember->setChecked(true);
}

void TForm_Lgin::TimerFocusTimer() {
    TimerFocus->stop();
    // The password is masked again each time the timer fires.
    EditPass->setEchoMode(QLineEdit::Password);
    if (!EditUser->text().isEmpty())
        EditPass->setFocus();
    else
        EditUser->setFocus();
}

void TForm_Lgin::endProgram() {
    hide();
    m_host.TerminateProgram();
}

bool TForm_Lgin::formKey(QKeyEvent* event) {
    ImageCaps->setVisible(platform().capsLockOn());
    // The keypad flag is dropped and the rest is compared exactly, so Ctrl+Shift+Q, for example,
    // does not end the program.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_F4:
        return true;  // swallowed
    case Qt::Key_Space:
        if (mods == Qt::AltModifier) {
            // Replaces whatever was typed. The name is already lowercase, and setText does not
            // start the lowercasing handler.
            EditUser->setText(QStringLiteral("administrator"));
            return true;
        }
        return false;
    case Qt::Key_Q:
    case Qt::Key_F2:
        if (mods == Qt::ControlModifier) {
            endProgram();
            return true;
        }
        return false;
    case Qt::Key_Escape:
        endProgram();
        return true;
    default:
        return false;
    }
}

void TForm_Lgin::keyPressEvent(QKeyEvent* event) {
    if (formKey(event)) {
        event->accept();
        return;
    }
    // Unhandled keys go straight to QDialog's handler, not through SecondaryWindow's.
    QDialog::keyPressEvent(event);
}

bool TForm_Lgin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditUser || watched == EditPass) {
        if (event->type() == QEvent::FocusIn) {
            platform().switchKeyboardLayout(kUsLayout);
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // formKey runs first, so Esc and the shortcuts work while an edit has the focus.
            if (formKey(key)) return true;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (watched == EditUser) {
                    // Return in an empty name box moves nowhere but is still consumed.
                    if (!EditUser->text().isEmpty()) EditPass->setFocus();
                } else {
                    BtnOkClick();
                }
                return true;
            }
        }
    }
    return SecondaryWindow::eventFilter(watched, event);
}

ProfileLogin::Outcome TForm_Lgin::BtnOkClick() {
    const ProfileLogin::Outcome outcome =
        m_login.BtnOkClick(EditUser->text(), EditPass->text(), ChkRemember->isChecked());
    switch (outcome) {
    case ProfileLogin::Outcome::RootRefused:
        // Both edits are cleared and the name box takes the focus for a fresh attempt.
        EditUser->clear();
        EditPass->clear();
        EditUser->setFocus();
        break;
    case ProfileLogin::Outcome::NameRefused:
        EditUser->setFocus();
        // The refused name is selected so the next keystroke replaces it.
        EditUser->selectAll();
        break;
    case ProfileLogin::Outcome::StayOpen:
    case ProfileLogin::Outcome::Failed:
        break;
    case ProfileLogin::Outcome::PasswordNotChosen:
    case ProfileLogin::Outcome::FileUnread:
        // Only the password is cleared; the name is kept for the retry.
        EditPass->clear();
        EditPass->setFocus();
        break;
    case ProfileLogin::Outcome::Ended:
        // Only the window is hidden here. Ending the program is not called on this path.
        hide();
        break;
    case ProfileLogin::Outcome::Succeeded:
        break;
    }
    // The outcome is returned to the caller unchanged, whatever the edits were set to above.
    return outcome;
}

// The close button is hidden at construction, but a click routed here ends the program just as Esc
// does.
void TForm_Lgin::closeButtonClicked() { endProgram(); }

}  // namespace vsc::console
