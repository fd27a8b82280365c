// The page editor on a real X display as the program shows it (right to left, the
// interface font at a new profile's size): its grid shows every column and its radio
// groups give each choice the height it needs. Screenshot "page-editor-layout.png".

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include "console/ui/tform_wedt.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/uifont.h"
#include "tests/console/wall/wallfixture.h"
#include "tests/support/testsupport.h"

using namespace vsc;
using namespace vsc::console;

namespace {

TEST(WallToolsX11, ThePageEditorShowsEveryColumnAndWholeChoices) {
    VSC_REQUIRE_X11();
    ASSERT_TRUE(vsc::ui::registerUiFontFromResources());
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    vsc::test::WallRun run;
    run.startWall();
    uiGlobals().UiFontName = QStringLiteral("VantorFont");
    uiGlobals().UiFontSize = 8;
    run.connectServer(QStringLiteral("192.0.2.10"), 8080, {"a1", "a2"});
    run.setMatrix(4);
    run.dropCamera(10101, QStringLiteral("192.0.2.10"), "a1");

    bool ran = false;
    run.tools->runEditor = [&](TForm_Wedt& editor) {
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        QTest::qWait(200);
        // Every column at the window's size: no part of the header lies beyond the view.
        QHeaderView* header = editor.GridUsers->horizontalHeader();
        EXPECT_LE(header->length(), editor.GridUsers->viewport()->width());
        EXPECT_EQ(editor.GridUsers->horizontalScrollBar()->maximum(), 0);
        // Each radio button as tall as it asks to be: its caption is not cut.
        for (vsc::ui::DBRadioGroup* g : {editor.edtcam_type, editor.edtcam_enbl})
            for (int i = 0; i < g->count(); ++i) {
                const QAbstractButton* b = g->button(i);
                EXPECT_GE(b->height(), b->sizeHint().height()) << b->text().toStdString();
                EXPECT_TRUE(g->rect().contains(b->geometry())) << b->text().toStdString();
            }
        // The controls stay inside the window.
        for (QWidget* w : {static_cast<QWidget*>(editor.BtnLoadFrame), static_cast<QWidget*>(editor.BtnH264),
                           static_cast<QWidget*>(editor.GridUsers)})
            EXPECT_TRUE(editor.rect().contains(QRect(w->mapTo(&editor, QPoint()), w->size())))
                << w->objectName().toStdString();
        QDir().mkpath(vsc::test::artifactsDir());
        EXPECT_TRUE(editor.grab().save(QDir(vsc::test::artifactsDir()).filePath("page-editor-layout.png")));
        ran = true;
    };
    run.wall->BtnPageEdit->click();
    EXPECT_TRUE(ran);
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

}  // namespace
