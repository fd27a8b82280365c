/*
 * Sets up TLS credentials once and drives many non-blocking client connections through a login and
 * keep-alive exchange with a single poll() loop. RawCredentials loads the certificate, key and CA
 * into a shared SSL_CTX and can copy them into a fresh context per connection. RawSessions owns
 * heap-allocated Connections, and step() moves each one through the Stage values, from connect
 * through handshake, hello and reply to logged in. runUntil() polls every connection not yet at
 * the target stage and calls step() on those with events. keepAliveRound() relies on loginAll()
 * having brought every connection to kLoggedIn.
 */
#include "bench/sessions/rawsession.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vsc::bench {

namespace {

// OpenSSL uses the returned length as the phrase length, so no NUL is written, and a phrase longer
// than size is cut to size bytes.
int passwordCallback(char* buf, int size, int, void* userdata) {
    const auto* phrase = static_cast<const std::string*>(userdata);
    const int n = std::min(size, int(phrase->size()));
    std::memcpy(buf, phrase->data(), size_t(n));
    return n;
}

std::string base64(const unsigned char* bytes, size_t n) {
    // EVP_EncodeBlock writes 4 characters per 3 input bytes plus a NUL. For a 20-byte SHA-1 digest
    // that is 4*7+1 = 29 bytes, and the resize keeps the 28 encoded characters.
    std::string out(4 * ((n + 2) / 3) + 1, '\0');
    const int len = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes, int(n));
    out.resize(size_t(len));
    return out;
}

std::string sha1Base64(const std::string& text) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return base64(digest, sizeof digest);
}

// The value of a string member ("name":"value") of a frame; empty when absent.
std::string member(const std::string& frame, const char* name) {
    // Only a quoted value matches, so a numeric member such as "status":0 yields empty. The value
    // ends at the next double quote, and only the first occurrence of the name counts.
    const std::string head = std::string("\"") + name + "\":\"";
    const size_t at = frame.find(head);
    if (at == std::string::npos) return {};
    const size_t from = at + head.size();
    const size_t end = frame.find('"', from);
    return end == std::string::npos ? std::string() : frame.substr(from, end - from);
}

std::string lastSslError() {
    char text[256] = "";
    // Takes only the oldest error in the thread's queue; any later queued errors stay there.
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    return text;
}

}  // namespace

// ---- Credentials -------------------------------------------------------------------------

RawCredentials::RawCredentials(const std::string& certFile, const std::string& keyFile,
                               const std::string& passPhrase, const std::string& caFile) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    // On any failure m_shared stays null, which is what ok() reports.
    if (!ctx) return;
    std::string phrase = passPhrase;
    SSL_CTX_set_default_passwd_cb(ctx, passwordCallback);
    // The userdata points at a local copy, so it is cleared at 442 before that copy goes out of
    // scope.
    SSL_CTX_set_default_passwd_cb_userdata(ctx, &phrase);
    const bool ok = SSL_CTX_use_certificate_file(ctx, certFile.c_str(), SSL_FILETYPE_PEM) == 1 &&
                    SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) == 1 &&
                    SSL_CTX_load_verify_locations(ctx, caFile.c_str(), nullptr) == 1;
    SSL_CTX_set_default_passwd_cb_userdata(ctx, nullptr);
    // The CA is also kept as an X509 so makeContext() can add it to each new context's store; only
    // the first certificate in the file is read.
    if (FILE* f = std::fopen(caFile.c_str(), "r")) {
        m_ca = PEM_read_X509(f, nullptr, nullptr, nullptr);
        std::fclose(f);
    }
    if (!ok || !m_ca) {
        SSL_CTX_free(ctx);
        return;
    }
    // With no verify callback, a handshake whose server chain does not verify against the loaded
    // CA fails.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    m_shared = ctx;
}

RawCredentials::~RawCredentials() {
    // Both free calls accept null, so this is also correct after a failed constructor.
    X509_free(m_ca);
    SSL_CTX_free(m_shared);
}

SSL_CTX* RawCredentials::makeContext() const {
    // Reuses the certificate and key already loaded into m_shared, so no file is read or key
    // decrypted again. step() stores the result in ownContext, which ~Connection frees.
    SSL_CTX* own = SSL_CTX_new(TLS_client_method());
    if (!own) return nullptr;
    if (SSL_CTX_use_certificate(own, SSL_CTX_get0_certificate(m_shared)) != 1 ||
        SSL_CTX_use_PrivateKey(own, SSL_CTX_get0_privatekey(m_shared)) != 1 ||
        X509_STORE_add_cert(SSL_CTX_get_cert_store(own), m_ca) != 1) {
        SSL_CTX_free(own);
        return nullptr;
    }
    SSL_CTX_set_verify(own, SSL_VERIFY_PEER, nullptr);
    return own;
}

// ---- Connections ---------------------------------------------------------------------------

// The stages of a connection, in order.
enum Stage { kConnecting, kHandshake, kHello, kReply, kLoggedIn, kKeepAliveSent, kFailed };

// Owned through raw pointers in m_connections and deleted only by closeAll().
struct RawSessions::Connection {
    RawTarget target;
    int fd = -1;
    SSL* ssl = nullptr;
    SSL_CTX* ownContext = nullptr;
    int stage = kConnecting;
    bool wantWrite = false;  // the last TLS call waits for the socket to take bytes
    std::string input;       // bytes not yet split into frames
    std::string pending;     // bytes not yet taken by SSL_write
    std::string keepAlive;   // the keep-alive request, built once after the login

    ~Connection() {
        if (ssl) {
            // SSL_shutdown on a non-blocking socket sends close_notify without waiting for the
            // peer's reply.
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        if (fd >= 0) ::close(fd);
        SSL_CTX_free(ownContext);
    }

    // The next whole frame (without its NUL) into *frame; false when none is complete.
    // Empty frames (a NUL alone) are skipped.
    bool nextFrame(std::string* frame) {
        // For input "a\0\0b" the first call returns "a". The next call drops the empty frame,
        // finds no further NUL and returns false, leaving "b" for later reads.
        for (;;) {
            const size_t nul = input.find('\0');
            if (nul == std::string::npos) return false;
            *frame = input.substr(0, nul);
            input.erase(0, nul + 1);
            if (!frame->empty()) return true;
        }
    }
};

RawSessions::RawSessions(const RawCredentials& credentials, bool contextPerConnection)
    : m_credentials(credentials), m_ownContexts(contextPerConnection) {}

RawSessions::~RawSessions() { closeAll(); }

void RawSessions::closeAll() {
    for (Connection* c : m_connections) delete c;
    m_connections.clear();
}

bool RawSessions::loginAll(const std::vector<RawTarget>& targets, const std::string& user,
                           const std::string& password, const std::string& clientVersion, std::string* error,
                           int timeoutMs) {
    // Each login trial starts from fresh connections.
    closeAll();
    m_user = user;
    m_password = password;
    m_clientVersion = clientVersion;
    for (const RawTarget& t : targets) {
        auto* c = new Connection;
        c->target = t;
        // The connection is stored before its socket is checked, so on an early return closeAll()
        // still frees it.
        m_connections.push_back(c);
        c->fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        const int one = 1;
        ::setsockopt(c->fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(t.port);
        ::inet_pton(AF_INET, t.address.c_str(), &sa.sin_addr);
        // A non-blocking connect normally returns EINPROGRESS; completion shows up as POLLOUT in
        // runUntil and is then read through SO_ERROR in step.
        if (c->fd < 0 ||
            (::connect(c->fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 && errno != EINPROGRESS)) {
            *error = "connect to " + t.address + " failed: " + std::strerror(errno);
            return false;
        }
    }
    return runUntil(kLoggedIn, error, timeoutMs);
}

bool RawSessions::keepAliveRound(std::string* error, int timeoutMs) {
    for (Connection* c : m_connections) {
        // Every connection must be idle after a login or an earlier round before a request is
        // queued.
        if (c->stage != kLoggedIn) {
            *error = "a connection is not logged in";
            return false;
        }
        c->pending = c->keepAlive;
        c->stage = kKeepAliveSent;
    }
    // Sends each request now, because runUntil polls a kKeepAliveSent connection only for POLLIN,
    // and no reply can arrive before the request is written.
    for (Connection* c : m_connections)
        if (!step(*c, error)) return false;
    // A connection returns to kLoggedIn at its first reply frame, so the round ends after one
    // reply per connection.
    return runUntil(kLoggedIn, error, timeoutMs);
}

bool RawSessions::runUntil(int stage, std::string* error, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<pollfd> fds;
    std::vector<Connection*> waiting;
    for (;;) {
        fds.clear();
        waiting.clear();
        for (Connection* c : m_connections) {
            // step() has already filled *error for the failed connection.
            if (c->stage == kFailed) return false;
            if (c->stage == stage) continue;
            // POLLOUT while the connect is pending or the last TLS call wanted to write; otherwise
            // wait for input.
            const short events = c->stage == kConnecting || c->wantWrite ? POLLOUT : POLLIN;
            fds.push_back(pollfd{c->fd, events, 0});
            waiting.push_back(c);
        }
        if (waiting.empty()) return true;
        // The poll timeout is the time left until the single deadline, so the total wait never
        // exceeds timeoutMs.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            *error = "timed out with " + std::to_string(waiting.size()) + " connections waiting";
            return false;
        }
        const int n = ::poll(fds.data(), fds.size(), int(left.count()));
        if (n < 0 && errno != EINTR) {
            *error = std::string("poll failed: ") + std::strerror(errno);
            return false;
        }
        // A nonzero revents, including POLLERR or POLLHUP, is passed to step(), which finds the
        // error itself.
        for (size_t i = 0; i < fds.size(); ++i)
            if (fds[i].revents && !step(*waiting[i], error)) return false;
    }
}

// Takes one connection as far as it can go without waiting.
bool RawSessions::step(Connection& c, std::string* error) {
    const auto fail = [&](const std::string& why) {
        *error = c.target.address + ": " + why;
        // Also makes the next runUntil pass stop at this connection.
        c.stage = kFailed;
        return false;
    };
    if (c.stage == kConnecting) {
        int err = 0;
        socklen_t len = sizeof err;
        ::getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &err, &len);
        // Still connecting: wait for the next poll.
        if (err == EINPROGRESS) return true;
        if (err != 0) return fail(std::string("connect: ") + std::strerror(err));
        SSL_CTX* ctx = m_credentials.shared();
        if (m_ownContexts) {
            c.ownContext = m_credentials.makeContext();
            if (!c.ownContext) return fail("no context");
            ctx = c.ownContext;
        }
        c.ssl = SSL_new(ctx);
        SSL_set_fd(c.ssl, c.fd);
        // Needed because pending may be reassigned or shortened between retries, which moves its
        // buffer while OpenSSL still expects the same one.
        SSL_set_mode(c.ssl, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        // The server certificate must name this IP address, or verification fails.
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(c.ssl), c.target.address.c_str());
        SSL_set_connect_state(c.ssl);
        c.stage = kHandshake;
    }
    if (c.stage == kHandshake) {
        const int r = SSL_do_handshake(c.ssl);
        if (r != 1) {
            const int e = SSL_get_error(c.ssl, r);
            if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
                // Remembers the direction so runUntil polls for the event the handshake waits on.
                c.wantWrite = e == SSL_ERROR_WANT_WRITE;
                return true;
            }
            return fail("handshake: " + lastSslError());
        }
        c.wantWrite = false;
        // Falls through at once to any pending write and to reading the hello, with no extra poll
        // round.
        c.stage = kHello;
    }
    // Bytes waiting to be sent go first.
    while (!c.pending.empty()) {
        const int w = SSL_write(c.ssl, c.pending.data(), int(c.pending.size()));
        if (w <= 0) {
            const int e = SSL_get_error(c.ssl, w);
            if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
                c.wantWrite = e == SSL_ERROR_WANT_WRITE;
                return true;
            }
            return fail("write: " + lastSslError());
        }
        // Drops what SSL_write took and keeps looping until nothing is pending.
        c.pending.erase(0, size_t(w));
        c.wantWrite = false;
    }
    // A logged-in connection with nothing queued needs no read until the next keep-alive is sent.
    if (c.stage == kLoggedIn) return true;
    // Everything readable now, then the frames it completes.
    char buf[16384];
    // Reads until WANT_READ, because data already decrypted into OpenSSL's buffer would not wake
    // poll() again.
    for (;;) {
        const int r = SSL_read(c.ssl, buf, sizeof buf);
        if (r > 0) {
            c.input.append(buf, size_t(r));
            continue;
        }
        const int e = SSL_get_error(c.ssl, r);
        if (e == SSL_ERROR_WANT_READ) break;
        if (e == SSL_ERROR_WANT_WRITE) {
            c.wantWrite = true;
            break;
        }
        // This also covers the server closing the connection, which SSL_read reports as a
        // non-retryable error.
        return fail("read: " + lastSslError());
    }
    std::string frame;
    // Frames arriving after the login stay in input until the next round reads them.
    while (c.stage != kLoggedIn && c.nextFrame(&frame)) {
        if (c.stage == kHello) {
            // The login digest of the hello's nonce, and the login request.
            const std::string nonce = member(frame, "nonce");
            if (nonce.empty()) return fail("hello without a nonce");
            // The session value is base64(SHA1(nonce + ':' + user + ':' +
            // base64(SHA1(password)))); each base64 part is 28 characters.
            const std::string session = sha1Base64(nonce + ':' + m_user + ':' + sha1Base64(m_password));
            c.pending = "{\"clientVersion\":\"" + m_clientVersion +
                        "\",\"cmd\":\"authenticate\",\"displayName\":\"" + m_user +
                        "\",\"hostname\":\"BENCH\",\"mac\":\"AA:BB:CC:DD:EE:FF\",\"session\":\"" + session +
                        "\",\"status\":\"0\",\"type\":\"0\",\"username\":\"" + m_user + "\"}";
            // A reader that splits frames as nextFrame() does sees the request, then an empty
            // frame that it skips.
            c.pending.append(2, '\0');
            c.stage = kReply;
            // Writes the login request at once, because the poll set would otherwise wait only for
            // input. The recursive call also handles any frames still in input.
            return step(c, error);
        }
        if (c.stage == kReply) {
            // A plain text search: any numeric "status":0 in the reply counts as accepted.
            if (frame.find("\"status\":0") == std::string::npos) return fail("login refused");
            // The session from the login reply is built into the request once, so every later
            // round sends the same bytes.
            c.keepAlive = "{\"clientVersion\":\"" + m_clientVersion + "\",\"cmd\":\"status\",\"session\":\"" +
                          member(frame, "session") + "\",\"status\":\"0\",\"type\":\"0\",\"username\":\"" + m_user +
                          "\"}";
            c.keepAlive.append(2, '\0');
        }
        c.stage = kLoggedIn;  // the login reply, or a keep-alive reply
    }
    return true;
}

}  // namespace vsc::bench
