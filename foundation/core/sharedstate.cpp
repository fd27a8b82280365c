/*
 * Holds the one MainState and UiGlobals of the process, and resets both to their start values.
 */
#include "foundation/core/sharedstate.h"

namespace vsc {

namespace {
MainState g_main;
UiGlobals g_ui;
}  // namespace

MainState& mainState() { return g_main; }
UiGlobals& uiGlobals() { return g_ui; }

void resetSharedState() {
    g_main = MainState{};
    g_ui = UiGlobals{};
}

}  // namespace vsc
