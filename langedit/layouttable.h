#pragma once
// The layout records as the editor's layout page lists them (the data module's
// `TableLang`): every row of "uts_lngs" in key order. The key columns and the type
// are read-only; a change of another cell is written at once (one bound UPDATE by
// the row's key).

#include <QAbstractTableModel>
#include <QList>

#include "langedit/layoutrecords.h"

namespace vsc::langedit {

class LayoutTable : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit LayoutTable(LocalDatabase& db, QObject* parent = nullptr);

    // The fields in the grid's order.
    static const QStringList& fields();

    bool reload();
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    const LayoutRecord& record(int row) const { return m_rows[row]; }
    int rowOf(const LayoutKey& key) const;
    // The first row from `from` on whose field starts with text (case-insensitive), or -1.
    int findRow(const QString& field, const QString& text, int from = 0) const;
    QString lastError() const { return m_error; }

private:
    LocalDatabase& m_db;
    QList<LayoutRecord> m_rows;
    QString m_error;
};

}  // namespace vsc::langedit
