#pragma once
// The users of one server ("فهرست کاربران"): filters, an exact search, refresh, add,
// edit and print. Modal; filled by the reply dispatcher (AddUserList) while it
// exists. Its grid shows CDSUsersInfo restricted to the window's server and never
// edits it.

#include <functional>

#include <QPointer>

#include "foundation/ui/secondarywindow.h"
#include "session/dispatch/dispatchcallbacks.h"

namespace vsc {
class DataSetModel;
}
namespace vsc::ui {
class AdvEdit;
class DBAdvGrid;
class GlowButton;
class Label;
class RadioButton;
}  // namespace vsc::ui
namespace vsc::session {
class TForm_Oics;
}

namespace vsc::admin::ui {

class TForm_Uedt;

class TForm_Usrs : public vsc::ui::SecondaryWindow, public session::UsersWindowCallbacks {
    Q_OBJECT
public:
    static constexpr QSize kClient{620, 520};
    static constexpr int kSearchWidth = 150;

    // Registers with the session's reply dispatcher until destroyed. sIP is the
    // server the window was opened for (the reply sets it again).
    TForm_Usrs(session::TForm_Oics* oics, const QString& ip, QWidget* parent = nullptr);
    ~TForm_Usrs() override;

    void AddUserList() override;

    void FilterClick(int tag);
    void EditSearchChange();
    void EditSearchEnter();
    void BtnRefreshClick();
    void BtnAddClick();
    void BtnEditClick();
    void BtnPrintClick();

    // Used by each opened editor before it is shown (tests see the editor here).
    std::function<void(TForm_Uedt&)> onEditorCreated;

    vsc::ui::Label* LabelTitle;
    vsc::ui::Label* LabelServer;
    vsc::ui::RadioButton* RadioNormal;
    vsc::ui::RadioButton* RadioAdmin;
    vsc::ui::RadioButton* RadioAll;
    vsc::ui::AdvEdit* EditSearch;
    vsc::ui::DBAdvGrid* GridUsers;
    vsc::ui::GlowButton* BtnRefresh;
    vsc::ui::GlowButton* BtnAdd;
    vsc::ui::GlowButton* BtnEdit;
    vsc::ui::GlowButton* BtnPrint;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;
    // The search box as wide as its hint needs at the skin's font.
    void skin() override;

private:
    void selectCurrentRow();
    void openEditor(bool insert);

    QPointer<session::TForm_Oics> m_oics;  // the main window's, which may go first
    DataSetModel* m_model;
    bool m_closed = false;
};

}  // namespace vsc::admin::ui
