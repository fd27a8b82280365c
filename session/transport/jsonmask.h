#pragma once
// Masks the secrets of a protocol message before it reaches a log: the value of every
// member named "session", "key", "pin", "secret", "token" or holding "pass" in its
// name becomes "***", and so does a packed "content" that carries such a member (or
// any content of a password change, one cut short, or one too large to unpack within
// the limit of foundation/text/textcodec.h). Everything else keeps its form: the text is
// scanned, not re-written, so member order, spacing and line breaks stay, and text
// that is not JSON passes unchanged apart from recognisable secret members.
//
// Given the unpacked contents of the message being handled, the masking unpacks a
// content through them, so the message's handler gets it without inflating it again.

#include <QString>

namespace vsc::session {

class UnpackedContents;

inline constexpr char16_t kMaskText[] = u"***";

bool IsSecretMemberName(const QString& name);
QString MaskSecrets(const QString& text, UnpackedContents* contents = nullptr);

}  // namespace vsc::session
