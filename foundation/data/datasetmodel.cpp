/*
 * Presents a ClientDataSet's visible rows as a read-only table model. build() takes a snapshot on
 * the first query after a reset: row pointers from visibleRows() and a column-to-field-index map.
 * rowsChanged or the table's destruction drop that snapshot through reset(). recordChanged finds
 * the changed row in the snapshot and repaints just that row. currentRow() and setCurrentRow()
 * translate between model rows and the table's current row by matching those stored pointers.
 */
#include "foundation/data/datasetmodel.h"

#include <algorithm>

namespace vsc {

DataSetModel::DataSetModel(ClientDataSet* table, const QStringList& fields, QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_chosen(fields) {
    // With no table, nothing is connected and build() leaves the model empty.
    if (!table) return;
    connect(table, &ClientDataSet::rowsChanged, this, &DataSetModel::reset);
    connect(table, &ClientDataSet::recordChanged, this, &DataSetModel::rowUpdated);
    // m_table is a QPointer, so once the table is destroyed it reads null and the rebuilt model
    // has no rows or columns.
    connect(table, &QObject::destroyed, this, &DataSetModel::reset);
}

// const, because it fills mutable caches; m_built makes it run once per reset, and every query
// calls it first.
void DataSetModel::build() const {
    if (m_built) return;
    m_built = true;
    m_rows.clear();
    m_columns.clear();
    m_names.clear();
    if (!m_table) return;
    m_rows = m_table->visibleRows();
    if (m_chosen.isEmpty()) {
        for (const FieldDef& f : m_table->fieldDefs()) {
            // With no chosen fields, column i shows field i, in definition order.
            m_columns.push_back(int(m_columns.size()));
            m_names << f.name;
        }
    } else {
        for (const QString& name : m_chosen) {
            // A name the table does not have is stored as it is; data() returns an empty QVariant
            // for a negative index.
            m_columns.push_back(m_table->fieldIndex(name));
            m_names << name;
        }
    }
}

void DataSetModel::reset() {
    beginResetModel();
    m_built = false;
    m_rows.clear();
    endResetModel();
}

// Before the first build no view has seen any row, so there is nothing to repaint; a row outside
// the snapshot, such as one hidden by a filter, is ignored.
void DataSetModel::rowUpdated(quintptr rowId) {
    if (!m_built) return;
    const auto it = std::find(m_rows.begin(), m_rows.end(), reinterpret_cast<const detail::Row*>(rowId));
    if (it == m_rows.end() || m_columns.empty()) return;
    const int row = int(it - m_rows.begin());
    emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

QString DataSetModel::fieldName(int column) const {
    build();
    return column >= 0 && column < m_names.size() ? m_names[column] : QString();
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    build();
    return int(m_rows.size());
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    build();
    return int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    build();
    if (!m_table || !index.isValid() || index.row() >= int(m_rows.size()) || index.column() >= int(m_columns.size()))
        return QVariant();
    const int fieldIndex = m_columns[std::size_t(index.column())];
    if (fieldIndex < 0) return QVariant();
    // Reads from the snapshot's row pointer, not from the table's current row, so drawing a grid
    // never moves the cursor.
    const FieldReader f(m_table, fieldIndex, m_rows[std::size_t(index.row())]);
    const FieldKind kind = f.kind();
    switch (role) {
    case Qt::DisplayRole:
        // Booleans have no display text; they are shown only through CheckStateRole.
        if (kind == FieldKind::Boolean) return QVariant();
        if (kind == FieldKind::Blob) return f.isNull() ? QString() : QStringLiteral("(BLOB)");
        return f.asString();
    case Qt::EditRole:
        return f.value();
    case Qt::CheckStateRole:
        if (kind != FieldKind::Boolean) return QVariant();
        return f.asBoolean() ? Qt::Checked : Qt::Unchecked;
    default:
        return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    // A caption set by setHeaderData() takes precedence over the field name.
    const auto it = m_captions.constFind(section);
    if (it != m_captions.constEnd()) return *it;
    return fieldName(section);
}

bool DataSetModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole)) return false;
    // columnCount() builds first, so captions can be set before any other query.
    if (section < 0 || section >= columnCount()) return false;
    m_captions.insert(section, value);
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

int DataSetModel::currentRow() const {
    build();
    if (!m_table) return -1;
    // A current row that the snapshot does not hold, for example one hidden by a filter, gives -1.
    const detail::Row* cur = m_table->storedCurrentRow();
    if (!cur) return -1;
    const auto it = std::find(m_rows.begin(), m_rows.end(), cur);
    return it == m_rows.end() ? -1 : int(it - m_rows.begin());
}

bool DataSetModel::setCurrentRow(int row) {
    build();
    if (!m_table || row < 0 || row >= int(m_rows.size())) return false;
    return m_table->gotoRow(m_rows[std::size_t(row)]);
}

}  // namespace vsc
