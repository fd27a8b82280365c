#pragma once
// The rules of the message dialog and the toast that need no window: how the text
// of a numbered message is put together, which form the dialog takes from it, where
// its buttons go, what a toast adds to the message list and how it is logged.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vsc {

class LocalDatabase;
struct MessageLookup;
struct MessageLogWrite;

// Dialog kinds (PrsDlg): 1 warning, 2 question, 3 information.
enum DialogKind : int { kDialogWarning = 1, kDialogQuestion = 2, kDialogInformation = 3 };

// What a message with an unreadable stored text shows.
inline constexpr const char* kUnreadableText = "????";

// The shown text: the catalogue text followed directly by extra; extra alone when
// the language has no row; "????" (without extra) when the stored text cannot be
// read or decoded.
QString assembleMessageText(const MessageLookup& lookup, const QString& extra);

// The text a numbered message shows and the direction it reads in.
struct ShownMessage {
    QString text;
    bool rightToLeft = false;
};

// Looks message code up in the current language (UiLangCode) and assembles it. A
// message with no text in that language (no row, or an empty one) shows its Persian
// text, which then reads right to left whatever the interface language. Without a
// database the text is extra alone.
ShownMessage messageText(LocalDatabase* db, int code, const QString& extra);

// True for the codes whose built-in text asks a yes/no question: such a message is
// always asked with both buttons, whatever text the database holds for it.
bool isCatalogueQuestion(int code);

struct DialogForm {
    int btns = 1;  // 1 or 2 buttons
    int kind = kDialogInformation;
};
// "?" or the Arabic question mark: two buttons and the question icon; otherwise "!":
// one button and the warning icon; otherwise one button and the information icon.
DialogForm chooseDialogForm(const QString& text);
// The form of message code showing text: chooseDialogForm, and always the question
// for a question of the catalogue.
DialogForm messageDialogForm(int code, const QString& text);

struct DialogButtons {
    int btn1Left = 210;
    int btn2Left = 175;
    bool btn2Visible = false;
};
// One button: Btn_1 at 210, Btn_2 hidden. Two: Btn_1 at 245 and Btn_2 at 175 when
// right to left, swapped otherwise.
DialogButtons placeDialogButtons(int btns, bool rightToLeft);

// The toast's display time: MsgTime x 1000 + 500 milliseconds (MsgTime 0 or less: 3 s).
int toastIntervalMs(int msgTime);

// The two message-list entries of a toast: "@" with the date and time (the system's
// short date and short time), then the text.
QStringList toastListEntries(const QString& text, const QDateTime& now);

// The catalogue's message that a message could not be kept in the log (12187).
inline constexpr int kMsgLogNotSaved = 12187;

// Writes the toast's message-log row: the time is the local time as
// "YYYYMMDD-HHNNSS" through Greg2Pers with the bias clzone. Nothing is shown here:
// the answer says whether the row was written, left out as designed, or refused.
MessageLogWrite writeToastLog(LocalDatabase& db, const QString& src, int code, const QString& text,
                              const QDateTime& now, int clzone, const QString& user);

}  // namespace vsc
