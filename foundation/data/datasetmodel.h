#pragma once
// A read-only item model over a ClientDataSet, for grids: one row per visible row of
// the table in key order, one column per chosen field (all fields by default).
//
// It follows the table: rows added, removed, moved or filtered reset the model; a
// posted change of one row updates that row. Booleans are check states
// (Qt::CheckStateRole); blobs read "(BLOB)"; Qt::EditRole gives the raw value.
// Column headers are the field names until setHeaderData() gives captions.

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <vector>

#include "foundation/data/clientdataset.h"

namespace vsc {

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit DataSetModel(ClientDataSet* table, const QStringList& fields = QStringList(),
                          QObject* parent = nullptr);

    ClientDataSet* table() const { return m_table; }
    // The field shown in a column ("" when out of range).
    QString fieldName(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The model row of the table's current row, or -1.
    int currentRow() const;
    // Moves the table's current row to a model row; false when out of range.
    bool setCurrentRow(int row);

private:
    void reset();
    void rowUpdated(quintptr rowId);
    void build() const;

    QPointer<ClientDataSet> m_table;
    QStringList m_chosen;  // empty: every field
    QHash<int, QVariant> m_captions;
    mutable bool m_built = false;
    mutable std::vector<const detail::Row*> m_rows;
    mutable std::vector<int> m_columns;  // field index per column (-1: missing field)
    mutable QStringList m_names;
};

}  // namespace vsc
