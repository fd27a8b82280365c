#include "session/transport/unpackedcontents.h"

#include "foundation/text/textcodec.h"

namespace vsc::session {

namespace {

// A content as it unpacks: line breaks inside it are skipped like any other character
// outside the Base64 alphabet, and the log sees them where the parsed message has none.
QByteArray withoutBreaks(const QByteArray& packed) {
    if (!packed.contains('\r') && !packed.contains('\n')) return packed;
    QByteArray out = packed;
    out.removeIf([](char c) { return c == '\r' || c == '\n'; });
    return out;
}

}  // namespace

QByteArray UnpackedContents::unpack(const QByteArray& content) {
    const QByteArray packed = withoutBreaks(content);
    const Entry* found = nullptr;
    for (const Entry& e : m_entries)
        if (e.packed == packed) {
            found = &e;
            break;
        }
    if (!found) {
        Entry e;
        e.packed = packed;
        try {
            e.unpacked = UnpackContent(packed);
        } catch (const DecompressLimitError& error) {
            e.outcome = Outcome::PastLimit;
            e.error = error.what();
        } catch (const DecompressError& error) {
            e.outcome = Outcome::NotPacked;
            e.error = error.what();
        }
        m_entries.append(std::move(e));
        found = &m_entries.last();
    }
    switch (found->outcome) {
    case Outcome::Unpacked: break;
    case Outcome::NotPacked: throw DecompressError(found->error);
    case Outcome::PastLimit: throw DecompressLimitError(found->error);
    }
    return found->unpacked;
}

}  // namespace vsc::session
