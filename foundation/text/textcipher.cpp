/*
 * Encrypts and decrypts short texts under a pass phrase with Botan, and exposes the key derivation
 * and strict Base64 it uses. Each text becomes its UTF-16LE bytes, keyOf turns the pass phrase
 * into a 16-byte AES key, and cbc builds a mode object that is started once and finished in one
 * call over the whole buffer. Botan failures are rethrown as TextCipherError, so callers see only
 * the header's exception types.
 */
#include "foundation/text/textcipher.h"

#include <botan/cipher_mode.h>
#include <botan/exceptn.h>
#include <botan/hash.h>
#include <botan/secmem.h>

#include <memory>

namespace vsc {

namespace {

constexpr size_t kKeyBytes = 16;
constexpr size_t kBlock = 16;

// Low byte first for each UTF-16 unit: "A" (U+0041) becomes 41 00. Surrogate pairs stay as two
// units, each stored the same way.
Botan::secure_vector<uint8_t> utf16le(const QString& text) {
    Botan::secure_vector<uint8_t> out(static_cast<size_t>(text.size()) * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        out[static_cast<size_t>(i) * 2] = static_cast<uint8_t>(u & 0xFF);
        out[static_cast<size_t>(i) * 2 + 1] = static_cast<uint8_t>(u >> 8);
    }
    return out;
}

// Only the first 16 of the 32 digest bytes are kept, for AES-128.
Botan::secure_vector<uint8_t> keyOf(const QString& passPhrase) {
    if (passPhrase.isEmpty()) throw EmptyPassPhraseError();
    std::unique_ptr<Botan::HashFunction> sha = Botan::HashFunction::create_or_throw("SHA-256");
    sha->update(utf16le(passPhrase));
    Botan::secure_vector<uint8_t> digest = sha->final();
    digest.resize(kKeyBytes);
    return digest;
}

// The initialisation vector is all zero, so the same text under the same pass phrase always gives
// the same cipher text.
std::unique_ptr<Botan::Cipher_Mode> cbc(const Botan::secure_vector<uint8_t>& key, Botan::Cipher_Dir dir) {
    std::unique_ptr<Botan::Cipher_Mode> mode = Botan::Cipher_Mode::create_or_throw("AES-128/CBC/PKCS7", dir);
    mode->set_key(key);
    const uint8_t zero[kBlock] = {};
    mode->start(zero, sizeof zero);
    return mode;
}

}  // namespace

QByteArray DeriveAesKey(const QString& passPhrase) {
    const Botan::secure_vector<uint8_t> key = keyOf(passPhrase);
    return QByteArray(reinterpret_cast<const char*>(key.data()), static_cast<qsizetype>(key.size()));
}

QString EncodeBase64Bytes(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

// A QChar above 0x7F is rejected here rather than narrowed, so a wide character cannot pass as its
// low byte; white space is dropped before the strict decoder sees the text.
QByteArray DecodeBase64Bytes(const QString& text) {
    QByteArray compact;
    compact.reserve(text.size());
    for (const QChar c : text) {
        if (c.isSpace()) continue;
        if (c.unicode() > 0x7F) throw TextCipherError("the cipher text is not Base64");
        compact.append(static_cast<char>(c.unicode()));
    }
    const QByteArray::FromBase64Result r =
        QByteArray::fromBase64Encoding(compact, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!r) throw TextCipherError("the cipher text is not Base64");
    return r.decoded;
}

QString EncryptText(const QString& text, const QString& passPhrase) {
    // The pass phrase is checked before the empty-text shortcut, so an empty pass phrase fails
    // even for an empty text.
    if (passPhrase.isEmpty()) throw EmptyPassPhraseError();
    if (text.isEmpty()) return QString();
    const Botan::secure_vector<uint8_t> key = keyOf(passPhrase);
    try {
        std::unique_ptr<Botan::Cipher_Mode> mode = cbc(key, Botan::ENCRYPTION);
        Botan::secure_vector<uint8_t> buffer = utf16le(text);
        // finish fills to whole 16-byte blocks: "hi" is 4 bytes, fills to 16, and comes out as 24
        // Base64 characters.
        mode->finish(buffer);
        return EncodeBase64Bytes(
            QByteArray(reinterpret_cast<const char*>(buffer.data()), static_cast<qsizetype>(buffer.size())));
    } catch (const Botan::Exception& e) {
        throw TextCipherError(std::string("the text cannot be encrypted: ") + e.what());
    }
}

QString DecryptText(const QString& base64, const QString& passPhrase) {
    if (passPhrase.isEmpty()) throw EmptyPassPhraseError();
    if (base64.isEmpty()) return QString();
    const QByteArray cipher = DecodeBase64Bytes(base64);
    const Botan::secure_vector<uint8_t> key = keyOf(passPhrase);
    // An empty or partial-block cipher text cannot come from EncryptText, which never yields an
    // empty cipher for a non-empty text.
    if (cipher.isEmpty() || cipher.size() % static_cast<qsizetype>(kBlock) != 0)
        throw TextCipherError("the cipher text is not whole blocks");
    Botan::secure_vector<uint8_t> buffer(cipher.begin(), cipher.end());
    try {
        std::unique_ptr<Botan::Cipher_Mode> mode = cbc(key, Botan::DECRYPTION);
        // A wrong key almost always leaves a fill that Botan rejects here, which is why that
        // failure is reported as a wrong pass phrase.
        mode->finish(buffer);
    } catch (const Botan::Exception&) {
        throw TextCipherError("the cipher text does not decrypt (wrong pass phrase or damaged text)");
    }
    // Whole UTF-16 units only: an odd length is a wrong key whose fill happened to look right.
    if (buffer.size() % 2 != 0)
        throw TextCipherError("the cipher text does not decrypt (wrong pass phrase or damaged text)");
    // Rebuilds each character from a little-endian byte pair, the reverse of utf16le.
    QString out(static_cast<qsizetype>(buffer.size() / 2), Qt::Uninitialized);
    for (size_t i = 0; i < buffer.size() / 2; ++i)
        out[static_cast<qsizetype>(i)] = QChar(static_cast<char16_t>(buffer[2 * i] | (buffer[2 * i + 1] << 8)));
    return out;
}

}  // namespace vsc
