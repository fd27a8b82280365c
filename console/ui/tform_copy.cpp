/*
 * Builds the profile backup dialog around a ProfileBackup object. The list shows the names it
 * reports, and Save and Load first ask one of two picker functions, then call SaveTo or
 * RestoreFrom. Each time the window is shown it lists the program folder again. showNames then
 * refreshes Save's enabled state, and fitListToNames grows the window, list, title and buttons
 * from the sizes recorded at the first visible fit. The pickers are replaceable std::function
 * members; by default they are QFileDialogs prepared by PrepareFileDialog and opened at the
 * program folder.
 */
#include "console/ui/tform_copy.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

#include "foundation/ui/buttons.h"
#include "foundation/ui/filedialogs.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/lists.h"
#include "foundation/ui/panels.h"

namespace vsc::console {

TForm_Copy::TForm_Copy(const QString& stem, const QString& programFolder, ProfileStore* store, QWidget* parent)
    : SecondaryWindow(QSize(400, 300), parent), m_backup(stem, programFolder, store), m_programFolder(programFolder) {
    setObjectName(QStringLiteral("Form_Copy"));
    setModal(true);
    vsc::ui::ToolPanel* p = panel();

    LabelTitle = new vsc::ui::Label(QStringLiteral("ذخیره سازی و بازیابی پروفایل کاربری"), p);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setGeometry(20, 6, 360, 24);
    LabelTitle->setAlignment(Qt::AlignCenter);
    setTitleLabel(LabelTitle);

    FileListBoxCopy = new vsc::ui::FileListBox(p);
    FileListBoxCopy->setObjectName(QStringLiteral("FileListBoxCopy"));
    FileListBoxCopy->setGeometry(20, 40, 360, 196);
    FileListBoxCopy->setLayoutDirection(Qt::LeftToRight);  // file names read left to right

    BtnSave = new vsc::ui::GlowButton(QStringLiteral("ذخیره"), p);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnSave->setToolTip(QStringLiteral("ذخیره پروفایل"));
    BtnSave->setGeometry(210, 248, 90, 36);
    connect(BtnSave, &QAbstractButton::clicked, this, &TForm_Copy::BtnSaveClick);

    BtnLoad = new vsc::ui::GlowButton(QStringLiteral("بازیابی"), p);
    BtnLoad->setObjectName(QStringLiteral("BtnLoad"));
    BtnLoad->setToolTip(QStringLiteral("بازیابی پروفایل"));
    BtnLoad->setGeometry(100, 248, 90, 36);
    connect(BtnLoad, &QAbstractButton::clicked, this, &TForm_Copy::BtnLoadClick);

    // Returns the first selected path, or an empty string when the dialog is cancelled.
    pickSaveTarget = [this] {
        QFileDialog dialog(this);
        vsc::ui::PrepareFileDialog(dialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDirectory(m_programFolder);
        // Proposes the name "profile". BtnSaveClick uses only the folder of the answer.
        dialog.selectFile(QStringLiteral("profile"));
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    pickRestoreFile = [this] {
        QFileDialog dialog(this);
        vsc::ui::PrepareFileDialog(dialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        // Symbolic links are not resolved, so the folder restored is the one that holds the chosen
        // link itself.
        dialog.setOption(QFileDialog::DontResolveSymlinks);
        dialog.setDirectory(m_programFolder);
        dialog.setNameFilter(QStringLiteral("*.ini"));
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
}

void TForm_Copy::showEvent(QShowEvent* event) {
    SecondaryWindow::showEvent(event);
    // Runs on every show, so files that changed between showings are listed.
    ListProfileFiles(m_programFolder);
}

void TForm_Copy::ListProfileFiles(const QString& folder) { showNames(m_backup.ListProfileFiles(folder)); }

void TForm_Copy::showNames(const QStringList& names) {
    FileListBoxCopy->clear();
    FileListBoxCopy->addItems(names);
    // Save's state comes from m_backup, not from how many names were listed.
    BtnSave->setEnabled(m_backup.saveEnabled());
    fitListToNames();
}

void TForm_Copy::fitListToNames() {
    // Skipped while hidden. showEvent calls it again through ListProfileFiles once the window is
    // visible.
    if (!isVisible()) return;  // laid out when shown
    QListWidget* list = FileListBoxCopy;
    // Recorded once, at the first visible fit; window == 0 marks "not yet recorded". Every later
    // fit grows from these sizes, never from the current ones, so the window can shrink back.
    if (m_designed.window == 0)
        m_designed = {width(),         list->width(),  LabelTitle->width(), BtnSave->x(), BtnLoad->x(),
                      height(),        list->height(), BtnSave->y()};
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The size of the window-system frame around the client area.
    const QSize frame = frameGeometry().size() - size();

    // As high as the files of one profile (settings, servers, pages, panels, tours and
    // the settings kept after wrong passwords) at the font, so that none hides below.
    constexpr int kProfileFiles = 6;
    int growDown = 0;
    if (list->count() > 0) {
        // At most six rows count. With 40-pixel rows and a 1-pixel frame: 6·40 + 2 − 196 = 46
        // pixels of growth. With 18-pixel rows there is none.
        const int rows = qMin(list->count(), kProfileFiles);
        growDown = qMax(0, rows * list->sizeHintForRow(0) + 2 * list->frameWidth() - m_designed.listHeight);
    }
    if (screen)
        growDown = qMin(growDown, qMax(0, screen->availableGeometry().height() - frame.height() - m_designed.windowHeight));
    const int listHeight = m_designed.listHeight + growDown;

    // The widest name, the list's frame and the items' margins, and a vertical scroll
    // bar when there are more names than the list shows.
    int need = 0;
    if (list->count() > 0) {
        // The widest name plus both frame edges and 4 pixels for item margins.
        need = list->sizeHintForColumn(0) + 2 * list->frameWidth() + 4;
        // When all rows do not fit the list's inner height, the width of the vertical scroll bar
        // is added.
        if (list->count() * list->sizeHintForRow(0) > listHeight - 2 * list->frameWidth())
            need += list->verticalScrollBar()->sizeHint().width();
    }
    // For example, a need of 420 against the designed 360 gives 60.
    int grow = qMax(0, need - m_designed.list);
    if (screen)
        grow = qMin(grow, qMax(0, screen->availableGeometry().width() - frame.width() - m_designed.window));
    // Nothing is moved when the window already has the target size.
    if (size() == QSize(m_designed.window + grow, m_designed.windowHeight + growDown)) return;
    resize(m_designed.window + grow, m_designed.windowHeight + growDown);
    list->resize(m_designed.list + grow, listHeight);
    LabelTitle->resize(m_designed.title + grow, LabelTitle->height());
    // Half the growth keeps both buttons centred as the window widens.
    BtnSave->move(m_designed.save + grow / 2, m_designed.buttonsTop + growDown);
    BtnLoad->move(m_designed.load + grow / 2, m_designed.buttonsTop + growDown);
    place();
}

void TForm_Copy::BtnSaveClick() {
    // A missing picker counts as a cancel.
    const QString target = pickSaveTarget ? pickSaveTarget() : QString();
    if (target.isEmpty()) return;
    // Only the folder goes to SaveTo. For example, /a/b/profile becomes /a/b.
    m_backup.SaveTo(QFileInfo(target).absolutePath());
}

void TForm_Copy::BtnLoadClick() {
    const QString picked = pickRestoreFile ? pickRestoreFile() : QString();
    if (picked.isEmpty()) return;
    m_backup.RestoreFrom(picked);
    // Lists the names m_backup keeps after the restore, without scanning the folder again.
    showNames(m_backup.listed());
}

}  // namespace vsc::console
