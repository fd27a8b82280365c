#pragma once
// The profile store: the files of a local profile beside the program and the
// settings they carry.
//
// A profile's files share a stem (main-window field logUSRi): the program folder,
// "__" and Md5HexLower of the user name followed by "~%qev"; for the built-in
// profile "root" the program folder itself. Stem + ".ini" holds the settings
// (UserConfig, encrypted), ".usr" the server list (encrypted), ".pgs", ".pnl" and
// ".tur" the pages, panels and tours (plain table files), ".old" the settings of a
// profile given up after wrong passwords. "__user.log" in the program folder holds
// the last-login line.
//
// The decrypted settings and server list stay in memory; every file is replaced
// through a temporary file, so a failed write keeps the previous one.

#include <QRect>
#include <QString>

#include "foundation/core/programfolder.h"

namespace vsc {
class Tdmvsc;
}

namespace vsc::console {

// The salt text appended to the user name before it is digested.
inline constexpr char kProfileNameSalt[] = "~%qev";
inline constexpr char kRootProfile[] = "root";

// The stem of a profile's files in the folder.
QString ProfileFileStem(const ProgramFolder& folder, const QString& user);
// The last-login file of the folder.
QString LastLoginFile(const ProgramFolder& folder);
// The user name the login pre-fills: everything after "by:" in the first line of
// the last-login file (a name cut short would name another profile); empty when
// there is none.
QString RememberedUserName(const ProgramFolder& folder);

// What loading and saving a profile need of the main window. Every operation has
// a default that does nothing, so the store also runs without a window.
class ProfileWindow {
public:
    virtual ~ProfileWindow() = default;
    // Pixels per inch of the screen (the font size of a new profile depends on it).
    virtual int screenDpi() const { return 96; }
    // The main window's current position and size (saved as posTop ... posWdt).
    virtual QRect windowGeometry() const { return {}; }
    // Press BtnH264 (h264) or BtnJpeg and show "H264" or "JPEG" in status panel 2.
    virtual void showStreamKind(bool /*h264*/) {}
    // The panel toggles BtnVFooter and BtnVHeader take these states.
    virtual void showPanelButtons(bool /*footer*/, bool /*header*/) {}
    // Bound the interface font size and set the reading direction (form skinning).
    virtual void clampFontAndSetRtl() {}
    // Pop-up hints on (the hint strip label hidden) or off (the label shown).
    virtual void applyHintShow(bool /*on*/) {}
};

// The store acts on the open profile as the main window's shared state names it
// (folder, lgnUSER, rmbUSER, logUSRi and the settings fields) and on the data
// module's pages, panels, tours and server list.
class ProfileStore {
public:
    explicit ProfileStore(Tdmvsc& dm, ProfileWindow* window = nullptr);

    // Loads the open profile with its password: true when the settings file was
    // decrypted and names the user who logs in. The server list is loaded as well;
    // a profile without a language code gets the defaults.
    bool LoadUserConfig(const QString& hPass);
    // Saves the settings, pages, panels, tours and server list under the password.
    // False when a file could not be written (the ones before it are written).
    bool SaveUserConfig(const QString& hPass);
    // Saves the server list; keyText is already Md5HexLower of the password.
    bool SaveServerList(const QString& keyText);
    // The settings of a new profile.
    void ApplyProfileDefaults();
    // Empties the stream address of every panel that plays a server camera.
    void ClearPanelUrls();

    // "Last login at <date> <time>" and " by:" + user (remember on) or " by " + stem.
    QString lastLoginLine() const;
    // Writes the last-login line as the only line of the last-login file.
    bool writeLastLoginLine() const;

    // After a restore the profile's files are the restored ones: the running profile
    // writes none of its files again in this run.
    void holdSavesAfterRestore() { m_savesHeld = true; }
    bool savesHeld() const { return m_savesHeld; }

private:
    Tdmvsc& m_dm;
    ProfileWindow m_noWindow;
    ProfileWindow* m_window;
    bool m_savesHeld = false;
};

}  // namespace vsc::console
