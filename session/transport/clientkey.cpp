/*
 * Derives the TLS client key's pass phrase: the last 20 characters of the Base64 text of a source
 * text. The source text comes from the program settings, falling back to the build-time
 * VSC_CLIENT_KEY_SOURCE.
 */
#include "session/transport/clientkey.h"

#include "foundation/text/textcodec.h"

#ifndef VSC_CLIENT_KEY_SOURCE
#error "VSC_CLIENT_KEY_SOURCE must be defined by the build"
#endif

namespace vsc::session {

QString DefaultClientKeySource() { return QStringLiteral(VSC_CLIENT_KEY_SOURCE); }

QString BuildClientKeyPassPhrase(const QString& sourceText) { return Base64EncodeText(sourceText).right(20); }

QString BuildClientKeyPassPhrase(const ProgramSettings& settings) {
    return BuildClientKeyPassPhrase(settings.text(QString::fromLatin1(kClientKeySourceSetting), DefaultClientKeySource()));
}

}  // namespace vsc::session
