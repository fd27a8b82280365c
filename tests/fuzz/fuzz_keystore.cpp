// The key store file: any text is read or refused; a text that reads saves to a text
// that reads back the same (key paths and values do not drift over a save and reload).

#include "foundation/platform/keystore.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vsc::fuzz::ensureApp();
    vsc::KeyStore store;
    if (!store.fromText(QString::fromUtf8(vsc::fuzz::bytesOf(data, size)))) return 0;
    const QString saved = store.toText();
    vsc::KeyStore again;
    if (!again.fromText(saved)) vsc::fuzz::failProperty("a saved key store does not read");
    if (again.toText() != saved) vsc::fuzz::failProperty("a key store changes over a save and reload");
    return 0;
}
