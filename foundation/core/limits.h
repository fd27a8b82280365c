#pragma once
// Bounds on the work that what a server sends may cause: the rows one reply may bring,
// the columns of a report, what the traffic log keeps of one message and how much it
// holds before it is written, and how long a connection may wait for the server's hello. "vsc.conf" [limits] sets them (ProgramSettings::limits();
// main() installs them with setLimits); a key that is missing, not a whole number or
// not positive keeps its default. The unpacked size of a packed content has its own
// bound, UnpackLimit() (foundation/text/textcodec.h).
//
// Read and set on the user-interface thread.

#include <QtGlobal>

namespace vsc {

struct Limits {
    // Rows one reply may bring: cameras, users, list entries, failed logins, the
    // cameras of an access list. More ends that connection.
    qsizetype replyRows = 10000;
    // Columns of a report's lines. A report with a wider line is refused.
    qsizetype reportColumns = 256;
    // A message longer than this is logged cut, with its size and "…" at the cut.
    qsizetype logMessageBytes = 64 * 1024;
    // The traffic log is written to its file as soon as it holds this much.
    qsizetype logBufferBytes = 8 * 1024 * 1024;
    // Seconds a connection may take from its start to the server's hello (the TCP
    // connect and the TLS handshake included); past them it ends.
    qsizetype handshakeSeconds = 30;
};

const Limits& limits();
void setLimits(const Limits& limits);

}  // namespace vsc
