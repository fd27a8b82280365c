/*
 * Wraps each event delivery in a try block, so an exception escaping a handler prints the
 * application name and its message on standard error.
 */
#include "tools/players/common/guardedplayerapp.h"

#include <cstdio>
#include <exception>

namespace vsc::players {

bool PlayerApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QGuiApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: an event handler failed: %s\n", qPrintable(applicationName()), e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: an event handler failed\n", qPrintable(applicationName()));
    }
    // Reached only after a catch: the event is reported as not handled.
    return false;
}

}  // namespace vsc::players
