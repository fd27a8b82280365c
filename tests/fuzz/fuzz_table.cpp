// The table file loader: any bytes are refused with an error or loaded; a loaded table
// saves to bytes that load again to the same bytes.

#include "foundation/data/clientdataset.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vsc::fuzz::ensureApp();
    vsc::ClientDataSet table(QStringLiteral("Fuzz"));
    try {
        table.loadFromBytes(vsc::fuzz::bytesOf(data, size));
    } catch (const vsc::DataSetFileError&) {
        return 0;
    }
    const QByteArray saved = table.saveToBytes();
    vsc::ClientDataSet again(QStringLiteral("Again"));
    try {
        again.loadFromBytes(saved);
    } catch (const vsc::DataSetFileError&) {
        vsc::fuzz::failProperty("a saved table does not load");
    }
    if (again.saveToBytes() != saved) vsc::fuzz::failProperty("a table changes over a save and load");
    return 0;
}
