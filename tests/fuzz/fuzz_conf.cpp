// "vsc.conf" as any file: the program settings read it, and every shared key answers.

#include <QFile>
#include <QTemporaryDir>

#include "foundation/core/programfolder.h"
#include "foundation/core/programsettings.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vsc::fuzz::ensureApp();
    static QTemporaryDir dir;
    const vsc::ProgramFolder folder(dir.path());
    {
        QFile f(dir.filePath(QStringLiteral("vsc.conf")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const vsc::ProgramSettings settings(folder);
    (void)settings.rootPassPhrase();
    (void)settings.defaultPassPhrase();
    (void)settings.historyCipherPhrase();
    (void)settings.value(QString::fromLatin1(vsc::ProgramSettings::kSplash), true).toBool();
    return 0;
}
