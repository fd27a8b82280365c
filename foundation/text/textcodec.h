#pragma once
// Stateless text operations shared by every subsystem: the packed "content" values
// of the server protocol, zlib texts, digests, Base64 texts, server text, Persian
// normalisation and small validators and formats.
//
// Byte texts (one byte per character) are held as QByteArray; where a byte text
// meets ordinary text it goes through the code page (foundation/text/codepage.h).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace vsc {

// Raised when a zlib stream does not inflate.
struct DecompressError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Raised when a zlib stream would inflate to more than the limit: a content that
// does not unpack, like any other.
struct DecompressLimitError : DecompressError {
    using DecompressError::DecompressError;
};

// The most bytes one zlib stream (a packed content, a zlib text) may inflate to.
// Inflating stops there, so a small stream that would inflate to gigabytes costs no
// more than this. Set from "vsc.conf" at start; 64 MiB until then.
inline constexpr qsizetype kDefaultUnpackLimit = qsizetype(64) * 1024 * 1024;
qsizetype UnpackLimit();
void SetUnpackLimit(qsizetype bytes);  // 0 or less: the default

// Base64 (standard alphabet, '=' fill) of 4 bytes of big-endian length (the text's
// length in characters) followed by the zlib stream of the text's 8-bit bytes, with
// CR LF after every full line of 76 characters.
QByteArray PackContent(const QString& text);
QByteArray PackContent(const QByteArray& byteText);
// Decodes (skipping every character outside the Base64 alphabet), drops the 4-byte
// length without comparing it, inflates the rest (at most UnpackLimit() bytes).
// Throws DecompressError (DecompressLimitError past the limit).
QByteArray UnpackContent(const QByteArray& packed);
// How many packed contents UnpackContent has been asked to unpack in this process (a
// figure for tests and benchmarks: work done twice shows here).
qint64 UnpackContentCount();

// The zlib stream (default level) of the text's 8-bit bytes.
QByteArray ZCompressText(const QString& text);
QByteArray ZCompressBytes(const QByteArray& bytes);
// Inflates one zlib stream, at most limit bytes (UnpackLimit() when none is given).
// Throws DecompressError (DecompressLimitError past the limit).
QByteArray ZDecompressText(const QByteArray& zlibStream);
QByteArray ZDecompressText(const QByteArray& zlibStream, qsizetype limit);
// The text's length in characters as 4 bytes, most significant first.
QByteArray BigEndianLength(qsizetype length);

// MD5 as 32 lower-case hex digits over one byte per UTF-16 unit: the unit itself
// below 128, '?' otherwise.
QString Md5HexLower(const QString& text);
// SHA-1 of the bytes: 20 bytes.
QByteArray Sha1Digest(const QByteArray& bytes);

// Base64 of the text's UTF-8 bytes, CR LF after every full line of 76 characters.
QString Base64EncodeText(const QString& text);
// Base64 (characters outside the alphabet skipped) decoded and read as UTF-8.
QString Base64DecodeText(const QString& base64);
// The line-broken Base64 form of bytes, and the lenient decoder both texts use.
QByteArray Base64Lines(const QByteArray& bytes);
QByteArray Base64DecodeLenient(const QByteArray& base64);

// Server text: the UTF-8 bytes of NormalizePersian(text). A UTF-8 form of 255
// bytes drops the text's last character; a longer one gives the empty text.
QByteArray ToUtf8Text(const QString& text);
// Arabic Yeh (U+064A) -> Farsi Yeh (U+06CC), Arabic Kaf (U+0643) -> Keheh (U+06A9).
QString NormalizePersian(const QString& text);

QString JoinLines(const QStringList& lines);
// True when every character is 0-9 (the empty text too).
bool IsAllDigits(const QString& text);
// The bytes without their CR and LF (the bytes themselves when they have none).
QByteArray WithoutLineBreaks(const QByteArray& bytes);
// alphabet^length / rate * 0.5 in single precision (infinity when too large).
double PasswordCrackSeconds(const QString& password, int rate);
// The truncated value zero-padded to width; width zeros for values <= 0.
QString PadNumber(int width, double value);
// True unless the text is four dot-separated integers none above 255.
bool IsInvalidIPv4(const QString& text);
// Kept for its callers: every text passes.
bool IsInvalidMac(const QString& text);
// (dt - 25569) * 86400 rounded half to even; dt counts days since 1899-12-30.
qint64 DateTimeToUnixSeconds(double dt);

}  // namespace vsc
