#pragma once
// The players of the camera wall: the external programs that play a cell's stream,
// started with an argument list, whose top-level window (titled with the address the
// player was given) is found and embedded into the cell's video panel.
//
//   Korvex -i ADDRESS                 video streams and typed addresses
//   Lumbra ADDRESS -a|-s -n FPS       JPEG image streams (-a keeps the aspect)
//
// ADDRESS carries its password masked ("***", as LoggableUrl writes it): command lines
// and window titles are readable by every local user. The password itself reaches the
// player in its environment (kPlayerPasswordVariable, readable only by its owner),
// and the player puts it back in place of "***". The player's window is titled with
// the masked address and is not mapped by the player: the console maps it once it is
// inside its cell, so it never shows as a window of its own.
//
// A player's window is looked for every 500 ms, up to VideoWait x 2 times (the
// profile's vidGrb; 0 counts as 10 s); a player whose window does not appear is
// ended by its process id. A group of players (a page, a server's cameras) is started first and collected
// afterwards through the queue, so that the players start in parallel: each pass of
// the queue waits 500 ms once and then looks for every waiting player.
//
// The manager knows which player plays in which panel (by the panel's tag); a
// window is used only while the player that owns it runs. Closing asks the windows
// to close and waits a bounded time; a player that does not close is ended by its id.

#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include "foundation/core/programfolder.h"
#include "foundation/platform/platform.h"
#include "tools/players/common/inputlimit.h"

namespace vsc::console {

// The environment variable that hands a player the password of its address.
inline constexpr const char* kPlayerPasswordVariable = "VSC_STREAM_PASSWORD";

// The environment variable that hands a player its input limit (bytes of a picture,
// or of a stream without a picture, before it drops the connection), and the key of
// "vsc.conf" it comes from. Without the key the players keep their own default, 16 MiB.
inline constexpr const char* kPlayerInputLimitVariable = players::kInputLimitVariable;
inline constexpr const char* kPlayerInputLimitKey = "limits/playerInputBytes";
// The limit handed to the players started from now on; 0 or less: none (their default).
void SetPlayerInputLimit(qint64 bytes);
qint64 PlayerInputLimit();

struct PlayerCommand {
    QString program;
    QStringList args;         // the address in them is masked
    // "NAME=VALUE": the password, when the address has one; the input limit, when set
    QStringList environment;
};
// "Korvex" of the program folder with " -i " + address.
PlayerCommand VideoPlayerCommand(const ProgramFolder& folder, const QString& address);
// "Lumbra" of the program folder with address + (" -a -n " or " -s -n ") + fps.
PlayerCommand JpegPlayerCommand(const ProgramFolder& folder, const QString& address, bool scaled, int fps);

// What the manager needs of the wall's windows.
class PlayerHost {
public:
    virtual ~PlayerHost() = default;
    // The video panel of the tag (0 when it does not exist) and its size.
    virtual WindowId GetPanelHandle(int tag) = 0;
    virtual QSize GetPanelSize(int tag) = 0;
    // Store the embedded player in the panel's row.
    virtual void RecordPlayerWindow(const QString& address, int tag, WindowId window) = 0;
    // The player of the panel is gone (ended, closed or never embedded): the row's
    // window, when it is this one, must be forgotten.
    virtual void playerGone(int tag, WindowId window) = 0;
    // Waits ms milliseconds while the application handles its events (user input
    // only when `input`).
    virtual void pause(int ms, bool input) = 0;
};

class PlayerManager {
public:
    // One player of the queue: state 'N' waiting for its window, 'Y' embedded, 'E'
    // out of the wait (its window did not appear, or its panel is gone).
    struct QueueEntry {
        QChar state = QLatin1Char('N');
        QString address;
        int tag = 0;
        qint64 pid = 0;
        int tries = 0;
    };
    struct Player {
        qint64 pid = 0;
        WindowId window = 0;  // 0 until embedded
        QString address;
    };

    static constexpr int kPollMs = 500;
    static constexpr int kDefaultCloseTimeoutMs = 3000;

    // The players are those of the folder (a null folder: the program folder of the
    // shared state, as it is when a player starts).
    explicit PlayerManager(PlayerHost& host, ProgramFolder folder = ProgramFolder());

    // Starts the player of a panel (a player still running in that panel is closed
    // first), then queues it or waits for its window and embeds it. Its process id
    // (0 when it did not start).
    qint64 StartVideoPlayer(const QString& address, int tag, bool queued);
    qint64 StartJpegPlayer(const QString& address, int tag, bool queued, bool scaled, int fps);

    // Waits for the player's window and embeds it; false when it did not appear (the
    // player is then ended) or the panel is gone.
    bool EmbedPlayerWindow(const QString& address, int tag, qint64 pid);

    void QueuePlayer(const QString& address, int tag, qint64 pid);
    // Empties the queue. Entries still waiting (a group being collected while this
    // one starts) stay and are collected with the new ones.
    void ClearPlayerQueue();
    // Embeds every waiting entry, in passes, until none waits.
    void EmbedQueuedPlayers();
    const QList<QueueEntry>& queue() const { return m_queue; }

    // The window of the player playing in the panel now (0 when there is none, when
    // it is not embedded yet, or when its process has ended).
    WindowId liveWindow(int tag);
    // The panel's player, running or not yet forgotten.
    bool hasPlayer(int tag) const { return m_players.contains(tag); }
    Player player(int tag) const { return m_players.value(tag); }
    QList<int> tags() const { return m_players.keys(); }
    // The panel whose player shows this window now (0 when no live player does).
    int tagOfWindow(WindowId window);

    // Closes the players of the panels: each embedded window is asked to close, then
    // the manager waits (at most the close time-out) for the windows to go; a player
    // whose window stays, or that has no window yet, is ended by its process id.
    void closePlayers(const QList<int>& tags);
    void closeAll() { closePlayers(tags()); }
    // Forgets the players whose process has ended.
    void sweep();

    int closeTimeout() const { return m_closeTimeoutMs; }
    void setCloseTimeout(int ms) { m_closeTimeoutMs = ms; }

    // Moves a player's window into a window and fills it (the embedding steps): true
    // when the window was moved. It is mapped last, once it is inside `parent`.
    bool placeWindow(WindowId window, WindowId parent, QSize size);

private:
    qint64 start(const PlayerCommand& command, const QString& address, int tag, bool queued);
    // Looks for the entry's window once; embeds it when found.
    bool tryEmbed(QueueEntry& entry);
    // Embeds the window found for the entry (0: none found); false when none was.
    bool offer(QueueEntry& entry, WindowId window);
    bool embed(const QString& address, int tag, qint64 pid, WindowId window);
    void endPlayer(int tag, qint64 pid);
    // A player whose window did not appear in time: noted (password masked) and ended.
    void noWindow(const QString& address, int tag, qint64 pid);
    int maxTries() const;
    ProgramFolder folder() const;

    PlayerHost& m_host;
    ProgramFolder m_folder;
    QList<QueueEntry> m_queue;
    QHash<int, Player> m_players;
    int m_closeTimeoutMs = kDefaultCloseTimeoutMs;
};

}  // namespace vsc::console
