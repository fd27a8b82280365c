// The two players on a real X display (Xvfb), against the simulated HTTP port in this
// process: their window is made at once, unmapped, and is found by the first 50
// characters of the address (its password masked; the password comes in the
// environment and is never on the command line or in the title); it shows only once
// embedded, they play (two grabs differ), keep or stretch the picture, show a refusal,
// take the password out of their environment once read, reconnect, close on
// WM_DELETE_WINDOW and end with their parent. Against a peer that
// sends without end they drop the connection at the input limit, say why on the
// picture, connect again and stay within a bounded memory; the same for Korvex against
// an RTSP camera of the test's own, and for Lumbra against a tiny picture declaring a
// huge size.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

#include "tests/support/testsupport.h"
#include "tests/tools/players/endlesspeer.h"
#include "tests/tools/players/playertestsupport.h"
#include "tests/tools/players/rootmapwatch.h"
#include "tests/tools/players/rtsppeer.h"
#include "tests/tools/players/xwindows.h"
#include "foundation/platform/x11display.h"
#include "tools/simhttp/simhttpserver.h"

using vsc::sim::SimHttpRequest;
using vsc::sim::SimHttpServer;
using namespace vsc::test;

namespace {

// Camera credentials with characters that must be percent-encoded in an address.
const QString kUser = QStringLiteral("op");
const QString kPassword = QStringLiteral("p:ss@w/rd");
// The password as it stands in an address, and the way the console hands it over.
const QString kEncodedPassword = QStringLiteral("p%3Ass%40w%2Frd");
const QString kPasswordVariable = QStringLiteral("VSC_STREAM_PASSWORD");
QStringList passwordEnvironment(const QString& password = kEncodedPassword) {
    return {kPasswordVariable + QLatin1Char('=') + password};
}

// A process's command line as every local user can read it, or another of its files
// under /proc ("environ": its environment, as its owner can read it).
QByteArray commandLineOf(qint64 pid, const char* file = "cmdline") {
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// True when the text holds the password in any form.
bool holdsPassword(const QByteArray& text) {
    return text.contains("ss@w") || text.toLower().contains("ss%40w");
}

class Players : public ::testing::Test {
protected:
    void SetUp() override {
        m_server.setCameras({QStringLiteral("cam1"), QStringLiteral("cam2")});
        m_server.setCredentials(kUser, kPassword);
        m_server.setFrameRate(15);
        ASSERT_TRUE(m_server.listen());
        ASSERT_TRUE(m_silent.listen(QHostAddress::LocalHost));
        m_x = std::make_unique<XDisplay>(qgetenv("VSC_TEST_DISPLAY"));
        m_display = std::make_unique<vsc::X11Display>(qgetenv("VSC_TEST_DISPLAY"));
    }
    void TearDown() override {
        for (auto& p : m_players) endPlayer(p.get());
        if (m_x && m_host != XCB_WINDOW_NONE) m_x->destroy(m_host);
    }

    // The address of a path on the simulated port, built the way the console builds it;
    // `masked`: with "***" for the password, as the console gives it to a player.
    QString address(const QString& pathAndQuery, quint16 port = 0, bool masked = false) const {
        const qsizetype q = pathAndQuery.indexOf('?');
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(port ? port : m_server.port());
        url.setPath(q < 0 ? pathAndQuery : pathAndQuery.left(q));
        QString text = url.toString(QUrl::FullyEncoded);
        if (q >= 0) text += pathAndQuery.mid(q);  // the query stays exactly as written
        // The credentials percent-encoded right after "http://", as the console puts them.
        text.insert(7, kUser + QLatin1Char(':') + (masked ? QStringLiteral("***") : kEncodedPassword) + QLatin1Char('@'));
        return text;
    }
    QString masked(const QString& pathAndQuery, quint16 port = 0) const { return address(pathAndQuery, port, true); }

    QProcess* start(const QString& player, const QStringList& args, const QStringList& environment = passwordEnvironment()) {
        m_players.push_back(startPlayer(player, args, environment));
        return m_players.back().get();
    }

    // Finds the player's window as the console does, through the platform layer: by
    // the first 50 characters of the address it was given.
    xcb_window_t findWindow(const QString& addr, QProcess* p) {
        vsc::WindowId w = 0;
        waitUntil([&] { return (w = m_display->findWindowByTitlePart(addr, p->processId())) != 0; }, 10000);
        return static_cast<xcb_window_t>(w);
    }

    // Embeds the window into a host of the test, placed apart from other tests' windows
    // (tests run in parallel on one display) and wholly on the screen, so it can be grabbed.
    void embed(xcb_window_t w, QSize size) {
        const QSize screen = m_x->screenSize();
        const int cols = std::max(1, screen.width() / (size.width() + 10));
        const int rows = std::max(1, screen.height() / (size.height() + 10));
        const int slot = static_cast<int>(getpid() % (cols * rows));
        m_host = m_x->createHost(QRect((slot % cols) * (size.width() + 10), (slot / cols) * (size.height() + 10),
                                       size.width(), size.height()));
        // The console's steps: re-parent, drop the frame, fill the panel, then show.
        EXPECT_TRUE(m_display->setParent(w, m_host));
        m_display->removeFrame(w);
        EXPECT_TRUE(m_display->setPosBottom(w, 0, 0, size.width(), size.height()));
        EXPECT_TRUE(m_display->show(w, true));
        m_display->sync();
    }

    // The embedded player's picture (it fills its host).
    QImage grab(xcb_window_t) {
        pause(50);
        return m_x->grab(m_host);
    }

    // Two grabs some time apart differ: pictures keep arriving.
    void expectPlaying(xcb_window_t w, const QString& shotName) {
        const QImage a = grab(w);
        pause(700);
        const QImage b = grab(w);
        ASSERT_FALSE(a.isNull());
        EXPECT_NE(a, b) << "the picture did not change";
        b.save(artifactsDir() + QLatin1Char('/') + shotName + QStringLiteral(".png"));
    }

    void closeAndExpectExit(xcb_window_t w, QProcess* p) {
        EXPECT_TRUE(m_display->close(w));  // WM_DELETE_WINDOW
        EXPECT_TRUE(waitUntil([&] { return p->state() == QProcess::NotRunning; }, 8000))
            << "the player did not end after WM_DELETE_WINDOW";
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
    }

    int count(SimHttpRequest::Kind kind) const { return static_cast<int>(m_server.requestsOfKind(kind).size()); }

    SimHttpServer m_server;
    QTcpServer m_silent;  // takes connections and never answers
    std::unique_ptr<XDisplay> m_x;
    std::unique_ptr<vsc::X11Display> m_display;
    xcb_window_t m_host = XCB_WINDOW_NONE;
    std::vector<std::unique_ptr<QProcess>> m_players;
};

double shareOfColour(const QImage& img, QRgb colour) {
    if (img.isNull()) return 0;
    qint64 n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return double(n) / (double(img.width()) * img.height());
}

// A port nobody listens on.
quint16 deadPort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort();
}

struct PlayerLine {
    const char* player;
    const char* path;
    const char* options;  // Lumbra's options after the address; empty for Korvex
};
void PrintTo(const PlayerLine& c, std::ostream* os) { *os << c.player << ' ' << c.path << ' ' << c.options; }

QStringList commandLine(const PlayerLine& c, const QString& addr) {
    if (QByteArray(c.player) == "Korvex") return {QStringLiteral("-i"), addr};
    return QStringList{addr} + QString::fromLatin1(c.options).split(' ');
}

class EveryPlayer : public Players, public ::testing::WithParamInterface<PlayerLine> {};

TEST_P(EveryPlayer, MakesItsWindowUnmappedWithoutThePasswordAndShowsItOnlyEmbedded) {
    VSC_REQUIRE_X11();
    ASSERT_TRUE(m_x->isOpen() && m_display->isOpen());
    RootMapWatch roots(qgetenv("VSC_TEST_DISPLAY").constData());
    ASSERT_TRUE(roots.isOpen());
    // An address that does not answer yet: the player waits, showing the address.
    const QString addr = masked(QString::fromLatin1(GetParam().path), m_silent.serverPort());
    QProcess* p = start(GetParam().player, commandLine(GetParam(), addr));
    const xcb_window_t w = findWindow(addr, p);
    ASSERT_NE(w, XCB_WINDOW_NONE) << "no window titled with the masked address";
    EXPECT_EQ(m_display->title(w), addr);
    EXPECT_FALSE(holdsPassword(m_display->title(w).toUtf8()));
    const QByteArray cmdline = commandLineOf(p->processId());
    ASSERT_FALSE(cmdline.isEmpty());
    EXPECT_TRUE(cmdline.contains(addr.toUtf8())) << cmdline.toStdString();
    EXPECT_FALSE(holdsPassword(cmdline)) << cmdline.toStdString();
    pause(500);
    EXPECT_FALSE(m_display->viewable(w)) << "the player mapped its window by itself";
    embed(w, QSize(320, 240));
    pause(300);
    EXPECT_TRUE(m_display->viewable(w));
    EXPECT_FALSE(roots.mapped().contains(w)) << "the window showed on its own outside its host";
    const QImage shot = grab(w);
    shot.save(artifactsDir() + QStringLiteral("/players-waiting-%1.png").arg(GetParam().player));
    EXPECT_GT(shareOfColour(shot, qRgb(0x20, 0x20, 0x20)), 0.7) << "not the dark waiting picture";
    closeAndExpectExit(w, p);
}

TEST_P(EveryPlayer, ARefusedPasswordShowsAccessRefusedOnThePicture) {
    VSC_REQUIRE_X11();
    ASSERT_TRUE(m_x->isOpen() && m_display->isOpen());
    const QString addr = masked(QString::fromLatin1(GetParam().path));
    QProcess* p = start(GetParam().player, commandLine(GetParam(), addr), passwordEnvironment(QStringLiteral("wrong")));
    const xcb_window_t w = findWindow(addr, p);
    ASSERT_NE(w, XCB_WINDOW_NONE);
    embed(w, QSize(320, 240));
    ASSERT_TRUE(waitUntil([&] {
        for (const SimHttpRequest& r : m_server.requests())
            if (r.status == 401 && r.target.contains("cam1")) return true;
        return false;
    }, 10000)) << "no request refused";
    EXPECT_TRUE(waitUntil([&] { return shareOfColour(m_x->grab(m_host), qRgb(0x50, 0x10, 0x10)) > 0.6; }, 5000))
        << "the picture does not say the access was refused";
    const QImage shot = grab(w);
    shot.save(artifactsDir() + QStringLiteral("/players-refused-%1.png").arg(GetParam().player));
    for (const SimHttpRequest& r : m_server.requests()) EXPECT_FALSE(r.authorised);
    closeAndExpectExit(w, p);
}

// The password of the environment opens the stream, and once the player runs it shows
// neither in its environment (as /proc keeps it for the process's whole life) nor on
// its command line.
TEST_P(EveryPlayer, TakesThePasswordOutOfItsEnvironmentAndStillOpensWithIt) {
    VSC_REQUIRE_X11();
    const QString addr = masked(QString::fromLatin1(GetParam().path));
    QProcess* p = start(GetParam().player, commandLine(GetParam(), addr));
    ASSERT_TRUE(waitUntil([&] {
        for (const SimHttpRequest& r : m_server.requests())
            if (r.authorised && r.target.contains("cam1")) return true;
        return false;
    }, 10000)) << "no request made with the password";
    const QByteArray environment = commandLineOf(p->processId(), "environ");
    ASSERT_TRUE(environment.contains("DISPLAY=")) << "the environment was not read";
    EXPECT_FALSE(holdsPassword(environment)) << environment.toStdString();
    EXPECT_FALSE(holdsPassword(commandLineOf(p->processId())));
}

TEST_P(EveryPlayer, EndsWhenItsParentEnds) {
    VSC_REQUIRE_X11();
    const QString addr = masked(QString::fromLatin1(GetParam().path), deadPort());
    // A shell starts the player, prints its process id and ends a moment later.
    QStringList args = commandLine(GetParam(), addr);
    for (QString& a : args) a = QLatin1Char('\'') + a + QLatin1Char('\'');
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("VSC_TEST_DISPLAY"));
    QProcess shell;
    shell.setProcessEnvironment(env);
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("'%1/%2' %3 & echo $!; sleep 1")
                                           .arg(builtAppDir(), GetParam().player, args.join(' '))});
    ASSERT_TRUE(shell.waitForFinished(10000));
    const qint64 pid = shell.readAllStandardOutput().trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    const auto gone = [pid] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) return true;
        const QByteArray s = stat.readAll();
        return s.mid(s.lastIndexOf(')') + 2, 1) == "Z";
    };
    const bool ended = waitUntil(gone, 10000);
    if (!ended) ::kill(static_cast<pid_t>(pid), SIGKILL);  // the player this test started
    EXPECT_TRUE(ended) << "the player outlived its parent";
}

INSTANTIATE_TEST_SUITE_P(Both, EveryPlayer,
                         ::testing::Values(PlayerLine{"Korvex", "/h264/cam1/temp.h264", ""},
                                           PlayerLine{"Lumbra", "/image/cam1?time=", "-a -n 14"}));

// A typed address that does not play: Korvex says why on its picture within a few
// seconds, and keeps trying.
struct UnplayableCase {
    const char* name;
    const char* address;  // {dead}: a port nobody listens on, {silent}: one that never answers
    int withinMs;  // a generous bound: before the change, it was never said
};
void PrintTo(const UnplayableCase& c, std::ostream* os) { *os << c.name; }

class KorvexUnplayable : public Players, public ::testing::WithParamInterface<UnplayableCase> {};

TEST_P(KorvexUnplayable, SaysWhyOnThePictureWithinSeconds) {
    VSC_REQUIRE_X11();
    ASSERT_TRUE(m_x->isOpen() && m_display->isOpen());
    const QString addr = QString::fromLatin1(GetParam().address)
                             .replace(QStringLiteral("{dead}"), QString::number(deadPort()))
                             .replace(QStringLiteral("{silent}"), QString::number(m_silent.serverPort()));
    QElapsedTimer since;
    since.start();
    QProcess* p = start(QStringLiteral("Korvex"), {QStringLiteral("-i"), addr}, {});
    const xcb_window_t w = findWindow(addr, p);
    ASSERT_NE(w, XCB_WINDOW_NONE);
    embed(w, QSize(320, 240));
    ASSERT_TRUE(waitUntil([&] { return shareOfColour(m_x->grab(m_host), qRgb(0x50, 0x10, 0x10)) > 0.6; },
                          GetParam().withinMs))
        << "the picture does not say the address failed";
    std::printf("%s: said after %lld ms\n", GetParam().name, static_cast<long long>(since.elapsed()));
    grab(w).save(artifactsDir() + QStringLiteral("/players-unplayable-%1.png").arg(GetParam().name));
    EXPECT_EQ(p->state(), QProcess::Running);  // it goes on trying
    closeAndExpectExit(w, p);
}

INSTANTIATE_TEST_SUITE_P(Addresses, KorvexUnplayable,
                         ::testing::Values(UnplayableCase{"refused", "rtsp://127.0.0.1:{dead}/live", 8000},
                                           UnplayableCase{"silent", "rtsp://127.0.0.1:{silent}/live", 9000},
                                           UnplayableCase{"unknown-kind", "nosuch://127.0.0.1:{dead}/live", 8000}));

class KorvexStream : public Players, public ::testing::WithParamInterface<const char*> {};

TEST_P(KorvexStream, PlaysKeepsTheAspectReconnectsAndCloses) {
    VSC_REQUIRE_X11();
    ASSERT_TRUE(m_x->isOpen() && m_display->isOpen());
    const QString addr = masked(QString::fromLatin1(GetParam()));
    QProcess* p = start(QStringLiteral("Korvex"), {QStringLiteral("-i"), addr});
    const xcb_window_t w = findWindow(addr, p);
    ASSERT_NE(w, XCB_WINDOW_NONE);
    EXPECT_EQ(m_display->title(w), addr);
    embed(w, QSize(640, 240));
    ASSERT_TRUE(waitUntil([&] { return m_server.streamCount() == 1; }, 10000)) << "no stream requested";
    pause(1500);
    const QString shot = QStringLiteral("players-korvex-%1").arg(QString::fromLatin1(GetParam()).section('/', 1, 1));
    expectPlaying(w, shot);
    const QImage img = grab(w);
    ASSERT_EQ(img.size(), QSize(640, 240));
    // 4:3 pictures in a wide window: black bars left and right, the picture between.
    EXPECT_EQ(img.pixel(40, 120) & 0xffffff, 0u);
    EXPECT_NE(img.pixel(320, 120) & 0xffffff, 0u);
    const auto requests = m_server.requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_TRUE(requests.last().authorised);
    EXPECT_EQ(requests.last().camera, QStringLiteral("cam1"));

    // The stream drops: the player asks for it again and plays on.
    const int before = count(SimHttpRequest::Kind::H264) + count(SimHttpRequest::Kind::Video);
    m_server.dropStreams();
    ASSERT_TRUE(waitUntil([&] {
        return count(SimHttpRequest::Kind::H264) + count(SimHttpRequest::Kind::Video) > before &&
               m_server.streamCount() == 1;
    }, 15000)) << "no reconnection";
    pause(1500);
    expectPlaying(w, shot + QStringLiteral("-reconnected"));
    closeAndExpectExit(w, p);
}

INSTANTIATE_TEST_SUITE_P(Forms, KorvexStream,
                         ::testing::Values("/h264/cam1/temp.h264", "/video/cam1/2.0?audio=0&stream=0&extend=1"));

struct LumbraCase {
    const char* path;
    const char* fit;
    const char* expectedTarget;  // a pattern for every request the player sends
};
void PrintTo(const LumbraCase& c, std::ostream* os) { *os << c.path << ' ' << c.fit; }

class LumbraForms : public Players, public ::testing::WithParamInterface<LumbraCase> {};

TEST_P(LumbraForms, FetchesKeepsOrStretchesAndCloses) {
    VSC_REQUIRE_X11();
    ASSERT_TRUE(m_x->isOpen() && m_display->isOpen());
    const LumbraCase& c = GetParam();
    const QString addr = masked(QString::fromLatin1(c.path));
    QProcess* p = start(QStringLiteral("Lumbra"), {addr, QString::fromLatin1(c.fit), QStringLiteral("-n"),
                                                   QStringLiteral("10")});
    const xcb_window_t w = findWindow(addr, p);
    ASSERT_NE(w, XCB_WINDOW_NONE);
    EXPECT_EQ(m_display->title(w), addr);
    embed(w, QSize(640, 240));
    ASSERT_TRUE(waitUntil([&] { return count(SimHttpRequest::Kind::Image) >= 3; }, 10000)) << "no pictures fetched";
    pause(500);
    expectPlaying(w, QStringLiteral("players-lumbra%1").arg(QString::fromLatin1(c.fit)));
    const QImage img = grab(w);
    ASSERT_EQ(img.size(), QSize(640, 240));
    const bool bar = (img.pixel(40, 120) & 0xffffff) == 0;
    EXPECT_EQ(bar, QByteArray(c.fit) == "-a") << "the aspect ratio was not kept (-a) or stretched (-s)";

    const QRegularExpression expected(QRegularExpression::anchoredPattern(QString::fromLatin1(c.expectedTarget)));
    for (const SimHttpRequest& r : m_server.requestsOfKind(SimHttpRequest::Kind::Image)) {
        EXPECT_TRUE(expected.match(QString::fromLatin1(r.target)).hasMatch()) << r.target.toStdString();
        EXPECT_TRUE(r.authorised);
        EXPECT_EQ(r.status, 200);
    }
    closeAndExpectExit(w, p);
}

INSTANTIATE_TEST_SUITE_P(Forms, LumbraForms,
                         ::testing::Values(LumbraCase{"/image/cam2?time=", "-a", R"(/image/cam2\?time=\d{13})"},
                                           LumbraCase{"/image/cam1/w=320", "-s", R"(/image/cam1/w=320)"}));

// Hostile peers. Over HTTP: Lumbra gets a JPEG body that never ends, or again and again
// a JPEG of a kilobyte that declares 45000 x 45000 pixels; Korvex a raw H.264 stream of
// nothing but 0xFF bytes (no start code, so never a picture). Over RTSP (Korvex, the
// test's own camera): the fragments of a picture that never ends, or a description
// announced 2,000,000,000 bytes long.
enum class Hostile { EndlessBody, HugePicture, EndlessFragments, HugeDescription };
struct HostileCase {
    const char* name;
    PlayerLine line;
    Hostile peer;
    // The most the player's memory may grow over its normal figure, in MiB. 32 for every
    // player; Korvex holds what came since its last picture once (its parser's stretch),
    // never a second copy of it, so it stays well under that.
    qint64 growthMiB;
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostilePeer : public Players, public ::testing::WithParamInterface<HostileCase> {
protected:
    bool overRtsp() const {
        return GetParam().peer == Hostile::EndlessFragments || GetParam().peer == Hostile::HugeDescription;
    }
    // The address of the player on `port`, masked as the console hands it over.
    QString addressOn(quint16 port) const {
        if (!overRtsp()) return masked(QString::fromLatin1(GetParam().line.path), port);
        return QStringLiteral("rtsp://%1:***@127.0.0.1:%2/live").arg(kUser).arg(port);
    }
    std::unique_ptr<LoopbackPeer> hostilePeer() const {
        switch (GetParam().peer) {
        case Hostile::EndlessBody: {
            const bool jpeg = QByteArray(GetParam().line.player) == "Lumbra";
            const QByteArray head = jpeg ? "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\n\r\n\xff\xd8"
                                         : "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n";
            return std::make_unique<EndlessPeer>(head, QByteArray(1024 * 1024, jpeg ? 'x' : '\xff'));
        }
        case Hostile::HugePicture: {
            const QByteArray jpeg = jpegDeclaring(QSize(45000, 45000));
            std::printf("the picture: %lld bytes\n", static_cast<long long>(jpeg.size()));
            return std::make_unique<EndlessPeer>("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                                                     QByteArray::number(jpeg.size()) + "\r\nConnection: close\r\n\r\n",
                                                 jpeg, EndlessPeer::Once);
        }
        case Hostile::EndlessFragments:
        case Hostile::HugeDescription: {
            RtspPeer::Options o;
            o.kind = GetParam().peer == Hostile::EndlessFragments ? RtspPeer::EndlessFragments
                                                                   : RtspPeer::HugeDescription;
            return std::make_unique<RtspPeer>(o);
        }
        }
        return nullptr;
    }
    // The player's normal figure: its private memory while it plays a camera (the most
    // of a few samples): the simulated HTTP camera, or for RTSP the test's own, which
    // asks for Digest credentials; its picture must change as it plays.
    qint64 normalFigure() {
        const PlayerLine& line = GetParam().line;
        std::unique_ptr<RtspPeer> camera;
        quint16 port = m_server.port();
        if (overRtsp()) {
            RtspPeer::Options o;
            o.size = QSize(640, 480);
            o.user = kUser.toUtf8();
            o.password = kPassword.toUtf8();
            camera = std::make_unique<RtspPeer>(o);
            port = camera->port();
        }
        const QString addr = addressOn(port);
        QProcess* p = start(QString::fromLatin1(line.player), commandLine(line, addr));
        const xcb_window_t w = findWindow(addr, p);
        if (w == XCB_WINDOW_NONE) return 0;
        embed(w, QSize(320, 240));
        if (!waitUntil([&] {
                return count(SimHttpRequest::Kind::Image) >= 5 || m_server.streamCount() == 1 ||
                       (camera && camera->methods().contains(QStringLiteral("PLAY")));
            }, 10000))
            return 0;
        pause(1500);
        expectPlaying(w, QStringLiteral("players-normal-%1").arg(QString::fromLatin1(GetParam().name)));
        qint64 most = 0;
        for (int i = 0; i < 10; ++i, pause(100)) most = std::max(most, privateBytes(p->processId()));
        endPlayer(p);
        m_x->destroy(m_host);
        m_host = XCB_WINDOW_NONE;
        return most;
    }
};

TEST_P(HostilePeer, DropsTheConnectionAtTheLimitSaysWhyReconnectsAndKeepsItsMemory) {
    VSC_REQUIRE_X11();
    ASSERT_TRUE(m_x->isOpen() && m_display->isOpen());
    const HostileCase& c = GetParam();
    const qint64 normal = normalFigure();
    ASSERT_GT(normal, 0) << "the player did not play its camera";

    const std::unique_ptr<LoopbackPeer> peer = hostilePeer();
    ASSERT_NE(peer->port(), 0);
    const QString addr = addressOn(peer->port());
    QProcess* p = start(QString::fromLatin1(c.line.player), commandLine(c.line, addr));
    const xcb_window_t w = findWindow(addr, p);
    ASSERT_NE(w, XCB_WINDOW_NONE);
    embed(w, QSize(320, 240));
    constexpr qint64 kLimit = 16 * 1024 * 1024;
    qint64 peak = 0;
    const bool reconnected = waitUntil([&] {
        peak = std::max(peak, privateBytes(p->processId()));
        // A player that keeps what it reads is failed early, before it takes the machine's memory.
        return peer->connections() >= 3 || p->state() == QProcess::NotRunning || peak > normal + 16 * kLimit;
    }, 30000);
    EXPECT_TRUE(reconnected) << "connections: " << peer->connections();
    if (c.peer == Hostile::EndlessBody || c.peer == Hostile::EndlessFragments) {
        EXPECT_GT(peer->bytesSent(), 2 * kLimit) << "the limit was never reached";
    }
    ASSERT_EQ(p->state(), QProcess::Running) << "the player ended";
    std::printf("%s: normal %lld KB, peak %lld KB, %d connections, %lld bytes sent\n", c.name,
                static_cast<long long>(normal / 1024), static_cast<long long>(peak / 1024), peer->connections(),
                static_cast<long long>(peer->bytesSent()));
    EXPECT_LE(peak, normal + c.growthMiB * 1024 * 1024) << "normal " << normal / 1024 << " KB, peak " << peak / 1024 << " KB";
    EXPECT_TRUE(waitUntil([&] { return shareOfColour(m_x->grab(m_host), qRgb(0x50, 0x10, 0x10)) > 0.6; }, 5000))
        << "the picture does not say why nothing is shown";
    grab(w).save(artifactsDir() + QStringLiteral("/players-over-limit-%1.png").arg(QString::fromLatin1(c.name)));
    closeAndExpectExit(w, p);
}

INSTANTIATE_TEST_SUITE_P(
    Peers, HostilePeer,
    ::testing::Values(HostileCase{"Korvex", {"Korvex", "/h264/cam1/temp.h264", ""}, Hostile::EndlessBody, 20},
                      HostileCase{"Lumbra", {"Lumbra", "/image/cam1?time=", "-a -n 14"}, Hostile::EndlessBody, 32},
                      HostileCase{"Lumbra-huge-picture", {"Lumbra", "/image/cam1?time=", "-a -n 14"},
                                  Hostile::HugePicture, 32},
                      HostileCase{"Korvex-rtsp-fragments", {"Korvex", "", ""}, Hostile::EndlessFragments, 20},
                      HostileCase{"Korvex-rtsp-description", {"Korvex", "", ""}, Hostile::HugeDescription, 20}));

}  // namespace
