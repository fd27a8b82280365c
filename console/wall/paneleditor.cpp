/*
 * Keeps any pending edit posted before the cursor moves, swaps neighbours with three renames, and
 * rewrites cam_type row by row.
 */
#include "console/wall/paneleditor.h"

#include "foundation/data/clientdataset.h"

namespace vsc::console {

namespace {
const QString kPanelId = QStringLiteral("panel_id");
const QString kPage = QStringLiteral("cam_page");
const QString kKind = QStringLiteral("cam_type");
const QString kMoving = QStringLiteral("*");
}  // namespace

void PanelEditor::postPending() {
    // Any state other than Browse means an edit or insert is still open; it is posted before the
    // cursor moves.
    if (m_panels.state() != ClientDataSet::State::Browse) m_panels.post();
}

void PanelEditor::rename(const QString& from, const QString& to) {
    // An id without a row leaves the table unchanged.
    if (!m_panels.findKey({from})) return;
    m_panels.edit();
    m_panels.fieldByName(kPanelId).setValue(to);
    m_panels.post();
}

bool PanelEditor::moveUp() {
    postPending();
    if (m_panels.isEmpty()) return false;
    const QString id = m_panels.fieldByName(kPanelId).asString();
    // The id is "vp_" + S + n (two digits): the panel before it is number N - 1.
    bool ok = false;
    // For "vp_10203" the number is 10203, so the panel before it is "vp_10202"; an id ending in
    // "01" is its page's first panel and has nothing above it.
    const int number = id.mid(3).toInt(&ok);
    if (!ok || !id.startsWith(QLatin1String("vp_")) || id.endsWith(QLatin1String("01"))) return false;
    const QString previous = QStringLiteral("vp_%1").arg(number - 1);
    rename(id, kMoving);
    rename(previous, id);
    rename(kMoving, previous);
    m_panels.findKey({previous});
    return true;
}

bool PanelEditor::moveDown() {
    postPending();
    if (m_panels.isEmpty()) return false;
    const QString id = m_panels.fieldByName(kPanelId).asString();
    const QString page = m_panels.fieldByName(kPage).asString();
    m_panels.next();
    const QString next = m_panels.fieldByName(kPanelId).asString();
    // next equal to id means the cursor stayed on the table's last row; a different cam_page means
    // the current row is the last panel of its page.
    if (next == id || m_panels.fieldByName(kPage).asString() != page) return false;
    rename(next, kMoving);
    rename(id, next);
    rename(kMoving, id);
    m_panels.findKey({next});
    return true;
}

void PanelEditor::setStreamKindOfAll(int kind) {
    postPending();
    for (m_panels.first(); !m_panels.eof(); m_panels.next()) {
        m_panels.edit();
        m_panels.fieldByName(kKind).setValue(kind);
        m_panels.post();
    }
    m_panels.first();
}

}  // namespace vsc::console
