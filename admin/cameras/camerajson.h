#pragma once
// The camera object the camera editor sends to a server with the camera add and
// modify requests.
//
// Members, in this order: "address", "cameraType" (integer), "displayName" (server
// text: Persian-normalised UTF-8 bytes), "enabled", "hidden", "password", "server"
// (srvr_ip), "shortName", "urlCamNo" (a text), "urlPath", "username". An empty field
// gives false, 0 or the empty string.

#include <QByteArray>
#include <QString>

namespace vsc {
class ClientDataSet;
}

namespace vsc::admin {

// The values of one camera as the editor holds them (the fields of CDSCamsInfo it
// shows).
struct CameraRecord {
    QString srvr_ip;
    QString shortName;
    QString address;
    QString displayName;
    QString username;
    QString password;
    QString urlPath;
    QString urlCamNo;
    int cameraType = 0;
    bool enabled = false;
    bool hidden = false;

    bool operator==(const CameraRecord&) const = default;
};

// The current row of the camera table.
CameraRecord ReadCameraRecord(const ClientDataSet& cams);
// Writes the record into the current row (edit or insert state).
void WriteCameraRecord(ClientDataSet& cams, const CameraRecord& r);

// The object as JSON text (the request's content before packing).
QString CameraJsonText(const CameraRecord& r);
// The packed object of the current row of the camera table.
QByteArray BuildCameraJson(const ClientDataSet& cams);
QByteArray BuildCameraJson(const CameraRecord& r);

}  // namespace vsc::admin
