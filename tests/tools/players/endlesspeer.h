#pragma once
// A hostile HTTP port for the player tests: every connection gets the given head
// (status line and headers) and then the body again and again, without end, as fast
// as the player reads them (or, with Once, the body once and the connection closed).
// Runs in threads of its own, so the peer keeps sending whatever the test's event
// loop does. Binds to loopback only.

#include <QByteArray>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace vsc::test {

class EndlessPeer {
public:
    enum Repeat { Forever, Once };
    EndlessPeer(QByteArray head, QByteArray body, Repeat repeat = Forever)
        : m_head(std::move(head)), m_body(std::move(body)), m_repeat(repeat) {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(m_listen, 16) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
        m_accepting = std::thread([this] { acceptLoop(); });
    }
    ~EndlessPeer() {
        m_stop = true;
        if (m_accepting.joinable()) m_accepting.join();
        std::lock_guard lock(m_mutex);
        for (std::thread& t : m_connections) t.join();
        if (m_listen >= 0) ::close(m_listen);
    }
    EndlessPeer(const EndlessPeer&) = delete;
    EndlessPeer& operator=(const EndlessPeer&) = delete;

    quint16 port() const { return m_port; }
    int connections() const { return m_count; }
    qint64 bytesSent() const { return m_sent; }

private:
    // Waits at most 100 ms at a time, so a stop is seen soon.
    static bool ready(int fd, short events) {
        pollfd p{fd, events, 0};
        return ::poll(&p, 1, 100) > 0 && (p.revents & events);
    }
    void acceptLoop() {
        while (!m_stop) {
            if (!ready(m_listen, POLLIN)) continue;
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0) continue;
            ++m_count;
            std::lock_guard lock(m_mutex);
            m_connections.emplace_back([this, fd] { serve(fd); });
        }
    }
    bool sendAll(int fd, const QByteArray& bytes) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            if (m_stop) return false;
            if (!ready(fd, POLLOUT)) continue;
            const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (n <= 0) return false;  // the player dropped the connection
            done += n;
            m_sent += n;
        }
        return true;
    }
    void serve(int fd) {
        char request[4096];
        if (ready(fd, POLLIN)) (void)::recv(fd, request, sizeof request, 0);
        if (sendAll(fd, m_head))
            while (sendAll(fd, m_body) && m_repeat == Forever) {
            }
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }

    QByteArray m_head, m_body;
    Repeat m_repeat;
    int m_listen = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_count{0};
    std::atomic<qint64> m_sent{0};
    std::thread m_accepting;
    std::mutex m_mutex;
    std::vector<std::thread> m_connections;
};

// The private memory of a process (what it alone holds in RAM), in bytes; 0 when it
// cannot be read.
inline qint64 privateBytes(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    qint64 kb = 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
            kb += line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
    return kb * 1024;
}

}  // namespace vsc::test
