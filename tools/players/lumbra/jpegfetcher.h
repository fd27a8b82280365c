#pragma once
// The fetching thread of Lumbra: asks the address for a JPEG picture FPS times a
// second (never more than one request at a time), decodes it at the size it will be
// shown and hands it to the window. An address that ends in "time=" gets the current
// time (milliseconds since 1970) appended to every request; any other address is
// fetched as given. Credentials in the address's user part are sent by basic
// authentication with every request.
//
// An answer is read as it arrives, never more than the input limit (inputlimit.h): an
// answer that announces a longer body, or whose body passes the limit, is dropped at
// once, the window says why and the next request waits as after a network error.
//
// A picture whose header declares more than kMaxPicturePixels is not decoded (a JPEG of
// a kilobyte may declare 45000 x 45000, which decoding would take some 120 MB for): the
// window says why, with the declared size, and the next request waits the same way.

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>

#include "tools/players/common/framesink.h"
#include "tools/players/common/inputlimit.h"

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace vsc::players {

// The most pixels a picture may declare (8192 x 8192).
inline constexpr qint64 kMaxPicturePixels = qint64(8192) * 8192;
// "The picture is larger than allowed" in Persian, with its declared size.
QString pictureTooLargeText(QSize declared);

class JpegFetcher : public QObject {
    Q_OBJECT
public:
    JpegFetcher(const QString& address, int fps, FrameSink* sink, int64_t limit = inputLimit());

    // The address a request is sent to at time msecsSinceEpoch (user part removed).
    static QUrl requestUrl(const QString& address, qint64 msecsSinceEpoch);
    // How long a request may pass without data before it fails (5 s by default).
    void setTransferTimeout(int ms) { m_timeoutMs = ms; }
    // A picture's bytes decoded at the size it is shown in `area` (its own size when
    // area is empty), in RGB32; null when the bytes are not a picture, and when they
    // declare more than kMaxPicturePixels (*refused then holds the declared size).
    static QImage decodePicture(const QByteArray& data, QSize area, FitMode mode, QSize* refused = nullptr);

public slots:
    void start();  // in the fetching thread: requests FPS times a second from now on
    void stop();   // in the fetching thread
    // Sends one request now unless one is under way (also before start()).
    void fetch();

signals:
    // A request has ended, whatever its outcome.
    void requestEnded();

private:
    void tick();
    void onMetaData();
    void onReadyRead();
    void onFinished(QNetworkReply* reply);
    void handleAnswer(QNetworkReply* reply);
    void dropOverLimit();
    void failed();

    QString m_address;
    QByteArray m_authorization;
    int m_intervalMs;
    int m_timeoutMs;
    FrameSink* m_sink;
    QNetworkAccessManager* m_network = nullptr;
    QTimer* m_timer = nullptr;
    QNetworkReply* m_reply = nullptr;
    QByteArray m_body;  // the answer read so far
    InputBudget m_budget;
    QElapsedTimer m_sinceError;
    bool m_failed = false;
};

}  // namespace vsc::players
