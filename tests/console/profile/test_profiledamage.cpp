// Damaged profile files: a right password is never told it is wrong because a file
// is damaged, a damaged file is kept aside untouched before anything is written in its
// place, the operator is told which file and what follows, and the profile's other
// files still open.

#include <QRegularExpression>

#include "console/profile/profilecipher.h"
#include "foundation/core/savefile.h"
#include "foundation/text/textcodec.h"
#include "tests/console/profile/profiletestsupport.h"
#include "tests/support/childrun.h"

#include <sys/stat.h>

using namespace vsc;
using namespace vsc::console;

namespace {

class ProfileDamageTest : public test::ProfileFolder {
protected:
    // A profile "ali" with three servers and settings apart from the defaults, saved.
    void saveProfile() {
        startRun();
        nameProfile("ali", kPass);
        store->ApplyProfileDefaults();
        mainState().MsgTime = 7;
        for (int i = 1; i <= 3; ++i)
            addServer(QStringLiteral("10.0.0.%1").arg(i), 9096, "operator", "secret", false, "server");
        dm->CDSPages.append();
        ASSERT_TRUE(store->SaveUserConfig(kPass));
        startRun();
        nameProfile("ali", kPass);
    }
    QString file(const char* ext) const { return mainState().logUSRi + QLatin1String(ext); }
    QByteArray bytes(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString& path, const QByteArray& b) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }
    // The files kept aside from path (its name + ".damaged-" + date).
    QStringList asideOf(const QString& path) const {
        const QFileInfo info(path);
        return QDir(info.path()).entryList({info.fileName() + ".damaged-*"}, QDir::Files | QDir::Hidden);
    }

    static constexpr const char* kPass = "Right-Pass1";
};

// What a path is, as lstat() sees it, and the bytes it reads to (root reads them all).
struct Entry {
    mode_t mode = 0;
    QString linkTarget;
    QByteArray bytes;
    bool operator==(const Entry&) const = default;
};
Entry entryOf(const QString& path) {
    Entry e;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) e.mode = st.st_mode;
    e.linkTarget = QFileInfo(path).symLinkTarget();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) e.bytes = f.readAll();
    return e;
}

int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QString linkReason() {
    FileRead link;
    link.problem = ReadProblem::Link;
    return link.reason();
}

}  // namespace

TEST_F(ProfileDamageTest, ADamagedSettingsFileOpensTheProfileWithDefaultsAndIsKeptAside) {
    struct Case {
        const char* name;
        std::function<QByteArray(const QByteArray&)> damage;
    };
    const Case cases[] = {
        {"empty", [](const QByteArray&) { return QByteArray(); }},
        {"salt and vector only", [](const QByteArray& b) { return b.left(kProfileHeaderSize); }},
        {"cut short by 16 bytes", [](const QByteArray& b) { return b.left(b.size() - 16); }},
        {"cut to its first blocks", [](const QByteArray& b) { return b.left(kProfileHeaderSize + 40); }},
        {"zero-filled at its own length", [](const QByteArray& b) { return QByteArray(b.size(), '\0'); }},
        {"first block garbled", [](const QByteArray& b) {
             QByteArray d = b;
             for (int i = kProfileHeaderSize; i < kProfileHeaderSize + 16; ++i) d[i] = char(d[i] ^ 0x5A);
             return d;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        saveProfile();
        const QByteArray damaged = c.damage(bytes(file(".ini")));
        write(file(".ini"), damaged);

        // A wrong password is still told (by the server list here, or by the file).
        EXPECT_FALSE(store->LoadUserConfig("Wrong-Pass1"));
        EXPECT_EQ(bytes(file(".ini")), damaged);
        EXPECT_TRUE(asideOf(file(".ini")).isEmpty());

        ASSERT_TRUE(store->LoadUserConfig(kPass));
        EXPECT_EQ(mainState().MsgTime, 3);                // the defaults
        EXPECT_EQ(dm->CDSSvList.recordCount(), 3);        // the other files still open
        EXPECT_FALSE(QFile::exists(file(".ini")));
        const QStringList aside = asideOf(file(".ini"));
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(bytes(QDir(dir.path()).filePath(aside[0])), damaged);  // untouched
        const QStringList report = store->takeLoadReport();
        ASSERT_EQ(report.size(), 1);
        EXPECT_TRUE(report[0].contains(IsolatedPath(file(".ini"))));
        EXPECT_TRUE(report[0].contains(QStringLiteral("آسیب دیده است")));
        EXPECT_TRUE(report[0].contains(aside[0]));

        // The next save writes a new settings file beside the one kept aside.
        ASSERT_TRUE(store->SaveUserConfig(kPass));
        startRun();
        nameProfile("ali", kPass);
        EXPECT_TRUE(store->LoadUserConfig(kPass));
        EXPECT_EQ(asideOf(file(".ini")).size(), 1);
    }
}

TEST_F(ProfileDamageTest, ADamagedSettingsFileWithoutAServerListOpensWithAnyPassword) {
    saveProfile();
    write(file(".ini"), QByteArray());
    ASSERT_TRUE(QFile::remove(file(".usr")));
    // Nothing is left to tell the password: nothing secret is left either.
    EXPECT_TRUE(store->LoadUserConfig("Another-Pass1"));
    EXPECT_EQ(asideOf(file(".ini")).size(), 1);
}

TEST_F(ProfileDamageTest, ATruncatedServerListIsKeptAsideAndTheSettingsStillOpen) {
    saveProfile();
    const QByteArray whole = bytes(file(".usr"));
    const QByteArray damaged = whole.left(whole.size() - 16);
    write(file(".usr"), damaged);

    ASSERT_TRUE(store->LoadUserConfig(kPass));
    EXPECT_EQ(mainState().MsgTime, 7);  // the settings as saved
    EXPECT_TRUE(dm->CDSSvList.isEmpty());
    const QStringList aside = asideOf(file(".usr"));
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(bytes(QDir(dir.path()).filePath(aside[0])), damaged);
    const QStringList report = store->takeLoadReport();
    ASSERT_EQ(report.size(), 1);
    EXPECT_TRUE(report[0].contains(IsolatedPath(file(".usr"))));

    // The close writes the (empty) list; what was kept aside stays for support.
    ASSERT_TRUE(store->SaveUserConfig(kPass));
    EXPECT_EQ(bytes(QDir(dir.path()).filePath(aside[0])), damaged);
}

TEST_F(ProfileDamageTest, PageFilesWhoseCheckFailsAreKeptAsideAndTheOthersStay) {
    saveProfile();
    QByteArray panels = bytes(file(".pnl"));
    panels[panels.size() - 3] = char(panels[panels.size() - 3] ^ 1);  // the checksum no longer holds
    write(file(".pnl"), panels);
    const QByteArray pages = bytes(file(".pgs")).left(20);
    write(file(".pgs"), pages);
    const QByteArray tours = bytes(file(".tur"));

    store->CheckTableFiles();
    const QStringList report = store->takeLoadReport();
    ASSERT_EQ(report.size(), 2);
    EXPECT_TRUE(report[0].contains(IsolatedPath(file(".pgs"))));
    EXPECT_TRUE(report[1].contains(IsolatedPath(file(".pnl"))));
    EXPECT_FALSE(QFile::exists(file(".pgs")));
    EXPECT_FALSE(QFile::exists(file(".pnl")));
    ASSERT_EQ(asideOf(file(".pnl")).size(), 1);
    EXPECT_EQ(bytes(QDir(dir.path()).filePath(asideOf(file(".pnl"))[0])), panels);
    EXPECT_EQ(bytes(file(".tur")), tours);

    // Whole files give no report.
    store->CheckTableFiles();
    EXPECT_TRUE(store->takeLoadReport().isEmpty());

    // A whole table file of other fields (the tours file as the panels file) would not
    // load and would be written over at the close: it is damaged and kept aside.
    saveProfile();
    const QByteArray foreign = bytes(file(".tur"));
    write(file(".pnl"), foreign);
    store->CheckTableFiles();
    const QStringList other = store->takeLoadReport();
    ASSERT_EQ(other.size(), 1);
    EXPECT_TRUE(other[0].contains(IsolatedPath(file(".pnl"))));
    EXPECT_TRUE(other[0].contains(QStringLiteral("فیلدهای دیگر"))) << other[0].toStdString();
    EXPECT_FALSE(QFile::exists(file(".pnl")));
    EXPECT_EQ(asideOf(file(".pnl")).size(), 2);
}

TEST_F(ProfileDamageTest, AProfileFileThatCannotBeReadIsToldAndLeftAsItIs) {
    // The console runs as the folder's owner, not root (who would read a file of mode 000).
    QTemporaryDir outside;
    const QString elsewhere = outside.filePath("elsewhere");
    struct Unreadable {
        const char* name;
        std::function<void(const QString& path)> make;
        QString reason;
    };
    const Unreadable kinds[] = {
        {"no permission to read", [](const QString& p) { ASSERT_TRUE(QFile::setPermissions(p, {})); },
         ReadErrorText(EACCES)},
        {"a folder",
         [](const QString& p) {
             ASSERT_TRUE(QFile::remove(p));
             ASSERT_TRUE(QDir().mkdir(p));
         },
         SystemErrorText(EISDIR)},
        {"a link to a file elsewhere, readable by all",
         [&](const QString& p) {
             QFile::remove(elsewhere);
             ASSERT_TRUE(QFile::copy(p, elsewhere));
             ASSERT_TRUE(QFile::setPermissions(elsewhere, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                              QFileDevice::ReadGroup | QFileDevice::ReadOther));
             ASSERT_TRUE(QFile::remove(p));
             ASSERT_TRUE(QFile::link(elsewhere, p));
         },
         linkReason()},
    };
    for (const char* ext : {".ini", ".usr", ".pnl"}) {
        for (const Unreadable& kind : kinds) {
            SCOPED_TRACE(std::string(ext) + ", " + kind.name);
            QDir(dir.path()).removeRecursively();
            QDir().mkpath(dir.path());
            saveProfile();
            const QString path = file(ext);
            kind.make(path);
            const Entry before = entryOf(path);
            test::GiveTree(dir.path(), test::kOtherUser);

            const int child = test::RunInChild(
                [&] {
          // A wrong password is still told by the server list.
          if (QLatin1String(ext) == QLatin1String(".ini")) EXPECT_FALSE(store->LoadUserConfig("Wrong-Pass1"));
          ASSERT_TRUE(store->LoadUserConfig(kPass));
          store->CheckTableFiles();
          const QStringList report = store->takeLoadReport();
          ASSERT_EQ(report.size(), 1) << report.join('\n').toStdString();
          EXPECT_TRUE(report[0].contains(IsolatedPath(path)));
          EXPECT_TRUE(report[0].contains(kind.reason)) << report[0].toStdString();
          EXPECT_EQ(mainState().MsgTime, QLatin1String(ext) == QLatin1String(".ini") ? 3 : 7);
          EXPECT_EQ(dm->CDSSvList.recordCount(), QLatin1String(ext) == QLatin1String(".usr") ? 0 : 3);

          // The close writes the others and names this one as left untouched.
          EXPECT_FALSE(store->SaveUserConfig(kPass));
          const QStringList failures = store->saveFailures();
          ASSERT_EQ(failures.size(), 1) << failures.join('\n').toStdString();
          EXPECT_TRUE(failures[0].contains(IsolatedPath(path)));
          EXPECT_TRUE(ProfileNotSavedText(failures).contains(kind.reason));
                },
                {test::kOtherUser});
            EXPECT_EQ(child, 0);
            EXPECT_EQ(entryOf(path), before);
            EXPECT_TRUE(asideOf(path).isEmpty());
            if (!before.linkTarget.isEmpty()) EXPECT_EQ(modeOf(elsewhere), 0644);
        }
    }
}

TEST_F(ProfileDamageTest, AProfileFileLinkedToAnEndlessDeviceOrPastItsBoundIsNeverReadWhole) {
    // In a child whose memory is bounded, so that a file read without end fails at once.
    const test::ChildOptions bounded{.addressSpaceMore = 512 << 20};
    saveProfile();
    for (const char* ext : {".ini", ".pgs"}) {
        ASSERT_TRUE(QFile::remove(file(ext)));
        ASSERT_TRUE(QFile::link("/dev/zero", file(ext)));
    }
    const int child = test::RunInChild(
        [&] {
            ASSERT_TRUE(store->LoadUserConfig(kPass));
            store->CheckTableFiles();
            const QStringList report = store->takeLoadReport();
            ASSERT_EQ(report.size(), 2);
            EXPECT_TRUE(report[0].contains(IsolatedPath(file(".ini"))));
            EXPECT_TRUE(report[1].contains(IsolatedPath(file(".pgs"))));
            // The wall's own load of the pages tells it as a file that does not read.
            ClientDataSet pages(QStringLiteral("pages"));
            EXPECT_THROW(pages.loadFromFile(file(".pgs")), DataSetFileError);
        },
        bounded);
    EXPECT_EQ(child, 0);

    // Past its bound a file is damaged (sparse here: it takes no disk).
    saveProfile();
    ASSERT_TRUE(QFile::resize(file(".usr"), kProfileFileMaxBytes + 1));
    const int child2 = test::RunInChild(
        [&] {
            ASSERT_TRUE(store->LoadUserConfig(kPass));
            EXPECT_TRUE(dm->CDSSvList.isEmpty());
            const QStringList report = store->takeLoadReport();
            ASSERT_EQ(report.size(), 1);
            FileRead tooLarge;
            tooLarge.problem = ReadProblem::TooLarge;
            tooLarge.bound = kProfileFileMaxBytes;
            EXPECT_TRUE(report[0].contains(tooLarge.reason())) << report[0].toStdString();
        },
        bounded);
    EXPECT_EQ(child2, 0);
    EXPECT_EQ(asideOf(file(".usr")).size(), 1);
}
