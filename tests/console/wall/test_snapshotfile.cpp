// The snapshot's proposed file name and the folder its save dialog opens in.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "console/wall/snapshotfile.h"

using namespace vsc::console;

TEST(SnapshotFile, TheNameIsTheCameraAndThePersianDateAndTime) {
    const struct {
        const char* camera;
        QDateTime at;
        const char* name;
    } cases[] = {
        // 1 Farvardin 1403 is 20 March 2024; the day before is 29 Esfand 1402.
        {"cam1", QDateTime(QDate(2024, 3, 20), QTime(9, 5, 0)), "cam1_1403-01-01_09-05-00.jpg"},
        {"cam1", QDateTime(QDate(2024, 3, 19), QTime(23, 59, 59)), "cam1_1402-12-29_23-59-59.jpg"},
        {"roof", QDateTime(QDate(2026, 12, 12), QTime(22, 41, 7)), "roof_1405-09-21_22-41-07.jpg"},
        // Separators, wildcards and blanks never reach the file name.
        {"../a/b:c*d", QDateTime(QDate(2024, 3, 20), QTime(0, 0, 0)), "..-a-b-c-d_1403-01-01_00-00-00.jpg"},
        {"درب ورودی", QDateTime(QDate(2024, 3, 20), QTime(0, 0, 0)), "درب-ورودی_1403-01-01_00-00-00.jpg"},
        {"", QDateTime(QDate(2024, 3, 20), QTime(0, 0, 0)), "snapshot_1403-01-01_00-00-00.jpg"},
        {"..", QDateTime(QDate(2024, 3, 20), QTime(0, 0, 0)), "snapshot_1403-01-01_00-00-00.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SnapshotFileName(QString::fromUtf8(c.camera), c.at), QString::fromUtf8(c.name)) << c.camera;
}

TEST(SnapshotFile, TheFolderIsTheLastOneWhileItExistsThenAnExistingDefault) {
    QTemporaryDir dir;
    EXPECT_EQ(SnapshotFolder(dir.path()), dir.path());
    const QString gone = dir.filePath("gone");
    const QString fallback = SnapshotFolder(gone);
    EXPECT_NE(fallback, gone);
    EXPECT_TRUE(QDir(fallback).exists());
    EXPECT_EQ(SnapshotFolder(), fallback);
}
