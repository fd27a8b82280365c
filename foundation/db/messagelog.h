#pragma once
// The message log "uts_mlog" as the log viewer reads it: its statement, sorted by one
// of the log's own columns (a fixed list: nothing from outside reaches the statement),
// and a table model that reads the rows a view shows, block by block, through a query
// of its own (a message looked up while the viewer is open leaves its rows alone).
//
// The rows arrive in the statement's order; rows of equal sort value keep the order
// of their insertion (newest last for ascending, first for descending), so the
// blocks of a long log join without gaps. Rows near the end are read in the reverse
// order from the end, so the last rows of a long log come as fast as the first.

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace vsc {

class MessageLog {
public:
    // The log's columns as the viewer shows them, in their order.
    static const QStringList& fieldNames();
    static bool isSortField(const QString& field) { return fieldNames().contains(field); }
    // A column's Persian header (the list report's column title).
    static QString header(const QString& field);

    // True when the database holds the log table.
    static bool tableExists(const QSqlDatabase& db);
    // The operator's text for a statement on the log that failed with SQLite's code and
    // the database's text: the file, a Persian reason (its own when the log table is
    // not there) and the database's text below (DatabaseFailureText).
    static QString failureText(const QSqlDatabase& db, int sqliteCode, const QString& detail);

    // The viewer's statement: every row, sorted by `field` (one of fieldNames(); any
    // other name gives log_time), descending or not.
    static QString statement(const QString& field, bool descending);

    // The indexes on the sort columns (created when missing); false when the log
    // table is missing or an index cannot be made.
    static bool ensureIndexes(const QSqlDatabase& db);

    // Deletes every row of the log; false with the operator's text (the file, the
    // Persian reason, the database's own text below) when it fails.
    static bool EmptyLog(const QSqlDatabase& db, QString* error = nullptr);
};

class MessageLogModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kBlockRows = 256;

    explicit MessageLogModel(const QSqlDatabase& db, QObject* parent = nullptr);

    // Reads the log again in the given order (a field of MessageLog::fieldNames()):
    // false (the old rows kept) for another name or a failed statement.
    bool setOrder(const QString& field, bool descending);
    // Reads the log again in the current order.
    bool refresh();
    QString orderField() const { return m_field; }
    bool descending() const { return m_descending; }
    QString statement() const { return MessageLog::statement(m_field, m_descending); }
    QString lastError() const { return m_error; }
    // Why the log could not be read, for the operator (MessageLog::failureText); empty
    // once it was read.
    QString failureText() const { return m_failure; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The Persian headers (display) and the field names (Qt::UserRole).
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool load();
    bool readBlock(int first) const;

    QSqlDatabase m_db;
    QString m_field = QStringLiteral("log_time");
    bool m_descending = true;
    int m_count = 0;
    QString m_error;
    QString m_failure;
    mutable int m_blockFirst = -1;
    mutable std::vector<QVariantList> m_block;
};

}  // namespace vsc
