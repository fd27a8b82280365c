#pragma once
// How much a player takes from a stream before it gives up on the connection: a JPEG
// picture (Lumbra's answer body) or a stretch of a video stream without a decoded
// picture (Korvex) may not pass the input limit. Past it the player drops that
// connection, shows why on its picture and connects again, as after a network error,
// so a server that sends without end cannot fill the player's memory.
//
// The limit is kInputLimitVariable in bytes (the console sets it from "vsc.conf"
// [limits] playerInputBytes); kDefaultInputLimit when it is missing, not a number or
// not positive.

#include <QString>

#include <cstdint>

namespace vsc::players {

inline constexpr const char* kInputLimitVariable = "VSC_PLAYER_INPUT_BYTES";
inline constexpr int64_t kDefaultInputLimit = int64_t(16) * 1024 * 1024;

// The limit of this process (read from the environment once).
int64_t inputLimit();
// The limit a text of the variable gives.
int64_t inputLimitFrom(const QByteArray& text);

// "Too much data without a picture" in Persian, shown on the picture above the
// masked address when a connection was dropped at the limit.
QString overLimitText();

// Counts what a connection has read since its last picture. take() answers false once
// more than the limit has come without a picture; picture() starts the count again.
// refuse(): what was announced would pass the limit (a body's announced length); the
// budget counts as spent without the bytes having been read.
class InputBudget {
public:
    explicit InputBudget(int64_t limit) : m_limit(limit) {}
    bool take(int64_t bytes) {
        m_since += bytes;
        return !exceeded();
    }
    void picture() {
        m_since = 0;
        m_refused = false;
    }
    void refuse() { m_refused = true; }
    bool exceeded() const { return m_refused || m_since > m_limit; }
    int64_t sincePicture() const { return m_since; }
    int64_t limit() const { return m_limit; }

private:
    int64_t m_limit;
    int64_t m_since = 0;
    bool m_refused = false;
};

}  // namespace vsc::players
