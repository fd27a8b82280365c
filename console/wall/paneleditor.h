#pragma once
// The page editor's work on the panel rows (CDSPanls), without a window: swapping a
// panel with its neighbour in the same page, and the stream kind of every panel. The
// rows move in the table only; the cells on the screen keep their players until the
// program starts again.
//
// A swap renames rows through the key: the moving row becomes "*" for a moment, the
// neighbour takes its id, and "*" takes the neighbour's. Every change is posted. The
// moved panel stays the table's current row, so a repeated move carries it on.

#include <QString>

namespace vsc {
class ClientDataSet;
}

namespace vsc::console {

class PanelEditor {
public:
    explicit PanelEditor(ClientDataSet& panels) : m_panels(panels) {}

    // Moves the current row one panel up in its page: true when rows changed (not
    // for a page's first panel, or without a current row).
    bool moveUp();
    // Moves the current row one panel down in its page: true when rows changed (not
    // for a page's last panel or the table's last row).
    bool moveDown();
    // cam_type := kind in every row; the first row becomes the current one.
    void setStreamKindOfAll(int kind);
    // Posts an edit of the current row that is still pending (before the current row
    // changes or the editor closes).
    void postPending();

private:
    void rename(const QString& from, const QString& to);

    ClientDataSet& m_panels;
};

}  // namespace vsc::console
