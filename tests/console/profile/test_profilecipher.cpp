// The profile file cipher against published Serpent and Tiger known answers, the
// CBC tail rule, and the file layout.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <botan/block_cipher.h>
#include <botan/hash.h>

#include "console/profile/profilecipher.h"
#include "foundation/text/textcodec.h"

using namespace vsc;
using namespace vsc::console;

namespace {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

QString utf16Pairs(const QByteArray& bytes) {
    // A text whose UTF-16LE bytes are exactly these (an even count).
    QString out;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        out.append(QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                               (static_cast<unsigned char>(bytes[i + 1]) << 8))));
    return out;
}

QByteArray serpentBlock(const QByteArray& key, const QByteArray& block) {
    auto s = Botan::BlockCipher::create_or_throw("Serpent");
    s->set_key(reinterpret_cast<const uint8_t*>(key.constData()), static_cast<size_t>(key.size()));
    QByteArray out(16, '\0');
    s->encrypt(reinterpret_cast<const uint8_t*>(block.constData()), reinterpret_cast<uint8_t*>(out.data()));
    return out;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

// Tiger(24,3) answers of the NESSIE set: the key is the digest of the salt followed by
// the key text's UTF-16LE bytes.
TEST(ProfileCipher, KeyIsTheOriginalTigerDigestOfSaltAndUtf16Text) {
    EXPECT_EQ(ProfileFileKey({}, {}).toHex().toUpper(), "3293AC630C13F0245F92BBB1766E16167A4E58492DDE73F3");
    EXPECT_EQ(ProfileFileKey("abc", {}).toHex().toUpper(), "2AAB1484E8C158F2BFB8C5FF41B57A525129131C957B5F93");
    // "message digest" read as UTF-16LE units: checks the byte order of the key text.
    EXPECT_EQ(ProfileFileKey({}, utf16Pairs("message digest")).toHex().toUpper(),
              "D981F8CB78201A950DCF3048751E441C517FCA1AA55A29F6");
    // Salt and text are one stream: the salt "me" followed by the rest as UTF-16LE units.
    EXPECT_EQ(ProfileFileKey("me", utf16Pairs("ssage digest")).toHex().toUpper(),
              "D981F8CB78201A950DCF3048751E441C517FCA1AA55A29F6");
    // A key text is 32 hex digits: 64 bytes of UTF-16LE.
    EXPECT_EQ(ProfileFileKey(QByteArray(8, '\0'), Md5HexLower("x")).size(), 24);
}

// Serpent-192 answers (Botan's published vectors): with a zero vector the first
// CBC block is the plain block cipher.
TEST(ProfileCipher, FirstBlockIsSerpent192) {
    const struct {
        const char* key;
        const char* in;
        const char* out;
    } cases[] = {
        {"000000000000000000000000000000000000000000000000", "D29D576FCEABA3A7ED9899F2927BD78E",
         "130E353E1037C22405E8FAEFB2C3C3E9"},
        {"000000000000000000000000000000008000000000000000", "00000000000000000000000000000000",
         "9F18DF64A519FEC0581C0C27F805F484"},
        {"000000000000010000000000000000000000000000000000", "00000000000000000000000000000000",
         "0D9AED1721E71B09C7CF34650315ADD4"},
    };
    const QByteArray zeroIv(16, '\0');
    for (const auto& c : cases) {
        EXPECT_EQ(SerpentCbc(hex(c.key), zeroIv, hex(c.in), true).toHex().toUpper(), c.out) << c.key;
        EXPECT_EQ(SerpentCbc(hex(c.key), zeroIv, hex(c.out), false).toHex().toUpper(), c.in) << c.key;
    }
}

TEST(ProfileCipher, ChainsWholeBlocksAndXorsTheTail) {
    const QByteArray key(24, '\0');
    const QByteArray knownIn = hex("D29D576FCEABA3A7ED9899F2927BD78E");
    const QByteArray knownOut = hex("130E353E1037C22405E8FAEFB2C3C3E9");

    // 15 bytes: no whole block; the bytes are XORed with E(vector). With the vector
    // set to the known input and zero plain text, the cipher text is E's answer itself.
    EXPECT_EQ(SerpentCbc(key, knownIn, QByteArray(15, '\0'), true), knownOut.left(15));
    EXPECT_EQ(SerpentCbc(key, knownIn, knownOut.left(15), false), QByteArray(15, '\0'));

    // 20 bytes: one whole block (E(P xor 0) = the known answer), then 4 bytes XORed
    // with the first 4 bytes of E(first cipher block).
    const QByteArray tail = hex("01020304");
    const QByteArray c = SerpentCbc(key, QByteArray(16, '\0'), knownIn + tail, true);
    ASSERT_EQ(c.size(), 20);
    EXPECT_EQ(c.left(16), knownOut);
    const QByteArray pad = serpentBlock(key, knownOut);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<char>(c[16 + i] ^ tail[i]), pad[i]) << i;
    EXPECT_EQ(SerpentCbc(key, QByteArray(16, '\0'), c, false), knownIn + tail);

    // Two blocks: the second is chained on the first cipher block.
    const QByteArray two = SerpentCbc(key, QByteArray(16, '\0'), knownIn + knownIn, true);
    QByteArray x(16, '\0');
    for (int i = 0; i < 16; ++i) x[i] = static_cast<char>(knownIn[i] ^ knownOut[i]);
    EXPECT_EQ(two.mid(16), serpentBlock(key, x));
}

TEST(ProfileCipher, DecryptionOfManyBlocksAtOnceMatchesTheChain) {
    // Lengths around the cipher's eight-block batches, with and without a tail: the
    // decryption of whole runs must give what the block-by-block chain encrypted.
    const QByteArray key = hex("000102030405060708090A0B0C0D0E0F1011121314151617");
    const QByteArray iv = hex("F0E1D2C3B4A59687788796A5B4C3D2E1");
    for (const int n : {16, 17, 31, 32, 127, 128, 129, 143, 144, 256, 1000, 4096, 65543}) {
        QByteArray plain(n, Qt::Uninitialized);
        for (int i = 0; i < n; ++i) plain[i] = static_cast<char>((i * 131 + 7) & 0xFF);
        const QByteArray c = SerpentCbc(key, iv, plain, true);
        // Each block against a single-block decryption of the chain.
        for (int at = 0; at + 16 <= n; at += 16 * 37) {
            const QByteArray prev = at == 0 ? iv : c.mid(at - 16, 16);
            const QByteArray one = SerpentCbc(key, prev, c.mid(at, 16), false);
            EXPECT_EQ(one, plain.mid(at, 16)) << n << " at " << at;
        }
        EXPECT_EQ(SerpentCbc(key, iv, c, false), plain) << n;
    }
}

TEST(ProfileCipher, FileLayoutIsSaltVectorCipherText) {
    const QByteArray salt = hex("0011223344556677");
    const QByteArray iv = hex("8899AABBCCDDEEFF0123456789ABCDEF");
    const QString keyText = Md5HexLower("secret");
    const QByteArray plain = "{\"adCamq\":true}\r\n";
    const QByteArray file = EncryptProfileBytes(plain, keyText, salt, iv);
    ASSERT_EQ(file.size(), 24 + plain.size());
    EXPECT_EQ(file.left(8), salt);
    EXPECT_EQ(file.mid(8, 16), iv);

    // The key composed from the primitives directly.
    auto tiger = Botan::HashFunction::create_or_throw("Tiger");
    tiger->update(reinterpret_cast<const uint8_t*>(salt.constData()), 8);
    for (const QChar ch : keyText) {
        const uint8_t le[2] = {static_cast<uint8_t>(ch.unicode() & 0xFF), static_cast<uint8_t>(ch.unicode() >> 8)};
        tiger->update(le, 2);
    }
    const auto key = tiger->final();
    const QByteArray keyBytes(reinterpret_cast<const char*>(key.data()), 24);
    EXPECT_EQ(file.mid(24), SerpentCbc(keyBytes, iv, plain, true));
    EXPECT_EQ(DecryptProfileBytes(file, keyText).value(), plain);
}

TEST(ProfileCipher, EdgeCasesOfTheFileForm) {
    const QString keyText = Md5HexLower("pw");
    // Empty plain text: salt and vector only; it decrypts to nothing.
    const QByteArray empty = EncryptProfileBytes({}, keyText);
    EXPECT_EQ(empty.size(), 24);
    ASSERT_TRUE(DecryptProfileBytes(empty, keyText).has_value());
    EXPECT_TRUE(DecryptProfileBytes(empty, keyText)->isEmpty());
    // Shorter than 24 bytes: refused.
    EXPECT_FALSE(DecryptProfileBytes(QByteArray(23, 'x'), keyText).has_value());

    // Fresh salt and vector each time: two encryptions differ everywhere that matters.
    const QByteArray plain(40, 'a');
    const QByteArray a = EncryptProfileBytes(plain, keyText);
    const QByteArray b = EncryptProfileBytes(plain, keyText);
    EXPECT_NE(a.left(8), b.left(8));
    EXPECT_NE(a.mid(8, 16), b.mid(8, 16));
    EXPECT_NE(a.mid(24, 16), b.mid(24, 16));
    EXPECT_EQ(DecryptProfileBytes(a, keyText).value(), plain);
    EXPECT_EQ(DecryptProfileBytes(b, keyText).value(), plain);

    // A wrong key is not detected: meaningless bytes of the right length.
    const QByteArray wrong = DecryptProfileBytes(a, Md5HexLower("other")).value();
    EXPECT_EQ(wrong.size(), plain.size());
    EXPECT_NE(wrong, plain);
}

TEST(ProfileCipher, CipherFormListsTheAlgorithmsAndRunsSerpentWithTiger) {
    const TForm_Crpt crpt;
    EXPECT_EQ(crpt.cbxCipher().at(TForm_Crpt::kSerpent), "Serpent");
    EXPECT_EQ(crpt.cbxHash().at(TForm_Crpt::kTiger), "Tiger");

    QTemporaryDir dir;
    const QString in = dir.filePath("in"), enc = dir.filePath("enc"), out = dir.filePath("out");
    writeAll(in, "twenty bytes of text");
    const QString keyText = Md5HexLower("pw");
    ASSERT_TRUE(crpt.CryptFile(3, 6, in, enc, keyText));
    EXPECT_EQ(readAll(enc).size(), 24 + 20);
    ASSERT_TRUE(crpt.DryptFile(3, 6, enc, out, keyText));
    EXPECT_EQ(readAll(out), "twenty bytes of text");

    // Other algorithms do not run; a missing input or a short file fails and leaves
    // the output as it was.
    writeAll(out, "previous");
    EXPECT_FALSE(crpt.CryptFile(2, 6, in, out, keyText));
    EXPECT_FALSE(crpt.DryptFile(3, 1, enc, out, keyText));
    EXPECT_FALSE(crpt.DryptFile(3, 6, dir.filePath("missing"), out, keyText));
    writeAll(enc, QByteArray(10, 'x'));
    EXPECT_FALSE(crpt.DryptFile(3, 6, enc, out, keyText));
    EXPECT_EQ(readAll(out), "previous");
}
