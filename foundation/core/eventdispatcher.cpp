/*
 * Asks Qt for its own event dispatcher through the environment.
 */
#include "foundation/core/eventdispatcher.h"

#include <QByteArray>

namespace vsc {

void UseQtEventDispatcher() {
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", QByteArrayLiteral("1"));
}

}  // namespace vsc
