/*
 * Reads the program's built-in resources for the local database: the message catalogue, parsed
 * once into code and text pairs, and the text of the create statements. tableStatements() splits
 * that text and keeps the statements that make or index one table. Every reader goes through
 * readResource(), which registers the compiled-in resources on its first call.
 */
#include "foundation/db/messagecatalogue.h"

#include <QFile>
#include <QRegularExpression>

#include <mutex>

#include "foundation/db/generalquery.h"

// Resources compiled into a static library must be pulled in by name.
static void initLocalDbResources() { Q_INIT_RESOURCE(localdb); }

namespace vsc {

namespace {

QString readResource(const QString& path) {
    // std::call_once registers the resources exactly once, even when two threads read first; a
    // resource that does not open gives an empty string, which loadCatalogue() turns into an empty
    // list.
    static std::once_flag once;
    std::call_once(once, initLocalDbResources);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
}

QList<CatalogueEntry> loadCatalogue() {
    QList<CatalogueEntry> entries;
    const QString content = readResource(QStringLiteral(":/localdb/messages-per.txt"));
    for (QString line : content.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        // A line shorter than six characters (such as the empty piece after the final newline)
        // cannot hold a code, the separator and a text, so it is skipped.
        if (line.size() < 6) continue;
        CatalogueEntry entry;
        // The code is the first five characters and the text starts after the separator at index
        // 5, at most 200 characters: "12101;abc" gives code 12101 and text "abc"; a code that is
        // not a number gives 0.
        entry.code = line.left(5).toInt();
        entry.text = line.mid(6, 200);
        entries.append(entry);
    }
    return entries;
}

}  // namespace

QString catalogueLanguage() { return QStringLiteral("per"); }

const QList<CatalogueEntry>& builtinCatalogue() {
    // A function-local static: the resource is parsed on first use and the same list serves every
    // later call.
    static const QList<CatalogueEntry> entries = loadCatalogue();
    return entries;
}

QString createTableStatements() { return readResource(QStringLiteral(":/localdb/uclient-tables.sql")); }

const QStringList& localTableNames() {
    static const QStringList names = {QStringLiteral("uts_errs"), QStringLiteral("uts_mlog"), QStringLiteral("uts_lngs")};
    return names;
}

QStringList tableStatements(const QString& table) {
    // "create table NAME (" or "create index ... on NAME(": the table a statement makes
    // or indexes.
    static const QRegularExpression names(
        QStringLiteral(R"(^\s*create\s+(?:table\s+(\w+)|(?:unique\s+)?index\s+\w+\s+on\s+(\w+)))"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    for (const QString& statement : splitSqlStatements(createTableStatements())) {
        const QRegularExpressionMatch m = names.match(statement);
        // A statement that neither creates a table nor an index yields an empty name and so
        // matches no table.
        const QString of = m.hasMatch() ? (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)) : QString();
        if (of.compare(table, Qt::CaseInsensitive) == 0) statements.append(statement);
    }
    return statements;
}

}  // namespace vsc
