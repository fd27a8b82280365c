// 128 connections at once, a few of them to servers that misbehave in every way a
// server can: garbage, a frame over the cap, a content that inflates without end, a
// connection closed in the middle of a frame, a server that stays silent, a server that
// answers every request with an error status, and replies that stay inside the frame
// and unpack limits but would swamp the console: a list of 1,000,000 cameras, a report
// of 4,194,305 columns, frames of 16 MiB that are one reply padded with line feeds, a
// reply of a million members, information naming 1,000,000 drives, and floods of small
// replies (error statuses, replies of no known kind, camera lists back to back).
// Each of those ends (or keeps) only its own connection: every other connection goes
// on with its keep-alives, the event loop never stalls and the memory stays bounded.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>
#include <functional>

#include <sys/resource.h>
#include <zlib.h>

#include "admin/reports/csvpager.h"
#include "tests/session/dispatch/dispatchfixture.h"
#include "tests/session/dispatch/looppause.h"

using namespace vsc;
using namespace vsc::test;

namespace {

constexpr int kServers = 128;

// A zlib stream made from pieces of text fed in turn, never held whole.
class Deflater {
public:
    explicit Deflater(int level) { deflateInit(&m_zs, level); }
    ~Deflater() { deflateEnd(&m_zs); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void feed(const QByteArray& text, bool last = false) {
        m_length += text.size();
        m_zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
        m_zs.avail_in = static_cast<uInt>(text.size());
        char buf[65536];
        do {
            m_zs.next_out = reinterpret_cast<Bytef*>(buf);
            m_zs.avail_out = sizeof buf;
            deflate(&m_zs, last ? Z_FINISH : Z_NO_FLUSH);
            m_stream.append(buf, static_cast<qsizetype>(sizeof buf - m_zs.avail_out));
        } while (m_zs.avail_out == 0);
    }
    const QByteArray& stream() const { return m_stream; }
    qint64 length() const { return m_length; }  // of the text fed

private:
    z_stream m_zs{};
    QByteArray m_stream;
    qint64 m_length = 0;
};

// A zlib stream of `megabytes` MiB of zeros (about a thousandth of that on the wire).
QByteArray zeros(int megabytes) {
    const QByteArray block(1024 * 1024, '\0');
    Deflater d(Z_BEST_COMPRESSION);
    for (int i = 0; i < megabytes; ++i) d.feed(block, i + 1 == megabytes);
    return d.stream();
}

// The packed content (Base64 of the length and the zlib stream) of head, n elements
// (separated by commas) and tail, made piece by piece: the text is never held whole.
QByteArray packedElements(const QByteArray& head, int n, const std::function<QByteArray(int)>& element,
                          const QByteArray& tail) {
    Deflater d(Z_DEFAULT_COMPRESSION);
    QByteArray chunk = head;
    for (int i = 0; i < n; ++i) {
        if (i) chunk += ',';
        chunk += element(i);
        if (chunk.size() > 1 << 20) {
            d.feed(chunk);
            chunk.clear();
        }
    }
    d.feed(chunk + tail, true);
    return (BigEndianLength(d.length()) + d.stream()).toBase64();
}

// A camera list of n short cameras, about 50 bytes each: 50 MB for a million, under
// the unpack limit.
QByteArray cameraListContent(int n) {
    return packedElements("[", n, [](int i) {
        return R"({"shortName":"c)" + QByteArray::number(i) + R"(","enabled":true,"active":1})";
    }, "]");
}

// A server's information naming n drives.
QByteArray drivesContent(int n) {
    return packedElements(R"({"hostname":"h","drives":[)", n, [](int i) {
        return R"({"path":"/d)" + QByteArray::number(i) + R"(","total":"476940","free":"102400"})";
    }, "]}");
}

sim::SimAction flood(const QByteArray& text, int count, int perWrite, int everyMs) {
    sim::SimAction a;
    a.kind = sim::SimAction::Kind::Flood;
    a.bytes = text;
    a.count = count;
    a.perWrite = perWrite;
    a.everyMs = everyMs;
    return a;
}

// An error status the table does not list: kept in "__zmsg.log", 12157 shown.
const QByteArray kErrorReply = R"({"cmd":"users","type":1,"status":999,"error":"flood"})";

// A reply of a kind the console does not know, 200 bytes.
QByteArray unknownReply() {
    const QByteArray head = R"({"cmd":"mystery","type":1,"status":0,"pad":")";
    const QByteArray tail = R"("})";
    return head + QByteArray(200 - head.size() - tail.size(), 'x') + tail;
}

QByteArray cameraListReply(int cameras) {
    return R"({"cmd":"cameras","type":1,"status":0,"content":")" + cameraListContent(cameras) + R"("})";
}

long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

sim::SimAction bytes(const QByteArray& b) {
    sim::SimAction a;
    a.kind = sim::SimAction::Kind::Bytes;
    a.bytes = b;
    return a;
}

sim::SimAction closeAction() {
    sim::SimAction a;
    a.kind = sim::SimAction::Kind::Close;
    return a;
}

sim::SimAction frameOfSize(qint64 size) {
    sim::SimAction a;
    a.kind = sim::SimAction::Kind::FrameOfSize;
    a.size = size;
    return a;
}

enum class Fault {
    Garbage,
    OverCap,
    Bomb,
    ClosedMidFrame,
    Silent,
    ErrorStatus,
    MillionCameras,  // ends its connection: more rows than a reply may bring
    WideReport,      // the report is refused; the connection goes on
    LineFeedFrames,  // valid replies, handled; the connection goes on
    MillionMembers,  // a valid reply, handled; the connection goes on
    MillionDrives,   // ends its connection: more rows than a reply may bring
    ErrorFlood,      // floods of small replies, each handled; the connection goes on
    UnknownFlood,
    CameraListFlood,
};

// The faults whose connection ends, and those that go on answering keep-alives.
bool ends(Fault f) {
    return f == Fault::Garbage || f == Fault::OverCap || f == Fault::Bomb || f == Fault::ClosedMidFrame ||
           f == Fault::MillionCameras || f == Fault::MillionDrives;
}
bool keepsAnswering(Fault f) {
    return f == Fault::WideReport || f == Fault::LineFeedFrames || f == Fault::MillionMembers ||
           f == Fault::ErrorFlood || f == Fault::UnknownFlood || f == Fault::CameraListFlood;
}

// The floods: the key of their replies and how many come.
constexpr int kFloodReplies = 20000;
constexpr int kCameraLists = 60;

constexpr int kLineFeedFrames = 3;

struct Faulty {
    int index;
    Fault fault;
    const char* what;
};

// Spread over the address range, so their slots sit among the good ones.
const Faulty kFaulty[] = {
    {3, Fault::Garbage, "garbage"},
    {17, Fault::OverCap, "frame over the cap"},
    {40, Fault::Bomb, "content bomb"},
    {64, Fault::ClosedMidFrame, "closed mid-frame"},
    {90, Fault::Silent, "silent"},
    {127, Fault::ErrorStatus, "error status for every request"},
    {100, Fault::MillionCameras, "a 1,000,000-camera list"},
    {110, Fault::WideReport, "a report of 4,194,305 columns"},
    {120, Fault::LineFeedFrames, "16 MiB frames of line feeds"},
    {125, Fault::MillionMembers, "a reply of a million members"},
    {50, Fault::MillionDrives, "information naming 1,000,000 drives"},
    {20, Fault::ErrorFlood, "20,000 error replies in 4 s"},
    {70, Fault::UnknownFlood, "20,000 unknown replies in 4 s"},
    {80, Fault::CameraListFlood, "60 camera lists of 10,000 cameras back to back"},
};

}  // namespace

TEST_F(DispatchFixture, OneServerOfEachFaultAmong128EndsOnlyItself) {
    mainState().PacketTm = 1;  // a keep-alive every second
    host.setKeepFrames(true);
    const QByteArray bomb = R"({"cmd":"cameras","type":1,"status":0,"content":")" +
                            (BigEndianLength(0) + zeros(256)).toBase64() + R"("})";
    const QByteArray millionCameras = cameraListReply(1000000);
    // The information the login asks for, naming a million drives.
    const QByteArray millionDrives =
        R"({"cmd":"serverInfo","type":1,"status":0,"action":"info","content":")" + drivesContent(1000000) + R"("})";
    QByteArray wideCsv = "time,state\r\nx";
    for (int i = 0; i < 4 * 1024 * 1024; ++i) wideCsv += ",x";
    const QByteArray wideReport =
        R"({"cmd":"report","type":1,"status":0,"count":1,"content":")" + PackContent(wideCsv) + R"("})";
    wideCsv.clear();
    // A reply that does nothing, padded with line feeds to the largest frame.
    const QByteArray head = R"({"cmd":"serverInfo","type":1,"status":0,)";
    const QByteArray tail = R"("action":"update"})";
    const QByteArray lineFeedFrame =
        head + QByteArray(session::kMaxFrameBytes - head.size() - tail.size(), '\n') + tail + QByteArray(1, '\0');
    QByteArray millionMembers = head;
    for (int i = 0; i < 1000000; ++i) millionMembers += "\"m" + QByteArray::number(i) + "\":0,";
    millionMembers += tail + QByteArray(1, '\0');
    QList<sim::SimServerSpec> specs;
    for (int i = 0; i < kServers; ++i) specs << server(QStringLiteral("127.0.0.%1").arg(i + 1));
    for (const Faulty& f : kFaulty) {
        sim::SimFaults& faults = specs[f.index].faults;
        switch (f.fault) {
        case Fault::Garbage:
            faults.afterLogin = {bytes(QByteArray("\x01\x02{not json at all\xff", 20) + QByteArray(1, '\0'))};
            break;
        case Fault::OverCap:
            faults.afterLogin = {frameOfSize(session::kMaxFrameBytes + 64)};
            break;
        case Fault::Bomb:
            faults.afterLogin = {bytes(bomb + QByteArray(1, '\0'))};
            break;
        case Fault::ClosedMidFrame:
            faults.afterLogin = {bytes(R"({"cmd":"cameras","type":1,"status":0,"content":"eJzT)"), closeAction()};
            break;
        case Fault::Silent:
            faults.silent = true;
            break;
        case Fault::ErrorStatus:
            for (const char* key : {"status#0", "serverInfo#0", "cameras#0", "users#0", "report#0"})
                faults.statusFor.insert(QString::fromLatin1(key), 500);
            break;
        case Fault::MillionCameras:
            faults.afterLogin = {bytes(millionCameras + QByteArray(1, '\0'))};
            break;
        case Fault::WideReport:
            faults.afterLogin = {bytes(wideReport + QByteArray(1, '\0'))};
            break;
        case Fault::LineFeedFrames:
            for (int i = 0; i < kLineFeedFrames; ++i) faults.afterLogin << bytes(lineFeedFrame);
            break;
        case Fault::MillionMembers:
            faults.afterLogin = {bytes(millionMembers)};
            break;
        case Fault::MillionDrives:
            faults.afterLogin = {bytes(millionDrives + QByteArray(1, '\0'))};
            break;
        case Fault::ErrorFlood:
            faults.afterLogin = {flood(kErrorReply, kFloodReplies, 1000, 200)};
            break;
        case Fault::UnknownFlood:
            faults.afterLogin = {flood(unknownReply(), kFloodReplies, 1000, 200)};
            break;
        case Fault::CameraListFlood:
            faults.afterLogin = {flood(cameraListReply(10000), kCameraLists, 0, 0)};
            break;
        }
    }
    startServers(specs);

    // A report is awaited, as the report window awaits one; when it has come, the
    // window's poll opens it in the viewer's pager.
    oics->ReportGetStatus = -1;
    QString reportRefusal;
    QTimer reportPoll;
    reportPoll.setInterval(200);
    QObject::connect(&reportPoll, &QTimer::timeout, [&] {
        if (oics->ReportGetStatus <= 0) return;
        reportPoll.stop();
        admin::CsvPager pager;
        if (pager.open(mainState().folder.reportDir() + QStringLiteral("report.csv"), &reportRefusal)) reportRefusal.clear();
    });
    reportPoll.start();

    // The event loop's longest pause while all of it happens: the work this thread did
    // between two turns of the loop, counted in its own processor time, so that a
    // machine busy with other tests does not count as a pause of the console (the time
    // it was held, disk waits included, and the longest gap on the wall clock are
    // printed beside it).
    LoopPauseMeter meter;
    meter.start();

    for (int i = 0; i < kServers; ++i) ASSERT_TRUE(open(i)) << i;
    const auto isFaulty = [](int index) {
        for (const Faulty& f : kFaulty)
            if (f.index == index && !keepsAnswering(f.fault)) return true;
        return false;
    };
    // Every good server logs in; the faulty ones meet their end.
    for (int i = 0; i < kServers; ++i) {
        if (isFaulty(i)) continue;
        ASSERT_TRUE(waitForKey(i + 1, "authenticate#1", 1, 30000)) << "server " << i;
    }
    for (const Faulty& f : kFaulty) {
        if (!ends(f.fault)) continue;
        EXPECT_TRUE(waitForClosed(f.index + 1, 60000)) << f.what;
    }
    const QString millionAddress = QStringLiteral("127.0.0.%1").arg(kFaulty[6].index + 1);
    EXPECT_TRUE(statesOf(millionAddress).join('|').contains("more than 10000 rows"))
        << statesOf(millionAddress).join('|').toStdString();
    // The padded frames are handled as the replies they are (after the login's own).
    EXPECT_TRUE(waitForKey(kFaulty[8].index + 1, "serverInfo#1", 1 + kLineFeedFrames, 60000));
    EXPECT_TRUE(waitForKey(kFaulty[9].index + 1, "serverInfo#1", 2, 60000));
    const QString drivesAddress = QStringLiteral("127.0.0.%1").arg(kFaulty[10].index + 1);
    EXPECT_TRUE(statesOf(drivesAddress).join('|').contains("more than 10000 rows"))
        << statesOf(drivesAddress).join('|').toStdString();
    // The floods are handled whole.
    EXPECT_TRUE(waitForKey(kFaulty[11].index + 1, "users#1", kFloodReplies, 120000));
    EXPECT_TRUE(waitForKey(kFaulty[12].index + 1, "mystery#1", kFloodReplies, 120000));
    EXPECT_TRUE(waitForKey(kFaulty[13].index + 1, "cameras#1", 1 + kCameraLists, 120000));
    // The report is refused, as an unreadable one is.
    EXPECT_TRUE(waitFor([&] { return !reportRefusal.isEmpty(); }, 60000));
    EXPECT_EQ(reportRefusal, QStringLiteral("فایل گزارش در سطر 2 قابل خواندن نیست: بیش از 256 ستون دارد"));

    // Every good connection goes on: two more keep-alives go out and are answered.
    QList<int> before(kServers);
    const auto keepAlives = [&](int index) { return countKey(index + 1, QStringLiteral("status#1")); };
    for (int i = 0; i < kServers; ++i) before[i] = keepAlives(i);
    ASSERT_TRUE(waitFor(
        [&] {
            for (int i = 0; i < kServers; ++i) {
                if (!isFaulty(i) && keepAlives(i) < before[i] + 2) return false;
            }
            return true;
        },
        30000));
    for (int i = 0; i < kServers; ++i) {
        if (isFaulty(i)) continue;
        EXPECT_TRUE(oics->isConnected(i + 1)) << "server " << i;
    }

    // The server that answers everything with an error is still asked (its keep-alives
    // reach it); the silent one, which sent no hello, was never asked to log in.
    const auto statusRequests = [&](int index) {
        int n = 0;
        for (const QByteArray& frame : host.framesOf(index))
            if (frame.contains(R"("cmd":"status")")) ++n;
        return n;
    };
    EXPECT_GE(statusRequests(kFaulty[5].index), 1);
    for (const QByteArray& frame : host.framesOf(kFaulty[4].index)) {
        EXPECT_FALSE(frame.contains("authenticate")) << "a login without a hello";
    }

    meter.stop();
    // A hang, not a speed goal: no single handler may hold the loop for a second.
    EXPECT_LT(meter.longestWorkMs(), 1000) << "the event loop stalled for " << meter.longestWorkMs() << " ms";
    // The console, its 128 simulated servers and the replies they built, all in this
    // process: well under a gigabyte at its peak.
    const long peakMb = peakRssKb() / 1024;
    std::printf("peak memory: %ld MB, longest pause of the event loop: %lld ms of work "
                "(held %lld ms, %lld ms on the wall clock)\n",
                peakMb, static_cast<long long>(meter.longestWorkMs()), static_cast<long long>(meter.longestPauseMs()),
                static_cast<long long>(meter.longestWallGapMs()));
    EXPECT_LT(peakMb, 1024) << "peak memory " << peakMb << " MB";
}

// ---- Floods of small replies ------------------------------------------------------------------
// One server sends thousands of replies, each within every bound, for a few seconds,
// while a second one keeps its keep-alives. The work of each reply must not add up into
// a pause of the loop, and the second server's keep-alives are answered on time.

namespace {

struct Flood {
    const char* name;
    const char* key;  // the key of the flood's replies
    std::function<sim::SimAction()> action;
    int count;
    QByteArray zmsg;  // what "__zmsg.log" holds afterwards (empty: no file)
    int toasts;       // 12157 shown
};

void PrintTo(const Flood& f, std::ostream* os) { *os << f.name; }

// 20,000 of the small ones in 4 s; the camera lists (10,000 cameras each, within the
// row limit) back to back in one write.
const Flood kFloods[] = {
    {"ErrorReplies", "users#1", [] { return flood(kErrorReply, 20000, 1000, 200); }, 20000, kErrorReply, 20000},
    {"UnknownReplies", "mystery#1", [] { return flood(unknownReply(), 20000, 1000, 200); }, 20000, unknownReply(), 0},
    {"CameraLists", "cameras#1", [] { return flood(cameraListReply(10000), 60, 0, 0); }, 60, {}, 0},
};

class FloodTest : public DispatchFixture, public ::testing::WithParamInterface<Flood> {};

}  // namespace

TEST_P(FloodTest, NeverPausesTheLoopAndTheOtherServerKeepsItsKeepAlives) {
    const Flood& f = GetParam();
    mainState().PacketTm = 1;
    host.setKeepFrames(false);
    sim::SimServerSpec flooder = server(QStringLiteral("127.0.0.1"));
    flooder.faults.afterLogin = {f.action()};
    startServers({flooder, server(QStringLiteral("127.0.0.2"))});

    // The good server's keep-alive answers, on a clock that a busy machine does not move.
    LoopPauseMeter meter;
    QList<qint64> answered;
    QObject::connect(oics.get(), &session::TForm_Oics::replyReceived, [&](int slot, const QString& key) {
        if (slot == 1 && key == u"status#1") answered << meter.ownMs();
    });
    meter.start();
    ASSERT_TRUE(open(1));  // the good server, slot 1
    ASSERT_TRUE(waitForKey(1, "status#1"));
    ASSERT_TRUE(open(0));  // the flood, slot 2
    ASSERT_TRUE(waitForKey(2, "authenticate#1"));
    const qint64 floodFrom = meter.ownMs();
    QElapsedTimer wall;
    wall.start();
    EXPECT_TRUE(waitForKey(2, f.key, f.count, 300000)) << countKey(2, f.key) << " of " << f.count;
    const qint64 floodTo = meter.ownMs();
    const qint64 wallMs = wall.elapsed();
    meter.stop();

    // Every keep-alive due while the flood came was answered within a second of its time.
    qint64 longestGap = 0;
    int during = 0;
    for (qsizetype i = 1; i < answered.size(); ++i) {
        if (answered[i] < floodFrom) continue;
        if (answered[i - 1] <= floodTo) longestGap = std::max(longestGap, answered[i] - answered[i - 1]);
        if (answered[i] <= floodTo) ++during;
    }
    if (!answered.isEmpty()) longestGap = std::max(longestGap, floodTo - answered.last());
    std::printf("%s: %lld ms; longest pause %lld ms (%lld ms of work, %lld ms on the wall clock); %d keep-alives "
                "answered meanwhile, at most %lld ms apart\n",
                f.name, static_cast<long long>(floodTo - floodFrom), static_cast<long long>(meter.longestPauseMs()),
                static_cast<long long>(meter.longestWorkMs()), static_cast<long long>(meter.longestWallGapMs()),
                during, static_cast<long long>(longestGap));
    EXPECT_LT(meter.longestPauseMs(), 1000) << "the event loop stalled";
    EXPECT_LT(longestGap, 2000) << "a keep-alive of the other server was late";
    EXPECT_TRUE(oics->isConnected(1));
    EXPECT_TRUE(oics->isConnected(2));

    // Each reply still tells what it tells; "__zmsg.log" holds the last one kept and
    // was written a few times a second (the first at once, the last by the flush).
    int toasts = 0;
    for (const ScriptedMessages::Shown& m : messages.toasts()) toasts += m.code == 12157;
    EXPECT_EQ(toasts, f.toasts);
    const int writes = oics->replyLog().writes();
    EXPECT_EQ(zmsgLog(), f.zmsg);
    if (!f.zmsg.isEmpty()) {
        EXPECT_LE(writes, 1 + wallMs / session::ReplyLog::kMinIntervalMs + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Floods, FloodTest, ::testing::ValuesIn(kFloods),
                         [](const ::testing::TestParamInfo<Flood>& p) { return std::string(p.param.name); });

TEST_F(DispatchFixture, RepliesThatCameBeforeTheEndAreHandledBeforeIt) {
    // Replies that take more than a turn each, then the server closes: the end is read
    // while most of them still wait for their turns, and it waits for them. Then a
    // flood of more than the socket holds back at once, ended the same way.
    struct Case {
        const char* what;
        const char* key;
        sim::SimAction replies;
        int count;
    };
    const Case cases[] = {
        {"ten camera lists", "cameras#1", flood(cameraListReply(10000), 10, 0, 0), 10},
        {"20,000 unknown replies", "mystery#1", flood(unknownReply(), 20000, 0, 0), 20000},
    };
    QList<sim::SimServerSpec> specs;
    for (const Case& c : cases) {
        specs << server(QStringLiteral("127.0.0.%1").arg(specs.size() + 1));
        specs.last().faults.afterLogin = {c.replies, closeAction()};
    }
    startServers(specs);
    QHash<int, int> handledAtEnd;
    QObject::connect(oics.get(), &session::TForm_Oics::connectionClosed, [&](int slot) {
        handledAtEnd[slot] = countKey(slot, QString::fromLatin1(cases[slot - 1].key));
    });
    for (int i = 0; i < specs.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        ASSERT_TRUE(open(i));
        ASSERT_TRUE(waitFor([&] { return handledAtEnd.contains(i + 1); }, 60000));
        EXPECT_EQ(handledAtEnd[i + 1], cases[i].count);
    }
    EXPECT_EQ(messages.codes(), (QList<int>{12122, 12200, 12122, 12200}));
}

namespace {

// A user-add reply (it opens the PIN dialog), 100 replies numbered by "n", then the end.
constexpr int kRepliesAfterDialog = 100;
QList<sim::SimAction> pinDialogRepliesAndEnd() {
    const QByteArray nul(1, '\0');
    QList<sim::SimAction> actions{
        bytes(R"({"cmd":"userAdd","type":1,"status":0,"on":"u1","password":{"key":"1234"}})" + nul)};
    for (int n = 1; n <= kRepliesAfterDialog; ++n)
        actions << bytes(R"({"cmd":"mystery","type":1,"status":0,"n":)" + QByteArray::number(n) + "}" + nul);
    actions << closeAction();
    return actions;
}

}  // namespace

TEST_F(DispatchFixture, AServersEndWaitsForItsRepliesWhileAReplysDialogIsOpen) {
    // In one write: a user-add reply, whose PIN dialog holds the loop as a modal dialog
    // does, then 100 replies, then the server's end. The end is read inside the
    // dialog's own event loop; the replies are handled once the dialog returns, each
    // once, and the end (toast 12200, players stopped, sign-out) follows the last of
    // them, once. Another server's replies go on while the dialog is open.
    sim::SimServerSpec closing = server(QStringLiteral("127.0.0.2"));
    closing.faults.afterLogin = pinDialogRepliesAndEnd();
    startServers({server(QStringLiteral("127.0.0.1")), closing});
    login(0);

    const QString address = QStringLiteral("127.0.0.2");
    const auto handled = [&] { return countKey(2, QStringLiteral("mystery#1")); };
    bool dialogOpen = false;
    bool endReadInDialog = false;
    bool otherServerHeard = false;
    messages.whileOpen = [&](int code) {
        if (code != 12132) return;
        dialogOpen = true;
        // Until the end has been read, then until a reply the other server sends now
        // has been handled.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            const QSslSocket* socket = oics->slot(2).sslSocket;
            if (!endReadInDialog) {
                if (socket && socket->state() != QAbstractSocket::UnconnectedState) return;
                endReadInDialog = true;
                push(R"({"cmd":"elsewhere","type":1,"status":0})", 0);
            } else if (countKey(1, QStringLiteral("elsewhere#1")) == 1) {
                otherServerHeard = true;
                loop.quit();
            }
        });
        poll.start(5);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        dialogOpen = false;
    };
    // What had been handled when each of the end's actions came.
    QStringList endActions;
    console.hook = [&](const QString& call) {
        if (call == "Shutdown " + address || call == "Signout " + address)
            endActions << call + QStringLiteral(" after %1").arg(handled());
    };
    bool endInDialog = false;
    QObject::connect(oics.get(), &session::TForm_Oics::connectionClosed, [&](int slot) {
        if (slot != 2) return;
        endActions << QStringLiteral("Closed after %1").arg(handled());
        endInDialog = endInDialog || dialogOpen;
    });

    ASSERT_TRUE(open(1));
    ASSERT_TRUE(waitFor([&] { return !endActions.isEmpty() && endActions.last().startsWith("Closed"); }, 60000));
    QTest::qWait(200);  // nothing more comes

    EXPECT_TRUE(endReadInDialog) << "the end was not read while the dialog was open";
    EXPECT_TRUE(otherServerHeard);
    EXPECT_FALSE(endInDialog);
    EXPECT_EQ(endActions.join(" | ").toStdString(),
              "Shutdown 127.0.0.2 after 100 | Signout 127.0.0.2 after 100 | Closed after 100");
    // Each reply once, in the order sent.
    QList<int> order;
    for (const Reply& r : replies)
        if (r.slot == 2 && r.key == QStringLiteral("mystery#1"))
            order << QJsonDocument::fromJson(r.text.toUtf8()).object().value("n").toInt();
    QList<int> expected;
    for (int n = 1; n <= kRepliesAfterDialog; ++n) expected << n;
    EXPECT_EQ(order, expected);
    // The user-add toast and its dialog, then the end's toast, once.
    EXPECT_EQ(messages.codes(), (QList<int>{12122, 12122, 12126, 12132, 12200}));
    EXPECT_TRUE(oics->isConnected(1));
}

TEST_F(DispatchFixture, AReopenWhileAReplysDialogIsOpenEndsTheOldConnectionAtOnce) {
    // The same write. While the PIN dialog is open, after the end was read, the operator
    // connects the server again: the old connection ends at once, inside the dialog, and
    // what it received but had not handled goes. The new connection's replies are
    // handled, each once.
    sim::SimServerSpec closing = server();
    closing.faults.afterLogin = pinDialogRepliesAndEnd();
    startServers({closing});
    const auto handled = [&] { return countKey(1, QStringLiteral("mystery#1")); };
    bool dialogOpen = false;
    int dialogs = 0;
    messages.whileOpen = [&](int code) {
        if (code != 12132 || dialogs++ > 0) return;  // the new connection's dialog returns at once
        dialogOpen = true;
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            const QSslSocket* socket = oics->slot(1).sslSocket;
            if (socket && socket->state() != QAbstractSocket::UnconnectedState) return;
            ASSERT_TRUE(open(0));
            loop.quit();
        });
        poll.start(5);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        dialogOpen = false;
    };
    QStringList ends;
    QObject::connect(oics.get(), &session::TForm_Oics::connectionClosed, [&](int slot) {
        ends << QStringLiteral("slot %1 after %2%3").arg(slot).arg(handled()).arg(dialogOpen ? " in the dialog" : "");
    });

    ASSERT_TRUE(open(0));
    ASSERT_TRUE(waitFor([&] { return ends.size() >= 2; }, 60000));
    QTest::qWait(200);  // nothing more comes
    EXPECT_EQ(ends.join(" | ").toStdString(), "slot 1 after 0 in the dialog | slot 1 after 100");
    EXPECT_EQ(handled(), kRepliesAfterDialog);
    EXPECT_EQ(messages.codes(), (QList<int>{12122, 12126, 12132, 12200, 12122, 12126, 12132, 12200}));
}
