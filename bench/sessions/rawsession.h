#pragma once
// The raw counterpart of the console's sessions: the same exchange with the same
// servers made by OpenSSL alone, every connection at once, driven by one poll() loop.
// A login is the TCP connect, the TLS handshake (client certificate and key, the
// server verified against the CA and its address), the server's hello read, the
// digest of its nonce, the login request sent and its reply read. A keep-alive round
// sends each connection its status request (bytes built once, after the login) and
// reads one reply frame from each. Frames are split at NUL; nothing is parsed beyond
// finding the nonce and the session.

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <string>
#include <vector>

namespace vsc::bench {

struct RawTarget {
    std::string address;  // IPv4, also the name the server's certificate is checked against
    unsigned short port = 0;
};

// The client's certificate, key and the CA, read once.
class RawCredentials {
public:
    RawCredentials(const std::string& certFile, const std::string& keyFile, const std::string& passPhrase,
                   const std::string& caFile);
    ~RawCredentials();
    RawCredentials(const RawCredentials&) = delete;
    RawCredentials& operator=(const RawCredentials&) = delete;

    bool ok() const { return m_shared != nullptr; }
    // The one context every connection shares.
    SSL_CTX* shared() const { return m_shared; }
    // A new context from the objects read once (what a QSslSocket builds for itself);
    // the caller frees it.
    SSL_CTX* makeContext() const;

private:
    SSL_CTX* m_shared = nullptr;
    X509* m_ca = nullptr;
};

class RawSessions {
public:
    // contextPerConnection: every connection builds its own context from the
    // credentials (otherwise all share one).
    RawSessions(const RawCredentials& credentials, bool contextPerConnection);
    ~RawSessions();
    RawSessions(const RawSessions&) = delete;
    RawSessions& operator=(const RawSessions&) = delete;

    // Opens a connection to every target and logs each in as user; false with a
    // reason when one fails or the whole takes more than timeoutMs.
    bool loginAll(const std::vector<RawTarget>& targets, const std::string& user, const std::string& password,
                  const std::string& clientVersion, std::string* error, int timeoutMs = 30000);
    // One keep-alive round over every connection; false with a reason on a failure.
    bool keepAliveRound(std::string* error, int timeoutMs = 10000);
    // Closes every connection.
    void closeAll();

private:
    struct Connection;
    // Runs the poll loop until every connection reached `stage` (or failed).
    bool runUntil(int stage, std::string* error, int timeoutMs);
    bool step(Connection& c, std::string* error);

    const RawCredentials& m_credentials;
    bool m_ownContexts;
    std::string m_user, m_password, m_clientVersion;
    std::vector<Connection*> m_connections;
};

}  // namespace vsc::bench
