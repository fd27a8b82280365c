/*
 * Sends one ICMP echo request and turns the first matching answer into a PingReply. start creates
 * the object, and send opens an ICMP datagram socket (falling back to a raw one), builds the
 * packet with echoRequest and checksum, and arms a socket notifier and a single-shot timer.
 * onReadable drains the socket and hands each packet to takePacket; for datagram sockets, ICMP
 * errors are read through readErrorQueue instead. Every outcome, including failures found before
 * sending, goes through finish, which answers once, closes the socket and schedules deletion.
 */
#include "foundation/platform/icmpecho.h"

#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vsc {

namespace {

constexpr quint8 kEchoReply = 0;
constexpr quint8 kUnreachable = 3;
constexpr quint8 kEchoRequest = 8;
constexpr quint8 kTimeExceeded = 11;

// A sequence counter shared by all requests of the process, so overlapping pings tell their
// replies apart; the 16-bit counter wraps from 65535 to 0.
quint16 g_sequence = 0;

QString systemText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Big-endian 16-bit value at byte offset at; each caller has already checked that at + 1 lies
// inside b.
quint16 read16(const QByteArray& b, int at) {
    return quint16((quint8(b[at]) << 8) | quint8(b[at + 1]));
}

// The status of an ICMP error of this type and code.
int errorStatus(int type, int code) {
    // Type 11 is time exceeded, and every type other than 3 (unreachable) and 11 is a general
    // failure. For type 3, codes 0, 2 and 3 map to network, protocol and port; any other code,
    // such as 1, counts as host unreachable.
    if (type == kTimeExceeded) return kPingTtlExpired;
    if (type != kUnreachable) return kPingGeneralFailure;
    switch (code) {
    case 0: return kPingDestNetUnreachable;
    case 2: return kPingDestProtUnreachable;
    case 3: return kPingDestPortUnreachable;
    default: return kPingDestHostUnreachable;
    }
}

// Anything other than the three unreachable errors becomes a general failure.
int errnoStatus(int err) {
    switch (err) {
    case ENETUNREACH: return kPingDestNetUnreachable;
    case EHOSTUNREACH: return kPingDestHostUnreachable;
    case ECONNREFUSED: return kPingDestPortUnreachable;
    default: return kPingGeneralFailure;
    }
}

QString dotted(const sockaddr_in& a) {
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
    return QString::fromLatin1(text);
}

}  // namespace

// Sums 16-bit big-endian words, pads an odd last byte with a zero low byte, folds carries back in
// and inverts. Example: 08 00 00 00 12 34 00 01 sums to 0x1A35 and gives 0xE5CA; a sum of 0x1FFFE
// folds to 0xFFFF.
quint16 IcmpEcho::checksum(const QByteArray& bytes) {
    quint32 sum = 0;
    const int n = int(bytes.size());
    for (int i = 0; i + 1 < n; i += 2) sum += read16(bytes, i);
    if (n % 2) sum += quint32(quint8(bytes[n - 1])) << 8;
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum & 0xFFFF);
}

// The checksum is computed while bytes 2 and 3 are still zero and is then written there, so the
// checksum of the finished packet comes out as zero; the code byte stays 0.
QByteArray IcmpEcho::echoRequest(quint16 id, quint16 seq, const QByteArray& data) {
    QByteArray p(8, '\0');
    p[0] = char(kEchoRequest);
    p[4] = char(id >> 8);
    p[5] = char(id & 0xFF);
    p[6] = char(seq >> 8);
    p[7] = char(seq & 0xFF);
    p.append(data);
    const quint16 sum = checksum(p);
    p[2] = char(sum >> 8);
    p[3] = char(sum & 0xFF);
    return p;
}

void IcmpEcho::start(QObject* owner, const QString& address, const QByteArray& data, int timeoutMs, int ttl,
                     Done done) {
    // The object is parented to owner and deletes itself after answering, so the caller keeps no
    // pointer to it.
    auto* echo = new IcmpEcho(owner, address, std::move(done));
    echo->send(data, timeoutMs, ttl);
}

IcmpEcho::IcmpEcho(QObject* owner, const QString& address, Done done)
    : QObject(owner), m_address(address), m_done(std::move(done)) {}

// The socket is still open here only when the object is destroyed before finish, for example
// together with its owner.
IcmpEcho::~IcmpEcho() {
    if (m_fd >= 0) ::close(m_fd);
}

void IcmpEcho::send(const QByteArray& data, int timeoutMs, int ttl) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    // An address that is not dotted IPv4 fails before any socket is opened.
    if (::inet_pton(AF_INET, m_address.toLatin1().constData(), &to.sin_addr) != 1) {
        finishLater(kPingGeneralFailure, QStringLiteral("Invalid address"));
        return;
    }
    // The unprivileged datagram socket is tried first; m_raw is set even when the raw attempt also
    // fails, and the errno reported below is then the raw socket's.
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (m_fd < 0) {
        m_fd = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        m_raw = true;
    }
    if (m_fd < 0) {
        finishLater(kPingGeneralFailure, systemText(errno));
        return;
    }
    // A ttl of zero or less leaves the system default.
    if (ttl > 0) ::setsockopt(m_fd, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl);
    if (!m_raw) {
        const int on = 1;  // ICMP errors reach the socket's error queue
        ::setsockopt(m_fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
    }
    // A datagram socket gets its identifier from the kernel (which also sorts the
    // replies); a raw socket sees every ICMP packet of the host and matches its own.
    m_id = quint16((::getpid() ^ quintptr(this)) & 0xFFFF);
    m_seq = ++g_sequence;
    const QByteArray packet = echoRequest(m_id, m_seq, data);

    m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &IcmpEcho::onReadable);
    m_timeout = new QTimer(this);
    m_timeout->setSingleShot(true);
    // The time-out answer carries no time, only the status, its text and the address asked for.
    connect(m_timeout, &QTimer::timeout, this, [this] {
        PingReply r;
        r.status = kPingTimedOut;
        r.address = m_address;
        r.error = PingStatusText(kPingTimedOut);
        finish(r);
    });
    // The clock starts before sendto, so reported times include the send.
    m_clock.start();
    const ssize_t sent =
        ::sendto(m_fd, packet.constData(), size_t(packet.size()), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    // A failed send is answered through finishLater, so the callback still comes from the event
    // loop and never before start returns.
    if (sent < 0) {
        const int err = errno;
        finishLater(errnoStatus(err), systemText(err));
        return;
    }
    // A time-out of zero or less still waits one millisecond.
    m_timeout->start(qMax(1, timeoutMs));
}

// Reads until the socket is empty; a packet that does not answer this request, such as another
// ping seen by a raw socket, is dropped and the loop goes on.
void IcmpEcho::onReadable() {
    if (m_finished) return;
    for (;;) {
        char buffer[2048];
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n = ::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n < 0) {
            if (errno == EINTR) continue;
            // On a datagram socket an ICMP error may be waiting in the error queue even when no
            // data is.
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                if (!m_raw) readErrorQueue();
                return;
            }
            const int err = errno;
            // A datagram socket reports an ICMP error as a failing recvfrom; the error queue then
            // gives the status and the sender's address, and the errno is used only when the queue
            // gives nothing.
            if (!m_raw && readErrorQueue()) return;
            PingReply r;
            r.status = errnoStatus(err);
            r.address = m_address;
            r.error = systemText(err);
            finish(r);
            return;
        }
        if (takePacket(QByteArray(buffer, int(n)), dotted(from))) return;
    }
}

// Takes one message from the error queue without waiting; the first IP_RECVERR control message
// ends the request. Returns false when the queue is empty or holds no such message.
bool IcmpEcho::readErrorQueue() {
    char data[512];
    char control[512];
    sockaddr_in from{};
    iovec iov{data, sizeof data};
    msghdr msg{};
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    if (::recvmsg(m_fd, &msg, MSG_ERRQUEUE | MSG_DONTWAIT) < 0) return false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_RECVERR) continue;
        sock_extended_err ee;
        std::memcpy(&ee, CMSG_DATA(c), sizeof ee);
        PingReply r;
        r.address = m_address;
        // An ICMP error reports the host that sent it, such as a router on a TTL expiry, instead
        // of the address asked for; a local error is mapped from its errno.
        if (ee.ee_origin == SO_EE_ORIGIN_ICMP) {
            const auto* offender = reinterpret_cast<const sockaddr_in*>(SO_EE_OFFENDER(
                reinterpret_cast<sock_extended_err*>(CMSG_DATA(c))));
            if (offender->sin_family == AF_INET) r.address = dotted(*offender);
            r.status = errorStatus(ee.ee_type, ee.ee_code);
        } else {
            r.status = errnoStatus(int(ee.ee_errno));
        }
        r.timeMs = int(m_clock.elapsed());
        r.error = PingStatusText(r.status);
        finish(r);
        return true;
    }
    return false;
}

bool IcmpEcho::takePacket(const QByteArray& packet, const QString& from) {
    QByteArray icmp = packet;
    if (m_raw) {  // the IP header comes first
        if (packet.size() < 20) return false;
        // The header length is the low four bits of the first byte, counted in 32-bit words: 0x45
        // gives 20 bytes.
        const int ihl = (quint8(packet[0]) & 0x0F) * 4;
        if (packet.size() < ihl + 8) return false;
        icmp = packet.mid(ihl);
    }
    if (icmp.size() < 8) return false;
    const quint8 type = quint8(icmp[0]);
    if (type == kEchoReply) {
        // On a datagram socket the kernel sets the identifier and delivers only this socket's
        // replies, so only the sequence number is compared; a raw socket also checks m_id.
        if (read16(icmp, 6) != m_seq) return false;
        if (m_raw && read16(icmp, 4) != m_id) return false;
        PingReply r;
        r.status = kPingSuccess;
        r.address = from;
        // The size is the payload length, the packet without its 8-byte ICMP header.
        r.size = int(icmp.size()) - 8;
        r.timeMs = int(m_clock.elapsed());
        finish(r);
        return true;
    }
    // Errors on a datagram socket arrive through the error queue, so only a raw socket looks at
    // them here.
    if (!m_raw || (type != kUnreachable && type != kTimeExceeded)) return false;
    // The error quotes the request's IP header and its first 8 bytes.
    const QByteArray quoted = icmp.mid(8);
    if (quoted.size() < 20) return false;
    const int ihl = (quint8(quoted[0]) & 0x0F) * 4;
    if (quoted.size() < ihl + 8) return false;
    const QByteArray request = quoted.mid(ihl, 8);
    // The quoted request must be an echo request with this object's identifier and sequence
    // number; otherwise the error belongs to another ping.
    if (quint8(request[0]) != kEchoRequest || read16(request, 4) != m_id || read16(request, 6) != m_seq)
        return false;
    PingReply r;
    r.status = errorStatus(type, quint8(icmp[1]));
    r.address = from;
    r.timeMs = int(m_clock.elapsed());
    r.error = PingStatusText(r.status);
    finish(r);
    return true;
}

void IcmpEcho::finish(PingReply reply) {
    // Guards against a second answer, since the timer, the notifier and a queued finishLater can
    // each reach here.
    if (m_finished) return;
    m_finished = true;
    if (m_notifier) m_notifier->setEnabled(false);
    if (m_timeout) m_timeout->stop();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    // The callback is moved out and deleteLater is used, so the callback runs once on an object
    // that is still alive; the object itself goes away on a later pass of the event loop.
    const Done done = std::move(m_done);
    deleteLater();
    if (done) done(reply);
}

void IcmpEcho::finishLater(int status, const QString& error) {
    PingReply r;
    r.status = status;
    r.address = m_address;
    r.error = error;
    // The call's context object is this, so Qt drops it if the object is destroyed first.
    QTimer::singleShot(0, this, [this, r] { finish(r); });
}

}  // namespace vsc
