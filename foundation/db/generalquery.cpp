/*
 * Runs every statement of the local database through one QSqlQuery. attach and detach point it at
 * a connection, and setText resets its text and bindings. open and execute both go through run,
 * which closes the previous statement, prepares the text afresh on the connection, binds the
 * stored values, and on failure records the error text and the primary SQLite code. executeBatch
 * splits the text with splitSqlStatements and runs each piece without bindings, in order.
 */
#include "foundation/db/generalquery.h"

#include <QSqlError>

#include <sqlite3.h>

namespace vsc {

void GeneralQuery::attach(const QSqlDatabase& connection) {
    close();
    m_query = QSqlQuery();
    m_connection = connection;
}

void GeneralQuery::detach() {
    close();
    m_query = QSqlQuery();
    m_connection = QSqlDatabase();
}

void GeneralQuery::close() {
    if (m_query.isActive()) m_query.finish();
}

void GeneralQuery::setText(const QString& text) {
    close();
    m_text = text;
    m_bindings.clear();
}

void GeneralQuery::bindValue(const QString& placeholder, const QVariant& value) {
    // Binding a placeholder that is already bound replaces its value in place, so each placeholder
    // is bound once, in the order it was first seen.
    for (auto& binding : m_bindings) {
        if (binding.first == placeholder) {
            binding.second = value;
            return;
        }
    }
    m_bindings.append({placeholder, value});
}

// Extended codes keep the primary code in their low byte: SQLITE_IOERR_READ is 266, and 266 & 0xFF
// gives 10, which is SQLITE_IOERR. A native code that is not a number gives 0.
int SqliteCode(const QSqlError& error) { return error.nativeErrorCode().toInt() & 0xFF; }

bool GeneralQuery::run(const QString& statement, bool withBindings) {
    close();
    // Both fields are reset before the connection check, so after a failure they describe only
    // this statement.
    m_error.clear();
    m_errorCode = 0;
    if (!m_connection.isOpen()) {
        m_error = QStringLiteral("پایگاه داده محلی باز نیست");
        return false;
    }
    m_query = QSqlQuery(m_connection);
    if (!m_query.prepare(statement)) {
        m_error = m_query.lastError().text();
        m_errorCode = SqliteCode(m_query.lastError());
        return false;
    }
    if (withBindings)
        for (const auto& binding : m_bindings) m_query.bindValue(binding.first, binding.second);
    if (!m_query.exec()) {
        m_error = m_query.lastError().text();
        m_errorCode = SqliteCode(m_query.lastError());
        return false;
    }
    return true;
}

bool GeneralQuery::open() { return run(m_text, true); }

bool GeneralQuery::execute() { return run(m_text, true); }

bool GeneralQuery::executeBatch() {
    const QStringList statements = splitSqlStatements(m_text);
    m_error.clear();
    m_errorCode = 0;
    for (const QString& statement : statements) {
        if (!run(statement, false)) return false;
        // Each piece is finished before the next one is prepared on the same query.
        close();
    }
    return true;
}

QStringList splitSqlStatements(const QString& text) {
    QStringList statements;
    const QByteArray utf8 = text.toUtf8();
    QByteArray current;
    // The scan works on UTF-8 bytes because sqlite3_complete takes a C string. A multibyte
    // character never contains the byte ';', so testing single bytes finds every real semicolon.
    for (const char c : utf8) {
        current.append(c);
        // sqlite3_complete() answers true only when the text ends in a ";" that
        // closes a statement (not one inside a quote, an identifier or a comment).
        if (c == ';' && sqlite3_complete(current.constData())) {
            statements.append(QString::fromUtf8(current).trimmed());
            current.clear();
        }
    }
    const QString rest = QString::fromUtf8(current).trimmed();
    if (!rest.isEmpty()) statements.append(rest);
    return statements;
}

}  // namespace vsc
