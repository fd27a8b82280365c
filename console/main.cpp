// The program block of the console. For now it runs the start-up up to the local
// database: program folder, folders, "uclient.db" (created or re-seeded, then a
// restart), and ends there; the windows take over from this point later.

#include <QApplication>
#include <QProcess>
#include <QTextStream>

#include "foundation/core/programfolder.h"
#include "foundation/core/sharedstate.h"
#include "foundation/db/localdatabase.h"

namespace {

enum ExitCode : int {
    kExitNormal = 0,
    kExitDatabaseFailed = 1,
    kExitRestartFailed = 2,
    // A restart was due but VSC_NO_RESTART asked for no new copy (automated runs).
    kExitRestartStopped = 3,
};

// Starts a new copy of this program (no arguments, same working folder) so that it
// begins afresh with the database just created or seeded; this copy then ends.
int restartProgram(const QString& program) {
    if (qEnvironmentVariableIntValue("VSC_NO_RESTART") == 1) return kExitRestartStopped;
    if (!QProcess::startDetached(program, {})) {
        QTextStream(stderr) << "vsc: cannot start a new copy of " << program << '\n';
        return kExitRestartFailed;
    }
    return kExitNormal;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);

    // Folders: everything lives beside the program file.
    vsc::MainState& state = vsc::mainState();
    state.folder = vsc::ProgramFolder::ofApplication();
    state.exc_Name = QCoreApplication::applicationFilePath();
    state.folder.ensureFolders();

    // The local database: created, or its message catalogue re-seeded, then a restart.
    vsc::LocalDatabase database;
    const vsc::OpenOutcome outcome = database.OpenLocalDatabase(state.folder);
    if (outcome == vsc::OpenOutcome::Failed) {
        QTextStream(stderr) << "vsc: " << database.lastError() << '\n';
        return kExitDatabaseFailed;
    }
    if (vsc::needsRestart(outcome)) {
        database.close();
        return restartProgram(state.exc_Name);
    }

    // The windows (main window, profile login) are not built yet: the start ends here.
    return kExitNormal;
}
