#pragma once
// A session object with its reply dispatcher against simulated servers, and recorders
// for every callback of the dispatcher into the console and the windows.

#include <functional>
#include <memory>
#include <vector>

#include "foundation/text/textcodec.h"
#include "session/dispatch/replydispatcher.h"
#include "tests/session/transport/sessionfixture.h"

namespace vsc::test {

struct RecordingConsole : session::ConsoleCallbacks {
    QStringList calls;
    QByteArray cont;                         // the last login content handed over
    std::function<void(const QString&)> hook;  // runs at every call, with its text

    void record(const QString& call) {
        calls << call;
        if (hook) hook(call);
    }
    void ShutdownVideoProcessSrvr(const QString& sv) override { record("Shutdown " + sv); }
    void DispalySignout(const QString& ip) override { record("Signout " + ip); }
    void AddServerToSidePanel(const QString& ip, const QString& us, const QByteArray& c) override {
        cont = c;
        record("AddServer " + ip + " " + us);
    }
    void AddCameraToSidePanel(const QString& ip) override { record("AddCameras " + ip); }
    void UpdateServerSidePanel(const QString& ip, const QString& name) override {
        record("UpdateServer " + ip + " " + name);
    }
    void ShowServerInfo(session::ServerInfoWindow* w) override { record("ShowServerInfo " + w->sIP); }
    void AllowChangePassOnly() override { record("AllowChangePassOnly"); }
};

struct RecordingUsersWindow : session::UsersWindowCallbacks {
    struct List {
        QString sIP;
        QByteArray inJSON;
    };
    QList<List> lists;
    void AddUserList() override { lists.append({sIP, inJSON}); }
};

struct RecordingPolicyWindow : session::PolicyWindowCallbacks {
    QStringList calls;  // "UpdateBlacklist true", ...
    QByteArray cont;    // the last content, still packed
    void UpdateComplexity(const QByteArray& c) override { put("UpdateComplexity", c); }
    void UpdateBanlimit(const QByteArray& c) override { put("UpdateBanlimit", c); }
    void UpdateTimelimit(const QByteArray& c) override { put("UpdateTimelimit", c); }
    void UpdateUserlimit(const QByteArray& c) override { put("UpdateUserlimit", c); }
    void UpdateBlacklist(const QByteArray& c, bool bl) override {
        put(bl ? "UpdateBlacklist true" : "UpdateBlacklist false", c);
    }
    void UpdateFailedlist(const QByteArray& c) override { put("UpdateFailedlist", c); }
    void put(const QString& call, const QByteArray& c) {
        calls << call;
        cont = c;
    }
};

struct InfoWindows : session::ServerInfoWindowFactory {
    std::vector<std::unique_ptr<session::ServerInfoWindow>> windows;
    session::ServerInfoWindow* CreateServerInfoWindow() override {
        windows.push_back(std::make_unique<session::ServerInfoWindow>());
        return windows.back().get();
    }
};

class DispatchFixture : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        dispatcher = std::make_unique<session::ReplyDispatcher>(*oics);
        dispatcher->setConsole(&console);
        dispatcher->setServerInfoWindowFactory(&infoWindows);
    }
    void TearDown() override {
        dispatcher.reset();
        SessionFixture::TearDown();
    }

    // Connects server n on slot n + 1 and waits for the login and the answers to the
    // two requests that follow it.
    void login(int serverIndex = 0, const QString& user = QStringLiteral("root"),
               const QString& pass = QStringLiteral("pw")) {
        const int slot = serverIndex + 1;
        ASSERT_TRUE(open(serverIndex, user, pass));
        ASSERT_TRUE(waitForKey(slot, "authenticate#1"));
        ASSERT_TRUE(waitForKey(slot, "serverInfo#1"));
        ASSERT_TRUE(waitForKey(slot, "cameras#1"));
    }

    // The packed content of a reply read back (its bytes).
    static QByteArray unpacked(const QByteArray& packed) { return UnpackContent(packed); }

    sim::SimConnection* connection(int serverIndex = 0) const {
        return host.server(serverIndex)->connections().value(0);
    }
    QString sessionOf(int serverIndex = 0) const { return QString::fromLatin1(connection(serverIndex)->session()); }

    // A reply the server sends on its own (a notice, a scripted answer).
    void push(const QByteArray& json, int serverIndex = 0) { connection(serverIndex)->sendText(json); }

    // The number of replies with this key seen so far on the slot, for waitForKey.
    int seen(int slot, const QString& key) const { return countKey(slot, key); }

    QByteArray readFile(const QString& relative) const {
        QFile f(m_dir.filePath(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // "__zmsg.log" once the reply log has written what it was given.
    QByteArray zmsgLog() const {
        oics->replyLog().flush();
        return readFile(QStringLiteral("log/__zmsg.log"));
    }

    RecordingConsole console;
    RecordingUsersWindow usersWindow;
    RecordingPolicyWindow policyWindow;
    InfoWindows infoWindows;
    std::unique_ptr<session::ReplyDispatcher> dispatcher;
};

}  // namespace vsc::test
