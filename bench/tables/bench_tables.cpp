// Speed of the shared tables on 100,000 rows of a cameras-like table (38 fields, key
// srvr_ip;shortName): append in random key order, find by key, walk, filtered walk,
// save to a file and load it back.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

#include "foundation/core/eventdispatcher.h"
#include "foundation/data/tdmvsc.h"

using namespace vsc;

namespace {

// Timing starts at construction, so each scope measures from its Stopwatch's declaration to its
// report call.
struct Stopwatch {
    QElapsedTimer timer;
    Stopwatch() { timer.start(); }
    double ms() const { return double(timer.nsecsElapsed()) / 1e6; }
};

void report(const char* what, double ms, int rows) {
    // Rate is rows divided by seconds: 100,000 rows in 250 ms prints 400,000 rows/s. A zero time
    // prints 0 and avoids dividing by zero.
    std::printf("%-28s %9.1f ms  %8.0f rows/s\n", what, ms, ms > 0 ? rows / (ms / 1000.0) : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    vsc::UseQtEventDispatcher();  // as the program does
    QCoreApplication app(argc, argv);
    constexpr int kServers = 128;
    constexpr int kRows = 100000;
    // Ceiling division: (100000 + 127) / 128 = 782 per server. 128 × 782 = 100,096, so the loop
    // guards stop at exactly kRows, and the last server gets 686 rows.
    constexpr int kPerServer = (kRows + kServers - 1) / kServers;

    Tdmvsc dm;
    ClientDataSet& cams = dm.CDSCamsInfo;

    std::vector<std::pair<QString, QString>> keys;
    keys.reserve(kRows);
    for (int s = 0; s < kServers && int(keys.size()) < kRows; ++s)
        for (int c = 0; c < kPerServer && int(keys.size()) < kRows; ++c)
            keys.emplace_back(QStringLiteral("10.0.%1.%2").arg(s / 250).arg(s % 250 + 1),
                              QStringLiteral("cam%1").arg(c, 4, 10, QLatin1Char('0')));
    std::vector<std::pair<QString, QString>> shuffled = keys;
    // Fisher–Yates shuffle: each position i swaps with a uniform index in [0, i]. keys keeps the
    // ordered list, so a server's address can be picked later.
    for (std::size_t i = shuffled.size() - 1; i > 0; --i)
        std::swap(shuffled[i], shuffled[QRandomGenerator::global()->bounded(quint32(i + 1))]);

    {
        Stopwatch w;
        for (const auto& [ip, name] : shuffled) {
            cams.append();
            cams.fieldByName("srvr_ip").setValue(ip);
            cams.fieldByName("shortName").setValue(name);
            cams.fieldByName("address").setValue(QStringLiteral("192.168.1.20"));
            cams.fieldByName("displayName").setValue(QStringLiteral("دوربین ورودی ") + name);
            cams.fieldByName("username").setValue(QStringLiteral("admin"));
            cams.fieldByName("password").setValue(QStringLiteral("secret"));
            cams.fieldByName("enabled").setValue(true);
            cams.fieldByName("active").setValue(1);
            cams.fieldByName("cameraType").setValue(4);
            cams.fieldByName("portHttp").setValue(80);
            cams.fieldByName("portRtsp").setValue(554);
            cams.fieldByName("urlPath").setValue(QStringLiteral("/Streaming/Channels/101"));
            // True only for names ending in '7', about one row in ten.
            cams.fieldByName("z_enabled").setValue(name.endsWith(QLatin1Char('7')));
            cams.post();
        }
        report("append (random order)", w.ms(), kRows);
    }

    {
        Stopwatch w;
        int found = 0;
        // Every shuffled key was appended, so a shortfall is printed as a warning rather than
        // failing the run.
        for (const auto& [ip, name] : shuffled) found += cams.findKey({ip, name}) ? 1 : 0;
        report("findKey", w.ms(), kRows);
        if (found != kRows) std::printf("  !! found %d of %d\n", found, kRows);
    }

    {
        Stopwatch w;
        qint64 sum = 0;
        // The field is looked up once, outside the loop, so the walk times reading values and not
        // looking up names.
        const Field port = cams.fieldByName("portHttp");
        for (cams.first(); !cams.eof(); cams.next()) sum += port.asInteger();
        report("walk (one field read)", w.ms(), kRows);
        // Every row has portHttp 80, so the sum must be 100,000 × 80 = 8,000,000.
        if (sum != qint64(kRows) * 80) std::printf("  !! walk sum %lld\n", static_cast<long long>(sum));
    }

    {
        Stopwatch w;
        int n = 0;
        // keys[50000] lies in server 50000 / 782 = 63, address 10.0.0.64. The rate is still
        // reported against all kRows, though only that server's rows are visited.
        cams.setFilter({{"srvr_ip", keys[kRows / 2].first}});
        for (cams.first(); !cams.eof(); cams.next()) ++n;
        // Clearing the filter lets the saves below see the whole table.
        cams.clearFilter();
        report("filtered walk (1 server)", w.ms(), kRows);
        std::printf("  %d rows of that server\n", n);
    }

    {
        Stopwatch w;
        const QByteArray bytes = cams.saveToBytes();
        report("saveToBytes", w.ms(), kRows);
        ClientDataSet loaded("loaded");
        // A second stopwatch keeps the load time apart from the save and the construction.
        Stopwatch w2;
        loaded.loadFromBytes(bytes);
        report("loadFromBytes", w2.ms(), kRows);
    }

    // The temporary folder and the saved file are removed when dir goes out of scope at the end of
    // main.
    QTemporaryDir dir;
    const QString path = dir.filePath("cams.tbl");
    {
        Stopwatch w;
        cams.saveToFile(path);
        report("saveToFile", w.ms(), kRows);
    }
    std::printf("  file size %.1f MB\n", double(QFileInfo(path).size()) / 1e6);

    {
        ClientDataSet loaded("loaded");
        Stopwatch w;
        loaded.loadFromFile(path);
        report("loadFromFile", w.ms(), kRows);
        if (loaded.recordCount() != kRows) std::printf("  !! loaded %d rows\n", loaded.recordCount());
    }

    {
        Stopwatch w;
        // Emptying comes last, since it leaves cams without rows.
        cams.emptyDataSet();
        report("emptyDataSet", w.ms(), kRows);
    }
    return 0;
}
