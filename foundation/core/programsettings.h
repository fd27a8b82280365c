#pragma once
// Program-wide settings (not per profile): "vsc.conf", an INI file in the program
// folder. Built-in secrets of the program live here with their historic values as
// defaults, so they can be changed without a new build; nothing logs or shows them.
// Other modules keep their own keys next to their code and read them through value().

#include <QSettings>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

#include "foundation/core/limits.h"
#include "foundation/core/programfolder.h"

namespace vsc {

// "vsc.conf" is read only when it is a regular file (a link to one is read, but its
// mode is left alone) of at most kMaxFileBytes. Anything else (a folder, a device, a
// pipe, a larger file) is not read: the built-in values are used, nothing is written
// to it, and standard error says so once per run.
class ProgramSettings {
public:
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

    explicit ProgramSettings(const ProgramFolder& folder);
    ~ProgramSettings();

    // The stored value of key ("section/name"), or def when the key is missing.
    QVariant value(const QString& key, const QVariant& def = {}) const;
    QString text(const QString& key, const QString& def = {}) const;
    void setValue(const QString& key, const QVariant& value);
    bool contains(const QString& key) const;
    void sync();

    // Keys shared by several modules.
    static constexpr const char* kRootPassPhrase = "secrets/rootPassPhrase";
    static constexpr const char* kDefaultPassPhrase = "secrets/defaultPassPhrase";
    static constexpr const char* kHistoryCipherPhrase = "secrets/historyCipherPhrase";
    static constexpr const char* kSplash = "startup/splash";  // false: no splash (automated runs)
    // The most bytes a packed content from a server may unpack to (64 MiB by default).
    static constexpr const char* kUnpackLimit = "limits/unpackedContentBytes";
    // The other bounds of [limits] (foundation/core/limits.h).
    static constexpr const char* kReplyRows = "limits/replyRows";
    static constexpr const char* kReportColumns = "limits/reportColumns";
    static constexpr const char* kLogMessageBytes = "limits/logMessageBytes";
    static constexpr const char* kLogBufferBytes = "limits/logBufferBytes";
    static constexpr const char* kHandshakeSeconds = "limits/handshakeSeconds";

    QString rootPassPhrase() const;     // master pass phrase of the built-in profile "root"
    QString defaultPassPhrase() const;  // defPass: the unlock dialog's pre-filled pass phrase
    QString historyCipherPhrase() const;
    // kUnpackLimit; the default when missing, not a number or not positive.
    qint64 unpackLimit() const;
    // [limits], each key as unpackLimit() reads its own.
    Limits limits() const;

private:
    // The whole number of key when it is positive; def otherwise.
    qint64 positive(const char* key, qint64 def) const;

    std::unique_ptr<QSettings> m_settings;  // none when the file is not read
    QVariantMap m_unread;                    // values set while the file is not read
    bool m_written = false;  // a value was set: the file is written, owner-only
};

}  // namespace vsc
