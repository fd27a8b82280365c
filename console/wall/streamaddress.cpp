#include "console/wall/streamaddress.h"

#include <QUrl>

#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "session/http/serverhttp.h"

namespace vsc::console {

namespace {

// One path segment, every character outside the unreserved set percent-encoded.
QString segment(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

QString credentialsInserted(const QString& address) {
    const QString host = session::ServerHttp::GetIpFromRtspUrl(address);
    QByteArray user, password;
    ClientDataSet& servers = dmvsc().CDSServerInfo;
    // An empty host or an unknown server leaves both credentials empty.
    if (!host.isEmpty() && servers.findKey({host})) {
        // As received from the server: UTF-8 bytes.
        user = servers.fieldByName(QStringLiteral("cams_user")).asBytes();
        password = servers.fieldByName(QStringLiteral("cams_pass")).asBytes();
    }
    const qsizetype start = address.indexOf(QLatin1String("://"));
    // An address without "://" is returned unchanged, with no credentials.
    if (start < 0) return address;
    const qsizetype at = start + 3;
    // user ":" password "@" right after the scheme, both percent-encoded; an empty
    // pair still gives ":@".
    return address.left(at) + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(user))) +
           QLatin1Char(':') + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(password))) +
           QLatin1Char('@') + address.mid(at);
}

}  // namespace

QString MakeCamUrl(const QString& server, const QString& camera, bool jpeg) {
    const MainState& s = mainState();
    ClientDataSet& servers = dmvsc().CDSServerInfo;
    int port = 80;
    if (servers.findKey({server})) port = servers.fieldByName(QStringLiteral("srvr_htpt")).asInteger();

    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(server);
    url.setPort(port);
    // The camera name is encoded before it enters the path, so a "/" in it becomes "%2F" and the
    // name stays one segment; TolerantMode keeps those escapes as they are.
    const QString cam = segment(camera);
    if (jpeg && s.AddCamQ) {
        url.setPath(QStringLiteral("/image/") + cam + QStringLiteral("/w=") + QString::number(s.actWdth), QUrl::TolerantMode);
    } else if (jpeg) {
        url.setPath(QStringLiteral("/image/") + cam, QUrl::TolerantMode);
        url.setQuery(QStringLiteral("time="));
    } else if (s.AddCamQ) {
        url.setPath(QStringLiteral("/h264/") + cam + QStringLiteral("/temp.h264"), QUrl::TolerantMode);
    } else {
        url.setPath(QStringLiteral("/video/") + cam + QStringLiteral("/2.0"), QUrl::TolerantMode);
        url.setQuery(QStringLiteral("audio=%1&stream=%2&extend=1").arg(s.strAudio ? 1 : 0).arg(s.strVideo));
    }
    return url.toString(QUrl::FullyEncoded);
}

QString AddStreamCredentials(const QString& address) { return credentialsInserted(address); }

QString AddJpegStreamCredentials(const QString& address) { return credentialsInserted(address); }

QString LoggableUrl(const QString& address) { return MaskUrlPassword(address, nullptr, nullptr); }

QString MaskUrlPassword(const QString& address, QString* password, bool* hasPassword) {
    if (password) password->clear();
    if (hasPassword) *hasPassword = false;
    const qsizetype scheme = address.indexOf(QLatin1String("://"));
    if (scheme < 0) return address;
    const qsizetype from = scheme + 3;
    qsizetype end = address.indexOf(QLatin1Char('/'), from);
    if (end < 0) end = address.size();
    // The "@" is searched backward from the end of the authority, so an "@" in the path is never
    // taken as the end of the user part.
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'), end - 1);
    if (at < from) return address;
    const qsizetype colon = address.indexOf(QLatin1Char(':'), from);
    if (colon < 0 || colon > at) return address;  // a user without a password
    if (password) *password = address.mid(colon + 1, at - colon - 1);
    if (hasPassword) *hasPassword = true;
    return address.left(colon + 1) + QStringLiteral("***") + address.mid(at);
}

}  // namespace vsc::console
