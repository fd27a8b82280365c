#pragma once
// Runs the sim-server program as a child process (benchmarks, program tests): starts
// it, waits for its "SIM-SERVER READY" line and reads the servers' ports from it.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vsc::sim {

class SimServerProcess {
public:
    struct Endpoint {
        int index = 0;
        QString address;
        quint16 port = 0;
        quint16 httpPort = 0;
    };

    ~SimServerProcess();

    // program: path of sim-server; args: its arguments. False with a reason when it
    // does not report ready within timeoutMs.
    bool start(const QString& program, const QStringList& args, QString* error, int timeoutMs = 20000);
    // Ends the child (SIGTERM, then SIGKILL after a grace period); answers its exit code.
    int stop();

    const QList<Endpoint>& endpoints() const { return m_endpoints; }
    qint64 pid() const { return m_process.processId(); }
    QByteArray standardError() { return m_process.readAllStandardError(); }

    // The endpoints of a ready line's JSON ({"servers":[...]}).
    static QList<Endpoint> parseReady(const QByteArray& json);
    static constexpr const char* kReadyPrefix = "SIM-SERVER READY ";

private:
    QProcess m_process;
    QList<Endpoint> m_endpoints;
};

}  // namespace vsc::sim
