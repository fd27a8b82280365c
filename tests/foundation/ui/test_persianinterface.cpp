// Qt's own dialogs and menus in Persian, right to left: the line edits' context menu,
// the file and folder pickers, and submenus (windows that inherit no direction).

#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "foundation/ui/persianinterface.h"

namespace {

// True as soon as one character is in the Arabic script, which Persian is written in, so a
// translated text passes and an untranslated Latin one fails; empty text gives false.
bool hasArabicScript(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Arabic; });
}

}  // namespace

TEST(PersianInterface, QtsOwnTextsArePersianAndItsWindowsRightToLeft) {
    // On failure the message prints qtTranslationsFolder(), so the failing run shows which folder
    // was used.
    ASSERT_TRUE(vsc::ui::InstallPersianInterface()) << vsc::ui::qtTranslationsFolder().toStdString();
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);

    QLineEdit edit;
    edit.setText("abc");
    // The caller owns the menu createStandardContextMenu returns; unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    EXPECT_EQ(menu->layoutDirection(), Qt::RightToLeft);
    int texts = 0;
    for (const QAction* a : menu->actions()) {
        // Separators carry no text, so only actions with text are counted and checked.
        if (a->isSeparator()) continue;
        ++texts;
        EXPECT_TRUE(hasArabicScript(a->text())) << a->text().toStdString();
    }
    EXPECT_GE(texts, 5);  // undo, redo, cut, copy, paste, delete, select all

    QMenu top;
    QMenu* sub = top.addMenu("x");
    EXPECT_EQ(sub->layoutDirection(), Qt::RightToLeft);

    QFileDialog open;
    // Without this option Qt may hand over to the desktop's dialog; this keeps Qt's own widgets,
    // whose labels come from Qt's translations.
    open.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(open.layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(hasArabicScript(open.labelText(QFileDialog::Accept))) << open.labelText(QFileDialog::Accept).toStdString();
    EXPECT_TRUE(hasArabicScript(open.labelText(QFileDialog::Reject)));
    EXPECT_TRUE(hasArabicScript(open.labelText(QFileDialog::LookIn)));
    QFileDialog folder;
    folder.setOption(QFileDialog::DontUseNativeDialog);
    // Folder mode and save mode each set their own Accept label, so each is checked apart.
    folder.setFileMode(QFileDialog::Directory);
    EXPECT_TRUE(hasArabicScript(folder.labelText(QFileDialog::Accept)));
    QFileDialog save;
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    EXPECT_TRUE(hasArabicScript(save.labelText(QFileDialog::Accept)));
}
