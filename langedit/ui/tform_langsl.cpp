/*
 * Builds the language picker, a fixed modal dialog whose radio group shows the languages' names. A
 * hidden combo box holds their codes at the same indexes. The group is set to Persian and
 * disabled. Confirming, by the button or by an unmodified Return, Enter or Space, copies the code
 * at the group's index into lng and ends with result 6. pick answers that code only for result 6,
 * and a test hook can replace the modal run.
 */
#include "langedit/ui/tform_langsl.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>

#include "foundation/ui/buttons.h"
#include "foundation/ui/component.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/panels.h"
#include "langedit/languages.h"

namespace vsc::langedit::ui {

using namespace vsc::ui;

namespace {
// A program-wide hook; when set, pick calls it instead of exec().
TForm_LangSl::RunHook& runHook() {
    static TForm_LangSl::RunHook hook;
    return hook;
}
}  // namespace

TForm_LangSl::TForm_LangSl(QWidget* parent) : SecondaryWindow(kClient, parent) {
    setObjectName(QStringLiteral("Form_LangSl"));
    setDraggable(false);
    setLayoutDirection(Qt::RightToLeft);

    LabelTitle = new Label(QStringLiteral("انتخاب زبان"), panel());
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setGeometry(40, 4, kClient.width() - 80, 24);
    LabelTitle->setAlignment(Qt::AlignCenter);
    setTitleLabel(LabelTitle);

    RadioGroupLang = new RadioGroup(panel());
    RadioGroupLang->setObjectName(QStringLiteral("RadioGroupLang"));
    RadioGroupLang->setGeometry(12, 34, kClient.width() - 24, 180);
    RadioGroupLang->setColumns(4);
    CmbCode = new QComboBox(panel());
    CmbCode->setObjectName(QStringLiteral("CmbCode"));
    CmbCode->hide();
    QStringList names;
    // Names and codes are added in the same order, so an item index in the group is the same index
    // in the combo box.
    for (const PickerLanguage& l : pickerLanguages()) {
        names << l.name;
        CmbCode->addItem(l.code);
    }
    RadioGroupLang->setItems(names);
    for (int i = 0; i < RadioGroupLang->count(); ++i) {
        QAbstractButton* b = RadioGroupLang->button(i);
        // With no focus on the radio buttons, key presses reach the dialog's keyPressEvent.
        b->setFocusPolicy(Qt::NoFocus);  // Enter and Space stay with the confirm button
    }
    // The names are shown with Persian chosen and cannot be changed: the interface and
    // its messages are Persian, so a confirmation answers "per". (A code typed into the
    // settings' language box is still taken as it is.)
    RadioGroupLang->setItemIndex(kPersianPickerIndex);
    RadioGroupLang->setEnabled(false);
    connect(RadioGroupLang, &RadioGroup::itemClicked, this, &TForm_LangSl::RadioGroupLangClick);

    BtnYes = new GlowButton(panel());
    BtnYes->setObjectName(QStringLiteral("BtnYes"));
    BtnYes->setGlyphText(QStringLiteral("✓"));
    BtnYes->setToolTip(QStringLiteral("[Enter/Space] تایید"));
    BtnYes->setGeometry((kClient.width() - 56) / 2, 226, 56, 36);
    setTag(BtnYes, 100);
    connect(BtnYes, &QAbstractButton::clicked, this, &TForm_LangSl::BtnYesClick);
}

void TForm_LangSl::setRunHook(RunHook hook) { runHook() = std::move(hook); }

std::optional<QString> TForm_LangSl::pick(QWidget* parent) {
    TForm_LangSl picker(parent);
    const int result = runHook() ? runHook()(picker) : picker.exec();
    // Any result other than 6, such as a close or Esc, answers no code.
    if (result != 6) return std::nullopt;
    return picker.lng;
}

void TForm_LangSl::showEvent(QShowEvent* event) {
    SecondaryWindow::showEvent(event);
    // Syncs the code to the group's choice before the dialog is used, and puts focus on the
    // confirm button.
    CmbCode->setCurrentIndex(RadioGroupLang->itemIndex());
    BtnYes->setFocus();
}

void TForm_LangSl::RadioGroupLangClick(int index) { CmbCode->setCurrentIndex(index); }

void TForm_LangSl::BtnYesClick() {
    // Re-synced here, since the group's index is taken as the answer even if the combo box was
    // never updated.
    CmbCode->setCurrentIndex(RadioGroupLang->itemIndex());
    lng = CmbCode->currentText();
    done(6);
}

void TForm_LangSl::keyPressEvent(QKeyEvent* event) {
    // Only unmodified presses confirm; any other key, Esc included, goes to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        event->modifiers() == Qt::NoModifier) {
        BtnYesClick();
        event->accept();
        return;
    }
    SecondaryWindow::keyPressEvent(event);
}

}  // namespace vsc::langedit::ui
