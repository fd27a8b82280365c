#pragma once
// Process-wide state that the main window sets and every subsystem reads: the main
// window's public fields (MainState) and the interface globals (UiGlobals).
//
// The console owns the values; lower layers (session, administration) only read
// them, so the structures live here, below all of them. A test may change any value
// and resetSharedState() puts every value back to its start value.

#include <QString>
#include <QStringList>

#include "foundation/core/programfolder.h"

namespace vsc {

struct MainState {
    // Program folder and its sub-folders (exc_Path, log_Path, rpt_Path, ...).
    ProgramFolder folder;
    QString exc_Name;  // the program file's full path

    // Identity of this machine and program.
    QString gappn;  // application title
    QString gmynm;  // computer name
    QString gmyip;  // first IPv4 address, or "Unknown!"
    QString gmcad;  // adapter address, "AA:BB:CC:DD:EE:FF"

    // Values of the open profile.
    QString lgnUSER;           // profile user name (empty before a login)
    int PacketTm = 10;         // keep-alive seconds
    int MsgTime = 0;           // toast seconds (0 before a profile is loaded)
    bool SaveUserLog = false;  // toasts are written to the message log
    int clzone = 0;            // time-zone bias in minutes (UTC = local + bias)
    unsigned ClrD = 0xFFFFFF;  // skin colours (white until a profile sets its theme)
    unsigned ClrM = 0xFFFFFF;
    int RptRowH = 0;  // report row height

    // Window geometry shared with secondary windows.
    int RgtMrgn = 0;
    int TopMrgn = 0;

    QString CurDate;             // today in the Persian calendar, "YYYY/MM/DD"
    bool ExcelInstalled = false;  // a spreadsheet handler is registered

    // Selection and connection state.
    QString selectedServerIP;
    QString selectedCamName;
    bool PrivacyShow = false;
    QString cStablished;  // the server whose connection is being established

    QStringList ListBoxMsgLog;   // two lines per shown toast
    QStringList ListBoxServers;  // addresses of the servers in the side list

    // Profile login: the attempt and, after a success, the open profile.
    int pTry = 1;           // login attempt counter; only grows during a run
    bool newUSER = false;   // the named profile is being created
    bool rmbUSER = false;   // "remember" was checked at the last attempt
    QString lgnPASS;        // profile password (the key of the profile files)
    QString logUSRi;        // profile file stem: folder + "__" + digest ("root": the folder)
    QString defPass;        // pre-filled pass phrase of the idle unlock (from vsc.conf)
    QString DefaultFont = QStringLiteral("VantorFont");  // UI font of new profiles
    int clientIniVer = 1951;                             // settings-file version

    // Settings of the open profile (the settings file's keys; 0, empty or false
    // until a profile is loaded or created).
    bool AddCamQ = false;      // request streams at the panel's size
    bool AutoLogin = false;    // connect the server list after login
    bool CaptionBtns = false;  // caption strip of the panels
    int clMxCPU = 0;           // processor ceiling in percent
    bool HintShow = false;     // pop-up hints (off: the hint strip label)
    int IdleTime = 0;          // minutes before the idle lock
    int lCPU = 0;              // processor limit in percent
    int lRAM = 0;              // memory limit in percent
    int lAUT = 0;              // reconnect time in minutes
    int EmptyColor = 0;        // panel background colour ($00BBGGRR)
    int pTop = 0, pLeft = 0, pHeight = 0, pWidth = 0;  // window position at the last save
    int ResizeType = 0;        // image resize method
    bool ScaledBmp = false;    // JPEG player keeps the aspect ratio
    bool ShowUsage = false;    // CPU and memory meter after login
    int StreamTP = 0;          // stream kind of new panels: 0 JPEG, 1 H.264
    int strVideo = 0;          // stream number in H.264 addresses
    bool strAudio = false;     // request audio in H.264 addresses
    QString tmp_Path;          // temporary-files folder named in the settings
    int TourTime = 0;          // tour step in seconds
    qint16 dMargin = 0;        // gap between panels in pixels
    bool VideoBtns = false;    // bottom toolbar of the panels
    int Videofps = 0;          // frame rate given to the JPEG player
    int VideoWait = 0;         // seconds to wait for a player window
    int dVideoTP = 0;          // renderer choice (kept, not used)
    int zFactor = 0;           // wheel-zoom step in percent

    // The camera wall: the size of a cell as the last layout of any page computed it.
    qint16 actWdth = 0;
    qint16 actHght = 0;
};

// Interface globals: all start empty, zero or false; the main window's creation
// sets UiLangCode to "per", and profiles and the settings dialog set the rest.
struct UiGlobals {
    QString UiFontName;
    int UiFontSize = 0;
    int UiCharset = 0;  // 0 default, 1 ANSI, 2 Arabic
    int UiTheme = 0;    // 0 to 12
    QString UiLangCode;
    bool UiRightToLeft = false;
    bool RegistryWow64 = false;
};

// Settings of which 0 (or less) means nothing sensible: a wait for a player window of
// 0 s, 0 frames a second, a toast shown for 0 s, a wheel-zoom step of 0 %. The profile
// "root" starts with these at 0 (it reads no settings), and a damaged file may hold 0:
// they are then used with the defaults of a new profile, as the idle time uses 15.
inline constexpr int kDefaultVideoWait = 10;
inline constexpr int kDefaultVideofps = 14;
inline constexpr int kDefaultMsgTime = 3;
inline constexpr int kDefaultZoomFactor = 10;
constexpr int ValueOrDefault(int value, int fallback) { return value > 0 ? value : fallback; }

MainState& mainState();
UiGlobals& uiGlobals();
void resetSharedState();

}  // namespace vsc
