// Profile file subcommands: the cipher of the settings and server-list files, run
// exactly as the console runs it (Serpent with Tiger, key text Md5HexLower of the
// profile password).

#include <QFile>

#include <cstdio>

#include "console/profile/profilecipher.h"
#include "foundation/text/textcodec.h"
#include "tools/vsc-tool/toolcommand.h"

namespace vsc::tool {
namespace {

// The password argument; "-" reads it from standard input (first line), which keeps
// it out of the process list.
QString passwordArg(const QStringList& a) {
    QString pass = inputText(a, 2);
    if (a.at(2) == QLatin1String("-")) {
        const qsizetype end = pass.indexOf(u'\n');
        if (end >= 0) pass.truncate(end);
        if (pass.endsWith(u'\r')) pass.chop(1);
    }
    return pass;
}

int runCipher(const QStringList& a, const QString& usage, bool encrypt) {
    requireArgs(a, 3, usage);
    if (!QFile::exists(a[0])) throw UsageError("no such file: " + a[0].toStdString());
    const console::TForm_Crpt crpt;
    const QString keyText = Md5HexLower(passwordArg(a));
    const bool ok = encrypt ? crpt.CryptFile(console::TForm_Crpt::kSerpent, console::TForm_Crpt::kTiger, a[0], a[1], keyText)
                            : crpt.DryptFile(console::TForm_Crpt::kSerpent, console::TForm_Crpt::kTiger, a[0], a[1], keyText);
    if (!ok) {
        std::fprintf(stderr, "vsc-tool: cannot %s %s into %s\n", encrypt ? "encrypt" : "decrypt", qPrintable(a[0]),
                     qPrintable(a[1]));
        return 1;
    }
    return 0;
}

const ToolCommandRegistration encryptProfile{
    "encrypt-profile-file",
    {"encrypt-profile-file IN OUT PASSWORD|-", "encrypt a file as the profile's .ini/.usr files are encrypted",
     [](const QStringList& a) { return runCipher(a, "encrypt-profile-file IN OUT PASSWORD|-", true); }}};

const ToolCommandRegistration decryptProfile{
    "decrypt-profile-file",
    {"decrypt-profile-file IN OUT PASSWORD|-",
     "decrypt a profile's .ini/.usr file (a wrong password gives meaningless bytes)",
     [](const QStringList& a) { return runCipher(a, "decrypt-profile-file IN OUT PASSWORD|-", false); }}};

}  // namespace
}  // namespace vsc::tool
