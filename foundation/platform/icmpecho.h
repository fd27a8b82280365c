#pragma once
// One ICMP echo request on a socket of its own (LinuxPlatform::pingIPv4).
//
// The socket is an unprivileged ICMP datagram socket when the system allows it
// (net.ipv4.ping_group_range covers the process's group), else a raw ICMP socket
// (root or CAP_NET_RAW). The request is sent at once; the object waits on the event
// loop for the matching reply or ICMP error, or for the time-out, calls its callback
// once and deletes itself.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>

#include "foundation/platform/platform.h"

class QSocketNotifier;
class QTimer;

namespace vsc {

class IcmpEcho : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const PingReply&)>;

    // Starts one request; owner (may be null) owns the object until it has answered.
    static void start(QObject* owner, const QString& address, const QByteArray& data, int timeoutMs, int ttl,
                      Done done);

    ~IcmpEcho() override;

    // The internet checksum of bytes (RFC 1071).
    static quint16 checksum(const QByteArray& bytes);
    // An echo request: type 8, code 0, identifier, sequence number, data.
    static QByteArray echoRequest(quint16 id, quint16 seq, const QByteArray& data);

private:
    IcmpEcho(QObject* owner, const QString& address, Done done);
    void send(const QByteArray& data, int timeoutMs, int ttl);
    void onReadable();
    // Reads an ICMP error from the socket's error queue (datagram sockets).
    bool readErrorQueue();
    // A packet from the raw socket (IP header first) or the datagram socket (ICMP
    // only); true when it answered this request.
    bool takePacket(const QByteArray& packet, const QString& from);
    void finish(PingReply reply);
    void finishLater(int status, const QString& error);

    QString m_address;
    Done m_done;
    int m_fd = -1;
    bool m_raw = false;
    quint16 m_id = 0;
    quint16 m_seq = 0;
    bool m_finished = false;
    QElapsedTimer m_clock;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_timeout = nullptr;
};

}  // namespace vsc
