// The reply path beside the raw libraries, measured in the same run so the ratios
// hold on a busy machine:
// - dispatch of small replies from their bytes to the tables, the traffic log
//   included, beside the raw libraries doing the same job: a keep-alive reply beside
//   QJsonDocument parsing it (goal: 50 % of its rate or more); a server-information
//   reply beside QJsonDocument and zlib parsing the message, unpacking its content and
//   parsing that (goal: 60 % or more);
// - UnpackContent of packed contents beside zlib inflating the same stream into a
//   buffer of the known size (goal: 80 % or more).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <zlib.h>

#include <algorithm>
#include <functional>
#include <vector>
#include <cstdio>

#include "foundation/core/eventdispatcher.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/text/textcodec.h"
#include "session/dispatch/replydispatcher.h"
#include "session/transport/tform_oics.h"

using namespace vsc;

namespace {

// Calls per second of f and of g, each the best of nine trials of `rounds` calls;
// the trials alternate, so a busy moment of the machine slows both alike.
template <class F, class G>
std::pair<double, double> rates(int rounds, F&& f, G&& g) {
    double bestF = 0, bestG = 0;
    for (int trial = 0; trial < 9; ++trial) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < rounds; ++i) f();
        bestF = std::max(bestF, rounds / (double(t.nsecsElapsed()) / 1e9));
        t.restart();
        for (int i = 0; i < rounds; ++i) g();
        bestG = std::max(bestG, rounds / (double(t.nsecsElapsed()) / 1e9));
    }
    return {bestF, bestG};
}

QByteArray framed(const QByteArray& json) { return json + QByteArray(2, '\0'); }

}  // namespace

int main(int argc, char** argv) {
    vsc::UseQtEventDispatcher();  // as the program does
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Tdmvsc dm;
    MainState& ms = mainState();
    ms.folder = ProgramFolder(dir.path());
    ms.gappn = QStringLiteral("Halvek SarnelClient");

    session::TForm_Oics oics;
    session::ReplyDispatcher dispatcher(oics);
    session::SessionSlot& s = oics.slot(1);
    s.sv = QStringLiteral("127.0.0.1");
    s.pt = QStringLiteral("9096");
    ClientDataSet& t = dm.CDSServerInfo;
    for (int i = 1; i <= 128; ++i) {  // a full table, as with 128 servers
        t.append();
        t.fieldByName(QStringLiteral("srvr_ip")).setValue(i == 1 ? QStringLiteral("127.0.0.1")
                                                                 : QStringLiteral("10.0.0.%1").arg(i));
        t.fieldByName(QStringLiteral("srvr_id")).setValue(i);
        t.post();
    }

    const QByteArray keepAlive =
        R"({"cmd":"status","type":1,"status":0,"address":"127.0.0.1","cpuinfo":{"cores":8,"load":12},)"
        R"("meminfo":{"total":16384,"free":9000}})";
    const QByteArray persian = QString::fromUtf16(u"\u0645\u062F\u06CC\u0631 \u0633\u0627\u0645\u0627\u0646\u0647").toUtf8();
    // The content as a server's JSON writer sends it: without the line breaks of the
    // packed form.
    const QByteArray info =
        QByteArray(R"({"cmd":"serverInfo","type":1,"status":0,"action":"info","content":")") +
        WithoutLineBreaks(PackContent(QByteArray(R"({"address":"127.0.0.1","hostname":"nvr-1","displayName":")") + persian +
                    R"(","sarnelVersion":"3.2.1","ipext":"10.1.2.3","httpEnabled":true,"httpPort":8080})")) +
        "\"}";

    // Each reply beside the raw libraries doing the same job: the keep-alive reply
    // beside Qt's parser reading it (it has no content); the server information beside
    // Qt's parser reading the message, zlib inflating its content (Base64 decoded by Qt)
    // into a buffer of the known size and Qt's parser reading the content.
    const QByteArray only = qgetenv("VSC_BENCH_ONLY");  // "keep-alive": that reply alone, for a profiler
    std::printf("reply dispatch (bytes in; traffic log, tables written) beside the raw libraries doing the same job\n");
    std::printf("%-20s %6s %14s %14s %7s %6s  %s\n", "reply", "bytes", "console /s", "raw /s", "ratio", "goal", "raw side");
    struct Line {
        const char* name;
        QByteArray json;
        std::function<qsizetype()> raw;
        int goal;
        const char* rawSide;
    };
    const std::vector<Line> lines = {
        {"keep-alive", keepAlive, [&] { return QJsonDocument::fromJson(keepAlive).object().size(); }, 50,
         "QJsonDocument::fromJson"},
        {"server information", info,
         [&] {
             const QJsonObject o = QJsonDocument::fromJson(info).object();
             const QByteArray packed = QByteArray::fromBase64(o.value(QLatin1String("content")).toString().toLatin1());
             const auto* p = reinterpret_cast<const uchar*>(packed.constData());
             const uLong size = (uLong(p[0]) << 24) | (uLong(p[1]) << 16) | (uLong(p[2]) << 8) | p[3];
             QByteArray out(qsizetype(size), Qt::Uninitialized);
             uLongf len = size;
             uncompress(reinterpret_cast<Bytef*>(out.data()), &len, p + 4, uLong(packed.size() - 4));
             return QJsonDocument::fromJson(out).object().size() + o.size();
         },
         60, "message parsed, content Base64-decoded, inflated and parsed"},
    };
    QString summary;
    for (const Line& line : lines) {
        if (!only.isEmpty() && only != line.name) continue;
        const QByteArray frame = framed(line.json);
        int n = 0;
        volatile qsizetype sink = 0;
        const auto [console, raw] = rates(
            20000,
            [&] {
                oics.receiveBytes(1, frame);
                if (++n % 512 == 0) oics.MemoLog.clear();  // the 90 s flush, left out of the figure
            },
            [&] { sink = sink + line.raw(); });
        oics.MemoLog.clear();
        std::printf("%-20s %6lld %14.0f %14.0f %6.0f%% %5d%%  %s\n", line.name, static_cast<long long>(line.json.size()),
                    console, raw, 100.0 * console / raw, line.goal, line.rawSide);
        summary += QStringLiteral("%1%2 reply %3 % of the raw libraries (goal %4 %)")
                       .arg(summary.isEmpty() ? QString() : QStringLiteral("; "), QString::fromLatin1(line.name))
                       .arg(100.0 * console / raw, 0, 'f', 0)
                       .arg(line.goal);
    }
    std::printf("summary: %s\n\n", qPrintable(summary));
    if (!only.isEmpty()) return 0;

    std::printf("UnpackContent (Base64 with line breaks, then inflate) beside raw inflate of the same stream\n");
    std::printf("%-10s %10s %14s %14s %7s\n", "unpacked", "packed", "console MB/s", "zlib MB/s", "ratio");
    for (const int size : {1024, 16 * 1024, 256 * 1024, 4 * 1024 * 1024}) {
        QByteArray text;
        text.reserve(size);
        int cam = 0;
        while (text.size() < size)
            text += R"({"address":"rtsp://10.0.)" + QByteArray::number(cam / 250) + '.' + QByteArray::number(cam % 250) +
                    R"(/s","displayName":")" + persian + ' ' + QByteArray::number(cam) + R"(","shortName":"cam)" +
                    QByteArray::number(cam) + R"(","enabled":true,"active":1,"portRtsp":554},)", ++cam;
        text.truncate(size);
        const QByteArray packed = PackContent(text);
        const QByteArray stream = QByteArray::fromBase64(packed).mid(4);
        const int rounds = std::max(1, (32 << 20) / size);
        volatile char sink = 0;
        const auto [console, raw] = rates(
            rounds, [&] { sink = sink + UnpackContent(packed).at(size / 2); },
            [&] {
                QByteArray out(size, Qt::Uninitialized);
                uLongf len = static_cast<uLongf>(size);
                uncompress(reinterpret_cast<Bytef*>(out.data()), &len,
                           reinterpret_cast<const Bytef*>(stream.constData()), static_cast<uLong>(stream.size()));
                sink = sink + out.at(size / 2);
            });
        std::printf("%-10d %10lld %14.1f %14.1f %6.0f%%\n", size, static_cast<long long>(packed.size()),
                    console * size / 1e6, raw * size / 1e6, 100.0 * console / raw);
    }
    std::printf("(goal: 80 %% or more; MB/s of unpacked bytes)\n");
    return 0;
}
