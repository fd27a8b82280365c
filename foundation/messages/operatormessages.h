#pragma once
// How any part of the program tells the operator something: a numbered message
// as a modal dialog (answered Yes/No) or as a toast. The windows implement this
// interface in production; tests install a scripted implementation.

#include <QString>

namespace vsc {

// Answers a dialog leaves in its modal result; callers treat only kYes as Yes.
enum DialogAnswer : int { kAnswerCancel = 2, kAnswerYes = 6, kAnswerNo = 7 };

// Toast kinds.
enum ToastKind : int { kToastInfo = 1, kToastWarning = 2, kToastStop = 3 };

class OperatorMessages {
public:
    virtual ~OperatorMessages() = default;

    // Shows message `code` in the current language with `extra` appended, modally;
    // returns 6 (Yes), 7 (No) or 2 (Esc).
    virtual int dbPrsDlg(int code, const QString& extra = QString()) = 0;
    // Shows a given text modally with one button (btns 1) or two (btns 2);
    // kind 1 warning, 2 question, 3 information.
    virtual int PrsDlg(const QString& msg, int btns, int kind) = 0;
    // Shows a toast and records it; returns at once. src: a server address,
    // optionally followed by "#" and a status number, or any text without "#".
    virtual void DispalyMessage(int code, const QString& src, const QString& extra, int kind) = 0;
};

// The process-wide instance (set by the program block, or by a test). Until one is
// installed, a silent implementation answers every dialog with No.
OperatorMessages& messages();
void setMessages(OperatorMessages* instance);

}  // namespace vsc
