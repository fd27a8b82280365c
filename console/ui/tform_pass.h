#pragma once
// The password dialog: a new profile's password, a change of the profile password,
// the idle unlock, and a change of a server user's password. The caller sets onuser
// (and for a server user sIP and pin), optionally the title, shows it modally and
// reads the result: 6 when the entry was accepted (never in the server mode).
// The rules are the logic's (console/profile/passworddialoglogic.h).

#include <QList>
#include <QProgressBar>

#include "console/profile/passworddialoglogic.h"
#include "foundation/ui/secondarywindow.h"

namespace vsc::ui {
class AdvEdit;
class CheckBox;
class GlowButton;
class Label;
}  // namespace vsc::ui

namespace vsc::console {

// The strength bar (TAdvProgress).
class AdvProgress : public QProgressBar {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvProgress")
public:
    explicit AdvProgress(QWidget* parent = nullptr);
};

class TForm_Pass : public vsc::ui::SecondaryWindow {
    Q_OBJECT
public:
    static constexpr int kDesignHeight = 248;
    static constexpr int kIdleHeight = 120;
    static constexpr int kRuleLineHeight = 20;
    // Room under the last rule line, so that its descenders clear the window's frame.
    static constexpr int kRulesBottomRoom = 6;

    explicit TForm_Pass(QWidget* parent = nullptr);

    // Set by the caller before the show.
    QString onuser;
    QString sIP;
    bool pin = false;
    void setTitle(const QString& title);

    const PasswordDialogLogic& logic() const { return m_logic; }

    // The submit step (BtnPass, or Enter in EditP2).
    void BtnPassClick();

    vsc::ui::Label* LabelTitle;
    vsc::ui::AdvEdit* EditCPass;
    vsc::ui::AdvEdit* EditP1;
    vsc::ui::AdvEdit* EditP2;
    vsc::ui::CheckBox* ChkPassShow;
    AdvProgress* AdvProgress1;
    vsc::ui::Label* flg_r;
    vsc::ui::Label* flg_y;
    vsc::ui::Label* flg_g;
    vsc::ui::Label* ImageCaps;
    vsc::ui::GlowButton* BtnPass;
    // Rule lines, in their order: TxtPassLen, cmpx_latn, cmpx_sufx, cmpx_alfa,
    // cmpx_case, cmpx_numb, cmpx_sign.
    QList<vsc::ui::Label*> ruleLines;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeButtonClicked() override;
    void skin() override;

private:
    void FormShow();
    // Stacks the shown rule lines, each as high as the skin made it (at least one
    // design line), and sizes the dialog to hold them.
    void placeRuleLines();
    void ChkPassShowClick();
    void measureStrength();
    int scaled(int designPixels) const;
    bool formKey(QKeyEvent* event);

    PasswordDialogLogic m_logic;
    bool m_shownOnce = false;
};

}  // namespace vsc::console
