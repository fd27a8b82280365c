// The history window's text cipher (AES-128-CBC over UTF-16LE, key from SHA-256 of
// the pass phrase, Base64 cipher text). A wrong pass phrase or damaged cipher text
// is reported on standard error with exit code 2 (main() reports the exception).

#include "foundation/text/textcipher.h"
#include "tools/vsc-tool/toolcommand.h"

namespace vsc::tool {
namespace {

const ToolCommandRegistration aesEncrypt{
    "aes-encrypt",
    {"aes-encrypt TEXT|- PASSPHRASE", "the history window's text cipher: Base64 of the encrypted text (-: standard input)",
     [](const QStringList& a) {
         requireArgs(a, 2, "aes-encrypt TEXT|- PASSPHRASE");
         writeLine(EncryptText(inputText(a, 0), a[1]));
         return 0;
     }}};

const ToolCommandRegistration aesDecrypt{
    "aes-decrypt",
    {"aes-decrypt BASE64|- PASSPHRASE", "the reverse of aes-encrypt (wrong pass phrase: exit 2)",
     [](const QStringList& a) {
         requireArgs(a, 2, "aes-decrypt BASE64|- PASSPHRASE");
         const QString text = DecryptText(inputText(a, 0).trimmed(), a[1]);
         writeBytes(text.toUtf8() + '\n');
         return 0;
     }}};

}  // namespace
}  // namespace vsc::tool
