#include "tools/players/lumbra/jpegfetcher.h"

#include <QBuffer>
#include <QDateTime>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "tools/players/common/playerwindow.h"

namespace vsc::players {

namespace {
constexpr int kTimeoutMs = 5000;
constexpr int kRetryMs = 1000;  // pause after a failed request
}  // namespace

JpegFetcher::JpegFetcher(const QString& address, int fps, PlayerWindow* window)
    : m_address(address), m_intervalMs(std::max(1, 1000 / std::max(1, fps))), m_window(window) {
    const QUrl url(address);
    if (!url.userName().isEmpty() || !url.password().isEmpty())
        m_authorization = "Basic " + (url.userName(QUrl::FullyDecoded) + QLatin1Char(':') +
                                      url.password(QUrl::FullyDecoded)).toUtf8().toBase64();
}

QUrl JpegFetcher::requestUrl(const QString& address, qint64 msecsSinceEpoch) {
    QString text = address;
    if (text.endsWith(QLatin1String("?time=")) || text.endsWith(QLatin1String("&time=")))
        text += QString::number(msecsSinceEpoch);
    QUrl url(text);
    url.setUserInfo(QString());
    return url;
}

void JpegFetcher::start() {
    m_network = new QNetworkAccessManager(this);
    connect(m_network, &QNetworkAccessManager::finished, this, &JpegFetcher::onFinished);
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &JpegFetcher::tick);
    m_timer->start(m_intervalMs);
    tick();
}

void JpegFetcher::stop() {
    if (m_timer) m_timer->stop();
    if (m_reply) m_reply->abort();
    delete m_network;
    m_network = nullptr;
}

void JpegFetcher::tick() {
    if (m_reply || !m_network) return;
    if (m_failed && m_sinceError.elapsed() < kRetryMs) return;
    QNetworkRequest request(requestUrl(m_address, QDateTime::currentMSecsSinceEpoch()));
    if (!m_authorization.isEmpty()) request.setRawHeader("Authorization", m_authorization);
    request.setTransferTimeout(kTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    m_reply = m_network->get(request);
}

void JpegFetcher::onFinished(QNetworkReply* reply) {
    reply->deleteLater();
    if (reply != m_reply) return;
    m_reply = nullptr;
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 401) {
        m_failed = true;
        m_sinceError.start();
        m_window->postRefused();
        return;
    }
    QImage image;
    if (reply->error() == QNetworkReply::NoError) {
        QByteArray data = reply->readAll();
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // Decoding straight to the size shown saves memory and time.
        const QRect target = fitRect(reader.size(), m_window->targetSize(), m_window->fitMode());
        if (!target.isEmpty() && target.size() != reader.size()) reader.setScaledSize(target.size());
        image = reader.read();
    }
    m_failed = image.isNull();
    if (m_failed) {
        m_sinceError.start();
        return;
    }
    if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
    m_window->postFrame(std::move(image));
}

}  // namespace vsc::players
