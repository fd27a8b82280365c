#pragma once
// The fetching thread of Lumbra: asks the address for a JPEG picture FPS times a
// second (never more than one request at a time), decodes it at the size it will be
// shown and hands it to the window. An address that ends in "time=" gets the current
// time (milliseconds since 1970) appended to every request; any other address is
// fetched as given. Credentials in the address's user part are sent by basic
// authentication with every request.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace vsc::players {

class PlayerWindow;
enum class FitMode;

class JpegFetcher : public QObject {
    Q_OBJECT
public:
    JpegFetcher(const QString& address, int fps, PlayerWindow* window);

    // The address a request is sent to at time msecsSinceEpoch (user part removed).
    static QUrl requestUrl(const QString& address, qint64 msecsSinceEpoch);

public slots:
    void start();  // in the fetching thread
    void stop();   // in the fetching thread

private:
    void tick();
    void onFinished(QNetworkReply* reply);

    QString m_address;
    QByteArray m_authorization;
    int m_intervalMs;
    PlayerWindow* m_window;
    QNetworkAccessManager* m_network = nullptr;
    QTimer* m_timer = nullptr;
    QNetworkReply* m_reply = nullptr;
    QElapsedTimer m_sinceError;
    bool m_failed = false;
};

}  // namespace vsc::players
