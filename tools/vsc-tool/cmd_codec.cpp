// Text codec subcommands: packed content, digests, server text and validators.

#include <QtGlobal>

#include <cmath>

#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"
#include "session/transport/logindigest.h"
#include "tools/vsc-tool/toolcommand.h"

namespace vsc::tool {
namespace {

// A parse failure becomes a UsageError naming the argument, so the message tells which of the
// command's arguments was wrong.
int toInt(const QString& text, const char* what) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok) throw UsageError(std::string(what) + " must be an integer: " + text.toStdString());
    return v;
}

double toDouble(const QString& text, const char* what) {
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok) throw UsageError(std::string(what) + " must be a number: " + text.toStdString());
    return v;
}

// Byte texts are printed as their raw bytes (no conversion).
const ToolCommandRegistration pack{
    "pack", {"pack [TEXT|-]", "packed content (Base64 of length + zlib) of the text's 8-bit bytes",
             [](const QStringList& a) {
                 // The line feed is a separate write after the packed bytes.
                 writeBytes(PackContent(inputText(a, 0)));
                 writeBytes("\n");
                 return 0;
             }}};

const ToolCommandRegistration unpack{
    "unpack", {"unpack [PACKED|-]", "the unpacked bytes of packed content", [](const QStringList& a) {
                   try {
                       // inputBytes takes the argument's UTF-8 bytes or standard input unchanged.
                       // Nothing is appended to the unpacked bytes, so binary content reaches
                       // standard output as it is.
                       writeBytes(UnpackContent(inputBytes(a, 0)));
                   } catch (const DecompressError& e) {
                       throw UsageError(std::string("not packed content: ") + e.what());
                   }
                   return 0;
               }}};

const ToolCommandRegistration md5{
    "md5", {"md5 [TEXT|-]", "lower-case MD5 hex (characters above 127 hash as '?')",
            [](const QStringList& a) {
                writeLine(Md5HexLower(inputText(a, 0)));
                return 0;
            }}};

const ToolCommandRegistration sha1{
    "sha1", {"sha1 [TEXT|-]", "SHA-1 hex of the text's 8-bit bytes", [](const QStringList& a) {
                 // codepage::fromUnicode first turns the text into its 8-bit bytes, and those
                 // bytes are hashed and printed as hex.
                 writeLine(QString::fromLatin1(Sha1Digest(codepage::fromUnicode(inputText(a, 0))).toHex()));
                 return 0;
             }}};

const ToolCommandRegistration loginDigest{
    "login-digest", {"login-digest NONCE USER PASSWORD", "the login digest answering a server's hello",
                     [](const QStringList& a) {
                         requireArgs(a, 3, "login-digest NONCE USER PASSWORD");
                         // The three arguments are passed in order as nonce, user and password;
                         // the result is printed as Latin-1 text.
                         writeLine(QString::fromLatin1(session::MakeSessnStr(a[0], a[1], a[2])));
                         return 0;
                     }}};

const ToolCommandRegistration serverText{
    "server-text", {"server-text [TEXT|-]", "the server text (normalised UTF-8 bytes) of a name",
                    [](const QStringList& a) {
                        // The bytes from ToUtf8Text are written as they are, followed by a line
                        // feed.
                        writeBytes(ToUtf8Text(inputText(a, 0)));
                        writeBytes("\n");
                        return 0;
                    }}};

const ToolCommandRegistration normalize{
    "normalize", {"normalize [TEXT|-]", "Persian normalisation (Arabic Yeh and Kaf to Persian)",
                  [](const QStringList& a) {
                      writeLine(NormalizePersian(inputText(a, 0)));
                      return 0;
                  }}};

const ToolCommandRegistration pad{
    "pad", {"pad WIDTH VALUE", "the value zero-padded to the width", [](const QStringList& a) {
                requireArgs(a, 2, "pad WIDTH VALUE");
                const int width = toInt(a[0], "WIDTH");
                // WIDTH is range-checked before VALUE is parsed, so a bad width is reported even
                // when VALUE is also bad.
                if (width < 0 || width > 255) throw UsageError("WIDTH must be 0 to 255");
                writeLine(PadNumber(width, toDouble(a[1], "VALUE")));
                return 0;
            }}};

const ToolCommandRegistration ipv4Invalid{
    "ipv4-invalid", {"ipv4-invalid TEXT", "prints true when the text is not an acceptable IPv4 address",
                     [](const QStringList& a) {
                         requireArgs(a, 1, "ipv4-invalid TEXT");
                         writeLine(IsInvalidIPv4(a[0]) ? "true" : "false");
                         return 0;
                     }}};

const ToolCommandRegistration crackSeconds{
    "crack-seconds", {"crack-seconds PASSWORD RATE", "estimated seconds to guess the password",
                      [](const QStringList& a) {
                          requireArgs(a, 2, "crack-seconds PASSWORD RATE");
                          const int rate = toInt(a[1], "RATE");
                          // Zero or a negative rate is refused here, before PasswordCrackSeconds
                          // sees it.
                          if (rate <= 0) throw UsageError("RATE must be positive");
                          const double s = PasswordCrackSeconds(a[0], rate);
                          // An infinite estimate prints as "inf". Otherwise up to 9 significant
                          // digits are printed, so 1234.5678901 prints as "1234.56789".
                          writeLine(std::isinf(s) ? QStringLiteral("inf") : QString::number(s, 'g', 9));
                          return 0;
                      }}};

}  // namespace
}  // namespace vsc::tool
