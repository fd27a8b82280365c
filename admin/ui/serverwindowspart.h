#pragma once
// The part of the main window that opens the windows of server cameras, server
// information, recorded clips and reports from the server menu, and makes the
// information window for each awaited information reply of the dispatcher.

#include "console/ui/consolewindows.h"
#include "console/ui/mainwindowpart.h"
#include "session/dispatch/dispatchcallbacks.h"

namespace vsc::admin::ui {

class ServerWindowsPart : public console::MainWindowPart,
                          public console::ConsoleWindows,
                          public session::ServerInfoWindowFactory {
public:
    ServerWindowsPart() = default;
    ~ServerWindowsPart() override;

    // MainWindowPart: registers as the dispatcher's information window factory.
    void createSessionForms(console::TForm_Main& main) override;
    void formDestroy(console::TForm_Main& main) override;

    // ConsoleWindows.
    bool ShowCamerasWindow(const QString& ip) override;
    bool ShowReportsWindow(const QString& ip) override;
    bool ShowClipsWindow(const QString& ip) override;
    bool HasServerInfoWindow() const override { return true; }

    // ServerInfoWindowFactory: a new TForm_SInf over the main window.
    session::ServerInfoWindow* CreateServerInfoWindow() override;

private:
    console::TForm_Main* m_main = nullptr;
};

}  // namespace vsc::admin::ui
