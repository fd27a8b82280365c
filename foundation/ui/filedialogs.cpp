#include "foundation/ui/filedialogs.h"

#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QTreeView>

#include "foundation/core/sharedstate.h"
#include "foundation/ui/secondarywindow.h"

namespace vsc::ui {

namespace {

// The controls of Qt's file dialog whose texts are names, paths, sizes and dates.
const char* const kLeftToRightControls[] = {"listView", "treeView", "lookInCombo", "fileNameEdit", "fileTypeCombo"};

// A painter takes the application's reading direction, not its widget's: the texts a
// style draws for a left-to-right control (the folder box's path) are drawn so.
class LeftToRightTextStyle : public QProxyStyle {
public:
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole textRole) const override {
        const Qt::LayoutDirection was = painter->layoutDirection();
        painter->setLayoutDirection(Qt::LeftToRight);
        QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
        painter->setLayoutDirection(was);
    }
};

void keepLeftToRight(QFileDialog& dialog) {
    QStyle* style = dialog.findChild<LeftToRightTextStyle*>();
    for (const char* name : kLeftToRightControls) {
        auto* w = dialog.findChild<QWidget*>(QString::fromLatin1(name));
        if (!w) continue;
        w->setLayoutDirection(Qt::LeftToRight);
        if (!style) {
            style = new LeftToRightTextStyle;
            style->setParent(&dialog);
        }
        if (w->style() != style) w->setStyle(style);
    }
}

// Room for the size and date columns to be read whole.
constexpr QSize kSize(820, 520);
constexpr int kSizeColumn = 90, kTypeColumn = 110, kDateColumn = 150;

void giveColumnsRoom(QFileDialog& dialog) {
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree || tree->header()->count() < 4) return;
    QHeaderView* header = tree->header();
    header->resizeSection(1, kSizeColumn);
    header->resizeSection(2, kTypeColumn);
    header->resizeSection(3, kDateColumn);
    header->resizeSection(0, qMax(200, tree->viewport()->width() - kSizeColumn - kTypeColumn - kDateColumn));
}

class FileDialogPlacer : public QObject {
public:
    explicit FileDialogPlacer(QFileDialog& dialog) : QObject(&dialog), m_dialog(dialog) {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_dialog && event->type() == QEvent::Show) {
            keepLeftToRight(m_dialog);
            giveColumnsRoom(m_dialog);
            // Over the main window once it is on the screen, else where Qt puts it.
            QWidget* main = mainWindow();
            if (main && main->isVisible()) {
                const MainState& s = mainState();
                m_dialog.move(SecondaryWindow::overMainWindow(main->frameGeometry(), m_dialog.frameGeometry().size(),
                                                              s.RgtMrgn, s.TopMrgn));
            }
        }
        return false;
    }

private:
    QFileDialog& m_dialog;
};

}  // namespace

void PrepareFileDialog(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLayoutDirection(Qt::RightToLeft);
    keepLeftToRight(dialog);
    QSize size = kSize;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 40));
    dialog.resize(size);
    new FileDialogPlacer(dialog);
}

}  // namespace vsc::ui
