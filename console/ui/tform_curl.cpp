/*
 * Implements the stream address prompt as a Qt::Tool dialog whose only child is the edit, centred
 * each time it is shown. Its result is either kAnswerYes or kAnswerCancel. keyPressEvent picks it
 * for Return, Enter and Esc, and reject picks it for every other close; text() reads the edit.
 */
#include "console/ui/tform_curl.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "foundation/messages/operatormessages.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/formskin.h"

namespace vsc::console {

TForm_Curl::TForm_Curl(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("Form_Curl"));
    setWindowTitle(QStringLiteral("rtsb URL"));
    edtRTSP = new vsc::ui::Edit(this);
    edtRTSP->setObjectName(QStringLiteral("edtRTSP"));
    edtRTSP->setPlaceholderText(QString::fromUtf8("[rtsb:] آدرس مستقیم تصویر از دوربین"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edtRTSP);
    resize(480, 30);
    vsc::ui::ApplyFormSkin(this);
}

QString TForm_Curl::text() const { return edtRTSP->text(); }

void TForm_Curl::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Uses the dialog's own screen, else the primary screen. Without either it stays where it is.
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
    edtRTSP->setFocus();
}

void TForm_Curl::keyPressEvent(QKeyEvent* event) {
    // Return with an empty text gets QDialog's usual handling below.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !text().isEmpty()) {
        done(kAnswerYes);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Emptied so that a caller reading text() after Esc gets nothing.
        edtRTSP->clear();
        done(kAnswerCancel);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm_Curl::reject() {
    // Closed by its frame: Yes when an address was typed.
    done(text().isEmpty() ? kAnswerCancel : kAnswerYes);
}

}  // namespace vsc::console
