/*
 * Builds what the message dialog and the toast show, without any window. messageText looks a code
 * up in the interface language and falls back to the catalogue's language when that has no text.
 * assembleMessageText then joins the found text with the caller's extra. messageDialogForm picks
 * the buttons and icon, first from the built-in catalogue's questions and then from the text's
 * punctuation, and placeDialogButtons turns the button count and the reading direction into
 * positions. The toast helpers give its display time, its two message-list entries and its log
 * row, whose time is converted to the Persian calendar before insertMessageLog writes it.
 */
#include "foundation/messages/messageforms.h"

#include <QLocale>
#include <QSet>

#include "foundation/calendar/datetexts.h"
#include "foundation/core/sharedstate.h"
#include "foundation/db/localdatabase.h"
#include "foundation/db/messagecatalogue.h"
#include "foundation/db/messagestore.h"

namespace vsc {

QString assembleMessageText(const MessageLookup& lookup, const QString& extra) {
    switch (lookup.status) {
    case MessageLookup::Found: return lookup.text + extra;
    case MessageLookup::NoRow: return extra;
    case MessageLookup::Unreadable: break;
    }
    // Unreadable leaves the switch and arrives here, so extra is dropped and only the marker
    // shows.
    return QString::fromLatin1(kUnreadableText);
}

ShownMessage messageText(LocalDatabase* db, int code, const QString& extra) {
    const UiGlobals& g = uiGlobals();
    // Without an open database no lookup is tried: the caller's extra is the whole text, in the
    // interface's direction.
    if (!db || !db->isOpen()) return {extra, g.UiRightToLeft};
    MessageLookup lookup = lookupMessageText(*db, code, g.UiLangCode);
    // A Found row with an empty text counts as no text, so an empty row in the interface language
    // still tries the catalogue language. Unreadable does not count as no text and keeps its
    // marker.
    const bool noText = lookup.status == MessageLookup::NoRow ||
                        (lookup.status == MessageLookup::Found && lookup.text.isEmpty());
    // The second lookup is skipped when the interface already uses the catalogue language, since
    // it would only repeat the first. Its result is used only when it has text, and it then reads
    // right to left whatever UiRightToLeft says.
    if (noText && g.UiLangCode != catalogueLanguage()) {
        MessageLookup persian = lookupMessageText(*db, code, catalogueLanguage());
        if (persian.status == MessageLookup::Found && !persian.text.isEmpty())
            return {assembleMessageText(persian, extra), true};
    }
    return {assembleMessageText(lookup, extra), g.UiRightToLeft};
}

bool isCatalogueQuestion(int code) {
    // Built once, on the first call, by running every built-in catalogue text through
    // chooseDialogForm; later calls only test membership.
    static const QSet<int> questions = [] {
        QSet<int> codes;
        for (const CatalogueEntry& e : builtinCatalogue())
            if (chooseDialogForm(e.text).kind == kDialogQuestion) codes.insert(e.code);
        return codes;
    }();
    return questions.contains(code);
}

DialogForm chooseDialogForm(const QString& text) {
    // A question mark wins over '!': a text holding both gets two buttons and the question icon.
    if (text.contains(QLatin1Char('?')) || text.contains(QChar(0x061F))) return {2, kDialogQuestion};
    if (text.contains(QLatin1Char('!'))) return {1, kDialogWarning};
    return {1, kDialogInformation};
}

DialogForm messageDialogForm(int code, const QString& text) {
    // The catalogue check comes first, so a catalogue question keeps two buttons even when the
    // database's text for it has no question mark.
    return isCatalogueQuestion(code) ? DialogForm{2, kDialogQuestion} : chooseDialogForm(text);
}

DialogButtons placeDialogButtons(int btns, bool rightToLeft) {
    // Any count other than 2, 0 included, is laid out as one button.
    if (btns != 2) return {210, 175, false};
    return rightToLeft ? DialogButtons{245, 175, true} : DialogButtons{175, 245, true};
}

// For example, MsgTime 4 gives 4 x 1000 + 500 = 4500 ms; a value ValueOrDefault rejects is
// replaced by kDefaultMsgTime first.
int toastIntervalMs(int msgTime) { return ValueOrDefault(msgTime, kDefaultMsgTime) * 1000 + 500; }

QStringList toastListEntries(const QString& text, const QDateTime& now) {
    // The stamp follows the system locale, not the interface language, so its form depends on the
    // machine's settings.
    const QLocale locale = QLocale::system();
    const QString stamp = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                          locale.toString(now.time(), QLocale::ShortFormat);
    return {QLatin1Char('@') + stamp, text};
}

MessageLogWrite writeToastLog(LocalDatabase& db, const QString& src, int code, const QString& text,
                              const QDateTime& now, int clzone, const QString& user) {
    QString persianTime;
    try {
        // The local time is formatted as yyyyMMdd-HHmmss for Greg2Pers. A DateConvertError is
        // turned into a Failed result with an operator text and a log text, so no row is attempted
        // and the exception does not escape.
        persianTime = Greg2Pers(now.toString(QStringLiteral("yyyyMMdd-HHmmss")), qint16(clzone));
    } catch (const DateConvertError&) {
        return {MessageLogWrite::Failed,
                DatabaseFailureText(db.fileName(), 0, QString(), QStringLiteral("زمان پیام به تاریخ شمسی برگردانده نشد")),
                QStringLiteral("the time of the message does not convert to the Persian calendar")};
    }
    return insertMessageLog(db, src, code, text, persianTime, user);
}

}  // namespace vsc
