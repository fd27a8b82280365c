#pragma once
// The camera editor ("مشروح خصایص دوربین" / "ایجاد دوربین جدید"): not modal, bound to
// its own camera by key (CameraEditor). Save and Delete ask first and close the
// editor once the request went out; a request that could not be sent keeps it open.

#include <memory>

#include "foundation/ui/secondarywindow.h"

namespace vsc::ui {
class AdvEdit;
class CheckBox;
class GlowButton;
class Label;
class RadioGroup;
}  // namespace vsc::ui
namespace vsc::admin {
class CameraEditor;
}
namespace vsc::console {
class TForm_Main;
}

namespace vsc::admin::ui {

class TForm_Cedt : public vsc::ui::SecondaryWindow {
    Q_OBJECT
public:
    static constexpr QSize kClient{440, 520};

    TForm_Cedt(const QString& ip, QWidget* parent = nullptr);
    ~TForm_Cedt() override;

    QString sIP;
    CameraEditor& editor() { return *m_editor; }

    void GoInsertMode();
    // Shows the camera (sIP, shortName); false when the table has no such row.
    bool LoadCamera(const QString& shortName);
    void BtnSaveClick();
    void BtnDeleteClick();

    vsc::ui::Label* LabelTitle;
    vsc::ui::CheckBox* chkEnabled;
    vsc::ui::CheckBox* chkHidden;
    vsc::ui::AdvEdit* edtAddress;
    vsc::ui::AdvEdit* edtShortName;
    vsc::ui::AdvEdit* edtDisplayName;
    vsc::ui::AdvEdit* edtUrlPath;
    vsc::ui::AdvEdit* edtUsername;
    vsc::ui::AdvEdit* edtPassword;
    vsc::ui::RadioGroup* rdoCameraType;
    vsc::ui::AdvEdit* edtUrlCamNo;
    vsc::ui::GlowButton* BtnSave;
    vsc::ui::GlowButton* BtnDelete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRecord();
    void takeRecord();
    void changed();
    void showInSideList(console::TForm_Main& main);
    // Gives the keys to the first text box that takes typing.
    void startKeysInFirstBox();

    std::unique_ptr<CameraEditor> m_editor;
    bool m_filling = false;
};

}  // namespace vsc::admin::ui
