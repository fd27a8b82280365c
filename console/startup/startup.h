#pragma once
// The start-up and shutdown rules of the console that need no window: the required
// files, the log folder, the monitor caption, the screen and window size rules, the
// machine identity line, the message-list file, the kiosk check and the killing of
// leftover players.

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "foundation/core/programfolder.h"

namespace vsc {
class Platform;
}

namespace vsc::console {

// The application title.
inline constexpr const char* kApplicationTitle = "Halvek SarnelClient";

// The files the program needs beside it, relative to the program folder, in the order
// they are tested. Add new entries here.
const QStringList& requiredFiles();

// The missing-files text: for each missing entry, CR LF, a backslash and the entry as
// listed; empty when every file exists.
QString CheckReqDlls(const ProgramFolder& folder, const QStringList& files = requiredFiles());
// The message box text for a non-empty CheckReqDlls answer.
QString requiredFilesMessage(const QString& missing);

// Deletes every "*.log" file of the log folder (other files and sub-folders stay).
void ClearLogFolder(const ProgramFolder& folder);

// " » Monitor #n (dpi dpi, w x h)".
QString monitorText(int monitor, int dpi, const QSize& monitorSize);

// The smallest screen the program runs on, and the message when it is smaller.
inline constexpr QSize kMinimumScreen{1024, 600};
bool screenLargeEnough(const QSize& screen);
QString screenTooSmallMessage();

// The main window's smallest client area: a smaller one is set to exactly this.
inline constexpr QSize kMinimumClient{960, 600};
bool belowMinimumClient(const QSize& client);

// The main window's client area after a login: the work area less 30 pixels of width
// and the taskbar's height plus 20 of height, 10 pixels in from its top left.
QRect fitToWorkArea(const QRect& workArea, int taskbarHeight);

// Status panel 0: " nm: NAME ,ip: IP ,mc: MAC".
QString identityText(const QString& name, const QString& ip, const QString& mac);

// The title strip's text before the version.
QString titleLabelText();

// True when the station's shell is the desktop's own (empty, or containing "explorer"
// in any letter case): closing then just ends the program; any other shell is kiosk
// mode, in which closing powers the machine off.
bool isDesktopShell(const QString& shellValue);

// Writes the message list as "__allmsg.log": one line per entry, each ended by CR LF,
// in the 8-bit code page, replacing any file of that name. False when it cannot;
// *failure (when given) then names the file and the reason.
bool saveMessageList(const QString& file, const QStringList& lines, QString* failure = nullptr);

// Removes what saves killed before their end left in the program folder and its log,
// report and "tmp" folders (workbooks are written there): the save helper's temporary
// files ("<name>.vsctmp-XXXXXX") and nothing else.
int RemoveSaveLeftovers(const ProgramFolder& folder);

// The player programs whose leftover copies are ended at start and at the end: the
// players of this program folder.
QStringList playerPrograms(const ProgramFolder& folder);
// Ends every running copy of each program, calling the platform again and again
// until it finds none (bounded, should a process refuse to end).
void killLeftoverPlayers(Platform& platform, const QStringList& programs);

}  // namespace vsc::console
