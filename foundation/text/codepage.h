#pragma once
// The system's 8-bit ("ANSI") code page: Windows-1256 (Arabic/Persian).
//
// Byte texts (one byte per character) and 8-bit text fields go through here and
// nowhere else. Every byte maps to a character, so bytes -> text -> bytes is exact.
// On the way to bytes a character the code page cannot hold takes its best fit, as
// the Windows conversion for 1256 does: the Persian Yeh (U+06CC) becomes the Arabic
// Yeh (0xED), Persian and Arabic-Indic digits become ASCII digits, presentation forms
// become their letters, accented Latin letters their base letters. A character
// without a best fit becomes '?'.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace vsc::codepage {

inline constexpr char kReplacement = '?';

// The character that stands for byte b.
QChar byteToChar(unsigned char b);
// The byte of c; false when the code page cannot hold c itself.
bool encodeChar(QChar c, char* out);
bool canEncode(QChar c);
// The byte c narrows to: its own byte, else its best fit; false when it has neither
// (it then narrows to kReplacement).
bool encodeBestFit(QChar c, char* out);

// Whether every character, or every byte, is ASCII (the same in the code page, in
// Latin-1 and in UTF-8). Looked at several at a time.
bool isAscii(QStringView text);
bool isAscii(QByteArrayView bytes);

// Text to bytes; characters outside the code page take their best fit, or
// kReplacement when they have none.
QByteArray fromUnicode(QStringView text);
// Bytes to text, one character per byte.
QString toUnicode(QByteArrayView bytes);
// The UTF-8 form of the bytes' characters (toUnicode(bytes).toUtf8(), without the
// text in between); bytes of plain ASCII come back as they are.
QByteArray toUtf8(const QByteArray& bytes);
// What an 8-bit text field keeps of a text: the text through the code page and back.
QString narrow(QStringView text);

}  // namespace vsc::codepage
