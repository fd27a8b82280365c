#pragma once
// The part of the main window that opens the windows of server cameras, recorded clips
// and reports (the administration part's ConsoleWindows hands those menu entries on to
// it), and makes the information window for each awaited information reply of the
// dispatcher.

#include "console/ui/mainwindowpart.h"
#include "session/dispatch/dispatchcallbacks.h"

namespace vsc::admin::ui {

class ServerWindowsPart : public console::MainWindowPart, public session::ServerInfoWindowFactory {
public:
    ServerWindowsPart() = default;
    ~ServerWindowsPart() override;

    // MainWindowPart: registers as the dispatcher's information window factory.
    void createSessionForms(console::TForm_Main& main) override;
    void formDestroy(console::TForm_Main& main) override;

    // The server menu's windows (modal).
    bool ShowCamerasWindow(const QString& ip);
    bool ShowReportsWindow(const QString& ip);
    bool ShowClipsWindow(const QString& ip);
    // True once the part makes the dispatcher's information windows.
    bool HasServerInfoWindow() const { return m_main != nullptr; }

    // ServerInfoWindowFactory: a new TForm_SInf over the main window.
    session::ServerInfoWindow* CreateServerInfoWindow() override;

private:
    console::TForm_Main* m_main = nullptr;
};

}  // namespace vsc::admin::ui
