#pragma once
// A view of a shared table for the diagnostic grids with its secrets hidden: the
// passwords and the session (srvr_pass, cams_pass, srvr_sess, a camera's password)
// read "***" when they hold anything, and a stream address (cam_vurl) shows its
// password as "***". Everything else passes unchanged; the table itself is untouched.

#include <QIdentityProxyModel>
#include <QSet>
#include <QString>

namespace vsc::console {

class MaskedTableModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit MaskedTableModel(QObject* parent = nullptr);

    // The field names whose values are hidden whole, and those holding an address.
    static const QSet<QString>& secretFields();
    static const QSet<QString>& addressFields();
    // What a grid shows of value in field.
    static QVariant masked(const QString& field, const QVariant& value);

    // The field a column shows (the source's field name).
    QString fieldName(int column) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

}  // namespace vsc::console
