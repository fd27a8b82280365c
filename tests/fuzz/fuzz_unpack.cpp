// Packed contents as a server sends them: Base64 lines of a length and a zlib stream.
// Whatever arrives, unpacking gives a text or the decompression error (the caller
// treats it as a content that does not unpack), and a text packed again unpacks to
// itself.

#include "foundation/text/textcodec.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vsc::fuzz::ensureApp();
    QByteArray text;
    try {
        text = vsc::UnpackContent(vsc::fuzz::bytesOf(data, size));
    } catch (const vsc::DecompressError&) {
        return 0;
    }
    try {
        if (vsc::UnpackContent(vsc::PackContent(text)) != text)
            vsc::fuzz::failProperty("a text packed again does not unpack to itself");
    } catch (const vsc::DecompressError&) {
        vsc::fuzz::failProperty("a packed text does not unpack");
    }
    return 0;
}
