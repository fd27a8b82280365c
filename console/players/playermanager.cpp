/*
 * Starts the wall's external players with the stream password kept off the command line and in the
 * environment instead. It then finds each player's window by its masked-address title and process
 * id and embeds it in the panel of its tag. m_players holds one player per tag, and the waiting
 * loops recheck that the tag still holds the same pid before acting. A window is awaited either at
 * once by EmbedPlayerWindow or through m_queue, which EmbedQueuedPlayers drains in 500 ms passes.
 * Ending, closing and sweeping remove the tag's entry and report it through playerGone.
 */
#include "console/players/playermanager.h"

#include <QElapsedTimer>

#include <atomic>
#include <cstdio>

#include "console/wall/streamaddress.h"
#include "foundation/core/sharedstate.h"

namespace vsc::console {

namespace {
// Atomic, so a limit set in one thread is read whole in another; it is never negative.
std::atomic<qint64> g_inputLimit{0};

// The masked address for the command line; the password (and the input limit) for the
// environment.
QString handOver(const QString& address, QStringList* environment) {
    QString password;
    bool hasPassword = false;
    // The password goes to the environment only when the address had one, and the limit only when
    // it is above 0.
    const QString masked = MaskUrlPassword(address, &password, &hasPassword);
    if (hasPassword) environment->append(QString::fromLatin1(kPlayerPasswordVariable) + QLatin1Char('=') + password);
    if (const qint64 limit = PlayerInputLimit(); limit > 0)
        environment->append(QString::fromLatin1(kPlayerInputLimitVariable) + QLatin1Char('=') + QString::number(limit));
    return masked;
}
}  // namespace

// A negative limit is stored as 0, which adds no variable to the players' environment.
void SetPlayerInputLimit(qint64 bytes) { g_inputLimit.store(std::max<qint64>(bytes, 0)); }
qint64 PlayerInputLimit() { return g_inputLimit.load(); }

PlayerCommand VideoPlayerCommand(const ProgramFolder& folder, const QString& address) {
    // c exists before handOver runs, because handOver appends the environment entries straight
    // into c.environment.
    PlayerCommand c{folder.filePath(QStringLiteral("Korvex")), {}, {}};
    c.args = QStringList{QStringLiteral("-i"), handOver(address, &c.environment)};
    return c;
}

PlayerCommand JpegPlayerCommand(const ProgramFolder& folder, const QString& address, bool scaled, int fps) {
    PlayerCommand c{folder.filePath(QStringLiteral("Lumbra")), {}, {}};
    c.args = QStringList{handOver(address, &c.environment), scaled ? QStringLiteral("-a") : QStringLiteral("-s"),
                         QStringLiteral("-n"), QString::number(fps)};
    return c;
}

PlayerManager::PlayerManager(PlayerHost& host, ProgramFolder folder) : m_host(host), m_folder(std::move(folder)) {}

// Each try is one 500 ms poll, so two per second: a VideoWait of 10 gives 20 tries, about 10 s.
int PlayerManager::maxTries() const { return ValueOrDefault(mainState().VideoWait, kDefaultVideoWait) * 2; }

// A null folder reads the shared state's folder on every call, not once at construction.
ProgramFolder PlayerManager::folder() const { return m_folder.isNull() ? mainState().folder : m_folder; }

qint64 PlayerManager::StartVideoPlayer(const QString& address, int tag, bool queued) {
    return start(VideoPlayerCommand(folder(), address), address, tag, queued);
}

qint64 PlayerManager::StartJpegPlayer(const QString& address, int tag, bool queued, bool scaled, int fps) {
    return start(JpegPlayerCommand(folder(), address, scaled, fps), address, tag, queued);
}

qint64 PlayerManager::start(const PlayerCommand& command, const QString& address, int tag, bool queued) {
    // A panel holds one player.
    if (m_players.contains(tag)) closePlayers({tag});
    // A player that did not start is not recorded, so nothing later waits for it.
    const qint64 pid = platform().startProcess(command.program, command.args, command.environment);
    if (pid <= 0) return 0;  // nothing to wait for
    m_players.insert(tag, Player{pid, 0, address});
    if (queued) QueuePlayer(address, tag, pid);
    else EmbedPlayerWindow(address, tag, pid);
    return pid;
}

bool PlayerManager::EmbedPlayerWindow(const QString& address, int tag, qint64 pid) {
    // Pauses before each look. With 20 tries it makes 20 searches, and the 21st pause ends the
    // player. The loop continues while offer finds no usable window.
    for (int tries = 1;; ++tries) {
        m_host.pause(kPollMs, true);
        // Closed or replaced while we waited: nothing more to do.
        if (m_players.value(tag).pid != pid) return false;
        if (tries > maxTries()) {
            noWindow(address, tag, pid);
            return false;
        }
        QueueEntry entry{QLatin1Char('N'), address, tag, pid, tries};
        if (tryEmbed(entry)) return entry.state == QLatin1Char('Y');
    }
}

void PlayerManager::QueuePlayer(const QString& address, int tag, qint64 pid) {
    m_queue.append(QueueEntry{QLatin1Char('N'), address, tag, pid, 0});
}

void PlayerManager::ClearPlayerQueue() {
    // Only 'N' entries stay, so a group still being collected is not lost.
    m_queue.removeIf([](const QueueEntry& e) { return e.state != QLatin1Char('N'); });
}

void PlayerManager::EmbedQueuedPlayers() {
    const auto waiting = [this] {
        for (const QueueEntry& e : m_queue)
            if (e.state == QLatin1Char('N')) return true;
        return false;
    };
    while (waiting()) {
        m_host.pause(kPollMs, true);
        // A nested run (events handled during the pause) may have changed the queue:
        // work on each entry by its index and look again before writing it back.
        QList<int> looking;
        for (int i = 0; i < m_queue.size(); ++i) {
            QueueEntry& entry = m_queue[i];
            if (entry.state != QLatin1Char('N')) continue;
            // The player was closed or replaced meanwhile, so the entry leaves the wait.
            if (m_players.value(entry.tag).pid != entry.pid) {
                entry.state = QLatin1Char('E');  // closed or replaced meanwhile
            } else if (++entry.tries > maxTries()) {
                // Copied first, so noWindow's arguments stay valid whatever its call into the host
                // does to the queue.
                const QueueEntry ended = entry;
                entry.state = QLatin1Char('E');
                noWindow(ended.address, ended.tag, ended.pid);
            } else {
                looking << i;
            }
        }
        // Nothing to search this pass; the loop checks again whether any entry still waits.
        if (looking.isEmpty()) continue;
        // Every waiting player's window is looked for in one go.
        QStringList texts;
        QList<qint64> pids;
        for (const int i : looking) {
            texts << LoggableUrl(m_queue[i].address);  // the title the player shows
            pids << m_queue[i].pid;
        }
        // Results match the lists by position: with entries [A waiting, B embedded, C waiting],
        // looking is [0, 2], and found[0] belongs to A and found[1] to C.
        const QList<WindowId> found = platform().FindWindowsByTitleParts(texts, pids);
        for (int k = 0; k < looking.size(); ++k) {
            const int i = looking[k];
            // Embedding calls the host, which may have changed the queue: skip an index that no
            // longer holds the same waiting player.
            if (i >= m_queue.size() || m_queue[i].pid != pids[k] || m_queue[i].state != QLatin1Char('N')) continue;
            QueueEntry entry = m_queue[i];
            offer(entry, found.value(k, 0));
            // Written back only if the slot still holds that player.
            if (i < m_queue.size() && m_queue[i].pid == entry.pid) m_queue[i] = entry;
        }
    }
}

bool PlayerManager::tryEmbed(QueueEntry& entry) {
    return offer(entry, platform().FindWindowByTitlePart(LoggableUrl(entry.address), entry.pid));
}

bool PlayerManager::offer(QueueEntry& entry, WindowId w) {
    // No window found leaves the entry waiting ('N') for the next try.
    if (w == 0) return false;
    // Two players of one address have the same title: a window another panel holds
    // already is not this player's.
    for (auto it = m_players.cbegin(); it != m_players.cend(); ++it)
        if (it.key() != entry.tag && it->window == w) return false;
    // 'Y' when embedded, 'E' when its panel was gone; both end the wait.
    entry.state = embed(entry.address, entry.tag, entry.pid, w) ? QLatin1Char('Y') : QLatin1Char('E');
    return true;
}

bool PlayerManager::embed(const QString& address, int tag, qint64 pid, WindowId window) {
    const WindowId parent = m_host.GetPanelHandle(tag);
    // The player is ended at once rather than left running with no panel to play in.
    if (parent == 0) {  // the panel is gone: the player has nowhere to play
        endPlayer(tag, pid);
        return false;
    }
    placeWindow(window, parent, m_host.GetPanelSize(tag));
    // The window is recorded before the host is told, whether or not placeWindow could move it.
    m_players[tag].window = window;
    m_host.RecordPlayerWindow(address, tag, window);
    return true;
}

bool PlayerManager::placeWindow(WindowId window, WindowId parent, QSize size) {
    Platform& os = platform();
    const bool moved = os.setParentWindow(window, parent);
    os.removeWindowFrame(window);
    os.setWindowPosBottom(window, 0, 0, size.width(), size.height());
    // Mapped only inside its parent: a player's window never shows on its own.
    if (moved) os.showWindow(window, true);
    return moved;
}

void PlayerManager::noWindow(const QString& address, int tag, qint64 pid) {
    qWarning("vsc: the player of panel %d showed no window in time; ended (%s)", tag,
             qUtf8Printable(LoggableUrl(address)));
    endPlayer(tag, pid);
}

void PlayerManager::endPlayer(int tag, qint64 pid) {
    try {
        // A refusal is ignored; the entry below is still forgotten.
        platform().TerminateProcessById(pid);
    } catch (const PlatformError&) {
        // Refused by the system: the process is not ours to end.
    }
    const auto it = m_players.constFind(tag);
    // A newer player started in the same panel since then is kept.
    if (it == m_players.cend() || it->pid != pid) return;
    const WindowId window = it->window;
    m_players.erase(it);
    m_host.playerGone(tag, window);
}

WindowId PlayerManager::liveWindow(int tag) {
    const auto it = m_players.constFind(tag);
    // A player not yet embedded answers 0 without checking its process.
    if (it == m_players.cend() || it->window == 0) return 0;
    // An ended process is forgotten here, so later calls find no player for the tag.
    if (!platform().isProcessRunning(it->pid)) {
        const WindowId window = it->window;
        m_players.erase(it);
        m_host.playerGone(tag, window);
        return 0;
    }
    return it->window;
}

int PlayerManager::tagOfWindow(WindowId window) {
    // Unembedded players hold window 0, so 0 must not be looked up.
    if (window == 0) return 0;
    // Iterates a copy of the keys, since liveWindow may erase entries from m_players.
    for (const int tag : tags())
        if (m_players.value(tag).window == window && liveWindow(tag) == window) return tag;
    return 0;
}

void PlayerManager::closePlayers(const QList<int>& tags) {
    Platform& os = platform();
    struct Closing {
        qint64 pid;
        WindowId window;
    };
    QList<Closing> closing;
    for (const int tag : tags) {
        const auto it = m_players.constFind(tag);
        if (it == m_players.cend()) continue;
        const Player p = *it;
        // Forgotten first, and its waiting queue entries are set to 'E', so no pass can still
        // embed it.
        m_players.erase(it);
        for (QueueEntry& e : m_queue)
            if (e.tag == tag && e.pid == p.pid && e.state == QLatin1Char('N')) e.state = QLatin1Char('E');
        const bool running = os.isProcessRunning(p.pid);
        if (running && p.window != 0 && os.isWindow(p.window)) {
            os.closeWindow(p.window);
            closing.append({p.pid, p.window});
        } else if (running) {
            // Not embedded yet: it has no window of ours to close.
            try {
                os.TerminateProcessById(p.pid);
            } catch (const PlatformError&) {
            }
        }
        // Reported for every closed tag, with window 0 when it was never embedded.
        m_host.playerGone(tag, p.window);
    }
    if (closing.isEmpty()) return;
    // The players handle the request and destroy their windows; wait for them, but
    // never longer than the close time-out.
    const auto open = [&] {
        // A window counts as gone when it no longer exists or its process has ended.
        closing.removeIf([&](const Closing& c) { return !os.isWindow(c.window) || !os.isProcessRunning(c.pid); });
        return !closing.isEmpty();
    };
    QElapsedTimer timer;
    timer.start();
    while (open() && timer.elapsed() < m_closeTimeoutMs) m_host.pause(20, false);
    for (const Closing& c : closing) {
        try {
            os.TerminateProcessById(c.pid);
        } catch (const PlatformError&) {
        }
    }
}

void PlayerManager::sweep() {
    Platform& os = platform();
    // Iterates a copy of the keys, since the loop erases entries.
    const QList<int> all = m_players.keys();
    for (const int tag : all) {
        const auto it = m_players.constFind(tag);
        if (it == m_players.cend() || os.isProcessRunning(it->pid)) continue;
        const WindowId window = it->window;
        m_players.erase(it);
        m_host.playerGone(tag, window);
    }
}

}  // namespace vsc::console
