/*
 * Turns a libavformat error code from a failed opening into the Persian line the picture shows,
 * and warns when an opening is taking too long. OpenFailureText folds several codes into one line
 * each, and any code it does not list falls to the general line. WatchSlowOpenings polls the
 * reader's openingSince() on a timer owned by the window, so it runs on the window's thread. It
 * posts NoAnswerYetText() at most once for each opening, and tells openings apart by their start
 * time.
 */
#include "tools/players/korvex/openfailure.h"

#include <QTimer>

#include <cerrno>
#include <memory>

#include "tools/players/common/playerwindow.h"
#include "tools/players/korvex/streamreader.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/time.h>
}

namespace vsc::players {

QString OpenFailureText(int averror) {
    switch (averror) {
    case AVERROR_HTTP_UNAUTHORIZED:
    case AVERROR_HTTP_FORBIDDEN:
    case AVERROR(EACCES):
    case AVERROR(EPERM):
        return refusedText();
    case AVERROR(ECONNREFUSED):
        return QStringLiteral("دستگاه این نشانی اتصال را نپذیرفت");
    case AVERROR(ETIMEDOUT):
    case AVERROR_EXIT:  // the opening ran out of time
        return NoAnswerYetText();
    case AVERROR(EHOSTUNREACH):
    case AVERROR(ENETUNREACH):
        return QStringLiteral("نشانی تصویر از این رایانه در دسترس نیست");
    case AVERROR_HTTP_NOT_FOUND:
    case AVERROR_STREAM_NOT_FOUND:
    case AVERROR(ENOENT):
        return QStringLiteral("تصویری با این مسیر در این نشانی نیست");
    case AVERROR_PROTOCOL_NOT_FOUND:
        return QStringLiteral("این گونه نشانی پشتیبانی نمی شود");
    case AVERROR(EPROTONOSUPPORT):  // an RTSP camera that will not interleave the pictures
        return QStringLiteral("دستگاه این نشانی ارسال تصویر روی همان اتصال \u2066RTSP\u2069 را نمی پذیرد");
    case AVERROR_INVALIDDATA:
        return QStringLiteral("آنچه از این نشانی رسید تصویر نیست");
    case AVERROR_HTTP_BAD_REQUEST:
    case AVERROR_HTTP_OTHER_4XX:
    case AVERROR_HTTP_SERVER_ERROR:
        return QStringLiteral("دستگاه این نشانی درخواست تصویر را نپذیرفت");
    default:
        return QStringLiteral("ارتباط با نشانی تصویر برقرار نشد");
    }
}

QString NoVideoText() { return QStringLiteral("در این نشانی تصویری نیست"); }

QString UnknownPictureText() { return QStringLiteral("قالب تصویر این نشانی پشتیبانی نمی شود"); }

QString NoAnswerYetText() { return QStringLiteral("نشانی تصویر پاسخ نمی دهد"); }

// The timer is a child of the window and is deleted with it. The lambda holds the reader by
// reference, so the reader must still exist whenever the timer fires.
void WatchSlowOpenings(const StreamReader& reader, PlayerWindow& window) {
    auto* timer = new QTimer(&window);
    auto noticed = std::make_shared<int64_t>(0);  // the opening already said
    QObject::connect(timer, &QTimer::timeout, &window, [&reader, &window, noticed] {
        const int64_t since = reader.openingSince();
        // A start of 0 is skipped. A start equal to the one already noticed is skipped too, which
        // keeps it to one notice for each opening.
        if (since == 0 || since == *noticed) return;
        // The start is subtracted from av_gettime_relative(), so both are in microseconds: with
        // kNoAnswerNoticeMs 4000, the notice waits until 4 000 000 µs have passed.
        if (av_gettime_relative() - since < int64_t(kNoAnswerNoticeMs) * 1000) return;
        *noticed = since;
        window.postProblem(NoAnswerYetText());
    });
    // Polled every 250 ms, so the notice comes at most a quarter second after the limit.
    timer->start(250);
}

}  // namespace vsc::players
