#pragma once
// The program's built-in data for the local database: the message catalogue (115
// Persian texts, codes 12101 to 12215, the source of the seeding) and the
// statements that create the three tables. Both are resources of the program.

#include <QList>
#include <QString>
#include <QStringList>

namespace vsc {

// The built-in rows of "uts_errs": language "per", codes 12101 to 12215.
inline constexpr int kFirstMessageCode = 12101;
inline constexpr int kLastMessageCode = 12215;
inline constexpr int kCatalogueSize = kLastMessageCode - kFirstMessageCode + 1;  // 115
QString catalogueLanguage();  // "per"

struct CatalogueEntry {
    int code = 0;
    QString text;
};

// The catalogue in ascending code order. Each resource line is a five-digit code,
// ";" and the text; the text is the line's characters 7 to 206.
const QList<CatalogueEntry>& builtinCatalogue();

// The create statements of "uts_errs", "uts_mlog" and "uts_lngs", in that order,
// as one text of statements separated by ";".
QString createTableStatements();

// The three tables of the local database, in the order they are created.
const QStringList& localTableNames();
// The statements of createTableStatements() that make one of those tables: its
// "create table" and the indexes on it, in their order.
QStringList tableStatements(const QString& table);

}  // namespace vsc
