#pragma once
// UserConfig: the settings of a profile, kept in its encrypted ".ini" file as one
// JSON object on one line. Each key loads into a main-window field or an interface
// global; logUsr carries the profile's user name and is only compared.
//
// Writing puts the members in the file's order; reading takes them in the reader's
// order and stops at the first key it cannot read (the keys read so far keep their
// new values). A missing key (or a null) reads as 0, the empty text or false.

#include <QRect>
#include <QString>
#include <QStringList>

#include "foundation/core/sharedstate.h"
#include "session/transport/jsonwriter.h"

namespace vsc::console {

class UserConfig {
public:
    enum class Kind { Boolean, Integer, Text };
    struct Key {
        const char* name;
        Kind kind;
    };

    // Every key, in the order the file holds them.
    static const QList<Key>& keys();
    // The order in which the reader takes them.
    static QStringList readOrder();

    // The JSON text of the current fields: posTop, posLft, posHgt and posWdt from the
    // window's geometry, tmpPth Base64 of tmp_Path, logUsr the profile's user name.
    static QString Write(const MainState& state, const UiGlobals& ui, const QRect& window);

    struct ReadResult {
        bool parsed = false;    // the text was a JSON object
        bool complete = false;  // every key was read
        QString logUsr;         // the user name the file names (empty when not read)
    };
    // Reads the keys of a JSON text into the fields as they stand in the file (no
    // adjustments: tmp_Path stays encoded, a packet of 0 stays 0).
    static ReadResult Read(const QString& text, MainState& state, UiGlobals& ui);
};

// The settings file quotes its strings as the protocol's JSON writer does: between
// double quotes, CR and LF dropped, '"', '\' and the other control characters
// escaped, everything else as is.
using session::JsonQuote;

}  // namespace vsc::console
