// "vsc.conf" as any file: the program settings read it, and every key the modules
// read answers as its module reads it (the secrets, the client key's pass phrase, the
// start-up switches, the limits, the typed codes of the history window, the system
// commands split into their arguments).

#include <QFile>
#include <QTemporaryDir>

#include "console/history/typedcodes.h"
#include "console/players/playermanager.h"
#include "foundation/core/programfolder.h"
#include "foundation/core/programsettings.h"
#include "foundation/platform/linuxplatform.h"
#include "session/transport/clientkey.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace vsc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ensureApp();
    static QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    {
        QFile f(dir.filePath(QStringLiteral("vsc.conf")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const ProgramSettings settings(folder);
    (void)settings.rootPassPhrase();
    (void)settings.defaultPassPhrase();
    (void)settings.historyCipherPhrase();
    (void)session::BuildClientKeyPassPhrase(settings);
    (void)settings.value(QString::fromLatin1(ProgramSettings::kSplash), true).toBool();
    (void)settings.value(QStringLiteral("startup/quitAtLogin"), false).toBool();
    if (settings.unpackLimit() <= 0) fuzz::failProperty("the unpack limit is not positive");
    (void)settings.value(QString::fromLatin1(console::kPlayerInputLimitKey)).toLongLong();
    (void)settings.value(QString::fromLatin1(LinuxPlatform::kDownloadTimeoutMs), 30000).toInt();
    for (const char* key : {LinuxPlatform::kLogOffCommand, LinuxPlatform::kRebootCommand, LinuxPlatform::kPowerOffCommand,
                            LinuxPlatform::kTaskManagerCommand, LinuxPlatform::kScreenSaverCommand})
        (void)LinuxPlatform::splitCommand(settings.text(QString::fromLatin1(key)));
    // Typing each code's text into the history window's buffer.
    console::TypedCodes codes(settings);
    for (const char* key : console::TypedCodes::kSettingsKeys) {
        const QString code = settings.text(QString::fromLatin1(key)).left(64);
        for (const QChar c : code) (void)codes.keyTyped(QString(c));
    }
    return 0;
}
