/*
 * Holds the console's window-free start-up and shutdown rules as small functions over the program
 * folder, sizes and texts, which the callers put together. Some feed others: requiredFiles is
 * CheckReqDlls' default list, a non-empty CheckReqDlls answer goes to requiredFilesMessage, the
 * close sequence uses saveMessageList, and playerPrograms gives killLeftoverPlayers its list.
 */
#include "console/startup/startup.h"
#include "foundation/core/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/platform/platform.h"
#include "foundation/text/codepage.h"

namespace vsc::console {

const QStringList& requiredFiles() {
    // The libraries are found by the dynamic linker and are not files of the program
    // folder; the certificates and the players are.
    static const QStringList files = {
        QStringLiteral("pem/clients-cert.pem"),
        QStringLiteral("pem/certified-key.pem"),
        QStringLiteral("pem/server-ca.pem"),
        QStringLiteral("Korvex"),
        QStringLiteral("Lumbra"),
    };
    return files;
}

// Entries are tested with QFileInfo::exists, so a folder of the same name counts as present.
QString CheckReqDlls(const ProgramFolder& folder, const QStringList& files) {
    QString missing;
    for (const QString& entry : files)
        if (!QFileInfo::exists(folder.filePath(entry))) missing += QStringLiteral("\r\n\\") + entry;
    return missing;
}

QString requiredFilesMessage(const QString& missing) { return QStringLiteral("Required Files :") + missing; }

void ClearLogFolder(const ProgramFolder& folder) {
    QDir dir(folder.logDir());
    // Hidden and system entries are listed too, so that such .log files go as well; the result of
    // each remove is not checked.
    for (const QString& name : dir.entryList({QStringLiteral("*.log")}, QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
}

QString monitorText(int monitor, int dpi, const QSize& monitorSize) {
    return QStringLiteral(" » Monitor #%1 (%2 dpi, %3 x %4)")
        .arg(monitor)
        .arg(dpi)
        .arg(monitorSize.width())
        .arg(monitorSize.height());
}

bool screenLargeEnough(const QSize& screen) {
    // Both sides must reach the minimum: 1280 x 580 fails on its height.
    return screen.width() >= kMinimumScreen.width() && screen.height() >= kMinimumScreen.height();
}

QString screenTooSmallMessage() { return QStringLiteral("Minimun display resulution required:\r\n1024 x 600"); }

bool belowMinimumClient(const QSize& client) {
    // Either side falling short is enough: 1000 x 590 is below on height, and 950 x 700 on width.
    return client.height() < kMinimumClient.height() || client.width() < kMinimumClient.width();
}

QRect fitToWorkArea(const QRect& workArea, int taskbarHeight) {
    // A work area (0, 0, 1920, 1040) with a 40-pixel taskbar gives (10, 10, 1890, 980).
    return QRect(workArea.left() + 10, workArea.top() + 10, workArea.width() - 30,
                 workArea.height() - taskbarHeight - 20);
}

QString identityText(const QString& name, const QString& ip, const QString& mac) {
    return QStringLiteral(" nm: ") + name + QStringLiteral(" ,ip: ") + ip + QStringLiteral(" ,mc: ") + mac;
}

QString titleLabelText() { return QString::fromUtf8(" سامانه نظارت تصویری تاروین : نسخه "); }

bool isDesktopShell(const QString& shellValue) {
    // An empty value counts as the desktop shell, so a station with no shell value set ends the
    // program on close instead of powering off.
    return shellValue.isEmpty() || shellValue.toLower().contains(QLatin1String("explorer"));
}

bool saveMessageList(const QString& file, const QStringList& lines, QString* failure) {
    QByteArray bytes;
    for (const QString& line : lines) {
        // Each line is converted to the 8-bit code page before CR LF is appended.
        bytes.append(codepage::fromUnicode(line));
        bytes.append("\r\n");
    }
    QString error;
    if (SaveFileAtomically(file, bytes, &error)) return true;
    if (failure) *failure = SaveFailureText(file, error);
    return false;
}

// The answer is the sum of the four folders' counts.
int RemoveSaveLeftovers(const ProgramFolder& folder) {
    // Only the names the save helper makes: a name of the form an earlier version used
    // ("<name>." and six letters or digits) is also a name an operator may choose
    // ("report.csv.backup"), so those stay.
    return vsc::RemoveSaveLeftovers(folder.root()) + vsc::RemoveSaveLeftovers(folder.logDir()) +
           vsc::RemoveSaveLeftovers(folder.reportDir()) + vsc::RemoveSaveLeftovers(folder.tmpDir());
}

QStringList playerPrograms(const ProgramFolder& folder) {
    return {folder.filePath(QStringLiteral("Korvex")), folder.filePath(QStringLiteral("Lumbra"))};
}

void killLeftoverPlayers(Platform& platform, const QStringList& programs) {
    constexpr int kMaxRounds = 50;
    // Each program gets at most 50 calls; its loop stops at the first call that answers false.
    for (const QString& program : programs)
        for (int round = 0; round < kMaxRounds && platform.KillProcessesByName(program); ++round) {
        }
}

}  // namespace vsc::console
