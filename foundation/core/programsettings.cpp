/*
 * Reads "vsc.conf" through QSettings only after ReadRegularFile has checked it; otherwise every
 * value set is kept in an in-memory map, so callers use value, setValue and contains the same way
 * either way. Reads fall back to the given default. The numeric bounds take only positive whole
 * numbers and keep the built-in Limits value otherwise. A write marks the file, so that sync,
 * which also runs at destruction, narrows it to the owner again.
 */
#include "foundation/core/programsettings.h"

#include "foundation/core/savefile.h"

#include <QMutex>
#include <QSet>
#include <QTextStream>

#include <cerrno>
#include <cstring>

namespace vsc {

namespace {

// Why "vsc.conf" is not read, for standard error (said once per run and file).
void tellNotRead(const QString& file, const FileRead& read) {
    // The static set and its mutex make the message appear once per file, even when several
    // instances on any thread fail to read it.
    static QMutex mutex;
    static QSet<QString> told;
    const QMutexLocker lock(&mutex);
    if (told.contains(file)) return;
    told.insert(file);
    QString why;
    switch (read.problem) {
    case ReadProblem::NotRegular:
        why = read.error == EISDIR ? QStringLiteral("it is a folder") : QStringLiteral("it is not a regular file");
        break;
    case ReadProblem::TooLarge:
        why = QStringLiteral("it is larger than %1 bytes").arg(ProgramSettings::kMaxFileBytes);
        break;
    // Other problems, System among them, print the system's text for the saved errno.
    default: why = QString::fromLocal8Bit(std::strerror(read.error)); break;
    }
    QTextStream(stderr) << "vsc: " << file << " is not read (" << why << "); the built-in settings are used\n";
}

}  // namespace

ProgramSettings::ProgramSettings(const ProgramFolder& folder) {
    const QString file = folder.settingsFile();
    // Looked at before QSettings reads it, which would read whatever it finds whole.
    const FileRead read = ReadRegularFile(file, kMaxFileBytes, FollowLinks::Yes);
    // A missing file is accepted, and QSettings starts with no values for it.
    if (!read.ok() && read.problem != ReadProblem::Missing) {
        tellNotRead(file, read);
        return;
    }
    m_settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    // It holds the program's secrets: the owner's alone, however it was made (a link
    // an administrator made is left as it is, and so is what it points at).
    RestrictFileToOwner(file);
}

ProgramSettings::~ProgramSettings() { sync(); }

QVariant ProgramSettings::value(const QString& key, const QVariant& def) const {
    return m_settings ? m_settings->value(key, def) : m_unread.value(key, def);
}

QString ProgramSettings::text(const QString& key, const QString& def) const {
    return value(key, def).toString();
}

void ProgramSettings::setValue(const QString& key, const QVariant& value) {
    if (!m_settings) {
        // The file is not read, so values set now live only in memory and are never written to it.
        m_unread.insert(key, value);
        return;
    }
    m_settings->setValue(key, value);
    m_written = true;
}

bool ProgramSettings::contains(const QString& key) const {
    return m_settings ? m_settings->contains(key) : m_unread.contains(key);
}

void ProgramSettings::sync() {
    if (!m_settings) return;
    m_settings->sync();
    // This happens only after a write, since the sync may have created the file anew.
    if (m_written) RestrictFileToOwner(m_settings->fileName());
}

QString ProgramSettings::rootPassPhrase() const {
    return text(kRootPassPhrase, QStringLiteral("@QuillHarbinger"));
}

QString ProgramSettings::defaultPassPhrase() const {
    return text(kDefaultPassPhrase, QStringLiteral("@CoralDusk"));
}

qint64 ProgramSettings::positive(const char* key, qint64 def) const {
    bool ok = false;
    // toLongLong fails on text that is not a whole number, so "abc" and "1.5" keep def, and so do
    // "0" and "-3".
    const qint64 n = value(QString::fromLatin1(key)).toLongLong(&ok);
    return ok && n > 0 ? n : def;
}

qint64 ProgramSettings::unpackLimit() const { return positive(kUnpackLimit, qint64(64) * 1024 * 1024); }

Limits ProgramSettings::limits() const {
    // d holds the built-in defaults; each field takes its key's value only when that value is
    // positive, for example replyRows = 500 replaces 10000.
    const Limits d;
    Limits l;
    l.replyRows = positive(kReplyRows, d.replyRows);
    l.reportColumns = positive(kReportColumns, d.reportColumns);
    l.logMessageBytes = positive(kLogMessageBytes, d.logMessageBytes);
    l.logBufferBytes = positive(kLogBufferBytes, d.logBufferBytes);
    l.handshakeSeconds = positive(kHandshakeSeconds, d.handshakeSeconds);
    return l;
}

QString ProgramSettings::historyCipherPhrase() const {
    return text(kHistoryCipherPhrase, QStringLiteral("trovikelmu"));
}

}  // namespace vsc
