/*
 * Opens the local SQLite database and keeps it usable. open() uses lstat to check that the file,
 * and any side file beside it, is a regular file with one link, creating an empty file when there
 * is none. It then opens the file, confirms that the same inode was opened and registers concat().
 * OpenLocalDatabase builds missing tables or reseeds the built-in messages, turning every failure
 * into an outcome; isDamaged() tells a damaged file from other failures. Each failure is recorded
 * through fail(), and failureText() turns it into the operator's message.
 */
#include "foundation/db/localdatabase.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "foundation/core/savefile.h"
#include "foundation/db/messagecatalogue.h"
#include "foundation/text/textcodec.h"

namespace vsc {

namespace {

// QSqlDatabase keeps connections in a process-wide registry by name, so each instance gets its own
// name ("vsc-localdb-1", "vsc-localdb-2", ...). The atomic counter keeps the names distinct across
// threads.
QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("vsc-localdb-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// concat(X, ...): the texts of the arguments that are not NULL, joined; the empty
// text when all are NULL (as in SQLite 3.44, which this SQLite predates).
void sqlConcat(sqlite3_context* context, int argc, sqlite3_value** argv) {
    // The function is registered with -1 arguments, so a call with no arguments reaches this point
    // and is answered with an error.
    if (argc < 1) {
        sqlite3_result_error(context, "wrong number of arguments to function concat()", -1);
        return;
    }
    std::string joined;
    for (int i = 0; i < argc; ++i) {
        // NULL arguments add nothing, so concat('a', NULL, 3) gives "a3". sqlite3_value_text turns
        // numbers into their text, and the byte count is read after that conversion, so it matches
        // the text.
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) continue;
        const unsigned char* text = sqlite3_value_text(argv[i]);
        const int bytes = sqlite3_value_bytes(argv[i]);
        if (text) joined.append(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes));
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because joined is destroyed when the function
    // returns.
    sqlite3_result_text(context, joined.data(), static_cast<int>(joined.size()), SQLITE_TRANSIENT);
}

sqlite3* sqliteHandle(const QSqlDatabase& connection) {
    if (!connection.driver()) return nullptr;
    const QVariant handle = connection.driver()->handle();
    // A handle is returned only when the driver hands out a sqlite3*. For any other driver the
    // result is nullptr, and registering the functions fails.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// What stands at a path, looked at without following a link.
struct Node {
    // Missing and Unreadable come from the errno of lstat. Other carries a kind, and Regular is
    // reached only by a plain file with a single link.
    enum State { Missing, Regular, Other, Unreadable } state = Missing;
    QString kind;  // for Other: what it is, for the operator
    dev_t device = 0;
    ino_t inode = 0;
    int error = 0;  // for Unreadable
};

Node nodeAt(const QByteArray& path) {
    struct stat st {};
    Node n;
    // lstat does not follow a symbolic link, so the link itself is reported, not its target.
    if (::lstat(path.constData(), &st) != 0) {
        n.error = errno;
        n.state = n.error == ENOENT ? Node::Missing : Node::Unreadable;
        return n;
    }
    // Other is the default; only the final branch, a regular file with one link, turns it into
    // Regular.
    n.state = Node::Other;
    n.device = st.st_dev;
    n.inode = st.st_ino;
    if (S_ISLNK(st.st_mode)) n.kind = QStringLiteral("یک پیوند نمادین");
    else if (S_ISDIR(st.st_mode)) n.kind = QStringLiteral("یک پوشه");
    else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) n.kind = QStringLiteral("یک دستگاه");
    else if (S_ISFIFO(st.st_mode)) n.kind = QStringLiteral("یک لوله نامدار");
    else if (S_ISSOCK(st.st_mode)) n.kind = QStringLiteral("یک سوکت");
    else if (!S_ISREG(st.st_mode)) n.kind = QStringLiteral("چیزی جز یک پرونده");
    // A second name of a file elsewhere: writes here would change that file.
    else if (st.st_nlink > 1) n.kind = QStringLiteral("نام دیگری از پرونده ای دیگر (پیوند سخت)");
    else n.state = Node::Regular;
    return n;
}

// The suffixes of the rollback journal and of the WAL and shared-memory files that SQLite keeps
// beside a database.
constexpr const char* kSideSuffixes[] = {"-journal", "-wal", "-shm"};

QString notAFileReason(const QString& kind) { return QStringLiteral("به جای پرونده، %1 در این مسیر است").arg(kind); }

bool registerSqlFunctions(const QSqlDatabase& connection) {
    sqlite3* db = sqliteHandle(connection);
    if (!db) return false;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    return sqlite3_create_function_v2(db, "concat", -1, flags, nullptr, &sqlConcat, nullptr, nullptr,
                                      nullptr) == SQLITE_OK;
}

}  // namespace

LocalDatabase::LocalDatabase()
    : m_connectionName(nextConnectionName()),
      m_connection(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName)) {}

// The connection is closed and this object's handle to it is dropped before the name is removed
// from the registry, so no copy of the connection is still held at removal.
LocalDatabase::~LocalDatabase() {
    close();
    m_connection = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

// The failed file is cleared here, so a caller that blames a side file sets m_failedFile after
// calling fail. The false result lets callers write return fail(...).
bool LocalDatabase::fail(const QString& what, const QString& detail, int code, const QString& reason) {
    m_failedFile.clear();
    m_lastError = detail.isEmpty() ? what : what + QStringLiteral(": ") + detail;
    m_lastDetail = detail;
    m_lastReason = reason;
    m_lastErrorCode = code;
    return false;
}

void LocalDatabase::clearFailure() {
    m_failedFile.clear();
    m_lastError.clear();
    m_lastDetail.clear();
    m_lastReason.clear();
    m_lastErrorCode = 0;
}

// The path named is the file that failed, else the file being opened, else the default name.
QString LocalDatabase::failureText() const {
    if (m_lastError.isEmpty()) return {};
    const QString file = !m_failedFile.isEmpty() ? m_failedFile
                         : m_file.isEmpty()        ? QStringLiteral("uclient.db")
                                                   : m_file;
    return DatabaseFailureText(file, m_lastErrorCode, m_lastDetail, m_lastReason);
}

bool LocalDatabase::open(const QString& databaseFile) {
    // Every earlier state, including the not-a-file marks, is reset, so all the results describe
    // this attempt only.
    close();
    m_file = databaseFile;
    m_notAFile = false;
    m_nodeKind.clear();
    m_nodePath.clear();
    clearFailure();
    if (!m_connection.isValid())
        return fail(QStringLiteral("the SQLite driver is not available"), m_connection.lastError().text(), 0,
                    QStringLiteral("راه انداز پایگاه داده در دسترس نیست"));
    // An empty name, or one beginning with ':' such as ":memory:", names no file on disk, so the
    // file checks are skipped.
    const bool onDisk = !databaseFile.isEmpty() && !databaseFile.startsWith(QLatin1Char(':'));
    const QByteArray path = QFile::encodeName(databaseFile);
    Node node;
    if (onDisk) {
        // SQLite would read and write through a link, into a device or a fifo: what
        // stands there is left as it is.
        const auto notAFile = [this](const QString& at, const Node& n) {
            m_notAFile = true;
            m_nodeKind = n.kind;
            m_nodePath = at;
            fail(QStringLiteral("%1 is not a regular file").arg(at), QString(), 0, notAFileReason(n.kind));
            m_failedFile = at;
            return false;
        };
        const auto unreadable = [this](const QString& at, const Node& n) {
            fail(QStringLiteral("cannot look at %1").arg(at), SystemErrorText(n.error), SQLITE_CANTOPEN);
            m_failedFile = at;
            return false;
        };
        node = nodeAt(path);
        if (node.state == Node::Unreadable) return unreadable(databaseFile, node);
        if (node.state == Node::Other) return notAFile(databaseFile, node);
        // The files SQLite keeps beside it: a journal left by a program that ended in
        // the middle of a write is a regular file of one name, which SQLite rolls back
        // into the database as it opens it; anything else there is never opened.
        for (const QString& side : DatabaseSideFiles(databaseFile)) {
            const Node n = nodeAt(QFile::encodeName(side));
            if (n.state == Node::Unreadable) return unreadable(side, n);
            if (n.state == Node::Other) return notAFile(side, n);
        }
        // O_EXCL with O_NOFOLLOW creates the file only where nothing stands, never through a link.
        // EEXIST means something appeared meanwhile, and it is examined again below.
        if (node.state == Node::Missing) {
            // An empty file is an empty database. It is created here, the owner's alone
            // (SQLite gives its journal the file's mode), and never through a link.
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                  S_IRUSR | S_IWUSR);
            if (fd < 0 && errno != EEXIST)
                return fail(QStringLiteral("cannot create %1").arg(databaseFile), SystemErrorText(errno),
                            SQLITE_CANTOPEN);
            if (fd >= 0) ::close(fd);
            node = nodeAt(path);
            if (node.state == Node::Unreadable) return unreadable(databaseFile, node);
            if (node.state != Node::Regular) return notAFile(databaseFile, node);
        }
        RestrictFileToOwner(databaseFile);
    }
    m_connection.setDatabaseName(databaseFile);
    if (!m_connection.open())
        return fail(QStringLiteral("cannot open %1").arg(databaseFile), m_connection.lastError().text(),
                    SqliteCode(m_connection.lastError()));
    // Comparing device and inode with those seen before the open detects a file swapped in between
    // the check and the open.
    if (onDisk) {
        // Still the file looked at, not one put in its place meanwhile.
        const Node opened = nodeAt(path);
        if (opened.state != Node::Regular || opened.device != node.device || opened.inode != node.inode) {
            m_connection.close();
            m_notAFile = opened.state == Node::Other;
            m_nodeKind = opened.kind;
            if (m_notAFile) m_nodePath = databaseFile;
            return fail(QStringLiteral("%1 was replaced while it was opened").arg(databaseFile), QString(), 0,
                        m_notAFile ? notAFileReason(opened.kind)
                                   : QStringLiteral("پرونده هنگام باز شدن جای خود را به پرونده دیگری داد"));
        }
    }
    // concat is registered on each connection after it opens, so statements that use it work on
    // this connection.
    if (!registerSqlFunctions(m_connection)) {
        m_connection.close();
        return fail(QStringLiteral("cannot register the SQL functions on %1").arg(databaseFile), QString());
    }
    // The shared query is attached only after all the checks pass, so a failed open leaves it
    // detached.
    m_query.attach(m_connection);
    return true;
}

void LocalDatabase::close() {
    // The query lets go first, so its statement is finished before the connection closes.
    m_query.detach();
    if (m_connection.isOpen()) m_connection.close();
}

// Counts the built-in messages of the catalogue language. A count of 0 is a valid answer; nullopt
// means the query failed or its value was not an integer.
std::optional<int> LocalDatabase::countBuiltinMessages() {
    m_query.setText(QStringLiteral("select count(*) from uts_errs"
                                   " where err_lang = :lang and err_code between :first and :last"));
    m_query.bindValue(QStringLiteral(":lang"), catalogueLanguage());
    m_query.bindValue(QStringLiteral(":first"), kFirstMessageCode);
    m_query.bindValue(QStringLiteral(":last"), kLastMessageCode);
    std::optional<int> count;
    if (m_query.open() && m_query.next()) {
        bool ok = false;
        const int n = m_query.value(0).toInt(&ok);
        if (ok) count = n;
    }
    if (!count) fail(QStringLiteral("counting the messages failed"), m_query.errorText(), m_query.errorCode());
    m_query.close();
    return count;
}

// SQLite table names ignore case, so names are lowered before comparing. The result lists the
// expected tables that are absent, and is empty when all of them are present.
std::optional<QStringList> LocalDatabase::missingTables() {
    m_query.setText(QStringLiteral("select name from sqlite_master where type = 'table'"));
    if (!m_query.open()) {
        fail(QStringLiteral("reading the tables of the database failed"), m_query.errorText(), m_query.errorCode());
        m_query.clear();
        return std::nullopt;
    }
    QStringList present;
    while (m_query.next()) present.append(m_query.value(0).toString().toLower());
    m_query.clear();
    QStringList missing;
    for (const QString& table : localTableNames())
        if (!present.contains(table)) missing.append(table);
    return missing;
}

// When the tables cannot be read, the failure is already recorded and false is returned.
bool LocalDatabase::createTables() {
    const std::optional<QStringList> missing = missingTables();
    return missing && createTables(*missing);
}

bool LocalDatabase::createTables(const QStringList& tables) {
    // An empty list succeeds without opening a transaction.
    if (tables.isEmpty()) return true;
    // One transaction: a program ended while it runs leaves none of these tables (the
    // journal takes them back at the next open), never some of them.
    if (!m_connection.transaction())
        return fail(QStringLiteral("creating the tables failed"), m_connection.lastError().text(),
                    SqliteCode(m_connection.lastError()));
    for (const QString& table : tables) {
        const QStringList statements = tableStatements(table);
        // A table with no statements means the built-in definitions are broken, so nothing is
        // created.
        if (statements.isEmpty()) {
            m_connection.rollback();
            return fail(QStringLiteral("no statement creates the table %1").arg(table), QString(), 0,
                        QStringLiteral("دستورهای ساخت جدولهای درون برنامه آسیب دیده اند"));
        }
        for (const QString& statement : statements) {
            m_query.setText(statement);
            if (!m_query.execute()) {
                fail(QStringLiteral("creating the table %1 failed").arg(table), m_query.errorText(),
                     m_query.errorCode());
                m_query.clear();
                m_connection.rollback();
                return false;
            }
        }
    }
    m_query.clear();
    // A failed commit is rolled back so the connection does not stay inside the transaction.
    if (!m_connection.commit()) {
        const QSqlError error = m_connection.lastError();
        m_connection.rollback();
        return fail(QStringLiteral("creating the tables failed"), error.text(), SqliteCode(error));
    }
    return true;
}

bool LocalDatabase::FillTableOfMsgs() {
    // The failure state is cleared first, so a failure reported afterwards belongs to this
    // seeding.
    clearFailure();
    const QList<CatalogueEntry>& catalogue = builtinCatalogue();
    // A catalogue of any other size is refused before any row is deleted.
    if (catalogue.size() != kCatalogueSize)
        return fail(QStringLiteral("the built-in message catalogue is damaged"), QString(), 0,
                    QStringLiteral("پیامهای سیستمی درون برنامه آسیب دیده اند"));

    // One transaction: a seeding that fails part-way leaves the rows as they were.
    if (!m_connection.transaction())
        return fail(QStringLiteral("seeding the messages failed"), m_connection.lastError().text(),
                    SqliteCode(m_connection.lastError()));
    const auto failed = [this](const QString& what) {
        fail(what, m_query.errorText(), m_query.errorCode());
        m_query.clear();
        m_connection.rollback();
        return false;
    };
    // Only the built-in range of the catalogue language is deleted. Rows of other languages and
    // other codes stay.
    m_query.setText(QStringLiteral("delete from uts_errs"
                                   " where err_lang = :lang and err_code between :first and :last"));
    m_query.bindValue(QStringLiteral(":lang"), catalogueLanguage());
    m_query.bindValue(QStringLiteral(":first"), kFirstMessageCode);
    m_query.bindValue(QStringLiteral(":last"), kLastMessageCode);
    if (!m_query.execute()) return failed(QStringLiteral("seeding the messages failed"));

    for (const CatalogueEntry& entry : catalogue) {
        // setText forgets the previous bindings, so all three values are bound again for each row.
        // The text is stored in the form Base64EncodeText gives.
        m_query.setText(QStringLiteral("insert into uts_errs (err_code, err_lang, err_text)"
                                       " values (:code, :lang, :text)"));
        m_query.bindValue(QStringLiteral(":code"), entry.code);
        m_query.bindValue(QStringLiteral(":lang"), catalogueLanguage());
        m_query.bindValue(QStringLiteral(":text"), Base64EncodeText(entry.text));
        if (!m_query.execute()) return failed(QStringLiteral("seeding message %1 failed").arg(entry.code));
    }
    m_query.clear();
    if (!m_connection.commit()) {
        const QSqlError error = m_connection.lastError();
        m_connection.rollback();
        return fail(QStringLiteral("seeding the messages failed"), error.text(), SqliteCode(error));
    }
    return true;
}

bool LocalDatabase::isDamaged() {
    // A failure already recorded as corrupt or not-a-database settles the answer without touching
    // the file.
    if (m_lastErrorCode == SQLITE_CORRUPT || m_lastErrorCode == SQLITE_NOTADB) return true;
    // A closed connection cannot be checked, so it counts as not damaged.
    if (!m_connection.isOpen()) return false;
    const QString error = m_lastError;
    const int code = m_lastErrorCode;
    m_query.setText(QStringLiteral("pragma quick_check"));
    bool damaged = false;
    if (m_query.open())
        damaged = !m_query.next() || m_query.value(0).toString() != QLatin1String("ok");
    else
        damaged = m_query.errorCode() == SQLITE_CORRUPT || m_query.errorCode() == SQLITE_NOTADB;
    m_query.clear();
    // The check answers only through its return value; the failure that led here remains the one
    // failureText() shows.
    m_lastError = error;
    m_lastErrorCode = code;
    return damaged;
}

bool LocalDatabase::keepNodeAside(const QString& file) {
    // The name as a damaged file's; the rename moves the name alone, never what a link
    // points to, and the node's mode stays as it is.
    QString error;
    // On success the name it was moved to is kept in m_aside.
    const std::optional<QString> aside = KeepDamagedFileAside(file, &error);
    if (!aside) {
        fail(QStringLiteral("cannot move %1 aside").arg(file), error, 0,
             notAFileReason(m_nodeKind) + QStringLiteral(" و کنار گذاشته نشد"));
        m_failedFile = file;
        return false;
    }
    m_aside = *aside;
    return true;
}

// Moves the damaged database, or whatever stands at its path, aside under a new name, then builds
// a fresh database with its tables and messages. The later steps stop at the first that fails.
bool LocalDatabase::StartAfresh() {
    const QString file = m_file;
    // Computed before close(), from the marks left by the last open. It holds only when the
    // database path itself, not a side file, was not a regular file.
    const bool nodeOfItsOwn = m_notAFile && m_nodePath == file;
    close();
    m_aside.clear();
    if (nodeOfItsOwn) {
        if (!keepNodeAside(file)) return false;
    } else {
        QString error;
        const std::optional<QString> aside = KeepDamagedFileAside(file, &error);
        if (!aside)
            return fail(QStringLiteral("cannot keep %1 aside").arg(file), error, 0,
                        QStringLiteral("پرونده آسیب دیده است و کنار گذاشته نشد"));
        m_aside = *aside;
    }
    // A journal belongs to its database: it goes along, under the name SQLite looks for
    // (renamed as it stands, whatever it is).
    for (const char* suffix : kSideSuffixes) {
        const QString side = file + QLatin1String(suffix);
        if (nodeAt(QFile::encodeName(side)).state != Node::Missing)
            QFile::rename(side, m_aside + QLatin1String(suffix));
    }
    return open(file) && createTables() && FillTableOfMsgs();
}

bool LocalDatabase::KeepSideFileAside() {
    // Refuses unless nodeIsSideFile() holds. The path is read before close().
    if (!nodeIsSideFile()) return fail(QStringLiteral("nothing stands in place of a side file"), QString());
    const QString side = m_nodePath;
    close();
    m_aside.clear();
    return keepNodeAside(side);
}

OpenOutcome LocalDatabase::OpenLocalDatabase(const QString& databaseFile) {
    // An open stopped by something that is not a regular file gets its own outcome.
    if (!open(databaseFile)) return m_notAFile ? OpenOutcome::NotAFile : OpenOutcome::Failed;
    // A damaged file is never written to.
    const std::optional<QStringList> missing = missingTables();
    // When the table list cannot be read, the file is checked to tell damage from other failures.
    if (!missing) return isDamaged() ? OpenOutcome::Damaged : OpenOutcome::Failed;
    if (!missing->isEmpty()) {
        // Whichever of the three tables is not there is made, as at the first start
        // (the rows of the others stay); the next start counts the messages.
        if (isDamaged()) return OpenOutcome::Damaged;
        if (createTables(*missing)) return OpenOutcome::CreatedTables;
        return isDamaged() ? OpenOutcome::Damaged : OpenOutcome::Failed;
    }
    const std::optional<int> count = countBuiltinMessages();
    if (!count) return isDamaged() ? OpenOutcome::Damaged : OpenOutcome::Failed;
    // Cleared so that Ready carries no failure left over from the earlier steps.
    clearFailure();
    // Only the exact count is Ready. Fewer or more rows in the range cause a full reseed.
    if (*count == kCatalogueSize) return OpenOutcome::Ready;
    if (FillTableOfMsgs()) return OpenOutcome::Seeded;
    return isDamaged() ? OpenOutcome::Damaged : OpenOutcome::Failed;
}

// For "uclient.db" the result is "uclient.db-journal", "uclient.db-wal" and "uclient.db-shm", in
// that order.
QStringList DatabaseSideFiles(const QString& databaseFile) {
    QStringList files;
    for (const char* suffix : kSideSuffixes) files.append(databaseFile + QLatin1String(suffix));
    return files;
}

// SQLITE_FULL, SQLITE_IOERR and SQLITE_NOMEM reuse the system's texts for ENOSPC, EIO and ENOMEM.
// A code of 0, a failure that was not SQLite's, gets the general text. Unknown codes get the
// general text with the number added.
QString DatabaseErrorText(int sqliteCode) {
    switch (sqliteCode) {
    case SQLITE_FULL: return SystemErrorText(ENOSPC);
    case SQLITE_IOERR: return SystemErrorText(EIO);
    case SQLITE_READONLY:
    case SQLITE_PERM: return QStringLiteral("اجازه نوشتن در پایگاه داده داده نشده است");
    case SQLITE_CANTOPEN: return QStringLiteral("پرونده پایگاه داده باز نمی شود");
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("پایگاه داده در دست برنامه دیگری است");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return QStringLiteral("پرونده پایگاه داده آسیب دیده است");
    case SQLITE_CONSTRAINT: return QStringLiteral("پایگاه داده این تغییر را با قیدهای جدولهایش سازگار ندانست و نپذیرفت");
    case SQLITE_NOMEM: return SystemErrorText(ENOMEM);
    case SQLITE_OK: return QStringLiteral("پایگاه داده کار خواسته شده را انجام نداد");
    default: return QStringLiteral("پایگاه داده کار خواسته شده را انجام نداد (کد خطای %1)").arg(sqliteCode);
    }
}

// A given reason replaces the text derived from the code. The detail goes on a line of its own and
// only when it is not blank.
QString DatabaseFailureText(const QString& file, int sqliteCode, const QString& detail, const QString& reason) {
    QString text = QStringLiteral("کار با پایگاه داده محلی %1 انجام نشد: %2")
                       .arg(IsolatedPath(file), reason.isEmpty() ? DatabaseErrorText(sqliteCode) : reason);
    const QString own = detail.trimmed();
    if (!own.isEmpty()) text += QStringLiteral("\r\n") + own;
    return text;
}

// The path is passed through IsolatedPath and placed on a line of its own between the two parts of
// the question.
QString DamagedDatabaseQuestion(const QString& file) {
    return QStringLiteral("پایگاه داده محلی آسیب دیده است و خوانده نمی شود:\r\n") + IsolatedPath(file) +
           QStringLiteral("\r\nبا یک پایگاه داده تازه ادامه می دهید؟ در این صورت این پرونده دست نخورده کنار گذاشته"
                          " می شود و پیامهای سیستمی فارسی دوباره نوشته می شوند؛ آنچه فقط در این پرونده بود در پایگاه"
                          " تازه نخواهد بود: پیامهای زبانهای دیگر و متنهای ویرایش شده پیامها، متن و چیدمان فرمها در"
                          " زبانهای مختلف، و سوابق پیامها.");
}

// kind is inserted into the question as it is given; the side file's path follows on a line of its
// own.
QString NotAFileSideFileQuestion(const QString& sideFile, const QString& kind) {
    return QStringLiteral("در جای یکی از پرونده های کمکی پایگاه داده محلی، %1 است و باز نمی شود:\r\n").arg(kind) +
           IsolatedPath(sideFile) +
           QStringLiteral("\r\nادامه می دهید؟ در این صورت آن با نام دیگری کنار گذاشته می شود و خودش و آنچه به آن اشاره"
                          " دارد دست نمی خورد، و پایگاه داده محلی بدون آن باز می شود.");
}

// Built like the side-file question, but its answer leads to a fresh database, so it also says the
// built-in messages are written again.
QString NotAFileDatabaseQuestion(const QString& file, const QString& kind) {
    return QStringLiteral("در جای پرونده پایگاه داده محلی، %1 است و باز نمی شود:\r\n").arg(kind) +
           IsolatedPath(file) +
           QStringLiteral("\r\nبا یک پایگاه داده تازه ادامه می دهید؟ در این صورت آن با نام دیگری کنار گذاشته می شود و"
                          " خودش و آنچه به آن اشاره دارد دست نمی خورد، و پیامهای سیستمی فارسی دوباره نوشته می شوند.");
}

}  // namespace vsc
