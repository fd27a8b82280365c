#pragma once
// The calls the session makes on a server's HTTP port: the clip list, one
// pan-tilt-zoom step, the pre-authentication before a snapshot download, and the host
// part of an address. The port and the camera credentials come from the server's row
// of CDSServerInfo (srvr_htpt, cams_user, cams_pass), found by srvr_ip.
//
// The calls are synchronous: each waits in a local event loop (user input held back)
// until the server answers or the time-out passes, so a dead or silent port holds the
// console for at most timeout() milliseconds. Basic credentials are sent with each
// request in its own Authorization header; they never travel in an address.

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

namespace vsc::session {

class ServerHttp {
public:
    static constexpr int DefaultTimeoutMs = 5000;

    ServerHttp() = default;
    ServerHttp(const ServerHttp&) = delete;
    ServerHttp& operator=(const ServerHttp&) = delete;

    int timeout() const { return m_timeoutMs; }
    void setTimeout(int ms);

    // The server's clip list: the body of the answer to "/{"cmd":"cliplist"}", as
    // UTF-8 text. Empty without a request when ip has no row. A failed request (network,
    // time-out, an HTTP error status) answers an empty text and, when error is given,
    // sets *error to the reason; *error is cleared otherwise.
    QString GetClipListOfServer(const QString& ip, QString* error = nullptr);

    // Sends step cmd (0 left, 1 right, 2 up, 3 down, 4 centre, 5 zoom in, 6 zoom out)
    // to camera cam of server srv as "/cam/<cam>?pos=<cmd>". False when srv has no row
    // or the request fails; the body is discarded. Nothing is shown either way.
    bool SendCamPtzCommand(const QString& srv, const QString& cam, int cmd);

    // GETs url with the credentials of the server named by its host part
    // (GetIpFromRtspUrl) and discards the answer and any failure. Does nothing when
    // that host has no row. Always answers true.
    bool AuthenticateHttpServer(const QString& url);

    // The characters after the first "://" (or from the third character when there is
    // none) up to the next ":" or the end: "http://192.0.2.10:8080/x" gives
    // "192.0.2.10", "192.0.2.10:80" gives "2.0.2.10".
    static QString GetIpFromRtspUrl(const QString& url);

private:
    struct Server {
        int port = 0;
        QByteArray user;
        QByteArray password;
    };
    struct Answer {
        bool ok = false;
        QByteArray body;
        QString error;
    };
    // The server's row of CDSServerInfo; false when there is none.
    static bool findServer(const QString& ip, Server* out);
    static QUrl serverUrl(const QString& host, int port);
    Answer get(const QUrl& url, const Server& credentials);

    QNetworkAccessManager m_network;
    int m_timeoutMs = DefaultTimeoutMs;
};

}  // namespace vsc::session
