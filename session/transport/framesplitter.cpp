#include "session/transport/framesplitter.h"

#include <cstring>

namespace vsc::session {

namespace {

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

void FrameSplitter::append(const QByteArray& bytes) {
    if (m_tooLong) return;
    // Drop consumed bytes before they pile up.
    if (m_head > 0 && (m_head >= 65536 || m_head == m_buffer.size())) {
        m_buffer.remove(0, m_head);
        m_head = 0;
    }
    m_buffer.append(bytes);
}

void FrameSplitter::clear() {
    m_buffer.clear();
    m_head = m_nulScan = m_objScan = 0;
    m_depth = 0;
    m_inString = m_escape = m_started = false;
    m_firstDone = m_tooLong = m_nulOwed = false;
}

FrameSplitter::Result FrameSplitter::take(qsizetype end, qsizetype skip, QByteArray* frame) {
    // Every way out of the splitter passes here: the cap holds for the first message
    // too, however it ended.
    if (end - m_head > m_cap) {
        m_tooLong = true;
        return Result::TooLong;
    }
    *frame = m_buffer.mid(m_head, end - m_head);
    m_head = end + skip;
    m_nulScan = 0;
    m_objScan = 0;
    if (!frame->isEmpty()) m_firstDone = true;
    return Result::Frame;
}

qsizetype FrameSplitter::scanObjectEnd(qsizetype nulPos) {
    const qsizetype limit = nulPos >= 0 ? nulPos : m_buffer.size();
    const char* data = m_buffer.constData();
    qsizetype i = m_head + m_objScan;
    for (; i < limit; ++i) {
        const char c = data[i];
        if (!m_started) {
            if (isJsonSpace(c)) continue;
            if (c != '{') return -2;  // not an object: the hello rule does not apply
            m_started = true;
            m_depth = 1;
            continue;
        }
        if (m_inString) {
            if (m_escape) m_escape = false;
            else if (c == '\\') m_escape = true;
            else if (c == '"') m_inString = false;
            continue;
        }
        if (c == '"') m_inString = true;
        else if (c == '{' || c == '[') ++m_depth;
        else if (c == '}' || c == ']') {
            if (--m_depth == 0) {
                m_objScan = 0;
                return i + 1;
            }
        }
    }
    m_objScan = i - m_head;
    return -1;
}

FrameSplitter::Result FrameSplitter::next(QByteArray* frame) {
    if (m_tooLong) return Result::TooLong;
    const qsizetype size = m_buffer.size();
    const char* data = m_buffer.constData();
    if (m_nulOwed && m_head < size) {
        // The NUL that follows a first message ended at its brace, in a later piece.
        if (data[m_head] == '\0') ++m_head;
        m_nulOwed = false;
    }

    qsizetype nulPos = -1;
    const qsizetype from = m_head + m_nulScan;
    if (from < size) {
        const void* hit = std::memchr(data + from, '\0', static_cast<size_t>(size - from));
        if (hit) nulPos = static_cast<const char*>(hit) - data;
    }

    if (m_helloRule && !m_firstDone) {
        const qsizetype end = scanObjectEnd(nulPos);
        if (end >= 0) {
            // The object is complete; a NUL right after it belongs to it.
            const qsizetype skip = (end < size && data[end] == '\0') ? 1 : 0;
            m_nulOwed = end == size;
            return take(end, skip, frame);
        }
        if (end == -2 && nulPos < 0 && size > m_head) {
            // Not an object and no NUL: the bytes at hand are the message (it will
            // fail to parse, as any malformed message does).
            return take(size, 0, frame);
        }
    }
    if (nulPos >= 0) return take(nulPos, 1, frame);
    m_nulScan = size - m_head;
    if (m_nulScan > m_cap) {
        m_tooLong = true;
        return Result::TooLong;
    }
    return Result::NeedMore;
}

}  // namespace vsc::session
