#pragma once
// The backup and restore dialog of the open profile: its files listed from the
// program folder, saved into a chosen folder, or restored from the folder of a
// chosen file (console/profile/profilebackup.h).

#include <functional>

#include "console/profile/profilebackup.h"
#include "foundation/ui/secondarywindow.h"

namespace vsc::ui {
class FileListBox;
class GlowButton;
class Label;
}  // namespace vsc::ui

namespace vsc::console {

class TForm_Copy : public vsc::ui::SecondaryWindow {
    Q_OBJECT
public:
    // stem: the open profile's stem; store: held back from saving after a restore.
    TForm_Copy(const QString& stem, const QString& programFolder, ProfileStore* store, QWidget* parent = nullptr);

    // The pickers (file dialogs by default): the save target (only its folder is
    // used) and the file whose folder is restored. An empty answer cancels.
    std::function<QString()> pickSaveTarget;
    std::function<QString()> pickRestoreFile;

    void ListProfileFiles(const QString& folder);
    void BtnSaveClick();
    void BtnLoadClick();

    vsc::ui::Label* LabelTitle;
    vsc::ui::FileListBox* FileListBoxCopy;
    vsc::ui::GlowButton* BtnSave;
    vsc::ui::GlowButton* BtnLoad;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Lists names and enables Save when there are any.
    void showNames(const QStringList& names);
    // The list, and the window with it, as wide as its longest name needs at the font
    // and as high as the files of one profile need (within the screen), from their
    // designed sizes; the buttons and the title keep their places in the middle, the
    // buttons under the list.
    void fitListToNames();

    ProfileBackup m_backup;
    QString m_programFolder;
    // The sizes and places the list grows from, as the window was first shown.
    struct Designed {
        int window = 0, list = 0, title = 0, save = 0, load = 0;
        int windowHeight = 0, listHeight = 0, buttonsTop = 0;
    } m_designed;
};

}  // namespace vsc::console
