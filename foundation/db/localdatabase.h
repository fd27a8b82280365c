#pragma once
// The local SQLite database "uclient.db" in the program folder: the message texts
// ("uts_errs"), the message log ("uts_mlog") and the per-language texts of the
// forms ("uts_lngs"). LocalDatabase owns the connection `ADConnection` and the one
// general query `QueryGeneral` through which every statement runs.
//
// At start, OpenLocalDatabase() opens the file (creating it when missing) and
// checks the built-in message rows: when the tables are missing it creates them,
// when the built-in rows are not all there it rewrites them; after either the
// program restarts itself. Only the built-in rows (language "per", codes 12101 to
// 12215) are counted and rewritten; rows of other languages and codes are kept.
//
// A file that SQLite finds damaged (not a database, or pages that do not read) is
// never written over: OpenLocalDatabase() says so, and StartAfresh() keeps it aside
// (".damaged-" and the date) and starts a new one with the built-in messages.

#include <QSqlDatabase>
#include <QString>

#include <optional>

#include "foundation/core/programfolder.h"
#include "foundation/db/generalquery.h"

namespace vsc {

// What OpenLocalDatabase() did.
enum class OpenOutcome {
    Ready,          // the catalogue was complete; nothing was written
    CreatedTables,  // the three tables were created: restart (the next start seeds)
    Seeded,         // the built-in messages were (re)written: restart
    Damaged,        // the file is damaged: nothing was written (see StartAfresh)
    Failed,         // the file could not be opened, or creating or seeding failed
};

// True for the outcomes after which the program starts a new copy of itself.
inline bool needsRestart(OpenOutcome outcome) {
    return outcome == OpenOutcome::CreatedTables || outcome == OpenOutcome::Seeded;
}

class LocalDatabase {
public:
    LocalDatabase();
    ~LocalDatabase();
    LocalDatabase(const LocalDatabase&) = delete;
    LocalDatabase& operator=(const LocalDatabase&) = delete;

    // The connection (a connection name of its own, Qt's SQLite driver).
    QSqlDatabase& ADConnection() { return m_connection; }
    // The one general query on that connection.
    GeneralQuery& QueryGeneral() { return m_query; }

    // Opens `databaseFile` (created, in UTF-8, when missing), closing the file that
    // was open before, and registers the program's SQL functions on it.
    bool open(const QString& databaseFile);
    void close();
    bool isOpen() const { return m_connection.isOpen(); }
    QString fileName() const { return m_connection.databaseName(); }

    // The start-up rule: open, count the built-in rows, create or seed when needed.
    OpenOutcome OpenLocalDatabase(const QString& databaseFile);
    OpenOutcome OpenLocalDatabase(const ProgramFolder& folder) {
        return OpenLocalDatabase(folder.databaseFile());
    }

    // Rewrites the built-in rows: deletes the rows of language "per" with codes
    // 12101 to 12215 and inserts the 115 catalogue texts, in one transaction: false
    // when a statement fails, and then the table is as it was; see lastError().
    bool FillTableOfMsgs();

    // Keeps the damaged file aside (with its journal), opens a new one in its place,
    // creates the tables and writes the built-in messages. False when one of those
    // fails (lastError() says which). damagedAside() is where the old file went.
    bool StartAfresh();
    QString damagedAside() const { return m_aside; }
    // True when the open file is damaged: the last failure was SQLite's "damaged" or
    // "not a database", or its quick check finds a fault.
    bool isDamaged();

    // Runs the create statements of the three tables as one batch.
    bool createTables();

    // The number of built-in rows ("per", 12101 to 12215) in "uts_errs"; no value
    // when the count fails (for example when the table does not exist).
    std::optional<int> countBuiltinMessages();

    // What went wrong in the last failed call, and SQLite's result code for it.
    QString lastError() const { return m_lastError; }
    int lastErrorCode() const { return m_lastErrorCode; }

private:
    bool fail(const QString& what, const QString& detail, int code = 0);

    QString m_connectionName;
    QSqlDatabase m_connection;
    GeneralQuery m_query;
    QString m_lastError;
    int m_lastErrorCode = 0;
    QString m_aside;
};

// The reason of an SQLite failure that the operator can act on (a full disk, no
// permission, a damaged file, another program holding the file) as a Persian line;
// empty for any other code.
QString DatabaseErrorText(int sqliteCode);
// The operator's text for a statement on the local database that failed: the file and
// the Persian reason when there is one, otherwise the database's own message.
QString DatabaseFailureText(const QString& file, int sqliteCode, const QString& detail);
// The same for a query of the database that failed.
inline QString DatabaseFailureText(const LocalDatabase& db, const GeneralQuery& q) {
    return DatabaseFailureText(db.fileName(), q.errorCode(), q.errorText());
}
// The same for the connection's own error (a transaction that did not start or end).
inline QString DatabaseFailureText(const LocalDatabase& db, const QSqlError& error) {
    return DatabaseFailureText(db.fileName(), SqliteCode(error), error.text());
}
// The question when the local database is damaged: the file, that it is kept aside, and
// what only it held (not in a new database).
QString DamagedDatabaseQuestion(const QString& file);

}  // namespace vsc
