#pragma once
// The packed contents of one message, unpacked once. The traffic log's masking looks
// into a content for secrets and the reply dispatcher stores it: while a message is
// handled both ask this object, and whichever asks first inflates the content; the
// other gets the same bytes (or the same error). It lives as long as the handling of
// its message, so nothing outlives the message.
//
//   UnpackedContents contents;
//   contents.unpack(packed);   // UnpackContent(packed), inflated at the first call only

#include <QByteArray>
#include <QVarLengthArray>

#include <string>

namespace vsc::session {

class UnpackedContents {
public:
    // UnpackContent(content); throws what it throws (DecompressError,
    // DecompressLimitError), at every call for the same content. Contents that differ
    // only in line breaks are the same content.
    QByteArray unpack(const QByteArray& content);

private:
    enum class Outcome { Unpacked, NotPacked, PastLimit };
    struct Entry {
        QByteArray packed;
        QByteArray unpacked;
        Outcome outcome = Outcome::Unpacked;
        std::string error;
    };
    QVarLengthArray<Entry, 2> m_entries;
};

// The content unpacked through contents when there are some, else on its own.
QByteArray UnpackContent(const QByteArray& content, UnpackedContents* contents);

}  // namespace vsc::session
