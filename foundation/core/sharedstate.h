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

MainState& mainState();
UiGlobals& uiGlobals();
void resetSharedState();

}  // namespace vsc
