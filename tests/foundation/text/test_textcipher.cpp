// The history window's text cipher against cipher texts computed independently with
// the openssl command line:
//   key = first 16 bytes of sha256(utf16le(pass phrase))
//   printf '%s' TEXT | iconv -t utf-16le |
//     openssl enc -aes-128-cbc -K KEY -iv 00000000000000000000000000000000 -base64 -A

#include <gtest/gtest.h>

#include "foundation/text/textcipher.h"

using namespace vsc;

namespace {

struct Vector {
    const char16_t* text;
    int plainBytes;  // UTF-16LE length
    const char* cipher;
};

// Pass phrase "trovikelmu", key bc8e90c75ec1dac47c657e1d7394ff1f.
const Vector kVectors[] = {
    {u"a", 2, "IqE+o2qry10FK2Q1gOSU3Q=="},
    {u"abcdefg", 14, "iBPrFgqImIXxpp4ObObcaQ=="},
    {u"abcdefgh", 16, "/k2OOd5lHESQFKUoIVrTzFHyrQ561JTEUtO18/zszxc="},
    {u"abcdefghi", 18, "/k2OOd5lHESQFKUoIVrTzKCvvwScXAlkGTC7qO7R9b4="},
    {u"0123456789abcdef", 32, "jX5eR6h8FZeDOTdubrBUxwKlyChEcTosLB4sHwiDTiSHYQJ8O6oFHyw9xZialIIS"},
    {u"\u0633\u0644\u0627\u0645 \u062F\u0646\u06CC\u0627", 18, "Cg0a2BokEHClZBTxUTBWF62p7YdieHR/m9pJDNGxrMM="},
    {u"x\U0001F600", 6, "DMPJLF2SWGQy+quy7VUU0Q=="},
};

const QString kPhrase = QStringLiteral("trovikelmu");

}  // namespace

TEST(TextCipher, MatchesIndependentVectorsBothWays) {
    EXPECT_EQ(DeriveAesKey(kPhrase).toHex(), "bc8e90c75ec1dac47c657e1d7394ff1f");
    for (const Vector& v : kVectors) {
        const QString text = QString::fromUtf16(v.text);
        ASSERT_EQ(text.size() * 2, v.plainBytes);
        const QString cipher = EncryptText(text, kPhrase);
        EXPECT_EQ(cipher, QString::fromLatin1(v.cipher)) << v.plainBytes;
        // Whole blocks: a full fill block when the plain bytes are whole blocks already.
        EXPECT_EQ(DecodeBase64Bytes(cipher).size(), (v.plainBytes / 16 + 1) * 16);
        EXPECT_EQ(DecryptText(QString::fromLatin1(v.cipher), kPhrase), text);
    }
    // A Persian pass phrase goes through its UTF-16LE bytes too.
    EXPECT_EQ(EncryptText("abc", QString::fromUtf16(u"\u06A9\u0644\u06CC\u062F")), "vV2y/uEEq+yQ6wLGJHbC2g==");
}

TEST(TextCipher, EmptyTextAndEmptyPassPhrase) {
    EXPECT_EQ(EncryptText(QString(), kPhrase), QString());
    EXPECT_EQ(DecryptText(QString(), kPhrase), QString());
    EXPECT_THROW(EncryptText("abc", QString()), EmptyPassPhraseError);
    EXPECT_THROW(DecryptText("IqE+o2qry10FK2Q1gOSU3Q==", QString()), EmptyPassPhraseError);
    EXPECT_THROW(EncryptText(QString(), QString()), EmptyPassPhraseError);
}

TEST(TextCipher, WrongPassPhraseAndDamagedTextAreRefused) {
    // Every vector under other pass phrases: a bad fill (or an odd byte count) is refused.
    int refused = 0, total = 0;
    for (const Vector& v : kVectors) {
        for (const char* other : {"trovikelmv", "Trovikelmu", "x", "trovikelmu "}) {
            ++total;
            try {
                const QString out = DecryptText(QString::fromLatin1(v.cipher), QString::fromLatin1(other));
                EXPECT_NE(out, QString::fromUtf16(v.text));
            } catch (const TextCipherError&) {
                ++refused;
            }
        }
    }
    EXPECT_GE(refused, total - 1);  // "nearly all": a fill that looks right by chance is rare

    for (const char* bad : {"not base64!", "IqE+o2qry10FK2Q1gOSU", "AAAA", "IqE+o2qry10FK2Q1gOSU3Q==AAAA"}) {
        EXPECT_THROW(DecryptText(QString::fromLatin1(bad), kPhrase), TextCipherError) << bad;
    }
    // Line breaks and blanks inside the Base64 text are skipped.
    EXPECT_EQ(DecryptText("/k2OOd5lHESQFKUoIVrTzFHy\r\nrQ561JTEUtO18/zszxc= ", kPhrase), "abcdefgh");
}
