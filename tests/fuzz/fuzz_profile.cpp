// The profile files: decryption of any file under a fixed password, the server list
// table inside it, and the settings reader over any text.

#include "console/profile/profilecipher.h"
#include "console/profile/userconfig.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/clientdataset.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vsc::fuzz::ensureApp();
    if (size == 0) return 0;
    const QByteArray rest = vsc::fuzz::bytesOf(data + 1, size - 1);
    if (data[0] & 1) {
        // An encrypted file: the plain text of a wrong or damaged file is noise, which
        // the table loader then refuses.
        const std::optional<QByteArray> plain =
            vsc::console::DecryptProfileBytes(rest, QStringLiteral("0123456789abcdef0123456789abcdef"));
        if (plain && plain->size() != rest.size() - vsc::console::kProfileHeaderSize)
            vsc::fuzz::failProperty("the plain text is not as long as the cipher text");
        if (plain) {
            vsc::ClientDataSet list(QStringLiteral("CDSSvList"));
            list.setKeyUnique(false);  // as the server list
            try {
                list.loadFromBytes(*plain);
            } catch (const vsc::DataSetFileError&) {
            }
        }
    } else {
        vsc::resetSharedState();
        (void)vsc::console::UserConfig::Read(QString::fromUtf8(rest), vsc::mainState(), vsc::uiGlobals());
    }
    return 0;
}
