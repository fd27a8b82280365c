/*
 * Builds the log viewer's statement and serves "uts_mlog" to views through MessageLogModel. The
 * model holds only the row count and one cached block: load() checks the statement and counts, and
 * data() fetches blocks of kBlockRows on demand through readBlock(). Until refresh() or setOrder()
 * succeeds the count is zero, so a view shows no rows. Every failure becomes the operator's text
 * through MessageLog::failureText(), which gives its own reason when the table itself is missing.
 */
#include "foundation/db/messagelog.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

#include <sqlite3.h>

#include "foundation/db/localdatabase.h"

namespace vsc {

const QStringList& MessageLog::fieldNames() {
    static const QStringList names = {QStringLiteral("log_svip"), QStringLiteral("log_time"),
                                      QStringLiteral("log_midx"), QStringLiteral("log_sidx"),
                                      QStringLiteral("log_user"), QStringLiteral("log_text")};
    return names;
}

QString MessageLog::header(const QString& field) {
    static const QHash<QString, QString> headers = {
        {QStringLiteral("log_svip"), QStringLiteral("سرور")},      {QStringLiteral("log_time"), QStringLiteral("زمان")},
        {QStringLiteral("log_midx"), QStringLiteral("شماره پیام")}, {QStringLiteral("log_sidx"), QStringLiteral("وضعیت")},
        {QStringLiteral("log_user"), QStringLiteral("کاربر")},      {QStringLiteral("log_text"), QStringLiteral("متن")},
    };
    // An unknown field gives an empty header.
    return headers.value(field);
}

bool MessageLog::tableExists(const QSqlDatabase& db) {
    QSqlQuery q(db);
    // A failed statement reads as no table, as does a count of zero.
    return q.exec(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = 'uts_mlog'")) &&
           q.next() && q.value(0).toInt() > 0;
}

QString MessageLog::failureText(const QSqlDatabase& db, int sqliteCode, const QString& detail) {
    // SQLite tells a missing table only in its text, under its general code.
    const bool noTable = sqliteCode == SQLITE_ERROR && db.isOpen() && !tableExists(db);
    return DatabaseFailureText(db.databaseName(), sqliteCode, detail,
                               noTable ? QStringLiteral("جدول سوابق پیامها در آن نیست") : QString());
}

QString MessageLog::statement(const QString& field, bool descending) {
    // Only a name from the fixed list reaches the statement text; any other falls back to
    // log_time.
    const QString column = isSortField(field) ? field : QStringLiteral("log_time");
    const QString direction = descending ? QStringLiteral(" desc") : QString();
    // The table's own column (not the result's log_text, which is an expression), and
    // the insertion order between equal values: both come from the column's index.
    return QStringLiteral("select log_svip,log_time,log_midx,log_sidx,log_user, "
                          "concat(log_text,'') as log_text from uts_mlog order by uts_mlog.") +
           column + direction + QStringLiteral(", uts_mlog.rowid") + direction;
}

bool MessageLog::ensureIndexes(const QSqlDatabase& db) {
    QSqlQuery q(db);
    for (const QString& f : fieldNames())
        if (!q.exec(QStringLiteral("create index if not exists ix_mlog_%1 on uts_mlog(%1)").arg(f))) return false;
    return true;
}

bool MessageLog::EmptyLog(const QSqlDatabase& db, QString* error) {
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("delete from uts_mlog"))) return true;
    // The operator's text is built only when the caller asked for it.
    if (error) *error = failureText(db, SqliteCode(q.lastError()), q.lastError().text());
    return false;
}

MessageLogModel::MessageLogModel(const QSqlDatabase& db, QObject* parent) : QAbstractTableModel(parent), m_db(db) {}

bool MessageLogModel::setOrder(const QString& field, bool descending) {
    if (!MessageLog::isSortField(field)) {
        m_error = QStringLiteral("unknown column");
        return false;
    }
    const QString oldField = m_field;
    const bool oldDescending = m_descending;
    // The new order is set before load() because load() reads statement(); when it fails both are
    // restored, and since load() fails before the model reset, the view keeps its old rows.
    m_field = field;
    m_descending = descending;
    if (load()) return true;
    m_field = oldField;
    m_descending = oldDescending;
    return false;
}

bool MessageLogModel::refresh() { return load(); }

bool MessageLogModel::load() {
    QSqlQuery count(m_db);
    // The statement is checked before the rows change: a refused one keeps them.
    QSqlQuery check(m_db);
    // The sorted statement runs first with limit 1, so a bad column or a missing table is caught
    // before anything changes; the count then gives the rows the view will ask for, and is not run
    // when the check already failed.
    if (!check.exec(statement() + QStringLiteral(" limit 1")) || !count.exec(QStringLiteral("select count(*) from uts_mlog")) ||
        !count.next()) {
        // The error of whichever query failed: the check's when it has one, else the count's.
        const QSqlError error = check.lastError().isValid() ? check.lastError() : count.lastError();
        m_error = error.text();
        m_failure = MessageLog::failureText(m_db, SqliteCode(error), error.text());
        return false;
    }
    beginResetModel();
    m_count = count.value(0).toInt();
    // Dropping the cached block inside the reset makes data() read again in the new order.
    m_blockFirst = -1;
    m_block.clear();
    m_error.clear();
    m_failure.clear();
    endResetModel();
    return true;
}

bool MessageLogModel::readBlock(int first) const {
    // The row is rounded down to a block start: row 600 gives block 512, and with 700 rows in all
    // only 188 are read.
    first = first / kBlockRows * kBlockRows;
    const int rows = std::min(kBlockRows, m_count - first);
    if (rows <= 0) return false;
    // Near the end the statement runs backwards from the last row.
    const bool fromEnd = first > m_count / 2;
    // With 1000 rows, block 768 has 232 rows and offset 1000 - 768 - 232 = 0: the reversed
    // statement reads the last 232 rows from the end, and the block is reversed back below.
    const int offset = fromEnd ? m_count - first - rows : first;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(MessageLog::statement(m_field, fromEnd ? !m_descending : m_descending) +
              QStringLiteral(" limit :rows offset :offset"));
    q.bindValue(QStringLiteral(":rows"), rows);
    q.bindValue(QStringLiteral(":offset"), offset);
    // A failed read keeps the previous block, and data() then returns an empty value.
    if (!q.exec()) return false;
    m_block.clear();
    m_block.reserve(rows);
    const int columns = int(MessageLog::fieldNames().size());
    while (q.next()) {
        QVariantList values;
        values.reserve(columns);
        for (int c = 0; c < columns; ++c) values << q.value(c);
        m_block.push_back(std::move(values));
    }
    if (fromEnd) std::reverse(m_block.begin(), m_block.end());
    m_blockFirst = first;
    return true;
}

int MessageLogModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_count; }

int MessageLogModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(MessageLog::fieldNames().size());
}

QVariant MessageLogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_count) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const int row = index.row();
    if (m_blockFirst < 0 || row < m_blockFirst || row >= m_blockFirst + int(m_block.size()))
        if (!readBlock(row)) return {};
    const size_t at = size_t(row - m_blockFirst);
    if (at >= m_block.size()) return {};
    return m_block[at].value(index.column());
}

QVariant MessageLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    const QString field = MessageLog::fieldNames().value(section);
    // Qt::UserRole gives the field name, which setOrder() takes.
    if (role == Qt::UserRole) return field;
    if (role == Qt::DisplayRole) return MessageLog::header(field);
    return {};
}

}  // namespace vsc
