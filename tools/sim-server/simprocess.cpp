/*
 * Runs the sim-server as a child process and waits for it to announce its listening endpoints.
 * start launches the program and reads its standard output line by line until one begins with
 * kReadyPrefix. It then parses the JSON after that prefix into Endpoint values. A timeout or an
 * early exit stops the child and reports its standard error. stop, also called from the
 * destructor, asks the child to terminate and kills it if it does not.
 */
#include "tools/sim-server/simprocess.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vsc::sim {

SimServerProcess::~SimServerProcess() { stop(); }

bool SimServerProcess::start(const QString& program, const QStringList& args, QString* error, int timeoutMs) {
    m_process.setProgram(program);
    m_process.setArguments(args);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(timeoutMs)) {
        *error = QStringLiteral("cannot start ") + program + QStringLiteral(": ") + m_process.errorString();
        return false;
    }
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray pending;
    while (!deadline.hasExpired()) {
        // waitForReadyRead gets only the time left on the shared deadline. If the child has
        // exited, the loop breaks instead of spinning until the deadline.
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            if (m_process.state() == QProcess::NotRunning) break;
            continue;
        }
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith(kReadyPrefix)) {
                // Lines before the ready line are read and dropped.
                m_endpoints = parseReady(line.mid(static_cast<qsizetype>(qstrlen(kReadyPrefix))));
                return true;
            }
        }
    }
    *error = QStringLiteral("sim-server did not report ready: ") +
             QString::fromLocal8Bit(m_process.readAllStandardError()).trimmed();
    stop();
    return false;
}

// Waits up to 5 s after terminate and up to 5 s more after kill. A crash or a kill returns -1
// rather than an exit code.
int SimServerProcess::stop() {
    if (m_process.state() == QProcess::NotRunning) return m_process.exitCode();
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

QList<SimServerProcess::Endpoint> SimServerProcess::parseReady(const QByteArray& json) {
    QList<Endpoint> out;
    // Malformed JSON or a missing "servers" gives an empty list, and missing members read as 0 or
    // empty text.
    const QJsonArray servers = QJsonDocument::fromJson(json).object().value("servers").toArray();
    for (const QJsonValue& v : servers) {
        const QJsonObject o = v.toObject();
        out.append({o.value("index").toInt(), o.value("address").toString(),
                    static_cast<quint16>(o.value("port").toInt()), static_cast<quint16>(o.value("httpPort").toInt())});
    }
    return out;
}

}  // namespace vsc::sim
