// Opening a traffic log of a busy day in the history window's view: a 50 MB file of
// JSON lines (128 servers) with one camera list of several thousand characters on a
// line, loaded and indexed; then reading rows as a view scrolls (the first screen, a
// jump to the end), the memory the text costs, and the same file opened in the
// window's view (offscreen): its widest rows found and measured, laid out and painted.
// Goals: open at once (well under a second), the text under 1.2 x the file's size.
//
//   bench_history [MB]   a file of that many megabytes (50 by default; the view opens
//                        up to 256 MiB)

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>

#include "console/history/logtextmodel.h"
#include "console/ui/tform_hist.h"
#include "foundation/core/eventdispatcher.h"

using namespace vsc::console;

namespace {
long residentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    vsc::UseQtEventDispatcher();  // as the program does
    QApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? qBound(1, QByteArray(argv[1]).toInt(), 255) : 50;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log12.log"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        QByteArray chunk;
        qint64 written = 0;
        int n = 0;
        while (written < megabytes * 1024 * 1024) {
            chunk.clear();
            for (int i = 0; i < 1000; ++i, ++n) {
                chunk += "---------------------------\r\n{\"cmd\":\"keepAlive\",\"type\":1,\"status\":0,\"session\":\"***\","
                         "\"address\":\"10.0." + QByteArray::number(n % 128) + ".1\",\"seq\":" + QByteArray::number(n) +
                         "}\r\n";
            }
            if (n == 200000) {  // a camera list in the middle of the day
                chunk += "{\"cmd\":\"camList\",\"type\":1,\"list\":[";
                for (int c = 1; c <= 60; ++c)
                    chunk += "{\"shortName\":\"cam" + QByteArray::number(c) + "\",\"address\":\"10.0.1." +
                             QByteArray::number(c) + "\"},";
                chunk += "{}]}\r\n";
            }
            written += f.write(chunk);
        }
    }
    const qint64 size = QFileInfo(path).size();
    const long before = residentKb();
    LogTextModel model;
    QElapsedTimer t;
    t.start();
    if (!model.loadFile(path)) return 1;
    const double loadMs = msSince(t);
    t.restart();
    qsizetype chars = 0;
    for (int r = 0; r < 40; ++r) chars += model.rowText(r).size();
    for (int r = model.rowCount() - 40; r < model.rowCount(); ++r) chars += model.rowText(r).size();
    const double screenMs = msSince(t);
    const long after = residentKb();
    t.restart();
    const QList<int> longest = model.longestRows(32);
    const double longestMs = msSince(t);

    // The window's view: opened on the file, laid out and painted.
    LogMemo memo;
    LogTextModel shown;
    memo.setModel(&shown);
    memo.resize(490, 560);
    memo.show();
    QCoreApplication::processEvents();
    const long viewBefore = residentKb();
    t.restart();
    if (!shown.loadFile(path)) return 1;
    const double viewLoadMs = msSince(t);
    QCoreApplication::processEvents();  // the layout
    memo.viewport()->repaint();
    const double viewMs = msSince(t);
    const long viewAfter = residentKb();
    t.restart();
    memo.horizontalScrollBar()->setValue(memo.horizontalScrollBar()->maximum());
    memo.scrollToBottom();
    memo.viewport()->repaint();
    const double endMs = msSince(t);

    std::printf("file                     %9.1f MB, %d rows (longest %lld characters)\n", double(size) / 1048576.0,
                model.rowCount(), static_cast<long long>(model.rowText(longest.value(0)).size()));
    std::printf("load and index           %9.1f ms\n", loadMs);
    std::printf("two screens of rows      %9.3f ms (%lld characters)\n", screenMs, static_cast<long long>(chars));
    std::printf("memory for the text      %9.1f MB (file size x %.2f; goal under 1.2)\n", double(after - before) / 1024.0,
                double(after - before) * 1024.0 / double(size));
    std::printf("32 longest rows found    %9.1f ms\n", longestMs);
    std::printf("opened in the view       %9.1f ms (load %.1f, widest rows measured, laid out, painted; goal under 1000)\n",
                viewMs, viewLoadMs);
    const int needed = memo.fontMetrics().horizontalAdvance(shown.rowText(longest.value(0)));
    std::printf("longest row in the view  %9d px wide (its text %d px)\n",
                memo.visualRect(shown.index(longest.value(0))).width(), needed);
    std::printf("scrolled to the end      %9.1f ms (the far right of the last screen painted)\n", endMs);
    std::printf("memory for the view      %9.1f MB (text and layout)\n", double(viewAfter - viewBefore) / 1024.0);
    return 0;
}
