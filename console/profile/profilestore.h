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
// through a temporary file, so a failed write keeps the previous one, and the save
// says which files it could not write and why.
//
// A damaged file is never taken for a wrong password nor written over. The cipher has
// no integrity check, so each encrypted file tells the key by what its plain text must
// hold: under the right key every whole block but a damaged one decrypts to the
// settings JSON, which names its members ("adCamq": ...), or to the server list (a
// table file, or the last-login line of an empty list). Under a wrong key no block
// does, and a file whose bytes are whole then says the password is wrong. A file whose
// bytes show damage (its salt or a 16-byte block one byte repeated: zero-filled, say)
// and that is noise under the key, one too short to hold a block, and one that cannot
// be read tell nothing. The password is wrong only when a file that can tell says so
// and neither file shows it right. When neither can tell, any password would open the
// profile: the login asks first (PasswordCanBeChecked). Where both are damaged, too
// short or missing, the operator chooses the password its files are saved under and
// the profile opens with the defaults; where one could not be read, it stays in place
// under the profile's own password, so the profile does not open until it can be read
// (a chosen password would leave the two files under two passwords). A damaged file
// is kept aside (renamed ".damaged-" + date) before anything is written in its place,
// the operator is told, and the profile's other files still open.
//
// Profile files are read only as regular files of at most kProfileFileMaxBytes (a
// larger one is damaged). One that cannot be read (a link, a folder, a device, no
// permission, an I/O error) is told by name with the reason and left exactly as it
// is: no save of that run writes it, and the save names it among the files it left.

#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>

#include "foundation/core/programfolder.h"
#include "foundation/core/savefile.h"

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

// What the files of a profile can tell of a password typed at the login.
enum class PasswordCheck {
    Possible,    // a file can tell (or there is no settings file: the load answers)
    ChooseOne,   // none can, and each is damaged, too short or missing: the load keeps
                 // them aside, so the operator may choose the password they are saved under
    FileUnread,  // none can, and one could not be read (a link, a folder, a device, no
                 // permission): it stays in place under the profile's own password, so
                 // the profile opens only once it can be read
};

// The store acts on the open profile as the main window's shared state names it
// (folder, lgnUSER, rmbUSER, logUSRi and the settings fields) and on the data
// module's pages, panels, tours and server list.
class ProfileStore {
public:
    explicit ProfileStore(Tdmvsc& dm, ProfileWindow* window = nullptr);

    // Loads the open profile with its password: true when the settings file was
    // decrypted and names the user who logs in, or is damaged or unread while no file
    // that can tell shows the password wrong (the defaults are used then). The server
    // list is loaded as well; a profile without a language code gets the defaults.
    // Damaged and unread files go to the load report.
    bool LoadUserConfig(const QString& hPass);
    // Whether a file of the open profile can tell whether hPass is its password. When
    // none can (the settings file damaged or unread, and the server list damaged,
    // unread or missing), any password would open it: *files (when given) then
    // receives one Persian line per file saying why it tells nothing. Reads only;
    // changes nothing.
    PasswordCheck PasswordCanBeChecked(const QString& hPass, QStringList* files = nullptr) const;
    // Saves the settings, pages, panels, tours and server list under the password.
    // Every file is tried; false when one could not be written or was left untouched
    // (each one and why is in saveFailures()).
    bool SaveUserConfig(const QString& hPass);
    // Saves the server list; keyText is already Md5HexLower of the password.
    bool SaveServerList(const QString& keyText);
    // One Persian line per file the last save could not write (empty after a good one).
    const QStringList& saveFailures() const { return m_saveFailures; }

    // Checks the open profile's pages, panels and tours files: each one that does not
    // read is kept aside and added to the load report, so the pages start afresh and
    // the next save does not write over it.
    void CheckTableFiles();
    // What the operator is to be told after a login: damaged files and where they were
    // kept aside, and files that could not be written. Taking it empties it.
    QStringList takeLoadReport();
    // The settings of a new profile.
    void ApplyProfileDefaults();
    // Empties the stream address of every panel that plays a server camera.
    void ClearPanelUrls();

    // "Last login at <date> <time>" and " by:" + user (remember on) or " by " + stem.
    QString lastLoginLine() const;
    // Writes the last-login line as the only line of the last-login file; on false
    // *error (when given) says why.
    bool writeLastLoginLine(QString* error = nullptr) const;

    // After a restore the profile's files are the restored ones: the running profile
    // writes none of its files again in this run.
    void holdSavesAfterRestore() { m_savesHeld = true; }
    bool savesHeld() const { return m_savesHeld; }

private:
    // Writes a profile file; false (with its line in saveFailures) when it could not,
    // or when it is a file left untouched in this run.
    bool saveFile(const QString& path, const QByteArray& bytes);
    bool saveServerListFile(const QString& keyText);
    void saveLastLoginLine(QStringList& failures);
    // Loads the server list of a profile whose key is known; a damaged or unreadable
    // one is reported.
    void loadServerList(const QString& usr, const QString& keyText);
    // Keeps a damaged file aside and adds it to the load report with what follows
    // (reason: why it counts as damaged, when more than its content says so).
    void reportDamaged(const QString& path, const QString& consequence, const QString& reason = {});
    // Reports a file that could not be read: one past its bound is damaged; any other
    // is left as it is and untouched in this run.
    void reportUnread(const QString& path, const FileRead& read, const QString& consequence);

    Tdmvsc& m_dm;
    ProfileWindow m_noWindow;
    ProfileWindow* m_window;
    bool m_savesHeld = false;
    QStringList m_saveFailures;
    QStringList m_loadReport;
    // Files of the open profile that could not be read at the login (a link, a folder,
    // a device, one this user may not read, one that could not be kept aside) and why:
    // no save of this run writes them.
    QMap<QString, QString> m_untouched;
};

// What the operator is told when no file of a profile can check its password (the
// lines of PasswordCanBeChecked). ChooseOne: the files are kept aside and the profile
// opens with its defaults under the password chosen next; leaving that choice writes
// nothing. FileUnread: the profile does not open until the file that could not be read
// can be; nothing was written or kept aside.
QString PasswordNotCheckedText(const QStringList& files);
QString PasswordFileUnreadText(const QStringList& files);

// The operator's text for a profile save that failed: what happened to the files,
// then one line per file.
QString ProfileNotSavedText(const QStringList& failures);

}  // namespace vsc::console
