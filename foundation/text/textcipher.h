#pragma once
// The small text cipher of the history window: AES-128 in CBC mode with a zero
// initialisation vector and PKCS #5 fill, over the text's UTF-16LE bytes; the key is
// the first 16 bytes of SHA-256 over the pass phrase's UTF-16LE bytes. The cipher
// text travels as Base64 (standard alphabet, "=" fill, no line breaks).
//
// Every failure is an exception the caller handles; nothing is returned then.

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace vsc {

// A cipher text that does not decrypt (not Base64, a length that is not whole
// blocks, a wrong fill: in nearly all cases a wrong pass phrase) or a failing step.
struct TextCipherError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The pass phrase is empty: a fault of the caller.
struct EmptyPassPhraseError : TextCipherError {
    EmptyPassPhraseError() : TextCipherError("the pass phrase is empty") {}
};

// Base64 of text's UTF-16LE bytes encrypted under passPhrase; the empty text gives
// the empty text (the pass phrase is still required).
QString EncryptText(const QString& text, const QString& passPhrase);
// The text whose cipher text is base64; the empty text gives the empty text.
QString DecryptText(const QString& base64, const QString& passPhrase);

// The 16 key bytes derived from passPhrase (the first half of its SHA-256 digest).
QByteArray DeriveAesKey(const QString& passPhrase);
// Base64 without line breaks, and its strict reverse (white space is skipped; any
// other character outside the alphabet raises TextCipherError).
QString EncodeBase64Bytes(const QByteArray& bytes);
QByteArray DecodeBase64Bytes(const QString& text);

}  // namespace vsc
