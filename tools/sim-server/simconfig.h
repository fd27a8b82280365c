#pragma once
// The simulated server's configuration: the virtual servers with their users,
// cameras and per-test faults. Read from a small JSON file (README.md) or built in
// code by a test.

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace vsc::sim {

// The policy and information defaults of a server.
QJsonObject defaultBanLimits();
QJsonObject defaultTimeLimits();
QJsonObject defaultUsersLimits();
QJsonObject emptyLists();      // the four empty arrays of a black or white list
QJsonObject emptyFailedLogins();
QJsonObject defaultServerInfo();  // uptime, drives, ... beside what the configuration gives

struct SimUser {
    QString username;
    QString password;
    QString displayName;
    QString status = QStringLiteral("active");
    QJsonObject perms;  // admin, clips, lanOnly, ptz, push, rAudio
    QString passwordType = QStringLiteral("normal");  // "pin": a one-time password
    QString creation = QStringLiteral("20240101-120000");
    QString expires = QStringLiteral("20991231-235959");
    QJsonObject extra;  // further members of the user's record, as given
    // The user's rights per camera: {"<shortName>": {"clips":b,"ptz":b,"view":b}}.
    // Empty: every camera viewable, clips and pan-tilt-zoom as the user's perms say.
    QJsonObject access;
};

// One action the server takes on a connection (faults, scripted traffic).
struct SimAction {
    enum class Kind { FrameOfSize, Text, Bytes, Close, Flood };
    Kind kind = Kind::Text;
    qint64 size = 0;   // FrameOfSize: bytes of the frame, its NUL included
    QByteArray bytes;  // Text, Flood: the text's bytes (a NUL is added); Bytes: sent as they are
    // Flood: the text sent count times, perWrite copies a write, one write every everyMs
    // (0: all of them in one write); the actions after it follow its last write.
    int count = 0;
    int perWrite = 0;
    int everyMs = 0;
};

struct SimFaults {
    bool silent = false;                 // accepts TLS, never sends anything
    QList<int> helloPieces;              // the hello in pieces of these sizes (the rest last)
    int helloPieceDelayMs = 100;
    bool helloWithoutNul = false;        // the hello ends at its closing brace
    QByteArray helloText;                // sent instead of the hello when not empty
    // Request key -> error status of its answer. A key is "cmd#type" (every request of
    // that kind) or "cmd#type/action" (only that action; it wins over the plain key).
    QHash<QString, int> statusFor;
    QHash<QString, QString> errorFor;    // request key -> "error" text of that answer
    QStringList ignore;                  // request keys never answered
    QHash<QString, int> delayMs;         // request key -> answer delay
    QList<SimAction> afterLogin;         // written together with the accepted login
    QString address;                     // "address" reported in replies (default: the listening address)
};

struct SimServerSpec {
    QString address = QStringLiteral("127.0.0.1");
    quint16 port = 0;  // 0: chosen by the system
    QString name = QStringLiteral("Simulated server");
    QString hostname = QStringLiteral("sim-host");
    QString version = QStringLiteral("4.0.0-sim");
    int timezone = 210;
    qint64 clockSkewSeconds = 0;       // the hello's time is this far from the machine's
    QString certificate = QStringLiteral("server");  // <pemDir>/<name>-cert.pem and -key.pem
    bool httpEnabled = true;  // the server's HTTP port (snapshots, streams, PTZ, clip list)
    quint16 httpPort = 0;     // 0: chosen by the system
    QList<SimUser> users;
    QJsonArray cameras;
    QJsonObject complexity;
    QJsonObject attachment;
    QJsonObject cpuinfo;
    QJsonObject meminfo;
    // The security policy, as the policy requests read and set it.
    QJsonObject banLimits = defaultBanLimits();     // {"address","hostname","mac","user"}: attempts allowed
    QJsonObject timeLimits = defaultTimeLimits();    // {"address","hostname","mac","user"}: minutes blocked
    QJsonObject usersLimits = defaultUsersLimits();   // {"current":{"cookie":{"enabled","value"},...}}
    QJsonObject blackList = emptyLists();     // {"addresses":[],"hostnames":[],"macs":[],"users":[]}
    QJsonObject whiteList = emptyLists();
    QJsonObject failedLogins = emptyFailedLogins();  // {"addresses":{"<name>":count},...}; refused logins add to it
    QJsonObject info = defaultServerInfo();          // further members of the server information ("drives", "uptime", ...)
    // Report name -> CSV lines, the first one the header (rows oldest first).
    // "loginHistory" without lines reports the logins this server has seen.
    QHash<QString, QStringList> reports;
    // Above 0: every report answers this many generated rows (simreports.h).
    qint64 reportRows = 0;
    SimFaults faults;
};

struct SimConfig {
    QString pemDir;     // empty: the build's sim-pem folder
    QString frameLog;   // JSON lines of every frame received; "-" for stdout; empty: none
    QList<SimServerSpec> servers;

    // Reads the configuration; false with a reason on a malformed file.
    static bool fromJson(const QByteArray& json, SimConfig* out, QString* error);
    static bool fromFile(const QString& path, SimConfig* out, QString* error);
};

// Defaults shared by the config reader and tests.
QJsonObject defaultComplexity();
QJsonObject defaultAttachment();
QJsonObject defaultCpuInfo();
QJsonObject defaultMemInfo();
QString defaultPemDir();

}  // namespace vsc::sim
