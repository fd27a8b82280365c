#pragma once
// What Korvex's picture says when it cannot play its address: a short Persian line
// for each way an address fails (refused, no answer, no such stream, a kind of
// address or picture it does not know), shown above the address until a picture
// arrives. The reader goes on trying the address meanwhile.

#include <QString>

namespace vsc::players {

// The line for a failed opening of the address (a libavformat error code).
QString OpenFailureText(int averror);
// The address opens but holds no video stream, or one no decoder reads.
QString NoVideoText();
QString UnknownPictureText();
// The opening has taken longer than a few seconds without an answer.
QString NoAnswerYetText();

// How long an opening may go on before the picture says the address does not answer.
inline constexpr int kNoAnswerNoticeMs = 4000;

class PlayerWindow;
class StreamReader;
// Watches the reader from the window's thread: an opening that has gone on for
// kNoAnswerNoticeMs (a host that drops the connection attempt, a slow name lookup)
// puts NoAnswerYetText() on the picture, once per opening; the opening goes on.
void WatchSlowOpenings(const StreamReader& reader, PlayerWindow& window);

}  // namespace vsc::players
