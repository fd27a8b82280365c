// "__zmsg.log" written away from the interface thread: the latest content wins, a
// flood is written a few times a second, a failure is told once until a write
// succeeds, and what still waits is written at close (its failure said there).

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "foundation/core/savefile.h"
#include "foundation/core/sharedstate.h"
#include "session/transport/tform_oics.h"
#include "tests/support/scriptedmessages.h"
#include "tests/support/testsupport.h"

using namespace vsc;
using namespace vsc::session;

namespace {

// As QFileInfo reads them for the owner: its own and the user's bits.
constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadUser | QFileDevice::WriteUser;
constexpr QFileDevice::Permissions kOwnerFolder = kOwnerFile | QFileDevice::ExeOwner | QFileDevice::ExeUser;

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

class ReplyLogTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("log/__zmsg.log"));
    test::ScriptedMessages messages;
};

}  // namespace

TEST_F(ReplyLogTest, TheLatestContentWinsAndAFloodIsWrittenAFewTimesASecond) {
    ReplyLog log;
    // The first reply after a quiet spell is written without a flush, in a folder of
    // the operator's own.
    log.keep(file, "first");
    ASSERT_TRUE(QTest::qWaitFor([&] { return contentOf(file) == "first"; }, 5000));
    EXPECT_EQ(QFileInfo(file).permissions(), kOwnerFile);
    EXPECT_EQ(QFileInfo(dir.filePath("log")).permissions(), kOwnerFolder);

    // A reply every millisecond for a second.
    QElapsedTimer spent;
    spent.start();
    int n = 0;
    while (spent.elapsed() < 1000) {
        log.keep(file, "reply " + QByteArray::number(++n));
        QTest::qWait(1);
    }
    const qint64 ms = spent.elapsed();
    ASSERT_TRUE(log.flush());
    EXPECT_EQ(contentOf(file), "reply " + QByteArray::number(n));
    EXPECT_LE(log.writes(), 1 + ms / ReplyLog::kMinIntervalMs + 2) << n << " replies";
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(ReplyLogTest, AFailureIsToldOnceUntilAWriteSucceeds) {
    ReplyLog log;
    log.keep(file, "kept");
    ASSERT_TRUE(log.flush());
    const auto writtenAfter = [&](int before) {
        return QTest::qWaitFor([&] { return log.writes() > before; }, 5000);
    };
    {
        test::FileSizeLimit full(8);
        for (int i = 0; i < 3; ++i) {
            const int before = log.writes();
            log.keep(file, "a reply longer than eight bytes");
            ASSERT_TRUE(writtenAfter(before));
        }
    }
    QTest::qWait(50);  // the results reach this thread
    EXPECT_EQ(contentOf(file), "kept");
    ASSERT_EQ(messages.toasts().size(), 1);
    EXPECT_EQ(messages.toasts()[0].code, 12187);
    EXPECT_EQ(messages.toasts()[0].kind, kToastWarning);
    EXPECT_EQ(messages.toasts()[0].extra, "\r\n" + SaveFailureText(file, SystemErrorText(EFBIG)));

    // The disk takes one again; a failure after that is told again.
    log.keep(file, "taken");
    ASSERT_TRUE(QTest::qWaitFor([&] { return contentOf(file) == "taken"; }, 5000));
    QTest::qWait(50);
    {
        test::FileSizeLimit full(8);
        const int before = log.writes();
        log.keep(file, "a reply longer than eight bytes");
        ASSERT_TRUE(writtenAfter(before));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return messages.toasts().size() == 2; }, 5000));
}

TEST_F(ReplyLogTest, WhatWaitsIsWrittenAtCloseAndItsFailureIsSaidThere) {
    resetSharedState();
    mainState().folder = ProgramFolder(dir.path());
    {
        TForm_Oics oics;
        // The second waits behind the first: the close sequence's flush writes it.
        oics.replyLog().keep(file, "one");
        oics.replyLog().keep(file, "two");
        QString failure;
        EXPECT_TRUE(oics.flushLog(&failure));
        EXPECT_EQ(contentOf(file), "two");

        {
            test::FileSizeLimit full(8);
            oics.replyLog().keep(file, "a reply longer than eight bytes");
            EXPECT_FALSE(oics.flushLog(&failure));
        }
        EXPECT_EQ(failure, SaveFailureText(file, SystemErrorText(EFBIG)));
        EXPECT_EQ(contentOf(file), "two");
        QTest::qWait(50);
        EXPECT_TRUE(messages.shown.isEmpty()) << "said by the close sequence, not by a toast";

        // A session that ends without the close sequence still writes what waits.
        oics.replyLog().keep(file, "three");
        oics.replyLog().keep(file, "four");
    }
    EXPECT_EQ(contentOf(file), "four");
    resetSharedState();
}
