/*
 * Every SqlReader opens a named QSQLITE connection to one file. Tests use it to inspect or change
 * a database apart from LocalDatabase. rows runs a prepared statement with positional bindings and
 * collects each row, and scalar and exec follow the same pattern. Failures are kept for error()
 * rather than thrown.
 */
#pragma once
// Reads a database file through a connection of its own, apart from the code under test.

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

namespace vsc::test {

class SqlReader {
public:
    // Each reader takes a fresh connection name from a process-wide counter, since Qt keys
    // connections by name and two readers on one file may exist at once.
    explicit SqlReader(const QString& file) : m_name(QStringLiteral("test-reader-%1").arg(++counter())) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        db.open();
    }
    // The handle is scoped in braces so it is gone before removeDatabase, which Qt warns about
    // while a handle to the connection is still alive.
    ~SqlReader() {
        { QSqlDatabase::database(m_name).close(); }
        QSqlDatabase::removeDatabase(m_name);
    }
    SqlReader(const SqlReader&) = delete;
    SqlReader& operator=(const SqlReader&) = delete;

    // Every row of the query, each as its list of column values.
    QList<QVariantList> rows(const QString& sql, const QVariantList& values = {}) {
        QList<QVariantList> out;
        QSqlQuery q(QSqlDatabase::database(m_name));
        q.prepare(sql);
        for (const QVariant& v : values) q.addBindValue(v);
        // On failure the text is kept and an empty list returned, so an empty result alone cannot
        // tell "no rows" from an error.
        if (!q.exec()) {
            m_error = q.lastError().text();
            return out;
        }
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i) row.append(q.value(i));
            out.append(row);
        }
        return out;
    }
    QVariant scalar(const QString& sql, const QVariantList& values = {}) {
        const auto r = rows(sql, values);
        // A null QVariant when there is no row, including after a failure; otherwise the first
        // column of the first row.
        return r.isEmpty() ? QVariant() : r.first().value(0);
    }
    bool exec(const QString& sql, const QVariantList& values = {}) {
        QSqlQuery q(QSqlDatabase::database(m_name));
        q.prepare(sql);
        for (const QVariant& v : values) q.addBindValue(v);
        const bool ok = q.exec();
        if (!ok) m_error = q.lastError().text();
        return ok;
    }
    QString error() const { return m_error; }

private:
    // A function-local static keeps the counter inside the header without a separate definition;
    // it only grows, so names never repeat within a run.
    static int& counter() {
        static int n = 0;
        return n;
    }
    QString m_name;
    QString m_error;
};

}  // namespace vsc::test
