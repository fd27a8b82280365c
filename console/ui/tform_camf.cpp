/*
 * Builds the camera finder: a title, a search edit and a read-only tree, filled once from
 * FinderTree(dmvsc()). The form filters events of both the edit and the tree. Focusing the edit
 * switches the keyboard layout, Return in the edit runs Search, and Return in the tree sends focus
 * back to the edit. Search flattens the tree depth-first with nodesInOrder and hands the texts to
 * FinderSearch. A click rebuilds the node's path from its root and passes it to FinderNodeClick,
 * which fills ip and cn.
 */
#include "console/ui/tform_camf.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>

#include "console/sidepanel/sidepanellogic.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/platform/platform.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/panels.h"

namespace vsc::console {

namespace {
// Passed to the platform's layout switch each time the search edit gains focus.
const QString kPersianLayout = QStringLiteral("00000429");

// Pre-order, each node before its children. Roots A (cameras x, y) and B give A, x, y, B.
void collect(QTreeWidgetItem* item, QList<QTreeWidgetItem*>* out) {
    out->append(item);
    for (int i = 0; i < item->childCount(); ++i) collect(item->child(i), out);
}
}  // namespace

TForm_CamF::TForm_CamF(QWidget* parent) : SecondaryWindow(kClient, parent) {
    setObjectName(QStringLiteral("Form_CamF"));
    setModal(true);
    setClosesOnEsc(false);  // Tab to the close button and Space (or Return) leaves it
    vsc::ui::ToolPanel* p = panel();

    LabelTitle = new vsc::ui::Label(QStringLiteral("جستجوی دوربین در سرورها"), p);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setGeometry(30, 6, kClient.width() - 60, 24);
    LabelTitle->setAlignment(Qt::AlignCenter);
    setTitleLabel(LabelTitle);

    EditSearch = new vsc::ui::AdvEdit(p);
    EditSearch->setObjectName(QStringLiteral("EditSearch"));
    EditSearch->setGeometry(10, 36, kClient.width() - 20, 36);
    EditSearch->setPlaceholderText(QStringLiteral("جستجوی نام کامل دوربین"));
    EditSearch->setLayoutDirection(Qt::RightToLeft);
    // Lets eventFilter catch focus and Return on the edit.
    EditSearch->installEventFilter(this);

    TreeCams = new QTreeWidget(p);
    TreeCams->setObjectName(QStringLiteral("TreeCams"));
    TreeCams->setGeometry(10, 78, kClient.width() - 20, kClient.height() - 88);
    TreeCams->setHeaderHidden(true);
    TreeCams->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeCams->setLayoutDirection(Qt::RightToLeft);
    // Lets eventFilter catch Return on the tree.
    TreeCams->installEventFilter(this);
    connect(TreeCams, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { TreeClick(item); });
    connect(TreeCams, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { TreeDblClick(item); });

    // Filled only here. Later data changes show only if FillTree is called again.
    FillTree();
}

void TForm_CamF::FillTree() {
    // Deletes the items of any previous fill.
    TreeCams->clear();
    for (const FinderServer& s : FinderTree(dmvsc())) {
        // Each FinderServer gets its own root, with the address as its text and one child per
        // camera.
        auto* root = new QTreeWidgetItem(TreeCams, QStringList{s.ip});
        for (const QString& c : s.cameras) new QTreeWidgetItem(root, QStringList{c});
    }
    // QTreeWidget sorts every level by text, so roots and cameras alike end up in ascending order.
    TreeCams->sortItems(0, Qt::AscendingOrder);
}

QList<QTreeWidgetItem*> TForm_CamF::nodesInOrder() const {
    QList<QTreeWidgetItem*> out;
    // The list positions are what FinderSearch's result indexes.
    for (int i = 0; i < TreeCams->topLevelItemCount(); ++i) collect(TreeCams->topLevelItem(i), &out);
    return out;
}

bool TForm_CamF::Search() {
    const QList<QTreeWidgetItem*> nodes = nodesInOrder();
    QStringList texts;
    // texts[i] is the text of nodes[i].
    for (const QTreeWidgetItem* n : nodes) texts.append(n->text(0));
    // The search starts at the selected node's index among its siblings, taken as a
    // position in the whole tree (the first node when none is selected).
    int start = 0;
    if (QTreeWidgetItem* sel = TreeCams->currentItem()) {
        start = sel->parent() ? sel->parent()->indexOfChild(sel) : TreeCams->indexOfTopLevelItem(sel);
    }
    // A negative result means no node matched.
    const int found = FinderSearch(texts, start, EditSearch->text());
    if (found < 0) {
        // Nothing found: no node of an earlier search stays marked as if it were the answer.
        TreeCams->clearSelection();
        // With no current item, the next Search starts again from the first node.
        TreeCams->setCurrentItem(nullptr);
        ip.clear();
        cn.clear();
        return false;
    }
    QTreeWidgetItem* node = nodes.at(found);
    // Every ancestor is expanded so that the found node can be seen.
    for (QTreeWidgetItem* up = node->parent(); up; up = up->parent()) up->setExpanded(true);
    node->setExpanded(true);
    TreeCams->setCurrentItem(node);
    // Focus moves to the tree, so a second Return there goes back to the edit for the next search.
    TreeCams->setFocus();
    return true;
}

void TForm_CamF::TreeClick(QTreeWidgetItem* item) {
    // Cleared first, so a null item, or a path FinderNodeClick cannot resolve, leaves both empty.
    ip.clear();
    cn.clear();
    if (!item) return;
    QStringList path;
    // Root-first texts: {address} for a server node, {address, camera} for a camera node.
    for (QTreeWidgetItem* n = item; n; n = n->parent()) path.prepend(n->text(0));
    FinderNodeClick(path, &ip, &cn);
}

void TForm_CamF::TreeDblClick(QTreeWidgetItem* item) {
    TreeClick(item);
    // Closes the finder only when the click filled cn.
    if (!cn.isEmpty()) accept();
}

bool TForm_CamF::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditSearch && event->type() == QEvent::FocusIn) {
        platform().switchKeyboardLayout(kPersianLayout);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == EditSearch) Search();
            else if (watched == TreeCams) EditSearch->setFocus();
            // Return is consumed here and goes no further to the edit or the tree.
            return true;
        }
    }
    // All other events get the base window's handling.
    return SecondaryWindow::eventFilter(watched, event);
}

}  // namespace vsc::console
