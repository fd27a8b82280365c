#pragma once
// The cipher of the profile's settings and server-list files (.ini, .usr, .old).
//
// File layout, byte by byte:
//   0   8  salt (random)
//   8  16  initialisation vector (random)
//  24   n  ciphertext of the n plain-text bytes (no padding, no integrity check)
//
// Serpent in CBC mode with a 192-bit key: the whole 24-byte Tiger digest (the
// original Tiger, padding byte 0x01) of the salt followed by the key text in UTF-16
// little-endian units. The key text of a profile file is Md5HexLower of the profile
// password. A final partial block of r bytes is P XOR the first r bytes of E(V),
// V being the last whole ciphertext block (or the vector).
//
// Everything happens in memory; the file forms write through a temporary file so a
// failed write never destroys the previous file.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace vsc::console {

inline constexpr int kProfileSaltSize = 8;
inline constexpr int kProfileIvSize = 16;
inline constexpr int kProfileHeaderSize = kProfileSaltSize + kProfileIvSize;

// The 24-byte key: Tiger(salt + UTF-16LE(keyText)).
QByteArray ProfileFileKey(const QByteArray& salt, const QString& keyText);
// Serpent in CBC mode with the tail rule, under a key of 16 to 32 bytes and a
// 16-byte vector; encrypt or decrypt.
QByteArray SerpentCbc(const QByteArray& key, const QByteArray& iv, const QByteArray& data, bool encrypt);

// Encrypts with a fresh salt and vector from the system's cryptographic generator.
QByteArray EncryptProfileBytes(const QByteArray& plain, const QString& keyText);
// The same with a given salt (8 bytes) and vector (16 bytes).
QByteArray EncryptProfileBytes(const QByteArray& plain, const QString& keyText, const QByteArray& salt,
                               const QByteArray& iv);
// The plain text of an encrypted file's bytes; nothing when they are shorter than
// 24 bytes. A wrong key is not detected: it gives meaningless bytes of the right length.
std::optional<QByteArray> DecryptProfileBytes(const QByteArray& file, const QString& keyText);

// The most a profile file may hold: far beyond any settings, server list or pages a
// console keeps. A larger one is damaged and never read into memory.
inline constexpr qint64 kProfileFileMaxBytes = 64LL * 1024 * 1024;

// The bytes of a whole regular file (a link to one counts) of at most
// kProfileFileMaxBytes; nothing when it is anything else or cannot be read.
std::optional<QByteArray> ReadWholeFile(const QString& path);
// Reads and decrypts a file; nothing when it cannot be read or is shorter than 24 bytes.
std::optional<QByteArray> DecryptProfileFile(const QString& path, const QString& keyText);
// Encrypts bytes into a file, replacing it only when the whole file was written;
// on false *error (when given) says why, in Persian.
bool EncryptProfileFile(const QByteArray& plain, const QString& path, const QString& keyText,
                        QString* error = nullptr);

// The file cipher. It lists the ciphers and digests by name, sorted; the profile
// files always use Serpent (index 3) with Tiger (index 6), the only pair it runs.
class TForm_Crpt {
public:
    static constexpr quint8 kSerpent = 3;
    static constexpr quint8 kTiger = 6;

    TForm_Crpt();

    const QStringList& cbxCipher() const { return m_ciphers; }
    const QStringList& cbxHash() const { return m_hashes; }

    // Encrypts iFile into OFile under the key text Pass; false when a step fails
    // (including a cipher or digest other than Serpent and Tiger). OFile is replaced
    // only when it was written whole.
    bool CryptFile(quint8 Cif, quint8 Hsh, const QString& iFile, const QString& OFile, const QString& Pass) const;
    // The inverse: decrypts iFile into OFile.
    bool DryptFile(quint8 Cif, quint8 Hsh, const QString& iFile, const QString& OFile, const QString& Pass) const;

private:
    QStringList m_ciphers;
    QStringList m_hashes;
};

}  // namespace vsc::console
