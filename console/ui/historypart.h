#pragma once
// The part of the console that opens the history window from the main menu's
// "پیغامها" entry (ConsoleWindows::ShowMessageHistory): a new TForm_Hist over the
// main window for each opening, shown modally, with the log folder and the session's
// state list.

#include <QPointer>

#include <functional>

#include "console/ui/consolewindows.h"
#include "console/ui/mainwindowpart.h"

namespace vsc::console {

class TForm_Hist;

class HistoryPart : public MainWindowPart, public ConsoleWindows {
public:
    void formCreate(TForm_Main& main) override { m_main = &main; }
    bool ShowMessageHistory() override;

    // Replaces the modal run of the window (tests): called with the window made and
    // filled, instead of exec().
    void setRunHook(std::function<void(TForm_Hist&)> hook) { m_runHook = std::move(hook); }

private:
    TForm_Main* m_main = nullptr;
    std::function<void(TForm_Hist&)> m_runHook;
};

}  // namespace vsc::console
