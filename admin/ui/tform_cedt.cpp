/*
 * Builds the camera editor window over one CameraEditor, which holds the record and sends the
 * requests; the widgets only mirror that record. After construction, GoInsertMode or LoadCamera
 * must be called to fill the record, set the title and the Save and Delete states, and give a box
 * the focus. showRecord copies the record into the widgets with m_filling set, so change signals
 * during that copy are ignored, while each user edit runs takeRecord and enables Save. Save and
 * Delete go through the main window's session form and close the window only when the request was
 * sent.
 */
#include "admin/ui/tform_cedt.h"

#include <QAbstractButton>
#include <QIntValidator>

#include "admin/cameras/cameraeditor.h"
#include "console/ui/tform_main.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/platform/platform.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/panels.h"
#include "foundation/ui/component.h"

namespace vsc::admin::ui {

namespace {
// These keyboard layout identifiers are handed to the platform layer when certain boxes gain
// focus; see eventFilter.
const QString kLatinLayout = QStringLiteral("00000409");
const QString kPersianLayout = QStringLiteral("00000429");
}  // namespace

// The window deletes itself on close, and the unique_ptr then destroys its CameraEditor with it.
TForm_Cedt::TForm_Cedt(const QString& ip, QWidget* parent)
    : SecondaryWindow(kClient, parent), sIP(ip), m_editor(std::make_unique<CameraEditor>(dmvsc().CDSCamsInfo)) {
    setObjectName(QStringLiteral("Form_Cedt"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    m_editor->sIP = ip;
    vsc::ui::ToolPanel* p = panel();

    LabelTitle = new vsc::ui::Label(QStringLiteral("مشروح خصایص دوربین"), p);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setGeometry(40, 6, kClient.width() - 80, 24);
    LabelTitle->setAlignment(Qt::AlignCenter);
    setTitleLabel(LabelTitle);

    // Edits sit on the left from x 20 and are 280 wide. Each label starts at 20 + 280 + 8 = 308
    // and is 440 - 20 - 280 - 20 = 120 wide, so it ends at 428.
    const int editX = 20;
    const int editW = 280;
    int y = 44;
    chkEnabled = new vsc::ui::CheckBox(QStringLiteral("فعال"), p);
    chkEnabled->setObjectName(QStringLiteral("chkEnabled"));
    chkEnabled->setGeometry(kClient.width() - 130, y, 110, 28);
    chkEnabled->setLayoutDirection(Qt::RightToLeft);
    chkHidden = new vsc::ui::CheckBox(QStringLiteral("مخفی"), p);
    chkHidden->setObjectName(QStringLiteral("chkHidden"));
    chkHidden->setGeometry(kClient.width() - 250, y, 110, 28);
    chkHidden->setLayoutDirection(Qt::RightToLeft);
    y += 38;

    // The lambda captures y by reference and moves it down 42 per box, so the order of the calls
    // below is the top-to-bottom order. textEdited fires only on user typing, not on setText, so
    // filling the boxes does not count as a change.
    const auto edit = [&](const char* name, const QString& label) {
        auto* e = new vsc::ui::AdvEdit(p);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(editX, y, editW, 34);
        auto* l = new vsc::ui::Label(label, p);
        l->setGeometry(editX + editW + 8, y, kClient.width() - editX - editW - 20, 34);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, this, [this] { changed(); });
        y += 42;
        return e;
    };
    edtAddress = edit("edtAddress", QStringLiteral("*آدرس"));
    edtShortName = edit("edtShortName", QStringLiteral("نام انحصاری"));
    // The unique name is only shown from the record; takeRecord never reads it back.
    edtShortName->setReadOnly(true);
    edtDisplayName = edit("edtDisplayName", QStringLiteral("شرح دوربین"));
    edtDisplayName->setLayoutDirection(Qt::RightToLeft);
    edtUrlPath = edit("edtUrlPath", QStringLiteral("*url مسیر"));
    edtUsername = edit("edtUsername", QStringLiteral("نام کاربری"));
    edtPassword = edit("edtPassword", QStringLiteral("رمز عبور"));
    edtPassword->setEchoMode(QLineEdit::Password);
    edtUrlCamNo = edit("edtUrlCamNo", QStringLiteral("*url شماره"));
    // Only whole numbers from 0 to 999999 can be typed for the camera number.
    edtUrlCamNo->setValidator(new QIntValidator(0, 999999, edtUrlCamNo));
    for (QWidget* box : {edtAddress, edtUrlPath, edtUrlCamNo}) vsc::ui::setLeftToRightEntry(box);

    rdoCameraType = new vsc::ui::RadioGroup(p);
    rdoCameraType->setObjectName(QStringLiteral("rdoCameraType"));
    rdoCameraType->setTitle(QStringLiteral("نوع دوربین"));
    rdoCameraType->setColumns(3);
    // takeRecord turns the chosen item's index into a type through kCameraTypes, and showRecord
    // sets the item back through CameraTypeItem, so the item order is tied to those two.
    rdoCameraType->setItems({QStringLiteral("Network"), QStringLiteral("Desktop"), QStringLiteral("USB")});
    rdoCameraType->setGeometry(editX, y, kClient.width() - 40, 60);
    rdoCameraType->setLayoutDirection(Qt::RightToLeft);
    connect(rdoCameraType, &vsc::ui::ButtonGroupBox::itemClicked, this, [this] { changed(); });
    y += 70;

    BtnSave = new vsc::ui::GlowButton(QStringLiteral("ذخیره"), p);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnSave->setGeometry(kClient.width() - 140, y, 120, 36);
    // Save starts disabled and is enabled by GoInsertMode or by the first user change.
    BtnSave->setEnabled(false);
    BtnDelete = new vsc::ui::GlowButton(QStringLiteral("حذف"), p);
    BtnDelete->setObjectName(QStringLiteral("BtnDelete"));
    BtnDelete->setGeometry(20, y, 120, 36);
    connect(BtnSave, &QAbstractButton::clicked, this, [this] { BtnSaveClick(); });
    connect(BtnDelete, &QAbstractButton::clicked, this, [this] { BtnDeleteClick(); });
    connect(chkEnabled, &QAbstractButton::clicked, this, [this] { changed(); });
    connect(chkHidden, &QAbstractButton::clicked, this, [this] { changed(); });
    // Tab reaches Save, Delete and the close button (after the last control), and
    // Return or Enter on one presses it, as Space does and as in every other window.
    setPressedByKeys({BtnSave, BtnDelete, closeButton()});
}

TForm_Cedt::~TForm_Cedt() = default;

void TForm_Cedt::GoInsertMode() {
    // A new record can be saved as shown, so Save is enabled at once. The address is writable
    // because takeRecord stores it only in insert mode.
    m_editor->GoInsertMode();
    BtnSave->setProperty("tag", 10);
    BtnSave->setEnabled(true);
    BtnDelete->setEnabled(false);  // nothing on the server to delete yet
    edtAddress->setReadOnly(false);
    LabelTitle->setText(m_editor->title());
    showRecord();
    startKeysInFirstBox();
}

bool TForm_Cedt::LoadCamera(const QString& shortName) {
    // On failure nothing in the window changes; TForm_Cams::BtnEditClick then deletes the editor.
    if (!m_editor->Load(shortName)) return false;
    BtnSave->setProperty("tag", 0);
    BtnSave->setEnabled(false);
    BtnDelete->setEnabled(true);
    edtAddress->setReadOnly(true);  // writable only for a new camera
    LabelTitle->setText(m_editor->title());
    showRecord();
    startKeysInFirstBox();
    return true;
}

void TForm_Cedt::startKeysInFirstBox() {
    // The first box the operator can type in, where the caret shows that it has the
    // keys: the address of a new camera, the description of an existing one (its address
    // and unique name are read-only). The tick boxes above show no mark until Tab moves.
    for (vsc::ui::AdvEdit* box : {edtAddress, edtShortName, edtDisplayName}) {
        if (box->isReadOnly()) continue;
        box->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void TForm_Cedt::showRecord() {
    // While the widgets are being set, m_filling makes changed() ignore any connected signal, so
    // loading a record neither enables Save nor copies half-set values back into it.
    m_filling = true;
    const CameraRecord& r = m_editor->record();
    chkEnabled->setChecked(r.enabled);
    chkHidden->setChecked(r.hidden);
    edtAddress->setText(r.address);
    edtShortName->setText(r.shortName);
    edtDisplayName->setText(r.displayName);
    edtUrlPath->setText(r.urlPath);
    edtUsername->setText(r.username);
    edtPassword->setText(r.password);
    edtUrlCamNo->setText(r.urlCamNo);
    rdoCameraType->setItemIndex(CameraTypeItem(r.cameraType));
    m_filling = false;
}

void TForm_Cedt::takeRecord() {
    // The address is taken only in insert mode and the unique name never, so an existing camera
    // keeps its key fields as loaded.
    CameraRecord& r = m_editor->record();
    r.enabled = chkEnabled->isChecked();
    r.hidden = chkHidden->isChecked();
    if (m_editor->insertMode()) r.address = edtAddress->text();
    r.displayName = edtDisplayName->text();
    r.urlPath = edtUrlPath->text();
    r.username = edtUsername->text();
    r.password = edtPassword->text();
    r.urlCamNo = edtUrlCamNo->text();
    const int item = rdoCameraType->itemIndex();
    // An index outside 0..2, such as -1 when no item is checked, falls back to the first camera
    // type.
    r.cameraType = kCameraTypes[item >= 0 && item < 3 ? item : 0];
}

// Each user change copies the whole form into the record at once, so the record matches the
// widgets when Save is pressed.
void TForm_Cedt::changed() {
    if (m_filling) return;
    takeRecord();
    BtnSave->setEnabled(true);
}

void TForm_Cedt::BtnSaveClick() {
    // The form is copied into the record again before sending. With no main window or session,
    // nothing is sent and the window stays open.
    takeRecord();
    console::TForm_Main* main = console::TForm_Main::instance();
    if (!main || !main->Form_Oics) return;
    const bool changing = !m_editor->insertMode();
    const CameraEditor::Result r = m_editor->Save(*main->Form_Oics);
    // Refused puts the focus on the address box. Sent or NotSent for an existing camera updates
    // the side list. Only Sent closes the window, so an unsent request leaves the editor open with
    // its values.
    if (r == CameraEditor::Result::Refused) edtAddress->setFocus();
    if (changing && (r == CameraEditor::Result::Sent || r == CameraEditor::Result::NotSent))
        showInSideList(*main);
    if (r == CameraEditor::Result::Sent) close();
}

void TForm_Cedt::showInSideList(console::TForm_Main& main) {
    // The table holds the saved camera now: the side list, when it lists this server's
    // cameras, shows its new display name (a new camera waits for the server's list).
    if (mainState().selectedServerIP == sIP) main.AddCameraToSidePanel(sIP);
}

void TForm_Cedt::BtnDeleteClick() {
    console::TForm_Main* main = console::TForm_Main::instance();
    if (!main || !main->Form_Oics) return;
    // Only a sent delete closes the window; any other result leaves it open.
    if (m_editor->Delete(*main->Form_Oics) == CameraEditor::Result::Sent) close();
}

// On focus, the description box switches the keyboard to kPersianLayout, and the unique name, URL
// path, user, password and number boxes switch it to kLatinLayout. The address box leaves the
// layout as it is. The event is always passed on to the base window.
bool TForm_Cedt::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == edtDisplayName)
            platform().switchKeyboardLayout(kPersianLayout);
        else if (watched == edtShortName || watched == edtUrlPath || watched == edtUsername ||
                 watched == edtPassword || watched == edtUrlCamNo)
            platform().switchKeyboardLayout(kLatinLayout);
    }
    return SecondaryWindow::eventFilter(watched, event);
}

}  // namespace vsc::admin::ui
