/*
 * Opens the cameras, reports and clips windows modally for a server, and acts as the reply
 * dispatcher's factory for server-information windows. createSessionForms registers this part with
 * the session's dispatcher. formDestroy removes it and clears the main window, so the dispatcher
 * stops using this factory once the main window goes.
 */
#include "admin/ui/serverwindowspart.h"

#include "admin/ui/modalrun.h"
#include "admin/ui/tform_cams.h"
#include "admin/ui/tform_clip.h"
#include "admin/ui/tform_rpts.h"
#include "admin/ui/tform_sinf.h"
#include "console/ui/tform_main.h"
#include "session/dispatch/replydispatcher.h"

namespace vsc::admin::ui {

ServerWindowsPart::~ServerWindowsPart() = default;

void ServerWindowsPart::createSessionForms(console::TForm_Main& main) {
    m_main = &main;
    // Without a session window or a dispatcher, no factory is registered.
    if (main.Form_Oics)
        if (session::ReplyDispatcher* d = session::ReplyDispatcher::of(*main.Form_Oics))
            d->setServerInfoWindowFactory(this);
}

void ServerWindowsPart::formDestroy(console::TForm_Main& main) {
    if (main.Form_Oics)
        if (session::ReplyDispatcher* d = session::ReplyDispatcher::of(*main.Form_Oics))
            d->setServerInfoWindowFactory(nullptr);
    m_main = nullptr;
}

bool ServerWindowsPart::ShowCamerasWindow(const QString& ip) {
    TForm_Cams window(ip, m_main);
    window.edtCamIPChange();
    RunModal(window);
    return true;
}

bool ServerWindowsPart::ShowReportsWindow(const QString& ip) {
    TForm_Rpts window(ip, m_main);
    RunModal(window);
    return true;
}

bool ServerWindowsPart::ShowClipsWindow(const QString& ip) {
    TForm_Clip window(ip, m_main);
    RunModal(window);
    return true;
}

// Creates a new window on each call, with the main window as its parent (null after formDestroy).
session::ServerInfoWindow* ServerWindowsPart::CreateServerInfoWindow() { return new TForm_SInf(m_main); }

}  // namespace vsc::admin::ui
