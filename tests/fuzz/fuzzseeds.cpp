// Writes the seed corpus of the fuzz targets with the product's own writers:
//   fuzz_seeds DIR    (DIR/<target>/<seed>)
// The seeds are kept in the tree (tests/fuzz/corpus); run this again when a format
// changes.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include "console/profile/profilecipher.h"
#include "console/profile/userconfig.h"
#include "foundation/core/programfolder.h"
#include "foundation/core/programsettings.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/platform/keystore.h"
#include "foundation/platform/platform.h"
#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"

using namespace vsc;

namespace {

QString g_root;

void put(const char* target, const char* name, const QByteArray& bytes) {
    QDir().mkpath(g_root + "/" + target);
    QFile f(g_root + "/" + target + "/" + name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s/%s\n", target, name);
        std::exit(1);
    }
}

QByteArray withByte(char first, const QByteArray& rest) { return QByteArray(1, first) + rest; }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);

    const QByteArray userRecord = R"({"username":"ali","password":"secret","perms":{"admin":true}})";
    const QByteArray persian = ToUtf8Text(QString::fromUtf16(u"\u0633\u0631\u0648\u0631 \u0645\u0631\u06A9\u0632\u06CC"));
    const QByteArray packedUser = PackContent(userRecord);
    const QByteArray packedPersian = PackContent(persian);
    put("unpack", "user", packedUser);
    put("unpack", "persian", packedPersian);
    put("unpack", "empty", PackContent(QByteArray()));
    put("unpack", "long", PackContent(QByteArray(5000, 'a')));

    const QByteArray login = R"({"cmd":"login","type":1,"session":"0f3a","status":0,"content":")" +
                             packedUser + R"("})";
    const QByteArray info = R"({"cmd":"info","type":2,"address":"127.0.0.1","content":")" + packedPersian + R"("})";
    const QByteArray hello = R"({"cmd":"acknowledge","nonce":"a}b{\"c","o":{"x":[1,{}]},"type":2})";
    put("mask", "login", login);
    put("mask", "info", info);
    put("mask", "password", R"({"cmd":"user","type":5,"oldpass":"x","newpass":"y","pin":"1234"})");
    const QByteArray nul(1, '\0');
    put("frames", "hello-then-replies", withByte('\x05', hello + login + nul + info + nul + nul));
    put("frames", "hello-nul", withByte('\x3f', hello + nul + R"({"cmd":"keepalive","type":0})" + nul));
    put("frames", "capped", withByte('\x41', hello + nul + QByteArray(100, 'x') + nul));
    put("frames", "numbers", withByte('\x10', R"({"a":1e300,"b":-1e300,"c":"123","d":true,"e":[{"f":1.5}]})" + nul));

    // Replies as a server sends them, one connection's worth, NUL between them.
    const auto reply = [](const QByteArray& head, const QByteArray& content) {
        QByteArray r = "{" + head;
        if (!content.isNull()) r += ",\"content\":\"" + PackContent(content).replace("\r\n", "") + "\"";
        return r + "}";
    };
    const QByteArray me = ToUtf8Text(QString::fromUtf16(
        u"{\"username\":\"admin\",\"displayName\":\"\u0645\u062F\u06CC\u0631\",\"perms\":{\"admin\":true,"
        u"\"ptz\":true,\"clips\":true},\"complexity\":{\"minLength\":6,\"useNumeral\":true},\"expires\":\"\"}"));
    const QByteArray cameras = ToUtf8Text(QString::fromUtf16(
        u"[{\"shortName\":\"cam1\",\"displayName\":\"\u062F\u0648\u0631\u0628\u06CC\u0646\",\"enabled\":true,"
        u"\"ptz\":true,\"ptzType\":1,\"address\":\"10.0.0.5\",\"portHttp\":80,\"username\":\"u\",\"password\":\"p\"},"
        u"{\"shortName\":\"cam2\",\"enabled\":false}]"));
    const QByteArray serverInfo =
        R"({"hostname":"vs1","displayName":"main","sarnelVersion":"4.2","httpPort":8080,"ipext":"1.2.3.4",)"
        R"("cpuinfo":{"cores":4,"load":12},"meminfo":{"total":8000,"free":1000}})";
    const QByteArray usersList = R"([{"username":"admin","active":true,"perms":{"admin":true}},{"username":"v","active":false}])";
    const QList<QByteArray> session = {
        reply(R"("cmd":"acknowledge","type":2,"status":0,"nonce":"n0","time":1765577730,"zone":-210)", {}),
        reply(R"("cmd":"authenticate","type":1,"status":0,"session":"5e55","address":"127.0.0.1")", me),
        reply(R"("cmd":"cameras","type":1,"status":0,"address":"127.0.0.1")", cameras),
        reply(R"("cmd":"serverInfo","type":1,"status":0,"address":"127.0.0.1")", serverInfo),
        reply(R"("cmd":"users","type":1,"status":0,"address":"127.0.0.1")", usersList),
        reply(R"("cmd":"status","type":1,"status":403,"error":"denied","address":"127.0.0.1")", {}),
        reply(R"("cmd":"signout","type":2,"status":0,"address":"127.0.0.1")", {}),
    };
    put("dispatch", "session", session.join('\0'));
    for (int i = 0; i < session.size(); ++i) put("json", QByteArray("reply-" + QByteArray::number(i)).constData(), session[i]);
    put("json", "persian", ToUtf8Text(QString::fromUtf16(u"{\"name\":\"\u0633\u0631\u0648\u0631\",\"n\":-12,\"b\":true,\"z\":null}")));
    put("json", "numbers", R"({"a":1e300,"b":-0,"c":123456789012345678,"d":"42","e":1.5})");
    put("json", "escapes", R"({"a\u00e9":"x\ny","k":{"k":{"k":[1,"2"]}}})");
    put("json", "list", QString::fromUtf16(u"[{\"shortName\":\"cam1\",\"displayName\":\"\u062F\u0631\u0628\","
                                           u"\"enabled\":true,\"active\":1,\"ptz\":{\"enabled\":false}},{}]")
                            .toUtf8());
    put("dispatch", "login-only", session.mid(0, 2).join('\0'));
    put("dispatch", "other-address",
        reply(R"("cmd":"serverInfo","type":1,"status":0,"address":"127.0.0.9")", serverInfo));

    Tdmvsc dm;
    ClientDataSet& list = dm.CDSSvList;
    for (int i = 1; i <= 3; ++i) {
        list.append();
        list.fieldByName("sv_adrs").setValue(QStringLiteral("127.0.0.%1").arg(i));
        list.fieldByName("sv_port").setValue(9096);
        list.fieldByName("sv_user").setValue(QString::fromUtf16(u"\u0639\u0644\u06CC"));
        list.fieldByName("sv_pass").setValue(QByteArray("demo-pass"));
        list.fieldByName("sv_actv").setValue(i != 2);
        list.fieldByName("sv_name").setValue(QString::fromUtf8(persian));
        list.post();
    }
    const QByteArray listBytes = list.saveToBytes();
    put("table", "server-list", listBytes);
    ClientDataSet& panels = dm.CDSPanls;
    panels.append();
    panels.fieldByName("panel_id").setValue(QByteArray("vp_101"));
    panels.fieldByName("srv_addr").setValue(QByteArray("127.0.0.1"));
    panels.fieldByName("cam_name").setValue(QStringLiteral("cam1"));
    panels.fieldByName("cam_type").setValue(1);
    panels.fieldByName("cam_enbl").setValue(true);
    panels.post();
    put("table", "panels", panels.saveToBytes());
    put("table", "empty-pages", dm.CDSPages.saveToBytes());

    const QString key = QStringLiteral("0123456789abcdef0123456789abcdef");
    // A fixed salt and vector keep the seeds the same from one run to the next.
    const QByteArray salt(console::kProfileSaltSize, '\x5a');
    const QByteArray iv(console::kProfileIvSize, '\xa5');
    put("profile", "server-list", withByte('\x01', console::EncryptProfileBytes(listBytes, key, salt, iv)));
    put("profile", "short", withByte('\x01', console::EncryptProfileBytes("{}", key, salt, iv)));
    resetSharedState();
    uiGlobals().UiLangCode = QStringLiteral("per");
    put("profile", "settings", withByte('\x00', console::UserConfig::Write(mainState(), uiGlobals(), QRect(10, 20, 800, 600)).toUtf8()));

    put("calendar", "greg", withByte('\x0e', withByte('\x01', "20261212-221530")));
    put("calendar", "pers", withByte('\x0e', withByte('\x00', "1405/09/21-22:15:30")));
    put("calendar", "year-end", withByte('\x00', withByte('\x00', "1403/12/30-23:59:59")));

    KeyStore store;
    store.setString(KeyStore::kLocalMachine, kWinlogonKey, QStringLiteral("Shell"), QStringLiteral("/opt/vsc/vsc"));
    put("keystore", "defaults", KeyStore().toText().toUtf8());
    put("keystore", "shell", store.toText().toUtf8());

    QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    {
        ProgramSettings settings(folder);
        settings.setValue(QString::fromLatin1(ProgramSettings::kSplash), false);
        settings.setValue(QStringLiteral("startup/quitAtLogin"), true);
        settings.setValue(QString::fromLatin1(ProgramSettings::kDefaultPassPhrase), QStringLiteral("x y=z;\"q\""));
        settings.sync();
    }
    QFile conf(dir.filePath(QStringLiteral("vsc.conf")));
    if (conf.open(QIODevice::ReadOnly)) put("conf", "settings", conf.readAll());
    // Report files as the simulated server writes them: quoted commas, line breaks,
    // Persian text and date columns.
    put("csv", "login-history",
        QString::fromUtf16(u"time,username,address,result\r\n"
                           u"20261212-221530,admin,127.0.0.1,accepted\r\n"
                           u"20260320-235959,\"\u0639\u0644\u06CC, \u0645\u062F\u06CC\u0631\",10.0.0.2,\"refused\r\ntwice\"\r\n"
                           u"20261231-000000,\"say \"\"hi\"\"\",::1,accepted\r\n")
            .toUtf8());
    put("csv", "header-only", "time,username\r\n");
    put("csv", "bom-lf", "\xEF\xBB\xBF" "a,b\n1,2\n3,\"4\n5\"\n");

    std::printf("seeds written to %s\n", argv[1]);
    return 0;
}
