/*
 * Pings the active servers of a table one at a time, as a chain of short steps on the event loop.
 * start collects the addresses of rows whose sv_actv is true. nextRow takes the next host and
 * resolves it: a literal IPv4 address at once, any other by an asynchronous QHostInfo lookup.
 * lookedUp sends one echo through the platform layer, and answered writes the result lines. Each
 * step hands over through a zero timer or a callback, so stop() can clear pStop between rows.
 * m_running keeps a second start out and lets finished fire once; m_lookupId holds the one pending
 * lookup so it can be aborted.
 */
#include "console/serverlist/pingconsole.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QTimer>

#include "foundation/data/clientdataset.h"

namespace vsc::console {

PingConsole::PingConsole(QObject* parent) : QObject(parent) {}

// Aborts a lookup still pending when the console is destroyed.
PingConsole::~PingConsole() {
    if (m_lookupId >= 0) QHostInfo::abortHostLookup(m_lookupId);
}

// 16 text bytes plus 40 zero bytes make 56.
QByteArray PingConsole::echoData() {
    QByteArray data("Pinging from VSC");
    data.append(QByteArray(kDataSize - data.size(), '\0'));
    return data;
}

bool PingConsole::start(ClientDataSet& table) {
    if (m_running) return false;
    table.first();
    // Only the first row's address is checked; a later row without an address is still collected
    // if active.
    if (table.isEmpty() || table.fieldByName(QStringLiteral("sv_adrs")).isNull()) return false;
    m_hosts.clear();
    table.forEachRecord([this](const RecordView& r) {
        if (r.fieldByName(QStringLiteral("sv_actv")).asBoolean())
            m_hosts.append(r.fieldByName(QStringLiteral("sv_adrs")).asString());
    });
    m_next = 0;
    // pStop true lets the walk go on until stop() clears it.
    pStop = true;
    m_running = true;
    // The first row is taken once the dialog has shown its console.
    QTimer::singleShot(0, this, &PingConsole::nextRow);
    return true;
}

// If a lookup is pending, aborting it means its callback never comes, so the error line and end()
// are emitted here. An echo in flight finishes first, and the walk then ends at the next nextRow.
void PingConsole::stop() {
    pStop = false;
    if (m_lookupId >= 0) {
        QHostInfo::abortHostLookup(m_lookupId);
        m_lookupId = -1;
        emit line(QStringLiteral("DNS lookup error - Operation canceled"));
        end();
    }
}

void PingConsole::nextRow() {
    if (!m_running) return;
    if (!pStop || m_next >= m_hosts.size()) {
        end();
        return;
    }
    const QString host = m_hosts.at(m_next++);
    const QHostAddress literal(host);
    // An IPv6 literal or a host name goes to the lookup, which keeps the first IPv4 address it
    // returns.
    if (!literal.isNull() && literal.protocol() == QAbstractSocket::IPv4Protocol) {
        lookedUp(host, literal.toString(), QString());
        return;
    }
    m_lookupId = QHostInfo::lookupHost(host, this, [this, host](const QHostInfo& info) {
        // Ignores the result of a lookup that was aborted or replaced.
        if (m_lookupId != info.lookupId()) return;
        m_lookupId = -1;
        QString address;
        for (const QHostAddress& a : info.addresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                address = a.toString();
                break;
            }
        QString error;
        if (info.error() != QHostInfo::NoError) error = info.errorString();
        else if (address.isEmpty()) error = QStringLiteral("No IPv4 address for the host");
        lookedUp(host, address, error);
    });
}

void PingConsole::lookedUp(const QString& host, const QString& address, const QString& error) {
    if (!error.isEmpty()) {
        emit line(QStringLiteral("DNS lookup error - ") + error);
        // A failed lookup moves on to the next row without sending an echo.
        QTimer::singleShot(0, this, &PingConsole::nextRow);
        return;
    }
    emit line(QStringLiteral("Sending %1 bytes to %2 (%3)").arg(kDataSize).arg(host, address));
    m_pinging = true;
    // The QPointer makes a reply that arrives after the console is destroyed do nothing.
    platform().pingIPv4(address, echoData(), kTimeoutMs, kTtl,
                        [self = QPointer<PingConsole>(this), host, address](const PingReply& reply) {
                            if (self) self->answered(host, address, reply);
                        });
}

void PingConsole::answered(const QString&, const QString& address, const PingReply& reply) {
    m_pinging = false;
    if (reply.ok()) {
        // The reply's own address and size are shown, which may differ from what was sent.
        emit line(QStringLiteral("Received %1 bytes from %2 in %3 msecs").arg(reply.size).arg(reply.address).arg(reply.timeMs));
        emit line(QStringLiteral("Total ping responses: 1"));
    } else {
        const QString reason = reply.error.isEmpty() ? PingStatusText(reply.status) : reply.error;
        emit line(QStringLiteral("Cannot ping host (%1) : %2. ReplyStatus = %3").arg(address, reason).arg(reply.status));
        emit line(QStringLiteral("Ping failed: ") + reason);
    }
    emit line(QString());
    QTimer::singleShot(0, this, &PingConsole::nextRow);
}

// Emits finished only once per run, whichever path arrives first.
void PingConsole::end() {
    if (!m_running) return;
    m_running = false;
    emit finished();
}

}  // namespace vsc::console
