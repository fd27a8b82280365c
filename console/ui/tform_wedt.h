#pragma once
// The page editor: a grid over every panel row of every page (CDSPanls), in which the
// operator swaps a panel with its neighbour, removes the gaps of a page, switches a
// panel on or off, sets its stream kind, changes the stream kind of all panels and
// loads a saved panels file. Changes stay in the table; the main window acts on
// Changed (a restart) and RestartVideos (the active page's players) when it closes.

#include <functional>

#include "console/wall/paneleditor.h"
#include "foundation/ui/secondarywindow.h"

namespace vsc {
class DataSetModel;
}
namespace vsc::ui {
class DBAdvGrid;
class DBGlowButton;
class DBRadioGroup;
class GlowButton;
class Label;
}  // namespace vsc::ui

namespace vsc::console {

class WallPart;

class TForm_Wedt : public vsc::ui::SecondaryWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 772;
    static constexpr int kHeight = 340;

    explicit TForm_Wedt(WallPart& wall, QWidget* parent = nullptr);
    ~TForm_Wedt() override;

    bool Changed = false;
    bool RestartVideos = false;

    vsc::ui::Label* LabelTitle;
    vsc::ui::DBAdvGrid* GridUsers;
    vsc::ui::DBRadioGroup* edtcam_type;  // "H264" = 1, "JPEG" = 0
    vsc::ui::DBRadioGroup* edtcam_enbl;  // "فعال" = true, "خاموش" = false
    vsc::ui::DBGlowButton* BtnPost;
    vsc::ui::GlowButton* BtnUp;
    vsc::ui::GlowButton* BtnDown;
    vsc::ui::GlowButton* BtnShift;
    vsc::ui::GlowButton* BtnJpeg;  // Tag 0
    vsc::ui::GlowButton* BtnH264;  // Tag 1
    vsc::ui::GlowButton* BtnLoadFrame;

    void BtnUpClick();
    void BtnDownClick();
    void BtnShiftClick();
    void BtnJpegClick(QObject* sender);
    void BtnLoadFrameClick();
    void BtnPostClick();
    void edtcam_typeClick(QObject* sender, int index);
    // The current row changed: the radio groups show it.
    void DSPanlsDataChange();

    // Replaces the open dialog of BtnLoadFrameClick (a file name, empty when cancelled).
    std::function<QString()> askPanelsFile;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void selectCurrentRow();
    // Gives the radio groups the height their choices need at the skin's font.
    void fitChoices();

    WallPart& m_wall;
    PanelEditor m_editor;
    DataSetModel* m_model;
};

}  // namespace vsc::console
