#pragma once
// A runtime folder of the benchmark's own (XDG_RUNTIME_DIR, owner-only as Qt wants it)
// for it and the programs it starts, unless one is set; it stays for the length of the
// run. Call it before the application object is made.

#include <QFile>
#include <QTemporaryDir>

namespace vsc::bench {

inline void useOwnRuntimeDir() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    static QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
}

}  // namespace vsc::bench
