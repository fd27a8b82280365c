#pragma once
// The profile's part of the main window: the file cipher form, the login window and
// its steps, the profile's save at close, and the profile menu's dialogs. The main
// window always has one (TForm_Main adds it when its options name none).

#include <QPointer>
#include <QWidget>

#include <memory>

#include "console/profile/profilecipher.h"
#include "console/profile/profilelogin.h"
#include "console/profile/profilestore.h"
#include "console/ui/mainwindowpart.h"

namespace vsc::console {

class ProfilePart : public MainWindowPart, public LoginHost, public ProfileWindow {
public:
    ProfilePart();
    ~ProfilePart() override;

    // The store of the open profile (created with the data module on first use).
    ProfileStore& store();
    TForm_Crpt* Form_Crpt() const { return m_crpt.get(); }

    // The profile menu: the password dialog in the profile mode (its result is not
    // used: the new password is in lgnPASS), and the backup and restore dialog.
    void ActProfilePassClick();
    void ActProfileSaveClick();

    // --- MainWindowPart ---------------------------------------------------------------
    void createSessionForms(TForm_Main& main) override;
    QWidget* createLoginWindow(TForm_Main& main) override;
    bool saveUserConfig(TForm_Main& main, const QString& password, QString* failure) override;
    // Saves the open profile before the program restarts itself (settings, panel
    // reorder). False when it could not be saved: the operator has been told, and the
    // program must not restart (the new copy would open the old files).
    bool saveBeforeRestart(TForm_Main& main);

    // --- LoginHost --------------------------------------------------------------------
    int NewProfilePassword() override;
    void TerminateProgram() override;
    void CloseLoginForm() override;
    void ApplyMainSkin() override;
    void FadeIn() override;
    void LoadPages() override;
    void ShowProfileStatus(const QString& text) override;
    void FitToWorkArea() override;
    void RestartIdleTimer() override;
    void BtnLoginAllClick() override;
    void StartCpuMeter() override;

    // --- ProfileWindow ----------------------------------------------------------------
    int screenDpi() const override;
    QRect windowGeometry() const override;
    void showStreamKind(bool h264) override;
    void clampFontAndSetRtl() override;
    void applyHintShow(bool on) override;

private:
    TForm_Main* m_main = nullptr;
    std::unique_ptr<ProfileStore> m_store;
    std::unique_ptr<TForm_Crpt> m_crpt;
};

}  // namespace vsc::console
