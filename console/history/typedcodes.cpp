/*
 * Matches keys typed in the history window against five codes, each naming a diagnostic grid.
 * m_codes and kSettingsKeys line up by index, and keyTyped grows the buffer pass one key at a
 * time.
 */
#include "console/history/typedcodes.h"

#include "foundation/core/programsettings.h"

namespace vsc::console {

TypedCodes::TypedCodes()
    : m_codes{{{QStringLiteral("@@Vintore"), QStringLiteral("GridServers")},
               {QStringLiteral("@@Bexla"), QStringLiteral("GridUsers")},
               {QStringLiteral("@@Lortisk"), QStringLiteral("GridCameras")},
               {QStringLiteral("@@Fulmo"), QStringLiteral("GridPages")},
               {QStringLiteral("@@Wemtal"), QStringLiteral("GridPanels")}}} {}

TypedCodes::TypedCodes(const ProgramSettings& settings) : TypedCodes() {
    for (size_t i = 0; i < m_codes.size(); ++i) {
        // The i-th settings key replaces the i-th built-in code; a missing or empty text keeps the
        // built-in one.
        const QString code = settings.text(QString::fromLatin1(kSettingsKeys[i]));
        if (!code.isEmpty()) m_codes[i].code = code;
    }
}

QString TypedCodes::keyTyped(const QString& keyText) {
    QString shown;
    for (const QChar key : keyText) {
        // An "@" enters before the key itself, so "@" then "x" leaves "@@x". Keys before the first
        // "@" are dropped.
        if (key == u'@') pass.append(u'@');
        if (!pass.isEmpty()) pass.append(key);
        for (const TypedCode& c : m_codes)
            if (!pass.isEmpty() && pass == c.code) shown = c.gridName;
    }
    return shown;
}

}  // namespace vsc::console
