#pragma once
// Opens the message log viewer for the main window's menu entry "رخدادها" and for a
// click on a toast's text (ConsoleWindows::ShowMessageLog): a new viewer each time,
// modal, over the data module's connection.

#include <functional>

#include "console/ui/consolewindows.h"
#include "console/ui/mainwindowpart.h"

namespace vsc::ui {
class TForm_Logs;
}

namespace vsc::console {

class MessageLogPart : public MainWindowPart, public ConsoleWindows {
public:
    bool ShowMessageLog() override;

    // Replaces the viewer's modal run in tests (the viewer is shown when it is called).
    std::function<void(vsc::ui::TForm_Logs&)> runViewer;

    void formCreate(TForm_Main& main) override { m_main = &main; }

private:
    TForm_Main* m_main = nullptr;
};

}  // namespace vsc::console
