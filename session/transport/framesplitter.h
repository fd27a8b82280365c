#pragma once
// Splits the bytes of one connection into messages. Input arrives in pieces of any
// size; a message ends at a NUL byte. The first message of a connection (the
// server's hello) may also end without a NUL, at the end of its JSON object, and may
// arrive in pieces. A message that grows beyond the cap without its end is an error
// that ends the connection.
//
// Used by the console's session and by the simulated server alike.

#include <QByteArray>

namespace vsc::session {

// Largest message handled: 16 MiB, its NUL not counted.
inline constexpr qsizetype kMaxFrameBytes = 16 * 1024 * 1024;

class FrameSplitter {
public:
    enum class Result { Frame, NeedMore, TooLong };

    explicit FrameSplitter(qsizetype cap = kMaxFrameBytes) : m_cap(cap) {}

    void append(const QByteArray& bytes);
    // The next complete message, without its NUL (a message of nothing but its NUL
    // gives an empty frame). TooLong stays the answer until clear().
    Result next(QByteArray* frame);

    // The first message may end at the end of its JSON object (on by default).
    void setFirstMessageUnterminated(bool allowed) { m_helloRule = allowed; }
    qsizetype pending() const { return m_buffer.size() - m_head; }
    qsizetype cap() const { return m_cap; }
    void clear();

private:
    Result take(qsizetype end, qsizetype skip, QByteArray* frame);
    // Scans the first message for the end of its JSON object; -1 while incomplete.
    qsizetype scanObjectEnd(qsizetype nulPos);

    QByteArray m_buffer;
    qsizetype m_head = 0;      // start of the pending bytes
    qsizetype m_nulScan = 0;   // bytes from m_head already known to hold no NUL
    qsizetype m_cap;
    bool m_helloRule = true;
    bool m_firstDone = false;  // the first message has been taken
    bool m_tooLong = false;
    bool m_nulOwed = false;    // the first message ended at its brace with no byte after it
    // JSON object scanner state of the first message.
    qsizetype m_objScan = 0;
    int m_depth = 0;
    bool m_inString = false;
    bool m_escape = false;
    bool m_started = false;
};

}  // namespace vsc::session
