/*
 * Builds the modal clip list window: a read-only text box, filled once at the first show with the
 * clip list that the session's HTTP client returns for this server, followed by a line with the
 * error when one is reported.
 */
#include "admin/ui/tform_clip.h"

#include "console/ui/tform_main.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/panels.h"
#include "session/http/serverhttp.h"
#include "session/transport/tform_oics.h"

namespace vsc::admin::ui {

TForm_Clip::TForm_Clip(const QString& ip, QWidget* parent) : SecondaryWindow(kClient, parent), sIP(ip) {
    setObjectName(QStringLiteral("Form_Clip"));
    setModal(true);
    // Esc does not close this window, and it cannot be dragged.
    setClosesOnEsc(false);
    setDraggable(false);
    vsc::ui::ToolPanel* p = panel();
    LabelTitle = new vsc::ui::Label(QStringLiteral("یافتن و نمایش کلیپهای ضبط شده"), p);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setGeometry(40, 6, kClient.width() - 80, 24);
    LabelTitle->setAlignment(Qt::AlignCenter);
    setTitleLabel(LabelTitle);
    MemoClips = new vsc::ui::Memo(p);
    MemoClips->setObjectName(QStringLiteral("MemoClips"));
    MemoClips->setGeometry(10, 40, kClient.width() - 20, kClient.height() - 50);
    MemoClips->setReadOnly(true);
    MemoClips->setLayoutDirection(Qt::LeftToRight);
}

void TForm_Clip::showEvent(QShowEvent* event) {
    SecondaryWindow::showEvent(event);
    // m_loaded makes the request run only once, so showing the window again neither repeats the
    // request nor appends the list twice.
    if (m_loaded) return;
    m_loaded = true;
    LoadClipList();
}

void TForm_Clip::LoadClipList() {
    console::TForm_Main* main = console::TForm_Main::instance();
    // With no main window or session, nothing is requested and the box stays empty.
    if (!main || !main->Form_Oics) return;
    QString error;
    const QString text = main->Form_Oics->Http().GetClipListOfServer(sIP, &error);
    // The returned text is appended even when an error is also reported.
    MemoClips->appendPlainText(text);
    // The list could not be read: say why rather than leave an empty line alone.
    if (!error.isEmpty())
        MemoClips->appendPlainText(QStringLiteral("فهرست کلیپها دریافت نشد: ") + error);
}

}  // namespace vsc::admin::ui
