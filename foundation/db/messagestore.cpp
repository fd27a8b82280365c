/*
 * Reads and writes the message tables through the database's one shared GeneralQuery.
 * lookupMessageText() reads a code's text in a language from "uts_errs", where it is stored as
 * base64 of UTF-8, and insertMessageLog() writes one line to "uts_mlog". Each function sets the
 * query's text and bindings, and once it has run the statement it closes or clears the query
 * before returning. insertMessageLog() tells a refused duplicate of the same address and second
 * apart from other failures.
 */
#include "foundation/db/messagestore.h"

#include <QStringDecoder>

#include <sqlite3.h>

#include "foundation/db/localdatabase.h"
#include "foundation/db/messagelog.h"
#include "foundation/text/textcodec.h"

namespace vsc {

std::optional<QString> decodeMessageText(const QVariant& stored) {
    // A NULL text is an empty message, not an unreadable one.
    if (stored.isNull()) return QString();
    const QByteArray base64 = stored.typeId() == QMetaType::QByteArray ? stored.toByteArray()
                                                                         : stored.toString().toLatin1();
    const QByteArray bytes = Base64DecodeLenient(base64);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                  QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8(bytes);
    // Bytes that are not valid UTF-8 make the text unreadable rather than being replaced; a
    // leading byte-order mark is kept as a character, not dropped.
    if (utf8.hasError()) return std::nullopt;
    return text;
}

MessageLookup lookupMessageText(LocalDatabase& db, int code, const QString& langCode) {
    GeneralQuery& query = db.QueryGeneral();
    query.setText(QStringLiteral("select err_text, err_pidx from uts_errs"
                                 " where err_code = :code and err_lang = :lang"));
    query.bindValue(QStringLiteral(":code"), code);
    query.bindValue(QStringLiteral(":lang"), langCode);

    MessageLookup result;
    // When no row matches, the result is returned as it was constructed, neither Found nor
    // Unreadable by these branches.
    if (!query.open()) {
        result.status = MessageLookup::Unreadable;
    } else if (query.next()) {
        if (const std::optional<QString> text = decodeMessageText(query.value(0))) {
            result.status = MessageLookup::Found;
            result.text = *text;
        } else {
            result.status = MessageLookup::Unreadable;
        }
    }
    query.close();
    return result;
}

MessageLogWrite insertMessageLog(LocalDatabase& db, const QString& src, int code, const QString& text,
                                 const QString& persianTime, const QString& user) {
    QString logText = text;
    // Carriage returns and line feeds are removed, so each log entry is one line of text.
    logText.remove(QLatin1Char('\r'));
    logText.remove(QLatin1Char('\n'));

    // An empty source is an empty address, not a missing one (the column takes no NULL).
    QString address = src.isNull() ? QStringLiteral("") : src;
    QString status = QStringLiteral("0");
    const qsizetype hash = src.indexOf(QLatin1Char('#'));
    // A '#' splits the source into address and status: "srv#3" gives address "srv" and status 3,
    // at most ten characters of status; without '#' the status is 0.
    if (hash >= 0) {
        address = src.left(hash);
        status = src.mid(hash + 1, 10);
    }
    bool isNumber = false;
    const int statusNumber = status.toInt(&isNumber);
    // A status that is not an integer ("srv#x", or "srv#" with nothing after) writes nothing.
    if (!isNumber) return {MessageLogWrite::NotANumber, {}, {}};

    GeneralQuery& query = db.QueryGeneral();
    query.setText(QStringLiteral("insert into uts_mlog (log_svip, log_time, log_midx, log_sidx, log_user, log_text)"
                                 " values (:ip, :tm, :mi, :si, :us, :ms)"));
    query.bindValue(QStringLiteral(":ip"), address);
    query.bindValue(QStringLiteral(":tm"), persianTime);
    query.bindValue(QStringLiteral(":mi"), code);
    query.bindValue(QStringLiteral(":si"), statusNumber);
    query.bindValue(QStringLiteral(":us"), user);
    query.bindValue(QStringLiteral(":ms"), logText);
    const bool written = query.execute();
    // The error is kept before the query is cleared and reused for the duplicate check below.
    const int errorCode = query.errorCode();
    const QString error = query.errorText();
    query.clear();
    if (written) return {MessageLogWrite::Written, {}, {}};

    if (errorCode == SQLITE_CONSTRAINT) {
        // The key is the address and the time to the second: a second toast of that
        // second is not logged.
        query.setText(QStringLiteral("select count(*) from uts_mlog where log_svip = :ip and log_time = :tm"));
        query.bindValue(QStringLiteral(":ip"), address);
        query.bindValue(QStringLiteral(":tm"), persianTime);
        // Any other constraint failure, or a count that fails or finds no row, falls through to
        // Failed.
        const bool same = query.open() && query.next() && query.value(0).toInt() > 0;
        query.clear();
        if (same) return {MessageLogWrite::SameSecond, {}, {}};
    }
    // The operator reads the file and why (a toast has room for no more); the
    // database's own text is for the program's log.
    return {MessageLogWrite::Failed, MessageLog::failureText(db.ADConnection(), errorCode, QString()), error};
}

}  // namespace vsc
