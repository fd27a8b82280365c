// The sim-server program as scripts and benchmarks run it: its configuration file,
// its ready line, its frame log and its end.

#include <QJsonDocument>
#include <QJsonObject>

#include "tests/session/transport/sessionfixture.h"
#include "tools/sim-server/simprocess.h"

using namespace vsc;
using namespace vsc::test;

namespace {

QString program() { return builtToolsDir() + QStringLiteral("/sim-server"); }

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

}  // namespace

using SimServerProgram = SessionFixture;

TEST_F(SimServerProgram, ReportsItsPortsLogsFramesAndEndsOnTerm) {
    QTemporaryDir dir;
    const QString config = writeFile(dir, "sim.json", R"({
      "users": [{"username": "root", "password": "pw", "displayName": "Root", "perms": {"admin": true}}],
      "servers": [{"address": "127.0.0.1", "port": 0, "count": 2, "timezone": -60}]
    })");
    const QString frames = dir.filePath("frames.jsonl");
    sim::SimServerProcess sim;
    QString error;
    ASSERT_TRUE(sim.start(program(), {"--config", config, "--frames", frames}, &error)) << error.toStdString();
    ASSERT_EQ(sim.endpoints().size(), 2);
    EXPECT_EQ(sim.endpoints()[0].address, "127.0.0.1");
    EXPECT_EQ(sim.endpoints()[1].address, "127.0.0.2");
    for (const auto& e : sim.endpoints()) {
        ASSERT_NE(e.port, 0);
        EXPECT_NE(e.httpPort, 0);  // each server has its HTTP port
    }

    ASSERT_TRUE(openAt(sim.endpoints()[0].address, sim.endpoints()[0].port));
    ASSERT_TRUE(openAt(sim.endpoints()[1].address, sim.endpoints()[1].port));
    ASSERT_TRUE(waitForKey(1, "authenticate#1"));
    ASSERT_TRUE(waitForKey(2, "authenticate#1"));
    EXPECT_EQ(oics->slot(1).sslJsonin.integer("status"), 0);
    EXPECT_EQ(oics->slot(2).lc, -60);
    EXPECT_EQ(sim.stop(), 0);

    // One JSON line per frame, exact bytes in hex: per connection the login, then a NUL.
    QFile f(frames);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QList<QJsonObject> lines;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.isEmpty()) lines.append(QJsonDocument::fromJson(line).object());
    ASSERT_EQ(lines.size(), 4);
    int logins = 0;
    for (const QJsonObject& o : lines) {
        const QByteArray bytes = QByteArray::fromHex(o.value("hex").toString().toLatin1());
        EXPECT_TRUE(bytes.endsWith('\0'));
        if (bytes.startsWith(R"({"clientVersion":"Halvek SarnelClient","cmd":"authenticate")")) ++logins;
        else EXPECT_EQ(bytes, QByteArray(1, '\0'));
        EXPECT_EQ(o.value("port").toInt(), sim.endpoints()[o.value("server").toInt()].port);
    }
    EXPECT_EQ(logins, 2);
}

TEST(SimServerProgramConfig, BadConfigurationIsAClearError) {
    QTemporaryDir dir;
    struct Case {
        QByteArray json;
        const char* message;
    };
    const Case cases[] = {
        {"not json", "config:"},
        {R"({"servers": []})", "no \"servers\""},
        {R"({"servers": [{"address": "10.1.2.3"}]})", "not a loopback IPv4 address"},
        {R"({"servers": [{"address": "127.0.0.1", "faults": {"afterLogin": [{"what": 1}]}}]})", "an action needs"},
        {R"({"users": [{"password": "x"}], "servers": [{}]})", "without \"username\""},
    };
    for (const Case& c : cases) {
        QProcess p;
        p.start(program(), {"--config", writeFile(dir, "bad.json", c.json)});
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 2) << c.json.toStdString();
        EXPECT_TRUE(p.readAllStandardError().contains(c.message)) << c.json.toStdString();
    }
}

TEST(SimServerProgramConfig, AdministrationStateAndErrorStatusesAreRead) {
    sim::SimConfig cfg;
    QString error;
    ASSERT_TRUE(sim::SimConfig::fromJson(R"({
      "users": [{"username": "ops", "access": {"cam1": {"clips": false, "ptz": false, "view": true}}}],
      "reports": {"userHistory": ["time,user", "20240101-100000,ops"]},
      "servers": [
        {"address": "127.0.0.1", "banLimits": {"address": 1, "hostname": 2, "mac": 3, "user": 4},
         "info": {"uptime": 5},
         "faults": {"statusFor": {"users#0": 300, "userInfo#0/suspend": 301},
                    "errorFor": {"users#0": "no users here"}}},
        {"address": "127.0.0.2", "reports": {}}
      ]})",
                                         &cfg, &error))
        << error.toStdString();
    ASSERT_EQ(cfg.servers.size(), 2);
    const sim::SimServerSpec& a = cfg.servers[0];
    EXPECT_EQ(a.users[0].access.value("cam1").toObject().value("view").toBool(), true);
    EXPECT_TRUE(a.users[0].extra.isEmpty());
    EXPECT_EQ(a.reports.value("userHistory"), (QStringList{"time,user", "20240101-100000,ops"}));
    EXPECT_EQ(a.banLimits.value("user").toInt(), 4);
    EXPECT_EQ(a.timeLimits, sim::defaultTimeLimits());
    EXPECT_EQ(a.info.value("uptime").toInt(), 5);
    EXPECT_EQ(a.faults.statusFor.value("users#0"), 300);
    EXPECT_EQ(a.faults.statusFor.value("userInfo#0/suspend"), 301);
    EXPECT_EQ(a.faults.errorFor.value("users#0"), "no users here");
    EXPECT_TRUE(cfg.servers[1].reports.isEmpty());  // its own (empty) reports
    EXPECT_EQ(cfg.servers[1].usersLimits, sim::defaultUsersLimits());
}
