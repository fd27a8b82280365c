/*
 * Holds the process-wide Limits, starting from the defaults, until setLimits replaces them.
 */
#include "foundation/core/limits.h"

namespace vsc {

namespace {
Limits g_limits;
}  // namespace

const Limits& limits() { return g_limits; }

void setLimits(const Limits& limits) { g_limits = limits; }

}  // namespace vsc
