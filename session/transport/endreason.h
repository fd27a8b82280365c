#pragma once
// Why a connection ended, as the operator reads it: the end-of-connection toast (12200)
// carries the reason, in Persian, on the line after the server's address. A connection
// the client or the server ended in the ordinary way has no reason.

#include <QAbstractSocket>
#include <QString>

#include <stdexcept>

namespace vsc::session {

enum class EndReason {
    None,
    NothingListening,  // the address answered, but nothing listens on the port
    Refused,           // the server closed the connection before it said anything
    ServerClosed,      // the server closed a connection it had spoken on
    HostNotFound,
    Unreachable,       // the network does not reach the server
    TimedOut,
    NoHello,           // the connection, its handshake or the server's hello took longer than allowed
    Certificate,       // the server's certificate is not trusted or names another address
    Tls,               // the secure connection could not be set up
    NotJson,           // a reply that is not a JSON object
    TooLong,           // a message beyond the frame limit
    Content,           // a packed content that does not unpack (or is not what it should be)
    TooManyRows,       // a reply that brings more rows than one reply may
    NotHandled,        // anything else that went wrong while handling a reply
    Network,           // any other socket error
};

// The Persian text of a reason; empty for None.
QString EndReasonText(EndReason reason);

// The reason of a socket error. heardFrom: a message had come on the connection;
// certificateRejected: the handshake failed on the server's certificate.
EndReason EndReasonOfSocketError(QAbstractSocket::SocketError error, bool heardFrom, bool certificateRejected);

// Raised by a reply handler for a reply whose content does not unpack or is not what
// it must be: that connection ends, with EndReason::Content.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised by a reply handler for a reply that brings more rows than one reply may
// (Limits::replyRows): that connection ends, with EndReason::TooManyRows.
class RowLimitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace vsc::session
