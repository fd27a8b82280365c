#pragma once
// The local SQLite database "uclient.db" in the program folder: the message texts
// ("uts_errs"), the message log ("uts_mlog") and the per-language texts of the
// forms ("uts_lngs"). LocalDatabase owns the connection `ADConnection` and the one
// general query `QueryGeneral` through which every statement runs.
//
// At start, OpenLocalDatabase() opens the file (creating it when missing), creates
// whichever of the three tables is missing (with its indexes, in one transaction, so
// that a program ended meanwhile leaves none of them; the rows of the others stay),
// or else checks the built-in message rows and rewrites them when they are not all
// there; after either the program restarts itself. Only the built-in rows (language
// "per", codes 12101 to 12215) are counted and rewritten; rows of other languages and
// codes are kept.
//
// A file that SQLite finds damaged (not a database, or pages that do not read) is
// never written over: OpenLocalDatabase() says so, and StartAfresh() keeps it aside
// (".damaged-" and the date) and starts a new one with the built-in messages. Only a
// regular file of the program's own is opened: a link (symbolic, or a second name of
// another file), a folder, a device, a fifo or a socket in its place is never opened
// or written through; StartAfresh() renames it aside as it stands (a link's target is
// not touched) and starts a new database. The same holds for the files SQLite keeps
// beside it (its journal "-journal", and "-wal" and "-shm"): one of these in place of
// a side file stops the open, and KeepSideFileAside() renames it aside as it stands,
// the database itself left as it is. A regular journal is SQLite's own: one left by a
// program that ended in the middle of a write is rolled back as the database opens.
//
// Every failure the operator sees names the file and gives a Persian reason, the
// database's own text only on the line below (failureText(), DatabaseFailureText).

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

#include "foundation/core/programfolder.h"
#include "foundation/db/generalquery.h"

namespace vsc {

// What OpenLocalDatabase() did.
enum class OpenOutcome {
    Ready,          // the catalogue was complete; nothing was written
    CreatedTables,  // the missing tables were created: restart (the next start counts)
    Seeded,         // the built-in messages were (re)written: restart
    Damaged,        // the file is damaged: nothing was written (see StartAfresh)
    NotAFile,       // a link, folder, device, ... stands in its place or in place of a side
                    // file (nodePath()): nothing was opened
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
    // was open before, and registers the program's SQL functions on it. False, without
    // opening anything, when something other than a regular file of a single name
    // stands there (notAFile()).
    bool open(const QString& databaseFile);
    void close();
    bool isOpen() const { return m_connection.isOpen(); }
    // The file last given to open().
    QString fileName() const { return m_file; }
    // The last open() found no regular file in its place or in place of one of its
    // side files; nodeKind() says what stands there ("a symbolic link", ..., in
    // Persian), nodePath() where: the database file or the side file.
    bool notAFile() const { return m_notAFile; }
    QString nodeKind() const { return m_nodeKind; }
    QString nodePath() const { return m_nodePath; }
    bool nodeIsSideFile() const { return m_notAFile && m_nodePath != m_file; }

    // The start-up rule: open, count the built-in rows, create or seed when needed.
    OpenOutcome OpenLocalDatabase(const QString& databaseFile);
    OpenOutcome OpenLocalDatabase(const ProgramFolder& folder) {
        return OpenLocalDatabase(folder.databaseFile());
    }

    // Rewrites the built-in rows: deletes the rows of language "per" with codes
    // 12101 to 12215 and inserts the 115 catalogue texts, in one transaction: false
    // when a statement fails, and then the table is as it was; see lastError().
    bool FillTableOfMsgs();

    // Keeps the damaged file aside (with its journal), or renames what stands in place
    // of the file (notAFile()) as it is, then opens a new one in its place, creates the
    // tables and writes the built-in messages. False when one of those fails
    // (lastError() says which). damagedAside() is where the old file went.
    bool StartAfresh();
    QString damagedAside() const { return m_aside; }
    // Renames what stands in place of a side file (nodeIsSideFile()) aside as it stands
    // ("<side file>.damaged-" and the date, damagedAside()); the database file is left
    // as it is and nothing is opened: open it again after. False (lastError()) when the
    // rename fails.
    bool KeepSideFileAside();
    // True when the open file is damaged: the last failure was SQLite's "damaged" or
    // "not a database", or its quick check finds a fault.
    bool isDamaged();

    // The tables of the three that the database does not hold (none: all are there);
    // no value when that cannot be read (lastError()).
    std::optional<QStringList> missingTables();
    // Creates whichever of the three tables is missing, each with its indexes, in one
    // transaction: false when a statement fails, and then none of them is created.
    bool createTables();
    // The same for the tables named (of localTableNames()).
    bool createTables(const QStringList& tables);

    // The number of built-in rows ("per", 12101 to 12215) in "uts_errs"; no value
    // when the count fails (for example when the table does not exist).
    std::optional<int> countBuiltinMessages();

    // What went wrong in the last failed call (for the program's log), and SQLite's
    // result code for it.
    QString lastError() const { return m_lastError; }
    int lastErrorCode() const { return m_lastErrorCode; }
    // The same for the operator: the file, a Persian reason and, on the next line, the
    // database's own text (DatabaseFailureText).
    QString failureText() const;

private:
    // what: the log's account; detail: the database's (or system's) own text; reason:
    // the operator's Persian reason when the code has none of its own.
    bool fail(const QString& what, const QString& detail, int code = 0, const QString& reason = QString());
    void clearFailure();
    bool keepNodeAside(const QString& file);

    QString m_connectionName;
    QSqlDatabase m_connection;
    GeneralQuery m_query;
    QString m_file;
    bool m_notAFile = false;
    QString m_nodeKind;
    QString m_nodePath;
    QString m_failedFile;  // the file a failure concerns, when not the database file
    QString m_lastError;
    QString m_lastDetail;
    QString m_lastReason;
    int m_lastErrorCode = 0;
    QString m_aside;
};

// The files SQLite keeps beside the database: its journal, and in WAL mode the
// write-ahead log and its index ("-journal", "-wal", "-shm" after its name).
QStringList DatabaseSideFiles(const QString& databaseFile);

// The reason of an SQLite failure as a Persian line: its own for a full disk, an I/O
// error, no permission, a file that does not open, another program holding the file,
// a damaged file, a refused constraint and a lack of memory; a general one (with the
// code) for any other.
QString DatabaseErrorText(int sqliteCode);
// The operator's text for a failure on the local database: the file (isolated, read
// left to right), the Persian reason (reason when given, else that of the code) and
// the database's own text, when there is one, on the line below.
QString DatabaseFailureText(const QString& file, int sqliteCode, const QString& detail,
                            const QString& reason = QString());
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
// The question when something else stands in the database's place: the file, what it
// is (LocalDatabase::nodeKind()), and that it is renamed aside untouched.
QString NotAFileDatabaseQuestion(const QString& file, const QString& kind);
// The same for a side file of the database (LocalDatabase::nodePath()): it is renamed
// aside untouched and the database opens without it.
QString NotAFileSideFileQuestion(const QString& sideFile, const QString& kind);

}  // namespace vsc
