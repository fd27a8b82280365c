#pragma once
// The typed codes of the history window. Every key the window sees goes through
// keyTyped(): an "@" enters the buffer twice (once for itself, once as the key), any
// other key only once the buffer has begun; the whole buffer is then compared with
// the codes, and a match names the diagnostic grid to show. The buffer only grows
// while the window is open, so after a key that does not continue a code no code
// matches until the window is opened again (a new buffer).
//
// The codes come from "vsc.conf" ([history] codeServers ... codePanels) with the
// built-in values as defaults; nothing shows or logs them.

#include <QString>

#include <array>

namespace vsc {
class ProgramSettings;
}

namespace vsc::console {

struct TypedCode {
    QString code;
    QString gridName;  // the window's grid it shows ("GridServers", ...)
};

class TypedCodes {
public:
    // The built-in codes.
    TypedCodes();
    // The codes of "vsc.conf" (a missing or empty key keeps its built-in code).
    explicit TypedCodes(const ProgramSettings& settings);

    // Adds the key's text (one key press; an empty text is no key) and answers the
    // grid the whole buffer names, or an empty text.
    QString keyTyped(const QString& keyText);
    const QString& buffer() const { return pass; }

    static constexpr const char* kSettingsKeys[5] = {"history/codeServers", "history/codeUsers",
                                                     "history/codeCameras", "history/codePages",
                                                     "history/codePanels"};

private:
    std::array<TypedCode, 5> m_codes;
    QString pass;  // the typed-code buffer
};

}  // namespace vsc::console
