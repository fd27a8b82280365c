// The session object's calls on the servers' HTTP port.

#include "session/http/serverhttp.h"
#include "session/transport/tform_oics.h"

namespace vsc::session {

ServerHttp& TForm_Oics::Http() {
    if (!m_http) m_http = std::make_shared<ServerHttp>();
    return *m_http;
}

bool TForm_Oics::SendCamPtzCommand(const QString& srv, const QString& cam, int cmd) {
    return Http().SendCamPtzCommand(srv, cam, cmd);
}

}  // namespace vsc::session
