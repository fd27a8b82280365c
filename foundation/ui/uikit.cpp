/*
 * Supplies the widget kit's name, the same fixed text on every call.
 */
#include "foundation/ui/uikit.h"
namespace vsc::ui {
const char* kitName() { return "vsc"; }
}
