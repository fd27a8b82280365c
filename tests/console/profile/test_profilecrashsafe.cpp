// A profile save killed at any point (the process ended by SIGKILL while it writes),
// also while its writes fail part-way (a file-size limit: the disk takes no more),
// leaves every file of the profile whole: the settings and server list decrypt and
// read, the page files load, each as one of the generations that were saved.

#include <QRandomGenerator>

#include <csignal>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/core/savefile.h"
#include "tests/console/profile/profiletestsupport.h"

using namespace vsc;
using namespace vsc::console;

namespace {

using ProfileCrashTest = test::ProfileFolder;

constexpr int kServers = 40;

}  // namespace

TEST_F(ProfileCrashTest, ASaveKilledAtRandomPointsOrFailingPartWayLeavesEveryFileWhole) {
    nameProfile("ali", "Pass-word1");
    for (int i = 0; i < kServers; ++i)
        addServer(QStringLiteral("10.0.%1.%2").arg(i / 200).arg(i % 200 + 1), 9096, QStringLiteral("اپراتور"),
                  "pw", i % 2 == 0, QStringLiteral("سرور %1").arg(i));
    for (int p = 1; p <= 9; ++p) {  // nine pages
        dm->CDSPages.append();  // the new-record rule numbers and stores the page
    }
    ASSERT_TRUE(store->SaveUserConfig("Pass-word1"));
    const QString stem = mainState().logUSRi;

    QRandomGenerator random(20261212);
    for (int round = 0; round < 25; ++round) {
        // Every other round the files may not grow past a limit that cuts some of
        // them (the server list is several kilobytes, the settings about one).
        const quint32 limit = round % 2 ? random.bounded(200u, 6000u) : 0;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (limit) {
                signal(SIGXFSZ, SIG_IGN);  // a write past the limit answers EFBIG
                const rlimit fsize{limit, limit};
                setrlimit(RLIMIT_FSIZE, &fsize);
            }
            // Saves again and again, each generation with other settings, until killed.
            for (int n = 0;; ++n) {
                mainState().clientIniVer = n;
                store->SaveUserConfig("Pass-word1");
            }
        }
        usleep(useconds_t(1000 + random.bounded(40000)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << round;
        SCOPED_TRACE(QStringLiteral("round %1, file-size limit %2").arg(round).arg(limit).toStdString());

        // A new run opens the profile as it was left.
        startRun();
        nameProfile("ali", "Pass-word1");
        ASSERT_TRUE(store->LoadUserConfig("Pass-word1")) << "round " << round;
        EXPECT_EQ(dm->CDSSvList.recordCount(), kServers) << "round " << round;
        for (const char* ext : {".pgs", ".pnl", ".tur"}) {
            ClientDataSet t(QStringLiteral("check"));
            EXPECT_NO_THROW(t.loadFromFile(stem + ext)) << ext << " round " << round;
            if (QLatin1String(ext) == QLatin1String(".pgs")) {
                EXPECT_EQ(t.recordCount(), 9) << "round " << round;
            }
        }
        // The pages come back as the wall loads them, for the next round's saves.
        dm->CDSPages.loadFromFile(stem + ".pgs");
        // What the killed save left in the middle of its work goes at the next start.
        RemoveSaveLeftovers(dir.path());
        const QString name = QFileInfo(stem).fileName();
        QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        QStringList expected = {"__user.log", name + ".ini", name + ".pgs", name + ".pnl", name + ".tur", name + ".usr"};
        expected.sort();
        EXPECT_EQ(files.join(' ').toStdString(), expected.join(' ').toStdString());
    }
}
