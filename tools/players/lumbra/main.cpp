// Lumbra: the JPEG-stream player of the console.
//
//   Lumbra ADDRESS -a -n FPS     keep the picture's aspect ratio
//   Lumbra ADDRESS -s -n FPS     stretch the picture to the window
//
// Fetches a JPEG picture from ADDRESS FPS times a second (1 ... 100) and shows it in a
// top-level window whose title is ADDRESS with its password masked. The console gives
// ADDRESS with "***" for the password and the password itself in the environment
// variable VSC_STREAM_PASSWORD. The window is created unmapped (the console maps it
// inside its cell); a refusal (HTTP 401) is shown on the picture, and so is an answer
// dropped for passing the input limit (VSC_PLAYER_INPUT_BYTES, 16 MiB by default) and a
// picture declaring more than 8192 x 8192 pixels, which is not decoded. Ends
// when its window is closed (WM_DELETE_WINDOW) and when the process that started it ends.

#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tools/players/common/guardedplayerapp.h"
#include "tools/players/common/playerwindow.h"
#include "tools/players/lumbra/jpegfetcher.h"

using namespace vsc::players;

namespace {
int usage(const char* why) {
    std::fprintf(stderr, "Lumbra: %s\nusage: Lumbra ADDRESS -a|-s -n FPS\n", why);
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return usage("bad command line");
    const std::string_view fit(argv[2]);
    if (argv[1][0] == '\0' || argv[1][0] == '-') return usage("the address comes first");
    if (fit != "-a" && fit != "-s") return usage("the second argument must be -a or -s");
    if (std::string_view(argv[3]) != "-n") return usage("the third argument must be -n");
    bool ok = false;
    const int fps = QByteArray(argv[4]).toInt(&ok);
    if (!ok || fps < 1 || fps > 100) return usage("FPS must be a whole number from 1 to 100");
    const QString given = QString::fromLocal8Bit(argv[1]);
    const QString address = addressToOpen(given);
    const QUrl url(given);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return usage("the address must be a full address such as http://host:port/image/cam?time=");
    preparePlayerProcess();

    // Qt is given no arguments of ours, so an address is never taken for a Qt option.
    static int qtArgc = 1;
    static char qtName[] = "Lumbra";
    static char* qtArgv[] = {qtName, nullptr};
    PlayerApplication app(qtArgc, qtArgv);

    PlayerWindow window(given, fit == "-a" ? FitMode::KeepAspect : FitMode::Stretch);
    window.create();  // not mapped: the console maps it inside its cell

    QThread thread;
    auto* fetcher = new JpegFetcher(address, fps, &window);
    fetcher->moveToThread(&thread);
    QObject::connect(&thread, &QThread::started, fetcher, &JpegFetcher::start);
    thread.start();
    const int code = app.exec();
    QMetaObject::invokeMethod(fetcher, &JpegFetcher::stop, Qt::QueuedConnection);
    QMetaObject::invokeMethod(fetcher, &QObject::deleteLater, Qt::QueuedConnection);
    thread.quit();
    if (!thread.wait(2000)) std::_Exit(code);
    return code;
}
