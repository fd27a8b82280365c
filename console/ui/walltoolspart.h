#pragma once
// The wall's page tools as a part of the main window: the page editor (BtnPageEdit)
// and what its closing asks for, the restart of the active page's players after a
// change of stream kind, and the undocking of a playing page (BtnPageOut) into a
// window of its own. Registered after WallPart, whose buttons it wires.

#include <QObject>

#include <functional>
#include <memory>

#include "console/ui/mainwindowpart.h"

namespace vsc::console {

class PageDocking;
class TForm_Wedt;
class WallPart;

class WallToolsPart : public QObject, public MainWindowPart {
    Q_OBJECT
public:
    WallToolsPart();
    ~WallToolsPart() override;

    PageDocking& docking() { return *m_docking; }

    // Opens the page editor modally, then: Changed asks 12194 and restarts the program
    // through the normal close; otherwise RestartVideos restarts the active page.
    void BtnPageEditClick();
    // Stops and starts the active page's players, the busy state on meanwhile.
    void RestartVideosOnFormatChange();

    // Replaces the editor's modal run in tests (the editor is shown when it is called).
    std::function<void(TForm_Wedt&)> runEditor;

    void formCreate(TForm_Main& main) override;
    void formDestroy(TForm_Main& main) override;

private:
    TForm_Main* m_main = nullptr;
    WallPart* m_wall = nullptr;
    PageDocking* m_docking = nullptr;
};

}  // namespace vsc::console
