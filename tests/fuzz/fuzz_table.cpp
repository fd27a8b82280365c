// The table file loader: any bytes are refused with an error or loaded; a loaded table
// saves to bytes that load again to the same bytes. Both into a table whose key is
// unique and into one whose rows may share it (the server list).

#include "foundation/data/clientdataset.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vsc::fuzz::ensureApp();
    const QByteArray bytes = vsc::fuzz::bytesOf(data, size);
    for (const bool unique : {true, false}) {
        vsc::ClientDataSet table(QStringLiteral("Fuzz"));
        table.setKeyUnique(unique);
        try {
            table.loadFromBytes(bytes);
        } catch (const vsc::DataSetFileError&) {
            continue;
        }
        const QByteArray saved = table.saveToBytes();
        vsc::ClientDataSet again(QStringLiteral("Again"));
        again.setKeyUnique(unique);
        try {
            again.loadFromBytes(saved);
        } catch (const vsc::DataSetFileError&) {
            vsc::fuzz::failProperty("a saved table does not load");
        }
        if (again.saveToBytes() != saved) vsc::fuzz::failProperty("a table changes over a save and load");
    }
    return 0;
}
