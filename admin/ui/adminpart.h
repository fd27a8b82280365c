#pragma once
// The administration windows' part of the main window: the windows the server and
// camera menus open (ConsoleWindows). The program block adds it to the main window's
// parts (console/main.cpp).
//
// Each Show* creates its window for the server the menu names. A window that the
// reply dispatcher fills registers itself with the dispatcher while it exists.
// Another administration window is added here the same way: a Show* override that
// creates it (modal ones through RunModal, admin/ui/modalrun.h).

#include "console/ui/consolewindows.h"
#include "console/ui/mainwindowpart.h"

namespace vsc::admin::ui {

class TForm_Srvp;

class AdminPart : public console::MainWindowPart, public console::ConsoleWindows {
public:
    void formCreate(console::TForm_Main& main) override { m_main = &main; }

    // Users of server ip ("تنظیمات کاربران"), modal.
    bool ShowUsersWindow(const QString& ip) override;
    // Security policy of server ip, or its server-name mode; without waiting.
    bool ShowPolicyWindow(const QString& ip, bool serverNameMode) override;
    // The camera-name mode of the policy window for camera shortName; without waiting.
    bool ShowCameraNameWindow(const QString& ip, const QString& shortName, const QString& displayName) override;

    // Cameras, reports, clips and the information window: ServerWindowsPart's.
    bool ShowCamerasWindow(const QString& ip) override;
    bool ShowReportsWindow(const QString& ip) override;
    bool ShowClipsWindow(const QString& ip) override;
    bool HasServerInfoWindow() const override;

    console::TForm_Main* main() const { return m_main; }

private:
    void connectNames(TForm_Srvp* window);
    console::TForm_Main* m_main = nullptr;
};

}  // namespace vsc::admin::ui
