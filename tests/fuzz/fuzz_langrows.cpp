// The language rows of "uclient.db" as the console reads them back: the message texts
// of "uts_errs" (the dialog's lookup, the catalogue editor's grid, the next new code)
// and the layout records of "uts_lngs" (a form's load plan in both directions, Auto
// Flip). The database is the operator's file, so a row may hold any value of any
// SQLite type. The input is rows, one a line: "e" (uts_errs) or "l" (uts_lngs), then
// the columns in table order separated by "|", each "i" + an integer, "r" + a real,
// "b" + bytes, "t" + text or "n" (an empty one is NULL too).

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "foundation/db/localdatabase.h"
#include "foundation/db/messagestore.h"
#include "langedit/layoutrecords.h"
#include "langedit/messagetable.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace vsc;

namespace {

QVariant valueOf(const QByteArray& field) {
    if (field.isEmpty()) return QVariant();
    const QByteArray rest = field.mid(1);
    switch (field[0]) {
    case 'i': return rest.toLongLong();
    case 'r': return rest.toDouble();
    case 'b': return rest;
    case 't': return QString::fromUtf8(rest);
    default: return QVariant();
    }
}

void insertRows(LocalDatabase& db, const QByteArray& input) {
    QSqlQuery q(db.ADConnection());
    int count = 0;
    for (const QByteArray& line : input.split('\n')) {
        if (line.isEmpty() || ++count > 64) continue;
        const bool errs = line[0] == 'e';
        if (!errs && line[0] != 'l') continue;
        const int columns = errs ? 4 : 15;
        QString sql = errs ? QStringLiteral("insert into uts_errs (err_code, err_lang, err_pidx, err_text) values (")
                           : QStringLiteral("insert into uts_lngs (%1) values (").arg(QString::fromLatin1(langedit::kLayoutRecordColumns));
        for (int c = 0; c < columns; ++c) sql += c ? QStringLiteral(", ?") : QStringLiteral("?");
        q.prepare(sql + QLatin1Char(')'));
        const QList<QByteArray> fields = line.mid(1).split('|');
        for (int c = 0; c < columns; ++c) q.addBindValue(valueOf(fields.value(c)));
        q.exec();  // a row the table refuses (a repeated key, a missing value) is left out
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ensureApp();
    static QTemporaryDir dir;
    static LocalDatabase db;
    static const bool ready = [] {
        if (!db.open(dir.filePath(QStringLiteral("uclient.db"))) || !db.createTables()) return false;
        // A scratch file: no waits for the disk.
        QSqlQuery pragma(db.ADConnection());
        pragma.exec(QStringLiteral("pragma synchronous = off"));
        pragma.exec(QStringLiteral("pragma journal_mode = memory"));
        return true;
    }();
    if (!ready) fuzz::failProperty("no database to work on");
    QSqlQuery clear(db.ADConnection());
    clear.exec(QStringLiteral("delete from uts_errs"));
    clear.exec(QStringLiteral("delete from uts_lngs"));
    insertRows(db, fuzz::bytesOf(data, size));

    // The messages: every row looked up as the dialog does, the editor's grid.
    langedit::MessageTable table(db);
    if (!table.reload()) fuzz::failProperty("the message rows do not read");
    QSet<QString> langs{QStringLiteral("per")};
    for (int r = 0; r < table.rowCount(); ++r) {
        for (int c = 0; c < table.columnCount(); ++c) (void)table.data(table.index(r, c));
        (void)lookupMessageText(db, table.code(r), table.lang(r));
        langs.insert(table.lang(r));
    }
    for (const QString& lang : langs) (void)langedit::NextMessageCode(db, lang);
    (void)lookupMessageText(db, 12101, QStringLiteral("per"));

    // The layout records: every form's load plan, then Auto Flip from its first row.
    QSqlQuery forms(db.ADConnection());
    forms.exec(QStringLiteral("select distinct lng_code, lng_proj, lng_form from uts_lngs"));
    QList<QStringList> keys;
    while (forms.next()) keys << QStringList{forms.value(0).toString(), forms.value(1).toString(), forms.value(2).toString()};
    for (const QStringList& k : keys) {
        const std::optional<QList<langedit::LayoutRecord>> rows = langedit::selectFormRecords(db, k[0], k[1], k[2]);
        if (!rows) continue;
        (void)langedit::planFormLoad(*rows, true);
        (void)langedit::planFormLoad(*rows, false);
        if (!rows->isEmpty()) (void)langedit::AutoFlip(db, langedit::keyOf(rows->first()), k[2]);
    }
    return 0;
}
