/*
 * Sends synchronous HTTP GETs to a video server's HTTP port. findServer reads the port and camera
 * credentials from the CDSServerInfo row keyed by the IP, and serverUrl builds the plain http base
 * address from them. get sends the request and blocks in a local event loop until the reply
 * finishes or m_timeoutMs passes, then folds the outcome into an Answer. The public calls differ
 * only in the path and query they add to that address and in how much of the Answer they keep.
 */
#include "session/http/serverhttp.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "foundation/data/tdmvsc.h"

namespace vsc::session {

// Clamped to at least 1 ms. A zero or negative value therefore still starts a real single-shot
// timer in get.
void ServerHttp::setTimeout(int ms) { m_timeoutMs = std::max(1, ms); }

QString ServerHttp::GetIpFromRtspUrl(const QString& url) {
    const qsizetype scheme = url.indexOf(QLatin1String("://"));
    const qsizetype start = scheme >= 0 ? scheme + 3 : 2;
    if (start >= url.size()) return {};
    const qsizetype colon = url.indexOf(QLatin1Char(':'), start);
    return colon < 0 ? url.mid(start) : url.mid(start, colon - start);
}

bool ServerHttp::findServer(const QString& ip, Server* out) {
    ClientDataSet& servers = dmvsc().CDSServerInfo;
    if (ip.isEmpty() || !servers.findKey({ip})) return false;
    out->port = servers.fieldByName(QStringLiteral("srvr_htpt")).asInteger();
    out->user = servers.fieldByName(QStringLiteral("cams_user")).asBytes();
    out->password = servers.fieldByName(QStringLiteral("cams_pass")).asBytes();
    return true;
}

QUrl ServerHttp::serverUrl(const QString& host, int port) {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(port);
    return url;
}

ServerHttp::Answer ServerHttp::get(const QUrl& url, const Server& credentials) {
    Answer answer;
    // url.port(80) gives 80 when the address has no port, so this check rejects only an explicit
    // port outside 1..65535. Either way, a bad address fails here without any request being made.
    if (!url.isValid() || url.host().isEmpty() || url.port(80) <= 0 || url.port(80) > 65535) {
        answer.error = QStringLiteral("invalid address");
        return answer;
    }
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html, */*");
    if (!credentials.user.isEmpty() || !credentials.password.isEmpty())
        request.setRawHeader("Authorization", "Basic " + (credentials.user + ':' + credentials.password).toBase64());
    // AlwaysNetwork skips any cached answer, so each call reaches the server.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

    QNetworkReply* reply = m_network.get(request);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    bool timedOut = false;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // On time-out, abort() ends the reply, which emits finished and so also quits the loop.
    // timedOut is what tells the two endings apart afterwards.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    timer.start(m_timeoutMs);
    // The isFinished check avoids waiting for a finished signal that has already been delivered.
    // While waiting, network and timer events are still processed but user input is held back.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (timedOut) {
        answer.error = QStringLiteral("no answer within %1 ms").arg(m_timeoutMs);
    } else if (reply->error() != QNetworkReply::NoError) {
        // An HTTP status wins over Qt's error text. A 404 answer gives "HTTP 404"; a refused
        // connection has status 0 and gives errorString().
        answer.error = status > 0 ? QStringLiteral("HTTP %1").arg(status) : reply->errorString();
    } else {
        answer.ok = true;
        answer.body = reply->readAll();
    }
    // deleteLater rather than delete, because the reply may still have queued signals. It is freed
    // once control returns to an event loop.
    reply->deleteLater();
    return answer;
}

QString ServerHttp::GetClipListOfServer(const QString& ip, QString* error) {
    if (error) error->clear();
    Server server;
    if (!findServer(ip, &server)) return {};
    QUrl url = serverUrl(ip, server.port);
    // The path is the literal text of the command object.
    url.setPath(QStringLiteral("/{\"cmd\":\"cliplist\"}"));
    const Answer a = get(url, server);
    if (!a.ok) {
        if (error) *error = a.error;
        return {};
    }
    return QString::fromUtf8(a.body);
}

bool ServerHttp::SendCamPtzCommand(const QString& srv, const QString& cam, int cmd) {
    Server server;
    if (!findServer(srv, &server)) return false;
    QUrl url = serverUrl(srv, server.port);
    // The camera name is one path segment, whatever characters it holds.
    url.setPath(QStringLiteral("/cam/") + QString::fromLatin1(QUrl::toPercentEncoding(cam)), QUrl::StrictMode);
    url.setQuery(QStringLiteral("pos=%1").arg(cmd));
    return get(url, server).ok;
}

bool ServerHttp::AuthenticateHttpServer(const QString& url) {
    Server server;
    if (!findServer(GetIpFromRtspUrl(url), &server)) return true;
    get(QUrl(url), server);
    return true;
}

}  // namespace vsc::session
