#pragma once
// The windows the side panel's menus open that other parts of the console build
// (administration, message log, history). A part that builds them derives from
// ConsoleWindows as well as MainWindowPart; the side panel finds it with
// TForm_Main::part<ConsoleWindows>(). Each opener answers false when it opens
// nothing; without such a part the menu entries keep their enabling rules and open
// nothing.

#include <QString>

namespace vsc::console {

class ConsoleWindows {
public:
    virtual ~ConsoleWindows() = default;

    // The users window of server ip, modal (Part of the server menu "تنظیمات کاربران").
    // The side panel has just sent the users request; its reply arrives through the
    // event loop, so a window that registers with the dispatcher when it is created
    // receives it.
    virtual bool ShowUsersWindow(const QString& /*ip*/) { return false; }
    // The cameras window of server ip, its address filter applied, modal.
    virtual bool ShowCamerasWindow(const QString& /*ip*/) { return false; }
    // The reports window of server ip, modal.
    virtual bool ShowReportsWindow(const QString& /*ip*/) { return false; }
    // The policy window TForm_Srvp of server ip, without waiting; serverNameMode: in
    // its server-name mode (GoEditNameMode). PrivacyShow is set before.
    virtual bool ShowPolicyWindow(const QString& /*ip*/, bool /*serverNameMode*/) { return false; }
    // TForm_Srvp in its camera-name mode (GoEditCamnMode) for camera shortName,
    // displayName in its camera-name edit, without waiting.
    virtual bool ShowCameraNameWindow(const QString& /*ip*/, const QString& /*shortName*/,
                                      const QString& /*displayName*/) {
        return false;
    }
    // The clip list of server ip, modal (its menu entry is not shown).
    virtual bool ShowClipsWindow(const QString& /*ip*/) { return false; }
    // True when the server-information window exists (the information entry's reply
    // opens it through the dispatcher).
    virtual bool HasServerInfoWindow() const { return false; }
    // The message log viewer (modal) and the message history viewer (modal).
    virtual bool ShowMessageLog() { return false; }
    virtual bool ShowMessageHistory() { return false; }
};

}  // namespace vsc::console
