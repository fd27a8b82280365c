#pragma once
// The message dialog (TForm_Dlog) and the toast (TForm_Msgs): one instance each,
// created by the program block. Other code reaches them through vsc::messages();
// WindowMessages is the production implementation of that interface.

#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

#include "foundation/messages/operatormessages.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/secondarywindow.h"

namespace vsc {
class LocalDatabase;
struct MessageLogWrite;
}

namespace vsc::ui {

class GlowButton;

// Breaks text into the lines a box of the given width shows in font (explicit line
// breaks kept; each line keeps its trailing space, so joining them gives the text).
QStringList breakLines(const QString& text, const QFont& font, int width);

// The message dialog's text: centred, broken into lines at its width less its
// margins, and a left-to-right isolate (a command, a file name, an address: see
// IsolatedPath) that fits on one line never broken inside, at its hyphens or
// spaces. text() is the message as given.
class MessageLabel : public Label {
    Q_OBJECT
public:
    explicit MessageLabel(QWidget* parent = nullptr);

    // The lines as shown (each a piece of text(), explicit line breaks left out).
    QStringList shownLines() const;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TForm_Dlog : public SecondaryWindow {
    Q_OBJECT
public:
    explicit TForm_Dlog(QWidget* parent = nullptr);

    // The database the texts come from (none: every text is its extra alone).
    void setDatabase(LocalDatabase* db) { m_db = db; }

    // Shows message code in the current language with extra appended, modally; answers
    // (and leaves in result()) 6 Yes, 7 No or 2 Esc.
    int dbPrsDlg(int code, const QString& extra = QString());
    // Shows msg modally with one button (btns 1) or two (2); kind 1 warning,
    // 2 question, 3 information.
    int PrsDlg(const QString& msg, int btns, int kind);

    // Prepares the window for a text without showing it (what PrsDlg shows: no
    // message number). The text reads in its own direction (rightToLeft), but the two
    // buttons stand by the interface's (UiRightToLeft), whatever the text's: the check
    // on the right in a right-to-left interface, on the left otherwise.
    void prepare(const QString& msg, int btns, int kind, bool rightToLeft);

    Label* LabelECD;
    MessageLabel* LabelTitle;
    Image* Image1;  // warning
    Image* Image2;  // question
    Image* Image3;  // information
    GlowButton* Btn_1;
    GlowButton* Btn_2;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void skin() override;
    void closeButtonClicked() override;

private:
    int run();
    // Grows the window downwards when its text needs more lines than the designed
    // box holds (a file name and a reason, say), and back to its design size.
    void fitText();

    LocalDatabase* m_db = nullptr;
    QRect m_designLabel;
    int m_designButtonsTop = 0;
    QSize m_designSize;
};

class TForm_Msgs : public SecondaryWindow {
    Q_OBJECT
public:
    explicit TForm_Msgs(QWidget* parent = nullptr);

    void setDatabase(LocalDatabase* db) { m_db = db; }
    // What a click on the text opens (the message-log viewer).
    void setLogViewerOpener(std::function<void()> open) { m_openLog = std::move(open); }

    // Shows the toast and records it; returns at once. kind 1 information, 2 warning,
    // 3 stop. The first row of the run that the message log does not take (for a
    // reason of the database) is told by a toast 12187 of its own, naming the file and
    // why. The toast whose row failed stays as it is: the notice comes once the toast
    // window has gone (its timer, its close button or Esc), after any toasts that
    // arrive meanwhile. The notice is not logged, and later failures of the run are
    // not told again.
    void DispalyMessage(int code, const QString& src, const QString& extra, int kind);

    // The toast's text: its lines, each followed by CR LF.
    QString titleText() const { return m_titleText; }
    // Where a shown toast goes: 40 pixels from the screen's bottom-right corner, or
    // centred for a stop toast.
    static QPoint cornerPosition(const QRect& screen, const QSize& own);

    // Closes the toast: the fade, then hidden. A notice that waits for the toast to go
    // follows from the event loop.
    void closeToast();

    Label* LabelECD;
    Label* LabelTitle;
    Image* Image_i1;  // information
    Image* Image_i2;  // warning
    Image* Image_i3;  // stop
    QTimer* TimerMessage;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void skin() override;
    void closeButtonClicked() override;

public:
    void reject() override;

private:
    // Shows and records a toast, its log row only when log is true (and the log is
    // on); answers what came of that row.
    MessageLogWrite showToast(int code, const QString& src, const QString& extra, int kind, bool log);
    // Shows the notice that the message log was not written, when one waits and the
    // toast window is hidden.
    void showLogNotice();
    // Makes the toast taller to hold every line of its text (a file and a reason at a
    // large font), and back to its design size.
    void fitText();

    LocalDatabase* m_db = nullptr;
    std::function<void()> m_openLog;
    QString m_titleText;
    QRect m_designLabel;
    QSize m_designSize;
    bool m_logFailureTold = false;
    // The notice's extra line (the file and why) while it waits for the toast to go.
    std::optional<QString> m_waitingLogNotice;
};

// vsc::messages() in production: the dialog answers dialogs, the toast shows toasts.
class WindowMessages final : public OperatorMessages {
public:
    WindowMessages(TForm_Dlog* dialog, TForm_Msgs* toast) : m_dialog(dialog), m_toast(toast) {}
    int dbPrsDlg(int code, const QString& extra) override;
    int PrsDlg(const QString& msg, int btns, int kind) override;
    void DispalyMessage(int code, const QString& src, const QString& extra, int kind) override;

private:
    QPointer<TForm_Dlog> m_dialog;
    QPointer<TForm_Msgs> m_toast;
};

}  // namespace vsc::ui
