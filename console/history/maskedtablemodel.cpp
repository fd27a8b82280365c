/*
 * Hides secret values of a source table as a grid reads them. Each display, edit or tooltip value
 * goes through masked(), chosen by the column's field name. A non-empty secret becomes "***", an
 * address is rewritten through LoggableUrl, and every other field, role or invalid index passes
 * unchanged.
 */
#include "console/history/maskedtablemodel.h"

#include "console/wall/streamaddress.h"
#include "foundation/data/datasetmodel.h"

namespace vsc::console {

MaskedTableModel::MaskedTableModel(QObject* parent) : QIdentityProxyModel(parent) {}

const QSet<QString>& MaskedTableModel::secretFields() {
    static const QSet<QString> fields{QStringLiteral("srvr_pass"), QStringLiteral("cams_pass"),
                                      QStringLiteral("srvr_sess"), QStringLiteral("password"),
                                      QStringLiteral("sv_pass")};
    return fields;
}

const QSet<QString>& MaskedTableModel::addressFields() {
    static const QSet<QString> fields{QStringLiteral("cam_vurl"), QStringLiteral("cam_surl")};
    return fields;
}

QVariant MaskedTableModel::masked(const QString& field, const QVariant& value) {
    // An empty secret stays empty, so the grid still shows an unset field apart from a set one.
    if (secretFields().contains(field))
        return value.toString().isEmpty() ? value : QVariant(QStringLiteral("***"));
    if (addressFields().contains(field)) return LoggableUrl(value.toString());
    return value;
}

QString MaskedTableModel::fieldName(int column) const {
    // A DataSetModel gives its own field name; other sources fall back to the header text. With no
    // source the name is empty and matches neither set, so the value passes unchanged.
    if (const auto* table = qobject_cast<const DataSetModel*>(sourceModel())) return table->fieldName(column);
    if (!sourceModel()) return QString();
    return sourceModel()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

QVariant MaskedTableModel::data(const QModelIndex& index, int role) const {
    const QVariant value = QIdentityProxyModel::data(index, role);
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole))
        return value;
    return masked(fieldName(index.column()), value);
}

}  // namespace vsc::console
