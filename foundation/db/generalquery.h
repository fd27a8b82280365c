#pragma once
// The one general-purpose query of the local database. Every statement the program
// runs on "uclient.db" goes through it: its user closes it, replaces its text,
// binds the values and then opens it (a query with rows) or executes it (any other
// statement). Whatever another user had open on it is closed by the next user.

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vsc {

class GeneralQuery {
public:
    GeneralQuery() = default;
    GeneralQuery(const GeneralQuery&) = delete;
    GeneralQuery& operator=(const GeneralQuery&) = delete;

    // Runs later statements on `connection`; closes whatever was open.
    void attach(const QSqlDatabase& connection);
    // Lets go of the connection (before the connection itself is removed).
    void detach();

    // Ends the statement that is open (its rows are gone); the text stays.
    void close();
    // Closes the query, replaces its text and forgets the bound values.
    void setText(const QString& text);
    QString text() const { return m_text; }
    // Closes the query and empties its text.
    void clear() { setText(QString()); }

    // Binds a value to a named placeholder (":name") of the text.
    void bindValue(const QString& placeholder, const QVariant& value);

    // Runs the text as a query with rows; read them with next() and value().
    bool open();
    // Runs the text as a statement without rows.
    bool execute();
    // Runs the text as a batch of statements separated by ";", one after the other,
    // stopping at the first that fails (those before it keep their effect).
    // Bound values are not used.
    bool executeBatch();

    bool isActive() const { return m_query.isActive(); }
    bool next() { return m_query.next(); }
    QVariant value(int column) const { return m_query.value(column); }
    QVariant value(const QString& name) const { return m_query.value(name); }
    // Rows changed by the last executed statement.
    int rowsAffected() const { return m_query.numRowsAffected(); }

    // The error of the last open, execute or batch; empty after a success.
    QString errorText() const { return m_error; }
    // Its SQLite result code (SQLITE_FULL, SQLITE_CORRUPT, ...; 0 after a success, or
    // when the failure was not SQLite's).
    int errorCode() const { return m_errorCode; }

    // The underlying query, for a view that shows its rows.
    QSqlQuery& sqlQuery() { return m_query; }

private:
    bool run(const QString& statement, bool withBindings);

    QSqlDatabase m_connection;
    QSqlQuery m_query;
    QString m_text;
    QList<QPair<QString, QVariant>> m_bindings;
    QString m_error;
    int m_errorCode = 0;
};

// Splits a text of several SQL statements into the complete statements it holds
// (each with its ";"), as SQLite itself reads them: a ";" inside a quoted text,
// an identifier or a comment ends nothing. A last piece without ";" is kept when
// it is not blank.
QStringList splitSqlStatements(const QString& text);

// The primary result code of an SQLite error (the driver may give an extended one).
int SqliteCode(const QSqlError& error);

}  // namespace vsc
