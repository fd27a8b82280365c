// The CSV viewer over a large report: a generated "report.csv" of 1,000,000 rows
// (about 100 MB, quoted fields with commas, quotes and line breaks every tenth row).
// Prints the first opening, the wait of an operator whose report has just arrived, in
// the order the report window opens it: the viewer made, the file opened (its record
// index built), the window shown and its first page painted. The file was just
// written, as the session writes it, so the system's file cache holds it. Then a later
// opening of the same file, the time to change page (first, middle, last) and the
// memory the viewer adds.
//
//   bench_csvviewer [rows]      (default 1000000)

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "foundation/core/eventdispatcher.h"
#include "admin/ui/tform_vcsv.h"
#include "bench/common/runtimedir.h"
#include "tools/sim-server/simreports.h"

using namespace vsc;

namespace {

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Resident memory of this process in kB (VmRSS).
long rssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Runs one page change and waits until the grid has painted it.
double pageChange(admin::ui::TForm_Vcsv& viewer, void (admin::ui::TForm_Vcsv::*change)()) {
    QElapsedTimer t;
    t.start();
    (viewer.*change)();
    viewer.GridCsv->viewport()->repaint();
    QCoreApplication::processEvents();
    return ms(t);
}

}  // namespace

int main(int argc, char** argv) {
    vsc::UseQtEventDispatcher();  // as the program does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::useOwnRuntimeDir();
    QApplication app(argc, argv);
    const qint64 rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.csv"));
    {
        QElapsedTimer t;
        t.start();
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || !sim::WriteGeneratedReport(out, rows)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("generated %lld rows, %.1f MB in %.0f ms\n", static_cast<long long>(rows),
                    double(out.size()) / (1 << 20), ms(t));
    }

    const long before = rssKb();
    QElapsedTimer t;
    t.start();
    auto viewer = std::make_unique<admin::ui::TForm_Vcsv>();
    QString error;
    if (!viewer->OpenFile(file, &error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    viewer->resize(1280, 900);
    viewer->show();
    viewer->GridCsv->viewport()->repaint();
    QCoreApplication::processEvents();
    const double first = ms(t);
    std::printf("first opening (viewer made, index built, page 1 shown)  %9.1f ms   (%d pages)\n", first,
                viewer->CsvPager1.pageCount());
    viewer.reset();
    t.restart();
    admin::ui::TForm_Vcsv later;
    if (!later.OpenFile(file, &error)) return 1;
    later.resize(1280, 900);
    later.show();
    later.GridCsv->viewport()->repaint();
    QCoreApplication::processEvents();
    std::printf("a later opening of the same file                         %9.1f ms\n", ms(t));
    admin::ui::TForm_Vcsv& viewerShown = later;

    const int middle = viewerShown.CsvPager1.pageCount() / 2;
    double worst = 0;
    const auto measure = [&](const char* what, double value) {
        worst = qMax(worst, value);
        std::printf("%-36s %9.2f ms\n", what, value);
    };
    measure("page change: last", pageChange(viewerShown, &admin::ui::TForm_Vcsv::BtnLastClick));
    measure("page change: first", pageChange(viewerShown, &admin::ui::TForm_Vcsv::BtnFirstClick));
    {
        QElapsedTimer m;
        m.start();
        viewerShown.CsvPager1.setPage(middle);
        viewerShown.BtnNextClick();  // refreshes the grid from the middle page on
        viewerShown.GridCsv->viewport()->repaint();
        QCoreApplication::processEvents();
        measure("page change: middle (two steps)", ms(m));
    }
    measure("page change: next", pageChange(viewerShown, &admin::ui::TForm_Vcsv::BtnNextClick));
    measure("page change: prior", pageChange(viewerShown, &admin::ui::TForm_Vcsv::BtnPriorClick));
    const long after = rssKb();
    std::printf("memory growth while open           %9.1f MB   (RSS %.1f -> %.1f MB)\n",
                double(after - before) / 1024, double(before) / 1024, double(after) / 1024);
    std::printf("goals: first page < 1000 ms: %s; any page < 100 ms: %s; growth < 64 MB: %s\n",
                first < 1000 ? "met" : "MISSED", worst < 100 ? "met" : "MISSED",
                (after - before) < 64 * 1024 ? "met" : "MISSED");
    return 0;
}
