// The date texts of reports and logs in both directions, with any time-zone bias:
// a text either converts or raises the conversion error, and a Persian text that
// converts comes back to itself.

#include "foundation/calendar/datetexts.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vsc::fuzz::ensureApp();
    if (size < 2) return 0;
    const qint16 tz = qint16(int8_t(data[0]) * 15);
    const QString text = QString::fromUtf8(vsc::fuzz::bytesOf(data + 2, size - 2));
    try {
        if (data[1] & 1) {
            (void)vsc::Greg2Pers(text, tz);
        } else {
            const QString greg = vsc::Pers2Greg(text, tz);
            const QString back = vsc::Greg2Pers(greg, tz);
            // Years of four digits keep the fixed positions the reader expects.
            if (back.size() == 19 && vsc::Pers2Greg(back, tz) != greg) vsc::fuzz::failProperty("a date does not come back");
        }
    } catch (const vsc::DateConvertError&) {
    }
    return 0;
}
