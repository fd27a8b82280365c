// Writes the seed corpus of the fuzz targets with the product's own writers:
//   fuzz_seeds DIR    (DIR/<target>/<seed>)
// The seeds are kept in the tree (tests/fuzz/corpus); run this again when a format
// changes.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include <QSqlQuery>
#include <QSqlRecord>

#include "admin/cameras/camerajson.h"
#include "admin/policy/policylogic.h"
#include "console/history/typedcodes.h"
#include "console/players/playermanager.h"
#include "console/profile/profilecipher.h"
#include "console/profile/userconfig.h"
#include "foundation/core/limits.h"
#include "foundation/core/programfolder.h"
#include "foundation/core/programsettings.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/db/localdatabase.h"
#include "foundation/platform/linuxplatform.h"
#include "foundation/platform/keystore.h"
#include "foundation/platform/platform.h"
#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"
#include "langedit/layoutrecords.h"
#include "session/transport/clientkey.h"
#include "tests/tools/players/rtsppeer.h"
#include "tools/simhttp/simencoders.h"
#include "tools/simhttp/simpicture.h"

using namespace vsc;

namespace {

// Builds the seed corpus of the fuzz targets from the product's own writers and saves each seed as
// a file. main takes the output folder as its one argument, stores it in g_root before any seed is
// written, and then builds seeds with the packer, the data sets' savers, the profile cipher, the
// settings writer, the local database and the simulated encoders. It hands each seed to put, which
// writes it to g_root/target/name. Seeds that need a temporary folder, a database, the shipped
// templates or an encoder are skipped without an error when those are not available. The program
// returns 2 on a wrong argument count and exits with 1 when a seed cannot be written.
QString g_root;

// The target's folder is created on every call, and Truncate makes a second run overwrite an old
// seed. A failed open or a short write prints the path and ends the whole run with status 1
// instead of going on to the next seed.
void put(const char* target, const char* name, const QByteArray& bytes) {
    QDir().mkpath(g_root + "/" + target);
    QFile f(g_root + "/" + target + "/" + name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s/%s\n", target, name);
        std::exit(1);
    }
}

// Puts one byte in front of a seed, for example withByte('\x01', "ab") gives the three bytes 01,
// 'a', 'b'. The calendar seeds nest two calls, so two such bytes come before the text.
QByteArray withByte(char first, const QByteArray& rest) { return QByteArray(1, first) + rest; }

// Content the targets pack themselves (first byte even: the JSON as it is unpacked).
QByteArray unpacked(const QString& json) { return withByte('\x00', codepage::fromUnicode(json)); }
// Takes bytes that are already encoded and leaves them as they are, while the QString overload
// passes its text through codepage::fromUnicode first.
QByteArray unpacked(const QByteArray& json) { return withByte('\x00', json); }

// Builds a raw HTTP/1.1 response with the status line, Content-Type and, unless length is false, a
// Content-Length that counts the body's bytes. For example ("200 OK", "text/plain", "abc") gives
// the headers, "Content-Length: 3", a blank line and then abc.
QByteArray httpAnswer(const QByteArray& status, const QByteArray& type, const QByteArray& body, bool length = true) {
    QByteArray a = "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\n";
    if (length) a += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return a + "\r\n" + body;
}

// Splits the body into pieces of 700 bytes, each preceded by its size in hex and followed by CRLF,
// and ends with the zero-size chunk. A 1500-byte body gives 2bc, 2bc and 64, that is 700, 700 and
// 100 bytes. An empty body gives only "0\r\n\r\n".
QByteArray chunked(const QByteArray& body) {
    QByteArray out;
    for (qsizetype at = 0; at < body.size(); at += 700) {
        const QByteArray piece = body.mid(at, 700);
        out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    return out + "0\r\n\r\n";
}

// A row of the language-rows target: each value typed as SQLite holds it.
QByteArray rowLine(char table, const QSqlRecord& r) {
    // The line starts with the table letter. Each value then gets a type letter: n for NULL, b for
    // bytes, i for integers, r for doubles, t for everything else as UTF-8. For example, a record
    // holding 12101, "per", NULL and "ok" written under 'e' gives "ei12101|tper|n|tok".
    QByteArray line(1, table);
    for (int i = 0; i < r.count(); ++i) {
        // The separator goes before every value but the first, so a record of one value has no '|'
        // at all.
        if (i) line += '|';
        const QVariant v = r.value(i);
        if (v.isNull()) line += 'n';
        else if (v.typeId() == QMetaType::QByteArray) line += 'b' + v.toByteArray();
        else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) line += 'i' + v.toByteArray();
        else if (v.typeId() == QMetaType::Double) line += 'r' + v.toByteArray();
        else line += 't' + v.toString().toUtf8().replace('\n', ' ').replace('|', '/');
    }
    return line + '\n';
}

}  // namespace

// Exits with 2 and writes nothing unless exactly one argument, the output folder, is given.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    // argv comes in the locale's 8-bit encoding, so it is decoded with fromLocal8Bit before being
    // joined into paths.
    g_root = QString::fromLocal8Bit(argv[1]);

    const QByteArray userRecord = R"({"username":"ali","password":"secret","perms":{"admin":true}})";
    const QByteArray persian = ToUtf8Text(QString::fromUtf16(u"\u0633\u0631\u0648\u0631 \u0645\u0631\u06A9\u0632\u06CC"));
    const QByteArray packedUser = PackContent(userRecord);
    const QByteArray packedPersian = PackContent(persian);
    // The empty text and the 5000 'a' characters give the packer's zero-length case and a long run
    // that compresses well.
    put("unpack", "user", packedUser);
    put("unpack", "persian", packedPersian);
    put("unpack", "empty", PackContent(QByteArray()));
    put("unpack", "long", PackContent(QByteArray(5000, 'a')));

    // The packed user goes into the content string exactly as PackContent returns it, line breaks
    // included, unlike the reply helper below, which strips CRLF.
    const QByteArray login = R"({"cmd":"login","type":1,"session":"0f3a","status":0,"content":")" +
                             packedUser + R"("})";
    const QByteArray info = R"({"cmd":"info","type":2,"address":"127.0.0.1","content":")" + packedPersian + R"("})";
    // The nonce holds braces and an escaped quote inside a string, and o nests an array with an
    // empty object. A frame's end therefore cannot be found by counting braces alone.
    const QByteArray hello = R"({"cmd":"acknowledge","nonce":"a}b{\"c","o":{"x":[1,{}]},"type":2})";
    put("mask", "login", login);
    put("mask", "info", info);
    put("mask", "password", R"({"cmd":"user","type":5,"oldpass":"x","newpass":"y","pin":"1234"})");
    const QByteArray nul(1, '\0');
    // The hello and the login follow each other with no NUL between them. The last two NULs leave
    // an empty frame at the end.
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
    // One connection's replies in order: acknowledge, authenticate, cameras, serverInfo, users, a
    // status refused with 403 and an error text, and signout.
    const QList<QByteArray> session = {
        reply(R"("cmd":"acknowledge","type":2,"status":0,"nonce":"n0","time":1765577730,"zone":-210)", {}),
        reply(R"("cmd":"authenticate","type":1,"status":0,"session":"5e55","address":"127.0.0.1")", me),
        reply(R"("cmd":"cameras","type":1,"status":0,"address":"127.0.0.1")", cameras),
        reply(R"("cmd":"serverInfo","type":1,"status":0,"address":"127.0.0.1")", serverInfo),
        reply(R"("cmd":"users","type":1,"status":0,"address":"127.0.0.1")", usersList),
        reply(R"("cmd":"status","type":1,"status":403,"error":"denied","address":"127.0.0.1")", {}),
        reply(R"("cmd":"signout","type":2,"status":0,"address":"127.0.0.1")", {}),
    };
    // join puts a NUL between replies only, so this seed has six separators and does not end in a
    // NUL.
    put("dispatch", "session", session.join('\0'));
    // Each reply on its own is also a json seed, named reply-0 to reply-6 after its place in
    // session.
    for (int i = 0; i < session.size(); ++i) put("json", QByteArray("reply-" + QByteArray::number(i)).constData(), session[i]);
    put("json", "persian", ToUtf8Text(QString::fromUtf16(u"{\"name\":\"\u0633\u0631\u0648\u0631\",\"n\":-12,\"b\":true,\"z\":null}")));
    put("json", "numbers", R"({"a":1e300,"b":-0,"c":123456789012345678,"d":"42","e":1.5})");
    put("json", "escapes", R"({"a\u00e9":"x\ny","k":{"k":{"k":[1,"2"]}}})");
    put("json", "list", QString::fromUtf16(u"[{\"shortName\":\"cam1\",\"displayName\":\"\u062F\u0631\u0628\","
                                           u"\"enabled\":true,\"active\":1,\"ptz\":{\"enabled\":false}},{}]")
                            .toUtf8());
    // Keeps only the acknowledge and authenticate replies.
    put("dispatch", "login-only", session.mid(0, 2).join('\0'));
    // Uses an address that no other seed uses, with the same serverInfo content.
    put("dispatch", "other-address",
        reply(R"("cmd":"serverInfo","type":1,"status":0,"address":"127.0.0.9")", serverInfo));

    // The data module supplies the field layouts of the data sets saved below.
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
    // These bytes are saved as a table seed and are also encrypted below as the profile seed.
    const QByteArray listBytes = list.saveToBytes();
    put("table", "server-list", listBytes);
    // The extra row sets only the address and the user. The table target loads every seed with a
    // unique key and without one, so this seed exercises both the refused and the accepted
    // duplicate.
    list.append();  // an address listed twice
    list.fieldByName("sv_adrs").setValue(QStringLiteral("127.0.0.1"));
    list.fieldByName("sv_user").setValue(QStringLiteral("op"));
    list.post();
    put("table", "server-list-twice", list.saveToBytes());
    ClientDataSet& panels = dm.CDSPanls;
    panels.append();
    panels.fieldByName("panel_id").setValue(QByteArray("vp_101"));
    panels.fieldByName("srv_addr").setValue(QByteArray("127.0.0.1"));
    panels.fieldByName("cam_name").setValue(QStringLiteral("cam1"));
    panels.fieldByName("cam_type").setValue(1);
    panels.fieldByName("cam_enbl").setValue(true);
    panels.post();
    put("table", "panels", panels.saveToBytes());
    // An untouched data set, saved with its fields but no rows.
    put("table", "empty-pages", dm.CDSPages.saveToBytes());

    const QString key = QStringLiteral("0123456789abcdef0123456789abcdef");
    // A fixed salt and vector keep the seeds the same from one run to the next.
    const QByteArray salt(console::kProfileSaltSize, '\x5a');
    const QByteArray iv(console::kProfileIvSize, '\xa5');
    // The encrypted profile seeds lead with byte 1. The plain settings seed below leads with byte
    // 0.
    put("profile", "server-list", withByte('\x01', console::EncryptProfileBytes(listBytes, key, salt, iv)));
    put("profile", "short", withByte('\x01', console::EncryptProfileBytes("{}", key, salt, iv)));
    // The shared state is reset first, so the written settings hold the defaults except for the
    // language code set next.
    resetSharedState();
    uiGlobals().UiLangCode = QStringLiteral("per");
    put("profile", "settings", withByte('\x00', console::UserConfig::Write(mainState(), uiGlobals(), QRect(10, 20, 800, 600)).toUtf8()));

    // A date in the yyyyMMdd-hhmmss form and one in the slashed y/m/d form, each behind two
    // leading bytes set with withByte.
    put("calendar", "greg", withByte('\x0e', withByte('\x01', "20261212-221530")));
    put("calendar", "pers", withByte('\x0e', withByte('\x00', "1405/09/21-22:15:30")));
    put("calendar", "year-end", withByte('\x00', withByte('\x00', "1403/12/30-23:59:59")));

    // The defaults seed comes from a fresh store. The shell seed comes from a store with one value
    // set under kWinlogonKey.
    KeyStore store;
    store.setString(KeyStore::kLocalMachine, kWinlogonKey, QStringLiteral("Shell"), QStringLiteral("/opt/vsc/vsc"));
    put("keystore", "defaults", KeyStore().toText().toUtf8());
    put("keystore", "shell", store.toText().toUtf8());

    // The temporary folder is removed when it goes out of scope at the end of main. The settings
    // object lives in its own block, so it is synced and destroyed before vsc.conf is read.
    QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    {
        ProgramSettings settings(folder);
        settings.setValue(QString::fromLatin1(ProgramSettings::kSplash), false);
        settings.setValue(QStringLiteral("startup/quitAtLogin"), true);
        // The value holds a space, '=', ';' and quotes, which the settings writer has to carry
        // through its file format.
        settings.setValue(QString::fromLatin1(ProgramSettings::kDefaultPassPhrase), QStringLiteral("x y=z;\"q\""));
        settings.sync();
    }
    QFile conf(dir.filePath(QStringLiteral("vsc.conf")));
    // When vsc.conf was not written, the conf settings seed is skipped without an error.
    if (conf.open(QIODevice::ReadOnly)) put("conf", "settings", conf.readAll());
    // Report files as the simulated server writes them: quoted commas, line breaks,
    // Persian text and date columns.
    put("csv", "login-history",
        QString::fromUtf16(u"time,username,address,result\r\n"
                           u"20261212-221530,admin,127.0.0.1,accepted\r\n"
                           u"20260320-235959,\"\u0639\u0644\u06CC, \u0645\u062F\u06CC\u0631\",10.0.0.2,\"refused\r\ntwice\"\r\n"
                           u"20261231-000000,\"say \"\"hi\"\"\",::1,accepted\r\n")
            .toUtf8());
    // A header row with no data rows.
    put("csv", "header-only", "time,username\r\n");
    // Starts with a UTF-8 byte order mark, uses LF line ends, and has a quoted field that spans
    // two lines.
    put("csv", "bom-lf", "\xEF\xBB\xBF" "a,b\n1,2\n3,\"4\n5\"\n");

    // The administration replies.
    const QByteArray allMembers = QString::fromUtf16(
        u"[{\"username\":\"admin\",\"displayName\":\"\u0645\u062F\u06CC\u0631\",\"status\":\"active\",\"enabled\":true,"
        u"\"home\":\"/\",\"perms\":{\"admin\":true,\"clips\":true,\"lanOnly\":false,\"ptz\":true,\"push\":false,\"rAudio\":true},"
        u"\"connection\":{\"running\":true,\"from\":\"10.0.0.2\",\"hostname\":\"pc1\",\"mac\":\"00:11:22:33:44:55\","
        u"\"time\":\"20261212-221530\",\"version\":\"4.2\"},\"blimit\":{\"enabled\":true,\"quality\":50,\"stream\":2},"
        u"\"groups\":{\"enabled\":false,\"list\":\"\"},\"schedule\":{\"enabled\":true,\"list\":\"0-6/08:00-18:00\"},"
        u"\"sound\":{\"enabled\":false,\"path\":\"\"},\"tlimit\":{\"enabled\":true,\"conn\":60,\"total\":600},"
        u"\"security\":{\"cookie\":{\"enabled\":\"default\"},\"expiration\":{\"enabled\":\"enabled\"},"
        u"\"idleTime\":{\"enabled\":\"disabled\"},\"signIns\":{\"enabled\":\"default\"}},\"meta\":{\"note\":[1,\"x\"]}},"
        u"{\"username\":\"\u0639\u0644\u06CC\",\"status\":\"suspended\"},{\"username\":\"admin\"},7,[]]")
                                      .toUtf8();
    put("users", "all-members", allMembers);
    put("users", "sim-list", usersList);
    put("users", "empty", "[]");
    // 9223372036854775808 is one past the largest signed 64-bit integer. -1e300 is far outside any
    // integer range. 1.5 and the string "12" stand where whole numbers are expected.
    put("users", "big-numbers", R"([{"username":"n","blimit":{"quality":9223372036854775808,"stream":-1e300},"tlimit":{"conn":1.5,"total":"12"}}])");

    admin::Complexity complexity;
    complexity.enabled = complexity.useNumeral = complexity.useBothCases = true;
    complexity.minLength = 8;
    complexity.pinLength = 4;
    complexity.defaultExpireDays = 90;
    // All three complexity flags are set, with a minimum length of 8 and a PIN length of 4, before
    // the content text is written.
    put("policy", "complexity", unpacked(admin::ComplexityContentText(complexity)));
    put("policy", "ban-limits", unpacked(admin::BanLimitContentText({10, 10, 10, 4})));
    put("policy", "time-limits", unpacked(admin::BanLimitContentText({1440, 1440, 1440, 60})));
    put("policy", "user-limits", unpacked(admin::UserLimitContentText({"2880", "0", "240", "10080"})));
    put("policy", "black-list",
        unpacked(admin::ListContentText({{"IP", "10.0.0.9"}, {"HOST", "pc1"}, {"MAC", "00:11:22:33:44:55"},
                                         {"USER", QString::fromUtf16(u"\u0639\u0644\u06CC")}})));
    // A count given as a 14-digit string, a hostname key with an escaped quote, an empty macs
    // object, and a user mapped to an object instead of a number.
    put("policy", "failed-logins",
        unpacked(QByteArray(R"({"addresses":{"10.0.0.9":3,"10.0.0.10":"12345678901234"},"hostnames":{"pc\"1":1},)"
                            R"("macs":{},"users":{"admin":{"n":2}}})")));
    // The only policy seed that leads with 1 and carries packed bytes. The others lead with 0 and
    // carry the JSON itself.
    put("policy", "packed", withByte('\x01', PackContent(admin::BanLimitContentText({1, 2, 3, 4}).toLatin1())));

    put("serverinfo", "sim", unpacked(serverInfo));
    put("serverinfo", "drives",
        unpacked(QByteArray(R"({"displayName":"x","uptime":123456,"status":1,"httpPort":8080,"cpuinfo":{"cores":8,"load":40},)"
                            R"("meminfo":{"total":16000,"free":4000},"drives":[{"path":"C:","total":"476940","free":"102400"},)"
                            R"({"path":"D:","total":"12x","free":"1"}]})")));
    // Writes replyRows zeros followed by one more, so the array holds replyRows + 1 elements. If
    // replyRows were 3, the array would be [0,0,0,0].
    put("serverinfo", "repro-drives-past-the-row-limit",
        unpacked("{\"hostname\":\"h\",\"drives\":[" + QByteArray("0,").repeated(int(Limits().replyRows)) + "0]}"));
    // Each figure is at one end of the 32-bit signed range, 2147483647 or -2147483648.
    put("serverinfo", "repro-memory-figures-at-the-ends-of-int", unpacked(QByteArray(R"({"cpuinfo":{"cores":2147483647,"load":-2147483648},"meminfo":{"total":-2147483648,"free":2147483647}})")));

    put("cameras", "sim", unpacked(cameras));
    {
        admin::CameraRecord r;
        r.srvr_ip = QStringLiteral("127.0.0.1");
        r.shortName = QStringLiteral("cam9");
        r.address = QStringLiteral("10.0.0.9");
        // The display name has quotes and the password has a backslash, so CameraJsonText must
        // escape both.
        r.displayName = QString::fromUtf16(u"\u062F\u0631 \"\u0627\u0635\u0644\u06CC\"");
        r.username = QStringLiteral("u");
        r.password = QStringLiteral("p\\w");
        r.urlPath = QStringLiteral("/live");
        r.urlCamNo = QStringLiteral("1");
        r.cameraType = 4;
        r.enabled = true;
        put("cameras", "editor-object",
            unpacked("[" + codepage::fromUnicode(admin::CameraJsonText(r)).replace("\"enabled\":true", "\"enabled\":true,\"active\":1") + "]"));
    }
    put("cameras", "access-list", unpacked(QByteArray(R"({"access":{"cam1":{"view":true,"clips":false,"ptz":true}}})")));

    const QByteArray clips = "20261212-221530 cam1 00:10:00\r\n20261212-223000 cam2 00:05:00\r\n";
    put("cliplist", "ok", httpAnswer("200 OK", "text/plain", clips));
    put("cliplist", "chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(clips));
    put("cliplist", "refused", httpAnswer("401 Unauthorized", "text/html", "<html>no</html>"));
    // Removing the last 10 bytes leaves Content-Length announcing 10 bytes more than arrive.
    put("cliplist", "short-body", httpAnswer("200 OK", "text/plain", clips).chopped(10));
    // With no Content-Length and HTTP/1.0, only the closing of the connection marks the end of the
    // body.
    put("cliplist", "http10-no-length", httpAnswer("200 OK", "text/plain", clips, false).replace("HTTP/1.1", "HTTP/1.0"));

    // The list-report templates the program folder ships.
    const QDir rpts(QStringLiteral(VSC_SOURCE_DIR "/resources/rpts"));
    // Only .xls files are read, sorted by name, and a template that cannot be opened is skipped.
    // VSC_SOURCE_DIR comes from the build. The file name is passed through toLatin1 to become the
    // seed name.
    for (const QString& name : rpts.entryList({QStringLiteral("*.xls")}, QDir::Files, QDir::Name)) {
        QFile t(rpts.filePath(name));
        if (t.open(QIODevice::ReadOnly)) put("rpts", name.toLatin1().constData(), t.readAll());
    }

    {
        // A traffic log as the session writes it, a UTF-8 one, long lines.
        put("history", "traffic", codepage::fromUnicode(QString::fromUtf16(
            u"22:15:30 127.0.0.1 >> {\"cmd\":\"login\",\"type\":1}\r\n22:15:31 127.0.0.1 << {\"cmd\":\"acknowledge\"}\r\n"
            u"127.0.0.1  \u00BB  \u0645\u062A\u0635\u0644\n")));
        put("history", "utf8", "\xEF\xBB\xBF" + QString::fromUtf16(u"\u0633\u0631\u0648\u0631\nline 2\r\n").toUtf8());
        // Two long lines of 9000 and 4000 characters, the second ending in CRLF, followed by an
        // empty line.
        put("history", "long-line", QByteArray(9000, 'x') + "\n" + QByteArray(4000, 'y') + "\r\n\n");
    }

    {
        // The language rows as the console writes them: built-in messages, a form's records.
        QTemporaryDir dbDir;
        LocalDatabase db;
        // All langrows seeds depend on this chain. If the database does not open, or the tables or
        // built-in messages cannot be made, no langrows seed is written and no error is reported.
        if (db.open(dbDir.filePath(QStringLiteral("uclient.db"))) && db.createTables() && db.FillTableOfMsgs()) {
            langedit::FormDescription form;
            form.name = QStringLiteral("Form_Lang");
            form.clientWidth = 1024;
            langedit::ControlDescription button;
            button.name = QStringLiteral("BtnPost");
            button.classes = {QStringLiteral("TAdvGlowButton")};
            button.parentClass = QStringLiteral("TAdvPanel");
            button.parentWidth = 400;
            button.top = 5;
            button.left = 20;
            button.height = 30;
            button.width = 100;
            button.text = QString::fromUtf16(u"\u062B\u0628\u062A");
            button.hint = QStringLiteral("[F10]");
            langedit::ControlDescription grid;
            grid.name = QStringLiteral("DBPGridErrors");
            grid.classes = {QStringLiteral("TDBAdvGrid")};
            grid.width = 800;
            // The third column has an empty field name, so it is bound to no field.
            grid.columns = {{QStringLiteral("TDBGridColumnItem"), QStringLiteral("err_lang"), QStringLiteral("lang"), 62, QStringLiteral("CENTER")},
                            {QStringLiteral("TDBGridColumnItem"), QStringLiteral("err_code"), QStringLiteral("code"), 62, QStringLiteral("LEFT")},
                            {QStringLiteral("TDBGridColumnItem"), QString(), QStringLiteral("unbound"), 20, QStringLiteral("RIGHT")}};
            form.controls = {button, grid};
            // Writes the form's records under language per before they are read back.
            langedit::SaveFormObjects(db, QStringLiteral("per"), QString::fromLatin1(langedit::kProjectCode), form);
            QByteArray rows;
            QSqlQuery q(db.ADConnection());
            // Takes the first four messages by err_code. Their 'e' lines come before the 'l' lines
            // of the layout records.
            q.exec(QStringLiteral("select err_code, err_lang, err_pidx, err_text from uts_errs order by err_code limit 4"));
            while (q.next()) rows += rowLine('e', q.record());
            q.exec(QStringLiteral("select %1 from uts_lngs").arg(QString::fromLatin1(langedit::kLayoutRecordColumns)));
            while (q.next()) rows += rowLine('l', q.record());
            put("langrows", "written", rows);
            // Hand-written rows whose values have other types than the written ones: text where a
            // number is expected, a real, bytes that are not valid UTF-8, both ends of the 32-bit
            // range, and NULLs in place of text.
            put("langrows", "odd-types",
                "ebxyz|tper|tkind|i42\n"
                "ei12101|tper|r1.5|b\xff\xfe\n"
                "ltper|terp|tForm_Lang|tBtnPost|t-|tTAdvGlowButton|tok|n|tCENTER|i8|i2147483647|i-2147483648|i1|i2147483647|i2147483647\n"
                "ltper|terp|tForm_Lang|tDBPGridErrors|t3|tTDBAdvGrid|n|n|n|n|i-2147483648|i0|i0|i0|i0\n"
                "ltper|terp|tForm_Lang|tDBPGridErrors|terr_code|tTDBGridColumnItem|tcode|n|tLEFT|n|i2147483647|i62|n|n|n\n");
        }
    }

    {
        // The players' input: a JPEG picture and a short H.264 stream of the simulated camera.
        sim::JpegEncoder jpegs;
        // Draws the camera's picture onto a 64 by 48 frame, which is then encoded to JPEG.
        sim::SimPicture::draw(jpegs.frame(QSize(64, 48)), QStringLiteral("cam1"), 0, 1, {});
        const QByteArray jpeg = jpegs.encode();
        put("lumbra", "picture", httpAnswer("200 OK", "image/jpeg", jpeg));
        put("lumbra", "chunked", "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(jpeg));
        put("lumbra", "refused", httpAnswer("401 Unauthorized", "text/html", "no"));
        // The announced length, 99999999, is far larger than the picture that follows.
        put("lumbra", "announced-too-long", "HTTP/1.1 200 OK\r\nContent-Length: 99999999\r\n\r\n" + jpeg);
        put("lumbra", "no-length", httpAnswer("200 OK", "image/jpeg", jpeg, false));
        QByteArray huge = jpeg;  // the picture's header declares 45000 x 45000
        // 0xFF 0xC0 is the JPEG baseline start-of-frame marker. Skipping the marker (2 bytes), the
        // segment length (2) and the sample precision (1) reaches the 16-bit height and width,
        // which are then overwritten. If there is no such marker, the seed is the plain picture.
        if (const qsizetype sof = huge.indexOf(QByteArray("\xff\xc0", 2)); sof >= 0)
            huge.replace(sof + 5, 4, QByteArray("\xaf\xc8\xaf\xc8", 4));
        put("lumbra", "huge-picture", httpAnswer("200 OK", "image/jpeg", huge));
        // Two whole JPEG pictures back to back, behind leading byte 1.
        put("korvex", "mjpeg", withByte('\x01', jpeg + jpeg));
        sim::H264Encoder h264;
        QByteArray stream;
        // If the encoder does not open, stream stays empty, and the h264 and rtsp-h264 seeds carry
        // no video at all.
        if (h264.open(QSize(160, 120), 15))
            for (int i = 0; i < 4; ++i) {
                sim::SimPicture::draw(h264.frame(), QStringLiteral("cam1"), i * 66, i, {});
                stream += h264.encode();
            }
        put("korvex", "h264", withByte('\x00', stream));
        put("korvex", "h264-unnamed", withByte('\x02', stream));
        put("korvex", "ff-bytes", withByte('\x00', QByteArray(3000, '\xff')));
        // An RTSP camera's answers as they come on the connection (see fuzz_korvex.cpp):
        // refused once for Digest credentials, then described, set up and playing.
        const QByteArray sdp = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=cam\r\nt=0 0\r\n"
                               "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=control:trackID=1\r\n";
        // The CSeq values run from 1 to 5 in order. The description's Content-Length is counted
        // from sdp, so it matches the bytes that follow.
        const QByteArray answers =
            "RTSP/1.0 401 Unauthorized\r\nCSeq: 1\r\nWWW-Authenticate: Digest realm=\"cam\", nonce=\"n1\", qop=\"auth\"\r\n\r\n"
            "RTSP/1.0 200 OK\r\nCSeq: 2\r\nPublic: OPTIONS, DESCRIBE, SETUP, PLAY, GET_PARAMETER\r\n\r\n"
            "RTSP/1.0 200 OK\r\nCSeq: 3\r\nContent-Base: rtsp://127.0.0.1/live/\r\nContent-Length: " +
            QByteArray::number(sdp.size()) + "\r\n\r\n" + sdp +
            "RTSP/1.0 200 OK\r\nCSeq: 4\r\nTransport: RTP/AVP/TCP;unicast;interleaved=0-1\r\nSession: 7;timeout=60\r\n\r\n"
            "RTSP/1.0 200 OK\r\nCSeq: 5\r\nSession: 7\r\n\r\n";
        QByteArray rtsp;
        quint16 seq = 0;
        // Every NAL unit gets the four-byte start code back in front of it before being split into
        // interleaved packets.
        for (const QByteArray& unit : test::RtspPeer::nalUnits(stream)) rtsp += test::RtspPeer::packets(QByteArray("\0\0\0\1", 4) + unit, 0, seq, 0);
        put("korvex", "rtsp-h264", withByte('R', answers + rtsp));
        QByteArray fragments = test::RtspPeer::rtp(QByteArray("\x7c\x85", 2) + QByteArray(16000, '\xff'), false, 9, seq, 0);
        // Adds more fragments until the seed holds at least 80 KiB (81920 bytes).
        while (fragments.size() < 80 * 1024)
            fragments += test::RtspPeer::rtp(QByteArray("\x7c\x05", 2) + QByteArray(16000, '\xff'), false, 9, seq, 0);
        put("korvex", "rtsp-fragments", withByte('R', answers + fragments));
        // After two short answers, a description announces 2000000000 bytes while only 4096
        // follow.
        put("korvex", "rtsp-huge-description",
            withByte('R', "RTSP/1.0 200 OK\r\nCSeq: 1\r\n\r\nRTSP/1.0 200 OK\r\nCSeq: 2\r\nContent-Length: 2000000000\r\n\r\n" +
                              QByteArray(4096, 'v')));
    }

    // "vsc.conf" with every key a module reads, and with odd values.
    const auto writeConf = [&](const char* name, const QList<QPair<QString, QVariant>>& values) {
        QTemporaryDir confDir;
        {
            ProgramSettings settings{ProgramFolder(confDir.path())};
            for (const auto& [setting, value] : values) settings.setValue(setting, value);
            settings.sync();
        }
        QFile f(confDir.filePath(QStringLiteral("vsc.conf")));
        if (f.open(QIODevice::ReadOnly)) put("conf", name, f.readAll());
    };
    writeConf("every-key",
              {{QString::fromLatin1(ProgramSettings::kRootPassPhrase), QStringLiteral("master phrase")},
               {QString::fromLatin1(ProgramSettings::kDefaultPassPhrase), QStringLiteral("x y=z;\"q\"")},
               {QString::fromLatin1(ProgramSettings::kHistoryCipherPhrase), QString::fromUtf16(u"\u0631\u0645\u0632")},
               {QString::fromLatin1(session::kClientKeySourceSetting), QStringLiteral("source text")},
               {QString::fromLatin1(ProgramSettings::kSplash), false},
               {QStringLiteral("startup/quitAtLogin"), true},
               {QString::fromLatin1(ProgramSettings::kUnpackLimit), 1048576},
               {QString::fromLatin1(console::kPlayerInputLimitKey), 8388608},
               {QString::fromLatin1(LinuxPlatform::kDownloadTimeoutMs), 5000},
               {QString::fromLatin1(LinuxPlatform::kLogOffCommand), QStringLiteral("loginctl terminate-session \"\"")},
               {QString::fromLatin1(LinuxPlatform::kRebootCommand), QStringLiteral("systemctl reboot")},
               {QString::fromLatin1(LinuxPlatform::kPowerOffCommand), QStringLiteral("/usr/bin/sudo -n \"power off\"")},
               {QString::fromLatin1(LinuxPlatform::kTaskManagerCommand), QStringLiteral("xterm -e top")},
               {QString::fromLatin1(LinuxPlatform::kScreenSaverCommand), QStringLiteral("xdg-screensaver activate")},
               {QString::fromLatin1(console::TypedCodes::kSettingsKeys[0]), QStringLiteral("@@Vintore")},
               {QString::fromLatin1(console::TypedCodes::kSettingsKeys[1]), QStringLiteral("@@Bexla")}});
    // A negative limit, a limit that is not a number, a timeout beyond the 32-bit range, a command
    // with an unclosed quote, an empty code, and a list where a single value is expected.
    writeConf("odd-values",
              {{QString::fromLatin1(ProgramSettings::kUnpackLimit), QStringLiteral("-5")},
               {QString::fromLatin1(console::kPlayerInputLimitKey), QStringLiteral("lots")},
               {QString::fromLatin1(LinuxPlatform::kDownloadTimeoutMs), QStringLiteral("99999999999999")},
               {QString::fromLatin1(LinuxPlatform::kPowerOffCommand), QStringLiteral("\"unclosed quote")},
               {QString::fromLatin1(console::TypedCodes::kSettingsKeys[2]), QString()},
               {QStringLiteral("history/codePages"), QStringList{QStringLiteral("a"), QStringLiteral("b")}}});

    // Reached only when every put succeeded, since put ends the run on the first failed write.
    std::printf("seeds written to %s\n", argv[1]);
    return 0;
}
