#pragma once
// The HTTP port of a simulated video server. Serves, to clients that present the
// server's camera-stream credentials by basic authentication:
//   /image/<cam>/w=<width>          a JPEG snapshot <width> pixels wide (4:3)
//   /image/<cam>?time=...           a JPEG snapshot of the default size
//   /h264/<cam>/temp.h264           a live raw H.264 stream (Annex B)
//   /video/<cam>/2.0?audio=..&stream=..&extend=1   the same live stream
//   /cam/<cam>?pos=N                one pan-tilt-zoom step (0 ... 6)
//   /{"cmd":"cliplist"}             the clip list (a fixed text), path configurable
// Wrong or missing credentials get 401, an unknown camera or path 404, a malformed
// request 400. The pictures are generated (camera name, clock, moving mark, PTZ
// position) and the H.264 streams are encoded on the fly with libx264, one encoder per
// stream. Listens on a loopback address only. Every request is logged for tests.

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>

#include "tools/simhttp/simpicture.h"

class QTcpServer;

namespace vsc::sim {

class SimHttpConnection;

// One request the port received.
struct SimHttpRequest {
    enum class Kind { Image, H264, Video, Ptz, ClipList, Unknown };
    QByteArray method;
    QByteArray target;     // the request target as received (path and query)
    Kind kind = Kind::Unknown;
    QString camera;        // decoded camera name, empty when the path names none
    bool authorised = false;
    int status = 0;        // the HTTP status answered
};

// One pan-tilt-zoom step the port accepted.
struct SimPtzStep {
    QString camera;
    int pos = 0;
};

class SimHttpServer : public QObject {
    Q_OBJECT
public:
    explicit SimHttpServer(QObject* parent = nullptr);
    ~SimHttpServer() override;

    // Listens on `address`, which must be a loopback address; port 0 lets the
    // system choose. Answers false when the address is not loopback or is taken.
    bool listen(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
    void close();
    bool isListening() const;
    QHostAddress address() const;
    quint16 port() const;

    // The server's cameras (short names). Requests for other names get 404.
    void setCameras(const QStringList& cameras);
    QStringList cameras() const { return m_cameras; }
    // Camera-stream credentials checked by basic authentication (compared as UTF-8).
    void setCredentials(const QString& user, const QString& password);
    // Instead of one pair: every pair the check accepts (user and password as sent,
    // UTF-8), asked at each request. A simulated server accepts the camera credentials
    // it hands out at login, which differ per user.
    using CredentialCheck = std::function<bool(const QByteArray& user, const QByteArray& password)>;
    void setCredentialCheck(CredentialCheck check) { m_check = std::move(check); }
    // The clip list: the decoded path that asks for it (without the leading '/') and
    // the body answered.
    void setClipList(const QByteArray& body);
    QByteArray clipList() const { return m_clipList; }
    void setClipListPath(const QString& path);
    QString clipListPath() const { return m_clipListPath; }
    // Size of the "?time=" snapshots and of the live streams (even numbers), and the
    // frame rate of the live streams.
    void setPictureSize(QSize size);
    QSize pictureSize() const { return m_pictureSize; }
    void setFrameRate(int fps);
    int frameRate() const { return m_fps; }

    // The log of requests received, oldest first, and the PTZ steps accepted.
    QList<SimHttpRequest> requests() const { return m_requests; }
    QList<SimHttpRequest> requestsOfKind(SimHttpRequest::Kind kind) const;
    QList<SimPtzStep> ptzSteps() const { return m_ptzSteps; }
    void clearLog();
    PtzState ptzState(const QString& camera) const { return m_ptz.value(camera); }

    // Live streams being served now; dropStreams() closes all of them (a client sees
    // its stream end and may reconnect).
    int streamCount() const;
    void dropStreams();

signals:
    void requestLogged(const vsc::sim::SimHttpRequest& request);

private:
    struct Reply {
        int status = 200;
        QByteArray contentType;
        QByteArray body;
        bool stream = false;  // a live H.264 stream follows the header
        QString camera;
    };
    Reply handle(const QByteArray& method, const QByteArray& target, const QByteArray& authorization);
    QByteArray snapshot(const QString& camera, QSize size);
    void drawFrame(AVFrame* frame, const QString& camera, qint64 frameNumber) const;
    void onNewConnection();

    QTcpServer* m_server = nullptr;
    QStringList m_cameras;
    QByteArray m_user;
    QByteArray m_password;
    CredentialCheck m_check;
    QByteArray m_clipList;
    QString m_clipListPath;
    QSize m_pictureSize{640, 480};
    int m_fps = 15;
    qint64 m_snapshots = 0;
    QList<SimHttpRequest> m_requests;
    QList<SimPtzStep> m_ptzSteps;
    QHash<QString, PtzState> m_ptz;
    QSet<SimHttpConnection*> m_connections;
    std::unique_ptr<class JpegEncoder> m_jpeg;

    friend class SimHttpConnection;
};

}  // namespace vsc::sim
