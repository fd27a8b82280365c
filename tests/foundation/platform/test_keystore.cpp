// The key store file and the registry operations of the settings dialog and the close
// sequence over it.

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "foundation/platform/keystore.h"
#include "foundation/platform/platform.h"
#include "tests/support/childrun.h"
#include "tests/support/scriptedmessages.h"

using namespace vsc;

namespace {

// The current-user desktop key, which holds both wheel-scroll values and the foreground lock
// timeout.
constexpr const char* kDesktop = registryops::kDesktopKey;
const QString kHKLM = KeyStore::kLocalMachine;
const QString kHKCU = KeyStore::kCurrentUser;

// An unreadable or missing file reads as empty, so a before-and-after comparison also covers a
// file that never existed.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE inside a void helper returns only from the helper; the calling test carries on, with
// the failure already recorded.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Each test gets its own temporary folder for the store file, and msgs records every message the
// code under test shows, checked through shown and codes().
class KeyStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file() const { return dir.filePath(KeyStore::kFileName); }
    test::ScriptedMessages msgs;
};

}  // namespace

TEST_F(KeyStoreTest, FreshStationHasExplorerAsShellAndWritesNothingUntilAChange) {
    KeyStore store(file());
    EXPECT_TRUE(store.isUsable());
    EXPECT_EQ(registryops::GetShellValue(store, kWinlogonKey), "explorer.exe");
    // Reading defaults must not create the file; only a change writes it.
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(KeyStoreTest, ShellValueSurvivesInTheFileWithAwkwardCharacters) {
    // A raw string holding a space, double quotes and a backslash, the characters that the file
    // format has to escape.
    const QString value = R"(/opt/vsc dir/"vsc"\bin)";
    {
        KeyStore store(file());
        ASSERT_TRUE(registryops::SetShellValue(store, kWinlogonKey, value));
    }
    const QByteArray text = readFile(file());
    // In the file, quotes and backslashes inside a text value are each preceded by a backslash.
    EXPECT_TRUE(text.contains(R"("Shell"="/opt/vsc dir/\"vsc\"\\bin")")) << text.constData();
    EXPECT_TRUE(text.contains(R"([HKEY_CURRENT_USER\Control Panel\Desktop])"));
    // Saving writes the defaults as well: the desktop key and a timeout of 200000, which is
    // 0x30d40 and appears as the eight hex digits 00030d40.
    EXPECT_TRUE(text.contains(R"("ForegroundLockTimeout"=dword:00030d40)"));
    KeyStore again(file());
    EXPECT_EQ(registryops::GetShellValue(again, kWinlogonKey), value);
}

TEST_F(KeyStoreTest, KeysAndNamesIgnoreLetterCaseAndOuterBackslashes) {
    KeyStore store(file());
    // A lower-case key path with a trailing backslash and an upper-case value name reach the same
    // value that the usual spelling reads.
    ASSERT_TRUE(store.setString(kHKLM, R"(software\microsoft\windows nt\currentversion\winlogon\)", "SHELL", "x"));
    EXPECT_EQ(registryops::GetShellValue(store, kWinlogonKey), "x");
    EXPECT_TRUE(store.keyExists("hkey_current_user", "Control Panel\\Desktop"));
}

TEST_F(KeyStoreTest, AKeyPathReadsTheSameAfterASaveAndReload) {
    // Spaces and separators mixed at the ends: the path read is the one written back.
    const char* texts[] = {
        "[HKEY_CURRENT_USER\\ Desktop]\n\"A\"=dword:00000001\n",
        "[HKEY_CURRENT_USER\\ \\ Desktop \\ ]\n\"A\"=dword:00000001\n",
    };
    // Each text must be accepted, its save must reload into identical text, and the key must
    // answer to plain "Desktop".
    for (const char* t : texts) {
        KeyStore first;
        ASSERT_TRUE(first.fromText(QString::fromUtf8(t))) << t;
        const QString saved = first.toText();
        KeyStore second;
        ASSERT_TRUE(second.fromText(saved)) << t;
        EXPECT_EQ(second.toText(), saved) << t;
        EXPECT_TRUE(second.keyExists(kHKCU, "Desktop")) << t;
    }
}

TEST_F(KeyStoreTest, MissingKeyShowsMessage12186AndNothingIsWritten) {
    KeyStore store(file());
    ASSERT_TRUE(store.removeKey(kHKLM, kWinlogonKey));
    // Snapshot taken after the key is removed: the failed set below must leave the file byte for
    // byte as it is now.
    const QByteArray before = readFile(file());
    EXPECT_EQ(registryops::GetShellValue(store, kWinlogonKey), "");
    EXPECT_FALSE(registryops::SetShellValue(store, kWinlogonKey, "/opt/vsc/vsc"));
    // The get and the set each show 12186, so two calls give two codes.
    EXPECT_EQ(msgs.codes(), (QList<int>{12186, 12186}));
    EXPECT_EQ(readFile(file()), before);
    EXPECT_FALSE(store.keyExists(kHKLM, kWinlogonKey));  // never created by a write
}

TEST_F(KeyStoreTest, ShellValueMissingOrNotTextReadsEmpty) {
    KeyStore store(file());
    ASSERT_TRUE(store.removeValue(kHKLM, kWinlogonKey, "Shell"));
    EXPECT_EQ(registryops::GetShellValue(store, kWinlogonKey), "");
    // A dword stored under "Shell" reads as empty rather than being turned into text, and shows no
    // message.
    ASSERT_TRUE(store.setDword(kHKLM, kWinlogonKey, "Shell", 5));
    EXPECT_EQ(registryops::GetShellValue(store, kWinlogonKey), "");
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(KeyStoreTest, WheelScrollWritesBothValuesOnlyWhileCharsArePositive) {
    KeyStore store(file());
    // 3 chars: both values become 0 and the answer is false.
    EXPECT_FALSE(registryops::SetWheelScroll(store, 0));
    // With WheelScrollChars positive, the call writes 0 to both values; the false answer here goes
    // with a change having been made.
    EXPECT_EQ(store.value(kHKCU, kDesktop, "WheelScrollChars")->dword, 0u);
    EXPECT_EQ(store.value(kHKCU, kDesktop, "WheelScrollLines")->dword, 0u);
    // Now 0: nothing changes and the answer is true.
    EXPECT_TRUE(registryops::SetWheelScroll(store, 7));
    EXPECT_EQ(store.value(kHKCU, kDesktop, "WheelScrollLines")->dword, 0u);
    // A negative number (stored as 0xFFFFFFFF) is "0 or less".
    ASSERT_TRUE(store.setDword(kHKCU, kDesktop, "WheelScrollChars", 0xFFFFFFFFu));
    EXPECT_TRUE(registryops::SetWheelScroll(store, 7));
    // The file has what memory has.
    KeyStore again(file());
    EXPECT_EQ(again.value(kHKCU, kDesktop, "WheelScrollChars")->dword, 0xFFFFFFFFu);
}

TEST_F(KeyStoreTest, IntegerValuesOfAnotherTypeOrMissingRaise) {
    KeyStore store(file());
    ASSERT_TRUE(store.setString(kHKCU, kDesktop, "WheelScrollChars", "3"));
    // A value of the wrong type raises RegistryError, and so does a missing value; only a key that
    // cannot be opened turns into a plain false.
    EXPECT_THROW(registryops::SetWheelScroll(store, 0), RegistryError);
    ASSERT_TRUE(store.removeValue(kHKCU, kDesktop, "ForegroundLockTimeout"));
    EXPECT_THROW(registryops::ClearForegroundLockTimeout(store), RegistryError);
    ASSERT_TRUE(store.removeKey(kHKCU, kDesktop));
    EXPECT_FALSE(registryops::SetWheelScroll(store, 0));  // key cannot be opened: false, no raise
    EXPECT_FALSE(registryops::ClearForegroundLockTimeout(store));
}

TEST_F(KeyStoreTest, ForegroundLockTimeoutIsClearedOnce) {
    KeyStore store(file());
    EXPECT_FALSE(registryops::ClearForegroundLockTimeout(store));  // 200000 -> 0
    EXPECT_EQ(store.value(kHKCU, kDesktop, "ForegroundLockTimeout")->dword, 0u);
    // The value is already 0, so nothing changes and the answer is true.
    EXPECT_TRUE(registryops::ClearForegroundLockTimeout(store));
}

TEST_F(KeyStoreTest, DamagedFileIsNeverOverwritten) {
    const QByteArray damaged = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon]\n"
                               "\"Shell\"=\"/opt/vsc/vsc\n";  // unclosed text
    writeFile(file(), damaged);
    KeyStore store(file());
    EXPECT_FALSE(store.isUsable());
    // The load error names the line where parsing stopped, which here is the value with its
    // unclosed quote.
    EXPECT_TRUE(store.loadError().contains("line 2")) << store.loadError().toStdString();
    EXPECT_EQ(registryops::GetShellValue(store, kWinlogonKey), "");
    EXPECT_FALSE(registryops::SetShellValue(store, kWinlogonKey, "explorer.exe"));
    EXPECT_FALSE(registryops::SetWheelScroll(store, 0));
    // Three calls on the unusable store add only two messages.
    EXPECT_EQ(msgs.codes(), (QList<int>{12186, 12186}));
    EXPECT_EQ(readFile(file()), damaged);
}

TEST_F(KeyStoreTest, AFileThatIsNotARegularFileWithinItsBoundIsNotReadAndNeverOverwritten) {
    const QByteArray store = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon]\n"
                             "\"Shell\"=\"/opt/vsc/vsc\"\n";
    // Larger than its bound: the values, then a long comment.
    writeFile(file(), store + ';' + QByteArray(KeyStore::kMaxFileBytes, 'x') + '\n');
    const qint64 size = QFileInfo(file()).size();
    // Read in a child whose memory is bounded: an endless device must not be read whole.
    const QString endless = dir.filePath("endless.ini");
    // A link to /dev/zero never reaches its end, so reading it whole would use up memory without
    // limit.
    ASSERT_TRUE(QFile::link("/dev/zero", endless));
    const QString linked = dir.filePath("linked.ini");
    writeFile(dir.filePath("elsewhere.ini"), store);
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere.ini"), linked));
    // The child gets a bounded address space, 512 << 20 = 536870912 bytes beyond its own, and
    // reports its expectations through its result, which must be 0.
    const int child = test::RunInChild(
        [&] {
            for (const QString& path : {file(), endless}) {
                KeyStore unread(path);
                EXPECT_FALSE(unread.isUsable()) << path.toStdString();
                EXPECT_FALSE(registryops::SetShellValue(unread, kWinlogonKey, "explorer.exe"));
            }
            // A link to a regular file reads as the file.
            KeyStore throughLink(linked);
            EXPECT_EQ(registryops::GetShellValue(throughLink, kWinlogonKey), "/opt/vsc/vsc");
        },
        {.addressSpaceMore = 512 << 20});
    EXPECT_EQ(child, 0);
    // The oversize file keeps its size and the link is still a link, so neither was written over.
    EXPECT_EQ(QFileInfo(file()).size(), size);
    EXPECT_TRUE(QFileInfo(endless).isSymLink());
}

TEST_F(KeyStoreTest, ParserRejectsMalformedLines) {
    const char* bad[] = {
        "\"Shell\"=\"x\"\n",                                   // value outside a key
        "[HKEY_USERS\\x]\n",                                   // unknown root
        "[HKEY_CURRENT_USER\\x\n",                             // unclosed key
        "[HKEY_CURRENT_USER\\x]\n\"a\"=dword:123456789\n",     // more than 32 bits
        "[HKEY_CURRENT_USER\\x]\n\"a\"=dword:zz\n",            // not hex
        "[HKEY_CURRENT_USER\\x]\n\"a\"=hex:00\n",              // unknown type
        "[HKEY_CURRENT_USER\\x]\n\"a\"\"b\"\n",                // no '='
        "[HKEY_CURRENT_USER\\x]\n\"a\"=\"b\" tail\n",          // text after the value
    };
    for (const char* text : bad) {
        KeyStore store;
        EXPECT_FALSE(store.fromText(QString::fromUtf8(text))) << text;
    }
    KeyStore store;
    // Accepted: comment and blank lines, CRLF line ends, blanks around '=' and upper-case hex
    // digits.
    EXPECT_TRUE(store.fromText("; comment\r\n\r\n[HKEY_CURRENT_USER\\x]\r\n\"a\" = dword:FFFFFFFF\r\n"));
    EXPECT_EQ(store.value(kHKCU, "x", "a")->dword, 0xFFFFFFFFu);
}

TEST_F(KeyStoreTest, FailedSaveKeepsMemoryAsTheFileIs) {
    // The folder does not exist, so the save fails; the set answers false and memory is put back
    // to what the file holds, so the default shell value still reads.
    KeyStore store(dir.filePath("missing-folder/registry.ini"));
    EXPECT_FALSE(registryops::SetShellValue(store, kWinlogonKey, "/opt/vsc/vsc"));
    EXPECT_EQ(registryops::GetShellValue(store, kWinlogonKey), "explorer.exe");
}
