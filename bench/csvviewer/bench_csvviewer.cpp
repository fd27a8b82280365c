// The CSV viewer over a large report: a generated "report.csv" of 1,000,000 rows
// (about 100 MB, quoted fields with commas, quotes and line breaks every tenth row).
// Prints the time to show the first page (index built once, first page in the grid),
// the time to change page (first, middle, last) and the memory the viewer adds.
//
//   bench_csvviewer [rows]      (default 1000000)

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

#include "admin/ui/tform_vcsv.h"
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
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

    admin::ui::TForm_Vcsv viewer;
    viewer.resize(1280, 900);
    viewer.show();
    QCoreApplication::processEvents();
    const long before = rssKb();

    QElapsedTimer t;
    t.start();
    QString error;
    if (!viewer.OpenFile(file, &error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    viewer.GridCsv->viewport()->repaint();
    QCoreApplication::processEvents();
    const double first = ms(t);
    std::printf("first page shown (index + page 1)  %9.1f ms   (%d pages)\n", first, viewer.CsvPager1.pageCount());

    const int middle = viewer.CsvPager1.pageCount() / 2;
    double worst = 0;
    const auto measure = [&](const char* what, double value) {
        worst = qMax(worst, value);
        std::printf("%-36s %9.2f ms\n", what, value);
    };
    measure("page change: last", pageChange(viewer, &admin::ui::TForm_Vcsv::BtnLastClick));
    measure("page change: first", pageChange(viewer, &admin::ui::TForm_Vcsv::BtnFirstClick));
    {
        QElapsedTimer m;
        m.start();
        viewer.CsvPager1.setPage(middle);
        viewer.BtnNextClick();  // refreshes the grid from the middle page on
        viewer.GridCsv->viewport()->repaint();
        QCoreApplication::processEvents();
        measure("page change: middle (two steps)", ms(m));
    }
    measure("page change: next", pageChange(viewer, &admin::ui::TForm_Vcsv::BtnNextClick));
    measure("page change: prior", pageChange(viewer, &admin::ui::TForm_Vcsv::BtnPriorClick));
    const long after = rssKb();
    std::printf("memory growth while open           %9.1f MB   (RSS %.1f -> %.1f MB)\n",
                double(after - before) / 1024, double(before) / 1024, double(after) / 1024);
    std::printf("goals: first page < 1000 ms: %s; any page < 100 ms: %s; growth < 64 MB: %s\n",
                first < 1000 ? "met" : "MISSED", worst < 100 ? "met" : "MISSED",
                (after - before) < 64 * 1024 ? "met" : "MISSED");
    return 0;
}
