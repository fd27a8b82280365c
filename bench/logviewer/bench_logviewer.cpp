// The message log viewer over a log of 1,000,000 rows. The figure an operator waits
// for is the first opening after the program started: the database opened anew (its
// pages not yet read by this process; the system's file cache still holds the file,
// which the benchmark cannot empty), the window made and shown, its rows in the grid
// and the first screen painted. Then a later opening, the re-sort by each column in
// both directions and going to the last row. A new database has indexes on the sort
// columns; the first opening over an older log, without them, makes them (reported on
// its own at the end).
// Goal: the first opening and each re-sort under 1 s.

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include "foundation/core/eventdispatcher.h"
#include "bench/common/runtimedir.h"
#include "foundation/core/sharedstate.h"
#include "foundation/db/localdatabase.h"
#include "foundation/db/messagelog.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/tform_logs.h"

using namespace vsc;

namespace {

constexpr int kRows = 1000000;

// Reads the first screen of the grid, as painting it does.
void readScreen(ui::TForm_Logs& v, int first) {
    QAbstractItemModel* m = v.DBGridLogs->model();
    for (int r = first; r < std::min(first + 30, m->rowCount()); ++r)
        for (int c = 1; c < m->columnCount(); ++c) m->data(m->index(r, c));
}

double msSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// Opens the viewer as an operator does: made, shown and painted, its first screen
// read. Milliseconds.
double openViewer(LocalDatabase& db) {
    QElapsedTimer t;
    t.start();
    ui::TForm_Logs viewer(db.ADConnection());
    viewer.show();
    QCoreApplication::processEvents();  // shown and painted
    readScreen(viewer, 0);
    return msSince(t);
}

}  // namespace

int main(int argc, char** argv) {
    vsc::UseQtEventDispatcher();  // as the program does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::useOwnRuntimeDir();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    LocalDatabase db;
    if (!db.open(dir.filePath("uclient.db")) || !db.createTables()) {
        std::fprintf(stderr, "bench_logviewer: no database\n");
        return 1;
    }
    QElapsedTimer fill;
    fill.start();
    {
        QSqlQuery q(db.ADConnection());
        db.ADConnection().transaction();
        q.prepare("insert into uts_mlog values (?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < kRows; ++i) {
            q.addBindValue(QStringLiteral("10.%1.%2.%3").arg(i % 3).arg(i % 250).arg(i % 17 + 1));
            q.addBindValue(QStringLiteral("14%1/%2/%3-%4:%5:%6")
                               .arg(i / 400000 + 2, 2, 10, QChar('0'))
                               .arg(i / 33000 % 12 + 1, 2, 10, QChar('0'))
                               .arg(i / 1100 % 30 + 1, 2, 10, QChar('0'))
                               .arg(i / 3600 % 24, 2, 10, QChar('0'))
                               .arg(i / 60 % 60, 2, 10, QChar('0'))
                               .arg(i % 60, 2, 10, QChar('0')));
            q.addBindValue(12101 + i % 115);
            q.addBindValue(i % 500);
            q.addBindValue(QStringLiteral("user%1").arg(i % 40));
            q.addBindValue(QString::fromUtf8("پیام شماره %1 از سرور").arg(i));
            if (!q.exec()) {
                std::fprintf(stderr, "bench_logviewer: insert failed\n");
                return 1;
            }
        }
        db.ADConnection().commit();
    }
    std::printf("log of %d rows written in %.1f s\n", kRows, msSince(fill) / 1000.0);

    // As after a start: the connection opened anew on the file.
    const QString file = db.ADConnection().databaseName();
    db.close();
    LocalDatabase started;
    if (!started.open(file)) {
        std::fprintf(stderr, "bench_logviewer: the database does not open again\n");
        return 1;
    }
    const double first = openViewer(started);
    std::printf("first opening after a start (window shown, rows in the grid, first screen painted): %.0f ms "
                "(goal: under 1000 ms)\n", first);

    double slowest = 0;
    {
        QElapsedTimer t;
        t.start();
        ui::TForm_Logs v(started.ADConnection());
        v.show();
        QCoreApplication::processEvents();
        readScreen(v, 0);
        std::printf("a later opening: %.0f ms\n", msSince(t));

        QHeaderView* header = v.DBGridLogs->horizontalHeader();
        for (int c = 0; c < int(MessageLog::fieldNames().size()); ++c) {
            for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                t.restart();
                header->setSortIndicator(c + 1, order);
                readScreen(v, 0);
                const double ms = msSince(t);
                slowest = std::max(slowest, ms);
                std::printf("  sort by %s%s: %.0f ms\n", qPrintable(MessageLog::fieldNames()[c]),
                            order == Qt::DescendingOrder ? " desc" : "", ms);
            }
        }
        std::printf("slowest re-sort: %.0f ms (goal: under 1000 ms)\n", slowest);
        t.restart();
        v.DBGridLogsKeyDown(Qt::Key_End);
        readScreen(v, v.model().rowCount() - 30);
        std::printf("End (the last rows): %.0f ms; the middle: ", msSince(t));
        t.restart();
        readScreen(v, kRows / 2);
        std::printf("%.0f ms\n", msSince(t));
    }

    // An older log, without the indexes: its first opening makes them.
    {
        QSqlQuery q(started.ADConnection());
        for (const QString& f : MessageLog::fieldNames()) q.exec(QStringLiteral("drop index if exists ix_mlog_%1").arg(f));
    }
    started.close();
    LocalDatabase older;
    if (!older.open(file)) return 1;
    std::printf("first opening of an older log without the indexes (makes them): %.0f ms\n", openViewer(older));
    return first < 1000 && slowest < 1000 ? 0 : 1;
}
