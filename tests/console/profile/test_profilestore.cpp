// The profile store: file names, the settings object, loading and saving a profile.

#include <QRegularExpression>

#include "console/profile/profilecipher.h"
#include "console/profile/userconfig.h"
#include "foundation/core/savefile.h"
#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"
#include "tests/console/profile/profiletestsupport.h"
#include "tests/support/testsupport.h"

using namespace vsc;
using namespace vsc::console;

namespace {

// Gives every setting a value different from its default and from 0.
void setDistinctSettings() {
    // Each field gets a value unlike its default and unlike zero, so a key that a save or load
    // drops or mixes up changes the settings text that the round-trip test compares.
    MainState& s = mainState();
    UiGlobals& ui = uiGlobals();
    s.AddCamQ = false;
    s.AutoLogin = true;
    s.CaptionBtns = true;
    s.clMxCPU = 55;
    s.clientIniVer = 1960;
    s.ClrD = 0x123456;
    s.ClrM = 0xFF000005;  // a system colour: negative as a 32-bit value
    ui.UiCharset = 2;
    // The quote and backslash exercise JSON escaping on write and unescaping on read; the
    // round-trip test checks the name comes back unchanged.
    ui.UiFontName = QStringLiteral("Tahoma \"bold\"\\x");
    ui.UiFontSize = 13;
    s.HintShow = false;
    s.IdleTime = 33;
    ui.UiLangCode = QStringLiteral("eng");
    s.lCPU = 71;
    s.lRAM = 72;
    s.lAUT = 9;
    s.MsgTime = 7;
    s.SaveUserLog = false;
    s.PacketTm = 25;
    s.EmptyColor = 0x0A0B0C;
    s.ResizeType = 0;
    s.RptRowH = 18;
    s.ScaledBmp = false;
    s.ShowUsage = true;
    s.StreamTP = 1;
    s.strVideo = 2;
    s.strAudio = true;
    ui.UiTheme = 11;
    s.tmp_Path = QStringLiteral("/var/tmp/a very long folder name that makes the Base64 text break its lines/tmp/");
    s.TourTime = 8;
    // A negative value checks that signed settings keep their sign through the JSON text.
    s.dMargin = -3;
    s.VideoBtns = true;
    s.Videofps = 20;
    s.VideoWait = 12;
    s.dVideoTP = 1;
    s.zFactor = 15;
}

// The settings as the writer sees them with the window where the file put it.
QString settingsText() {
    // The writer takes the window position from the pLeft, pTop, pWidth and pHeight fields, not
    // from the live window, so tests copy the geometry into those fields before they compare
    // texts.
    const MainState& s = mainState();
    return UserConfig::Write(s, uiGlobals(), QRect(s.pLeft, s.pTop, s.pWidth, s.pHeight));
}

}  // namespace

// The stem is the program folder plus "/__" plus the 32 lower-case hex digits of the MD5 of the
// name with a fixed suffix appended.
TEST(ProfileNames, StemIsFolderAndDigestOfNameWithSalt) {
    const ProgramFolder folder(QStringLiteral("/opt/vsc"));
    EXPECT_EQ(ProfileFileStem(folder, "ali"), "/opt/vsc/__" + Md5HexLower("ali~%qev"));
    EXPECT_TRUE(ProfileFileStem(folder, "ali").contains(QRegularExpression("/__[0-9a-f]{32}$")));
    // The name "root" maps to the folder path itself, with no file-name part after the slash.
    EXPECT_EQ(ProfileFileStem(folder, "root"), "/opt/vsc/");
    // Characters from U+0080 up hash as '?': two such names of one length share a stem.
    EXPECT_EQ(ProfileFileStem(folder, QStringLiteral("علی")), ProfileFileStem(folder, QStringLiteral("رضا")));
}

// keys() gives the write order; readOrder() must hold the same names in its own order, so every
// written key is read and every read key is written.
TEST(UserConfigKeys, AreWrittenInTheFileOrderAndReadInTheReaderOrder) {
    QStringList written;
    for (const UserConfig::Key& k : UserConfig::keys()) written << k.name;
    EXPECT_EQ(written.join(','),
              "adCamq,autoLg,capBtn,clCpuX,clIniV,colorD,colorM,fontCs,fontNm,fontSz,hintSw,idleTm,langCd,logUsr,"
              "limcpu,limram,logaut,msgeTm,msgLog,packet,panlCl,posTop,posLft,posHgt,posWdt,reszTp,rptRow,scaled,"
              "shwCpu,strmTp,strVid,strAud,themeC,tmpPth,tourTm,vMargn,vidBtn,vidFps,vidGrb,vidoTp,zoomFc");
    // Sorting both lists makes the comparison ignore order but still catch a missing or doubled
    // name.
    QStringList sortedRead = UserConfig::readOrder();
    QStringList sortedWritten = written;
    sortedRead.sort();
    sortedWritten.sort();
    EXPECT_EQ(sortedRead, sortedWritten);

    // After the reset only the user name is set, so the written text shows the reset values of
    // every other key.
    resetSharedState();
    mainState().lgnUSER = "ali";
    // QRect(1, 2, 3, 4) is x 1, y 2, width 3, height 4: it is written as posTop 2, posLft 1,
    // posHgt 4, posWdt 3, with top before left and height before width.
    const QString json = UserConfig::Write(mainState(), uiGlobals(), QRect(1, 2, 3, 4));
    EXPECT_TRUE(json.startsWith(R"({"adCamq":false,"autoLg":false,"capBtn":false,"clCpuX":0,"clIniV":1951,)"));
    EXPECT_TRUE(json.contains(R"("logUsr":"ali")"));
    EXPECT_TRUE(json.contains(R"("posTop":2,"posLft":1,"posHgt":4,"posWdt":3)"));
    EXPECT_TRUE(json.endsWith(R"("zoomFc":0})"));
    // The whole object is written on one line with no line breaks.
    EXPECT_FALSE(json.contains('\n'));
}

TEST(UserConfigKeys, JsonStringsDropLineBreaksAndEscapeTheRest) {
    EXPECT_EQ(JsonQuote(QStringLiteral("a\r\nb\"c\\d\te\x01")), R"("ab\"c\\d\te\u0001")");
    // Characters from U+0080 up and '/' pass through without escaping.
    EXPECT_EQ(JsonQuote(QStringLiteral("فارسی/x")), QStringLiteral("\"فارسی/x\""));
}

// Read applies keys in readOrder and stops at the first key whose value has the wrong type: keys
// before it keep their new values, and keys after it keep what they held.
TEST(UserConfigKeys, ReadingStopsAtTheFirstUnreadableKey) {
    resetSharedState();
    MainState& s = mainState();
    // clIniV, logUsr, themeC, colorD are read before fontNm; fontNm is a number.
    const UserConfig::ReadResult r = UserConfig::Read(
        R"({"clIniV":7,"logUsr":"ali","themeC":260,"colorD":-16,"fontNm":5,"msgeTm":9})", s, uiGlobals());
    // parsed says the text was JSON; complete says every key was read.
    EXPECT_TRUE(r.parsed);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.logUsr, "ali");
    EXPECT_EQ(s.clientIniVer, 7);
    // 260 is 256 + 4, so a one-byte field keeps 4.
    EXPECT_EQ(uiGlobals().UiTheme, 4);  // a byte keeps the low bits
    // -16 stored as an unsigned 32-bit value is 0xFFFFFFF0.
    EXPECT_EQ(s.ClrD, 0xFFFFFFF0u);
    // msgeTm comes after fontNm in the read order, so the 9 in the text is never applied.
    EXPECT_EQ(s.MsgTime, 0);  // after the failure: untouched

    // Missing keys (and nulls) read as empty; a text that is not JSON reads nothing.
    s.MsgTime = 4;
    // A null or missing key sets its setting to zero or empty, so MsgTime goes from 4 to 0 and
    // clientIniVer to 0.
    const UserConfig::ReadResult r2 = UserConfig::Read(R"({"logUsr":null})", s, uiGlobals());
    EXPECT_TRUE(r2.complete);
    EXPECT_EQ(s.MsgTime, 0);
    EXPECT_EQ(s.clientIniVer, 0);
    s.MsgTime = 4;
    // Truncated JSON gives parsed false, and no setting changes: MsgTime keeps its 4.
    EXPECT_FALSE(UserConfig::Read(R"({"msgeTm":1,)", s, uiGlobals()).parsed);
    EXPECT_EQ(s.MsgTime, 4);
}

TEST(UserConfigKeys, ANumberOutsideTheIntegerRangeIsUnreadable) {
    // The first key read is clIniV: a number it cannot hold stops the read there,
    // however large (converting 1e300 to an integer first would be undefined).
    struct Case {
        const char* text;
        bool readable;
        int value;
    };
    // 2147483647 and -2147483648 fit an int; one past either end, a fraction and 1e300 in either
    // sign are all rejected.
    const Case cases[] = {
        {"1e300", false, 0},       {"-1e300", false, 0},         {"2147483648", false, 0},
        {"-2147483649", false, 0}, {"1.5", false, 0},            {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1}, {"12", true, 12},
    };
    for (const Case& c : cases) {
        resetSharedState();
        MainState& s = mainState();
        // 99 is a marker: a rejected value must leave it in place, which shows nothing was stored.
        s.clientIniVer = 99;
        const UserConfig::ReadResult r =
            UserConfig::Read(QStringLiteral("{\"clIniV\":%1}").arg(QLatin1String(c.text)), s, uiGlobals());
        EXPECT_TRUE(r.parsed) << c.text;
        if (c.readable) {
            EXPECT_EQ(s.clientIniVer, c.value) << c.text;
        } else {
            EXPECT_FALSE(r.complete) << c.text;
            EXPECT_EQ(s.clientIniVer, 99) << c.text;
        }
    }
}

using ProfileStoreTest = test::ProfileFolder;

TEST_F(ProfileStoreTest, SaveAndLoadRestoreEverySettingAndTheServerList) {
    nameProfile("ali", "Pass-word1");
    setDistinctSettings();
    addServer("10.0.0.12", 9096, QStringLiteral("اپراتور"), "pw-12", true, QStringLiteral("دوربین شمال"));
    addServer("10.0.0.1", 9100, "admin", "secret", false, "north");
    // Appends a row to the pages table before the save.
    dm->CDSPages.append();
    // The save takes the window position from this geometry.
    window.geometry = QRect(31, 41, 1111, 777);
    ASSERT_TRUE(store->SaveUserConfig("Pass-word1"));

    // These are the same values the window held, so settingsText gives the text the save wrote.
    mainState().pLeft = 31;
    mainState().pTop = 41;
    mainState().pWidth = 1111;
    mainState().pHeight = 777;
    const QString saved = settingsText();
    const QStringList servers = serverRows();
    // A save writes five files, each named as the stem plus one of these extensions.
    for (const char* ext : {".ini", ".usr", ".pgs", ".pnl", ".tur"})
        EXPECT_TRUE(QFile::exists(mainState().logUSRi + ext)) << ext;

    // startRun clears the state as a new program run would; nameProfile sets the user and stem
    // again so the load finds the same files.
    startRun();
    nameProfile("ali", "Pass-word1");
    ASSERT_TRUE(store->LoadUserConfig("Pass-word1"));
    // Every key matches as text, including the escaped font name and the Base64 temp path.
    EXPECT_EQ(settingsText(), saved);
    EXPECT_EQ(serverRows(), servers);
    EXPECT_EQ(mainState().tmp_Path,
              "/var/tmp/a very long folder name that makes the Base64 text break its lines/tmp/");
    EXPECT_EQ(uiGlobals().UiFontName, "Tahoma \"bold\"\\x");
    // The load also pushes settings to the window fake: streamKind follows StreamTP. hints is 0
    // here and stays -1 when a load stops early, as in the wrong-password test.
    EXPECT_EQ(window.streamKind, 1);
    EXPECT_TRUE(window.footer);
    EXPECT_TRUE(window.header);
    EXPECT_EQ(window.clamps, 1);
    EXPECT_EQ(window.hints, 0);
    // The last-login line names the user (remember was on).
    EXPECT_EQ(RememberedUserName(mainState().folder), "ali");
}

// After a save and a load, no file in the folder holds the server password or the settings key
// name in plain text, so both are stored only encrypted.
TEST_F(ProfileStoreTest, DecryptedSettingsNeverReachTheDisk) {
    nameProfile("ali", "pw");
    store->ApplyProfileDefaults();
    addServer("10.0.0.5", 9096, "operator", "server-secret", false, "x");
    ASSERT_TRUE(store->SaveUserConfig("pw"));
    startRun();
    nameProfile("ali", "pw");
    ASSERT_TRUE(store->LoadUserConfig("pw"));
    const auto files = folderContents();
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        EXPECT_FALSE(it.value().contains("server-secret")) << it.key().toStdString();
        EXPECT_FALSE(it.value().contains("\"logUsr\"")) << it.key().toStdString();
    }
    // __user.log is a plain text file of one CRLF-ended line, with the user name after " by:".
    const QByteArray lastLogin = folderContents().value("__user.log");
    EXPECT_TRUE(lastLogin.startsWith("Last login at "));
    EXPECT_TRUE(lastLogin.endsWith(" by:ali\r\n"));
    EXPECT_EQ(lastLogin.count('\n'), 1);
}

// With a wrong password the load returns false before it changes the files, the server list or any
// setting.
TEST_F(ProfileStoreTest, WrongPasswordChangesNothing) {
    nameProfile("ali", "right");
    store->ApplyProfileDefaults();
    addServer("10.0.0.5", 9096, "operator", "x-pass", false, "x");
    ASSERT_TRUE(store->SaveUserConfig("right"));
    const auto before = folderContents();

    startRun();
    nameProfile("ali", "wrong");
    // 99 is a marker that a load must not overwrite.
    mainState().MsgTime = 99;
    EXPECT_FALSE(store->LoadUserConfig("wrong"));
    EXPECT_EQ(folderContents(), before);
    EXPECT_TRUE(dm->CDSSvList.isEmpty());  // the server list is not touched
    EXPECT_EQ(mainState().MsgTime, 99);     // nor the settings
    EXPECT_EQ(window.hints, -1);            // the load stopped at once
}

// The stems match, but the decrypted logUsr names the other user, so the load fails; settings read
// before the mismatch, such as the theme, keep their values.
TEST_F(ProfileStoreTest, ASettingsFileOfAnotherNameFailsWithTheKeysReadSoFar) {
    // Two names with one stem: the file names the other one.
    nameProfile(QStringLiteral("علی"), "pw");
    store->ApplyProfileDefaults();
    uiGlobals().UiTheme = 9;
    ASSERT_TRUE(store->SaveUserConfig("pw"));

    startRun();
    nameProfile(QStringLiteral("رضا"), "pw");
    EXPECT_FALSE(store->LoadUserConfig("pw"));
    EXPECT_EQ(uiGlobals().UiTheme, 9);
}

TEST_F(ProfileStoreTest, SettingsTextIsEightBitUnlessTheCodePageCannotHoldIt) {
    nameProfile("ali", "pw");
    store->ApplyProfileDefaults();
    ASSERT_TRUE(store->SaveUserConfig("pw"));
    // The decryption key is the lower-case MD5 hex of the password.
    const auto plain = DecryptProfileFile(mainState().logUSRi + ".ini", Md5HexLower("pw"));
    ASSERT_TRUE(plain.has_value());
    // The defaults set AddCamQ, so the first key reads true, and the writer ends the text with
    // CRLF.
    EXPECT_TRUE(plain->startsWith("{\"adCamq\":true,"));
    EXPECT_TRUE(plain->endsWith("}\r\n"));

    // The Persian Yeh is not in the 8-bit code page: the text goes as UTF-8 with a
    // byte-order mark, and the profile opens again.
    startRun();
    nameProfile(QStringLiteral("مهدی"), "pw");
    store->ApplyProfileDefaults();
    ASSERT_TRUE(store->SaveUserConfig("pw"));
    const auto persian = DecryptProfileFile(mainState().logUSRi + ".ini", Md5HexLower("pw"));
    ASSERT_TRUE(persian.has_value());
    // EF BB BF is the UTF-8 byte-order mark, placed before the opening brace.
    EXPECT_TRUE(persian->startsWith("\xEF\xBB\xBF{"));
    startRun();
    nameProfile(QStringLiteral("مهدی"), "pw");
    EXPECT_TRUE(store->LoadUserConfig("pw"));

    // A name the code page holds stays 8-bit.
    startRun();
    nameProfile(QStringLiteral("علي"), "pw");
    store->ApplyProfileDefaults();
    ASSERT_TRUE(store->SaveUserConfig("pw"));
    const auto arabic = DecryptProfileFile(mainState().logUSRi + ".ini", Md5HexLower("pw"));
    // The file holds the name as converted by codepage::fromUnicode, so the text was stored in the
    // 8-bit code page and not as UTF-8.
    EXPECT_TRUE(arabic->contains(codepage::fromUnicode(QStringLiteral("\"logUsr\":\"علي\""))));
}

TEST_F(ProfileStoreTest, ReadAdjustmentsAndMissingLanguage) {
    nameProfile("ali", "pw");
    const QString ini = mainState().logUSRi + ".ini";
    // Writes the given JSON, plus CRLF as the writer ends it, encrypted with the password's MD5 as
    // the .ini file, then loads it in a fresh run and returns the load result.
    const auto load = [&](const QByteArray& json) {
        startRun();
        nameProfile("ali", "pw");
        EXPECT_TRUE(EncryptProfileFile(json + "\r\n", ini, Md5HexLower("pw")));
        return store->LoadUserConfig("pw");
    };

    // A stored 0 for packet or clCpuX is replaced by 10 and 80, while idleTm 0 stays 0; tmpPth
    // holds Base64 text and is decoded on read.
    ASSERT_TRUE(load(R"({"logUsr":"ali","langCd":"per","packet":0,"clCpuX":0,"idleTm":0,"strmTp":0,"tmpPth":")" +
                     Base64EncodeText("/x/tmp/").toLatin1() + R"("})"));
    EXPECT_EQ(mainState().PacketTm, 10);
    EXPECT_EQ(mainState().clMxCPU, 80);
    EXPECT_EQ(mainState().IdleTime, 0);
    EXPECT_EQ(mainState().tmp_Path, "/x/tmp/");
    EXPECT_EQ(window.streamKind, 0);

    // Without a language code the defaults replace what was read.
    ASSERT_TRUE(load(R"({"logUsr":"ali","themeC":3,"msgeTm":9,"capBtn":true})"));
    // themeC 3 became 6 and msgeTm 9 became 3, the default values; langCd became "per".
    EXPECT_EQ(uiGlobals().UiTheme, 6);
    EXPECT_EQ(mainState().MsgTime, 3);
    EXPECT_EQ(uiGlobals().UiLangCode, "per");
    EXPECT_TRUE(mainState().CaptionBtns);  // the defaults leave it

    // A JSON text split over several lines is joined first.
    EXPECT_TRUE(load("{\"logUsr\":\"ali\",\r\n\"langCd\":\"per\"}"));

    // A text that names none of the settings is what a wrong password decrypts to.
    EXPECT_FALSE(load("{\"some\":\"thing\",\"other\":1}"));
    EXPECT_FALSE(load("0123456789abcdef, no settings here"));
}

TEST_F(ProfileStoreTest, DefaultsOfANewProfile) {
    nameProfile("ali", "pw");
    // Set beforehand to show that the defaults leave these two fields alone.
    mainState().CaptionBtns = true;
    mainState().lCPU = 5;
    window.dpi = 144;
    store->ApplyProfileDefaults();
    const MainState& s = mainState();
    const UiGlobals& ui = uiGlobals();
    EXPECT_EQ(ui.UiTheme, 6);
    EXPECT_EQ(ui.UiFontName, "VantorFont");
    EXPECT_EQ(ui.UiFontSize, 11);  // 10 + 144 / 96
    EXPECT_EQ(ui.UiLangCode, "per");
    EXPECT_EQ(s.MsgTime, 3);
    EXPECT_TRUE(s.SaveUserLog && s.HintShow && s.ScaledBmp && s.AddCamQ);
    EXPECT_EQ(s.IdleTime, 15);
    EXPECT_EQ(s.TourTime, 5);
    EXPECT_EQ(s.Videofps, 14);
    EXPECT_EQ(s.EmptyColor, 0x202020);
    EXPECT_EQ(s.ResizeType, 1);
    EXPECT_EQ(s.PacketTm, 10);
    EXPECT_EQ(s.clMxCPU, 80);
    EXPECT_EQ(s.VideoWait, 10);
    EXPECT_EQ(s.zFactor, 10);
    // The default temp path is the program folder's tmpDir.
    EXPECT_EQ(s.tmp_Path, mainState().folder.tmpDir());
    EXPECT_TRUE(s.CaptionBtns);
    EXPECT_EQ(s.lCPU, 5);
    EXPECT_EQ(window.streamKind, 0);

    // A dpi just above 96 still gives font size 10.
    window.dpi = 99;
    store->ApplyProfileDefaults();
    EXPECT_EQ(uiGlobals().UiFontSize, 10);
}

TEST_F(ProfileStoreTest, EmptyServerListComesBackEmpty) {
    nameProfile("ali", "pw");
    store->ApplyProfileDefaults();
    ASSERT_TRUE(store->SaveUserConfig("pw"));
    // Its plain text is the last-login line.
    const auto plain = DecryptProfileFile(mainState().logUSRi + ".usr", Md5HexLower("pw"));
    ASSERT_TRUE(plain.has_value());
    EXPECT_TRUE(plain->startsWith("Last login at "));

    startRun();
    nameProfile("ali", "pw");
    // A stale row is added before the load; loading an empty list must clear it.
    addServer("10.9.9.9", 1, "u", "p-x", false, "stale");
    ASSERT_TRUE(store->LoadUserConfig("pw"));
    EXPECT_TRUE(dm->CDSSvList.isEmpty());
    // The cleared table keeps its 8 fields, so rows can be added again.
    EXPECT_EQ(dm->CDSSvList.fieldCount(), 8);
    addServer("10.0.0.3", 9096, "u", "p-x", false, "usable again");
    EXPECT_EQ(serverRows().size(), 1);
}

TEST_F(ProfileStoreTest, ServerListWithABlankCurrentRowIsStillSaved) {
    nameProfile("ali", "pw");
    addServer("10.0.0.7", 9096, "u", "p-x", false, "kept");
    // The blank pending row does not stop the save of the complete row before it.
    dm->CDSSvList.append();  // a pending row with no address
    ASSERT_TRUE(store->SaveServerList(Md5HexLower("pw")));
    startRun();
    nameProfile("ali", "pw");
    ClientDataSet& t = dm->CDSSvList;
    const auto plain = DecryptProfileFile(mainState().logUSRi + ".usr", Md5HexLower("pw"));
    ASSERT_TRUE(plain.has_value());
    // The decrypted bytes load straight into the table to check that the saved row is there.
    t.loadFromBytes(*plain);
    EXPECT_TRUE(t.findKey({"10.0.0.7"}));
}

TEST_F(ProfileStoreTest, AnAddressListedTwiceIsSavedAndLoadedWithEveryRow) {
    nameProfile("ali", "pw");
    store->ApplyProfileDefaults();
    addServer("10.0.0.7", 9096, "first", "p-1", true, "a");
    addServer("10.0.0.2", 9096, "other", "p-x", false, "b");
    addServer("10.0.0.7", 9100, "second", "p-2", false, "c");
    // The editor still open on a third row of that address when the profile is saved.
    ClientDataSet& t = dm->CDSSvList;
    // A pending row with only an address and a user: it is saved with port 9096, an empty
    // password, False and an empty description.
    t.append();
    t.fieldByName("sv_adrs").setValue("10.0.0.7");
    t.fieldByName("sv_user").setValue("third");
    ASSERT_TRUE(store->SaveUserConfig("pw"));
    const QStringList saved = serverRows();
    // Rows come out ordered by address, and rows of one address keep the order they were added in,
    // with the pending row last.
    EXPECT_EQ(saved, QStringList({"10.0.0.2|9096|other|p-x|False|b", "10.0.0.7|9096|first|p-1|True|a",
                                  "10.0.0.7|9100|second|p-2|False|c", "10.0.0.7|9096|third||False|"}));

    startRun();
    nameProfile("ali", "pw");
    ASSERT_TRUE(store->LoadUserConfig("pw"));
    EXPECT_EQ(serverRows(), saved);
    // A repeated address raises no message on load.
    EXPECT_TRUE(msgs.shown.isEmpty());
    // Loaded, the list takes the address once more, after its other rows.
    addServer("10.0.0.7", 9096, "fourth", "p-4", false, "d");
    EXPECT_EQ(serverRows().last(), "10.0.0.7|9096|fourth|p-4|False|d");
    EXPECT_EQ(serverRows().size(), 5);
}

TEST_F(ProfileStoreTest, SavedPanelsLoseServerStreamAddressesOnly) {
    nameProfile("ali", "pw");
    store->ApplyProfileDefaults();
    ClientDataSet& p = dm->CDSPanls;
    // Appends and posts one panel row with the given id, server, camera name and URL.
    const auto panel = [&](const char* id, const char* srv, const char* cam, const char* url) {
        p.append();
        p.fieldByName("panel_id").setValue(id);
        p.fieldByName("srv_addr").setValue(srv);
        p.fieldByName("cam_name").setValue(cam);
        p.fieldByName("cam_vurl").setValue(url);
        p.post();
    };
    // Only the first row has both a server and a camera name, so its URL is blanked on save. The
    // typed URL with no server, and the row with a server but no camera name, keep theirs.
    panel("vp_10101", "10.0.0.1", "cam1", "http://10.0.0.1:8080/cam1");
    panel("vp_10102", "", "", "rtsp://typed/address");
    panel("vp_10103", "10.0.0.1", "", "http://half");
    ASSERT_TRUE(store->SaveUserConfig("pw"));

    ClientDataSet loaded;
    // The .pnl file is read with no decryption, in the table's own file format.
    loaded.loadFromFile(mainState().logUSRi + ".pnl");
    QStringList urls;
    loaded.forEachRecord([&](const RecordView& r) { urls << r.fieldByName("cam_vurl").asString(); });
    EXPECT_EQ(urls, QStringList({"", "rtsp://typed/address", "http://half"}));
}

TEST_F(ProfileStoreTest, AFailedWriteIsReportedAndTheOtherFilesAreStillWritten) {
    nameProfile("ali", "pw");
    store->ApplyProfileDefaults();
    ASSERT_TRUE(store->SaveUserConfig("pw"));
    // A folder where the pages file belongs: that file cannot be replaced.
    const QString pgs = mainState().logUSRi + ".pgs";
    // A directory where the pages file was makes writing that one file fail with EISDIR.
    ASSERT_TRUE(QFile::remove(pgs));
    ASSERT_TRUE(QDir().mkdir(pgs));
    mainState().MsgTime = 8;
    // The save returns false and lists only the pages file. The settings, with MsgTime 8, were
    // still written, as the load below shows.
    EXPECT_FALSE(store->SaveUserConfig("pw"));
    EXPECT_EQ(store->saveFailures(), QStringList{SaveFailureText(pgs, SystemErrorText(EISDIR))});
    EXPECT_TRUE(QFileInfo(pgs).isDir());

    // An encrypted file into a folder that does not exist: false, nothing written.
    EXPECT_FALSE(EncryptProfileFile("x", path("missing/file.ini"), Md5HexLower("pw")));
    startRun();
    nameProfile("ali", "pw");
    EXPECT_TRUE(store->LoadUserConfig("pw"));
    EXPECT_EQ(mainState().MsgTime, 8);
}

TEST_F(ProfileStoreTest, LastLoginLineNamesTheUserOrTheStem) {
    // A 30-character name with remember on: the line names the user.
    nameProfile("a-rather-long-user-name-of-30c", "pw", true);
    ASSERT_TRUE(store->writeLastLoginLine());
    EXPECT_EQ(RememberedUserName(mainState().folder), "a-rather-long-user-name-of-30c");

    // With remember off RememberedUserName is empty, and the line ends with " by " and the stem
    // instead of " by:" and the name.
    nameProfile("ali", "pw", false);
    ASSERT_TRUE(store->writeLastLoginLine());
    EXPECT_EQ(RememberedUserName(mainState().folder), "");
    QFile f(LastLoginFile(mainState().folder));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().endsWith(" by " + mainState().logUSRi.toUtf8() + "\r\n"));

    // A Persian name survives the 8-bit text file.
    nameProfile(QStringLiteral("مهدی"), "pw", true);
    ASSERT_TRUE(store->writeLastLoginLine());
    EXPECT_EQ(RememberedUserName(mainState().folder), QStringLiteral("مهدی"));
}

TEST_F(ProfileStoreTest, ASaveTriesEveryFileAndNamesEachOneItCouldNotWrite) {
    nameProfile("ali", "pw");
    store->ApplyProfileDefaults();
    addServer("10.0.0.1", 9096, "operator", "secret", false, "server");
    ASSERT_TRUE(store->SaveUserConfig("pw"));
    const auto before = folderContents();
    {
        // Within this scope the file-size limit makes every write fail with EFBIG; afterwards the
        // folder contents are unchanged.
        test::FileSizeLimit full(1);  // the disk takes nothing more
        EXPECT_FALSE(store->SaveUserConfig("pw"));
    }
    EXPECT_EQ(folderContents(), before);
    const QStringList failures = store->saveFailures();
    QStringList expected;
    // The save tries the files in this order, pages, panels, tours, settings, servers, then the
    // last-login file, and lists each failure without stopping at the first.
    for (const char* ext : {".pgs", ".pnl", ".tur", ".ini", ".usr"})
        expected << SaveFailureText(mainState().logUSRi + ext, SystemErrorText(EFBIG));
    expected << SaveFailureText(LastLoginFile(mainState().folder), SystemErrorText(EFBIG));
    EXPECT_EQ(failures, expected);
}
