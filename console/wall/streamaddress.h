#pragma once
// Stream addresses of the cameras: every stream a cell plays is an HTTP address on the
// HTTP port of the camera's server (srvr_htpt of its CDSServerInfo row, 80 when the
// server has no row). The profile's AddCamQ chooses between the two forms of each
// kind:
//
//   JPEG,  AddCamQ:  http://S:P/image/CAM/w=WIDTH     (WIDTH: actWdth, the cell width)
//   JPEG:            http://S:P/image/CAM?time=
//   H.264, AddCamQ:  http://S:P/h264/CAM/temp.h264
//   H.264:           http://S:P/video/CAM/2.0?audio=A&stream=N&extend=1
//
// A player gets the address with the server's camera credentials (cams_user,
// cams_pass) in its user part. Addresses are built with QUrl: the camera name is one
// percent-encoded path segment and the credentials are percent-encoded, so no
// character of theirs can change where the address leads. Addresses are not cut.

#include <QString>

namespace vsc::console {

// The stream address of a camera (no credentials), from the shared state (AddCamQ,
// strAudio, strVideo, actWdth) and the server's row.
QString MakeCamUrl(const QString& server, const QString& camera, bool jpeg);

// The address with the camera user and password of its server (the server named by
// its host, GetIpFromRtspUrl) right after "http://": user ":" password "@". A server
// without a row gives empty credentials (":" and "@" are still inserted).
QString AddStreamCredentials(const QString& address);
QString AddJpegStreamCredentials(const QString& address);

// The address with the password of its user part replaced by "***" (for logs and
// anything shown).
QString LoggableUrl(const QString& address);
// LoggableUrl, and the password it replaced as it stands in the address (percent-
// encoded); `hasPassword` false (and "") when the address has no password part.
QString MaskUrlPassword(const QString& address, QString* password, bool* hasPassword);

}  // namespace vsc::console
