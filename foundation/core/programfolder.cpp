/*
 * Resolves the root to an absolute path once and derives every program path by appending to it.
 */
#include "foundation/core/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "foundation/core/savefile.h"

namespace vsc {

ProgramFolder::ProgramFolder(const QString& root) {
    QString abs = QFileInfo(root).absoluteFilePath();
    // The trailing slash lets filePath and the folder getters append names directly.
    if (!abs.endsWith('/')) abs += '/';
    m_root = abs;
}

ProgramFolder ProgramFolder::ofApplication() {
    return ProgramFolder(QCoreApplication::applicationDirPath());
}

QString ProgramFolder::filePath(const QString& relative) const { return m_root + relative; }

bool ProgramFolder::ensureFolders() const {
    bool ok = true;
    // The call comes before && ok, so every folder is still tried after an earlier one fails.
    for (const QString& dir : {logDir(), helpDir(), reportDir(), tmpDir()}) ok = MakeOwnerOnlyFolder(dir) && ok;
    return ok;
}

}  // namespace vsc
