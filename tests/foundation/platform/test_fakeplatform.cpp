// The recording fake that tests of the console use in place of the machine.

#include <gtest/gtest.h>

#include "foundation/platform/fakeplatform.h"
#include "tests/support/scriptedmessages.h"

using namespace vsc;

TEST(FakePlatform, InstallsItselfWhileItLivesAndTheDefaultDoesNothing) {
    // Keep whatever platform() answered before the fake existed, so the check after the inner
    // scope can show that the fake's destructor puts back exactly that instance.
    Platform* before = &platform();
    {
        // Constructing the fake is all it takes for platform() to answer with it; the closing
        // brace of this scope, where the fake is destroyed, is what uninstalls it.
        FakePlatform fake;
        EXPECT_EQ(&platform(), &fake);
        platform().ExitWindowsWithPrivilege(kExitPowerOff);
        // The power action is not carried out, only appended to powerActions, one entry per call
        // in call order.
        EXPECT_EQ(fake.powerActions, QList<int>{kExitPowerOff});
    }
    EXPECT_EQ(&platform(), before);
    // The inert default answers without touching the machine.
    EXPECT_TRUE(platform().ExitWindowsWithPrivilege(kExitReboot));
    EXPECT_EQ(platform().GetShellValue(kWinlogonKey), "explorer.exe");
}

TEST(FakePlatform, PlayerLifecycleIsRecorded) {
    FakePlatform fake;
    const QString address = "http://u:p@10.0.0.5:8080/h264/cam1/temp.h264-with-a-tail-past-fifty-characters";
    // startProcess runs onStart for each process it fakes; here that creates a top-level window
    // owned by the new pid, titled with a prefix plus the second argument (the address), so the
    // lookup below has a window to find.
    fake.onStart = [&](const FakePlatform::Process& p) { fake.addWindow("Korvex - " + p.args.value(1), p.pid); };
    const qint64 pid = platform().startProcess("/opt/vsc/Korvex", {"-i", address});
    EXPECT_EQ(fake.started, QStringList{"/opt/vsc/Korvex -i " + address});

    // Only the first 50 characters of the address are kept and a different tail is added, so a
    // match can come only from the leading part of the title text.
    const WindowId w = platform().FindWindowByTitlePart(address.left(50) + "different tail", pid);
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(platform().setParentWindow(w, 0x77));
    EXPECT_TRUE(platform().showWindow(w, true));
    EXPECT_TRUE(platform().removeWindowFrame(w));
    EXPECT_TRUE(platform().setWindowPosBottom(w, 0, 0, 320, 240));
    EXPECT_EQ(fake.window(w)->parent, 0x77u);
    EXPECT_EQ(fake.window(w)->geometry, QRect(0, 0, 320, 240));
    // An embedded window is no longer a top-level one.
    EXPECT_EQ(platform().FindWindowByTitlePart(address), 0u);

    EXPECT_TRUE(platform().closeWindow(w));
    EXPECT_FALSE(platform().isWindow(w));
    EXPECT_FALSE(platform().isProcessRunning(pid));
    // windowOps writes each handle as lower-case hex after "0x", which QString::number(w, 16)
    // produces too, so the expected entries are built the same way.
    const QString id = QStringLiteral("0x") + QString::number(w, 16);
    EXPECT_EQ(fake.windowOps, (QStringList{"parent " + id + " 0x77", "show " + id, "frameless " + id,
                                           "pos " + id + " 0 0 320 240 bottom", "close " + id}));
}

TEST(FakePlatform, ProcessesEndByNameAndId) {
    FakePlatform fake;
    const qint64 a = fake.addProcess("/opt/vsc/Korvex");
    const qint64 b = fake.addProcess("/tmp/elsewhere/korvex");
    const qint64 c = fake.addProcess("/opt/vsc/Lumbra");
    // Names match regardless of letter case and folder, so both processes whose file name is that
    // word in either case end; the second call finds none left and answers false.
    EXPECT_TRUE(platform().KillProcessesByName("KORVEX"));
    EXPECT_FALSE(platform().KillProcessesByName("Korvex"));
    EXPECT_EQ(fake.killed, (QList<qint64>{a, b}));
    EXPECT_TRUE(platform().isProcessRunning(c));
    // Ending a process by id succeeds once; a second try on the same id and an id that was never
    // added both answer false.
    EXPECT_TRUE(platform().TerminateProcessById(c));
    EXPECT_FALSE(platform().TerminateProcessById(c));
    EXPECT_FALSE(platform().TerminateProcessById(4242));
}

TEST(FakePlatform, RegistryWritesAreRecordedWithTheRulesOfTheKeyStore) {
    FakePlatform fake;
    test::ScriptedMessages msgs;
    // Each change goes through the fake's key store: the shell value, the first timeout clear
    // (which changes a non-zero value and so answers false), nothing for the second clear that
    // finds 0, then two values from the wheel call. That makes four writes, and the last one is
    // WheelScrollLines.
    EXPECT_TRUE(platform().SetShellValue(kWinlogonKey, "/opt/vsc/vsc"));
    EXPECT_FALSE(platform().ClearForegroundLockTimeout());
    EXPECT_TRUE(platform().ClearForegroundLockTimeout());
    EXPECT_FALSE(platform().SetWheelScroll(0));
    ASSERT_EQ(fake.registryWrites.size(), 4);
    EXPECT_EQ(fake.registryWrites[0].value, "/opt/vsc/vsc");
    EXPECT_EQ(fake.registryWrites[1].name, "ForegroundLockTimeout");
    EXPECT_EQ(fake.registryWrites[3].name, "WheelScrollLines");
    EXPECT_EQ(platform().GetShellValue(kWinlogonKey), "/opt/vsc/vsc");

    // With its key gone, the set fails, shows message 12186 once and records no write.
    fake.keys.removeKey(KeyStore::kLocalMachine, kWinlogonKey);
    EXPECT_FALSE(platform().SetShellValue(kWinlogonKey, "explorer.exe"));
    EXPECT_EQ(msgs.codes(), QList<int>{12186});
    EXPECT_EQ(fake.registryWrites.size(), 4);
}
