#pragma once
// A stand-in for the message dialog and toast: records every message and answers
// dialogs from a script. Installs itself as the process-wide instance while alive.

#include <QList>
#include <QString>

#include <deque>
#include <functional>

#include "foundation/messages/operatormessages.h"

namespace vsc::test {

class ScriptedMessages final : public OperatorMessages {
public:
    struct Shown {
        enum Form { Dialog, TextDialog, Toast } form;
        int code = 0;        // message number (0 for TextDialog)
        QString src;         // toasts
        QString extra;       // dialogs and toasts; the text of a TextDialog
        int kind = 0;        // toast kind, or PrsDlg kind
        int answer = 0;      // dialogs
    };

    ScriptedMessages() { setMessages(this); }
    ~ScriptedMessages() override { setMessages(nullptr); }

    // Answers for the next dialogs, in order; when the script runs out, defaultAnswer.
    void answer(int a) { m_script.push_back(a); }
    void answerAll(int a) { m_default = a; }

    // Runs while each dialog is open, after it was recorded and before it is answered
    // (code 0 for a text dialog). A test that runs a nested QEventLoop here holds the
    // dialog open the way a modal one holds its caller.
    std::function<void(int code)> whileOpen;

    int dbPrsDlg(int code, const QString& extra) override {
        const int a = next();
        shown.append({Shown::Dialog, code, {}, extra, 0, a});
        if (whileOpen) whileOpen(code);
        return a;
    }
    int PrsDlg(const QString& msg, int btns, int kind) override {
        const int a = next();
        shown.append({Shown::TextDialog, 0, {}, msg, kind * 10 + btns, a});
        if (whileOpen) whileOpen(0);
        return a;
    }
    void DispalyMessage(int code, const QString& src, const QString& extra, int kind) override {
        shown.append({Shown::Toast, code, src, extra, kind, 0});
    }

    // The codes shown, in order (dialogs and toasts).
    QList<int> codes() const {
        QList<int> out;
        for (const Shown& s : shown) out.append(s.code);
        return out;
    }
    QList<Shown> toasts() const { return filtered(Shown::Toast); }
    QList<Shown> dialogs() const { return filtered(Shown::Dialog); }
    void clear() { shown.clear(); }

    QList<Shown> shown;

private:
    int next() {
        if (m_script.empty()) return m_default;
        const int a = m_script.front();
        m_script.pop_front();
        return a;
    }
    QList<Shown> filtered(Shown::Form f) const {
        QList<Shown> out;
        for (const Shown& s : shown)
            if (s.form == f) out.append(s);
        return out;
    }
    std::deque<int> m_script;
    int m_default = kAnswerNo;
};

}  // namespace vsc::test
