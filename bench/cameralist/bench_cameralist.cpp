// A large camera list of one server: its reply's bytes handed to the session as the
// socket hands them over, through the traffic log, the reply dispatcher and the
// cameras' table into the side panel's camera list, with the main window and a grid
// over the cameras' table shown. The figure is the longest pause of the event loop
// while the list is stored and shown (a 2 ms heartbeat timer measures it; painting
// the list is included). Goal: 10,000 cameras with no pause over 250 ms. Then lists
// back to back: how many times the side list was filled for them, and the longest pause.
//
//   bench_cameralist [cameras]      (default 10000)

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QTableView>
#include "foundation/core/eventdispatcher.h"
#include "foundation/data/datasetmodel.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "bench/common/wallbench.h"
#include "console/ui/sidepanelpart.h"
#include "console/ui/tform_main.h"
#include "foundation/text/textcodec.h"
#include "session/dispatch/replydispatcher.h"
#include "session/transport/tform_oics.h"

using namespace vsc;

namespace {

constexpr const char* kServer = "10.20.30.40";

// A camera as a server describes it, every member the cameras' table keeps.
QJsonObject camera(int n, const QString& tag) {
    const QString name = QStringLiteral("cam%1").arg(n);
    return QJsonObject{
        {"shortName", name},
        {"displayName", QString::fromUtf8("دوربین شماره %1").arg(n) + (tag.isEmpty() ? QString() : u' ' + tag)},
        {"address", QStringLiteral("10.1.%1.%2").arg(n / 250).arg(n % 250 + 1)},
        {"username", "admin"},
        {"password", "cam-secret"},
        {"enabled", true},
        {"hidden", false},
        {"active", 1},
        {"cameraType", 3},
        {"portHttp", 80},
        {"portOnvif", 8000},
        {"portRtsp", 554},
        {"urlCamNo", "1"},
        {"urlPath", "/Streaming/Channels/101"},
        {"watchdog", QJsonObject{{"autoreset", true}, {"enabled", true}, {"autoresetTime", 60}, {"retries", 3},
                                 {"timeout", 10}}},
        {"ptz", QJsonObject{{"adminOnly", false}, {"enabled", n % 7 == 0}, {"ignoreMask", false}, {"protocol", 1},
                            {"ptzType", 2}, {"resume", 30},
                            {"network", QJsonObject{{"alternativeIp", ""}, {"usePort", false}}},
                            {"preset", QJsonObject{{"cycle", false}, {"last", "1"}, {"reverse", false}, {"time", 5}}},
                            {"reverse", QJsonObject{{"horizontal", false}, {"vertical", false}, {"zoom", false}}}}},
    };
}

QByteArray cameraListReply(int cameras, const QString& tag = QString()) {
    QJsonArray list;
    for (int n = 1; n <= cameras; ++n) list.append(camera(n, tag));
    const QByteArray content = PackContent(QJsonDocument(list).toJson(QJsonDocument::Compact));
    return R"({"cmd":"cameras","type":1,"status":0,"content":")" + content + R"("})" + QByteArray(2, '\0');
}

}  // namespace

int main(int argc, char** argv) {
    vsc::UseQtEventDispatcher();  // as the program does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int cameras = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 10000;
    const bench::BenchFolder copy;

    Tdmvsc dm;
    console::MainWindowOptions options;
    options.folder = copy.folder;
    options.programFile = copy.folder.filePath("vsc");
    options.splash = false;
    options.showPlainMessage = [](const QString&) {};
    options.parts.push_back(std::make_unique<console::SidePanelPart>());
    console::TForm_Main main(std::move(options));
    main.show();
    if (main.Form_Lgin) main.Form_Lgin->hide();
    main.showAfterLogin();
    main.resize(1280, 800);
    bench::pump(300);
    auto* side = main.part<console::SidePanelPart>();
    session::TForm_Oics& oics = *main.Form_Oics;

    // The server is logged in on slot 1: its row and its side-list item.
    oics.slot(1).sv = QString::fromLatin1(kServer);
    ClientDataSet& servers = dm.CDSServerInfo;
    servers.append();
    servers.fieldByName("srvr_ip").setValue(QString::fromLatin1(kServer));
    servers.fieldByName("srvr_id").setValue(1);
    servers.fieldByName("srvr_user").setValue(QStringLiteral("operator"));
    servers.post();
    side->AddServerToSidePanel(QString::fromLatin1(kServer), QStringLiteral("operator"), QByteArray("{}"));

    // A grid over the cameras' table, as the cameras window shows it while its refresh
    // brings the list.
    DataSetModel gridModel(&dm.CDSCamsInfo, {});
    QTableView grid;
    grid.setModel(&gridModel);
    grid.resize(600, 400);
    grid.show();
    QElapsedTimer built;
    built.start();
    const QByteArray reply = cameraListReply(cameras);
    std::printf("camera list: %d cameras, %.1f KB on the wire (built in %.0f ms)\n", cameras, reply.size() / 1024.0,
                double(built.elapsed()));

    for (int round = 1; round <= 3; ++round) {
        QElapsedTimer beat;
        qint64 longestNs = 0;
        QTimer heartbeat;
        heartbeat.setInterval(2);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] { longestNs = std::max(longestNs, beat.nsecsElapsed()), beat.restart(); });
        QElapsedTimer handled;
        qint64 handledNs = 0;
        QEventLoop loop;
        QTimer::singleShot(50, [&] {
            handled.start();
            oics.receiveBytes(1, reply);
            handledNs = handled.nsecsElapsed();
            side->ListBoxCameras->viewport()->repaint();
        });
        QTimer::singleShot(1500, &loop, &QEventLoop::quit);
        beat.start();
        heartbeat.start();
        loop.exec();
        heartbeat.stop();
        const int listed = side->ListBoxCameras->count();
        std::printf("round %d: reply handled in %7.1f ms, longest pause of the event loop %7.1f ms (goal: 250 ms), "
                    "%d cameras listed\n",
                    round, handledNs / 1e6, longestNs / 1e6, listed);
    }
    // Lists back to back: each handed to the session as soon as the one before has been
    // handled (one list per turn of the event loop), the last one told apart by its
    // cameras' names. The side list shows them as one per rest instead of one per list.
    {
        constexpr int kLists = 20;
        const QByteArray last = cameraListReply(cameras, QStringLiteral("آخرین"));
        int fills = 0;
        const QMetaObject::Connection counted = QObject::connect(
            side->ListBoxCameras->model(), &QAbstractItemModel::modelReset, [&] { ++fills; });
        QElapsedTimer beat;
        qint64 longestNs = 0;
        QTimer heartbeat;
        heartbeat.setInterval(2);
        QObject::connect(&heartbeat, &QTimer::timeout,
                         [&] { longestNs = std::max(longestNs, beat.nsecsElapsed()), beat.restart(); });
        QEventLoop loop;
        int handed = 0;
        QElapsedTimer all;
        std::function<void()> next = [&] {
            oics.receiveBytes(1, ++handed < kLists ? reply : last);
            if (handed < kLists) QTimer::singleShot(0, next);
        };
        const auto shown = [&] {
            const int i = side->ListBoxCameras->findCaption(QStringLiteral("cam7"));
            return i >= 0 && side->ListBoxCameras->info(i).contains(QStringLiteral("آخرین"));
        };
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (handed == kLists && shown()) loop.quit();
        });
        QTimer::singleShot(50, [&] {
            all.start();
            beat.restart();
            next();
        });
        beat.start();
        heartbeat.start();
        poll.start();
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
        heartbeat.stop();
        QObject::disconnect(counted);
        std::printf("back to back: %d lists handled and the last shown in %7.1f ms, %d fills of the side list, "
                    "longest pause of the event loop %7.1f ms\n",
                    kLists, all.nsecsElapsed() / 1e6, fills, longestNs / 1e6);
    }
    // Where the time goes: each step alone, on the same list.
    const QByteArray json = reply.left(reply.size() - 2);
    session::JsonIn message;
    session::JsonIn::parseUtf8(json, &message);
    QElapsedTimer t;
    t.start();
    oics.LoadMemoMain(QString::fromLatin1(json));
    std::printf("  traffic log                    %7.1f ms\n", t.nsecsElapsed() / 1e6);
    t.restart();
    main.Dispatcher->SaveCamInfoToDataSet(QString::fromLatin1(kServer), message);
    std::printf("  cameras' table (dispatcher)    %7.1f ms\n", t.nsecsElapsed() / 1e6);
    t.restart();
    side->AddCameraToSidePanel(QString::fromLatin1(kServer));
    std::printf("  side list                      %7.1f ms\n", t.nsecsElapsed() / 1e6);
    t.restart();
    side->ListBoxCameras->viewport()->repaint();
    std::printf("  side list painted              %7.1f ms\n", t.nsecsElapsed() / 1e6);
    return 0;
}
