// The clip list from a server's HTTP port: any answer (status line, headers and body
// as the bytes of the input) gives the clip list's text or a reason, never both, and
// never a wait past the time-out.

#include <QElapsedTimer>

#include "session/http/serverhttp.h"
#include "tests/fuzz/fuzzhttp.h"
#include "tests/fuzz/fuzzsession.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace vsc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ensureApp();
    static fuzz::OneAnswerServer server;
    static session::ServerHttp http;
    http.setTimeout(300);  // some answers keep the network layer waiting for more
    fuzz::FuzzSession& s = fuzz::FuzzSession::instance();
    s.reset(server.port());
    server.setAnswer(fuzz::bytesOf(data, size));
    QString error;
    QElapsedTimer t;
    t.start();
    const QString text = http.GetClipListOfServer(s.ip(), &error);
    if (!error.isEmpty() && !text.isEmpty()) fuzz::failProperty("a failed clip list also gave a text");
    if (t.elapsed() > 5000) fuzz::failProperty("the clip list waited past its time-out");
    return 0;
}
