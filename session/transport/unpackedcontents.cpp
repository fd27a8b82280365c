#include "session/transport/unpackedcontents.h"

#include "foundation/text/textcodec.h"

namespace vsc::session {

QByteArray UnpackedContents::unpack(const QByteArray& content) {
    // Line breaks inside a content are skipped like any other character outside the
    // Base64 alphabet, and the log sees them where the parsed message has none.
    const QByteArray packed = WithoutLineBreaks(content);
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
            e.unpacked = vsc::UnpackContent(packed);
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

QByteArray UnpackContent(const QByteArray& content, UnpackedContents* contents) {
    return contents ? contents->unpack(content) : vsc::UnpackContent(content);
}

}  // namespace vsc::session
