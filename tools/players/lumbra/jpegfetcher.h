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

class JpegFetcher : public QObject {
    Q_OBJECT
public:
    JpegFetcher(const QString& address, int fps, FrameSink* sink, int64_t limit = inputLimit());

    // The address a request is sent to at time msecsSinceEpoch (user part removed).
    static QUrl requestUrl(const QString& address, qint64 msecsSinceEpoch);
    // How long a request may pass without data before it fails (5 s by default).
    void setTransferTimeout(int ms) { m_timeoutMs = ms; }
    // A picture's bytes decoded at the size it is shown in `area` (its own size when
    // area is empty), in RGB32; null when the bytes are not a picture.
    static QImage decodePicture(const QByteArray& data, QSize area, FitMode mode);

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
