// The traffic-log masking over any message text, packed contents inside included.

#include "foundation/text/codepage.h"
#include "session/transport/jsonmask.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vsc::fuzz::ensureApp();
    const QString text = vsc::codepage::toUnicode(vsc::fuzz::bytesOf(data, size));
    const QString masked = vsc::session::MaskSecrets(text);
    // Masking what is masked changes nothing more.
    if (vsc::session::MaskSecrets(masked) != masked) vsc::fuzz::failProperty("masking is not stable");
    return 0;
}
