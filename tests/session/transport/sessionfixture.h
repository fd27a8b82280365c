/*
 * Builds one session object and the simulated servers it talks to, all on the test thread's event
 * loop. SetUp copies the build's certificates into a fresh temporary program folder, fills the
 * shared main state and connects the session's replyReceived signal so every reply lands in
 * replies in arrival order. A test takes a spec from server(), changes it, and passes it to
 * startServers(). It then calls open() or openAt(), and waits with the waitFor helpers, which spin
 * the event loop so sockets and servers make progress. TearDown destroys the session before
 * stopping the servers, and shared state is reset at both ends of each test.
 */
#pragma once
// A session object and simulated servers in one process, on one event loop. The
// servers' specs come from server(); a test changes the faults before startServers().

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "session/transport/clientkey.h"
#include "session/transport/tform_oics.h"
#include "tests/support/scriptedmessages.h"
#include "tests/support/testsupport.h"
#include "tools/sim-server/simserver.h"

namespace vsc::test {

// Each callback appends one line, "Shutdown " or "Signout " followed by its argument, so a test
// can compare the whole call sequence as one list.
struct RecordingCallbacks : session::SessionCallbacks {
    QStringList calls;
    void ShutdownVideoProcessSrvr(const QString& sv) override { calls << QStringLiteral("Shutdown ") + sv; }
    void DispalySignout(const QString& ip) override { calls << QStringLiteral("Signout ") + ip; }
};

class SessionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset first so values left by an earlier test in the same process cannot leak into this
        // one.
        resetSharedState();
        ASSERT_TRUE(m_dir.isValid());
        // A program folder with the build's certificates.
        const QDir pem(builtAppDir() + QStringLiteral("/pem"));
        QDir().mkpath(m_dir.filePath("pem"));
        for (const QString& f : pem.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(pem.filePath(f), m_dir.filePath("pem/" + f))) << f.toStdString();
        MainState& ms = mainState();
        ms.folder = ProgramFolder(m_dir.path());
        ms.gappn = QStringLiteral("Halvek SarnelClient");
        ms.gmynm = QStringLiteral("OPS-PC");
        ms.gmcad = QStringLiteral("AA:BB:CC:DD:EE:01");
        ms.PacketTm = 10;
        oics = std::make_unique<session::TForm_Oics>();
        oics->setCallbacks(&callbacks);
        // The lambda captures this, which holds because oics is reset in TearDown while the
        // fixture is still alive.
        QObject::connect(oics.get(), &session::TForm_Oics::replyReceived,
                         [this](int slot, const QString& key, const QString& text) {
                             replies.append({slot, key, text});
                         });
    }

    void TearDown() override {
        // The session goes first, while the servers still run, and shared state is cleared only
        // after both are gone.
        oics.reset();
        host.stop();
        resetSharedState();
    }

    // A server at address with the users "root" (password "pw") and a Persian user.
    static sim::SimServerSpec server(const QString& address = QStringLiteral("127.0.0.1")) {
        sim::SimServerSpec s;
        s.address = address;
        s.complexity = sim::defaultComplexity();
        s.attachment = sim::defaultAttachment();
        s.cpuinfo = sim::defaultCpuInfo();
        s.meminfo = sim::defaultMemInfo();
        sim::SimUser root;
        root.username = QStringLiteral("root");
        root.password = QStringLiteral("pw");
        root.displayName = QString::fromUtf16(u"\u0645\u062F\u06CC\u0631 \u0633\u0627\u0645\u0627\u0646\u0647");
        root.perms = QJsonObject{{"admin", true}};
        sim::SimUser persian;
        persian.username = QString::fromUtf16(u"\u0639\u0644\u06CC");  // with the Persian Yeh
        // The password mixes a non-ASCII letter and punctuation, so it tests how credentials are
        // encoded rather than only ASCII.
        persian.password = QStringLiteral("p\u00E9!");
        s.users = {root, persian};
        return s;
    }

    void startServers(const QList<sim::SimServerSpec>& specs) {
        sim::SimConfig cfg;
        cfg.servers = specs;
        QString error;
        // An ASSERT inside a helper returns only from the helper, so a test that must stop on
        // failure has to check for a fatal failure itself.
        ASSERT_TRUE(host.start(cfg, &error)) << error.toStdString();
    }

    QString pemFile(const char* name) const { return m_dir.filePath(QStringLiteral("pem/") + name); }

    bool openAt(const QString& ip, quint16 port, const QString& user = QStringLiteral("root"),
                const QString& pass = QStringLiteral("pw")) {
        // The port goes over as decimal text, and the certificate and key come from the pem folder
        // SetUp copied into m_dir.
        return oics->StartSSLSocket(ip, QString::number(port), user, pass, pemFile("clients-cert.pem"),
                                    pemFile("certified-key.pem"),
                                    session::BuildClientKeyPassPhrase(session::DefaultClientKeySource()));
    }
    bool open(int serverIndex, const QString& user = QStringLiteral("root"),
              const QString& pass = QStringLiteral("pw")) {
        sim::VirtualServer* s = host.server(serverIndex);
        // An index the host has no server for gives a null pointer, and open() then returns false
        // without trying to connect.
        return s && openAt(s->address(), s->port(), user, pass);
    }

    // QTest::qWaitFor processes events between polls, so replies can arrive meanwhile; it returns
    // false if done() is still false after ms (10000 by default).
    static bool waitFor(const std::function<bool()>& done, int ms = 10000) { return QTest::qWaitFor(done, ms); }

    int countKey(int slot, const QString& key) const {
        int n = 0;
        for (const Reply& r : replies)
            if (r.slot == slot && r.key == key) ++n;
        return n;
    }
    bool waitForKey(int slot, const QString& key, int count = 1, int ms = 10000) {
        // Captures by reference, which is fine because waitFor runs to completion before this call
        // returns.
        return waitFor([&] { return countKey(slot, key) >= count; }, ms);
    }
    bool waitForClosed(int slot, int ms = 10000) {
        // A slot counts as closed when it has no socket at all or its socket is unconnected.
        return waitFor([&] { return !oics->slot(slot).sslSocket ||
                                    oics->slot(slot).sslSocket->state() == QAbstractSocket::UnconnectedState; },
                       ms);
    }
    QStringList statesOf(const QString& ip) const {
        QStringList out;
        const QString prefix = ip + QStringLiteral("  \u00BB  ");
        for (const QString& line : oics->ListBoxStates)
            if (line.startsWith(prefix)) out << line.mid(prefix.size());
        return out;
    }

    struct Reply {
        int slot;
        QString key;
        QString text;
    };

    QTemporaryDir m_dir;
    Tdmvsc dm;
    ScriptedMessages messages;
    RecordingCallbacks callbacks;
    sim::SimServerHost host;
    std::unique_ptr<session::TForm_Oics> oics;
    QList<Reply> replies;
};

}  // namespace vsc::test
