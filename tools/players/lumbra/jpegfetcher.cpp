#include "tools/players/lumbra/jpegfetcher.h"

#include <QBuffer>
#include <QDateTime>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <exception>

namespace vsc::players {

namespace {
constexpr int kTimeoutMs = 5000;
constexpr int kRetryMs = 1000;  // pause after a failed request
// What the network layer holds for an answer before the fetcher has read it.
constexpr qint64 kReadBufferBytes = 256 * 1024;
}  // namespace

JpegFetcher::JpegFetcher(const QString& address, int fps, FrameSink* sink, int64_t limit)
    : m_address(address),
      m_intervalMs(std::max(1, 1000 / std::max(1, fps))),
      m_timeoutMs(kTimeoutMs),
      m_sink(sink),
      m_budget(limit) {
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

QString pictureTooLargeText(QSize declared) {
    // The size reads left to right inside the Persian line.
    return QStringLiteral("اندازه تصویر دریافتی از حد مجاز بزرگ‌تر است") + QStringLiteral(" \u2066%1 × %2\u2069")
                                                                          .arg(declared.width())
                                                                          .arg(declared.height());
}

QImage JpegFetcher::decodePicture(const QByteArray& data, QSize area, FitMode mode, QSize* refused) {
    QByteArray bytes = data;  // shared, not copied
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size the header declares, read before anything is decoded.
    const QSize declared = reader.size();
    if (declared.isValid() && qint64(declared.width()) * declared.height() > kMaxPicturePixels) {
        if (refused) *refused = declared;
        return {};
    }
    // Decoding straight to the size shown saves memory and time.
    const QRect target = fitRect(reader.size(), area, mode);
    if (!target.isEmpty() && target.size() != reader.size()) reader.setScaledSize(target.size());
    QImage image = reader.read();
    if (!image.isNull() && image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

void JpegFetcher::start() {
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
    if (m_failed && m_sinceError.elapsed() < kRetryMs) return;
    fetch();
}

void JpegFetcher::fetch() {
    if (m_reply) return;
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        connect(m_network, &QNetworkAccessManager::finished, this, &JpegFetcher::onFinished);
    }
    QNetworkRequest request(requestUrl(m_address, QDateTime::currentMSecsSinceEpoch()));
    if (!m_authorization.isEmpty()) request.setRawHeader("Authorization", m_authorization);
    request.setTransferTimeout(m_timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    m_body.clear();
    m_budget = InputBudget(m_budget.limit());
    m_reply = m_network->get(request);
    // The answer is taken as it arrives, so the network layer never holds much of it.
    m_reply->setReadBufferSize(kReadBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &JpegFetcher::onMetaData);
    connect(m_reply, &QIODevice::readyRead, this, &JpegFetcher::onReadyRead);
}

void JpegFetcher::onMetaData() {
    if (!m_reply || sender() != m_reply) return;
    bool ok = false;
    const qlonglong announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    if (ok && announced > m_budget.limit()) dropOverLimit();
}

void JpegFetcher::onReadyRead() {
    if (!m_reply || sender() != m_reply) return;
    try {
        const QByteArray chunk = m_reply->readAll();  // at most the read buffer's size
        if (!m_budget.take(chunk.size())) {
            dropOverLimit();
            return;
        }
        m_body += chunk;
    } catch (const std::exception&) {
        dropOverLimit();  // no memory for the answer: drop it as one over the limit
    }
}

void JpegFetcher::dropOverLimit() {
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;  // the finished signal of the abort finds it is no longer ours
    m_body = QByteArray();
    reply->abort();
    m_sink->postProblem(overLimitText());
    failed();
    emit requestEnded();
}

void JpegFetcher::failed() {
    m_failed = true;
    m_sinceError.start();
}

void JpegFetcher::onFinished(QNetworkReply* reply) {
    reply->deleteLater();
    if (reply != m_reply) return;
    m_reply = nullptr;
    try {
        handleAnswer(reply);
    } catch (const std::exception&) {
        // No memory for the picture, for instance: a failed request like any other.
        failed();
    }
    m_body = QByteArray();
    emit requestEnded();
}

void JpegFetcher::handleAnswer(QNetworkReply* reply) {
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 401) {
        failed();
        m_sink->postRefused();
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        failed();
        return;
    }
    const QByteArray rest = reply->readAll();
    if (!m_budget.take(rest.size())) {
        m_sink->postProblem(overLimitText());
        failed();
        return;
    }
    m_body += rest;
    QSize refused;
    const QImage image = decodePicture(m_body, m_sink->targetSize(), m_sink->fitMode(), &refused);
    if (refused.isValid()) m_sink->postProblem(pictureTooLargeText(refused));
    m_failed = image.isNull();
    if (m_failed) {
        m_sinceError.start();
        return;
    }
    m_sink->postFrame(image);
}

}  // namespace vsc::players
