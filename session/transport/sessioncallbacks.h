#pragma once
// What the session asks of the console when a connection changes (the main window
// implements it; tests record the calls). Every method does nothing by default, so
// an implementation overrides only what it handles.

#include <QString>

namespace vsc::session {

class SessionCallbacks {
public:
    virtual ~SessionCallbacks() = default;

    // A server's connection has ended: close the players of that server.
    virtual void ShutdownVideoProcessSrvr(const QString& sv) { (void)sv; }
    // A server's connection or login has ended: remove it from the side panel.
    virtual void DispalySignout(const QString& ip) { (void)ip; }
};

}  // namespace vsc::session
