// The HTTP port of a simulated server takes the camera credentials its logins hand out:
// every active user's own name and password, as the users are now.

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <gtest/gtest.h>

#include "tools/sim-server/simserver.h"
#include "tools/simhttp/simhttpserver.h"

using namespace vsc;

namespace {

sim::SimUser user(const QString& name, const QString& password, const QString& status = QStringLiteral("active")) {
    sim::SimUser u;
    u.username = name;
    u.password = password;
    u.status = status;
    return u;
}

int statusOf(QNetworkAccessManager& network, quint16 port, const QString& name, const QString& password) {
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/image/cam1?time=1").arg(port)));
    request.setRawHeader("Authorization", "Basic " + (name + QLatin1Char(':') + password).toUtf8().toBase64());
    QNetworkReply* reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

TEST(SimServerHttp, EveryActiveUserPlaysWithTheCredentialsItsLoginHandsOut) {
    sim::SimServerSpec spec;
    spec.address = QStringLiteral("127.0.0.1");
    spec.users = {user("admin", "demo-admin"), user("root", "demo-root"), user("viewer", "demo-view"),
                  user("gone", "old-pass", "disabled")};
    spec.cameras.append(QJsonObject{{"shortName", "cam1"}, {"displayName", "cam1"}, {"enabled", true}, {"active", 1}});
    sim::SimConfig config;
    config.servers = {spec};
    sim::SimServerHost host;
    QString error;
    ASSERT_TRUE(host.start(config, &error)) << error.toStdString();
    const quint16 port = host.server(0)->http()->port();
    QNetworkAccessManager network;

    const struct {
        const char* name;
        const char* password;
        int status;
    } cases[] = {
        {"admin", "demo-admin", 200}, {"root", "demo-root", 200}, {"viewer", "demo-view", 200},
        {"viewer", "demo-admin", 401},  // another user's password
        {"gone", "old-pass", 401},      // a disabled user gets no login, so no credentials
        {"nobody", "demo-view", 401},
    };
    for (const auto& c : cases)
        EXPECT_EQ(statusOf(network, port, c.name, c.password), c.status) << c.name << ' ' << c.password;

    // A changed password counts from then on.
    host.server(0)->spec().users[2].password = QStringLiteral("new-view");
    EXPECT_EQ(statusOf(network, port, "viewer", "demo-view"), 401);
    EXPECT_EQ(statusOf(network, port, "viewer", "new-view"), 200);
    host.stop();
}

}  // namespace
