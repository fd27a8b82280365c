#pragma once
// The main window with its side panel in this process, its session talking to
// simulated servers in the same process, on the recording platform and scripted
// messages. The server list's connect timer runs on the test's own clock.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include "console/ui/sidepanelpart.h"
#include "console/ui/tform_main.h"
#include "foundation/data/tdmvsc.h"
#include "tests/console/mainwindowfixture.h"
#include "tests/console/serverlist/manualtimer.h"
#include "tests/support/testsupport.h"
#include "tools/sim-server/simserver.h"

namespace vsc::test {

// The users every simulated server knows: "root", an administrator, a plain user.
inline sim::SimUser simUser(const char* name, const char* pass, bool admin, const char* displayName) {
    sim::SimUser u;
    u.username = QString::fromUtf8(name);
    u.password = QString::fromUtf8(pass);
    u.displayName = QString::fromUtf8(displayName);
    u.perms = QJsonObject{{"admin", admin}, {"clips", true}, {"ptz", true}};
    return u;
}

inline QJsonObject simCamera(const char* shortName, const char* displayName, bool ptz, bool enabled = true,
                             int active = 1) {
    return QJsonObject{{"shortName", QString::fromUtf8(shortName)},
                       {"displayName", QString::fromUtf8(displayName)},
                       {"address", "10.0.0.21"},
                       {"enabled", enabled},
                       {"active", active},
                       {"ptz", QJsonObject{{"enabled", ptz}}}};
}

// A server at address with the three users and four cameras (two of them listed: one
// disabled, one inactive).
inline sim::SimServerSpec simServer(const QString& address, const char* name) {
    sim::SimServerSpec s;
    s.address = address;
    s.name = QString::fromUtf8(name);
    s.complexity = sim::defaultComplexity();
    s.attachment = sim::defaultAttachment();
    s.cpuinfo = sim::defaultCpuInfo();
    s.meminfo = sim::defaultMemInfo();
    s.users = {simUser("root", "pw", true, "مدیر سامانه"), simUser("admin1", "a1-pass", true, "مدیر"),
               simUser("viewer", "v1-pass", false, "ناظر")};
    s.cameras = QJsonArray{simCamera("cam1", "درب ورودی", true), simCamera("cam2", "پارکینگ", false),
                           simCamera("cam3", "انبار", false, false), simCamera("cam4", "راهرو", false, true, 0)};
    return s;
}

class ConsoleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The build's certificates replace the empty stand-ins of the required files.
        const QDir pem(builtAppDir() + QStringLiteral("/pem"));
        for (const QString& f : pem.entryList(QDir::Files)) {
            const QString to = run.folder.filePath(QStringLiteral("pem/") + f);
            QFile::remove(to);
            ASSERT_TRUE(QFile::copy(pem.filePath(f), to)) << f.toStdString();
        }
        run.seedDatabase();
        run.data = std::make_unique<Tdmvsc>();
        auto timer = std::make_unique<ManualTimer>();
        clock = timer.get();
        auto side = std::make_unique<console::SidePanelPart>(std::move(timer));
        part = side.get();
        console::MainWindowOptions options;
        options.folder = run.folder;
        options.programFile = run.programFile;
        options.splash = false;
        options.showPlainMessage = [this](const QString& text) { run.plainMessages << text; };
        options.parts.push_back(std::move(side));
        addParts(options);
        run.main = std::make_unique<console::TForm_Main>(std::move(options));
        main = run.main.get();
        main->show();
        if (main->Form_Lgin) main->Form_Lgin->hide();  // no profile login here
        main->showAfterLogin();
        main->setWindowOpacity(1.0);
    }

    // Further parts of the main window (a fixture of another area adds its own).
    virtual void addParts(console::MainWindowOptions&) {}

    void TearDown() override {
        host.stop();
        run.main.reset();
    }

    void startServers(const QList<sim::SimServerSpec>& specs) {
        sim::SimConfig cfg;
        cfg.servers = specs;
        QString error;
        ASSERT_TRUE(host.start(cfg, &error)) << error.toStdString();
    }

    // A row of the server list for simulated server n.
    void addRow(int n, const char* user, const char* pass, bool actv) {
        ClientDataSet& t = run.data->CDSSvList;
        t.append();
        t.fieldByName("sv_adrs").setValue(host.server(n)->address());
        t.fieldByName("sv_port").setValue(int(host.server(n)->port()));
        t.fieldByName("sv_user").setValue(QString::fromUtf8(user));
        t.fieldByName("sv_pass").setValue(QString::fromUtf8(pass));
        t.fieldByName("sv_actv").setValue(actv);
        t.post();
    }

    // Connects server n as the user and waits until its item and cameras are listed.
    bool connectServer(int n, const char* user, const char* pass) {
        sim::VirtualServer* s = host.server(n);
        part->AddServerUserPass2List(s->address(), QString::number(s->port()), QString::fromUtf8(user),
                                     QString::fromUtf8(pass), QString(), QString(), true);
        return waitForCameras(s->address());
    }
    bool waitForCameras(const QString& ip, int ms = 10000) {
        return QTest::qWaitFor(
            [&] {
                return part->serverItem(ip) >= 0 && mainState().selectedServerIP == ip &&
                       part->ListBoxCameras->findCaption("cam1") >= 0 &&
                       !part->ListBoxServers->info(part->serverItem(ip)).isEmpty();
            },
            ms);
    }

    MainWindowRun run;
    sim::SimServerHost host;
    ManualTimer* clock = nullptr;
    console::SidePanelPart* part = nullptr;
    console::TForm_Main* main = nullptr;
};

}  // namespace vsc::test
