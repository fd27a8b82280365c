#pragma once
// How the other parts of the console plug into the main window's life without
// changing it: each part (profile, session, server list, side panels, pages, idle
// lock, ...) is a MainWindowPart handed to the main window before it is shown. Every
// hook has an empty default; the main window calls them in the order of the parts.

#include <QByteArray>
#include <QString>

class QWidget;

namespace vsc::session {
class ServerInfoWindow;
}

namespace vsc::console {

class TForm_Main;

class MainWindowPart {
public:
    virtual ~MainWindowPart() = default;

    // End of the main window's creation, after the splash: install handlers (the
    // wheel zoom), empty the side lists, build the part's controls.
    virtual void formCreate(TForm_Main&) {}
    // First show, right after the main window created the session form (Form_Oics),
    // before the login window: set the session up, create the file cipher form.
    virtual void createSessionForms(TForm_Main&) {}
    // The profile login window of the first show; the first part that answers one
    // supplies it (otherwise the main window shows its placeholder).
    virtual QWidget* createLoginWindow(TForm_Main&) { return nullptr; }
    // The layout routine, when the pages control holds at least one page: lay the
    // active page out again.
    virtual void relayoutPages(TForm_Main&) {}
    // Close sequence, after the confirmation: switch the part's timers off; and on
    // again when the operator stays after all (a profile that could not be saved).
    virtual void stopTimers(TForm_Main&) {}
    virtual void resumeTimers(TForm_Main&) {}
    // Close sequence, when a profile is open: save it (with the profile password).
    // False when a file could not be written; *failure then tells the operator which
    // files and why.
    virtual bool saveUserConfig(TForm_Main&, const QString& /*password*/, QString* /*failure*/) { return true; }
    // The session's calls into the main window (TForm_Main is the session's
    // callbacks): a server's connection has ended (close its players), a server has
    // signed out (remove it from the side panel).
    virtual void ShutdownVideoProcessSrvr(TForm_Main&, const QString& /*sv*/) {}
    virtual void DispalySignout(TForm_Main&, const QString& /*ip*/) {}
    // The reply dispatcher's calls into the main window (dispatchcallbacks.h): a login
    // was accepted (cont: the operator's own user record), a camera list was stored,
    // the server information was stored, the information window was made and filled,
    // the login used a one-time password.
    virtual void AddServerToSidePanel(TForm_Main&, const QString& /*ip*/, const QString& /*us*/,
                                      const QByteArray& /*cont*/) {}
    virtual void AddCameraToSidePanel(TForm_Main&, const QString& /*ip*/) {}
    virtual void UpdateServerSidePanel(TForm_Main&, const QString& /*ip*/, const QString& /*name*/) {}
    virtual void ShowServerInfo(TForm_Main&, session::ServerInfoWindow* /*window*/) {}
    virtual void AllowChangePassOnly(TForm_Main&) {}
    // The main window is being destroyed (after the players were killed).
    virtual void formDestroy(TForm_Main&) {}

    // Steps of a successful profile login (the main window runs them for every part,
    // in the order the login calls them).
    // The two skin colours ClrD and ClrM of a theme (0 to 12).
    virtual void applyThemeColors(TForm_Main&, int /*theme*/) {}
    // Load and build the profile's pages.
    virtual void loadPages(TForm_Main&) {}
    // (Re)start the idle timer.
    virtual void restartIdleTimer(TForm_Main&) {}
    // Connect every server of the list marked for automatic connection.
    virtual void connectAll(TForm_Main&) {}
    // Start the CPU and memory meter (TimerMemCpu).
    virtual void startCpuMeter(TForm_Main&) {}
};

}  // namespace vsc::console
