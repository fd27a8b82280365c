// The message reader against Qt's parser: for any bytes, the reader of plain messages
// and Qt's parser agree on whether they parse, on the object, and on every getter of
// every member; the same for the bytes read as a list (an array of plain objects).

#include "session/transport/jsonreader.h"
#include "tests/fuzz/fuzzsupport.h"

using vsc::session::JsonArrayIn;
using vsc::session::JsonIn;

namespace {

void compare(const JsonIn& a, const JsonIn& b, int depth) {
    if (a.raw() != b.raw()) vsc::fuzz::failProperty("the objects differ");
    if (depth > 4) return;
    for (auto it = b.raw().begin(); it != b.raw().end(); ++it) {
        const QString k = it.key();
        if (a.text(k) != b.text(k) || a.bytes(k) != b.bytes(k) || a.decoded(k) != b.decoded(k) ||
            a.integer(k) != b.integer(k) || a.int64(k) != b.int64(k) || a.boolean(k) != b.boolean(k) ||
            a.has(k) != b.has(k))
            vsc::fuzz::failProperty("a getter answers differently");
        const double x = a.number(k), y = b.number(k);
        if (!(x == y || (x != x && y != y))) vsc::fuzz::failProperty("number() answers differently");
        compare(a.object(k), b.object(k), depth + 1);
    }
    // A member that is not there reads the same too.
    const QString missing = QStringLiteral("\u0001missing");
    if (a.text(missing) != b.text(missing) || a.integer(missing) != b.integer(missing))
        vsc::fuzz::failProperty("a missing member reads differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vsc::fuzz::ensureApp();
    const QByteArray utf8 = vsc::fuzz::bytesOf(data, size);
    JsonIn fast, qt;
    const bool a = JsonIn::parseUtf8(utf8, &fast);
    const bool b = JsonIn::parseWithQtOnly(utf8, &qt);
    if (a != b) vsc::fuzz::failProperty("one parser takes what the other refuses");
    if (a) compare(fast, qt, 0);
    JsonArrayIn fastList, qtList;
    const bool c = JsonArrayIn::parseUtf8(utf8, &fastList);
    const bool d = JsonArrayIn::parseWithQtOnly(utf8, &qtList);
    if (c != d) vsc::fuzz::failProperty("one list parser takes what the other refuses");
    if (c) {
        if (fastList.size() != qtList.size() || fastList.raw() != qtList.raw())
            vsc::fuzz::failProperty("the lists differ");
        for (qsizetype i = 0; i < qtList.size(); ++i) {
            if (fastList.text(i) != qtList.text(i)) vsc::fuzz::failProperty("an element's text differs");
            compare(fastList.object(i), qtList.object(i), 1);
        }
    }
    return 0;
}
