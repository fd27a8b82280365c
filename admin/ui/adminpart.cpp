/*
 * Opens the administration windows for a server on behalf of the main window. The users window
 * runs modally through RunModal and lives only until that call returns. The policy window, in its
 * policy, server-name or camera-name mode, is created on the heap, shown without waiting, and
 * wired so that naming a server or camera updates the main window's side panel. The cameras,
 * reports and clips windows and the information-window query are passed to the main window's
 * ServerWindowsPart. Each method gives false before formCreate has set the main window.
 */
#include "admin/ui/adminpart.h"

#include "admin/ui/modalrun.h"
#include "admin/ui/serverwindowspart.h"
#include "admin/ui/tform_srvp.h"
#include "admin/ui/tform_usrs.h"
#include "console/ui/tform_main.h"
#include "foundation/core/sharedstate.h"

namespace vsc::admin::ui {

void AdminPart::connectNames(TForm_Srvp* window) {
    // The callbacks capture this main-window pointer, not the part itself.
    console::TForm_Main* main = m_main;
    // A new server name is the information line of the server's side-list item; a new
    // camera name shows in the camera list when that server's cameras are listed.
    window->onServerNamed = [main](const QString& ip, const QString& name) { main->UpdateServerSidePanel(ip, name); };
    // The new name itself is unused. The camera list is rebuilt only when the renamed camera's
    // server is the one selected in the shared state.
    window->onCameraNamed = [main](const QString& ip, const QString&) {
        if (mainState().selectedServerIP == ip) main->AddCameraToSidePanel(ip);
    };
}

bool AdminPart::ShowUsersWindow(const QString& ip) {
    if (!m_main) return false;
    // Lives on the stack, so the window is destroyed when RunModal returns.
    TForm_Usrs window(m_main->Form_Oics, ip, m_main);
    RunModal(window);
    return true;
}

bool AdminPart::ShowPolicyWindow(const QString& ip, bool serverNameMode) {
    if (!m_main) return false;
    // Created on the heap and shown without waiting, so this returns while the window is still
    // open.
    auto* window = new TForm_Srvp(m_main->Form_Oics, ip, m_main,
                                  serverNameMode ? TForm_Srvp::OpenFor::Name : TForm_Srvp::OpenFor::Policy);
    connectNames(window);
    window->show();
    if (serverNameMode) window->GoEditNameMode();
    return true;
}

bool AdminPart::ShowCameraNameWindow(const QString& ip, const QString& shortName, const QString& displayName) {
    if (!m_main) return false;
    auto* window = new TForm_Srvp(m_main->Form_Oics, ip, m_main, TForm_Srvp::OpenFor::Name);
    connectNames(window);
    window->setCamera(shortName, displayName);
    window->show();
    window->GoEditCamnMode();
    return true;
}

bool AdminPart::ShowCamerasWindow(const QString& ip) {
    // Gives false when the main window is not set, when it has no ServerWindowsPart, or when that
    // part's call fails.
    ServerWindowsPart* w = m_main ? m_main->part<ServerWindowsPart>() : nullptr;
    return w && w->ShowCamerasWindow(ip);
}

bool AdminPart::ShowReportsWindow(const QString& ip) {
    ServerWindowsPart* w = m_main ? m_main->part<ServerWindowsPart>() : nullptr;
    return w && w->ShowReportsWindow(ip);
}

bool AdminPart::ShowClipsWindow(const QString& ip) {
    ServerWindowsPart* w = m_main ? m_main->part<ServerWindowsPart>() : nullptr;
    return w && w->ShowClipsWindow(ip);
}

bool AdminPart::HasServerInfoWindow() const {
    const ServerWindowsPart* w = m_main ? m_main->part<ServerWindowsPart>() : nullptr;
    return w && w->HasServerInfoWindow();
}

}  // namespace vsc::admin::ui
