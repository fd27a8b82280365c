#pragma once
// The pass phrase of the console's TLS client key ("pem/certified-key.pem"): the last
// 20 characters of the Base64 form (Base64EncodeText) of a fixed source text. The
// source text is the program setting "secrets/clientKeySource" in "vsc.conf"; without
// it, the built-in default, which the build also uses to encrypt the generated key.

#include <QString>

#include "foundation/core/programsettings.h"

namespace vsc::session {

inline constexpr const char* kClientKeySourceSetting = "secrets/clientKeySource";

// The built-in source text.
QString DefaultClientKeySource();

// The pass phrase derived from a source text.
QString BuildClientKeyPassPhrase(const QString& sourceText);
// The pass phrase of the program's settings.
QString BuildClientKeyPassPhrase(const ProgramSettings& settings);

}  // namespace vsc::session
