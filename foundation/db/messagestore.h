#pragma once
// The message texts and the message log as the dialog and the toast use them:
// looking a numbered message up in a language, and writing a toast to the log.

#include <QString>
#include <QVariant>

#include <optional>

namespace vsc {

class LocalDatabase;

struct MessageLookup {
    enum Status {
        Found,       // text holds the decoded text
        NoRow,       // no row for this code in this language: text is empty
        Unreadable,  // the row could not be read, or its text does not decode
    };
    Status status = NoRow;
    QString text;
};

// The text of message `code` in language `langCode` ("per", "eng", ...): the
// stored Base64 decoded and read as UTF-8. There is no fallback to another language.
MessageLookup lookupMessageText(LocalDatabase& db, int code, const QString& langCode);

// A stored err_text decoded: Base64 (characters outside the alphabet, such as the
// line breaks, skipped) read as UTF-8. No value when the bytes are not UTF-8.
// A NULL text decodes to the empty text.
std::optional<QString> decodeMessageText(const QVariant& stored);

// What came of writing a toast's row to the message log.
struct MessageLogWrite {
    enum Status {
        Written,
        NotANumber,  // the status after "#" is not a number: no row, as designed
        SameSecond,  // the log holds a row of that address and second: the first stays
        Failed,      // the database did not take the row (no log table, a full disk, a
                     // refused write, an I/O error, a closed database)
        NotLogged,   // no row was asked for (the message log is off)
    };
    Status status = Failed;
    QString failure;  // for Failed: the operator's text (the file, a Persian reason; one line)
    QString error;    // for Failed: the database's own account, for the program's log
    bool written() const { return status == Written; }
};

// Writes one row of the message log "uts_mlog" for a toast:
//   src          the server address, optionally followed by "#" and a status
//                number (at most 10 characters after the "#" are read)
//   code         the message number
//   text         the toast's text (CR and LF are removed)
//   persianTime  the time of the message, already in its Persian date-and-time text
//   user         the profile's user name
// Nothing is shown here; the answer tells a designed outcome without a row (a status
// that is not a number, a row with the same address and time: the first stays) from
// a failure of the database.
MessageLogWrite insertMessageLog(LocalDatabase& db, const QString& src, int code, const QString& text,
                                 const QString& persianTime, const QString& user);

}  // namespace vsc
