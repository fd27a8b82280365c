#pragma once
// The contents of the settings dialog, without the dialog: what each control shows
// for the settings of the open profile (main-window fields and interface globals),
// and how the controls are read back into them.
//
// Reading back checks every number first: an empty or non-numeric edit, or one too
// large for its setting, refuses the whole read and names the edit's label, so a
// dialog is never half applied. An emptied language code is refused the same way
// (an empty code would give the profile all defaults at its next login). After a
// successful read the settings take their values in the dialog's order (theme,
// font, ..., language) and the font cap and reading direction are applied.

#include <QString>

#include <optional>

#include "foundation/core/sharedstate.h"

namespace vsc::console {

struct SettingsForm {
    int themeItem = -1;  // rdoTheme: theme - 1 (-1 none)
    QString fontName;    // edt_fntn
    QString fontSize;    // edt_fnts (hidden)
    int charsetItem = 0;  // cmb_chset (hidden): "DEFAULT", "ANSI", "ARABIC"
    QString langCode;    // edt_lang
    QString msgTime;     // edt_msgt
    QString rptRowH;     // edt_rowh
    bool hintShow = false;    // ChkShowHint
    QString idleTime;         // EditIdleTime
    QString lCPU, lRAM;       // EditCPU, EditRAM
    QString clMxCPU;          // edtClCpu
    bool saveUserLog = false;  // ChkMsgLog
    bool showUsage = false;    // chkDisplayCPU
    bool autoLogin = false;    // ChkAutoLogin (hidden)
    QString tmpPath;           // EditTempPath
    int emptyColor = 0;        // ColorSelector ($00BBGGRR)
    QString dMargin;           // edt_dmar
    int zFactor = 1;           // SpinZF (1 to 30)
    QString strVideo;          // EditStrVid
    bool addCamQ = false;      // chkAddCamQ
    bool strAudio = false;     // chkStrAud
    bool scaledBmp = false;    // ChkResize
    QString tourTime;          // edt_tour
    QString lAUT;              // EditAutoTime
    QString videofps;          // EditFPS
    QString packetTm;          // EditPacket
    QString videoWait;         // EditVideoWait
    bool videoBtns = false;    // chkVideoBtns (hidden)
    int streamItem = 0;        // rdoStream: 0 JPEG, 1 H.264
    int videoItem = 0;         // rdoVideo (hidden)
    int resizeItem = 0;        // rdoResize (hidden)
};

// What refused a read: the label of the edit (the operator sees it named).
struct SettingsError {
    enum Kind { NotANumber, EmptyLanguage } kind;
    QString field;    // the edit's object name
    QString caption;  // its label
};

// The zoom factor's range (SpinZF).
inline constexpr int kZoomMin = 1;
inline constexpr int kZoomMax = 30;

// Every control's contents from the settings.
SettingsForm FillSettingsForm(const MainState& s, const UiGlobals& ui);

// Reads the controls back into the settings; on an error nothing changes.
std::optional<SettingsError> ApplySettingsForm(const SettingsForm& form, MainState& s, UiGlobals& ui,
                                              int screenDpi);

// The operator's text of an error ("... باید عدد باشد").
QString SettingsErrorText(const SettingsError& e);

// A font picked in the font dialog: the character-set item it gives (1 for a font
// of the ANSI character set, 2 for an Arabic one), or current for other fonts.
int CharsetItemForFont(int current, bool arabicScript, bool latinScript);

// The settings whose change needs a restart: a click on any of their controls
// (chkDisplayCPU, chkAddCamQ, ChkAutoLogin, rdoStream) sets ResetReq.
bool NeedsRestart(const QString& controlName);

}  // namespace vsc::console
