#pragma once
// The user editor ("ویرایش مشخصات کاربر" / "ایجاد کاربر جدید"): the user of the
// current row of CDSUsersInfo when it opens, on three pages (the user, the settings,
// the rights on the server's cameras), with the buttons that act on the user. From
// then on it is bound to that user by key (admin/users/usereditor.h): whatever row
// is current later, its Save and buttons act on its user. Modal, centred on the
// screen, not closed by Esc. In insert mode (GoInsertMode, Save's tag 10) only the
// first page shows and the user has no row until it is saved. By keys: Tab runs through
// the page's controls, the buttons (right to left) and the close button, Return or
// Space presses the button that has the focus, Ctrl+Tab and Ctrl+Shift+Tab turn the
// pages.

#include <QList>
#include <QPointer>

#include "admin/users/usereditor.h"
#include "foundation/ui/secondarywindow.h"

namespace vsc {
class DataSetModel;
}
namespace vsc::ui {
class AdvEdit;
class CheckBox;
class ComboBox;
class DBAdvGrid;
class GlowButton;
class Label;
class Pager;
class PagerPage;
class Panel;
class RadioGroup;
}  // namespace vsc::ui
namespace vsc::session {
class TForm_Oics;
}

namespace vsc::admin::ui {

class TForm_Uedt : public vsc::ui::SecondaryWindow {
    Q_OBJECT
public:
    static constexpr QSize kClient{540, 580};

    TForm_Uedt(session::TForm_Oics* oics, const QString& ip, QWidget* parent = nullptr);
    ~TForm_Uedt() override;

    QString sIP;
    bool isRoot = false;  // the session user on sIP is "root"

    void GoInsertMode();
    void GoCameraMode(bool active);
    bool insertMode() const;

    void PagerChange();
    void BtnSaveClick();
    void BtnActivateClick();
    void BtnSuspendClick();
    void BtnDisconnectClick();
    void BtnDeleteClick();
    void BtnPinClick();
    void BtnPassClick();
    void BtnPrintAccessClick();

    vsc::ui::Label* LabelTitle;
    vsc::ui::Pager* PagerUser;
    vsc::ui::PagerPage* PageUser;
    vsc::ui::PagerPage* PageSettings;
    vsc::ui::PagerPage* PageCams;
    // Page 1.
    vsc::ui::AdvEdit* EditUser;
    vsc::ui::AdvEdit* EditDisplay;
    vsc::ui::RadioGroup* GroupStatus;
    vsc::ui::CheckBox* ChkAdmin;
    vsc::ui::CheckBox* ChkLano;
    vsc::ui::CheckBox* ChkAudo;
    vsc::ui::CheckBox* ChkPush;
    vsc::ui::Panel* GroupConn;
    vsc::ui::AdvEdit* EditConnFrom;
    vsc::ui::AdvEdit* EditConnHost;
    vsc::ui::AdvEdit* EditConnMac;
    vsc::ui::AdvEdit* EditConnTime;
    vsc::ui::AdvEdit* EditConnVers;
    // Page 2.
    vsc::ui::ComboBox* CmbExpi;
    vsc::ui::ComboBox* CmbCoki;
    vsc::ui::ComboBox* CmbIdle;
    vsc::ui::ComboBox* CmbSign;
    vsc::ui::CheckBox* ChkGroups;
    vsc::ui::AdvEdit* EditGroups;
    vsc::ui::CheckBox* ChkSchedule;
    vsc::ui::AdvEdit* EditSchedule;
    vsc::ui::CheckBox* ChkSound;
    vsc::ui::AdvEdit* EditSound;
    vsc::ui::CheckBox* ChkTime;
    vsc::ui::AdvEdit* EditConn;
    vsc::ui::AdvEdit* EditTotal;
    vsc::ui::CheckBox* ChkBand;
    vsc::ui::AdvEdit* EditQual;
    vsc::ui::AdvEdit* EditStream;
    // Page 3.
    vsc::ui::DBAdvGrid* GridCams;
    // The button strip.
    vsc::ui::Panel* PanelButtons;
    vsc::ui::GlowButton* BtnSave;
    vsc::ui::GlowButton* BtnPin;
    vsc::ui::GlowButton* BtnSuspend;
    vsc::ui::GlowButton* BtnActivate;
    vsc::ui::GlowButton* BtnPass;
    vsc::ui::GlowButton* BtnDisconnect;
    vsc::ui::GlowButton* BtnDelete;
    vsc::ui::GlowButton* BtnPrintAccess;

    // Toggles one right (column u_view, u_clip or u_move) of a camera row of the grid.
    void ToggleRight(int gridRow, const QString& field);

protected:
    void showEvent(QShowEvent* event) override;
    void skin() override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The connection's boxes move towards the group's left edge as far as their
    // captions (beside them on the right) need at the font, from their designed place.
    void fitConnectionBoxes();
    void loadRow();
    void closeEditor();
    void applyRules();
    void write(const QString& field, const QVariant& value);
    // The whole-number boxes of page 2 and their fields.
    struct NumberField {
        QString caption;
        vsc::ui::AdvEdit* box;
        const char* field;
    };
    QList<NumberField> numberFields() const;
    bool writeNumbers();
    // Hands a request to the editor's user; false when it did not go.
    bool act(UserEditor::Action action);

    QPointer<session::TForm_Oics> m_oics;  // the main window's, which may go first
    UserEditor m_editor;
    QHash<const vsc::ui::AdvEdit*, QString> m_filled;  // the number boxes' texts as loaded
    DataSetModel* m_camsModel = nullptr;
    bool m_loading = false;
    bool m_closed = false;
    int m_connLeft = 0;  // the connection boxes' designed left edge
};

}  // namespace vsc::admin::ui
