#pragma once
// The server list's ping console: one ICMP echo to each server of the list marked for
// automatic connection, with the lines the console shows.
//
// The run walks the rows from the first. For each row with automatic connection it
// looks the address up (a literal address resolves at once), sends one echo of 56
// data bytes carrying "Pinging from VSC" (time-out 3000 ms, TTL 32) through the
// platform layer and writes
//   Sending 56 bytes to <address> (<resolved>)
//   Received <n> bytes from <from> in <ms> msecs  |  Cannot ping host (...) : ...
//   Total ping responses: 1                          |  Ping failed: <reason>
//   (an empty line)
// or "DNS lookup error - <reason>" when the lookup fails. Rows are handled one after
// the other; the event loop runs in between, so the stop button is heard. stop()
// ends the walk and cancels a pending lookup (its error line follows).

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "foundation/platform/platform.h"

namespace vsc {
class ClientDataSet;
}

namespace vsc::console {

class PingConsole : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 3000;
    static constexpr int kTtl = 32;
    static constexpr int kDataSize = 56;

    explicit PingConsole(QObject* parent = nullptr);
    ~PingConsole() override;

    // The echo's data: "Pinging from VSC" padded with zero bytes to 56.
    static QByteArray echoData();

    // BtnPingClick: starts a run over table's rows (the table goes to its first row).
    // False, and nothing happens, when the table is empty or the first row has no
    // address, or a run is going on.
    bool start(ClientDataSet& table);
    // The stop button: pStop := false; a pending lookup is cancelled.
    void stop();
    bool isRunning() const { return m_running; }

    // The walk may go on (cleared by stop()).
    bool pStop = false;

signals:
    void line(const QString& text);
    // The walk ended (after the last row, or at a stop): the stop button is disabled.
    void finished();

private:
    void nextRow();
    void lookedUp(const QString& host, const QString& address, const QString& error);
    void answered(const QString& host, const QString& address, const PingReply& reply);
    void end();

    QStringList m_hosts;  // addresses of the rows with automatic connection, in order
    int m_next = 0;
    bool m_running = false;
    int m_lookupId = -1;   // a pending host lookup
    bool m_pinging = false;
};

}  // namespace vsc::console
