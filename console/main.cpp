// The program block of the console: the lock, the long-lived objects in their
// order, and the message loop until the main window closes.

#include <QApplication>
#include <QLockFile>
#include <QTextStream>

#include "foundation/core/eventdispatcher.h"
#include "admin/ui/adminpart.h"
#include "admin/ui/serverwindowspart.h"
#include "console/players/playermanager.h"
#include "console/startup/startup.h"
#include "console/ui/guardedapplication.h"
#include "console/ui/historypart.h"
#include "console/ui/idlepart.h"
#include "console/ui/messagelogpart.h"
#include "console/ui/profilepart.h"
#include "console/ui/settingspart.h"
#include "console/ui/sidepanelpart.h"
#include "console/ui/tform_main.h"
#include "console/ui/wallpart.h"
#include "console/ui/walltoolspart.h"
#include "foundation/core/programfolder.h"
#include "foundation/core/programsettings.h"
#include "foundation/core/savefile.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/platform/linuxplatform.h"
#include "foundation/text/textcodec.h"
#include "foundation/ui/messagewindows.h"
#include "foundation/ui/persianinterface.h"
#include "langedit/ui/langpart.h"

using namespace vsc;
using namespace vsc::console;

namespace {
// "vsc.conf": for automated runs only, end once the login window is shown.
constexpr const char* kQuitAtLogin = "startup/quitAtLogin";

// Creates the long-lived objects in their order and runs the message loop; they are
// gone again when it answers.
int run(QApplication& app, MainWindowOptions options, bool terminate) {
    Tdmvsc dataModule;
    TForm_Main mainWindow(std::move(options));
    // Ends the message loop, or keeps it from starting when asked before it runs (the
    // handler that asks runs to its end). Not a quit request: that would first ask
    // every window to close.
    const auto end = [&terminate] {
        terminate = true;
        QCoreApplication::exit(0);
    };
    QObject::connect(&mainWindow, &TForm_Main::closed, &app, end);
    QObject::connect(&mainWindow, &TForm_Main::terminateRequest, &app, end);
    vsc::ui::TForm_Dlog dialog;
    mainWindow.Form_Lgin = mainWindow.part<ProfilePart>()->createLoginWindow(mainWindow);
    vsc::ui::TForm_Msgs toast;
    dialog.setDatabase(&dataModule.LocalDb);
    toast.setDatabase(&dataModule.LocalDb);
    toast.setLogViewerOpener([&mainWindow] {
        for (ConsoleWindows* windows : mainWindow.parts<ConsoleWindows>())
            if (windows->ShowMessageLog()) return;
    });
    vsc::ui::WindowMessages windows(&dialog, &toast);
    setMessages(&windows);

    mainWindow.show();
    const int result = terminate ? 0 : app.exec();
    setMessages(nullptr);
    return result;
}
}  // namespace

int main(int argc, char** argv) {
    // A write past a file-size limit fails as on a full disk (the file is named and the
    // old one kept) instead of ending the program; the players it starts inherit it.
    IgnoreFileSizeSignal();
    // Everything this program and its players create is the operator's alone.
    UseOwnerOnlyCreationMask();
    UseQtEventDispatcher();
    GuardedApplication app(argc, argv);
    // Qt's own dialogs and menus in Persian, every window right to left.
    if (!vsc::ui::InstallPersianInterface())
        QTextStream(stderr) << "vsc: Qt's Persian translations were not found in " << vsc::ui::qtTranslationsFolder()
                            << '\n';
    const ProgramFolder folder = ProgramFolder::ofApplication();

    // The lock of a running copy. A second copy is not refused; a lock file that cannot
    // be made at all ends the program once the message loop runs.
    QLockFile lock(folder.filePath(QStringLiteral("vsc.lock")));
    const bool lockFailed = !lock.tryLock(0) && lock.error() != QLockFile::LockFailedError;

    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    QGuiApplication::setQuitOnLastWindowClosed(false);

    LinuxPlatform os(folder);
    setPlatform(&os);
    const ProgramSettings settings(folder);
    SetUnpackLimit(settings.unpackLimit());
    setLimits(settings.limits());
    SetPlayerInputLimit(settings.value(QString::fromLatin1(kPlayerInputLimitKey)).toLongLong());

    MainWindowOptions options;
    options.folder = folder;
    options.programFile = QCoreApplication::applicationFilePath();
    options.splash = settings.value(QString::fromLatin1(ProgramSettings::kSplash), true).toBool() &&
                     qEnvironmentVariableIntValue("VSC_NO_SPLASH") != 1;
    options.quitAtLogin = settings.value(QString::fromLatin1(kQuitAtLogin), false).toBool();
    // The parts of the console plug in here (options.parts).
    options.parts.push_back(std::make_unique<SidePanelPart>());
    options.parts.push_back(std::make_unique<WallPart>());
    options.parts.push_back(std::make_unique<HistoryPart>());
    options.parts.push_back(std::make_unique<SettingsPart>());
    options.parts.push_back(std::make_unique<IdlePart>());
    options.parts.push_back(std::make_unique<WallToolsPart>());
    options.parts.push_back(std::make_unique<MessageLogPart>());
    options.parts.push_back(std::make_unique<admin::ui::AdminPart>());
    options.parts.push_back(std::make_unique<admin::ui::ServerWindowsPart>());
    options.parts.push_back(std::make_unique<vsc::langedit::ui::LangPart>());

    const int result = run(app, std::move(options), lockFailed);
    setPlatform(nullptr);
    return result;
}
