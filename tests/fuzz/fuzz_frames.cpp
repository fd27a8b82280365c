// The receive path of a connection: bytes in pieces of any size through the frame
// splitter, each frame read as a protocol message with every member through the
// typed getters, and masked for the log. The first byte picks the piece size and
// the cap, so short inputs reach the cap.

#include <QJsonArray>

#include "foundation/text/codepage.h"
#include "session/transport/framesplitter.h"
#include "session/transport/jsonmask.h"
#include "session/transport/jsonreader.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace vsc::session;

namespace {

void readAll(const JsonIn& in, int depth) {
    if (depth > 8) return;
    for (auto it = in.raw().begin(); it != in.raw().end(); ++it) {
        const QString key = it.key();
        (void)in.text(key);
        (void)in.bytes(key);
        (void)in.decoded(key);
        (void)in.integer(key);
        (void)in.int64(key);
        (void)in.number(key);
        (void)in.boolean(key);
        readAll(in.object(key), depth + 1);
        const JsonArrayIn array = in.array(key);
        for (int i = 0; i < array.size(); ++i) readAll(array.object(i), depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vsc::fuzz::ensureApp();
    if (size == 0) return 0;
    const int piece = 1 + (data[0] & 0x3F);
    const qsizetype cap = (data[0] & 0x40) ? 64 : kMaxFrameBytes;
    FrameSplitter splitter(cap);
    splitter.setFirstMessageUnterminated((data[0] & 0x80) == 0);
    const QByteArray stream = vsc::fuzz::bytesOf(data + 1, size - 1);
    bool ended = false;
    for (qsizetype at = 0; at < stream.size() && !ended; at += piece) {
        splitter.append(stream.mid(at, piece));
        QByteArray frame;
        for (;;) {
            const FrameSplitter::Result r = splitter.next(&frame);
            if (r == FrameSplitter::Result::NeedMore) break;
            if (r == FrameSplitter::Result::TooLong) {
                ended = true;
                break;
            }
            if (frame.size() > cap) vsc::fuzz::failProperty("a frame passed the cap");
            const QString text = vsc::codepage::toUnicode(frame);
            JsonIn message;
            if (JsonIn::parse(text, &message)) readAll(message, 0);
            (void)MaskSecrets(text);
        }
    }
    return 0;
}
