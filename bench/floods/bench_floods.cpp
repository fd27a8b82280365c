// Floods of small replies: what each reply costs the console, from its bytes to what
// it leaves behind. 20,000 replies handed to the session as a socket hands them over
// (TForm_Oics::receiveBytes): an error status the table does not list ("__zmsg.log"
// and the toast 12157) and a reply of a kind the console does not know ("__zmsg.log"
// alone). The error replies are measured with the message calls recorded only, with
// the real toast window (offscreen) and with the toast window writing the message log
// ("uts_mlog"). Figures: microseconds of this process's processor time per reply, and
// the writes of "__zmsg.log" (at most a few a second, away from the interface thread).
//
//   bench_floods [replies]      (default 20000)
//   VSC_BENCH_ONLY="toast" runs one line alone, for a profiler.

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <functional>

#include "foundation/core/eventdispatcher.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/db/localdatabase.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/ui/messagewindows.h"
#include "session/dispatch/replydispatcher.h"
#include "session/transport/tform_oics.h"

using namespace vsc;

namespace {

double processMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Messages counted, nothing shown.
class CountedMessages final : public OperatorMessages {
public:
    int dbPrsDlg(int, const QString&) override { return kAnswerNo; }
    int PrsDlg(const QString&, int, int) override { return kAnswerNo; }
    void DispalyMessage(int, const QString&, const QString&, int) override { ++toasts; }
    int toasts = 0;
};

// The offscreen platform says at every toast that it cannot raise a window: only what
// is worse than a warning is printed.
void quietWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
}

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(quietWarnings);
    UseQtEventDispatcher();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int replies = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;
    const QByteArray only = qgetenv("VSC_BENCH_ONLY");

    QTemporaryDir dir;
    Tdmvsc dm;
    LocalDatabase db;
    db.open(dir.filePath(QStringLiteral("uclient.db")));
    db.createTables();
    db.FillTableOfMsgs();
    MainState& ms = mainState();
    ms.folder = ProgramFolder(dir.path());
    ms.gappn = QStringLiteral("Halvek SarnelClient");
    ms.lgnUSER = QStringLiteral("operator");
    uiGlobals().UiLangCode = QStringLiteral("per");
    uiGlobals().UiRightToLeft = true;

    ui::TForm_Dlog dialog;
    ui::TForm_Msgs toast;
    dialog.setDatabase(&db);
    toast.setDatabase(&db);
    ui::WindowMessages windows(&dialog, &toast);
    CountedMessages counted;

    const QByteArray error = R"({"cmd":"users","type":1,"status":999,"error":"flood"})" + QByteArray(1, '\0');
    QByteArray unknown = R"({"cmd":"mystery","type":1,"status":0,"pad":")";
    unknown += QByteArray(200 - unknown.size() - 2, 'x') + R"("})" + QByteArray(1, '\0');

    struct Line {
        const char* name;
        const QByteArray* reply;
        std::function<void()> setUp;
    };
    const Line lines[] = {
        {"unknown", &unknown, [&] { setMessages(&counted); }},
        {"error", &error, [&] { setMessages(&counted); }},
        {"toast", &error, [&] { setMessages(&windows); ms.SaveUserLog = false; }},
        {"message log", &error, [&] { setMessages(&windows); ms.SaveUserLog = true; }},
    };
    std::printf("%d replies handed to the session; processor time per reply (this process, all threads)\n", replies);
    std::printf("%-14s %10s %10s %14s %8s\n", "reply", "us/reply", "wall ms", "zmsg writes", "at most");
    for (const Line& line : lines) {
        if (!only.isEmpty() && only != line.name) continue;
        line.setUp();
        session::TForm_Oics oics;
        session::ReplyDispatcher dispatcher(oics);
        session::SessionSlot& s = oics.slot(1);
        s.sv = QStringLiteral("127.0.0.1");
        s.pt = QStringLiteral("9096");
        QElapsedTimer wall;
        wall.start();
        const double cpu0 = processMs();
        for (int i = 0; i < replies; ++i) {
            oics.receiveBytes(1, *line.reply);
            if (i % 256 == 0) QCoreApplication::processEvents();  // paints, the reply log's results
            if (i % 512 == 0) oics.MemoLog.clear();  // the 90 s flush, left out
        }
        oics.replyLog().flush();
        const double cpu = processMs() - cpu0;
        const qint64 took = wall.elapsed();
        // The first write at once, then one every interval, and the flush at the end.
        const qint64 bound = 2 + took / session::ReplyLog::kMinIntervalMs;
        std::printf("%-14s %10.1f %10lld %14d %8lld\n", line.name, 1000.0 * cpu / replies, static_cast<long long>(took),
                    oics.replyLog().writes(), static_cast<long long>(bound));
        toast.hide();
    }
    std::printf("goal: \"__zmsg.log\" written at most %d times a second (\"at most\": the first write, one "
                "every %d ms, the last at the end)\n",
                1000 / session::ReplyLog::kMinIntervalMs, session::ReplyLog::kMinIntervalMs);
    setMessages(nullptr);
    return 0;
}
