// Korvex: the streaming-video player of the console.
//
//   Korvex -i ADDRESS
//
// Plays ADDRESS (an HTTP address with basic credentials in its user part, an RTSP
// address, whose pictures come interleaved on its one connection (rtspclient.h), a raw
// H.264 stream, or anything else libavformat opens) in a top-level window whose title is
// ADDRESS with its password masked, scaled to the window with its aspect ratio kept.
// The console gives ADDRESS with "***" for the password and the password itself in
// the environment variable VSC_STREAM_PASSWORD. The window is created unmapped (the
// console maps it inside its cell). Opens the address again when the stream drops,
// also when it brought more than the input limit (VSC_PLAYER_INPUT_BYTES, 16 MiB by
// default) without a picture; that, a refusal (HTTP 401), and any other reason the
// address does not play, is shown on the picture in Persian (openfailure.h). Ends when its window is closed
// (WM_DELETE_WINDOW) and when the process that started it ends.

#include <cstdio>
#include <cstdlib>

#include "tools/players/common/guardedplayerapp.h"
#include "tools/players/common/playerwindow.h"
#include "tools/players/korvex/openfailure.h"
#include "tools/players/korvex/streamreader.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

using namespace vsc::players;

int main(int argc, char** argv) {
    if (argc != 3 || std::string_view(argv[1]) != "-i" || argv[2][0] == '\0') {
        std::fprintf(stderr, "Korvex: bad command line\nusage: Korvex -i ADDRESS\n");
        return 2;
    }
    const QString given = QString::fromLocal8Bit(argv[2]);
    const QString address = addressToOpen(given);
    preparePlayerProcess();
    av_log_set_level(AV_LOG_QUIET);  // FFmpeg's messages may carry the address with its password
    avformat_network_init();

    // Qt is given no arguments of ours, so an address is never taken for a Qt option.
    static int qtArgc = 1;
    static char qtName[] = "Korvex";
    static char* qtArgv[] = {qtName, nullptr};
    PlayerApplication app(qtArgc, qtArgv);

    PlayerWindow window(given, FitMode::KeepAspect);
    window.create();  // not mapped: the console maps it inside its cell
    StreamReader reader(address, &window);
    reader.start();
    WatchSlowOpenings(reader, window);
    const int code = app.exec();
    if (!reader.stop(2000)) std::_Exit(code);
    avformat_network_deinit();
    return code;
}
