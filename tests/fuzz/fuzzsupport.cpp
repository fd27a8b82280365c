/*
 * Turns fuzz inputs into packed server content and aborts the run when a checked property fails.
 */
#include "tests/fuzz/fuzzsupport.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/text/textcodec.h"

namespace vsc::fuzz {

void failProperty(const char* what) {
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

QByteArray packedContentOf(const uint8_t* data, size_t size) {
    // An empty input has no selector byte, so it gives empty content.
    if (size == 0) return {};
    const QByteArray rest = bytesOf(data + 1, size - 1);
    return (data[0] & 1) ? rest : PackContent(rest);
}

}  // namespace vsc::fuzz
