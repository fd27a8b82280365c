/*
 * Encrypts and decrypts profile files as a salt and IV header followed by Serpent ciphertext,
 * keyed by a Tiger digest of the salt and the key text. runCbc chains whole blocks and covers a
 * trailing partial block with a keystream from the last ciphertext block. As a result the
 * ciphertext is exactly as long as the plaintext and no padding is stored. Each encryption draws a
 * fresh salt and IV, so the same text and key give different files. TForm_Crpt accepts only the
 * Serpent and Tiger pair.
 */
#include "console/profile/profilecipher.h"
#include "foundation/core/savefile.h"

#include <botan/block_cipher.h>
#include <botan/hash.h>
#include <botan/mem_ops.h>
#include <botan/secmem.h>
#include <botan/system_rng.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace vsc::console {

namespace {

constexpr int kBlock = 16;

const unsigned char* bytesOf(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }
unsigned char* bytesOf(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }

// Hashes the salt, then the key text as UTF-16 little-endian bytes; for example the character 'A'
// (0x0041) contributes 41 00. The same salt and text always give the same digest.
Botan::secure_vector<uint8_t> deriveKey(const QByteArray& salt, const QString& keyText) {
    std::unique_ptr<Botan::HashFunction> tiger = Botan::HashFunction::create_or_throw("Tiger");
    tiger->update(bytesOf(salt), static_cast<size_t>(salt.size()));
    Botan::secure_vector<uint8_t> text(static_cast<size_t>(keyText.size()) * 2);
    for (qsizetype i = 0; i < keyText.size(); ++i) {
        const char16_t u = keyText[i].unicode();
        text[static_cast<size_t>(i) * 2] = static_cast<uint8_t>(u & 0xFF);
        text[static_cast<size_t>(i) * 2 + 1] = static_cast<uint8_t>(u >> 8);
    }
    tiger->update(text);
    return tiger->final();
}

std::unique_ptr<Botan::BlockCipher> serpentFor(const QByteArray& salt, const QString& keyText) {
    std::unique_ptr<Botan::BlockCipher> serpent = Botan::BlockCipher::create_or_throw("Serpent");
    const Botan::secure_vector<uint8_t> key = deriveKey(salt, keyText);
    // The key is as long as the smaller of the cipher's largest key (32 bytes) and
    // the digest (24 bytes): the whole digest.
    serpent->set_key(key.data(), std::min<size_t>(key.size(), 32));
    return serpent;
}

// CBC over the whole blocks; a final partial block is XORed with the encryption of
// the last whole ciphertext block (or of the vector).
QByteArray runCbc(Botan::BlockCipher& cipher, const QByteArray& iv, QByteArrayView in, bool encrypt) {
    // Every output byte is written below, so the uninitialised buffer ends fully filled; an empty
    // input returns an empty array.
    QByteArray out(in.size(), Qt::Uninitialized);
    uint8_t v[kBlock];
    std::memcpy(v, iv.constData(), kBlock);
    const unsigned char* src = reinterpret_cast<const unsigned char*>(in.data());
    unsigned char* dst = bytesOf(out);
    // For 40 input bytes, whole is 32 and the 8 trailing bytes go through the partial-block step.
    const qsizetype whole = in.size() / kBlock * kBlock;
    uint8_t block[kBlock];
    if (encrypt) {
        for (qsizetype at = 0; at < whole; at += kBlock) {
            for (int i = 0; i < kBlock; ++i) block[i] = src[at + i] ^ v[i];
            cipher.encrypt(block, dst + at);
            // The ciphertext just written becomes the value XORed into the next plaintext block.
            std::memcpy(v, dst + at, kBlock);
        }
    } else if (whole > 0) {
        // Decryption does not chain: many whole blocks in one call (the cipher's
        // parallel path), then each XORed with the ciphertext block before it, a
        // stretch at a time so that both passes find the bytes in the cache.
        constexpr qsizetype kStretch = 256 * kBlock;
        for (qsizetype at = 0; at < whole; at += kStretch) {
            const qsizetype n = std::min(kStretch, whole - at);
            cipher.decrypt_n(src + at, dst + at, static_cast<size_t>(n / kBlock));
            // The first block of a stretch is XORed with the ciphertext block just before it, or
            // with the IV at offset 0. This works because out is a separate buffer and src still
            // holds every ciphertext block.
            Botan::xor_buf(dst + at, at == 0 ? v : src + at - kBlock, kBlock);
            Botan::xor_buf(dst + at + kBlock, src + at, static_cast<size_t>(n - kBlock));
        }
        // Leaves v at the last whole ciphertext block, the same value encryption ended with, so
        // the tail keystream matches.
        std::memcpy(v, src + whole - kBlock, kBlock);
    }
    const qsizetype rest = in.size() - whole;
    if (rest > 0) {
        // Both directions encrypt here, because the tail is a plain XOR with a keystream; an input
        // under 16 bytes uses the encryption of the IV itself.
        cipher.encrypt(v, block);
        for (qsizetype i = 0; i < rest; ++i) dst[whole + i] = src[whole + i] ^ block[i];
    }
    Botan::secure_scrub_memory(block, sizeof block);
    Botan::secure_scrub_memory(v, sizeof v);
    return out;
}

}  // namespace

std::optional<QByteArray> ReadWholeFile(const QString& path) {
    // Fails on a read error or on a file larger than kProfileFileMaxBytes; symbolic links are
    // followed.
    FileRead read = ReadRegularFile(path, kProfileFileMaxBytes, FollowLinks::Yes);
    if (!read.ok()) return std::nullopt;
    return std::move(read.bytes);
}

QByteArray ProfileFileKey(const QByteArray& salt, const QString& keyText) {
    const Botan::secure_vector<uint8_t> key = deriveKey(salt, keyText);
    return QByteArray(reinterpret_cast<const char*>(key.data()), static_cast<qsizetype>(key.size()));
}

// Uses the key bytes as given, with no derivation, and adds no salt or IV header to the output.
QByteArray SerpentCbc(const QByteArray& key, const QByteArray& iv, const QByteArray& data, bool encrypt) {
    Q_ASSERT(iv.size() == kBlock);
    std::unique_ptr<Botan::BlockCipher> serpent = Botan::BlockCipher::create_or_throw("Serpent");
    serpent->set_key(bytesOf(key), static_cast<size_t>(key.size()));
    QByteArray out = runCbc(*serpent, iv, data, encrypt);
    serpent->clear();
    return out;
}

QByteArray EncryptProfileBytes(const QByteArray& plain, const QString& keyText) {
    QByteArray salt(kProfileSaltSize, Qt::Uninitialized);
    QByteArray iv(kProfileIvSize, Qt::Uninitialized);
    Botan::system_rng().randomize(bytesOf(salt), static_cast<size_t>(salt.size()));
    Botan::system_rng().randomize(bytesOf(iv), static_cast<size_t>(iv.size()));
    return EncryptProfileBytes(plain, keyText, salt, iv);
}

QByteArray EncryptProfileBytes(const QByteArray& plain, const QString& keyText, const QByteArray& salt,
                               const QByteArray& iv) {
    Q_ASSERT(salt.size() == kProfileSaltSize && iv.size() == kProfileIvSize);
    std::unique_ptr<Botan::BlockCipher> serpent = serpentFor(salt, keyText);
    QByteArray out;
    out.reserve(kProfileHeaderSize + plain.size());
    // Output is the salt, then the IV, then the ciphertext, so 100 plain bytes give
    // kProfileHeaderSize + 100 bytes.
    out.append(salt).append(iv).append(runCbc(*serpent, iv, plain, true));
    serpent->clear();
    return out;
}

std::optional<QByteArray> DecryptProfileBytes(const QByteArray& file, const QString& keyText) {
    // Only input shorter than the header is refused; any key text still returns bytes, and input
    // of exactly the header size yields an empty array.
    if (file.size() < kProfileHeaderSize) return std::nullopt;
    const QByteArray salt = file.left(kProfileSaltSize);
    const QByteArray iv = file.mid(kProfileSaltSize, kProfileIvSize);
    std::unique_ptr<Botan::BlockCipher> serpent = serpentFor(salt, keyText);
    QByteArray plain = runCbc(*serpent, iv, QByteArrayView(file).sliced(kProfileHeaderSize), false);
    serpent->clear();
    return plain;
}

std::optional<QByteArray> DecryptProfileFile(const QString& path, const QString& keyText) {
    const std::optional<QByteArray> file = ReadWholeFile(path);
    if (!file) return std::nullopt;
    return DecryptProfileBytes(*file, keyText);
}

bool EncryptProfileFile(const QByteArray& plain, const QString& path, const QString& keyText, QString* error) {
    return SaveFileAtomically(path, EncryptProfileBytes(plain, keyText), error);
}

TForm_Crpt::TForm_Crpt()
    : m_ciphers{QStringLiteral("Mars"), QStringLiteral("RC6"), QStringLiteral("Rijndael"), QStringLiteral("Serpent"),
                QStringLiteral("Twofish")},
      m_hashes{QStringLiteral("Haval (256bit, 5 passes)"), QStringLiteral("MD5"), QStringLiteral("RipeMD-128"),
               QStringLiteral("RipeMD-160"), QStringLiteral("SHA1"), QStringLiteral("SHA256"),
               QStringLiteral("Tiger")} {
    m_ciphers.sort();
    m_hashes.sort();
}

bool TForm_Crpt::CryptFile(quint8 Cif, quint8 Hsh, const QString& iFile, const QString& OFile,
                           const QString& Pass) const {
    // Any cipher or hash index other than kSerpent and kTiger returns false without touching
    // either file.
    if (Cif != kSerpent || Hsh != kTiger) return false;
    const std::optional<QByteArray> plain = ReadWholeFile(iFile);
    if (!plain) return false;
    return SaveFileAtomically(OFile, EncryptProfileBytes(*plain, Pass));
}

bool TForm_Crpt::DryptFile(quint8 Cif, quint8 Hsh, const QString& iFile, const QString& OFile,
                           const QString& Pass) const {
    if (Cif != kSerpent || Hsh != kTiger) return false;
    // Decryption yields bytes for any Pass, so OFile receives whatever it produces unless the read
    // fails.
    const std::optional<QByteArray> plain = DecryptProfileFile(iFile, Pass);
    if (!plain) return false;
    return SaveFileAtomically(OFile, *plain);
}

}  // namespace vsc::console
