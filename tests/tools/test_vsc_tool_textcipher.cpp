// vsc-tool aes-encrypt / aes-decrypt, run as a separate program, against cipher texts
// computed with the openssl command line (see tests/foundation/text/test_textcipher.cpp).

#include <gtest/gtest.h>

#include "tests/tools/vsctoolrun.h"

using vsc::test::tool;
using vsc::test::ToolRun;

// Each text is checked both ways with one pass phrase, from the argument and from standard input;
// the 8- and 9-letter texts give cipher texts that share their first part, the 7-letter one a
// shorter text.
TEST(VscToolTextCipher, EncryptsAndDecryptsBothWays) {
    struct Case { QString text; QByteArray cipher; };
    const Case cases[] = {
        {"abcdefg", "iBPrFgqImIXxpp4ObObcaQ=="},
        {"abcdefgh", "/k2OOd5lHESQFKUoIVrTzFHyrQ561JTEUtO18/zszxc="},
        {"abcdefghi", "/k2OOd5lHESQFKUoIVrTzKCvvwScXAlkGTC7qO7R9b4="},
        {QString::fromUtf16(u"\u0633\u0644\u0627\u0645 \u062F\u0646\u06CC\u0627"),
         "Cg0a2BokEHClZBTxUTBWF62p7YdieHR/m9pJDNGxrMM="},
    };
    for (const Case& c : cases) {
        ToolRun r = tool({"aes-encrypt", c.text, "trovikelmu"});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, c.cipher + "\n");
        // The cipher text is given without its line end here; the "-" form below gives it with
        // one.
        r = tool({"aes-decrypt", QString::fromLatin1(c.cipher), "trovikelmu"});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(QString::fromUtf8(r.out), c.text + "\n");
        // "-": the text from standard input, exactly as read (no line end added).
        EXPECT_EQ(tool({"aes-encrypt", "-", "trovikelmu"}, c.text.toUtf8()).out, c.cipher + "\n");
        // Decryption from standard input accepts the trailing line end, so aes-encrypt's output
        // can be fed back as it is.
        EXPECT_EQ(QString::fromUtf8(tool({"aes-decrypt", "-", "trovikelmu"}, c.cipher + "\n").out), c.text + "\n");
    }
    // An empty text gives only a line end; its exit code is not checked.
    EXPECT_EQ(tool({"aes-encrypt", "", "trovikelmu"}).out, "\n");
}

// A wrong pass phrase, text that is not Base64, a four-character Base64 text, an empty pass phrase
// and a missing one.
TEST(VscToolTextCipher, WrongPassPhraseOrBadDataExitsWith2) {
    const QList<QStringList> bad = {
        {"aes-decrypt", "/k2OOd5lHESQFKUoIVrTzFHyrQ561JTEUtO18/zszxc=", "wrong"},
        {"aes-decrypt", "not base64!", "trovikelmu"},
        {"aes-decrypt", "AAAA", "trovikelmu"},
        {"aes-encrypt", "abc", ""},
        {"aes-encrypt", "abc"},
    };
    for (const QStringList& args : bad) {
        const ToolRun r = tool(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        // Standard output must stay empty, so nothing is printed before the failure is found.
        EXPECT_TRUE(r.out.isEmpty()) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(' ').toStdString();
    }
}
