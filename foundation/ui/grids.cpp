/*
 * Provides a data-bound grid (DBAdvGrid) that shows a source model through a ColumnModel, a
 * StringGrid, and two routines that fit column widths and row heights. Each GridColumn maps to the
 * source column whose header (UserRole first, then DisplayRole) matches its field name, ignoring
 * case. Cells take their font and alignment from the column and everything else from that source
 * column. Changes to one column go through columnChanged and refresh that column. Adding, moving
 * or clearing columns resets the model and reapplies the stored widths.
 */
#include "foundation/ui/grids.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QScrollBar>

#include <cmath>

#include "foundation/ui/textfit.h"

namespace vsc::ui {

namespace {

// Columns keep their designed widths. Left to itself the header makes no column
// narrower than the widest glyph of its font, which for the Persian interface font
// is some 70 pixels: narrow check-box columns then push the last column behind a
// scroll bar.
constexpr int kMinColumnWidth = 16;
// Both grid constructors call this, so both grid kinds keep narrow designed columns.
void keepDesignedWidths(QTableView* grid) { grid->horizontalHeader()->setMinimumSectionSize(kMinColumnWidth); }

}  // namespace

// Returns true only when some column width changed. A hidden header, a null grid or a grid without
// a model returns false.
bool FitColumnsToTitles(QTableView* grid) {
    QHeaderView* header = grid ? grid->horizontalHeader() : nullptr;
    QAbstractItemModel* model = grid ? grid->model() : nullptr;
    if (!header || !model || header->isHidden()) return false;
    const int n = header->count();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    QList<int> widths(n), needs(n, 0);
    int used = 0;
    for (int i = 0; i < n; ++i) {
        // Hidden sections count as width 0 and keep a need of 0, so they neither give nor take
        // width.
        widths[i] = header->isSectionHidden(i) ? 0 : header->sectionSize(i);
        used += widths[i];
        const QString title = model->headerData(i, Qt::Horizontal).toString();
        if (header->isSectionHidden(i) || title.isEmpty()) continue;
        QFont font = header->font();
        const QVariant f = model->headerData(i, Qt::Horizontal, Qt::FontRole);
        // resolve fills the attributes the title font leaves unset from the header's font.
        if (f.isValid()) font = f.value<QFont>().resolve(font);
        // The +2 is added on top of the style's header margin on both sides.
        needs[i] = QFontMetrics(font).horizontalAdvance(title) + 2 * margin + 2;
    }
    if (auto* db = qobject_cast<DBAdvGrid*>(grid)) {
        // For example, a focus-frame margin of 2 gives 2 * (2 + 1) + 2 = 8 pixels around the text.
        const int cellMargin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 2;
        for (int i = 0; i < n && i < db->columnCount(); ++i) {
            const GridColumn* c = db->column(i);
            if (c->contentSample().isEmpty() || header->isSectionHidden(i)) continue;
            const QFont font = c->font().family().isEmpty() ? grid->font() : c->font();
            needs[i] = qMax(needs[i], QFontMetrics(font).horizontalAdvance(c->contentSample()) + cellMargin);
        }
    }
    // The width the columns have: the grid's inside, less the row titles and a scroll
    // bar when the rows need one (the viewport may not be laid out yet).
    int room = grid->contentsRect().width() - (grid->verticalHeader()->isVisible() ? grid->verticalHeader()->width() : 0);
    const int rowsHeight = grid->verticalHeader()->length();
    // The scroll bar is reserved when it is always on, or when it appears as needed and the rows
    // are taller than the area below the header.
    if (grid->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
        (grid->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
         rowsHeight > grid->contentsRect().height() - header->height()))
        room -= grid->verticalScrollBar()->sizeHint().width();
    int spare = qMax(0, room - used);
    bool changed = false;
    for (int i = 0; i < n; ++i) {
        // Each short column first takes spare room, then takes width from the widest other column
        // that is wider than its own need, never below that need. Example: spare 10, need 40,
        // width 20. The column takes 10 from the spare, then 10 from a column of width 100 and
        // need 60, which drops to 90.
        int missing = needs[i] - widths[i];
        if (missing <= 0) continue;
        const int fromSpare = qMin(spare, missing);
        spare -= fromSpare;
        widths[i] += fromSpare;
        missing -= fromSpare;
        while (missing > 0) {
            int widest = -1;
            for (int j = 0; j < n; ++j)
                if (j != i && widths[j] > needs[j] && (widest < 0 || widths[j] > widths[widest])) widest = j;
            if (widest < 0 || widths[widest] - needs[widest] <= 0) break;
            const int give = qMin(missing, widths[widest] - needs[widest]);
            widths[widest] -= give;
            widths[i] += give;
            missing -= give;
        }
        // What no column can give is added anyway, so the total can exceed the room.
        widths[i] += qMax(0, missing);  // nothing left to take from: the grid scrolls
        changed = true;
    }
    if (!changed) return false;
    for (int i = 0; i < n; ++i)
        if (!header->isSectionHidden(i)) {
            // GridColumn::setWidth also records the width in m_width, so a later columnsChanged
            // reapplies the fitted width and does not restore the old one.
            if (auto* db = qobject_cast<DBAdvGrid*>(grid); db && db->column(i)) db->column(i)->setWidth(widths[i]);
            else grid->setColumnWidth(i, widths[i]);
        }
    return true;
}

// Raises the default row height until wrapped texts fit their estimated line count, and returns
// true only when it grew. Call it after the fonts are set.
bool FitRowsToWrappedColumns(DBAdvGrid* grid) {
    QHeaderView* header = grid ? grid->horizontalHeader() : nullptr;
    if (!header) return false;
    const int n = grid->columnCount();
    // The last shown column is found by logical index, not by visual position.
    int lastShown = -1;
    for (int i = 0; i < n; ++i)
        if (!header->isSectionHidden(i)) lastShown = i;
    const int cellMargin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 2;
    int need = 0;
    for (int i = 0; i < n; ++i) {
        GridColumn* c = grid->column(i);
        if (!c->wrapsText() || header->isSectionHidden(i)) continue;
        // The width the column was designed with, before any font widened or narrowed it.
        if (!c->property("designedWidth").isValid()) c->setProperty("designedWidth", c->width());
        const int designed = c->property("designedWidth").toInt();
        int width = c->width();
        if (i == lastShown && header->stretchLastSection()) {
            // The last column takes what the others leave.
            int others = 0;
            for (int j = 0; j < n; ++j)
                if (j != i && !header->isSectionHidden(j)) others += grid->columnWidth(j);
            int room = grid->contentsRect().width() - (grid->verticalHeader()->isVisible() ? grid->verticalHeader()->width() : 0);
            // A scroll bar is always reserved unless it is switched off, unlike
            // FitColumnsToTitles, which reserves one only when the rows need it.
            if (grid->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) room -= grid->verticalScrollBar()->sizeHint().width();
            width = qMax(width, room - others);
        }
        const QFont font = c->font().family().isEmpty() ? grid->font() : c->font();
        // Text widths grow with the font's size.
        const double grown = qMax(1.0, font.pointSizeF() / kDesignFontSize);
        const double lines = grown * qMax(1, designed - cellMargin) / qMax(1, width - cellMargin);
        // Example: grown 1.25, designed 108, width 108 and margin 8 give 1.25 * 100 / 100 = 1.25
        // lines, rounded up to 2. The epsilon stops a value a hair over a whole number from adding
        // a line.
        const int count = qMax(1, int(std::ceil(lines - 1e-6)));
        if (count < 2) continue;
        // The view shows a further line only where the whole line fits (in the row less
        // its grid line).
        need = qMax(need, int(std::ceil(count * QFontMetricsF(font).height())) + 2);
    }
    // The default height is never lowered here.
    if (need <= grid->defaultRowHeight()) return false;
    grid->setDefaultRowHeight(need);
    return true;
}

// Presents the grid's GridColumn list as the table's columns and the source's rows one to one,
// without sorting or filtering.
class DBAdvGrid::ColumnModel : public QAbstractTableModel {
public:
    explicit ColumnModel(DBAdvGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

    // Only the old source's connections to this model are dropped. The whole change is wrapped in
    // a reset, so the view never sees a half-switched source.
    void setSource(QAbstractItemModel* source) {
        beginResetModel();
        if (m_source) disconnect(m_source, nullptr, this, nullptr);
        m_source = source;
        if (source) {
            // A reset of the table keeps the columns' widths (the view would give every
            // section its default size again).
            auto reset = [this] {
                QList<int> widths;
                for (int i = 0; i < m_grid->columnCount(); ++i) widths.append(m_grid->columnWidth(i));
                beginResetModel();
                endResetModel();
                for (int i = 0; i < widths.size(); ++i) m_grid->setColumnWidth(i, widths[i]);
            };
            connect(source, &QAbstractItemModel::modelReset, this, reset);
            connect(source, &QAbstractItemModel::layoutChanged, this, reset);
            connect(source, &QAbstractItemModel::rowsInserted, this, reset);
            connect(source, &QAbstractItemModel::rowsRemoved, this, reset);
            connect(source, &QAbstractItemModel::rowsMoved, this, reset);
            connect(source, &QAbstractItemModel::columnsInserted, this, reset);
            connect(source, &QAbstractItemModel::columnsRemoved, this, reset);
            // Any changed range repaints every cell, since source columns do not map to grid
            // columns in order. An empty table emits nothing.
            connect(source, &QAbstractItemModel::dataChanged, this,
                    [this](const QModelIndex&, const QModelIndex&) {
                        if (rowCount() > 0 && columnCount() > 0)
                            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
                    });
        }
        endResetModel();
    }
    QAbstractItemModel* source() const { return m_source; }
    void reset() {
        beginResetModel();
        endResetModel();
    }

    // A linear search on every call, so data and flags search once per cell. Returns -1 when there
    // is no source, no column, an empty field name, or no match.
    int sourceColumn(int column) const {
        const GridColumn* c = m_grid->column(column);
        if (!m_source || !c || c->fieldName().isEmpty()) return -1;
        for (int s = 0; s < m_source->columnCount(); ++s) {
            QVariant name = m_source->headerData(s, Qt::Horizontal, Qt::UserRole);
            if (!name.isValid()) name = m_source->headerData(s, Qt::Horizontal, Qt::DisplayRole);
            if (name.toString().compare(c->fieldName(), Qt::CaseInsensitive) == 0) return s;
        }
        return -1;
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() || !m_source ? 0 : m_source->rowCount();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : m_grid->columnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const GridColumn* c = m_grid->column(index.column());
        if (!c) return {};
        // An empty family returns no font, so the view falls back to its own.
        if (role == Qt::FontRole) return c->font().family().isEmpty() ? QVariant() : QVariant(c->font());
        // The column's alignment always gains vertical centring.
        if (role == Qt::TextAlignmentRole) return QVariant(int(c->alignment() | Qt::AlignVCenter));
        const int s = sourceColumn(index.column());
        // A column without a matching field shows nothing.
        if (s < 0) return {};
        return m_source->data(m_source->index(index.row(), s), role);
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        const int s = sourceColumn(index.column());
        return s >= 0 && m_source->setData(m_source->index(index.row(), s), value, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        const GridColumn* c = m_grid->column(index.column());
        const int s = sourceColumn(index.column());
        // Unmapped cells are enabled and selectable but cannot be edited. A read-only column
        // removes editing even when the source allows it.
        Qt::ItemFlags f = s >= 0 ? m_source->flags(m_source->index(index.row(), s))
                                 : (Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (c && c->readOnly()) f &= ~Qt::ItemIsEditable;
        return f;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // Row titles number the rows from 1.
        if (orientation == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
        const GridColumn* c = m_grid->column(section);
        if (!c) return {};
        if (role == Qt::DisplayRole) return c->header();
        if (role == Qt::FontRole) return c->headerFont().family().isEmpty() ? QVariant() : QVariant(c->headerFont());
        if (role == Qt::TextAlignmentRole) return QVariant(int(Qt::AlignCenter));
        return {};
    }

private:
    DBAdvGrid* m_grid;
    // Becomes null when the source is deleted; rowCount then reports no rows.
    QPointer<QAbstractItemModel> m_source;
};

GridColumn::GridColumn(DBAdvGrid* grid) : QObject(grid), m_grid(grid) {}

void GridColumn::setFieldName(const QString& field) {
    m_field = field;
    m_grid->columnChanged(this);
}

void GridColumn::setHeader(const QString& header) {
    m_header = header;
    m_grid->columnChanged(this);
}

// While the column is not in the grid's list, the stored width is returned.
int GridColumn::width() const {
    const int i = index();
    return i >= 0 ? m_grid->columnWidth(i) : m_width;
}

// The width is stored as well, so columnsChanged can reapply it after a model reset.
void GridColumn::setWidth(int width) {
    m_width = width;
    const int i = index();
    if (i >= 0) m_grid->setColumnWidth(i, width);
}

void GridColumn::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    m_grid->columnChanged(this);
}

void GridColumn::setFont(const QFont& font) {
    m_font = font;
    m_grid->columnChanged(this);
}

void GridColumn::setHeaderFont(const QFont& font) {
    m_headerFont = font;
    m_grid->columnChanged(this);
}

// A linear search of the grid's list; -1 when the column is not in it.
int GridColumn::index() const { return int(m_grid->m_columns.indexOf(const_cast<GridColumn*>(this))); }

DBAdvGrid::DBAdvGrid(QWidget* parent) : QTableView(parent), m_model(new ColumnModel(this)) {
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setHighlightSections(false);
    keepDesignedWidths(this);
}

DBAdvGrid::~DBAdvGrid() = default;

void DBAdvGrid::setSourceModel(QAbstractItemModel* model) { m_model->setSource(model); }

QAbstractItemModel* DBAdvGrid::sourceModel() const { return m_model->source(); }

// The fields are written directly, without the setters, and columnsChanged then resets the model
// once and applies m_width.
GridColumn* DBAdvGrid::addColumn(const QString& field, const QString& header, int width) {
    auto* c = new GridColumn(this);
    c->m_field = field;
    c->m_header = header;
    c->m_width = width;
    m_columns.append(c);
    columnsChanged();
    return c;
}

GridColumn* DBAdvGrid::column(int index) const {
    return index >= 0 && index < m_columns.size() ? m_columns[index] : nullptr;
}

// The current widths, including any the user has dragged, move with their columns, because
// columnsChanged reapplies m_width by position. to is clamped to the last column.
void DBAdvGrid::moveColumn(int from, int to) {
    if (!column(from)) return;
    to = qBound(0, to, columnCount() - 1);
    QList<int> widths;
    for (GridColumn* c : m_columns) widths.append(c->width());
    m_columns.move(from, to);
    widths.move(from, to);
    for (int i = 0; i < m_columns.size(); ++i) m_columns[i]->m_width = widths[i];
    columnsChanged();
}

// Deletes every GridColumn object, so column pointers obtained earlier are no longer valid.
void DBAdvGrid::clearColumns() {
    qDeleteAll(m_columns);
    m_columns.clear();
    columnsChanged();
}

// When a stretched last section makes the header longer than the viewport, the last visible
// section in visual order shrinks by the overflow, but not below the minimum section size.
// Example: length 520, viewport 500, last section 120 becomes 100.
void DBAdvGrid::updateGeometries() {
    QTableView::updateGeometries();
    QHeaderView* header = horizontalHeader();
    if (!header->stretchLastSection() || header->count() == 0) return;
    const int over = header->length() - viewport()->width();
    if (over <= 0) return;
    int last = -1;
    for (int i = header->count() - 1; i >= 0 && last < 0; --i)
        if (!header->isSectionHidden(header->logicalIndex(i))) last = header->logicalIndex(i);
    if (last < 0) return;
    const int size = header->sectionSize(last);
    const int fitted = qMax(header->minimumSectionSize(), size - over);
    if (fitted < size) header->resizeSection(last, fitted);
}

int DBAdvGrid::defaultRowHeight() const { return verticalHeader()->defaultSectionSize(); }

void DBAdvGrid::setDefaultRowHeight(int height) {
    // The minimum section size is lowered to height when it is larger, so rows can be that short;
    // it is never raised.
    verticalHeader()->setMinimumSectionSize(qMin(height, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(height);
}

// View rows equal source rows because ColumnModel passes them through one to one. Returns -1 when
// there is no current cell.
int DBAdvGrid::currentSourceRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

// A reset gives every section its default size, so the stored widths are applied again afterwards.
void DBAdvGrid::columnsChanged() {
    m_model->reset();
    for (int i = 0; i < m_columns.size(); ++i) setColumnWidth(i, m_columns[i]->m_width);
}

// Ignores columns that are not in the list. Otherwise it refreshes the column's title and every
// row of that column.
void DBAdvGrid::columnChanged(const GridColumn* column) {
    const int i = column->index();
    if (i < 0) return;
    emit m_model->headerDataChanged(Qt::Horizontal, i, i);
    if (m_model->rowCount() > 0) emit m_model->dataChanged(m_model->index(0, i), m_model->index(m_model->rowCount() - 1, i));
    viewport()->update();
}

StringGrid::StringGrid(QWidget* parent) : QTableWidget(parent) { keepDesignedWidths(this); }

int StringGrid::defaultRowHeight() const { return verticalHeader()->defaultSectionSize(); }

void StringGrid::setDefaultRowHeight(int height) {
    verticalHeader()->setMinimumSectionSize(qMin(height, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(height);
}

// The fixed font is the horizontal header's font; setFixedFont sets both headers.
QFont StringGrid::fixedFont() const { return horizontalHeader()->font(); }

void StringGrid::setFixedFont(const QFont& font) {
    horizontalHeader()->setFont(font);
    verticalHeader()->setFont(font);
}

}  // namespace vsc::ui
