/*
 * Keeps the wall's pages and panels in the two shared tables held by reference from Tdmvsc. Each
 * method first moves that table's cursor with findKey, first or next, then reads fields or does
 * edit, setValue and post. Callers cannot rely on where the cursor stands after a call. Walks over
 * a page start at the row PanelIdOf(page, 1) and stop at the first row of another cam_page, so
 * they depend on the page's rows being contiguous. Table files are loaded into a separate dataset
 * and are copied over only when their fields fit.
 */
#include "console/wall/walltables.h"

#include <QFile>
#include <QStringList>

#include "console/wall/wallgrid.h"
#include "foundation/data/tdmvsc.h"

namespace vsc::console {

namespace {
const QString kPanelId = QStringLiteral("panel_id");
const QString kServer = QStringLiteral("srv_addr");
const QString kCamera = QStringLiteral("cam_name");
const QString kAddress = QStringLiteral("cam_vurl");
const QString kTitle = QStringLiteral("cam_titl");
const QString kWindow = QStringLiteral("cam_hwnd");
const QString kKind = QStringLiteral("cam_type");
const QString kPage = QStringLiteral("cam_page");
const QString kEnabled = QStringLiteral("cam_enbl");
// Loads a table file into `table` only when it fits the table (TableFileFits): every
// walk of the wall reads these fields. Throws DataSetError on a refusal; the table
// keeps what it held.
void loadTableFile(ClientDataSet& table, const QString& path) {
    // Loading into a scratch dataset means a file that fails to read, or is refused below, never
    // touches `table`.
    ClientDataSet loaded(table.name());
    loaded.loadFromFile(path);
    if (!TableFileFits(loaded, table))
        throw DataSetFileError(QStringLiteral("table %1: %2 holds other fields").arg(table.name(), path));
    // The table takes the loaded rows by a round trip through bytes rather than by replacing the
    // dataset object, so the references held elsewhere stay valid.
    table.loadFromBytes(loaded.saveToBytes());
}

}  // namespace

// Both tables are references into the data module, so every WallTables built on the same Tdmvsc
// shares their rows and cursors.
WallTables::WallTables(Tdmvsc& dm) : m_dm(dm), m_pages(dm.CDSPages), m_panels(dm.CDSPanls) {}

// --- Pages ----------------------------------------------------------------------------------

bool WallTables::findPage(int serial) { return m_pages.findKey({serial}); }

int WallTables::pageColumns(int serial) {
    return findPage(serial) ? m_pages.fieldByName(QStringLiteral("pg_cols")).asInteger() : 0;
}

int WallTables::pageRows(int serial) {
    return findPage(serial) ? m_pages.fieldByName(QStringLiteral("pg_rows")).asInteger() : 0;
}

// findPage leaves the cursor on the page's row, so edit and post below change that row.
bool WallTables::setPageMatrix(int serial, int columns, int rows) {
    if (!findPage(serial)) return false;
    m_pages.edit();
    m_pages.fieldByName(QStringLiteral("pg_cols")).setValue(columns);
    m_pages.fieldByName(QStringLiteral("pg_rows")).setValue(rows);
    m_pages.post();
    return true;
}

bool WallTables::setPageCaption(int serial, const QString& caption) {
    if (!findPage(serial)) return false;
    m_pages.edit();
    m_pages.fieldByName(QStringLiteral("pg_desc")).setValue(caption);
    m_pages.post();
    return true;
}

void WallTables::deletePage(int serial) {
    if (findPage(serial)) m_pages.deleteRecord();
}

// --- Panels ---------------------------------------------------------------------------------

PanelRow WallTables::readCurrent() {
    const ClientDataSet& t = m_panels;
    PanelRow r;
    r.panelId = t.fieldByName(kPanelId).asString();
    // The tag is not stored; it is derived from panel_id, so "vp_312" gives 312.
    r.tag = TagOfPanelId(r.panelId);
    r.server = t.fieldByName(kServer).asString();
    r.camera = t.fieldByName(kCamera).asString();
    r.address = t.fieldByName(kAddress).asString();
    r.title = t.fieldByName(kTitle).asString();
    r.kind = t.fieldByName(kKind).asInteger();
    r.enabled = t.fieldByName(kEnabled).asBoolean();
    // cam_hwnd is an integer field; the handle comes back through quint32, the conversion
    // recordWindow uses to store it.
    r.window = static_cast<quint32>(t.fieldByName(kWindow).asInteger());
    r.page = t.fieldByName(kPage).asInteger();
    return r;
}

bool WallTables::readPanel(const QString& panelId, PanelRow* row) {
    if (!m_panels.findKey({panelId})) return false;
    // A null row only tests that the panel exists, though the cursor is still moved to it.
    if (row) *row = readCurrent();
    return true;
}

bool WallTables::hasPanel(const QString& panelId) { return m_panels.findKey({panelId}); }

void WallTables::ensurePanel(const QString& panelId, int page) {
    // This does nothing when the row exists. A new row gets only panel_id and cam_page, and the
    // other fields keep what append gives them.
    if (m_panels.findKey({panelId})) return;
    m_panels.append();
    m_panels.fieldByName(kPanelId).setValue(panelId);
    m_panels.fieldByName(kPage).setValue(page);
    m_panels.post();
}

QList<PanelRow> WallTables::panelsOfPage(int page) {
    QList<PanelRow> out;
    // Without the row "vp_S01" the list is empty, even if later rows of the page exist.
    if (!m_panels.findKey({PanelIdOf(page, 1)})) return out;
    for (; !m_panels.eof(); m_panels.next()) {
        // Rows of the page that are not contiguous with the first one are not reached.
        if (m_panels.fieldByName(kPage).asInteger() != page) break;
        out.append(readCurrent());
    }
    return out;
}

QList<PanelRow> WallTables::allPanels() {
    QList<PanelRow> out;
    for (m_panels.first(); !m_panels.eof(); m_panels.next()) out.append(readCurrent());
    return out;
}

// This walks the whole table instead of seeking "vp_S01", so it also finds rows of page S that sit
// out of place.
void WallTables::deletePanelsOfPage(int page) {
    m_panels.first();
    while (!m_panels.eof()) {
        if (m_panels.fieldByName(kPage).asInteger() == page)
            m_panels.deleteRecord();  // the cursor stands on the row that followed
        else
            m_panels.next();
    }
}

void WallTables::SetPanelState(int page, bool on) {
    // panelsOfPage returns a snapshot. Each row is then found again by key because the edits below
    // move the cursor.
    for (const PanelRow& r : panelsOfPage(page)) {
        // Turning a page on skips rows with neither a server nor an address. Turning it off
        // disables every row of the page.
        if (on && r.server.isEmpty() && r.address.isEmpty()) continue;
        if (!m_panels.findKey({r.panelId})) continue;
        m_panels.edit();
        m_panels.fieldByName(kEnabled).setValue(on);
        m_panels.post();
    }
}

void WallTables::disablePanels(const QList<QString>& panelIds) {
    for (const QString& id : panelIds) {
        if (!m_panels.findKey({id})) continue;
        m_panels.edit();
        m_panels.fieldByName(kEnabled).setValue(false);
        m_panels.post();
    }
}

void WallTables::storeStart(const QString& panelId, const QString& server, const QString& camera,
                            const QString& address, int kind, const QString& title) {
    // A missing row is ignored rather than created; the row must already exist, for example from
    // ensurePanel.
    if (!m_panels.findKey({panelId})) return;
    m_panels.edit();
    m_panels.fieldByName(kServer).setValue(server);
    m_panels.fieldByName(kCamera).setValue(camera);
    m_panels.fieldByName(kAddress).setValue(address);
    m_panels.fieldByName(kEnabled).setValue(true);
    m_panels.fieldByName(kKind).setValue(kind);
    m_panels.fieldByName(kTitle).setValue(title);
    m_panels.post();
}

void WallTables::recordWindow(int tag, const QString& address, WindowId window) {
    if (!m_panels.findKey({PanelIdOfTag(tag)})) return;
    m_panels.edit();
    m_panels.fieldByName(kAddress).setValue(address);
    // The handle is narrowed through quint32 to int so that it matches what readCurrent and
    // forgetWindow convert back and compare.
    m_panels.fieldByName(kWindow).setValue(static_cast<int>(static_cast<quint32>(window)));
    // cam_page is rewritten from the tag, which moves the row into the page the tag names.
    m_panels.fieldByName(kPage).setValue(PageOfTag(tag));
    m_panels.post();
}

void WallTables::clearWindow(int tag, bool stop) {
    if (!m_panels.findKey({PanelIdOfTag(tag)})) return;
    m_panels.edit();
    m_panels.fieldByName(kWindow).setValue(0);
    if (stop) m_panels.fieldByName(kEnabled).setValue(false);
    m_panels.post();
}

void WallTables::forgetWindow(WindowId window) {
    // 0 is the table's value for "no window", so there is nothing to clear.
    if (window == 0) return;
    const int stored = static_cast<int>(static_cast<quint32>(window));
    for (m_panels.first(); !m_panels.eof(); m_panels.next()) {
        // The comparison uses the same quint32-to-int conversion as recordWindow, so handles above
        // the int range still match.
        if (m_panels.fieldByName(kWindow).asInteger() != stored) continue;
        m_panels.edit();
        m_panels.fieldByName(kWindow).setValue(0);
        m_panels.post();
    }
}

// --- Order of a page's panels -------------------------------------------------------------------

int WallTables::CheckEmptyPanels(int page) {
    int empty = 0;
    for (const PanelRow& r : panelsOfPage(page))
        if (!r.enabled) ++empty;
    return empty;
}

bool WallTables::CheckDisorderPanels(int page) {
    if (!findPage(page)) return false;
    // The expected count comes from the page's matrix, not from how many rows the page has.
    const int cells = m_pages.fieldByName(QStringLiteral("pg_cols")).asInteger() *
                      m_pages.fieldByName(QStringLiteral("pg_rows")).asInteger();
    const QList<PanelRow> rows = panelsOfPage(page);
    // An empty walk means no "vp_S01" row exists.
    if (rows.isEmpty()) return false;
    int leading = 0;
    for (const PanelRow& r : rows) {
        if (!r.enabled) break;
        ++leading;
    }
    // Example on a 2 x 2 page with rows on, on, off, off: leading is 2, empty is 2, and 4 - 2 = 2,
    // so the result is true. With on, off, on, off, leading is 1 and the result is false.
    return leading == cells - CheckEmptyPanels(page);
}

void WallTables::RemoveEmptyPanels(int page) {
    if (!m_panels.findKey({PanelIdOf(page, 1)})) return;
    const QList<FieldDef> defs = m_panels.fieldDefs();
    QList<QStringList> kept;  // each enabled row's fields as text, panel_id left out
    int empty = 0;
    QStringList ids;
    // The walk only collects data. Rows are deleted afterwards, so the cursor walk is not
    // disturbed by deletions.
    for (; !m_panels.eof(); m_panels.next()) {
        if (m_panels.fieldByName(kPage).asInteger() != page) break;
        ids << m_panels.fieldByName(kPanelId).asString();
        if (!m_panels.fieldByName(kEnabled).asBoolean()) {
            ++empty;
            continue;
        }
        QStringList values;
        // Values are kept in fieldDefs order, so values[i] below belongs to defs[i].
        for (const FieldDef& d : defs) values << m_panels.fieldByName(d.name).asString();
        kept << values;
    }
    for (const QString& id : ids)
        if (m_panels.findKey({id})) m_panels.deleteRecord();
    int n = 0;
    for (const QStringList& values : kept) {
        m_panels.append();
        for (int i = 0; i < defs.size(); ++i)
            if (defs[i].name.compare(kPanelId, Qt::CaseInsensitive) != 0)
                m_panels.fieldByName(defs[i].name).setValue(values[i]);
        // Enabled rows get new ids from 1 in their old order. Example: with 01 off, 02 on, 03 off,
        // 04 on, rows 02 and 04 become 01 and 02.
        m_panels.fieldByName(kPanelId).setValue(PanelIdOf(page, ++n));
        m_panels.post();
    }
    // Disabled rows come back after the kept ones as bare rows with only panel_id and cam_page.
    // Their server, address, title and window are dropped.
    for (int i = 0; i < empty; ++i) {
        m_panels.append();
        m_panels.fieldByName(kPanelId).setValue(PanelIdOf(page, ++n));
        m_panels.fieldByName(kPage).setValue(page);
        m_panels.post();
    }
}

// --- Files ----------------------------------------------------------------------------------

void WallTables::LoadPageViewFiles(const QString& stem, const std::function<WindowId(int tag)>& liveWindow) {
    if (stem.isEmpty()) return;  // no profile open
    // Each file has its own try, so a refused .pnl still lets the .tur load and the window pass
    // run.
    try {
        if (QFile::exists(stem + QStringLiteral(".pnl"))) loadTableFile(m_panels, stem + QStringLiteral(".pnl"));
    } catch (const std::exception&) {
        // A damaged file leaves the table as it was.
    }
    try {
        if (QFile::exists(stem + QStringLiteral(".tur"))) loadTableFile(m_dm.CDSTours, stem + QStringLiteral(".tur"));
    } catch (const std::exception&) {
    }
    // A stored handle names a window of another run (or of an ended player): only a
    // player of this run that plays in the panel now gives it a window.
    try {
        // Every row's cam_hwnd is overwritten, whether or not a file was loaded. Without a
        // callback every row gets 0.
        for (m_panels.first(); !m_panels.eof(); m_panels.next()) {
            const int tag = TagOfPanelId(m_panels.fieldByName(kPanelId).asString());
            const WindowId live = liveWindow ? liveWindow(tag) : 0;
            const int value = static_cast<int>(static_cast<quint32>(live));
            // Rows that already hold the right value are skipped, which saves an edit and post for
            // each.
            if (m_panels.fieldByName(kWindow).asInteger() == value) continue;
            m_panels.edit();
            m_panels.fieldByName(kWindow).setValue(value);
            m_panels.post();
        }
    } catch (const std::exception&) {
        // A table file of other fields: nothing to clear.
    }
}

bool WallTables::loadPagesFile(const QString& stem) {
    const QString file = stem + QStringLiteral(".pgs");
    // An empty stem returns false before the file name is used.
    if (stem.isEmpty() || !QFile::exists(file)) return false;
    try {
        loadTableFile(m_pages, file);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace vsc::console
