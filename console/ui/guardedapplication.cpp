/*
 * Wraps each event delivery in a try block, so that an exception from a handler is counted and
 * reported on stderr instead of leaving the event loop.
 */
#include "console/ui/guardedapplication.h"

#include <QTextStream>

#include <exception>

namespace vsc::console {

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ++m_caught;
        QTextStream(stderr) << "vsc: an event handler failed (" << e.what() << "); the program goes on\n";
    } catch (...) {
        ++m_caught;
        QTextStream(stderr) << "vsc: an event handler failed; the program goes on\n";
    }
    // An event whose handler threw is answered as not handled.
    return false;
}

}  // namespace vsc::console
