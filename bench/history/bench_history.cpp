// Opening a traffic log of a busy day in the history window's view: a 50 MB file of
// JSON lines (128 servers), loaded and indexed; then reading rows as a view scrolls
// (the first screen, a jump to the end), and the memory the text costs.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

#include "foundation/core/eventdispatcher.h"
#include "console/history/logtextmodel.h"

using namespace vsc::console;

namespace {
long residentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}
}  // namespace

int main(int argc, char** argv) {
    vsc::UseQtEventDispatcher();  // as the program does
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log12.log"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        QByteArray chunk;
        qint64 written = 0;
        int n = 0;
        while (written < 50LL * 1024 * 1024) {
            chunk.clear();
            for (int i = 0; i < 1000; ++i, ++n) {
                chunk += "---------------------------\r\n{\"cmd\":\"keepAlive\",\"type\":1,\"status\":0,\"session\":\"***\","
                         "\"address\":\"10.0." + QByteArray::number(n % 128) + ".1\",\"seq\":" + QByteArray::number(n) +
                         "}\r\n";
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
    const double loadMs = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    qsizetype chars = 0;
    for (int r = 0; r < 40; ++r) chars += model.rowText(r).size();
    for (int r = model.rowCount() - 40; r < model.rowCount(); ++r) chars += model.rowText(r).size();
    const double screenMs = double(t.nsecsElapsed()) / 1e6;
    const long after = residentKb();
    std::printf("file                     %9.1f MB, %d rows\n", double(size) / 1048576.0, model.rowCount());
    std::printf("load and index           %9.1f ms\n", loadMs);
    std::printf("two screens of rows      %9.3f ms (%lld characters)\n", screenMs, static_cast<long long>(chars));
    std::printf("memory for the text      %9.1f MB (file size x %.2f)\n", double(after - before) / 1024.0,
                double(after - before) * 1024.0 / double(size));
    return 0;
}
