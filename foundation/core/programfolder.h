#pragma once
// The program folder: the folder the console treats as its own. "uclient.db", the
// profiles, "vsc.conf", the "pem" certificates, the players and the "log", "rpts",
// "tmp" and "help" folders all live here. Every path the program uses is derived
// from one ProgramFolder, so a test can run a copy of the folder anywhere.

#include <QString>

namespace vsc {

class ProgramFolder {
public:
    ProgramFolder() = default;
    explicit ProgramFolder(const QString& root);

    // The folder of the running executable.
    static ProgramFolder ofApplication();

    bool isNull() const { return m_root.isEmpty(); }
    // Absolute path, always ending in '/'.
    QString root() const { return m_root; }
    // root() + relative (relative may name a file in a sub-folder: "pem/server-ca.pem").
    QString filePath(const QString& relative) const;

    QString logDir() const { return m_root + QStringLiteral("log/"); }
    QString helpDir() const { return m_root + QStringLiteral("help/"); }
    QString reportDir() const { return m_root + QStringLiteral("rpts/"); }
    QString tmpDir() const { return m_root + QStringLiteral("tmp/"); }
    QString pemDir() const { return m_root + QStringLiteral("pem/"); }

    QString databaseFile() const { return filePath(QStringLiteral("uclient.db")); }
    QString settingsFile() const { return filePath(QStringLiteral("vsc.conf")); }

    // Creates the log, help, rpts and tmp folders when they are missing; they are the
    // owner's alone (0700).
    bool ensureFolders() const;

private:
    QString m_root;
};

}  // namespace vsc
