#pragma once
// The language picker: a small modal dialog that answers a three-letter language
// code in `lng` (modal result 6). It shows the 16 languages with Persian chosen and
// its group disabled, so a confirmation answers "per". Esc and the close button
// answer nothing.

#include <functional>
#include <optional>

#include "foundation/ui/secondarywindow.h"

class QComboBox;

namespace vsc::ui {
class GlowButton;
class Label;
class RadioGroup;
}  // namespace vsc::ui

namespace vsc::langedit::ui {

class TForm_LangSl : public vsc::ui::SecondaryWindow {
    Q_OBJECT
public:
    static constexpr QSize kClient{516, 275};
    explicit TForm_LangSl(QWidget* parent = nullptr);

    // The picked code after a confirmation; empty before.
    QString lng;

    // Creates a picker, shows it modally and answers the code when it is confirmed.
    // Tests replace the modal run with setRunHook (the hook gets the picker, already
    // built, and answers its modal result).
    static std::optional<QString> pick(QWidget* parent);
    using RunHook = std::function<int(TForm_LangSl&)>;
    static void setRunHook(RunHook hook);

    void RadioGroupLangClick(int index);
    void BtnYesClick();

    vsc::ui::Label* LabelTitle;
    vsc::ui::RadioGroup* RadioGroupLang;
    QComboBox* CmbCode;  // hidden: the codes, at the index of their names
    vsc::ui::GlowButton* BtnYes;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace vsc::langedit::ui
