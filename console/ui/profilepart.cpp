/*
 * Connects the profile's store and login to the main window. The part keeps the main window
 * pointer handed in by whichever MainWindowPart call comes first, and each LoginHost and
 * ProfileWindow callback forwards to that window, doing nothing while the pointer is still null.
 * The store is built lazily on the data module, so the login, the saves and the profile dialogs
 * share one instance. saveBeforeRestart rests on saveUserConfig and tells the operator of a failed
 * save before it refuses the restart.
 */
#include "console/ui/profilepart.h"

#include <QThread>

#include "console/ui/tform_copy.h"
#include "console/ui/tform_lgin.h"
#include "console/ui/tform_main.h"
#include "console/ui/tform_pass.h"
#include "foundation/core/programsettings.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/ui/formskin.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/panels.h"

namespace vsc::console {

ProfilePart::ProfilePart() = default;
ProfilePart::~ProfilePart() = default;

ProfileStore& ProfilePart::store() {
    // The store is created on the first call, not in the constructor; every later caller gets the
    // same store.
    if (!m_store) m_store = std::make_unique<ProfileStore>(dmvsc(), this);
    return *m_store;
}

void ProfilePart::createSessionForms(TForm_Main& main) {
    m_main = &main;
    m_crpt = std::make_unique<TForm_Crpt>();
}

QWidget* ProfilePart::createLoginWindow(TForm_Main& main) {
    m_main = &main;
    // The root pass phrase is read from the program settings of the shared state's folder. It is
    // handed to the login window together with the store and this part as its host.
    const QString rootPhrase = ProgramSettings(mainState().folder).rootPassPhrase();
    return new TForm_Lgin(store(), *this, rootPhrase, &main);
}

bool ProfilePart::saveUserConfig(TForm_Main& main, const QString& password, QString* failure) {
    m_main = &main;
    if (store().SaveUserConfig(password)) return true;
    if (failure) *failure = ProfileNotSavedText(store().saveFailures());
    return false;
}

bool ProfilePart::saveBeforeRestart(TForm_Main& main) {
    // With no user logged in there is nothing to save, so the restart may go on.
    if (mainState().lgnUSER.isEmpty()) return true;
    QString failure;
    if (saveUserConfig(main, mainState().lgnPASS, &failure)) return true;
    messages().PrsDlg(failure + QStringLiteral("\r\nبرای اینکه تغییرات از دست نرود، برنامه دوباره راه اندازی نشد."), 1,
                      1);
    return false;
}

void ProfilePart::ActProfilePassClick() {
    TForm_Pass dialog(m_main);
    dialog.setTitle(QStringLiteral("تغییر رمز عبور پروفایل"));
    dialog.exec();
}

void ProfilePart::ActProfileSaveClick() {
    const MainState& s = mainState();
    TForm_Copy dialog(s.logUSRi, s.folder.root(), &store(), m_main);
    dialog.exec();
}

// --- LoginHost --------------------------------------------------------------------------

int ProfilePart::NewProfilePassword() {
    TForm_Pass dialog(m_main);
    // Here onuser carries the new-profile mode marker rather than a user name; the dialog's result
    // is the return value.
    dialog.onuser = QString::fromLatin1(kPassModeNewProfile);
    return dialog.exec();
}

void ProfilePart::TerminateProgram() {
    if (m_main) m_main->requestTerminate();
}

void ProfilePart::CloseLoginForm() {
    if (!m_main || !m_main->Form_Lgin) return;
    QWidget* login = m_main->Form_Lgin;
    login->hide();
    login->deleteLater();  // released once its handler has returned
}

void ProfilePart::ApplyMainSkin() {
    if (!m_main) return;
    m_main->ApplyThemeColors(uiGlobals().UiTheme);
    const MainState& s = mainState();
    vsc::ui::ApplyFormSkin(m_main, s.ClrD, s.ClrM, uiGlobals().UiTheme);
    QPalette p = m_main->LabelTitle->palette();
    p.setColor(QPalette::WindowText, m_main->AdvToolPanel->focusCaptionFontColor());
    m_main->LabelTitle->setPalette(p);
}

void ProfilePart::FadeIn() {
    if (!m_main) return;
    m_main->showAfterLogin();  // mapped only now, still fully transparent
    // 51 steps of alpha 5, 10, ... 255, each after 10 ms (about half a second).
    for (int alpha = 5; alpha <= 255; alpha += 5) {
        // Each step sleeps on the calling thread, so the whole fade runs before this method
        // returns.
        QThread::msleep(10);
        m_main->setWindowOpacity(alpha / 255.0);
    }
    m_main->setWindowOpacity(1.0);
}

void ProfilePart::LoadPages() {
    // Damaged page files are kept aside before the wall reads them, so that the pages
    // start afresh and no save writes over them; the operator hears of every damaged
    // file of the login at once.
    store().CheckTableFiles();
    const QStringList report = store().takeLoadReport();
    if (!report.isEmpty()) {
        // The window takes its place first, so the report is not read over a half-drawn
        // window (the login's own step fits it again later).
        FitToWorkArea();
        messages().PrsDlg(report.join(QStringLiteral("\r\n")), 1, 1);
    }
    // The main window's own LoadPages runs after the report, whether or not there was one.
    if (m_main) m_main->LoadPages();
}

void ProfilePart::ShowProfileStatus(const QString& text) {
    if (m_main) m_main->setStatusPanel(1, text);
}

void ProfilePart::FitToWorkArea() {
    if (m_main) m_main->FitToWorkArea();
}

void ProfilePart::RestartIdleTimer() {
    if (m_main) m_main->RestartIdleTimer();
}

void ProfilePart::BtnLoginAllClick() {
    if (m_main) m_main->BtnLoginAllClick();
}

void ProfilePart::StartCpuMeter() {
    if (m_main) m_main->StartCpuMeter();
}

// --- ProfileWindow ----------------------------------------------------------------------

int ProfilePart::screenDpi() const { return vsc::ui::screenDpi(); }

// With no main window the answer is an empty rectangle.
QRect ProfilePart::windowGeometry() const { return m_main ? m_main->frameGeometry() : QRect(); }

void ProfilePart::showStreamKind(bool h264) {
    if (m_main) m_main->setStatusPanel(2, h264 ? QStringLiteral("H264") : QStringLiteral("JPEG"));
}

void ProfilePart::clampFontAndSetRtl() { vsc::ui::ClampFontAndSetRtl(); }

// The flag goes to both the window's field and the application hints. The hint label is visible
// only while hints are off.
void ProfilePart::applyHintShow(bool on) {
    if (!m_main) return;
    m_main->HintShow = on;
    m_main->setApplicationHints(on);
    m_main->LabelHint->setVisible(!on);
}

}  // namespace vsc::console
