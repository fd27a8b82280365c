#pragma once
// The camera list of one server ("فهرست دوربینها"): a grid over the server's rows of
// CDSCamsInfo, a search by exact unique name, the refresh, add, edit and print buttons.
// Opened modally from the server menu; the camera editors it opens are not modal.

#include "foundation/ui/secondarywindow.h"

namespace vsc {
class DataSetModel;
}
namespace vsc::ui {
class AdvEdit;
class DBAdvGrid;
class GlowButton;
class Label;
}  // namespace vsc::ui
namespace vsc::admin {
class CameraList;
}

namespace vsc::admin::ui {

class TForm_Cedt;

class TForm_Cams : public vsc::ui::SecondaryWindow {
    Q_OBJECT
public:
    static constexpr QSize kClient{720, 440};

    // ip: the window's server (sIP); the list filter is applied at once.
    explicit TForm_Cams(const QString& ip, QWidget* parent = nullptr);
    ~TForm_Cams() override;

    QString sIP;
    CameraList& list() { return *m_list; }

    vsc::ui::Label* LabelTitle;
    vsc::ui::Label* LabelServer;
    vsc::ui::AdvEdit* edtCamIP;
    vsc::ui::DBAdvGrid* GridCams;
    vsc::ui::GlowButton* BtnRefresh;
    vsc::ui::GlowButton* BtnAdd;
    vsc::ui::GlowButton* BtnEdit;
    vsc::ui::GlowButton* BtnPrint;

    // The search text changed: the filter again.
    void edtCamIPChange();
    void BtnRefreshClick();
    // The editors, shown without waiting; answered for tests.
    TForm_Cedt* BtnAddClick();
    TForm_Cedt* BtnEditClick();
    void BtnPrintClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CameraList* m_list;
    DataSetModel* m_model;
};

}  // namespace vsc::admin::ui
