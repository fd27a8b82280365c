#pragma once
// Hostile peers for the player tests. LoopbackPeer listens on loopback and serves every
// connection in a thread of its own, so the peer keeps sending whatever the test's
// event loop does. EndlessPeer is an HTTP port: every connection gets the given head
// (status line and headers) and then the body again and again, without end, as fast
// as the player reads them (or, with Once, the body once and the connection closed).

#include <QByteArray>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vsc::test {

class LoopbackPeer {
public:
    virtual ~LoopbackPeer() { stopServing(); }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    quint16 port() const { return m_port; }
    int connections() const { return m_count; }
    qint64 bytesSent() const { return m_sent; }

protected:
    LoopbackPeer() = default;
    // Starts listening; each connection runs serve(fd) in a thread of its own, and the
    // peer closes fd afterwards. Called last by the derived class's constructor.
    void listenAndServe(std::function<void(int)> serve) {
        m_serve = std::move(serve);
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
    // Ends every connection's thread; the derived class's destructor calls it first,
    // while what its threads use still exists.
    void stopServing() {
        m_stop = true;
        if (m_accepting.joinable()) m_accepting.join();
        std::lock_guard lock(m_mutex);
        for (Connection& c : m_connections) c.thread.join();
        m_connections.clear();
        if (m_listen >= 0) ::close(m_listen);
        m_listen = -1;
    }
    bool stopping() const { return m_stop; }
    // Waits at most 100 ms at a time, so a stop is seen soon.
    static bool ready(int fd, short events) {
        pollfd p{fd, events, 0};
        return ::poll(&p, 1, 100) > 0 && (p.revents & events);
    }
    // False when the player dropped the connection or the peer stops.
    bool sendAll(int fd, const QByteArray& bytes) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            if (m_stop) return false;
            if (!ready(fd, POLLOUT)) continue;
            const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += n;
            m_sent += n;
        }
        return true;
    }

private:
    void acceptLoop() {
        while (!m_stop) {
            if (!ready(m_listen, POLLIN)) continue;
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0) continue;
            ++m_count;
            std::lock_guard lock(m_mutex);
            // Threads of ended connections are joined as new ones come (a fuzz run opens
            // tens of thousands).
            std::erase_if(m_connections, [](Connection& c) {
                if (!*c.done) return false;
                c.thread.join();
                return true;
            });
            auto done = std::make_shared<std::atomic<bool>>(false);
            m_connections.push_back({std::thread([this, fd, done] {
                                         m_serve(fd);
                                         ::shutdown(fd, SHUT_WR);
                                         ::close(fd);
                                         *done = true;
                                     }),
                                     done});
        }
    }

    struct Connection {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    std::function<void(int)> m_serve;
    int m_listen = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_count{0};
    std::atomic<qint64> m_sent{0};
    std::thread m_accepting;
    std::mutex m_mutex;
    std::vector<Connection> m_connections;
};

class EndlessPeer : public LoopbackPeer {
public:
    enum Repeat { Forever, Once };
    EndlessPeer(QByteArray head, QByteArray body, Repeat repeat = Forever)
        : m_head(std::move(head)), m_body(std::move(body)), m_repeat(repeat) {
        listenAndServe([this](int fd) { serve(fd); });
    }
    ~EndlessPeer() override { stopServing(); }

private:
    void serve(int fd) {
        char request[4096];
        if (ready(fd, POLLIN)) (void)::recv(fd, request, sizeof request, 0);
        if (sendAll(fd, m_head))
            while (sendAll(fd, m_body) && m_repeat == Forever) {
            }
    }

    QByteArray m_head, m_body;
    Repeat m_repeat;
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
