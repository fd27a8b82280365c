// Recorded traffic through the session and its dispatcher, and profile files through
// their cipher, compared byte for byte with outputs recorded earlier: the traffic
// log, the reply log, the shared tables, the operator's messages and the state list.
// Faster code must give the same bytes.
//
// To record the outputs anew (only when a change of output is intended):
//   VSC_WRITE_GOLDEN=1 build/tests/test_session_golden
// writes the files of data/ in the source folder.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "console/profile/profilecipher.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"
#include "session/dispatch/replydispatcher.h"
#include "session/transport/tform_oics.h"
#include "tests/support/scriptedmessages.h"

namespace vsc::test {
namespace {

const QString kDataDir = QStringLiteral(VSC_GOLDEN_DIR);

bool recording() { return qEnvironmentVariableIsSet("VSC_WRITE_GOLDEN"); }

QByteArray readData(const QString& name) {
    QFile f(kDataDir + QLatin1Char('/') + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeData(const QString& name, const QByteArray& bytes) {
    QDir().mkpath(kDataDir);
    QFile f(kDataDir + QLatin1Char('/') + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Compares with the recorded file (or records it).
void expectSame(const QString& name, const QByteArray& actual) {
    if (recording()) {
        writeData(name, actual);
        return;
    }
    const QByteArray expected = readData(name);
    ASSERT_FALSE(expected.isEmpty()) << "no recorded " << name.toStdString();
    if (expected == actual) return;
    qsizetype at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    ADD_FAILURE() << name.toStdString() << " differs from byte " << at << ": expected \""
                  << expected.mid(at, 60).toStdString() << "\", got \"" << actual.mid(at, 60).toStdString() << '"';
}

QByteArray u8(const char16_t* text) { return QString::fromUtf16(text).toUtf8(); }

QByteArray frame(const QByteArray& json) { return json + QByteArray(2, '\0'); }

// The traffic: what two servers send, as it comes over the wire. Server texts are
// UTF-8 bytes; contents are packed; some members carry secrets, some messages line
// breaks, escapes and bytes of the upper half of the code page.
QByteArray buildTraffic() {
    const QByteArray persian = u8(u"\u0645\u062F\u06CC\u0631 \u0633\u0627\u0645\u0627\u0646\u0647");
    const QByteArray loginContent =
        PackContent(QByteArray(R"({"username":"root","displayName":")") + persian +
                    R"(","password":"pw","status":"active","enabled":true,"home":"","perms":{"admin":true,"clips":true}})");
    const QByteArray infoContent =
        PackContent(QByteArray(R"({"address":"127.0.0.1","hostname":"nvr-1","displayName":")") + persian +
                    R"(","sarnelVersion":"3.2.1","ipext":"10.1.2.3","httpEnabled":true,"httpPort":8080})");
    QByteArray cams = "[";
    for (int i = 0; i < 12; ++i) {
        if (i) cams += ',';
        cams += QByteArray(R"({"address":"rtsp://10.0.0.)") + QByteArray::number(10 + i) +
                R"(/s","displayName":")" + persian + ' ' + QByteArray::number(i) + R"(","shortName":"cam)" +
                QByteArray::number(i) + R"(","username":"admin","password":"c@m)" + QByteArray::number(i) +
                R"(","enabled":)" + (i == 3 ? "false" : "true") + R"(,"hidden":false,"active":)" +
                (i == 5 ? "0" : "1") +
                R"(,"cameraType":2,"portHttp":80,"portOnvif":8000,"portRtsp":554,"urlCamNo":"1","urlPath":"/live",)"
                R"("watchdog":{"autoreset":true,"enabled":true,"autoresetTime":30,"retries":3,"timeout":10},)"
                R"("ptz":{"adminOnly":false,"enabled":true,"ignoreMask":false,"protocol":1,"ptzType":2,"resume":5,)"
                R"("network":{"alternativeIp":"","usePort":false},"preset":{"cycle":false,"last":"p1","reverse":false,"time":7},)"
                R"("reverse":{"horizontal":false,"vertical":true,"zoom":false}}})";
    }
    cams += R"(,{"shortName":"cam1","enabled":true,"active":1}])";
    const QByteArray camContent = PackContent(cams);
    const QByteArray access = PackContent(QByteArray(
        R"({"access":{"cam0":{"clips":true,"ptz":false,"view":true},"cam2":{"clips":false,"ptz":true,"view":true}}})"));
    const QByteArray passChange = PackContent(QByteArray(R"({"from":"old-pw","to":"n3w-pw"})"));
    const QByteArray secretInside = PackContent(QByteArray(R"({"name":"x","Password":"hidden"})"));
    const QByteArray plainInside = PackContent(QByteArray(R"({"name":"x","count":2})"));
    const QByteArray upperHalf("\x80\x9F\xA0\xC1\xE4\xFF", 6);

    QByteArray t;
    t += frame(R"({"cmd":"acknowledge","type":2,"status":0,"nonce":"6b1f0e2d","time":1700000000999,"timezone":-210})");
    t += frame(QByteArray(R"({"cmd":"authenticate","type":1,"status":0,"address":"127.0.0.1","username":"root",)"
                          R"("displayName":")") +
               persian + R"(","session":"a1b2c3d4e5f60718","content":")" + loginContent +
               R"(","password":{"creation":"20240101-101010","expires":"20300101-000000","type":"pin"},)"
               R"("complexity":{"enabled":true,"allowNonLatin":false,"checkSuffix":true,"useAlphabet":true,)"
               R"("useBothCases":false,"useNumeral":true,"useSigns":false,"defaultExpireDays":90,"minLength":8,)"
               R"("pinLength":6},"attachment":{"address":3,"hostname":2,"mac":4,"user":5}})");
    t += frame(QByteArray("{\"cmd\":\"serverInfo\",\r\n\"type\":1,\"status\":0,\"action\":\"info\",\r\n\"content\":\"") +
               infoContent + "\"}");
    t += frame(QByteArray(R"({"cmd":"cameras","type":1,"status":0,"content":")") + camContent + "\"}");
    t += frame(R"({"cmd":"status","type":1,"status":0,"address":"127.0.0.1","cpuinfo":{"cores":8,"load":12},"meminfo":{"total":16384,"free":9000}})");
    t += frame(R"({"cmd":"status","type":1,"status":0,"address":"10.9.9.9","cpuinfo":{"cores":1,"load":99}})");
    t += frame(QByteArray(R"({"cmd":"userInfo","type":1,"status":0,"action":"accessList","content":")") + access + "\"}");
    t += frame(QByteArray(R"({"cmd":"userInfo","type":1,"status":0,"action":"setPassword","on":")") + persian +
               R"(","content":")" + passChange + "\"}");
    t += frame(QByteArray(R"({"cmd":"userInfo","type":1,"status":0,"action":"suspend","on":")") + upperHalf + "\"}");
    t += frame(QByteArray(R"({"cmd":"mystery","type":7,"status":0,"session":"zz","nested":{"pAsSwOrd":"q","pin":12,)"
                          R"("list":[1,2,{"token":"t"}]},"content":")") +
               secretInside + R"(","note":"a\"b\\c\u0041\n","other":")" + upperHalf + "\"}");
    t += frame(QByteArray(R"({"cmd":"mystery","type":8,"status":0,"content":")") + plainInside +
               R"(","key" : "k1", "pass\u0077ord":"esc","ok":true,"n":-1.5e3,"z":null})");
    t += frame(R"({"cmd":"users","type":1,"status":10,"error":"busy"})");
    t += frame(R"({"cmd":"users","type":1,"status":999,"error":"odd","secret":"s"})");
    t += frame(R"({"cmd":"authenticate","type":1,"status":50,"attachment":{"user":1,"mac":2,"address":3,"hostname":4}})");
    t += frame(R"({"cmd":"serverInfo","type":1,"status":0,"action":"setBanLimits"})");
    t += frame(R"({"cmd":"userDelete","type":1,"status":0,"on":")" + persian + "\"}");
    t += frame(R"({"cmd":"users","type":1,"status":0,"address":"127.0.0.1","content":")" + plainInside + "\"}");
    t += frame("   {\"cmd\" : \"status\" , \"type\" : 1 , \"status\" : 0 ,\r\n \"cpuinfo\" : {\"cores\" : 4} }  ");
    t += frame(R"(["not","an","object"])");
    t += frame(R"({"cmd":"serverInfo","type":1,"status":0,"action":"info","content":"!!not packed!!"})");
    t += frame(R"({"cmd":"broken", "type":)");
    t += frame(QByteArray(R"({"cmd":"echo","type":1,"status":0,"text":")") + upperHalf + persian + "\"}");
    return t;
}

// What the operator was shown: one line per message; the clock check's text
// depends on today's date and is left out.
QByteArray shownText(const ScriptedMessages& messages) {
    QString out;
    for (const ScriptedMessages::Shown& s : messages.shown) {
        const QString extra = s.code == 12188 ? QStringLiteral("<clock>") : s.extra;
        out += QStringLiteral("%1 %2 [%3] [%4] %5\n").arg(int(s.form)).arg(s.code).arg(s.src, extra).arg(s.kind);
    }
    return out.toUtf8();
}

class GoldenTraffic : public ::testing::Test {
protected:
    void SetUp() override {
        resetSharedState();
        ASSERT_TRUE(m_dir.isValid());
        MainState& ms = mainState();
        ms.folder = ProgramFolder(m_dir.path());
        ms.gappn = QStringLiteral("Halvek SarnelClient");
        ms.gmynm = QStringLiteral("OPS-PC");
        ms.gmcad = QStringLiteral("AA:BB:CC:DD:EE:01");
        ms.clzone = -210;
        ms.PacketTm = 10;
    }
    void TearDown() override { resetSharedState(); }

    // Feeds the traffic to slot 1 (127.0.0.1) in pieces of the given size and
    // returns every output as named files.
    QList<QPair<QString, QByteArray>> run(const QByteArray& traffic, qsizetype piece) {
        Tdmvsc dm;
        ScriptedMessages messages;
        session::TForm_Oics oics;
        session::ReplyDispatcher dispatcher(oics);
        QStringList received;
        QObject::connect(&oics, &session::TForm_Oics::replyReceived,
                         [&](int slot, const QString& key, const QString& text) {
                             received << QStringLiteral("%1 %2 %3").arg(slot).arg(key, text);
                         });
        session::SessionSlot& s = oics.slot(1);
        s.sv = QStringLiteral("127.0.0.1");
        s.pt = QStringLiteral("9096");
        s.us = QStringLiteral("root");
        s.ps = QStringLiteral("pw");
        ClientDataSet& t = dm.CDSServerInfo;
        t.append();
        t.fieldByName(QStringLiteral("srvr_ip")).setValue(QStringLiteral("127.0.0.1"));
        t.fieldByName(QStringLiteral("srvr_id")).setValue(1);
        t.post();

        // The reply log holds the last reply it took: each version is kept.
        const QString zmsgPath = m_dir.filePath(QStringLiteral("log/__zmsg.log"));
        QByteArray zmsgs;
        QByteArray lastZmsg;
        const auto takeZmsg = [&] {
            oics.replyLog().flush();
            QFile f(zmsgPath);
            const QByteArray now = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            if (now != lastZmsg) zmsgs += now + "\n=====\n";
            lastZmsg = now;
        };
        if (piece == 0) {
            // Message by message, as separate reads.
            qsizetype at = 0;
            while (at < traffic.size()) {
                qsizetype end = traffic.indexOf(QByteArray(2, '\0'), at);
                end = end < 0 ? traffic.size() : end + 2;
                oics.receiveBytes(1, traffic.mid(at, end - at));
                takeZmsg();
                at = end;
            }
        } else {
            for (qsizetype at = 0; at < traffic.size(); at += piece) oics.receiveBytes(1, traffic.mid(at, piece));
            takeZmsg();
        }
        // What the session sends is logged too.
        oics.LoadMemoMain(QStringLiteral(R"({"cmd":"authenticate","session":"0f0f","username":"root","pass":"x"})"));
        oics.TimerLogTimer();

        const auto file = [&](const QString& name) {
            QFile f(m_dir.filePath(QStringLiteral("log/") + name));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
        };
        return {
            {QStringLiteral("traffic.log"), file(QStringLiteral("log10001.log"))},
            {QStringLiteral("zmsg.log"), zmsgs},
            {QStringLiteral("servers.tbl"), dm.CDSServerInfo.saveToBytes()},
            {QStringLiteral("cameras.tbl"), dm.CDSCamsInfo.saveToBytes()},
            {QStringLiteral("users.tbl"), dm.CDSUsersInfo.saveToBytes()},
            {QStringLiteral("shown.txt"), shownText(messages)},
            {QStringLiteral("states.txt"), oics.ListBoxStates.join(QLatin1Char('\n')).toUtf8()},
            {QStringLiteral("received.txt"), received.join(QLatin1Char('\n')).toUtf8()},
        };
    }

    QTemporaryDir m_dir;
};

TEST_F(GoldenTraffic, LogsTablesAndMessagesStayByteForByteTheSame) {
    QByteArray traffic = recording() ? buildTraffic() : readData(QStringLiteral("traffic.bin"));
    if (recording()) writeData(QStringLiteral("traffic.bin"), traffic);
    ASSERT_FALSE(traffic.isEmpty());
    for (const auto& [name, bytes] : run(traffic, 0)) expectSame(name, bytes);
}

TEST_F(GoldenTraffic, PiecesOfAnySizeGiveTheSameOutputs) {
    const QByteArray traffic = recording() ? buildTraffic() : readData(QStringLiteral("traffic.bin"));
    ASSERT_FALSE(traffic.isEmpty());
    const auto whole = run(traffic, traffic.size());
    for (const qsizetype piece : {qsizetype(1), qsizetype(7), qsizetype(4096)}) {
        QTemporaryDir again;
        const auto pieces = run(traffic, piece);
        ASSERT_EQ(pieces.size(), whole.size());
        for (int i = 0; i < whole.size(); ++i)
            EXPECT_EQ(pieces[i].second, whole[i].second) << whole[i].first.toStdString() << " piece " << piece;
        QDir(m_dir.filePath(QStringLiteral("log"))).removeRecursively();
    }
}

TEST(GoldenProfileFiles, EncryptAndDecryptStayByteForByteTheSame) {
    const QString keyText = Md5HexLower(QStringLiteral("p\u00E9ss-\u0648\u0631\u0648\u062F"));
    const QByteArray salt = QByteArray::fromHex("0011223344556677");
    const QByteArray iv = QByteArray::fromHex("8899aabbccddeeff0102030405060708");
    QByteArray all;
    for (const int size : {0, 1, 15, 16, 17, 31, 32, 33, 127, 128, 129, 1000, 4101}) {
        QByteArray plain(size, '\0');
        for (int i = 0; i < size; ++i) plain[i] = char((i * 31 + size) & 0xFF);
        const QByteArray file = console::EncryptProfileBytes(plain, keyText, salt, iv);
        const std::optional<QByteArray> back = console::DecryptProfileBytes(file, keyText);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, plain) << size;
        all += QByteArray::number(size) + ':' + file;
    }
    expectSame(QStringLiteral("profiles.bin"), all);
    // A recorded file decrypts to the same plain text.
    if (!recording()) {
        const QByteArray recorded = readData(QStringLiteral("profiles.bin"));
        const qsizetype at = recorded.indexOf("1000:");
        ASSERT_GE(at, 0);
        const std::optional<QByteArray> plain = console::DecryptProfileBytes(recorded.mid(at + 5, 24 + 1000), keyText);
        ASSERT_TRUE(plain.has_value());
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(uchar(plain->at(i)), uchar((i * 31 + 1000) & 0xFF)) << i;
    }
}

}  // namespace
}  // namespace vsc::test
