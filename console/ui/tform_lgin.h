#pragma once
// The profile login window: a profile name and its password, no visible buttons.
// Enter in the password edit submits, Esc (or Ctrl+Q, Ctrl+F2) ends the program.
// The decisions are the login logic's (console/profile/profilelogin.h); the window
// only gathers the fields and shows the outcome.

#include <QTimer>

#include "console/profile/profilelogin.h"
#include "foundation/ui/secondarywindow.h"

namespace vsc::ui {
class AdvEdit;
class CheckBox;
class GlowButton;
class Label;
}  // namespace vsc::ui

namespace vsc::console {

class TForm_Lgin : public vsc::ui::SecondaryWindow {
    Q_OBJECT
public:
    // The window's creation is the login form's creation: the interface font for the
    // form, newUSER off.
    TForm_Lgin(ProfileStore& store, LoginHost& host, const QString& rootPassPhrase, QWidget* parent = nullptr);

    // The submit step (Enter in the password edit); answers the login's outcome.
    ProfileLogin::Outcome BtnOkClick();
    ProfileLogin& login() { return m_login; }

    vsc::ui::AdvEdit* EditUser;
    vsc::ui::AdvEdit* EditPass;
    vsc::ui::CheckBox* ChkRemember;
    vsc::ui::Label* ImageCaps;
    vsc::ui::Label* LabelTitle;
    vsc::ui::GlowButton* BtnOk;  // present, not visible
    vsc::ui::Label* LabelClose;  // present, not visible
    QTimer* TimerFocus;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void skin() override;
    void closeButtonClicked() override;

private:
    void TimerFocusTimer();
    // Every key first updates the Caps Lock mark; answers whether the key was used.
    bool formKey(QKeyEvent* event);
    void endProgram();

    ProfileLogin m_login;
    LoginHost& m_host;
};

}  // namespace vsc::console
