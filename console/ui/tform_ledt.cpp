/*
 * Edits the current row of the server list's table in place. The constructor builds the boxes, the
 * tick box and the buttons, and loads the row into them before it wires the change signals. After
 * that, each user change goes through write, which opens the row for editing and enables save.
 * Every way of closing ends in done, which asks the list to close the editor with the typed
 * address and keeps the window open when the list refuses. The event filter checks the address
 * when it loses focus, switches the layout for the user code and password, and turns Return into a
 * move to the next control.
 */
#include "console/ui/tform_ledt.h"

#include <QApplication>
#include <QFocusEvent>
#include <QIntValidator>
#include <QKeyEvent>
#include <QTimer>

#include "console/serverlist/serverlist.h"
#include "foundation/data/clientdataset.h"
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
// The layout identifier handed to the platform whenever the user code or password box takes the
// focus.
const QString kUsLayout = QStringLiteral("00000409");
}

TForm_Ledt::TForm_Ledt(ServerList& list, QWidget* parent) : SecondaryWindow(kClient, parent), m_list(list) {
    setObjectName(QStringLiteral("Form_Ledt"));
    setModal(true);
    setClosesOnEsc(false);
    vsc::ui::ToolPanel* p = panel();

    LabelTitle = new vsc::ui::Label(QStringLiteral("مشخصات اتصال به سرور"), p);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setGeometry(20, 6, 280, 24);
    LabelTitle->setAlignment(Qt::AlignCenter);
    setTitleLabel(LabelTitle);

    // Builds one box with left-to-right entry and its caption on the right. The window filters the
    // box's events, so eventFilter sees its focus changes and its Return key.
    const auto edit = [this, p](const QString& name, const QString& caption, int top) {
        auto* e = new vsc::ui::AdvEdit(p);
        e->setObjectName(name);
        e->setGeometry(24, top, 200, 36);
        e->setLabelCaption(caption);
        e->editLabel().setPosition(vsc::ui::AttachedLabel::lpRightCenter);
        vsc::ui::setLeftToRightEntry(e);  // address, port, user code and password
        e->installEventFilter(this);
        return e;
    };
    EditAdrs = edit(QStringLiteral("EditAdrs"), QStringLiteral("آدرس"), 40);
    EditPort = edit(QStringLiteral("EditPort"), QStringLiteral("درگاه"), 82);
    EditPort->setPlaceholderText(QStringLiteral("9096"));
    // The validator keeps typed ports within the list's bounds. The 9096 placeholder only shows
    // while the box is empty and is never written to the row.
    EditPort->setValidator(new QIntValidator(ServerList::kMinPort, ServerList::kMaxPort, EditPort));
    EditUser = edit(QStringLiteral("EditUser"), QStringLiteral("کدکاربر"), 124);
    EditPass = edit(QStringLiteral("EditPass"), QStringLiteral("رمزعبور"), 166);
    EditPass->setEchoMode(QLineEdit::Password);  // "*"
    setTabOrder(EditAdrs, EditPort);
    setTabOrder(EditPort, EditUser);
    setTabOrder(EditUser, EditPass);

    ChkActv = new vsc::ui::CheckBox(QStringLiteral("اتصال خودکار"), p);
    ChkActv->setObjectName(QStringLiteral("ChkActv"));
    ChkActv->setGeometry(24, 208, 200, 26);
    ChkActv->setLayoutDirection(Qt::RightToLeft);

    const auto button = [p](const QString& name, const QString& glyph, const QString& hint, int left) {
        return vsc::ui::makeGlyphButton(p, name, glyph, hint, QRect(left, 242, 36, 36));
    };
    BtnDelete = button(QStringLiteral("BtnDelete"), QStringLiteral("✕"), QStringLiteral("حذف سرور"), 24);
    BtnShowPass = button(QStringLiteral("BtnShowPass"), QStringLiteral("◉"), QString(), 142);
    BtnShowPass->setCheckable(true);
    BtnSave = button(QStringLiteral("BtnSave"), QStringLiteral("✓"), QStringLiteral("ثبت تغییرات"), 260);

    // The keyboard's way on and out: Tab (and Enter, as the next control) goes from the
    // boxes and the tick box to the save button and the close button, then round to the
    // address; Return or Space on a button acts as its click. A click on a button does
    // not take the focus (the address is not checked for a click on the way out).
    setPressedByKeys({BtnSave});  // the close button already is: the editor keeps Esc
    setTabOrder(EditPass, ChkActv);
    setTabOrder(ChkActv, BtnSave);
    setTabOrder(BtnSave, closeButton());
    const QList<QWidget*> order = {EditAdrs, EditPort, EditUser, EditPass, ChkActv, BtnSave, closeButton()};
    // Gives each of the seven controls its index in this list, matching the chain of setTabOrder
    // calls above.
    for (int i = 0; i < order.size(); ++i) vsc::ui::setTabOrderValue(order[i], i);
    ChkActv->installEventFilter(this);  // Return there moves on, as in the boxes

    connect(BtnShowPass, &QAbstractButton::clicked, this, &TForm_Ledt::BtnShowPassClick);
    connect(BtnDelete, &QAbstractButton::clicked, this, &TForm_Ledt::BtnDeleteClick);
    connect(BtnSave, &QAbstractButton::clicked, this, &TForm_Ledt::BtnSaveClick);

    EditAdrs->setFocus();  // the keys start in the address

    // The row is loaded before the signals below are connected, so setChecked's toggled signal
    // never reaches write. textEdited fires only for user typing, so the setText calls in loadRow
    // write nothing either.
    loadRow();
    connect(EditAdrs, &QLineEdit::textEdited, this, [this](const QString& t) { write(QStringLiteral("sv_adrs"), t); });
    connect(EditPort, &QLineEdit::textEdited, this, [this](const QString& t) { write(QStringLiteral("sv_port"), t); });
    connect(EditUser, &QLineEdit::textEdited, this, [this](const QString& t) { write(QStringLiteral("sv_user"), t); });
    connect(EditPass, &QLineEdit::textEdited, this, [this](const QString& t) { write(QStringLiteral("sv_pass"), t); });
    connect(ChkActv, &QAbstractButton::toggled, this, [this](bool on) { write(QStringLiteral("sv_actv"), on); });
    // Save starts disabled unless the table is already in edit or insert state when the editor
    // opens.
    updateSave();
}

void TForm_Ledt::loadRow() {
    // While this flag is set, write does nothing, so filling the boxes leaves the table's state as
    // it was.
    m_loading = true;
    const ClientDataSet& t = m_list.table();
    EditAdrs->setText(t.fieldByName(QStringLiteral("sv_adrs")).asString());
    const FieldReader port = t.fieldByName(QStringLiteral("sv_port"));
    // A null port leaves the box empty, so the placeholder shows.
    EditPort->setText(port.isNull() ? QString() : port.asString());
    EditUser->setText(t.fieldByName(QStringLiteral("sv_user")).asString());
    EditPass->setText(t.fieldByName(QStringLiteral("sv_pass")).asString());
    ChkActv->setChecked(t.fieldByName(QStringLiteral("sv_actv")).asBoolean());
    m_loading = false;
}

void TForm_Ledt::write(const QString& field, const QVariant& value) {
    if (m_loading) return;
    ClientDataSet& t = m_list.table();
    // The first change made while browsing opens the row for editing. A row already in edit or
    // insert state is written as it stands.
    if (t.state() == ClientDataSet::State::Browse) t.edit();
    t.fieldByName(field).setValue(value);
    updateSave();
}

// Save is enabled exactly when the table is out of browse state, that is, once some change has
// been written.
void TForm_Ledt::updateSave() { BtnSave->setEnabled(m_list.table().state() != ClientDataSet::State::Browse); }

bool TForm_Ledt::EditAdrsExit() {
    if (ServerList::CheckAddress(EditAdrs->text())) return true;
    // Focus is given back to the address on the next event-loop pass, after the focus move now in
    // progress has finished.
    QTimer::singleShot(0, EditAdrs, [e = EditAdrs] { e->setFocus(); });
    return false;
}

void TForm_Ledt::BtnShowPassClick() {
    // Down shows the password in plain text, up masks it again. The focus goes back to the
    // password box so typing can go on.
    EditPass->setEchoMode(BtnShowPass->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
    EditPass->setFocus();
}

void TForm_Ledt::BtnDeleteClick() {
    // If the list refuses the deletion, the editor stays open and unchanged. m_deleted is set
    // before done so that done does not try to close the editor on a row that is gone.
    if (!m_list.DeleteRow()) return;
    m_deleted = true;
    done(QDialog::Accepted);
}

void TForm_Ledt::BtnSaveClick() { done(QDialog::Accepted); }

void TForm_Ledt::done(int result) {
    // On refusal, the focus goes to the address when the row's port is valid and to the port
    // otherwise, and the window stays open.
    if (!m_deleted && !m_list.CloseEditor(EditAdrs->text())) {
        (m_list.RowPortIsValid() ? EditAdrs : EditPort)->setFocus();
        return;
    }
    SecondaryWindow::done(result);
}

bool TForm_Ledt::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && watched == EditAdrs) {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
        // Leaving the field for another control, not for another window, nor for the
        // close button: the row can always be closed (and is cancelled while the
        // address is empty).
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && isVisible() &&
            QApplication::focusWidget() != closeButton())
            EditAdrsExit();
    } else if (event->type() == QEvent::FocusIn && (watched == EditUser || watched == EditPass)) {
        // Only the user code and password boxes switch the layout. The address and port boxes keep
        // whatever layout is active.
        platform().switchKeyboardLayout(kUsLayout);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return or Enter in any filtered control (the four boxes and the tick box) moves to the
        // next control. The key is consumed, so it never reaches the dialog's own handling.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            vsc::ui::FocusNextControl(this);
            return true;
        }
    }
    return SecondaryWindow::eventFilter(watched, event);
}

}  // namespace vsc::console
