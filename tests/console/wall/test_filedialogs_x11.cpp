// Qt's file dialogs of the console on the X display, in the Persian interface: the
// profile backup's save and restore dialogs and the snapshot's save dialog show file
// names, paths, sizes and dates left to right, and open over the main window as the
// console's other windows do. Screenshots for review.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include <functional>

#include "console/profile/profilestore.h"
#include "console/ui/profilepart.h"
#include "console/ui/tform_copy.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/persianinterface.h"
#include "foundation/ui/secondarywindow.h"
#include "tests/console/wall/snapshotsupport.h"
#include "tests/console/wall/wallfixture.h"
#include "tests/support/testsupport.h"

using namespace vsc;
using namespace vsc::console;

namespace {

class FileDialogsX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (!vsc::test::haveX11()) GTEST_SKIP() << "no X display";
        // Qt's dialog reads the home folder and keeps its state in the user's settings.
        ASSERT_TRUE(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(".config")));
        ASSERT_TRUE(vsc::ui::InstallPersianInterface());
        main = &run.startWallWith<SidePanelPart, WallPart, WallToolsPart>({QSize(1200, 760), true, QPoint(150, 90)});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        mainState().TopMrgn = 84;
        mainState().RgtMrgn = 0;
    }
    void TearDown() override {
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }

    // Once the next file dialog is on the screen: checks it, saves its picture, closes it.
    void inspectNextFileDialog(const QString& shot) {
        QTimer::singleShot(100, [this, shot] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr) << shot.toStdString();
            QTest::qWait(300);  // the folder is read
            ++inspected;
            EXPECT_EQ(d->layoutDirection(), Qt::RightToLeft) << shot.toStdString();
            for (const char* name : {"treeView", "listView", "lookInCombo", "fileNameEdit", "fileTypeCombo"}) {
                auto* w = d->findChild<QWidget*>(name);
                ASSERT_NE(w, nullptr) << name;
                EXPECT_EQ(w->layoutDirection(), Qt::LeftToRight) << shot.toStdString() << ": " << name;
            }
            const MainState& s = mainState();
            EXPECT_EQ(d->pos(), vsc::ui::SecondaryWindow::overMainWindow(main->frameGeometry(), d->frameGeometry().size(),
                                                                         s.RgtMrgn, s.TopMrgn))
                << shot.toStdString();
            EXPECT_TRUE(d->grab().save(vsc::test::artifactsDir() + "/" + shot));
            d->reject();
        });
    }

    QTemporaryDir m_home;
    vsc::test::WallRun run;
    TForm_Main* main = nullptr;
    int inspected = 0;
};

TEST_F(FileDialogsX11, TheProfileBackupsSaveAndRestoreDialogs) {
    MainState& s = mainState();
    s.lgnUSER = QStringLiteral("ali");
    s.lgnPASS = QStringLiteral("pw");
    s.logUSRi = ProfileFileStem(s.folder, s.lgnUSER);
    ProfileStore& store = main->part<ProfilePart>()->store();
    store.ApplyProfileDefaults();
    ASSERT_TRUE(store.SaveUserConfig(s.lgnPASS));  // the profile's files and "__user.log"
    QFile big(run.folder.filePath("__big.log"));   // a size in MiB
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(1468006, 'x'));
    big.close();

    QTimer::singleShot(100, [this] {
        auto* copy = qobject_cast<TForm_Copy*>(QApplication::activeModalWidget());
        ASSERT_NE(copy, nullptr);
        inspectNextFileDialog("profile-backup-save-dialog.png");
        copy->BtnSave->click();
        inspectNextFileDialog("profile-restore-dialog.png");
        copy->BtnLoad->click();
        copy->reject();
    });
    main->part<ProfilePart>()->ActProfileSaveClick();
    EXPECT_EQ(inspected, 2);
}

TEST_F(FileDialogsX11, TheSnapshotsSaveDialog) {
    const quint16 port = vsc::test::deadPort();
    run.connectServer("127.0.0.1", port, {"cam1"});
    run.setMatrix(4);
    run.dropCamera(10101, "127.0.0.1", "cam1");
    const QString url = QStringLiteral("http://op:pw@127.0.0.1:%1/image/cam1/w=%2").arg(port).arg(mainState().actWdth);
    run.fake.downloads[url] = vsc::test::jpeg(320);
    inspectNextFileDialog("snapshot-save-dialog-x11.png");
    run.wall->ActSaveClick(run.find<QObject>("tbSav_vp_10101"));
    EXPECT_EQ(inspected, 1);
}

}  // namespace
