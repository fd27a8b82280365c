// A stand-in for the console's first start with a fresh database: it restarts itself
// the way the console does (QProcess::startDetached, then the old copy ends at once)
// COUNT times; the last copy works a while longer. Each copy notes its process id in
// FOLDER ("started-PID"), the last one notes "ended" just before it ends.
//
//   restarter FOLDER COUNT

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <unistd.h>

namespace {
void touch(const QString& path) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) return 2;
    const QDir folder(args[1]);
    const int count = args[2].toInt();
    touch(folder.filePath(QStringLiteral("started-%1").arg(::getpid())));
    if (count > 0) {
        QThread::msleep(150);  // opening and seeding the database
        if (!QProcess::startDetached(app.applicationFilePath(), {args[1], QString::number(count - 1)})) return 3;
        return 0;  // the old copy ends while the new one is only starting
    }
    QThread::msleep(3000);
    touch(folder.filePath(QStringLiteral("ended")));
    return 0;
}
