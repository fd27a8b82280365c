#include "foundation/core/programsettings.h"

#include "foundation/core/savefile.h"

namespace vsc {

ProgramSettings::ProgramSettings(const ProgramFolder& folder)
    : m_settings(std::make_unique<QSettings>(folder.settingsFile(), QSettings::IniFormat)) {
    // It holds the program's secrets: the owner's alone, however it was made.
    RestrictFileToOwner(folder.settingsFile());
}

ProgramSettings::~ProgramSettings() { sync(); }

QVariant ProgramSettings::value(const QString& key, const QVariant& def) const {
    return m_settings->value(key, def);
}

QString ProgramSettings::text(const QString& key, const QString& def) const {
    return m_settings->value(key, def).toString();
}

void ProgramSettings::setValue(const QString& key, const QVariant& value) {
    m_settings->setValue(key, value);
    m_written = true;
}

bool ProgramSettings::contains(const QString& key) const { return m_settings->contains(key); }

void ProgramSettings::sync() {
    m_settings->sync();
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
    const qint64 n = value(QString::fromLatin1(key)).toLongLong(&ok);
    return ok && n > 0 ? n : def;
}

qint64 ProgramSettings::unpackLimit() const { return positive(kUnpackLimit, qint64(64) * 1024 * 1024); }

Limits ProgramSettings::limits() const {
    const Limits d;
    Limits l;
    l.replyRows = positive(kReplyRows, d.replyRows);
    l.reportColumns = positive(kReportColumns, d.reportColumns);
    l.logMessageBytes = positive(kLogMessageBytes, d.logMessageBytes);
    l.logBufferBytes = positive(kLogBufferBytes, d.logBufferBytes);
    return l;
}

QString ProgramSettings::historyCipherPhrase() const {
    return text(kHistoryCipherPhrase, QStringLiteral("trovikelmu"));
}

}  // namespace vsc
