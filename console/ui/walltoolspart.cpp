/*
 * Wires WallPart's page-edit and undock buttons to the page editor and to PageDocking, and hooks
 * page closing so an undocked page first comes back into its tab. formCreate looks WallPart up, so
 * it must run after that part's; without it nothing is wired and each action returns at once.
 * After the editor closes, a structural change restarts the program, while a stream-kind change
 * restarts only the active page's players.
 */
#include "console/ui/walltoolspart.h"

#include <QAbstractButton>

#include "console/ui/pagedocking.h"
#include "console/ui/tform_main.h"
#include "console/ui/tform_wedt.h"
#include "console/ui/wallpart.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/ui/buttons.h"

namespace vsc::console {

WallToolsPart::WallToolsPart() = default;

WallToolsPart::~WallToolsPart() = default;

void WallToolsPart::formCreate(TForm_Main& main) {
    m_main = &main;
    m_wall = main.part<WallPart>();
    if (!m_wall) return;
    m_docking = new PageDocking(*m_wall);
    connect(m_wall->BtnPageEdit, &QAbstractButton::clicked, this, [this] { BtnPageEditClick(); });
    connect(m_wall->BtnPageOut, &QAbstractButton::clicked, this, [this] { m_docking->BtnPageOutClick(); });
    // An undocked page comes back into its tab before it is closed with it.
    m_wall->beforePageClose = [this](int page) {
        // Once formDestroy has cleared m_docking, the hook stays installed but does nothing.
        if (WallWindow* window = m_docking ? m_docking->wallWindow(page) : nullptr) m_docking->ReturnScreenToPage(window);
    };
}

void WallToolsPart::formDestroy(TForm_Main&) {
    // The players have ended; the wall windows go with the main window.
    m_docking = nullptr;
}

void WallToolsPart::BtnPageEditClick() {
    if (!m_wall) return;
    bool changed = false, restartVideos = false;
    {
        TForm_Wedt editor(*m_wall, m_main);
        if (runEditor) {
            editor.show();
            runEditor(editor);
            if (editor.isVisible()) editor.close();
        } else {
            editor.exec();
        }
        changed = editor.Changed;
        restartVideos = editor.RestartVideos;
    }
    // Changed wins over RestartVideos, and a declined 12194 restarts nothing at all.
    if (changed) {
        // The restart goes through the normal close (its confirmation and the save).
        if (messages().dbPrsDlg(12194) == kAnswerYes) m_main->RestartWithClose();
    } else if (restartVideos) {
        RestartVideosOnFormatChange();
    }
}

void WallToolsPart::RestartVideosOnFormatChange() {
    if (!m_wall) return;
    const int page = m_wall->activePage();
    if (page == 0) return;
    m_wall->SetBusyState(true);
    // The page is unmarked and its players stopped before its panels are switched off and on, so
    // LoadVideoConfig starts players in the page's cells with the page marked as playing again.
    m_wall->markPage(page, false);
    m_wall->ShutdownVideoProcessPage(page);
    m_wall->SetPanelState(page, false);
    m_wall->SetPanelState(page, true);
    m_wall->markPage(page, true);
    m_wall->LoadVideoConfig(page);
    m_wall->SetBusyState(false);
}

}  // namespace vsc::console
