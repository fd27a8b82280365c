#pragma once
// The camera finder ("جستجوی دوربین در سرورها"): every camera of every connected
// server in a read-only tree, one root node per server address, sorted by text. The
// search edit finds a camera by any part of its name (Persian-normalised, any case);
// a click records the node's server and camera (ip, cn); a double click on a camera
// closes the finder with the OK result; a search that finds nothing leaves no node
// selected. Modal, created per use; Esc does not close it: Tab runs from the search
// edit through the tree to the close button, which Space or Return presses. The finder
// only shows where a camera is: its caller does nothing with it.

#include <QStringList>

#include "foundation/ui/secondarywindow.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace vsc::ui {
class AdvEdit;
class Label;
}  // namespace vsc::ui

namespace vsc::console {

class TForm_CamF : public vsc::ui::SecondaryWindow {
    Q_OBJECT
public:
    static constexpr QSize kClient{450, 280};

    explicit TForm_CamF(QWidget* parent = nullptr);

    vsc::ui::Label* LabelTitle;
    vsc::ui::AdvEdit* EditSearch;
    QTreeWidget* TreeCams;

    QString ip;  // the server of the node clicked last
    QString cn;  // the camera (shortName) of the node clicked last

    // Fills the tree from CDSCamsInfo (done when created).
    void FillTree();
    // Enter in the search edit: selects and expands the first node, from the search's
    // start on, that contains the text; false when none does (the selection is cleared).
    bool Search();
    // A click on a node (null: none selected).
    void TreeClick(QTreeWidgetItem* item);
    void TreeDblClick(QTreeWidgetItem* item);

    // The nodes in tree order, and their texts.
    QList<QTreeWidgetItem*> nodesInOrder() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vsc::console
