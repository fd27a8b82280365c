#pragma once
// The server-list entry editor ("مشخصات اتصال به سرور"): the current row of
// CDSSvList, edited in place (each change writes the row, which is then in edit or
// insert state). Modal, created per use; it does not close on Esc. Closing it in any
// way posts the row when the address is not empty and cancels it otherwise.
// By keys: Tab, or Enter as the next control, runs through the four boxes, the tick
// box, the save button and the close button; Return or Space on a button clicks it.

#include "foundation/ui/secondarywindow.h"

namespace vsc::ui {
class AdvEdit;
class CheckBox;
class GlowButton;
class Label;
}  // namespace vsc::ui

namespace vsc::console {

class ServerList;

class TForm_Ledt : public vsc::ui::SecondaryWindow {
    Q_OBJECT
public:
    static constexpr QSize kClient{320, 286};

    TForm_Ledt(ServerList& list, QWidget* parent = nullptr);

    vsc::ui::Label* LabelTitle;
    vsc::ui::AdvEdit* EditAdrs;
    vsc::ui::AdvEdit* EditPort;
    vsc::ui::AdvEdit* EditUser;
    vsc::ui::AdvEdit* EditPass;
    vsc::ui::CheckBox* ChkActv;
    vsc::ui::GlowButton* BtnShowPass;  // a toggle: the password in plain text while down
    vsc::ui::GlowButton* BtnDelete;
    vsc::ui::GlowButton* BtnSave;

    // Leaving the address field: false (dialog 12108, focus back) for an address that
    // is not a dotted IPv4 address.
    bool EditAdrsExit();
    void BtnShowPassClick();
    void BtnDeleteClick();
    void BtnSaveClick();

    // Closes the editor in any way (posting or cancelling the row); the result of the
    // dialog is kept. Refused (the editor stays, nothing saved) when the port is not 1
    // to 65535 or the address is in the list already.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadRow();
    void write(const QString& field, const QVariant& value);
    void updateSave();

    ServerList& m_list;
    bool m_loading = false;
    bool m_deleted = false;
};

}  // namespace vsc::console
