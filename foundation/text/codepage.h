#pragma once
// The system's 8-bit ("ANSI") code page: Windows-1256 (Arabic/Persian).
//
// Byte texts (one byte per character) and 8-bit text fields go through here and
// nowhere else. Every byte maps to a character, so bytes -> text -> bytes is exact;
// characters the code page cannot hold become '?' on the way to bytes.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace vsc::codepage {

inline constexpr char kReplacement = '?';

// The character that stands for byte b.
QChar byteToChar(unsigned char b);
// The byte of c; false when the code page cannot hold c.
bool encodeChar(QChar c, char* out);
bool canEncode(QChar c);

// Text to bytes; characters outside the code page become kReplacement.
QByteArray fromUnicode(QStringView text);
// Bytes to text, one character per byte.
QString toUnicode(QByteArrayView bytes);
// What an 8-bit text field keeps of a text: the text through the code page and back.
QString narrow(QStringView text);

}  // namespace vsc::codepage
